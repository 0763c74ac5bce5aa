// Language files: any bytes decode to lines of valid UTF-8 without control characters, or fail
// with a clear error; the report of a damaged file names a line within reach.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/Exception.h"
#include "platform/LanguageText.h"

namespace {

void CheckLine(std::string_view line) {
  if (!kivrano::IsValidUtf8(line)) std::abort();
  for (char c : line) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    for (const std::string& line : kivrano::DecodeLanguageLines(bytes)) CheckLine(line);
    const kivrano::TLanguageText text = kivrano::ReadLanguageText(bytes, 260);
    for (const auto& line : text.Lines) {
      if (line) CheckLine(*line);
    }
    if (text.FirstBadLine < 0 || static_cast<size_t>(text.FirstBadLine) > text.Lines.size() + 1) std::abort();
    if ((text.FirstBadLine == 0) != text.Problem.empty()) std::abort();
    if (text.Lines.size() < 260 && text.FirstBadLine == 0) std::abort();
  } catch (const kivrano::Exception&) {
  }
  return 0;
}
