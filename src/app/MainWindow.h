#pragma once

// The drill editor's main window on the screen: a shell around the editor's logic (TViewerMainForm).
// It builds its menus, tool bars, the view beside the position fields, the status bar and the other
// windows from the control table, mirrors the logic's state in them and hands the user's actions
// back. Empty tool bars stay hidden until their tools exist.

#include <QMainWindow>
#include <map>
#include <memory>

#include "drill/Main.h"
#include "drill/Shell.h"

class QSplitter;
class QToolBar;

namespace kivrano {

class TControlWidgets;
class TFormDialog;
class TQtViewHost;

class TMainWindow : public QMainWindow, public IDrillShell {
  Q_OBJECT

 public:
  explicit TMainWindow(TEditorEnvironment environment, QWidget* parent = nullptr);
  // Writes the settings of this run.
  ~TMainWindow() override;

  TViewerMainForm& Form() { return *form_; }
  TdtpComponent& View() { return form_->View(); }
  TQtViewHost& ViewHost() { return *viewHost_; }
  TControlWidgets& Widgets() { return *widgets_; }
  // The window of a form of the editor (TInstelformulier, TInfoform); none for others.
  TFormDialog* Dialog(const std::string& form) const;

  // ---- IDrillShell ----
  void ControlChanged(const TControl& control) override;
  void Busy(bool busy) override;

 protected:
  void showEvent(QShowEvent* event) override;
  // The window's close button asks the logic, which closes the window when it may.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolBars();
  void BuildClientArea();
  void BuildStatusBar();
  void BuildDialogs();
  QToolBar* MakeToolBar(TControl& bar);
  void RestoreSplitter();
  void StoreSplitter() const;

  std::unique_ptr<TViewerMainForm> form_;
  TControlWidgets* widgets_ = nullptr;
  TQtViewHost* viewHost_ = nullptr;
  QSplitter* splitter_ = nullptr;
  std::map<std::string, TFormDialog*> dialogs_;
  bool shown_ = false;
  // Closing: asked inside the close event, or decided by the logic.
  bool inCloseEvent_ = false;
  bool closeAgreed_ = false;
};

}  // namespace kivrano
