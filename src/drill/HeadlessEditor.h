#pragma once

// The drill editor without a window, as kivrano-cli and the tests run it: the main window's logic
// with its view on a headless host and the script dialogs installed as the process's dialogs for
// its lifetime, started up as the program starts (language, captions, settings, one empty page).

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "drill/Main.h"
#include "drill/ScriptDialogs.h"
#include "platform/HeadlessViewHost.h"

namespace kivrano {

class THeadlessEditor {
 public:
  // The view's window is clientWidth by clientHeight pixels; message boxes are written to messages.
  explicit THeadlessEditor(TEditorEnvironment environment, std::ostream* messages = nullptr, int clientWidth = 1000,
                           int clientHeight = 1400);
  ~THeadlessEditor();
  THeadlessEditor(const THeadlessEditor&) = delete;
  THeadlessEditor& operator=(const THeadlessEditor&) = delete;

  TViewerMainForm& Form() { return *form_; }
  TdtpComponent& View() { return form_->View(); }
  THeadlessViewHost& Host() { return host_; }
  TScriptDialogs& Dialogs() { return dialogs_; }

  // Reads and runs a script; relative paths in it are taken from workingFolder. Raises
  // EScriptError ("script:LINE: what is wrong") at the first line that cannot run.
  void RunScript(std::string_view text, const std::string& workingFolder);

 private:
  TScriptDialogs dialogs_;
  IDialogs* previousDialogs_;
  THeadlessViewHost host_;
  std::unique_ptr<TViewerMainForm> form_;
};

}  // namespace kivrano
