// Drill scripts: any bytes either read as command lines or fail with "script:LINE: ..."; read lines
// then run on a headless editor (without the commands that reach files) and either run or stop
// with such an error, whatever the order and values of the commands.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/Exception.h"
#include "drill/DrillScript.h"
#include "drill/HeadlessEditor.h"
#include "shapes/dtpShapeClasses.h"

namespace {

bool ReachesFiles(const kivrano::TScriptLine& line) {
  const std::string& command = line.Words[0];
  return command == "open" || command == "save" || (command == "answer" && line.Words[1] == "file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kivrano;
  static const bool registered = (RegisterStandardShapeClasses(), true);
  (void)registered;
  std::vector<TScriptLine> lines;
  try {
    lines = ParseScript(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const EScriptError& e) {
    if (std::string_view(e.what()).substr(0, 7) != "script:") std::abort();
    return 0;
  }
  std::erase_if(lines, ReachesFiles);
  // A window of its own with no language files, no settings file and no drawings folder.
  TEditorEnvironment env;
  env.UserDataFolder = "/nonexistent/kivrano-fuzz";
  THeadlessEditor editor(env, nullptr, 400, 300);
  try {
    TScriptRunner(editor.Form(), editor.Host(), editor.Dialogs(), "/nonexistent").Run(lines);
  } catch (const EScriptError& e) {
    if (std::string_view(e.what()).substr(0, 7) != "script:") std::abort();
  }
  return 0;
}
