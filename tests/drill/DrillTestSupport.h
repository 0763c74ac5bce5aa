#pragma once

// The drill editor headless for tests: in-memory settings, language files and drawings in folders
// of the test's own, dialogs answered from the test's queues, and a few shapes to work on.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drill/HeadlessEditor.h"
#include "platform/SettingsStore.h"
#include "support/EditorFixtures.h"

namespace kivrano::test {

// A folder of its own for one test, removed afterwards.
class TTempFolder {
 public:
  TTempFolder();
  ~TTempFolder();
  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

using testing::LanguageLines;
void WriteLanguageFile(const std::filesystem::path& folder, const std::string& fileName,
                       const std::vector<std::string>& lines);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// The folder of tests/drill.
std::filesystem::path TestSources();

class TEditorTest : public ::testing::Test {
 protected:
  TEditorTest();
  ~TEditorTest() override;

  // Starts (or starts again) the editor on env; the previous one is destroyed first, writing its
  // settings.
  TViewerMainForm& Start(TEditorEnvironment env);
  TViewerMainForm& Start() { return Start(Environment()); }
  // Starts as a user without settings: the previous editor's are forgotten.
  TViewerMainForm& StartAfresh();
  // The environment over this test's settings, language folder and user data folder.
  TEditorEnvironment Environment();
  void Destroy() { editor.reset(); }

  TViewerMainForm& Form() { return editor->Form(); }
  TdtpComponent& View() { return editor->View(); }
  TScriptDialogs& Dialogs() { return editor->Dialogs(); }
  TControl& Control(const std::string& name, const std::string& form = kMainForm) {
    return Form().Controls().Get(name, form);
  }
  void Click(const std::string& name, const std::string& form = kMainForm) { Form().Click(name, form); }
  void Set(const std::string& name, const std::string& value, const std::string& form = kMainForm) {
    Form().SetValue(name, value, form);
  }
  // Runs script text with this test's data folder as the working folder.
  void Run(const std::string& script) { editor->RunScript(script, data.Path().string()); }
  // Adds a rectangle at (left, top) of width by height mm to the current page and selects it alone.
  TdtpShape* AddSelectedRectangle(float left, float top, float width, float height) {
    return testing::AddSelectedRectangle(View(), left, top, width, height);
  }
  // Saves a drawing of three rectangles (20, 20, 30 x 20; 60, 40, 10 x 10; 100, 100, 40 x 30 mm)
  // as name in the data folder; returns its path.
  std::string WriteShapesDrawing(const std::string& name);

  TMemorySettingsStore settings;
  TTempFolder languages;
  TTempFolder data;
  std::unique_ptr<THeadlessEditor> editor;
};

}  // namespace kivrano::test
