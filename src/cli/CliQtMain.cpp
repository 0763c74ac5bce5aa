// kivrano-cli-qt: the commands of kivrano-cli that need Qt, in a program of their own so that the
// others start without loading it. "pdf" prints every page through the Qt PDF printer; "script" runs
// the drill editor headless with the user's settings read through Qt's settings store. Both run
// without a display.

#include <QGuiApplication>
#include <QLocale>
#include <QPageSize>
#include <QPrinter>
#include <QSizeF>
#include <QString>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "cli/CliArguments.h"
#include "drill/DrillScript.h"
#include "drill/HeadlessEditor.h"
#include "engine/dtpDocument.h"
#include "engine/dtpPage.h"
#include "platform/Printer.h"
#include "platform/SettingsStore.h"
#include "qt/QtPrinter.h"
#include "qt/QtSettingsStore.h"
#include "shapes/dtpShapeClasses.h"
#include "storage/dtpRasterFormats.h"

namespace kivrano::cli {
namespace {

// A4 unless the page does not fit on it either way; then a sheet of the page's own size.
QPageSize SheetFor(TdtpPage& page) {
  page.EnsureLoaded();
  const float w = page.DocWidth();
  const float h = page.DocHeight();
  const bool fitsA4 = (w <= 210 && h <= 297) || (w <= 297 && h <= 210);
  if (fitsA4 || !(w > 0 && h > 0)) return QPageSize(QPageSize::A4);
  return QPageSize(QSizeF(w, h), QPageSize::Millimeter);
}

int Pdf(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const TArguments a = ParseArguments(args, {"-o"}, {});
  const std::string output = RequiredOutput(a);
  if (LowerCaseExtension(output) != ".pdf") throw EUsage("the output must end in .pdf: " + output);
  auto document = OpenDrawing(a.drawing);
  QPrinter qprinter(QPrinter::HighResolution);
  qprinter.setOutputFormat(QPrinter::PdfFormat);
  qprinter.setOutputFileName(QString::fromStdString(output));
  qprinter.setResolution(600);
  qprinter.setFullPage(true);
  TQtPrinter printer(qprinter);
  printer.SheetSize = [&document](int sheet) {
    TdtpPage* page = document->Pages(sheet);
    return page ? SheetFor(*page) : QPageSize(QPageSize::A4);
  };
  IPrinter* previous = SetPrinter(&printer);
  try {
    document->PrintAll();
  } catch (...) {
    SetPrinter(previous);
    throw;
  }
  SetPrinter(previous);
  out << output << "\n";
  WarnOfLosses(*document, err);
  return exOk;
}

// ---- script ----

// Settings read from a store and changed only in memory: a script never touches the user's file.
class TReadOnlySettings : public ISettingsStore {
 public:
  explicit TReadOnlySettings(const ISettingsStore& base) : base_(base) {}
  using ISettingsStore::ReadString;
  std::optional<std::string> ReadString(const std::string& group, const std::string& key) const override {
    if (auto changed = changes_.ReadString(group, key)) return changed;
    return base_.ReadString(group, key);
  }
  void WriteString(const std::string& group, const std::string& key, const std::string& value) override {
    changes_.WriteString(group, key, value);
  }

 private:
  const ISettingsStore& base_;
  TMemorySettingsStore changes_;
};

std::filesystem::path ProgramFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path() : self.parent_path();
}

// The user's data folder of the program: $XDG_DATA_HOME/kivrano, else ~/.local/share/kivrano.
std::string UserDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (std::filesystem::path(xdg) / "kivrano").string();
  const char* home = std::getenv("HOME");
  return (std::filesystem::path(home ? home : ".") / ".local" / "share" / "kivrano").string();
}

std::string ReadScript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Exception("Cannot read the script \"" + path + "\"");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  if (in.bad()) throw Exception("Cannot read the script \"" + path + "\"");
  return text;
}

int Script(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const TArguments a = ParseArguments(args, {"-o", "--language", "--pictures", "--settings"}, {});
  const std::optional<std::string> output = a.Value("-o");
  if (output && LowerCaseExtension(*output) != ".hsf") throw EUsage("the output must end in .hsf: " + *output);
  const int language = a.Has("--language") ? ParseInt(*a.Value("--language"), "--language") : 0;
  if (language < 0) throw EUsage("--language must be a language number: " + *a.Value("--language"));
  const std::string text = ReadScript(a.drawing);

  std::unique_ptr<TQtSettingsStore> stored = a.Has("--settings")
                                                  ? std::make_unique<TQtSettingsStore>(QString::fromStdString(*a.Value("--settings")))
                                                  : std::make_unique<TQtSettingsStore>();
  TReadOnlySettings settings(*stored);
  TEditorEnvironment env;
  env.Settings = &settings;
  const std::filesystem::path program = ProgramFolder();
  // Beside the program in the build tree; installed, this program lives in lib/kivrano.
  env.DataFolders = {program.string(), (program / ".." / "share" / "kivrano").lexically_normal().string(),
                     (program / ".." / ".." / "share" / "kivrano").lexically_normal().string()};
  env.UserDataFolder = UserDataFolder();
  env.LocaleName = QLocale::system().name().toStdString();
  env.LanguageOverride = language;
  env.PictureFolder = a.Value("--pictures").value_or("");
  THeadlessEditor editor(env, &err);
  try {
    editor.RunScript(text, std::filesystem::current_path().string());
  } catch (const EScriptError& e) {
    err << e.what() << "\n";
    return exFailure;
  }
  if (output) {
    const std::string path = std::filesystem::absolute(*output).string();
    editor.View().SaveToFile(path);
    out << path << "\n";
  }
  return exOk;
}

}  // namespace
}  // namespace kivrano::cli

// Started by kivrano-cli with its own arguments: "pdf DRAWING.hsf -o OUT.pdf" or "script SCRIPT ...".
int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  // Printing paints through Qt: an application on the offscreen platform unless the environment
  // names another. Scripts need none.
  std::unique_ptr<QGuiApplication> application;
  if (args.empty() || args[0] != "script") {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application = std::make_unique<QGuiApplication>(argc, argv);
  }
  kivrano::RegisterStandardShapeClasses();
  return kivrano::cli::RunReporting(
      [&] {
        if (!args.empty() && args[0] == "script") return kivrano::cli::Script(args, std::cout, std::cerr);
        return kivrano::cli::Pdf(args, std::cout, std::cerr);
      },
      std::cerr);
}
