/*
 * Turns the raw bytes of a language file into one optional UTF-8 string per line and records the
 * first problem found. ReadLanguageText picks UTF-16 by byte-order mark, or else treats the bytes
 * as 8-bit units. It widens either kind into char16_t units so SplitLines can cut both the same
 * way, then decodes each line with DecodeUtf16Line or DecodeUtf8Line. A second pass checks every
 * decoded line and decides which lines are given. The damaged lambda keeps only the first
 * complaint, so the later checks for an odd trailing byte or for missing lines only report on a
 * file with no earlier fault.
 */
#include "platform/LanguageText.h"

#include <cstdint>

#include "base/CodePage.h"
#include "base/Exception.h"

namespace kivrano {

namespace {

// The code points of valid UTF-8 text, or false.
bool DecodeUtf8(std::string_view bytes, std::u32string& out) {
  // Walks the text one sequence at a time: the lead byte fixes how many continuation bytes follow,
  // and C0, C1 and F5 to FF are never lead bytes. On failure out keeps whatever was decoded before
  // the bad sequence.
  size_t i = 0;
  while (i < bytes.size()) {
    const uint8_t lead = static_cast<uint8_t>(bytes[i]);
    int extra;
    char32_t cp;
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2, cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3, cp = lead & 0x07;
    } else {
      return false;
    }
    // The remaining count includes the lead byte, so a two-byte sequence at i needs size - i >= 2;
    // fewer means the text ends inside the sequence.
    if (bytes.size() - i <= static_cast<size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      const uint8_t next = static_cast<uint8_t>(bytes[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC gives ((2 << 6 | 2) << 6) | 0x2C = 0x20AC.
      cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are no valid UTF-8.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

std::string ToUtf8(const std::u32string& text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) AppendUtf8(out, cp);
  return out;
}

// One line of the file as code units (bytes, or UTF-16 units), without its end.
using TUnits = std::u16string;

// Splits code units at CR LF, LF and CR; a final line end adds no line.
std::vector<TUnits> SplitLines(const TUnits& units) {
  std::vector<TUnits> lines;
  size_t start = 0;
  // An empty input gives no lines; "a\n\nb" gives "a", "" and "b".
  while (start < units.size()) {
    size_t end = start;
    while (end < units.size() && units[end] != u'\n' && units[end] != u'\r') ++end;
    lines.emplace_back(units, start, end - start);
    // A CR directly followed by LF is one line end, so CR LF yields no empty line between them.
    if (end < units.size() && units[end] == u'\r' && end + 1 < units.size() && units[end + 1] == u'\n') ++end;
    start = end + 1;
  }
  return lines;
}

// A decoded line: its code points, whether it is valid in the file's encoding, and for UTF-8 text
// whether it shows multi-byte UTF-8.
struct TDecodedLine {
  std::u32string Text;
  bool Valid = true;
  bool WideUtf8 = false;
};

TDecodedLine DecodeUtf8Line(const TUnits& units) {
  // The units of a non-UTF-16 file are single bytes, so narrowing them restores the file's bytes.
  const std::string bytes(units.begin(), units.end());
  TDecodedLine line;
  if (DecodeUtf8(bytes, line.Text)) {
    // WideUtf8 marks a valid line that reaches beyond ASCII; only such lines make the whole file
    // count as UTF-8.
    for (char32_t cp : line.Text) line.WideUtf8 = line.WideUtf8 || cp >= 0x80;
    return line;
  }
  line.Valid = false;
  line.Text.clear();
  // A line that fails as UTF-8 is redone byte by byte as windows-1252 and keeps Valid false, so
  // the caller can still give it.
  for (char c : bytes) line.Text.push_back(Windows1252ToUnicode(static_cast<uint8_t>(c)));
  return line;
}

TDecodedLine DecodeUtf16Line(const TUnits& units) {
  TDecodedLine line;
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      line.Text.push_back(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      // A lone surrogate is left out of the text and marks the line invalid.
      line.Valid = false;
    } else {
      line.Text.push_back(u);
    }
  }
  return line;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  std::u32string ignored;
  return DecodeUtf8(bytes, ignored);
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) AppendUtf8(out, Windows1252ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

TLanguageText ReadLanguageText(std::string_view bytes, size_t expectedLines) {
  if (bytes.size() > kMaxLanguageFileSize) throw Exception("Language file too large");
  TLanguageText result;
  // Only the first call records anything; index is 0-based, FirstBadLine 1-based.
  const auto damaged = [&result](size_t index, const std::string& problem) {
    if (result.FirstBadLine != 0) return;
    result.FirstBadLine = static_cast<int>(index) + 1;
    result.Problem = problem;
  };

  const auto byte = [&bytes](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  // FF FE means little-endian and FE FF big-endian UTF-16; the loop below skips the mark by
  // starting at byte 2.
  const bool utf16 = bytes.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF));
  TUnits units;
  bool oddByte = false;
  if (utf16) {
    const bool bigEndian = byte(0) == 0xFE;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      units.push_back(static_cast<char16_t>(bigEndian ? byte(i) << 8 | byte(i + 1) : byte(i + 1) << 8 | byte(i)));
    }
    // A trailing odd byte cannot form a unit and is left out; it is reported after the line
    // checks.
    oddByte = bytes.size() % 2 != 0;
  } else {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // Bytes are widened unchanged so SplitLines serves both encodings.
    for (char c : bytes) units.push_back(static_cast<uint8_t>(c));
  }

  std::vector<TDecodedLine> lines;
  bool utf8File = false;
  for (const TUnits& raw : SplitLines(units)) {
    lines.push_back(utf16 ? DecodeUtf16Line(raw) : DecodeUtf8Line(raw));
    // Every line is decoded before any is judged, since one wide UTF-8 line anywhere decides
    // whether invalid lines elsewhere count as damaged.
    utf8File = utf8File || lines.back().WideUtf8;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const TDecodedLine& line = lines[i];
    bool control = false;
    for (char32_t cp : line.Text) control = control || IsControl(cp);
    if (control) {
      damaged(i, "holds control characters");
    } else if (!line.Valid && utf16) {
      damaged(i, "holds a broken UTF-16 character");
    } else if (!line.Valid && utf8File) {
      damaged(i, "is not valid UTF-8 (read as windows-1252)");
    }
    // Windows-1252 fallback lines are still given; lines with control characters or broken UTF-16
    // stay empty optionals.
    const bool given = !control && (line.Valid || !utf16);
    result.Lines.push_back(given ? std::optional<std::string>(ToUtf8(line.Text)) : std::nullopt);
  }
  if (oddByte) damaged(lines.empty() ? 0 : lines.size() - 1, "ends within a UTF-16 character");
  if (result.Lines.empty() && expectedLines > 0) {
    damaged(0, "is missing: the file is empty");
  } else if (result.Lines.size() < expectedLines) {
    damaged(result.Lines.size(), "is missing: the file ends after line " + std::to_string(result.Lines.size()) +
                                     " of " + std::to_string(expectedLines));
  }
  return result;
}

std::string LanguageFileProblemMessage(const std::string& fileName, const TLanguageText& text) {
  if (text.FirstBadLine == 0) return {};
  return "Language file \"" + fileName + "\": line " + std::to_string(text.FirstBadLine) + " " + text.Problem +
         ". The texts it cannot give stay as they were.";
}

std::vector<std::string> DecodeLanguageLines(std::string_view bytes) {
  std::vector<std::string> lines;
  // With expectedLines 0 a short file raises no complaint.
  for (auto& line : ReadLanguageText(bytes, 0).Lines) lines.push_back(line.value_or(std::string()));
  return lines;
}

}  // namespace kivrano
