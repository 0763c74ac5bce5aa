/*
 * Holds the program's messages as a vector of lines addressed by number, starting from a built-in
 * Dutch set that a language file can overwrite line by line.
 */
#include "drill/MessageTable.h"

#include <algorithm>

namespace kivrano {

namespace {

const std::vector<std::string>& BuiltInLines() {
  static const std::vector<std::string> lines = {
      "", "", "", "", "",
      "Dit bestand moet eerst bewaard worden.",
      "Wilt u eerst de wijzigingen opslaan?",
      "Wilt u dit bestand overschrijven?",
      "Deze pagina is ingesteld als liggende pagina, dit terrein zal niet juist weergegeven worden, wilt u "
      "verdergaan?",
      "Wilt u dit bestand overschrijven?",
      "Bent u zeker dat u deze pagina wilt verwijderen?",
      "Pagina ",
      " van ",
      "Bevestigen",
      "",
      "Pagina opslaan als afbeelding.",
      "",
  };
  return lines;
}

}  // namespace

TMessageTable::TMessageTable() { ResetToBuiltIn(); }

const std::string& TMessageTable::Line(int index) const {
  static const std::string empty;
  // Lines outside the table, such as 197 while only the 17 built-in lines exist, return a static
  // empty string, so the returned reference stays valid.
  if (index < 0 || index >= Count()) return empty;
  return lines_[static_cast<size_t>(index)];
}

void TMessageTable::ResetToBuiltIn() { lines_ = BuiltInLines(); }

void TMessageTable::Replace(const std::vector<std::optional<std::string>>& lines) {
  // The table only grows: given 260 lines, slots 17 to 259 start empty and stay empty unless the
  // file provides them.
  if (lines.size() > lines_.size()) lines_.resize(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i]) lines_[i] = *lines[i];
  }
}

}  // namespace kivrano
