#pragma once

// The text of a language file: one message line per text line.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivrano {

// Language files larger than this are refused.
constexpr size_t kMaxLanguageFileSize = 1 << 20;

bool IsValidUtf8(std::string_view bytes);
// The UTF-8 form of "windows-1252" text.
std::string Windows1252ToUtf8(std::string_view bytes);

// A language file read line by line, and what is wrong with it.
struct TLanguageText {
  // Line i of the file as UTF-8; none for a line the file cannot give (it held control characters
  // or a broken UTF-16 character), so that the text it should replace stays.
  std::vector<std::optional<std::string>> Lines;
  // The 1-based number of the first line that is damaged, or missing when the file holds fewer
  // lines than expected; 0 for a sound file.
  int FirstBadLine = 0;
  // What is wrong there, as a phrase ("holds control characters", "is missing: the file ends
  // after line 12 of 260", ...); empty for a sound file.
  std::string Problem;
};

// Reads the bytes of a language file of expectedLines lines. Lines end with CR LF, LF or CR; a
// final line end adds no empty line. Text starting with a UTF-16 byte-order mark (either byte
// order) is UTF-16; other text is UTF-8 (a UTF-8 byte-order mark is dropped) read line by line: a
// line that is no valid UTF-8 is read as "windows-1252", so that one bad line spoils no other.
// Such a line counts as damaged in a file whose other lines are UTF-8 beyond plain ASCII, not in a
// file that is all "windows-1252". No line given holds a control character or NUL. Raises "Language
// file too large" above kMaxLanguageFileSize.
TLanguageText ReadLanguageText(std::string_view bytes, size_t expectedLines);

// The message for a damaged or short language file, naming it and its first bad line; empty for a
// sound file.
std::string LanguageFileProblemMessage(const std::string& fileName, const TLanguageText& text);

// The lines of ReadLanguageText, a line the file cannot give as an empty line.
std::vector<std::string> DecodeLanguageLines(std::string_view bytes);

}  // namespace kivrano
