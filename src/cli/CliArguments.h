#pragma once

// What the commands of kivrano-cli share: the usage text, the command line after the command
// word, wrong use, opening a drawing, and the mapping of failures to messages and exit codes.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/CliCommands.h"

namespace kivrano {
class TdtpDocument;
}

namespace kivrano::cli {

extern const char* const kUsage;

// Wrong use of the tool: reported with the usage text and exit code 2.
class EUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The command line after the command word: one drawing, options with their values.
struct TArguments {
  std::string drawing;
  std::map<std::string, std::string> values;  // option -> value
  std::set<std::string> flags;

  bool Has(const std::string& option) const { return values.count(option) != 0 || flags.count(option) != 0; }
  std::optional<std::string> Value(const std::string& option) const {
    const auto it = values.find(option);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
};

// Parses args[1...]; valueOptions take a value, flagOptions none.
TArguments ParseArguments(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                          const std::set<std::string>& flagOptions);
int ParseInt(const std::string& text, const std::string& what);
// The -o value; wrong use without one.
std::string RequiredOutput(const TArguments& a);
std::unique_ptr<TdtpDocument> OpenDrawing(const std::string& fileName);
// One warning line per page of which the command could read only a part: the drawing was read
// otherwise, so the command still succeeds.
void WarnOfLosses(TdtpDocument& document, std::ostream& err);

// Runs a command: wrong use prints the message and the usage text (exit code 2), any other failure
// its message (exit code 1).
int RunReporting(const std::function<int()>& command, std::ostream& err);

}  // namespace kivrano::cli
