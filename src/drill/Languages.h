#pragma once

// Language files and how their lines reach the controls: which file a language number reads, where
// the files are found, and the assignment of lines 17 to 259 to captions, hints and texts.

#include <string>
#include <vector>

#include "drill/MessageTable.h"
#include "platform/LanguageText.h"

namespace kivrano {

class TControl;
class TControlTable;

// The language numbers the user can choose in the program, each named in its own language.
struct TLanguageChoice {
  int Number;
  const char* Name;
};
inline constexpr TLanguageChoice kLanguageChoices[] = {{1, "Nederlands"}, {2, "Français"}, {3, "English"}};

// The language file of a language number, empty for numbers without one.
std::string LanguageFileName(int languageNumber);
// The language number for a locale name such as "nl_BE": 1 Dutch, 2 French, 3 English, 0 for
// languages without a file.
int LanguageOfLocale(const std::string& localeName);

// The first folder of folders holding fileName, as the path of the file; empty when none does.
std::string FindLanguageFile(const std::vector<std::string>& folders, const std::string& fileName);
// Reads a language file of kLanguageLineCount lines line by line (see ReadLanguageText): what it
// gives, and its first damaged or missing line. Raises an Exception naming the file when it cannot
// be read or is too large.
TLanguageText ReadLanguageFile(const std::string& path);

// Sets lines 17 to 259 of the table as captions, hints and texts of the controls they belong to,
// then copies the captions that follow other controls. A line the table lacks, or an empty one,
// gives the control its built-in text. Lines of controls not registered are passed over.
void ApplyLanguage(const TMessageTable& table, TControlTable& controls);

// The language lines of a control: of its caption and of its hint (0: none), or the control whose
// text it copies. A control taking both from one line has that line twice.
struct TLanguageLines {
  int CaptionLine = 0;
  int HintLine = 0;
  int ItemsLine = 0;
  std::string CopiedFrom;
};
TLanguageLines LanguageLinesOf(const TControl& control);

}  // namespace kivrano
