/*
 * Builds a dialog window from a form control's child controls and keeps it in step with that
 * control. The constructor walks the children once, in table order, filling a two-column grid row
 * by row and collecting buttons into one row at the bottom. MirrorVisibility, called when the
 * window control changes, shows or hides the dialog. Closing by the close button or by Escape goes
 * through AskToClose, so the logic decides.
 */
#include "app/FormDialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMoveEvent>
#include <QLabel>
#include <QToolBar>

#include "app/ControlWidgets.h"
#include "drill/Main.h"

namespace kivrano {

TFormDialog::TFormDialog(TViewerMainForm& form, TControl& window, TControlWidgets& widgets, QWidget* parent)
    : QDialog(parent), form_(form), window_(window) {
  // The window is registered before its children are made, so Mirror(window) at the end of the
  // constructor finds this dialog.
  widgets.Add(window, this);
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  auto* grid = new QGridLayout(this);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  const std::vector<TControl*> children = form.Controls().Children(window);
  int row = 0;
  bool resizable = false;
  std::vector<std::string> placed;
  auto isPlaced = [&placed](const std::string& name) {
    return std::find(placed.begin(), placed.end(), name) != placed.end();
  };
  for (TControl* c : children) {
    // A field already placed beside its label is skipped when its own turn comes in the loop.
    if (isPlaced(c->Name())) continue;
    if (c->Kind() == ckButton) {
      buttons->addWidget(widgets.MakeWidget(*c, this));
      continue;
    }
    // A label and its buddy share one row: the label goes in column 0 and the field in column 1.
    // For example, at row 2 both go into row 2 and the next control starts at row 3.
    if (c->Kind() == ckLabel && !c->Buddy().empty()) {
      // When the buddy name matches no control, the label falls through and gets a full-width row
      // of its own.
      if (TControl* buddy = form.Controls().Find(c->Buddy(), c->Form())) {
        auto* label = static_cast<QLabel*>(widgets.MakeWidget(*c, this));
        QWidget* field = widgets.MakeWidget(*buddy, this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row++, 1);
        placed.push_back(buddy->Name());
        continue;
      }
    }
    if (c->Kind() == ckToolBar) {
      auto* bar = new QToolBar(this);
      widgets.Add(*c, bar);
      widgets.FillToolBar(*c, bar);
      // Mirror runs after the bar is filled, so the tools it reaches already exist.
      widgets.Mirror(*c);
      grid->addWidget(bar, row++, 0, 1, 2);
      continue;
    }
    QWidget* widget = widgets.MakeWidget(*c, this);
    if (c->Kind() == ckView) {
      // A view fills what the window has left, the window may then be resized.
      grid->addWidget(widget, row, 0, 1, 2);
      grid->setRowStretch(row++, 1);
      resizable = true;
      continue;
    }
    const bool centred = c->Kind() == ckLabel || c->Kind() == ckLink || c->Kind() == ckImage;
    // Every other control spans both columns, and labels, links and images are centred in them.
    grid->addWidget(widget, row++, 0, 1, 2, centred ? Qt::AlignHCenter : Qt::Alignment());
  }
  grid->addLayout(buttons, row, 0, 1, 2);
  // Without a view, the dialog is fixed to its contents' size and the user cannot resize it.
  if (!resizable) grid->setSizeConstraint(QLayout::SetFixedSize);
  widgets.Mirror(window);
  setWindowTitle(QString::fromStdString(window.Caption()));
}

void TFormDialog::MirrorVisibility() {
  setWindowTitle(QString::fromStdString(window_.Caption()));
  // The title is updated on every call, but show or hide runs only when the visibility really
  // changes, so a visible window is not raised again.
  if (window_.Visible() == isVisible()) return;
  if (window_.Visible()) {
    // Modality is set before show(), because Qt applies it when the window is shown.
    setWindowModality(window_.Modal() ? Qt::ApplicationModal : Qt::NonModal);
    // A window the user moved before comes back there.
    if (const std::optional<TPoint>& place = window_.Place()) move(place->X, place->Y);
    show();
    raise();
    activateWindow();
  } else {
    hide();
  }
}

void TFormDialog::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  // Moves of a hidden window, such as the move made just before show(), are not recorded as the
  // user's place.
  if (isVisible()) window_.SetPlace(TPoint{pos().x(), pos().y()});
}

void TFormDialog::AskToClose() {
  try {
    // A failure of the logic is reported here and does not escape into Qt's event handling.
    form_.Controls().CloseForm(window_);
  } catch (const std::exception& e) {
    TViewerMainForm::ReportError(e);
  }
}

void TFormDialog::closeEvent(QCloseEvent* event) {
  // The logic hides the window when it may close; hiding sends no close event.
  event->ignore();
  AskToClose();
}

// Escape reaches reject(); routing it here keeps QDialog from hiding the window itself.
void TFormDialog::reject() { AskToClose(); }

}  // namespace kivrano
