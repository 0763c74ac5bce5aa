/*
 * Supplies what every kivrano-cli command shares: the usage text, splitting the arguments after
 * the command word into one drawing, valued options and flags, whole-number parsing, the required
 * -o output, opening a drawing and reporting what could not be read. A command calls
 * ParseArguments, then OpenDrawing, does its work and ends with WarnOfLosses. RunReporting wraps
 * the command: EUsage becomes the message plus usage text with exit code 2, and any other
 * std::exception becomes the message alone with exit code 1.
 */
#include "cli/CliArguments.h"

#include <charconv>
#include <exception>

#include "engine/dtpDocument.h"
#include "engine/dtpLoadWarnings.h"

namespace kivrano::cli {

// Printed by RunReporting after every wrong-use message, so it has to keep matching the options
// each command passes to ParseArguments.
const char* const kUsage =
    "Usage: kivrano-cli COMMAND DRAWING.hsf [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  info DRAWING.hsf\n"
    "      Lists the pages with their sizes, every shape with its class, name and bounds, and the\n"
    "      archive's streams and wasted space.\n"
    "  render DRAWING.hsf [--page N | --all] [--dpm D] -o OUT.png|.jpg|.gif|.bmp\n"
    "      Renders page N (default 1), or every page into OUT1.png, OUT2.png, ..., at D dots per\n"
    "      millimetre (default 5, at most 40).\n"
    "  pdf DRAWING.hsf -o OUT.pdf\n"
    "      Prints every page into a PDF file, one page per sheet, A4 unless the page is larger.\n"
    "  thumbnail DRAWING.hsf -o OUT.png|.jpg|.gif|.bmp [--size N | --size WxH]\n"
    "      Without --size, writes the thumbnail stored for page 1 (rendered when none is stored).\n"
    "      --size N renders page 1 in its own proportions, N pixels on its longer side; --size WxH\n"
    "      renders it centred in a W x H picture on white.\n"
    "  script SCRIPT [-o OUT.hsf] [--language N] [--pictures DIR] [--settings FILE]\n"
    "      Runs the drill editor without a window on the commands of SCRIPT (see the README) and\n"
    "      saves the drawing to OUT once every line ran. Message boxes are written to standard\n"
    "      error as \"message: TEXT\". --language chooses the language for this run (1 Dutch,\n"
    "      2 French, 3 English; else a new user's), --pictures the \"spelers\" folder, --settings\n"
    "      the settings file read (never written; default ~/.config/kivrano/kivrano.ini).\n"
    "\n"
    "Exit codes: 0 success, 1 failure (message on standard error), 2 wrong use. Parts of a drawing\n"
    "that could not be read are left out and named on standard error, one line per page.\n";

// Index 0 is the command word and is skipped; options and the single positional argument may come
// in any order. Example: {"render", "a.hsf", "--page", "2"} gives drawing "a.hsf" and values
// {"--page": "2"}. A value option takes the next argument as it stands, even when that argument
// starts with '-'.
TArguments ParseArguments(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                          const std::set<std::string>& flagOptions) {
  TArguments parsed;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (valueOptions.count(a)) {
      if (i + 1 >= args.size()) throw EUsage("option " + a + " needs a value");
      // Repeating a value option is wrong use, while a repeated flag is harmless because the set
      // keeps one copy.
      if (parsed.values.count(a)) throw EUsage("option " + a + " given twice");
      parsed.values[a] = args[++i];
    } else if (flagOptions.count(a)) {
      parsed.flags.insert(a);
    } else if (!a.empty() && a[0] == '-') {
      throw EUsage("unknown option " + a);
    } else if (parsed.drawing.empty()) {
      parsed.drawing = a;
    } else {
      throw EUsage("unexpected argument " + a);
    }
  }
  // Reads args[0], so args must not be empty; for "script" the script path sits in the drawing
  // slot.
  if (parsed.drawing.empty()) throw EUsage(args[0] == "script" ? "no script given" : "no drawing given");
  return parsed;
}

// The whole text must be consumed: "12" gives 12 and "-3" gives -3, but "12a", " 12", "+12" and
// values beyond int range are wrong use.
int ParseInt(const std::string& text, const std::string& what) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) throw EUsage(what + " must be a whole number: " + text);
  return value;
}

std::string RequiredOutput(const TArguments& a) {
  const auto out = a.Value("-o");
  // An empty -o value counts as no output at all.
  if (!out || out->empty()) throw EUsage("no output file given (-o)");
  return *out;
}

// Anything thrown while loading passes to the caller; on success the caller owns the document.
std::unique_ptr<TdtpDocument> OpenDrawing(const std::string& fileName) {
  auto document = std::make_unique<TdtpDocument>();
  document->LoadFromFile(fileName);
  return document;
}

// Only the text of each entry is printed, with the same prefix as other messages; the exit code is
// left unchanged.
void WarnOfLosses(TdtpDocument& document, std::ostream& err) {
  for (const auto& [page, text] : LoadWarningsByPage(document.TakeLoadWarnings())) {
    err << "kivrano-cli: warning: " << text << "\n";
  }
}

// EUsage derives from std::runtime_error, so its handler has to come first; in the other order,
// wrong use would be reported as a failure with exit code 1. Exceptions not derived from
// std::exception are not caught here.
int RunReporting(const std::function<int()>& command, std::ostream& err) {
  try {
    return command();
  } catch (const EUsage& e) {
    err << "kivrano-cli: " << e.what() << "\n\n" << kUsage;
    return exUsage;
  } catch (const std::exception& e) {
    err << "kivrano-cli: " << e.what() << "\n";
    return exFailure;
  }
}

}  // namespace kivrano::cli
