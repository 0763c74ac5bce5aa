#pragma once

// The editor's main window on the offscreen platform with in-memory settings, scripted dialogs and
// language files made by the test in a folder of its own.

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "support/EditorFixtures.h"

namespace kivrano::test {

using testing::LanguageLines;
// Writes lines (LF ends) into folder/fileName.
void WriteLanguageFile(const QString& folder, const std::string& fileName, const std::vector<std::string>& lines);

class TEditorFixture {
 public:
  TEditorFixture();
  ~TEditorFixture();

  // Makes (and shows, which runs the start-up) a main window; an earlier one is destroyed first.
  TMainWindow& Start(TEditorEnvironment env);
  TMainWindow& Start() { return Start(Environment()); }
  // An environment over this fixture's settings, language folder and data folder.
  TEditorEnvironment Environment();
  // Destroys the window without closing questions (its settings are written).
  void Destroy();

  TMainWindow& Window() { return *window_; }
  TViewerMainForm& Form() { return window_->Form(); }
  TdtpComponent& View() { return window_->View(); }
  // The widget, action or menu of a control of the main window.
  template <typename T = QObject>
  T* Widget(const char* name) {
    return Window().findChild<T*>(name);
  }
  // Triggers the menu item or tool button of that name.
  void Trigger(const char* name);
  // Adds a rectangle at (left, top) of width by height mm to the current page and selects it.
  TdtpShape* AddSelectedRectangle(float left, float top, float width, float height) {
    return testing::AddSelectedRectangle(View(), left, top, width, height);
  }

  THeadlessDialogs dialogs;
  TMemorySettingsStore settings;
  QTemporaryDir languages;
  QTemporaryDir data;

 private:
  std::unique_ptr<TMainWindow> window_;
  IDialogs* previousDialogs_ = nullptr;
};

}  // namespace kivrano::test
