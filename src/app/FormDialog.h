#pragma once

// A window of the drill editor other than the main one, built from its controls in the control
// table: tool bars and other controls a row each, labels beside the fields they name, a view
// taking the room left, buttons at the bottom.
// Showing, hiding and closing go through the logic, which decides whether the window may close.

#include <QDialog>

namespace kivrano {

class TControl;
class TControlWidgets;
class TViewerMainForm;

class TFormDialog : public QDialog {
  Q_OBJECT

 public:
  TFormDialog(TViewerMainForm& form, TControl& window, TControlWidgets& widgets, QWidget* parent);

  // Shows or hides the window as its control says (modal when the control is).
  void MirrorVisibility();

 protected:
  // The window's close button and Escape ask the logic, which hides the window when it agrees.
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  // The place the user moves the window to is the window control's.
  void moveEvent(QMoveEvent* event) override;

 private:
  void AskToClose();

  TViewerMainForm& form_;
  TControl& window_;
};

}  // namespace kivrano
