/*
 * Carries the interface texts from one run to the next through the settings store. Captions and
 * hints of a fixed set of named controls go to the captions group, and the message table goes to
 * the messages group as a count followed by one item per line. RestoreCaptions only overwrites a
 * text when the stored value exists and the named control is in the table, so a first run, or a
 * name the table lacks, keeps the built-in text.
 */
#include "drill/EditorSettings.h"

#include <charconv>
#include <string>
#include <vector>

#include "drill/Controls.h"
#include "drill/MessageTable.h"
#include "platform/SettingsStore.h"

namespace kivrano {

namespace {

// The captions kept from one run to the next.
constexpr const char* kStoredCaptions[] = {
    "File1", "Open1", "en1", "acExit1", "Print1", "Afdrukvoorbeeld1", "Paginainstelling1", "Save1", "SaveAs1", "New1",
    "MenuItem1", "Undo1", "Redo1", "Cut1", "Copy1", "Page1", "Verwijderen1", "AllesSelecteren1", "Shape1",
    "DeleteShapes1", "MoveBack1", "MoveFwd1", "ToBkgnd1", "ToFgnd1", "Group1", "Ungroup1", "Align1", "Exporteren1",
    "Addnewpageatend2", "Insertpagehere1", "EditPageName1", "DeletePage1", "ZoomBreedte1", "Paginaweergave1",
    "ZoomIn2", "Zoomuit1", "About1"};

// The hints kept from one run to the next.
std::vector<std::string> StoredHintNames() {
  // Hint names are partly built rather than listed: the loops add kl7 to kl18 and kl20 to kl23 (no
  // kl19), L1 to L20, and M1 to M32 without M6.
  std::vector<std::string> names = {"KL1", "KL2", "KL3", "KL4", "KL5", "KL6", "BSpelers", "Figuur1", "Lettertype",
                                    "StyleB", "StyleI", "StyleU", "TBSNr", "TBSKl", "TBLIne", "TBLetter", "Txt1",
                                    "LineKleur"};
  for (int i = 7; i <= 18; ++i) names.push_back("kl" + std::to_string(i));
  for (int i = 20; i <= 23; ++i) names.push_back("kl" + std::to_string(i));
  for (int i = 1; i <= 20; ++i) names.push_back("L" + std::to_string(i));
  for (int i = 1; i <= 32; ++i) {
    if (i != 6) names.push_back("M" + std::to_string(i));
  }
  return names;
}

bool ParseCount(const std::string& text, int& count) {
  // Accepts only text that is a whole decimal int: "12" gives true, while "12a" or a value beyond
  // int range gives false, since from_chars must succeed and consume every character.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

void RestoreCaptions(const ISettingsStore& store, TControlTable& controls, TMessageTable& messages) {
  int count = 0;
  // The stored table replaces the current one only for a count from 1 up to kLanguageLineCount; a
  // missing, malformed, zero or larger count keeps the table as it is.
  if (ParseCount(store.ReadString(kMessagesGroup, "Count", ""), count) && count > 0 && count <= kLanguageLineCount) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back(store.ReadString(kMessagesGroup, "Item" + std::to_string(i), ""));
    messages.SetLines(std::move(lines));
  }
  for (const char* name : kStoredCaptions) {
    if (auto caption = store.ReadString(kCaptionsGroup, std::string(name) + ".Caption")) {
      if (TControl* control = controls.Find(name)) control->SetCaption(*caption);
    }
  }
  for (const std::string& name : StoredHintNames()) {
    if (auto hint = store.ReadString(kCaptionsGroup, name + ".Hint")) {
      if (TControl* control = controls.Find(name)) control->SetHint(*hint);
    }
  }
}

void StoreCaptions(ISettingsStore& store, const TControlTable& controls, const TMessageTable& messages) {
  for (const char* name : kStoredCaptions) {
    if (const TControl* control = controls.Find(name)) {
      store.WriteString(kCaptionsGroup, std::string(name) + ".Caption", control->Caption());
    }
  }
  for (const std::string& name : StoredHintNames()) {
    if (const TControl* control = controls.Find(name)) store.WriteString(kCaptionsGroup, name + ".Hint", control->Hint());
  }
  store.WriteString(kMessagesGroup, "Count", std::to_string(messages.Count()));
  for (int i = 0; i < messages.Count(); ++i) store.WriteString(kMessagesGroup, "Item" + std::to_string(i), messages.Line(i));
  if (!store.ReadString(kNotesGroup, "message1")) store.WriteString(kNotesGroup, "message1", "hier tekst");
}

}  // namespace kivrano
