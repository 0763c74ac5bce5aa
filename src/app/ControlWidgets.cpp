/*
 * Builds Qt actions, menus, tool bars and widgets from the logic's TControl descriptions and keeps
 * each one in step with its control. Every object made is recorded in objects_ under its control's
 * address and named after the control. Mirror copies caption, hint, enabled, checked, visible and
 * value from the control onto that object while its signals are blocked. User input flows the
 * other way: clicks go through Clicked to the form's Click and edits go through ValueChanged to
 * SetValue, each looking the control up again by name and form. A menu must be made before any
 * drop-down button that refers to it, because the button finds it in objects_.
 */
#include "app/ControlWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>

#include "drill/KitColors.h"
#include "drill/Main.h"
#include "qt/QtViewHost.h"
#include "raster/Bitmap32.h"

namespace kivrano {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Tool buttons show their caption when they have one, else their hint; the tool tip is the hint.
QString ButtonText(const TControl& c) { return Q(c.Caption().empty() ? c.Hint() : c.Caption()); }

// A 16 by 16 square of the colour, low byte as red, with a grey border.
QIcon Swatch(TColor color) {
  QPixmap pixmap(16, 16);
  pixmap.fill(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  QPainter p(&pixmap);
  p.setPen(QColor(90, 90, 90));
  p.drawRect(0, 0, 15, 15);
  return QIcon(pixmap);
}

// Grouped and toggling controls become checkable; the checked state itself always comes from the
// logic through Mirror.
bool Checkable(const TControl& c) { return !c.Group().empty() || c.Toggles(); }

}  // namespace

QPixmap GlyphPixmap(const TGlyph& glyph, int width, int height, float unitsWide, float unitsHigh,
                    qreal devicePixelRatio) {
  // Renders in device pixels, the logical size times the ratio rounded and at least 1; 16 at ratio
  // 1.5 gives 24, and the pixmap's ratio brings it back to 16 logical pixels.
  const int w = std::max(1, static_cast<int>(std::lround(width * devicePixelRatio)));
  const int h = std::max(1, static_cast<int>(std::lround(height * devicePixelRatio)));
  TBitmap32 picture;
  RenderGlyph(glyph, picture, w, h, unitsWide, unitsHigh);
  // An empty render gives a null pixmap.
  if (picture.Empty()) return QPixmap();
  // The surface holds 0xAARRGGBB words, as QImage's ARGB32 does.
  const QImage image(reinterpret_cast<const uchar*>(picture.Bits()), picture.Width(), picture.Height(),
                     static_cast<qsizetype>(picture.Width()) * 4, QImage::Format_ARGB32);
  // copy() detaches the image from picture's buffer, which is freed when picture goes out of
  // scope.
  QPixmap pixmap = QPixmap::fromImage(image.copy());
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

QIcon GlyphIcon(const TGlyph& glyph) {
  // An empty glyph gives a null icon; otherwise the icon holds five square sizes from 16 to 48 for
  // Qt to choose from.
  if (!glyph) return QIcon();
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48}) icon.addPixmap(GlyphPixmap(glyph, size, size));
  return icon;
}

TControlWidgets::TControlWidgets(TViewerMainForm& form, QObject* parent) : QObject(parent), form_(&form) {}

// A later Add for the same control replaces the recorded object, so Find and Mirror then reach
// only the newest one.
void TControlWidgets::Add(const TControl& control, QObject* object) {
  object->setObjectName(Q(control.Name()));
  objects_[&control] = object;
}

QObject* TControlWidgets::Find(const TControl& control) const {
  const auto found = objects_.find(&control);
  return found == objects_.end() ? nullptr : found->second;
}

void TControlWidgets::Clicked(const TControl& control) {
  if (!form_) return;
  // The target is looked up afresh by name and form rather than used as passed.
  TControl& target = form_->Controls().Get(control.Name(), control.Form());
  try {
    // Errors from the logic are reported here instead of leaving through Qt's event loop.
    form_->Click(target);
  } catch (const std::exception& e) {
    TViewerMainForm::ReportError(e);
  }
  // The widget shows the logic's state, also where the toolkit changed it on its own (a checked
  // action clicked again).
  Mirror(control);
}

void TControlWidgets::ValueChanged(const TControl& control, const std::string& value) {
  // mirroring_ drops reports raised while Mirror writes, so showing the logic's value is not sent
  // back to it as an edit.
  if (mirroring_ || !form_) return;
  TControl& target = form_->Controls().Get(control.Name(), control.Form());
  try {
    form_->SetValue(target, value);
  } catch (const std::exception& e) {
    TViewerMainForm::ReportError(e);
  }
}

QAction* TControlWidgets::MakeAction(const TControl& control, QObject* parent) {
  auto* action = new QAction(parent);
  Add(control, action);
  if (control.Kind() == ckSeparator) {
    action->setSeparator(true);
  } else {
    action->setCheckable(Checkable(control));
    if (control.Kind() == ckToolButton) action->setIcon(GlyphIcon(control.Glyph()));
    if (!control.Shortcut().empty()) action->setShortcut(QKeySequence::fromString(Q(control.Shortcut())));
    // The lambda keeps a reference to the control, so the control must outlive the action;
    // separators get no handler.
    connect(action, &QAction::triggered, this, [this, &control] { Clicked(control); });
  }
  Mirror(control);
  return action;
}

QMenu* TControlWidgets::MakeMenu(const TControl& control, QWidget* parent) {
  auto* menu = new QMenu(parent);
  Add(control, menu);
  // FillMenu calls MakeMenu again for submenus, so one call builds and records the whole menu
  // tree.
  FillMenu(control, menu);
  Mirror(control);
  return menu;
}

void TControlWidgets::FillMenu(const TControl& menu, QMenu* qmenu) {
  for (TControl* item : form_->Controls().Children(menu)) {
    if (item->Kind() == ckSubmenu) {
      qmenu->addMenu(MakeMenu(*item, qmenu));
    } else if (item->Kind() == ckMenuItem || item->Kind() == ckSeparator) {
      qmenu->addAction(MakeAction(*item, qmenu));
    }
  }
}

void TControlWidgets::FillToolBar(const TControl& bar, QToolBar* toolBar) {
  for (TControl* c : form_->Controls().Children(bar)) {
    if (c->Kind() == ckToolButton || c->Kind() == ckSeparator) {
      toolBar->addAction(MakeAction(*c, toolBar));
    } else {
      QWidget* widget = MakeWidget(*c, toolBar);
      // Labels get 6-pixel margins on each side.
      if (c->Kind() == ckLabel) widget->setContentsMargins(6, 0, 6, 0);
      // In a tool bar the action carries the widget's visibility.
      toolBar->addWidget(widget)->setObjectName(Q(c->Name() + "_action"));
      // MakeWidget's own Mirror ran before the holder action existed, so only this second call
      // sets the holder's visibility.
      Mirror(*c);
    }
  }
}

// The lambdas capture the control's address, so the control must outlive the widget; kinds without
// a case get an empty QWidget.
QWidget* TControlWidgets::MakeWidget(const TControl& control, QWidget* parent) {
  QWidget* widget = nullptr;
  const TControl* c = &control;
  switch (control.Kind()) {
    case ckCheckBox:
    case ckRadioButton:
    case ckButton: {
      QAbstractButton* button = nullptr;
      if (control.Kind() == ckCheckBox) button = new QCheckBox(parent);
      else if (control.Kind() == ckRadioButton) button = new QRadioButton(parent);
      else button = new QPushButton(parent);
      // The logic keeps one radio button of a group checked.
      button->setAutoExclusive(false);
      connect(button, &QAbstractButton::clicked, this, [this, c] { Clicked(*c); });
      widget = button;
      break;
    }
    case ckLabel:
    case ckStatusPanel: {
      auto* label = new QLabel(parent);
      if (control.Heading()) {
        QFont font = label->font();
        // Headings get twice the point size, in bold.
        font.setPointSize(font.pointSize() * 2);
        font.setBold(true);
        label->setFont(font);
      }
      if (control.Width() > 0) label->setFixedWidth(control.Width());
      widget = label;
      break;
    }
    case ckLink: {
      auto* label = new QLabel(parent);
      label->setOpenExternalLinks(true);
      widget = label;
      break;
    }
    case ckImage: {
      auto* label = new QLabel(parent);
      // The picture is rendered once, at the parent's pixel ratio or at 1 without a parent; Mirror
      // never touches it again.
      label->setPixmap(GlyphPixmap(control.Glyph(), control.Width(), control.Height(), control.GlyphUnitsWide(),
                                   control.GlyphUnitsHigh(), parent ? parent->devicePixelRatioF() : 1));
      widget = label;
      break;
    }
    case ckEdit: {
      auto* edit = new QLineEdit(parent);
      // A field in a tool bar is as wide as a few characters, not the rest of the row.
      if (qobject_cast<QToolBar*>(parent)) edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance("0") * 6 + 12);
      // ChangeOnExit sends the value once, when editing finishes; otherwise every user edit sends
      // it. textEdited does not fire for setText, so Mirror's writes are not echoed back.
      if (control.ChangeOnExit()) {
        connect(edit, &QLineEdit::editingFinished, this, [this, c, edit] { ValueChanged(*c, edit->text().toStdString()); });
      } else {
        connect(edit, &QLineEdit::textEdited, this, [this, c](const QString& text) { ValueChanged(*c, text.toStdString()); });
      }
      widget = edit;
      break;
    }
    case ckMemo: {
      auto* memo = new QPlainTextEdit(parent);
      connect(memo, &QPlainTextEdit::textChanged, this,
              [this, c, memo] { ValueChanged(*c, memo->toPlainText().toStdString()); });
      widget = memo;
      break;
    }
    case ckComboBox:
    case ckFontBox: {
      QComboBox* box = control.Kind() == ckFontBox ? new QFontComboBox(parent) : new QComboBox(parent);
      // Editable boxes also report typed text through currentTextChanged.
      box->setEditable(true);
      if (control.Kind() == ckComboBox) box->setMinimumContentsLength(4);
      connect(box, &QComboBox::currentTextChanged, this,
              [this, c](const QString& text) { ValueChanged(*c, text.toStdString()); });
      widget = box;
      break;
    }
    case ckColorBox: {
      auto* box = new QComboBox(parent);
      // Items follow the order of kKitColors, so an item's index is its place in that table.
      for (const TKitColor& colour : kKitColors) box->addItem(Swatch(colour.Color), colour.Name);
      // Choosing the colour shown again is a click on the box.
      connect(box, qOverload<int>(&QComboBox::activated), this, [this, c](int index) {
        // The index is zero-based here and compared with ItemIndex, which Mirror shows through
        // setCurrentIndex.
        if (index == c->ItemIndex()) return Clicked(*c);
        // The value sent is one-based: the third item sends "3".
        ValueChanged(*c, std::to_string(index + 1));
      });
      widget = box;
      break;
    }
    case ckGauge: {
      auto* gauge = new QProgressBar(parent);
      gauge->setRange(0, 100);
      gauge->setTextVisible(false);
      if (control.Width() > 0) gauge->setFixedWidth(control.Width());
      widget = gauge;
      break;
    }
    case ckDropDownButton: {
      auto* button = new QToolButton(parent);
      button->setIcon(GlyphIcon(control.Glyph()));
      button->setPopupMode(QToolButton::InstantPopup);
      // The button gets a menu only if MakeMenu has already recorded one under that control.
      if (const TControl* popup = form_->Controls().Find(control.DropDownMenu(), control.Form())) {
        if (auto* menu = qobject_cast<QMenu*>(Find(*popup))) button->setMenu(menu);
      }
      widget = button;
      break;
    }
    case ckView: {
      auto* host = new TQtViewHost(parent);
      host->SetDocument(control.View());
      widget = host;
      break;
    }
    case ckSeparator: {
      auto* line = new QFrame(parent);
      line->setFrameShape(QFrame::HLine);
      widget = line;
      break;
    }
    default:
      widget = new QWidget(parent);
      break;
  }
  Add(control, widget);
  Mirror(control);
  return widget;
}

void TControlWidgets::Mirror(const TControl& c) {
  QObject* object = form_ ? Find(c) : nullptr;
  if (!object) return;
  // The blocker keeps setChecked, setText and the like from reaching Clicked or ValueChanged.
  const QSignalBlocker blocker(object);
  mirroring_ = true;
  if (auto* action = qobject_cast<QAction*>(object)) {
    if (!action->isSeparator()) {
      // Tool buttons fall back to the hint when the caption is empty, and the tool tip falls back
      // to the caption when the hint is empty.
      action->setText(c.Kind() == ckToolButton ? ButtonText(c) : Q(c.Caption()));
      action->setToolTip(Q(c.Hint().empty() ? c.Caption() : c.Hint()));
      action->setStatusTip(Q(c.Hint()));
      action->setChecked(c.Checked());
      action->setEnabled(c.Enabled());
    }
    // Separators still follow the control's visibility.
    action->setVisible(c.Visible());
  } else if (auto* menu = qobject_cast<QMenu*>(object)) {
    menu->setTitle(Q(c.Caption()));
    menu->setToolTip(Q(c.Hint()));
    menu->setEnabled(c.Enabled());
    // A menu is shown or hidden through its menuAction, the entry by which it appears in its
    // parent.
    menu->menuAction()->setVisible(c.Visible());
  } else if (auto* bar = qobject_cast<QToolBar*>(object)) {
    bar->setWindowTitle(Q(c.Caption()));
    bar->setToolTip(Q(c.Hint()));
  } else if (auto* widget = qobject_cast<QWidget*>(object)) {
    widget->setToolTip(Q(c.Hint()));
    widget->setStatusTip(Q(c.Hint()));
    widget->setEnabled(c.Enabled());
    // QToolButton is tested before QAbstractButton because it is one too; its checked state is not
    // mirrored here.
    if (auto* toolButton = qobject_cast<QToolButton*>(widget)) {
      toolButton->setText(ButtonText(c));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      button->setText(Q(c.Caption()));
      // Only plain push buttons are not checkable.
      button->setCheckable(c.Kind() != ckButton);
      button->setChecked(c.Checked());
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      // The escaped caption is both the link's target and its text.
      if (c.Kind() == ckLink) label->setText(QString("<a href=\"%1\">%1</a>").arg(Q(c.Caption()).toHtmlEscaped()));
      else if (c.Kind() != ckImage) label->setText(Q(c.Caption()));
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      // Setting the text only when it differs keeps the cursor from jumping while the user types.
      if (edit->text() != Q(c.Text())) edit->setText(Q(c.Text()));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
      if (memo->toPlainText() != Q(c.Text())) memo->setPlainText(Q(c.Text()));
    } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
      if (c.Kind() == ckColorBox) {
        box->setCurrentIndex(c.ItemIndex());
      } else {
        if (c.Kind() == ckComboBox) {
          QStringList items;
          for (const std::string& item : c.Items()) items << Q(item);
          QStringList shown;
          for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
          // The list is rebuilt only when its items differ from those shown.
          if (items != shown) {
            box->clear();
            box->addItems(items);
          }
        }
        if (box->currentText() != Q(c.Text())) box->setEditText(Q(c.Text()));
      }
    } else if (auto* gauge = qobject_cast<QProgressBar*>(widget)) {
      // QProgressBar leaves its value unchanged for a position outside 0 to 100.
      gauge->setValue(c.Position());
    }
    // Widgets in tool bars show and hide through their actions.
    if (auto* toolBar = qobject_cast<QToolBar*>(widget->parentWidget())) {
      // Looks among the tool bar's direct children for the holder that FillToolBar named; before
      // it exists, nothing is found.
      if (auto* holder = toolBar->findChild<QAction*>(Q(c.Name() + "_action"), Qt::FindDirectChildrenOnly)) {
        holder->setVisible(c.Visible());
      }
    } else if (c.Kind() != ckForm) {
      // Mirror never shows or hides a form's own widget.
      widget->setVisible(c.Visible());
    }
  }
  mirroring_ = false;
}

}  // namespace kivrano
