#pragma once

// The message table of the drill editor: the localisable texts addressed by line number, with the
// built-in Dutch lines that a language file replaces.

#include <optional>
#include <string>
#include <vector>

namespace kivrano {

// Lines a complete language file holds.
constexpr int kLanguageLineCount = 260;

// Lines the program itself reads as messages.
enum TMessageLine {
  mlSaveFirst = 5,
  mlSaveChanges = 6,
  mlOverwrite = 7,
  mlLandscapePitch = 8,
  mlOverwriteSaveAs = 9,
  mlDeletePage = 10,
  mlPage = 11,
  mlOf = 12,
  mlConfirm = 13,
  mlSavePicture = 15,
  mlPrintQualityMedium = 197,
  mlPrintQualityLow = 198,
  mlTextCaption = 225,
  mlTextPrompt = 226,
  mlPictureTitle = 227,
  mlAuthorPrefix = 242,
  mlAuthorPrompt = 243,
  mlAuthorCaption = 244,
};

class TMessageTable {
 public:
  // The built-in lines.
  TMessageTable();

  // The text of line index; empty for lines the table does not hold.
  const std::string& Line(int index) const;
  int Count() const { return static_cast<int>(lines_.size()); }
  const std::vector<std::string>& Lines() const { return lines_; }
  void SetLines(std::vector<std::string> lines) { lines_ = std::move(lines); }
  // Back to the built-in lines.
  void ResetToBuiltIn();
  // The lines of a language file replace the table's first lines; lines the file lacks keep
  // what the table held.
  // Line i becomes lines[i]; a line not given keeps its present text.
  void Replace(const std::vector<std::optional<std::string>>& lines);

 private:
  std::vector<std::string> lines_;
};

}  // namespace kivrano
