/*
 * Builds the main window from the main form's children and serves as the logic's shell. The
 * constructor builds, in order, the menus, the top and left tool bars, the splitter with the view
 * and the field panels, the status bar and one dialog per other form. Only then does it register
 * itself as shell. ControlChanged then turns the logic's changes into window titles, dialog
 * visibility or widget mirroring. Closing is a handshake between closeEvent and ControlChanged
 * through two flags. The splitter layout is kept base64-encoded in the editor settings.
 */
#include "app/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/ControlWidgets.h"
#include "app/FormDialog.h"
#include "drill/EditorSettings.h"
#include "platform/SettingsStore.h"
#include "qt/QtViewHost.h"

namespace kivrano {

namespace {

// The width of the position fields' pane when the window first opens.
constexpr int kFieldsPaneWidth = 170;

// Hints stay this long on the screen.
constexpr int kHintTimeMs = 3000;

// Shows every widget's hint for kHintTimeMs.
class THintTimer : public QObject {
 public:
  using QObject::QObject;
  // The filter is installed on the application, so it sees events for every object. Returning true
  // stops Qt's own tooltip, which would use its default timeout instead of kHintTimeMs.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::ToolTip || !widget || widget->toolTip().isEmpty()) return false;
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(), widget, QRect(), kHintTimeMs);
    return true;
  }
};

// Separators do not count, so a bar holding only separators or hidden tools counts as empty.
bool HasVisibleChildren(const TControlTable& controls, const TControl& bar) {
  for (const TControl* c : controls.Children(bar)) {
    if (c->Visible() && c->Kind() != ckSeparator) return true;
  }
  return false;
}

}  // namespace

TMainWindow::TMainWindow(TEditorEnvironment environment, QWidget* parent)
    : QMainWindow(parent), form_(std::make_unique<TViewerMainForm>(std::move(environment))) {
  // The widgets object is parented to the window, so Qt deletes it along with the window.
  widgets_ = new TControlWidgets(*form_, this);
  TControl& window = form_->Controls().Get(kMainForm, kMainForm);
  widgets_->Add(window, this);
  setWindowTitle(QString::fromStdString(window.Caption()));
  BuildMenus();
  BuildToolBars();
  BuildClientArea();
  BuildStatusBar();
  BuildDialogs();
  // The filter is parented to the window, so it is deleted with it.
  QCoreApplication::instance()->installEventFilter(new THintTimer(this));
  // The shell is registered last, so the logic's change notices arrive only after every widget
  // exists.
  form_->SetShell(this);
}

TMainWindow::~TMainWindow() {
  // The shell is cleared first, so changes made during FormDestroy no longer reach widgets that
  // are being torn down. The splitter is stored while form_ and its settings still exist.
  form_->SetShell(nullptr);
  StoreSplitter();
  form_->FormDestroy();
  // The logic and its document go first, while the window they were shown in still exists (a text
  // edited in place stops its caret timer there); the widgets that go after no longer call it.
  for (const auto& [control, object] : widgets_->Objects()) {
    // Every view host made by the widget factory loses its document, as well as the main view
    // host.
    if (auto* host = dynamic_cast<TQtViewHost*>(object)) host->SetDocument(nullptr);
  }
  viewHost_->SetDocument(nullptr);
  widgets_->Detach();
  form_.reset();
}

TFormDialog* TMainWindow::Dialog(const std::string& form) const {
  const auto found = dialogs_.find(form);
  return found == dialogs_.end() ? nullptr : found->second;
}

// ---- building the window from the control table ----

void TMainWindow::BuildMenus() {
  // Only direct children of the main form are used. Popup menus are made but not put in the menu
  // bar.
  TControlTable& controls = form_->Controls();
  for (TControl* c : controls.Children(controls.Get(kMainForm, kMainForm))) {
    if (c->Kind() == ckMenu) {
      menuBar()->addMenu(widgets_->MakeMenu(*c, this));
    } else if (c->Kind() == ckMenuItem) {
      menuBar()->addAction(widgets_->MakeAction(*c, this));
    } else if (c->Kind() == ckPopupMenu) {
      // Dropped down by their buttons; the view shows its own context menu.
      widgets_->MakeMenu(*c, this);
    }
  }
}

QToolBar* TMainWindow::MakeToolBar(TControl& bar) {
  auto* toolBar = new QToolBar(this);
  widgets_->Add(bar, toolBar);
  toolBar->setIconSize(QSize(22, 22));
  // Only the left bar can be dragged out.
  const bool loose = bar.Dock() == tdLeft;
  toolBar->setMovable(loose);
  toolBar->setFloatable(loose);
  widgets_->FillToolBar(bar, toolBar);
  widgets_->Mirror(bar);
  // The visibility set here overrides what Mirror set: a bar stays hidden while its control is
  // invisible or it has no visible non-separator tool.
  toolBar->setVisible(bar.Visible() && HasVisibleChildren(form_->Controls(), bar));
  return toolBar;
}

void TMainWindow::BuildToolBars() {
  TControlTable& controls = form_->Controls();
  int row = 0;
  for (TControl* c : controls.Children(controls.Get(kMainForm, kMainForm))) {
    // Tool bars docked in the view pane are built later, in BuildClientArea.
    if (c->Kind() != ckToolBar || c->Dock() == tdViewPane) continue;
    QToolBar* toolBar = MakeToolBar(*c);
    if (c->Dock() == tdLeft) {
      addToolBar(Qt::LeftToolBarArea, toolBar);
      continue;
    }
    // A break starts a new line of top bars whenever Row differs from the previous top bar. For
    // rows 1, 1, 2, the first two bars share a line and the third goes after a break.
    if (row != 0 && c->Row() != row) addToolBarBreak(Qt::TopToolBarArea);
    row = c->Row();
    addToolBar(Qt::TopToolBarArea, toolBar);
  }
}

void TMainWindow::BuildClientArea() {
  TControlTable& controls = form_->Controls();
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName("Splitter1");
  // The first pane: the tool bars docked inside it, then the view.
  auto* pane = new QWidget(splitter_);
  pane->setObjectName("Panel1");
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (TControl* c : controls.Children(controls.Get(kMainForm, kMainForm))) {
    if (c->Kind() == ckToolBar && c->Dock() == tdViewPane) column->addWidget(MakeToolBar(*c));
  }
  viewHost_ = new TQtViewHost(pane);
  viewHost_->setObjectName("dtpComponent1");
  // Stretch 1 gives the view all the height the pane bars leave.
  column->addWidget(viewHost_, 1);
  form_->SetViewHost(viewHost_);
  // The host is handed to the logic before the view document is attached to it.
  viewHost_->SetDocument(&form_->View());
  splitter_->addWidget(pane);
  // The second pane: the panels of fields with their labels.
  for (TControl* c : controls.Children(controls.Get(kMainForm, kMainForm))) {
    if (c->Kind() != ckPanel) continue;
    auto* panel = new QWidget(splitter_);
    widgets_->Add(*c, panel);
    auto* fields = new QFormLayout(panel);
    for (TControl* field : controls.Children(*c)) {
      // Labels with a buddy get no row of their own; they are made when their field's turn comes.
      if (field->Kind() == ckLabel && !field->Buddy().empty()) continue;
      QWidget* widget = widgets_->MakeWidget(*field, panel);
      QWidget* label = nullptr;
      // Every label naming this field is made, and the last one found becomes the row's label.
      for (TControl* l : controls.Children(*c)) {
        if (l->Kind() == ckLabel && l->Buddy() == field->Name()) label = widgets_->MakeWidget(*l, panel);
      }
      if (label) {
        static_cast<QLabel*>(label)->setBuddy(widget);
        fields->addRow(label, widget);
      } else {
        fields->addRow(widget);
      }
    }
    splitter_->addWidget(panel);
  }
  splitter_->setStretchFactor(0, 1);
  // The view pane takes what the window gains or loses in width, and the first panel keeps its
  // width.
  if (splitter_->count() > 1) splitter_->setStretchFactor(1, 0);
  setCentralWidget(splitter_);
}

void TMainWindow::BuildStatusBar() {
  TControlTable& controls = form_->Controls();
  for (TControl* c : controls.Children(controls.Get(kMainForm, kMainForm))) {
    if (c->Kind() != ckStatusBar) continue;
    // statusBar() creates the bar on its first call.
    QStatusBar* bar = statusBar();
    widgets_->Add(*c, bar);
    // The first panel takes the width left; the others stand at the right.
    const std::vector<TControl*> panels = controls.Children(*c);
    for (size_t i = 0; i < panels.size(); ++i) {
      QWidget* widget = widgets_->MakeWidget(*panels[i], bar);
      if (i == 0) bar->addWidget(widget, 1);
      else bar->addPermanentWidget(widget);
    }
  }
}

void TMainWindow::BuildDialogs() {
  // Each form other than the main one gets a dialog, which stays hidden until ControlChanged
  // reports its control as visible.
  for (const auto& c : form_->Controls().All()) {
    if (c->Kind() != ckForm || c->Name() == kMainForm) continue;
    auto* dialog = new TFormDialog(*form_, *c, *widgets_, this);
    dialogs_[c->Name()] = dialog;
  }
}

// ---- the shell ----

void TMainWindow::ControlChanged(const TControl& control) {
  // Form controls mean window titles and windows shown or closed, so they are not mirrored as
  // widgets.
  if (control.Kind() == ckForm) {
    if (control.Name() == kMainForm) {
      setWindowTitle(QString::fromStdString(control.Caption()));
      if (!control.Visible()) {
        // The logic agreed to close: inside the close event that accepts it, else close now.
        closeAgreed_ = true;
        // Inside closeEvent, the flag alone lets that event accept, and calling close() there
        // would start a second close event.
        if (!inCloseEvent_) close();
      }
    } else if (TFormDialog* dialog = Dialog(control.Name())) {
      dialog->MirrorVisibility();
    }
    return;
  }
  widgets_->Mirror(control);
}

void TMainWindow::Busy(bool busy) {
  // Qt stacks override cursors, so each Busy(true) needs a matching Busy(false).
  if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

void TMainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Runs on the first show only: the splitter is restored once the window has its real width, and
  // the logic's Show runs once.
  if (shown_) return;
  shown_ = true;
  RestoreSplitter();
  form_->Show();
}

void TMainWindow::closeEvent(QCloseEvent* event) {
  // form_->Close() may call ControlChanged straight away and set closeAgreed_, so the flag is
  // checked again afterwards. A failure leaves the flag unset, and the window stays open. Once
  // agreed, later close events accept without asking.
  if (!closeAgreed_) {
    inCloseEvent_ = true;
    try {
      form_->Close();
    } catch (const std::exception& e) {
      TViewerMainForm::ReportError(e);
    }
    inCloseEvent_ = false;
  }
  if (closeAgreed_) {
    event->accept();
  } else {
    event->ignore();
  }
}

// ---- settings of the window itself ----

void TMainWindow::RestoreSplitter() {
  const QByteArray state =
      QByteArray::fromBase64(QByteArray::fromStdString(form_->Settings().ReadString(kViewGroup, kSplitterKey, "")));
  if (state.isEmpty() || !splitter_->restoreState(state)) {
    // With no stored or valid state, a 1000-pixel-wide window splits into 830 and 170. The max
    // keeps the view pane at least 1 pixel when the window is narrower than the fields pane.
    splitter_->setSizes({std::max(width() - kFieldsPaneWidth, 1), kFieldsPaneWidth});
  }
}

void TMainWindow::StoreSplitter() const {
  // The state is stored base64-encoded because the settings store keeps strings.
  form_->Settings().WriteString(kViewGroup, kSplitterKey, splitter_->saveState().toBase64().toStdString());
}

}  // namespace kivrano
