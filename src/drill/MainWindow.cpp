// The main window's frame: the window itself, its menus, its tool bars in their rows and docks,
// the status bar, the language menu, the page label and the input controls every tool reads
// (the colour and number of the "Spelers" bar, the text bar, "Kleine figuren", the arcs' arrow
// option). The features hang their commands on these and fill the tool bars.

#include "drill/MainWindow.h"

#include "drill/DocumentGlyphs.h"
#include "drill/KitColors.h"
#include "drill/Languages.h"
#include "drill/Main.h"

namespace kivrano {

void AddSeparator(TControlTable& controls, const std::string& parent, int order) {
  controls.Add({.Name = parent + "_Sep" + std::to_string(order), .Kind = ckSeparator, .Parent = parent, .Order = order});
}

void RegisterMainWindow(TControlTable& t, TViewerMainForm& f) {
  t.Add({.Name = kMainForm, .Kind = ckForm, .Caption = "Kivrano"});

  // ---- menus (their items come with the commands) ----
  t.Add({.Name = "File1", .Kind = ckMenu, .Order = 10, .Caption = "&Bestand"});
  t.Add({.Name = "MenuItem1", .Kind = ckMenu, .Order = 20, .Caption = "&Bewerken"});
  t.Add({.Name = "Shape1", .Kind = ckMenu, .Order = 30, .Caption = "&Afbeelding"});
  t.Add({.Name = "Page1", .Kind = ckMenu, .Order = 40, .Caption = "&Pagina"});
  t.Add({.Name = "Help1", .Kind = ckMenu, .Order = 50, .Caption = "Help"});
  AddSeparator(t, "File1", 100);
  t.Add({.Name = "acExit1",
         .Kind = ckMenuItem,
         .Parent = "File1",
         .Order = 110,
         .Caption = "Afsluiten",
         .OnClick = [&f] { f.Close(); }});

  // The language of the program, each named in its own language.
  t.Add({.Name = "Talen1", .Kind = ckSubmenu, .Parent = "Help1", .Order = 100, .Caption = "Taal / Langue / Language"});
  for (const TLanguageChoice& choice : kLanguageChoices) {
    t.Add({.Name = "Taal" + std::to_string(choice.Number),
           .Kind = ckMenuItem,
           .Parent = "Talen1",
           .Order = choice.Number,
           .Caption = choice.Name,
           .Group = "Talen",
           .OnClick = [&f, number = choice.Number] { f.SetLanguage(number, true); }});
  }

  // ---- tool bars ----
  t.Add({.Name = "ToolbarKL", .Kind = ckToolBar, .Order = 10, .Caption = "Sneltoetsen", .Dock = tdTop, .Row = 1});
  t.Add({.Name = "Toolbar971", .Kind = ckToolBar, .Order = 20, .Dock = tdTop, .Row = 2});
  t.Add({.Name = "TBLetter", .Kind = ckToolBar, .Order = 30, .Caption = "Lettertype", .Dock = tdTop, .Row = 2});
  t.Add({.Name = "Toolbar972", .Kind = ckToolBar, .Order = 40, .Caption = "Extra", .Dock = tdTop, .Row = 3});
  t.Add({.Name = "Toolbar973", .Kind = ckToolBar, .Order = 50, .Dock = tdTop, .Row = 3});
  t.Add({.Name = "TBLIne", .Kind = ckToolBar, .Order = 60, .Caption = "Spelers", .Dock = tdTop, .Row = 3});
  t.Add({.Name = "Toolbar974", .Kind = ckToolBar, .Order = 70, .Dock = tdLeft});
  t.Add({.Name = "Toolbar975", .Kind = ckToolBar, .Order = 80, .Dock = tdViewPane});

  // The first row: closing, then the document commands (orders 20 to 390), the page label and
  // "Kleine figuren".
  t.Add({.Name = "KL1",
         .Parent = "ToolbarKL",
         .Order = 10,
         .Hint = "Programma afsluiten",
         .Glyph = DocumentGlyph("KL1"),
         .OnClick = [&f] { f.Close(); }});
  t.Add({.Name = "paginst", .Kind = ckLabel, .Parent = "ToolbarKL", .Order = 400, .Caption = "Pagina 1 van 1"});
  // Tokens and pictures made while it is checked come out small.
  t.Add({.Name = "Klein",
         .Kind = ckCheckBox,
         .Parent = "ToolbarKL",
         .Order = 410,
         .Caption = "Kleine figuren",
         .Hint = "Aanvinken"});

  // The text bar: the style buttons, the text colour, size and font that restyle a selected text
  // and make the next single-line text.
  t.Add({.Name = "StyleI", .Parent = "TBLetter", .Order = 10, .Caption = "I", .Hint = "Cursief", .Toggles = true});
  t.Add({.Name = "StyleB", .Parent = "TBLetter", .Order = 20, .Caption = "B", .Hint = "vet", .Toggles = true});
  t.Add({.Name = "StyleU", .Parent = "TBLetter", .Order = 30, .Caption = "U", .Hint = "Onderlijnen", .Toggles = true});
  t.Add({.Name = "TBSKl", .Kind = ckColorBox, .Parent = "TBLetter", .Order = 40, .ItemIndex = 0});
  std::vector<std::string> sizes;
  for (int size = 8; size <= 20; size += 2) sizes.push_back(std::to_string(size));
  t.Add({.Name = "TBSNr", .Kind = ckComboBox, .Parent = "TBLetter", .Order = 50, .Text = "10", .Items = sizes});
  t.Add({.Name = "Lettertype", .Kind = ckFontBox, .Parent = "TBLetter", .Order = 60, .Text = "Arial"});

  // The "Spelers" bar: the colour of every line, figure, token and picture made next, and the
  // number put on tokens and player pictures.
  t.Add({.Name = "LineKleur", .Kind = ckColorBox, .Parent = "TBLIne", .Order = 10, .ItemIndex = 9});
  t.Add({.Name = "Txt1", .Kind = ckEdit, .Parent = "TBLIne", .Order = 20, .Text = "1"});

  // The arc tools' menu, dropped down by their button: the arrow option comes first.
  t.Add({.Name = "Popup3", .Kind = ckPopupMenu});
  t.Add({.Name = "Pijlen1", .Kind = ckSubmenu, .Parent = "Popup3", .Order = 10, .Caption = "Pijlen"});
  const std::pair<const char*, const char*> arrows[] = {
      {"Geen1", "Geen"}, {"Beiden1", "Beiden"}, {"Begin1", "Tegen wijzerzin"}, {"Einde1", "Wijzerzin"}};
  for (int i = 0; i < 4; ++i) {
    t.Add({.Name = arrows[i].first,
           .Kind = ckMenuItem,
           .Parent = "Pijlen1",
           .Order = 10 * (i + 1),
           .Caption = arrows[i].second,
           .Checked = i == 0,
           .Group = "Pijlen"});
  }

  // ---- status bar ----
  t.Add({.Name = "StatusBar1", .Kind = ckStatusBar, .Order = 1000});
  t.Add({.Name = "StatusText", .Kind = ckStatusPanel, .Parent = "StatusBar1", .Order = 10, .Width = 635});
  // The gauge shows how far loading and saving have come.
  t.Add({.Name = "Gauge", .Kind = ckGauge, .Parent = "StatusBar1", .Order = 20, .Width = 250});
  t.Add({.Name = "StatusLast", .Kind = ckStatusPanel, .Parent = "StatusBar1", .Order = 30, .Width = 50});
}

}  // namespace kivrano
