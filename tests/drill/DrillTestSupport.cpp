/*
 * Builds the helpers that the drill tests share. Each temporary folder gets a name made from the
 * process id and a process-wide counter, and it is emptied when created. The file helpers report
 * failures through gtest and do not throw. The editor fixture connects an in-memory settings store
 * and two temporary folders to a headless editor. Start and StartAfresh always destroy the current
 * editor before making a new one, so two editors never exist at once.
 */
#include "DrillTestSupport.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include "engine/dtpPage.h"
#include "shapes/dtpFigures.h"
#include "shapes/dtpShapeClasses.h"

namespace kivrano::test {

namespace fs = std::filesystem;

TTempFolder::TTempFolder() {
  // The counter is static and atomic, so each folder made in this process gets its own suffix even
  // if tests run on several threads.
  static std::atomic<int> counter{0};
  path_ = fs::temp_directory_path() / ("kivrano_drill_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
  // Removes anything left by an earlier process that had the same pid, so every test starts with
  // an empty folder.
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TTempFolder::~TTempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code error;
  fs::remove_all(path_, error);
}

void WriteLanguageFile(const fs::path& folder, const std::string& fileName, const std::vector<std::string>& lines) {
  if (!testing::WriteLanguageFile(folder, fileName, lines)) ADD_FAILURE() << "cannot write " << fileName;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that is missing or cannot be read gives an empty string, not an error.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

fs::path TestSources() { return fs::path(KIVRANO_TEST_SOURCES); }

TEditorTest::TEditorTest() { RegisterStandardShapeClasses(); }

TEditorTest::~TEditorTest() { Destroy(); }

TEditorEnvironment TEditorTest::Environment() {
  TEditorEnvironment env;
  env.Settings = &settings;
  env.DataFolders = {languages.Path().string()};
  env.UserDataFolder = data.Path().string();
  // The locale is fixed, so the language picked for a new user does not depend on the machine
  // running the tests.
  env.LocaleName = "nl_BE";
  env.NumberFormat = TNumberFormat{',', '.'};
  return env;
}

TViewerMainForm& TEditorTest::Start(TEditorEnvironment env) {
  Destroy();
  editor = std::make_unique<THeadlessEditor>(std::move(env));
  return editor->Form();
}

TViewerMainForm& TEditorTest::StartAfresh() {
  Destroy();
  // Clearing happens after Destroy, so anything the old editor wrote while it was torn down is
  // dropped too.
  settings.Clear();
  return Start();
}

std::string TEditorTest::WriteShapesDrawing(const std::string& name) {
  TdtpComponent doc;
  doc.LockUndo();
  const float boxes[3][4] = {{20, 20, 30, 20}, {60, 40, 10, 10}, {100, 100, 40, 30}};
  for (const auto& b : boxes) {
    auto shape = std::make_unique<TdtpRectangleShape>();
    shape->SetBounds(b[0], b[1], b[2], b[3]);
    doc.AddShape(std::move(shape));
  }
  const std::string path = data.File(name);
  doc.SaveToFile(path);
  return path;
}

}  // namespace kivrano::test
