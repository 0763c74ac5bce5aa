/*
 * Hosts a TdtpDocument in a Qt scroll area and translates in both directions. Qt mouse, key,
 * wheel, focus and scroll-bar events become document calls carrying virtual-key codes and shift
 * bits. The document's requests for repaints, scrolling, cursors, timers, menus, clipboard and
 * drags become Qt calls. Painting knows two kinds of dirty area: InvalidateRect marks areas the
 * document must render again, while PresentRect marks areas already rendered into the window
 * surface that only need copying, kept in presentOnly_ until paintEvent consumes them. Input flows
 * through the input_ handlers that BindInput sets, and events pass through ShowingFailures so an
 * Exception becomes an error message.
 */
#include "qt/QtViewHost.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <string>

#include "base/Exception.h"
#include "engine/dtpCursors.h"
#include "engine/dtpDocument.h"
#include "platform/Dialogs.h"

namespace kivrano {

namespace {

// Runs an event handler; a failure is shown to the user as a message, as the toolkit shows errors
// that reach it, and the event counts as handled.
template <typename Handler>
bool ShowingFailures(Handler&& handler) {
  // Only Exception is caught; any other exception type leaves the handler.
  try {
    return handler();
  } catch (const Exception& e) {
    Dialogs().MessageDlg(e.what(), mtError, MsgButtons({mbOK}));
    return true;
  }
}

// Line scrolls per wheel notch.
constexpr int kLinesPerNotch = 3;
// angleDelta counts eighths of a degree, and a standard 15-degree wheel notch is 120 of them.
constexpr int kNotch = 120;

Qt::CursorShape CursorShapeOf(TCursor cursor) {
  switch (cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crNo: return Qt::ForbiddenCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    // Ids without a matching Qt shape show the arrow.
    default: return Qt::ArrowCursor;
  }
}

// The Qt cursor of an id: a standard shape, or one of the program's own pictures.
QCursor QtCursorOf(TCursor cursor) {
  if (const TCursorImage* own = FindProgramCursor(cursor)) {
    // Wraps own->Pixels in place as ARGB rows of Width * 4 bytes.
    const QImage image(reinterpret_cast<const uchar*>(own->Pixels.data()), own->Width, own->Height,
                       static_cast<qsizetype>(own->Width) * 4, QImage::Format_ARGB32);
    // copy() gives the pixmap its own pixels, so the cursor does not depend on own->Pixels
    // afterwards.
    return QCursor(QPixmap::fromImage(image.copy()), own->HotX, own->HotY);
  }
  return QCursor(CursorShapeOf(cursor));
}

// Merges keyboard modifiers and held mouse buttons into the one shift bit set the document takes.
int ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  int shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= ssShift;
  if (modifiers & Qt::AltModifier) shift |= ssAlt;
  if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  if (buttons & Qt::RightButton) shift |= ssRight;
  if (buttons & Qt::MiddleButton) shift |= ssMiddle;
  return shift;
}

// The characters a key press types. Ctrl with a letter types its control character (Ctrl+C 3,
// Ctrl+V 22, Ctrl+X 24), whatever the platform puts in the event's text; the delete character
// that some platforms attach to the Delete key is not typed text.
std::u32string TypedCharacters(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  // Ctrl+Alt combinations are left to the event's text.
  if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier) && event.key() >= Qt::Key_A &&
      event.key() <= Qt::Key_Z) {
    // Ctrl+C gives Key_C - Key_A + 1 = 3.
    return std::u32string(1, static_cast<char32_t>(event.key() - Qt::Key_A + 1));
  }
  std::u32string typed;
  for (char32_t ch : event.text().toUcs4()) {
    if (ch != 0x7F) typed += ch;
  }
  return typed;
}

// Buttons other than left, right and middle return false, and their events are not forwarded.
bool ButtonOf(Qt::MouseButton button, TMouseButton& out) {
  switch (button) {
    case Qt::LeftButton: out = mbLeft; return true;
    case Qt::RightButton: out = mbRight; return true;
    case Qt::MiddleButton: out = mbMiddle; return true;
    default: return false;
  }
}

}  // namespace

int VirtualKeyOf(int qtKey) {
  // Qt's codes for digits and capital letters are their ASCII codes, the same numbers the virtual
  // keys use.
  if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) return qtKey;
  // F1 maps to 0x70, F24 to 0x70 + 23 = 0x87.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 0x70 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return: case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return vkShift;
    case Qt::Key_Control: return vkControl;
    case Qt::Key_Alt: return vkMenu;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Plus: return 0xBB;
    case Qt::Key_Minus: return 0xBD;
    // 0 means no virtual key; keyPressEvent and keyReleaseEvent then skip the key handlers, though
    // typed text still goes through.
    default: return 0;
  }
}

TQtViewHost::TQtViewHost(QWidget* parent) : QAbstractScrollArea(parent) {
  // clock_ times TickCount from construction.
  clock_.start();
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);  // painting covers everything
  // Mouse tracking lets moves without a held button reach MouseMove.
  viewport()->setMouseTracking(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  for (TScrollBarKind kind : {sbHorizontal, sbVertical}) {
    // Each bar's actions go to BarAction together with the bar's kind.
    connect(Bar(kind), &QAbstractSlider::actionTriggered, this, [this, kind](int action) { BarAction(kind, action); });
  }
}

// Detaching leaves the document with no pointer to the destroyed host.
TQtViewHost::~TQtViewHost() { SetDocument(nullptr); }

void TQtViewHost::SetDocument(TdtpDocument* document) {
  if (document == document_) return;
  // The old document loses its host before anything else changes.
  if (document_) document_->SetHost(nullptr);
  // Destroying the QTimers stops every timer the previous document started.
  timers_.clear();
  document_ = document;
  presentOnly_ = QRegion();
  if (document_) {
    BindInput();
    document_->SetHost(this);
    // Resize lets the new document lay itself out for the current viewport size.
    document_->Resize();
  }
  viewport()->update();
}

QScrollBar* TQtViewHost::Bar(TScrollBarKind kind) const {
  return kind == sbHorizontal ? horizontalScrollBar() : verticalScrollBar();
}

int TQtViewHost::ClientWidth() const { return viewport()->width(); }
int TQtViewHost::ClientHeight() const { return viewport()->height(); }

void TQtViewHost::BindInput() {
  // The handlers look the document up when they run: detaching it leaves nothing dangling.
  input_.OnMouseDown = [this](TMouseButton b, int shift, int x, int y) {
    if (document_) document_->MouseDown(b, shift, x, y);
  };
  input_.OnMouseUp = [this](TMouseButton b, int shift, int x, int y) {
    if (document_) document_->MouseUp(b, shift, x, y);
  };
  input_.OnMouseMove = [this](int shift, int x, int y) {
    if (document_) document_->MouseMove(shift, x, y);
  };
  input_.OnDblClick = [this](TMouseButton b, int shift, int x, int y) {
    if (document_) document_->DblClick(b, shift, x, y);
  };
  input_.OnKeyDown = [this](int key, int shift) {
    if (document_) document_->KeyDown(key, shift);
  };
  input_.OnKeyUp = [this](int key, int shift) {
    if (document_) document_->KeyUp(key, shift);
  };
  input_.OnKeyPress = [this](char32_t ch) {
    if (document_) document_->KeyPress(ch);
  };
}

void TQtViewHost::InvalidateRect(const TRect& rect) {
  const QRect r(rect.Left, rect.Top, rect.Width(), rect.Height());
  // Leaving presentOnly_ makes paintEvent ask the document to paint this area again.
  presentOnly_ -= r;
  viewport()->update(r);
}

void TQtViewHost::InvalidateAll() {
  presentOnly_ = QRegion();
  viewport()->update();
}

void TQtViewHost::PresentRect(const TRect& rect) {
  const QRect r(rect.Left, rect.Top, rect.Width(), rect.Height());
  // A present-only area is copied from the window surface at the next paint without a Paint call.
  presentOnly_ += r;
  viewport()->update(r);
}

void TQtViewHost::ScrollContent(int dx, int dy) {
  // Scrolling moves pixels under any pending present-only areas, so those areas are dropped.
  presentOnly_ = QRegion();
  viewport()->scroll(dx, dy);
}

void TQtViewHost::SetScrollBar(TScrollBarKind kind, int min, int max, int page, int position) {
  QScrollBar* bar = Bar(kind);
  // Blocking the bar's signals keeps these changes from feeding back into BarAction.
  const QSignalBlocker block(bar);
  // The view's range includes the page; Qt's ends where the last page begins.
  bar->setRange(min, std::max(min, max - page));
  // A page of 0 still gives a step of 1.
  bar->setPageStep(std::max(page, 1));
  bar->setValue(position);
}

void TQtViewHost::SetScrollPosition(TScrollBarKind kind, int position) {
  QScrollBar* bar = Bar(kind);
  const QSignalBlocker block(bar);
  bar->setValue(position);
}

int TQtViewHost::ScrollPosition(TScrollBarKind kind) const { return Bar(kind)->value(); }

void TQtViewHost::BarAction(TScrollBarKind kind, int action) {
  if (!document_) return;
  QScrollBar* bar = Bar(kind);
  TScrollCode code;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = scLineDown; break;
    case QAbstractSlider::SliderSingleStepSub: code = scLineUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = scPageDown; break;
    case QAbstractSlider::SliderPageStepSub: code = scPageUp; break;
    case QAbstractSlider::SliderToMinimum: code = scTop; break;
    case QAbstractSlider::SliderToMaximum: code = scBottom; break;
    // Dragging the thumb reports its live slider position as scTrack.
    case QAbstractSlider::SliderMove: code = scTrack; break;
    default: return;
  }
  document_->ScrollMessage(kind, code, bar->sliderPosition());
  // The view decides where the thumb ends up.
  if (code != scTrack) {
    const float position = kind == sbHorizontal ? document_->ScrollX() : document_->ScrollY();
    // Converts the document's offset to bar units: ScrollY 12.5 with ScrollScale 8 puts the thumb
    // at 100.
    bar->setSliderPosition(static_cast<int>(std::lround(position * document_->ScrollScale())));
  }
}

void TQtViewHost::scrollContentsBy(int /*dx*/, int /*dy*/) {
  // Scrolling is the view's business (BarAction); Qt only reports the bars' movement here.
}

void TQtViewHost::SetCursor(TCursor cursor) {
  // cursor_ keeps the id as requested.
  cursor_ = cursor;
  viewport()->setCursor(QtCursorOf(cursor));
}

void TQtViewHost::SetFocus() { setFocus(Qt::OtherFocusReason); }
bool TQtViewHost::Focused() const { return hasFocus(); }

int TQtViewHost::StartTimer(int intervalMs, std::function<void()> callback) {
  const int id = nextTimerId_++;
  // timers_ owns each timer under a fresh id; the host is the connection's context, so no timeout
  // reaches a destroyed host.
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(intervalMs);
  QObject::connect(timer.get(), &QTimer::timeout, this,
                   [callback = std::move(callback)] { ShowingFailures([&] { callback(); return true; }); });
  timer->start();
  timers_[id] = std::move(timer);
  return id;
}

// Erasing destroys the QTimer, which stops it; an unknown id does nothing.
void TQtViewHost::StopTimer(int id) { timers_.erase(id); }

// Runs pending events at once, so handlers, paints and timers may run inside the caller.
void TQtViewHost::ProcessMessages() { QCoreApplication::processEvents(); }

bool TQtViewHost::KeyDown(TVirtualKey key) const {
  // Reads the live keyboard and button state, not that of the event being handled.
  const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
  const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  switch (key) {
    case vkShift: return modifiers & Qt::ShiftModifier;
    case vkControl: return modifiers & Qt::ControlModifier;
    case vkMenu: return modifiers & Qt::AltModifier;
    case vkLButton: return buttons & Qt::LeftButton;
    case vkRButton: return buttons & Qt::RightButton;
    case vkMButton: return buttons & Qt::MiddleButton;
  }
  // Any other key reports false.
  return false;
}

// Milliseconds since construction, wrapping modulo 2^32.
uint32_t TQtViewHost::TickCount() const { return static_cast<uint32_t>(clock_.elapsed()); }

TPoint TQtViewHost::PointerPosition() const {
  // In viewport coordinates, like the points of mouse events.
  const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
  return TPoint{p.x(), p.y()};
}

void TQtViewHost::Popup(const std::vector<TViewMenuItem>& items, TPoint at) {
  // The menu lives on the stack: exec blocks until an item is chosen or the menu closes, and the
  // actions and their connections go with it.
  QMenu menu(this);
  for (const TViewMenuItem& item : items) {
    QAction* action = menu.addAction(QString::fromStdString(item.Caption));
    action->setEnabled(item.Enabled);
    // Items without OnClick are shown but do nothing when chosen.
    if (item.OnClick) QObject::connect(action, &QAction::triggered, &menu, [click = item.OnClick] { click(); });
  }
  menu.exec(viewport()->mapToGlobal(QPoint(at.X, at.Y)));
}

bool TQtViewHost::HasClipboardText() const { return !QGuiApplication::clipboard()->text().isEmpty(); }
// Text crosses the clipboard as UTF-8.
std::string TQtViewHost::ClipboardText() const { return QGuiApplication::clipboard()->text().toStdString(); }
void TQtViewHost::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

QMimeData* ViewDragData(const std::string& selectionXml) {
  // The data is handed to a QDrag, which takes ownership of it.
  auto* data = new QMimeData;
  data->setData(kSelectionMimeType, QByteArray::fromStdString(selectionXml));
  return data;
}

// The drag starts at the next mouse move, while the button is still down.
void TQtViewHost::StartViewDrag(const std::string& selectionXml) { pendingViewDrag_ = selectionXml; }

bool TQtViewHost::event(QEvent* event) {
  // A shape edited in place takes its keys itself (Ctrl+C, Ctrl+V, Ctrl+X in a text), before the
  // window's shortcuts.
  if (event->type() == QEvent::ShortcutOverride && document_ && document_->DragState() == dsEditing) {
    // Accepting the override makes Qt deliver the key as an ordinary key press instead of firing a
    // shortcut.
    event->accept();
    return true;
  }
  return ShowingFailures([&] { return QAbstractScrollArea::event(event); });
}

bool TQtViewHost::viewportEvent(QEvent* event) {
  // Mouse, paint and other viewport events come through here, so their failures are shown too.
  return ShowingFailures([&] { return QAbstractScrollArea::viewportEvent(event); });
}

void TQtViewHost::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  if (!document_) {
    // Without a document the viewport shows a dark fill.
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    return;
  }
  for (const QRect& r : event->region() - presentOnly_) {
    // Qt's right() and bottom() are inclusive while TRect's end is exclusive: QRect(10, 20, 5, 5)
    // becomes 10, 20, 15, 25.
    document_->Paint(TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
  }
  // Present-only areas covered by this paint are now used up.
  presentOnly_ -= event->region();
  const TBitmap32& surface = document_->WindowSurface();
  if (surface.Empty()) return;
  // Canvas pixels carry alpha 0: the surface is presented as opaque RGB.
  const QImage image(reinterpret_cast<const uchar*>(surface.Bits()), surface.Width(), surface.Height(),
                     static_cast<qsizetype>(surface.Width()) * 4, QImage::Format_RGB32);
  // The whole exposed region, repainted or present-only, is copied 1:1 from the surface.
  for (const QRect& r : event->region()) painter.drawImage(r, image, r);
}

void TQtViewHost::resizeEvent(QResizeEvent* event) {
  // The base class resizes first, so the viewport already has its new size when the document reads
  // it.
  QAbstractScrollArea::resizeEvent(event);
  if (document_) document_->Resize();
  viewport()->update();
}

void TQtViewHost::wheelEvent(QWheelEvent* event) {
  if (!document_) return;
  const QPoint delta = event->angleDelta();
  // Integer division drops partial notches: 60 units from a fine-grained wheel give 0 notches and
  // no action, while -240 gives -2.
  const int notches = (delta.y() != 0 ? delta.y() : delta.x()) / kNotch;
  // A negative delta means the wheel turned towards the user.
  const bool towardsUser = notches < 0;
  if (event->modifiers() & Qt::ControlModifier) {
    for (int i = 0; i < std::abs(notches); ++i) {
      if (towardsUser) {
        document_->ZoomOut();
      } else {
        document_->ZoomIn();
      }
    }
  } else {
    const bool horizontal = (event->modifiers() & Qt::ShiftModifier) || delta.y() == 0;
    const TScrollBarKind kind = horizontal ? sbHorizontal : sbVertical;
    // Example: -240 without Ctrl sends 2 × 3 = 6 scLineDown messages.
    for (int i = 0; i < std::abs(notches) * kLinesPerNotch; ++i)
      document_->ScrollMessage(kind, towardsUser ? scLineDown : scLineUp, 0);
  }
  // The event is accepted even when nothing happened, so the wheel does not scroll an enclosing
  // widget.
  event->accept();
}

namespace {

// Hands a button event to a handler: the button, the shift state (plus extra bits) and the point.
void ForwardButton(const QMouseEvent* event, const std::function<void(TMouseButton, int, int, int)>& handler,
                   int extraShift = 0) {
  TMouseButton button;
  // Nothing is forwarded without a handler or for an unmapped button.
  if (!handler || !ButtonOf(event->button(), button)) return;
  const QPoint p = event->position().toPoint();
  handler(button, ShiftOf(event->modifiers(), event->buttons()) | extraShift, p.x(), p.y());
}

}  // namespace

void TQtViewHost::mousePressEvent(QMouseEvent* event) { ForwardButton(event, input_.OnMouseDown); }
void TQtViewHost::mouseReleaseEvent(QMouseEvent* event) { ForwardButton(event, input_.OnMouseUp); }
// ssDouble tells the document the press was a double click.
void TQtViewHost::mouseDoubleClickEvent(QMouseEvent* event) { ForwardButton(event, input_.OnDblClick, ssDouble); }

void TQtViewHost::mouseMoveEvent(QMouseEvent* event) {
  if (!input_.OnMouseMove) return;
  const QPoint p = event->position().toPoint();
  input_.OnMouseMove(ShiftOf(event->modifiers(), event->buttons()), p.x(), p.y());
  // A drag of the view starts while the button is still down; it returns once dropped.
  if (pendingViewDrag_) {
    auto* drag = new QDrag(this);
    drag->setMimeData(ViewDragData(*pendingViewDrag_));
    // Cleared before exec, because exec runs a nested event loop in which more moves arrive.
    pendingViewDrag_.reset();
    // Copy and move are offered, with copy as the default.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
  }
}

void TQtViewHost::keyPressEvent(QKeyEvent* event) {
  const int key = VirtualKeyOf(event->key());
  const int shift = ShiftOf(event->modifiers(), QGuiApplication::mouseButtons());
  // Keys with no virtual code skip KeyDown but still type their text.
  if (key != 0 && input_.OnKeyDown) input_.OnKeyDown(key, shift);
  if (input_.OnKeyPress) {
    for (char32_t ch : TypedCharacters(*event)) input_.OnKeyPress(ch);
  }
}

bool TQtViewHost::focusNextPrevChild(bool next) {
  // Tab belongs to a shape edited in place (it ends the edit) rather than moving the focus.
  if (document_ && document_->DragState() == dsEditing) return false;
  return QAbstractScrollArea::focusNextPrevChild(next);
}

void TQtViewHost::keyReleaseEvent(QKeyEvent* event) {
  const int key = VirtualKeyOf(event->key());
  if (key != 0 && input_.OnKeyUp) input_.OnKeyUp(key, ShiftOf(event->modifiers(), QGuiApplication::mouseButtons()));
}

void TQtViewHost::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  if (input_.OnFocusChanged) input_.OnFocusChanged(true);
}

void TQtViewHost::contextMenuEvent(QContextMenuEvent* event) {
  // The point goes straight to the document; the event is accepted even without one.
  if (document_) document_->ContextPopup(event->pos().x(), event->pos().y());
  event->accept();
}

void TQtViewHost::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  if (input_.OnFocusChanged) input_.OnFocusChanged(false);
}

}  // namespace kivrano
