#include "EditorTestSupport.h"

#include <QAction>
#include <QFile>
#include <QTest>

#include "shapes/dtpFigures.h"
#include "shapes/dtpShapeClasses.h"

namespace kivrano::test {

std::vector<std::string> LanguageLines(const std::string& prefix, int count) {
  std::vector<std::string> lines;
  for (int k = 0; k < count; ++k) lines.push_back(prefix + " " + std::to_string(k));
  if (count > 11) lines[11] = prefix + " page ";
  if (count > 12) lines[12] = " / ";
  return lines;
}

void WriteLanguageFile(const QString& folder, const std::string& fileName, const std::vector<std::string>& lines) {
  QFile file(folder + "/" + QString::fromStdString(fileName));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write a language file");
  for (const std::string& line : lines) file.write((line + "\n").c_str());
}

TEditorFixture::TEditorFixture() {
  RegisterStandardShapeClasses();
  previousDialogs_ = SetDialogs(&dialogs);
}

TEditorFixture::~TEditorFixture() {
  Destroy();
  SetDialogs(previousDialogs_);
}

TEditorEnvironment TEditorFixture::Environment() {
  TEditorEnvironment env;
  env.Settings = &settings;
  env.DataFolders = {languages.path().toStdString()};
  env.UserDataFolder = data.path().toStdString();
  env.LocaleName = "nl_BE";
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
  if (!action) qFatal("no action %s", name);
  action->trigger();
}

TdtpShape* TEditorFixture::AddSelectedRectangle(float left, float top, float width, float height) {
  auto shape = std::make_unique<TdtpRectangleShape>();
  shape->SetBounds(left, top, width, height);
  TdtpShape* added = shape.get();
  View().AddShape(std::move(shape));
  View().ClearSelection();
  View().ToggleSelection(added);
  return added;
}

}  // namespace kivrano::test
