/*
 * Sets up and tears down the editor main window for tests. The constructor registers the shape
 * classes and puts the scripted dialogs in place of the current ones; the destructor destroys the
 * window before putting the earlier dialogs back. Start always destroys any earlier window, then
 * builds one from an environment over the fixture's settings and temporary folders.
 */
#include "EditorTestSupport.h"

#include <QAction>
#include <QTest>

#include "shapes/dtpFigures.h"
#include "shapes/dtpShapeClasses.h"

namespace kivrano::test {

void WriteLanguageFile(const QString& folder, const std::string& fileName, const std::vector<std::string>& lines) {
  // qFatal stops the whole run when the file cannot be written.
  if (!testing::WriteLanguageFile(folder.toStdString(), fileName, lines)) qFatal("cannot write a language file");
}

TEditorFixture::TEditorFixture() {
  RegisterStandardShapeClasses();
  previousDialogs_ = SetDialogs(&dialogs);
}

TEditorFixture::~TEditorFixture() {
  // The window goes first, while the scripted dialogs are still in place.
  Destroy();
  SetDialogs(previousDialogs_);
}

TEditorEnvironment TEditorFixture::Environment() {
  TEditorEnvironment env;
  env.Settings = &settings;
  env.DataFolders = {languages.path().toStdString()};
  env.UserDataFolder = data.path().toStdString();
  env.LocaleName = "nl_BE";
  // Comma and point as in the expected texts such as "1.012,50".
  env.NumberFormat = TNumberFormat{',', '.'};
  return env;
}

TMainWindow& TEditorFixture::Start(TEditorEnvironment env) {
  Destroy();
  window_ = std::make_unique<TMainWindow>(std::move(env));
  window_->resize(1200, 800);
  window_->show();
  return *window_;
}

void TEditorFixture::Destroy() { window_.reset(); }

void TEditorFixture::Trigger(const char* name) {
  auto* action = Widget<QAction>(name);
  // An unknown name stops the run instead of the test passing without doing anything.
  if (!action) qFatal("no action %s", name);
  action->trigger();
}

}  // namespace kivrano::test
