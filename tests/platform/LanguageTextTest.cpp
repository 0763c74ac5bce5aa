// Language files: UTF-8, "windows-1252" or UTF-16 text, one message line per text line.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "platform/LanguageText.h"

namespace kivrano {
namespace {

using Lines = std::vector<std::string>;

// One table row: the raw bytes of a language file and the lines DecodeLanguageLines should return
// for them, each line given as UTF-8 whatever encoding the file used.
struct TDecodeCase {
  const char* name;
  // Rows holding NUL bytes build this with an explicit length, because a C string literal would
  // stop at the first zero byte.
  std::string bytes;
  Lines lines;
};

class DecodeLanguageLinesTest : public testing::TestWithParam<TDecodeCase> {};

// Comparing whole vectors checks both the count of lines and each line's text, so an extra empty
// line made from the final line end would fail.
TEST_P(DecodeLanguageLinesTest, Lines) { EXPECT_EQ(DecodeLanguageLines(GetParam().bytes), GetParam().lines); }

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeLanguageLinesTest,
    testing::Values(
        TDecodeCase{"empty", "", {}},
        TDecodeCase{"LF ends, the last one adds no line", "a\nb\n", {"a", "b"}},
        TDecodeCase{"last line without an end", "a\nb", {"a", "b"}},
        TDecodeCase{"CR LF ends", "Pagina \r\n van \r\n", {"Pagina ", " van "}},
        TDecodeCase{"CR ends", "a\rb\r\rd\r", {"a", "b", "", "d"}},
        TDecodeCase{"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
        TDecodeCase{"empty lines keep their places", "a\n\n\nd\n", {"a", "", "", "d"}},
        TDecodeCase{"byte-order mark dropped", "\xEF\xBB\xBFOpen\n", {"Open"}},
        TDecodeCase{"UTF-8 kept", "Kopi\xC3\xABren\n", {"Kopi\xC3\xABren"}},
        TDecodeCase{"windows-1252 when not UTF-8", "R\xE9glages \x80\n", {"R\xC3\xA9glages \xE2\x82\xAC"}},
        // One stray byte spoils its own line only.
        TDecodeCase{"mixed", "\xC3\xAB\n\xE9\nKopi\xC3\xABren", {"\xC3\xAB", "\xC3\xA9", "Kopi\xC3\xABren"}},
        TDecodeCase{"UTF-16 little-endian", std::string("\xFF\xFE" "O\0p\0\xEB\0\r\0\n\0<\xD8\xB3\xDF", 16),
                    {"Op\xC3\xAB", "\xF0\x9F\x8E\xB3"}},
        TDecodeCase{"UTF-16 big-endian", std::string("\xFE\xFF\0O\0p\0\n\0\xEB", 10), {"Op", "\xC3\xAB"}},
        // Lines the file cannot give come out empty, never with a control character.
        TDecodeCase{"control characters", std::string("a\tb\nc\0d\ne\x7F\nok\n\x81", 15), {"", "", "", "ok", ""}}),
    [](const testing::TestParamInfo<TDecodeCase>& param) {
      std::string name;
      // Builds the test's name from the row's description by replacing every non-alphanumeric
      // character with an underscore, so "CR LF ends" becomes "CR_LF_ends". The cast keeps bytes
      // above 127 out of isalnum's undefined range.
      for (char c : std::string(param.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// Damaged and short files: the first bad line is named, the lines the file cannot give are none
// (the caller keeps its own text for them), the others are given.
TEST(ReadLanguageTextTest, NamesTheFirstBadLineAndGivesTheRest) {
  struct Case {
    const char* Name;
    std::string Bytes;
    // One-based line number; 0 means the file has no problem, as in the "sound" row.
    int FirstBadLine;
    std::string Problem;
    // One entry per line the file holds, not per expected line: the short file gives two entries
    // and the empty file none.
    std::vector<bool> Given;
  };
  const std::vector<Case> cases = {
      {"sound", "a\nb\nc\n", 0, "", {true, true, true}},
      {"empty", "", 1, "is missing: the file is empty", {}},
      {"short", "a\nb\n", 3, "is missing: the file ends after line 2 of 3", {true, true}},
      {"NUL in a line", std::string("a\nb\0\nc", 6), 2, "holds control characters", {true, false, true}},
      {"stray byte in a UTF-8 file", "\xC3\xAB\n\xE9\nc", 2, "is not valid UTF-8 (read as windows-1252)",
       {true, true, true}},
      {"a windows-1252 file is sound", "\xE9\nb\nc", 0, "", {true, true, true}},
      {"broken UTF-16", std::string("\xFF\xFE" "a\0\n\0\x00\xD8\n\0c\0", 12), 2, "holds a broken UTF-16 character",
       {true, false, true}},
      {"UTF-16 cut in a character", std::string("\xFF\xFE" "a\0\n\0b\0\n\0c\0d", 13), 3,
       "ends within a UTF-16 character", {true, true, true}},
      {"damage before the end", std::string("a\x01\n", 3), 1, "holds control characters", {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TLanguageText text = ReadLanguageText(c.Bytes, 3);
    EXPECT_EQ(text.FirstBadLine, c.FirstBadLine);
    EXPECT_EQ(text.Problem, c.Problem);
    std::vector<bool> given;
    // Only whether each line holds a value is compared here, not its text.
    for (const auto& line : text.Lines) given.push_back(line.has_value());
    EXPECT_EQ(given, c.Given);
  }
  const TLanguageText shortFile = ReadLanguageText("EN\n", 260);
  EXPECT_EQ(LanguageFileProblemMessage("engels.ver", shortFile),
            "Language file \"engels.ver\": line 2 is missing: the file ends after line 1 of 260. The texts it "
            "cannot give stay as they were.");
  // A file with no problem gives an empty message.
  EXPECT_EQ(LanguageFileProblemMessage("engels.ver", ReadLanguageText("a\nb\nc\n", 3)), "");
}

TEST(IsValidUtf8Test, RejectsMalformedSequences) {
  // Overlong forms, an encoded UTF-16 surrogate, a code point above U+10FFFF, sequences cut short
  // and a byte that never occurs in UTF-8.
  for (const char* bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3", "\xE2\x82", "\xFF"}) {
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
  }
  for (const char* good : {"", "abc", "\xC3\xAB", "\xE2\x82\xAC", "\xF0\x9F\x8F\x86"}) {
    EXPECT_TRUE(IsValidUtf8(good)) << good;
  }
}

TEST(DecodeLanguageLinesTest, RefusesOversizedFiles) {
  // One byte over the limit throws, while a file of exactly the limit is accepted and, having no
  // line end, decodes to a single line.
  const std::string huge(kMaxLanguageFileSize + 1, 'a');
  EXPECT_THROW(DecodeLanguageLines(huge), Exception);
  EXPECT_EQ(DecodeLanguageLines(std::string(kMaxLanguageFileSize, 'a')).size(), 1u);
}

}  // namespace
}  // namespace kivrano
