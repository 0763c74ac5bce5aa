// The control table: registration, what clicks and values do to each kind of control, windows and
// what a user can reach; and the editor's own table: every control has a command, its language
// lines and, on the first tool-bar row, a glyph.

#include <gtest/gtest.h>

#include <set>

#include "DrillTestSupport.h"
#include "drill/Controls.h"
#include "drill/Languages.h"
#include "drill/Shell.h"
#include "raster/Bitmap32.h"

namespace kivrano {
namespace {

using test::TEditorTest;

// A small window of every kind that takes clicks or values; the handlers that ran go into ran.
void Build(TControlTable& t, std::vector<std::string>& ran) {
  // The main window is registered first: Add throws for a window that is not yet registered, and
  // every entry below names no Form, so they all go into this one.
  t.Add({.Name = kMainForm, .Kind = ckForm});
  t.Add({.Name = "Bar", .Kind = ckToolBar});
  // log makes one handler per name; each handler keeps its own copy of what but appends to ran by
  // reference, so ran must outlive the table.
  auto log = [&ran](std::string what) { return [&ran, what] { ran.push_back(what); }; };
  // Box has both handlers; a click that flips it counts as a change, so its change handler runs
  // before its click handler.
  t.Add({.Name = "Box", .Kind = ckCheckBox, .OnClick = log("Box click"), .OnChange = log("Box change")});
  t.Add({.Name = "A", .Parent = "Bar", .Group = "g", .OnClick = log("A")});
  // A and B share group g and B starts down; clicking A latches A and releases B without running
  // B's handler.
  t.Add({.Name = "B", .Parent = "Bar", .Checked = true, .Group = "g", .OnClick = log("B")});
  // Toggles makes every click flip Checked, so two clicks leave Bold up again.
  t.Add({.Name = "Bold", .Parent = "Bar", .Toggles = true, .OnClick = log("Bold")});
  // Field starts at "1", so setting "1" again is no change and runs no handler, while "" or "12"
  // does.
  t.Add({.Name = "Field", .Kind = ckEdit, .Text = "1", .OnChange = log("Field")});
  // ChangeOnExit makes SetValue run OnChange even when the text stays the same, as the empty value
  // on an empty field shows.
  t.Add({.Name = "Leave", .Kind = ckEdit, .ChangeOnExit = true, .OnChange = log("Leave")});
  // The value cases show how ItemIndex relates to names and numbers: item 9 is "red", numbers 1 to
  // 16 are accepted, so number n is item n - 1.
  t.Add({.Name = "Colour", .Kind = ckColorBox, .ItemIndex = 9, .OnChange = log("Colour")});
  // A label takes neither clicks nor values; both throw EControlError.
  t.Add({.Name = "Tag", .Kind = ckLabel, .Caption = "x"});
}

// Each test gets a new table built by Build; ran collects the handlers that ran and changed
// collects the names OnChanged reports.
class ControlTable : public ::testing::Test {
 protected:
  void SetUp() override {
    Build(t, ran);
    // OnChanged is set only after Build, so the registrations are not reported; changed holds only
    // what the test itself changes.
    t.OnChanged = [this](const TControl& c) { changed.push_back(c.Name()); };
  }

  TControlTable t;
  std::vector<std::string> ran;
  std::vector<std::string> changed;
};

TEST_F(ControlTable, RegistrationRefusesDuplicatesAndUnknownParentsAndWindows) {
  // A already exists in the main window, so the same name there is a duplicate.
  EXPECT_THROW(t.Add({.Name = "A"}), EControlError);
  // A parent must be registered before its children.
  EXPECT_THROW(t.Add({.Name = "C", .Parent = "Nowhere"}), EControlError);
  // TOther is not registered yet, so nothing can be added to it; the same call succeeds once the
  // form exists.
  EXPECT_THROW(t.Add({.Form = "TOther", .Name = "A"}), EControlError);
  // The same name in another window is another control.
  t.Add({.Name = "TOther", .Kind = ckForm});
  TControl& other = t.Add({.Form = "TOther", .Name = "A", .Kind = ckButton});
  EXPECT_EQ(&t.Get("A", "TOther"), &other);
  // Get without a window looks in the main window, which holds the first A.
  EXPECT_NE(&t.Get("A"), &other);
  // Named gathers a name from every window.
  EXPECT_EQ(t.Named("A").size(), 2u);
  // An unknown name throws; Get never returns a missing control.
  EXPECT_THROW(t.Get("Z"), EControlError);
}

TEST_F(ControlTable, ChildrenComeInOrderThenInRegistration) {
  t.Add({.Name = "Menu", .Kind = ckMenu});
  t.Add({.Name = "m3", .Kind = ckMenuItem, .Parent = "Menu", .Order = 30});
  t.Add({.Name = "m1", .Kind = ckMenuItem, .Parent = "Menu", .Order = 10});
  t.Add({.Name = "m2a", .Kind = ckMenuItem, .Parent = "Menu", .Order = 20});
  t.Add({.Name = "m2b", .Kind = ckMenuItem, .Parent = "Menu", .Order = 20});
  std::vector<std::string> names;
  for (const TControl* c : t.Children(t.Get("Menu"))) names.push_back(c->Name());
  // Children sort by Order, lowest first, and keep registration order on ties: m2a and m2b both
  // have 20 and stay in the order they were added.
  EXPECT_EQ(names, (std::vector<std::string>{"m1", "m2a", "m2b", "m3"}));
}

TEST_F(ControlTable, ClicksTurnOverOrLatchThenRunTheCommand) {
  t.Click(t.Get("Box"));
  EXPECT_TRUE(t.Get("Box").Checked());
  t.Click(t.Get("A"));
  EXPECT_TRUE(t.Get("A").Checked());
  EXPECT_FALSE(t.Get("B").Checked());
  // A latched button stays down when clicked again.
  t.Click(t.Get("A"));
  EXPECT_TRUE(t.Get("A").Checked());
  t.Click(t.Get("Bold"));
  t.Click(t.Get("Bold"));
  EXPECT_FALSE(t.Get("Bold").Checked());
  // B's release ran nothing, and the second click on the latched A still ran A's handler.
  EXPECT_EQ(ran, (std::vector<std::string>{"Box change", "Box click", "A", "A", "Bold", "Bold"}));
  EXPECT_THROW(t.Click(t.Get("Tag")), EControlError);
  // The tool bar is a container and takes no click.
  EXPECT_THROW(t.Click(t.Get("Bar")), EControlError);
}

TEST_F(ControlTable, ValuesOfEachKind) {
  struct TCase {
    const char* Control;
    const char* Value;
    bool Accepted;
    // The handler ran: the value was new, or the field runs its handler whenever it is left.
    bool Handled;
  };
  // Box takes only "on" and "off", and "off" on an unchecked box is no change. Colour names match
  // regardless of case ("Blue"), while "0", "17" and unknown names are refused.
  const TCase cases[] = {
      {"Box", "on", true, true},        {"Box", "off", true, false},   {"Box", "yes", false, false},
      {"Field", "12", true, true},      {"Field", "1", true, false},   {"Field", "", true, true},
      {"Leave", "", true, true},        {"Colour", "red", true, false}, {"Colour", "Blue", true, true},
      {"Colour", "16", true, true},     {"Colour", "0", false, false}, {"Colour", "17", false, false},
      {"Colour", "pink", false, false}, {"Tag", "x", false, false},    {"A", "on", false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Control) + " = " + c.Value);
    // A fresh table per case keeps one value from changing the starting state of the next.
    TControlTable fresh;
    std::vector<std::string> handled;
    Build(fresh, handled);
    if (c.Accepted) {
      fresh.SetValue(fresh.Get(c.Control), c.Value);
    } else {
      EXPECT_THROW(fresh.SetValue(fresh.Get(c.Control), c.Value), EControlError);
    }
    // A refused value runs no handler either.
    EXPECT_EQ(!handled.empty(), c.Handled);
  }
  TControl& colour = t.Get("Colour");
  t.SetValue(colour, "aqua");
  // "aqua" is item 14 of the sixteen colours, which start with black.
  EXPECT_EQ(colour.ItemIndex(), 14);
  EXPECT_EQ(colour.Items().size(), 16u);
  EXPECT_EQ(colour.Items()[0], "black");
}

TEST_F(ControlTable, ChangesAreReportedOnce) {
  TControl& label = t.Get("Tag");
  // "x" is already the caption, so setting it reports nothing; the repeated "y" is reported only
  // once.
  label.SetCaption("x");
  label.SetCaption("y");
  label.SetCaption("y");
  // Checking A releases its group partner B first, so B is reported before A.
  t.Get("A").SetChecked(true);
  EXPECT_EQ(changed, (std::vector<std::string>{"Tag", "B", "A"}));
}

TEST_F(ControlTable, ReachableWhileItsWindowIsShownAndNoOtherIsModal) {
  // This dialog's OnClose returns false, so CloseForm refuses to close it.
  t.Add({.Name = "TDialog", .Kind = ckForm, .OnClose = [] { return false; }});
  t.Add({.Form = "TDialog", .Name = "Ok", .Kind = ckButton});
  TControl& dialog = t.Get("TDialog", "TDialog");
  // A control is unreachable while its window is hidden.
  EXPECT_FALSE(t.Reachable(t.Get("Ok", "TDialog")));
  t.ShowForm(dialog);
  EXPECT_TRUE(t.Reachable(t.Get("Ok", "TDialog")));
  // A non-modal window leaves the main window's controls reachable.
  EXPECT_TRUE(t.Reachable(t.Get("A")));
  // Its close handler refuses.
  EXPECT_FALSE(t.CloseForm(dialog));
  t.HideForm(dialog);
  // Shown modally, the dialog becomes ModalForm and every control in another window is cut off.
  t.ShowForm(dialog, true);
  EXPECT_EQ(t.ModalForm(), &dialog);
  EXPECT_FALSE(t.Reachable(t.Get("A")));
  t.HideForm(dialog);
  // With the dialog gone, hiding the bar still cuts off its child A: a control is reachable only
  // while its parents are visible.
  t.Get("Bar").SetVisible(false);
  EXPECT_FALSE(t.Reachable(t.Get("A")));
}

// ---- the editor's table ----

class EditorControls : public TEditorTest {
 protected:
  void SetUp() override { Start(); }
};

bool TakesClicks(TControlKind kind) {
  // Only these kinds are checked for a command; every other kind is skipped.
  return kind == ckMenuItem || kind == ckToolButton || kind == ckButton || kind == ckDropDownButton;
}

TEST_F(EditorControls, EveryButtonAndMenuItemHasACommand) {
  for (const auto& c : Form().Controls().All()) {
    if (!TakesClicks(c->Kind())) continue;
    SCOPED_TRACE(c->Form() + "." + c->Name());
    // A control counts as acting if it has a click handler, a group, a toggle, or, for a drop-down
    // button, a menu of that name that the table can find.
    const bool acts = c->OnClick || !c->Group().empty() || c->Toggles() ||
                      (c->Kind() == ckDropDownButton && Form().Controls().Find(c->DropDownMenu()));
    EXPECT_TRUE(acts);
  }
}

TEST_F(EditorControls, EveryControlWithATextHasItsLanguageLines) {
  // Controls of ours without a line: the language menu, the information window's texts (filled in
  // code per language), the bars and fields that show no text of their own.
  const std::set<std::string> without = {
      "TViewerMainForm.TViewerMainForm", "TViewerMainForm.Talen1", "TViewerMainForm.Taal1", "TViewerMainForm.Taal2",
      "TViewerMainForm.Taal3", "TViewerMainForm.ToolbarKL", "TViewerMainForm.Toolbar971",
      "TViewerMainForm.Toolbar972", "TViewerMainForm.Toolbar973", "TViewerMainForm.Toolbar974",
      "TViewerMainForm.Toolbar975", "TViewerMainForm.Popup3", "TViewerMainForm.PopupMenu1",
      "TViewerMainForm.PopupMenu3", "TViewerMainForm.PopupMenu4", "TForm2.TForm2", "TForm2.Memo1",
      "TViewerMainForm.Panel2", "TViewerMainForm.Edit1", "TViewerMainForm.Edit2", "TViewerMainForm.Edit3",
      "TViewerMainForm.Edit4", "TViewerMainForm.Edit5", "TViewerMainForm.Edit6", "TViewerMainForm.StatusBar1",
      "TViewerMainForm.StatusText", "TViewerMainForm.Gauge", "TViewerMainForm.StatusLast",
      "TInstelformulier.Lengte", "TInstelformulier.Breedte", "TInstelformulier.kwaliteit", "TInfoform.TInfoform",
      "TInfoform.Image1", "TInfoform.ProductName", "TInfoform.Ontwerp", "TInfoform.Programmatie",
      "TInfoform.Website", "TInfoform.Link", "TInfoform.Versie"};
  std::set<std::string> missing;
  for (const auto& c : Form().Controls().All()) {
    // Separators carry no text, except Align1, which must still have its lines.
    if (c->Kind() == ckSeparator && c->Name() != "Align1") continue;
    const TLanguageLines lines = LanguageLinesOf(*c);
    // Any one of the lines, or a source to copy them from, is enough.
    const bool has = lines.CaptionLine || lines.HintLine || lines.ItemsLine || !lines.CopiedFrom.empty();
    if (!has) missing.insert(c->Form() + "." + c->Name());
  }
  // The sets are compared whole, so a listed control that later gains a line fails the test just
  // as a new control without one does.
  EXPECT_EQ(missing, without);
}

TEST_F(EditorControls, FirstRowButtonsDrawTheirGlyphAtAnySize) {
  // Only direct tool buttons of the first row ToolbarKL are checked.
  for (const TControl* c : Form().Controls().Children(Control("ToolbarKL"))) {
    if (c->Kind() != ckToolButton) continue;
    SCOPED_TRACE(c->Name());
    ASSERT_TRUE(c->Glyph());
    for (int size : {16, 24, 48}) {
      TBitmap32 picture;
      RenderGlyph(c->Glyph(), picture, size, size);
      int inked = 0;
      // A pixel counts as inked when its alpha is over 128.
      for (int i = 0; i < size * size; ++i) inked += AlphaOf(picture.Bits()[i]) > 128;
      // Something of substance, not a filled square.
      EXPECT_GT(inked, size * size / 20);
      EXPECT_LT(inked, size * size);
    }
  }
}

TEST_F(EditorControls, InputControlsStartAsTheToolsExpect) {
  EXPECT_EQ(std::string(Form().LineKleur().Name), "red");
  EXPECT_EQ(Form().LineKleur().Number, 10);
  EXPECT_EQ(Form().Txt1(), "1");
  EXPECT_FALSE(Form().Klein());
  EXPECT_EQ(std::string(Form().TBSKl().Name), "black");
  EXPECT_EQ(Form().TBSNr(), "10");
  // The size field offers even sizes from 8 to 20 and starts at 10.
  EXPECT_EQ(Control("TBSNr").Items(), (std::vector<std::string>{"8", "10", "12", "14", "16", "18", "20"}));
  EXPECT_EQ(Form().Lettertype(), "Arial");
  EXPECT_FALSE(Form().StyleB() || Form().StyleI() || Form().StyleU());
  EXPECT_EQ(Form().ArcVariant(), 'B');
  // Each arc menu item sets its letter; Geen1 comes last and restores the starting B.
  const std::pair<const char*, char> variants[] = {{"Beiden1", 'A'}, {"Begin1", 'C'}, {"Einde1", 'D'}, {"Geen1", 'B'}};
  for (const auto& [item, letter] : variants) {
    Click(item);
    EXPECT_EQ(Form().ArcVariant(), letter) << item;
  }
  Click("StyleB");
  EXPECT_TRUE(Form().StyleB());
  Set("LineKleur", "white");
  // The colour's Number runs from 1 to 16; white is the last.
  EXPECT_EQ(Form().LineKleur().Number, 16);
}

TEST_F(EditorControls, TheShellHearsOfChangesAndWindows) {
  // The running editor is torn down so that a new one can be started after the shell exists.
  test::TEditorTest::Destroy();
  THeadlessShell shell;
  Start();
  Form().SetShell(&shell);
  // Adding a page changes the page label paginst; kl7 then shows the page settings window.
  Click("Addnewpageatend2");
  Click("kl7");
  EXPECT_NE(std::find(shell.Changed.begin(), shell.Changed.end(), "TViewerMainForm.paginst"), shell.Changed.end());
  EXPECT_NE(std::find(shell.Changed.begin(), shell.Changed.end(), "TInstelformulier.TInstelformulier"),
            shell.Changed.end());
  EXPECT_TRUE(Control(kPageSettingsForm, kPageSettingsForm).Visible());
  // The shell is detached before it goes out of scope at the end of the test, so the editor holds
  // no pointer to it.
  Form().SetShell(nullptr);
}

}  // namespace
}  // namespace kivrano
