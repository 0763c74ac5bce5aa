// Scripts: reading them, what is wrong with wrong ones, and scripts that build and save drawings
// with the document commands, the page settings, the mouse and the keys (tests/drill/scripts).

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "DrillTestSupport.h"
#include "drill/DrillScript.h"
#include "engine/dtpPage.h"
#include "shapes/dtpTextShape.h"

namespace kivrano {
namespace {

namespace fs = std::filesystem;

// Returns the message of the EScriptError the callable throws, or "no error" if it finishes. Any
// other exception passes through to the test.
std::string ErrorOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const EScriptError& e) {
    return e.what();
  }
  return "no error";
}

TEST(ScriptReading, WordsQuotesCommentsAndLineNumbers) {
  const std::vector<TScriptLine> lines =
      ParseScript("# a comment\n\n  click   kl8  \nset Memo1 \"a \\\"b\\\"\\nc\\\\d e\"\r\nset Txt1 \"\"\n   # indented\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].Number, 3);
  EXPECT_EQ(lines[0].Words, (std::vector<std::string>{"click", "kl8"}));
  EXPECT_EQ(lines[1].Words[2], "a \"b\"\nc\\d e");
  EXPECT_EQ(lines[2].Number, 5);
  // An empty quoted word is kept as an empty word, not skipped.
  EXPECT_EQ(lines[2].Words[2], "");
}

TEST(ScriptReading, WrongLinesNameTheirLineAndTheFault) {
  const std::pair<const char*, const char*> cases[] = {
      {"clik kl8", "script:1: unknown command \"clik\""},
      {"# fine\nclick", "script:2: click takes 1 word after it, not 0"},
      {"set Txt1", "script:1: set takes 2 words after it, not 1"},
      {"press 10", "script:1: press takes 2 to 3 words after it, not 1"},
      {"press 10 x", "script:1: not a position in millimetres: \"x\""},
      {"press 10,5 20", "script:1: not a position in millimetres: \"10,5\""},
      {"drag 1 2 3 nan", "script:1: not a position in millimetres: \"nan\""},
      {"press 1 2 left", "script:1: press takes X Y and optionally right, not \"left\""},
      {"answer maybe", "script:1: answer takes yes, no, cancel, ok, file PATH or text TEXT, not \"maybe\""},
      {"answer file", "script:1: answer file takes one word after it"},
      {"answer yes no", "script:1: answer yes takes nothing after it"},
      {"key Ctrl+Banana", "script:1: unknown key \"Ctrl+Banana\""},
      {"key Hyper+Z", "script:1: unknown key \"Hyper+Z\""},
      {"select 1 x", "script:1: select takes all, none or shape indexes from 0, not \"x\""},
      {"select all 2", "script:1: select all takes nothing after it"},
      {"select", "script:1: select takes 1 or more words after it, not 0"},
      {"page 0", "script:1: page takes a page number from 1, not \"0\""},
      {"type \"open", "script:1: a quoted word is not closed"},
      {"set Txt1 \"a\"b", "script:1: a quoted word must be followed by a blank"},
  };
  for (const auto& [text, error] : cases) {
    // ParseScript alone raises all of these, without any editor.
    EXPECT_EQ(ErrorOf([&] { ParseScript(text); }), error) << text;
  }
}

// The editor with the real language files, as kivrano-cli runs it.
class Script : public test::TEditorTest {
 protected:
  void SetUp() override {
    Start();
    // shapes.hsf is written before each test so scripts can open it;
    // KeysGoToShortcutsUnlessAShapeIsEdited expects it to hold three shapes.
    WriteShapesDrawing("shapes.hsf");
  }
  TEditorEnvironment Environment() {
    TEditorEnvironment env = TEditorTest::Environment();
    // The real language files lie in assets/languages, two folders above the test sources.
    env.DataFolders = {(test::TestSources().parent_path().parent_path() / "assets" / "languages").string()};
    return env;
  }
  TViewerMainForm& Start() { return TEditorTest::Start(Environment()); }
  TViewerMainForm& StartAfresh() {
    // Destroying the editor and clearing the settings gives each case an editor with nothing left
    // over from the case before.
    Destroy();
    settings.Clear();
    return Start();
  }
  std::string ErrorOfScript(const std::string& text) {
    return ErrorOf([&] { Run(text); });
  }
  // Runs a script of tests/drill/scripts.
  void RunFile(const std::string& name) { Run(test::ReadFile((test::TestSources() / "scripts" / name).string())); }
  // The drawing a script saved, opened in a view of its own.
  std::unique_ptr<TdtpComponent> Saved(const std::string& name) {
    auto doc = std::make_unique<TdtpComponent>();
    doc->LoadFromFile(data.File(name));
    // Every page is loaded before the tests read its sizes or shapes.
    for (int i = 0; i < doc->PageCount(); ++i) doc->Pages(i)->EnsureLoaded();
    return doc;
  }
};

TEST_F(Script, WrongUseStopsAtItsLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"click Nothing", "script:1: unknown control \"Nothing\""},
      {"click Sluiten", "script:1: the control \"Sluiten\" belongs to the window TInstelformulier, which is not open"},
      {"click paginst", "script:1: the label paginst cannot be clicked"},
      {"click TInstelformulier.Nothing", "script:1: unknown control \"TInstelformulier.Nothing\""},
      {"set Klein maybe", "script:1: the check box Klein takes on or off, not \"maybe\""},
      {"set LineKleur pink",
       "script:1: the colour box LineKleur takes a colour name (black ... white) or 1 to 16, not \"pink\""},
      {"set kl8 x", "script:1: the tool button kl8 takes no value"},
      {"click kl8\nanswer yes", "script:2: this answer was never asked for"},
      {"answer ok\nclick DeletePage1",
       "script:1: answer ok does not fit the message \"Bent u zeker dat u deze pagina wilt verwijderen?\", which "
       "offers yes, no"},
      {"select 5", "script:1: the page has no shape 5 (it holds 0)"},
      {"page 3", "script:1: the drawing has no page 3 (it has 1)"},
      {"press 20 5000", "script:1: the point 20, 5000 mm lies outside what the view can show"},
      {"click kl12\nclick kl12\nclick kl12\nclick kl12\nclick kl12\nclick kl12\nclick kl12\nclick kl12\n"
       "drag 10 10 200 280",
       "script:9: the drag does not fit in the view at this zoom; zoom out first"},
  };
  for (const auto& [text, error] : cases) {
    SCOPED_TRACE(text);
    StartAfresh();
    EXPECT_EQ(ErrorOfScript(text), error);
  }
}

TEST_F(Script, AnOpenDialogTakesItsNamesAndAModalWindowEveryAction) {
  // kl7 opens TInstelformulier. Its controls can be named with the window as a prefix, and Sluiten
  // closes it again.
  Run("click kl7\nclick TInstelformulier.Staand\nclick Sluiten");
  EXPECT_FALSE(Control(kPageSettingsForm, kPageSettingsForm).Visible());
  // Label1 of the open dialog comes before the position label of the same name.
  Run("click kl7");
  EXPECT_EQ(ErrorOfScript("click Label1"), "script:1: the label Label1 cannot be clicked");
  Run("click Sluiten");
  // Showing TInfoform with true makes it modal, and a modal window refuses any control that is not
  // its own.
  Form().Controls().ShowForm(Control(kInfoForm, kInfoForm), true);
  EXPECT_EQ(ErrorOfScript("click kl8"),
            "script:1: the window TInfoform is open and takes every action; \"kl8\" is not one of its controls");
}

TEST_F(Script, MessagesAreWrittenOneALine) {
  std::ostringstream messages;
  THeadlessEditor headless(Environment(), &messages);
  // The answer no is queued for the delete question. The open of a missing file then asks about
  // saving first, and Breedte x gives an invalid number message; each of the three is written on
  // its own line.
  headless.RunScript("click Addnewpageatend2\nanswer no\nclick DeletePage1\nopen missing.hsf\nclick kl7\n"
                     "set Eigen on\nset Breedte x\nclick Sluiten",
                     data.Path().string());
  EXPECT_EQ(messages.str(),
            "message: Bent u zeker dat u deze pagina wilt verwijderen?\n"
            "message: Wilt u eerst de wijzigingen opslaan?\n"
            "message: \"x\" is not a valid number\n");
}

TEST_F(Script, KeysGoToShortcutsUnlessAShapeIsEdited) {
  // select 1 then Delete removes one of the three shapes from shapes.hsf, and Ctrl+Z brings it
  // back.
  Run("open shapes.hsf\nselect 1\nkey Delete");
  EXPECT_EQ(View().ShapeCount(), 2);
  Run("key Ctrl+Z");
  EXPECT_EQ(View().ShapeCount(), 3);
  // While a text is edited in place, Ctrl+Z and typing go to the text.
  auto text = std::make_unique<TdtpTextShape>();
  text->SetFontHeight(10);
  text->SetText("WWW");
  text->SetDocLeft(20);
  text->SetDocTop(100);
  TdtpTextShape* edited = text.get();
  View().AddShape(std::move(text));
  const TFloatRect r = edited->GetBoundsRect();
  // A double click at the text's centre starts editing it in place; FormatPlain writes the centre
  // in the script's millimetre form.
  Run("double " + FormatPlain((r.Left + r.Right) / 2) + " " + FormatPlain((r.Top + r.Bottom) / 2));
  ASSERT_EQ(View().DragState(), dsEditing);
  Run("key End\ntype \"xy\"\nkey Ctrl+Z\nkey Return");
  EXPECT_EQ(edited->Text().rfind("WWWxy", 0), 0u);
  EXPECT_NE(View().DragState(), dsEditing);
  // Return ends the editing, and the page still holds the four shapes, so the Ctrl+Z while editing
  // undid nothing on the page.
  EXPECT_EQ(View().ShapeCount(), 4);
}

// ---- scripts that build drawings ----

TEST_F(Script, Pages) {
  RunFile("pages.kvs");
  // After the script, the label shows page 2 of 3, and the drawing it saved becomes the form's
  // current file.
  EXPECT_EQ(Control("paginst").Caption(), "Pagina 2 van 3");
  EXPECT_EQ(Saved("pages.hsf")->PageCount(), 3);
  EXPECT_EQ(Form().CurrentFileName(), data.File("pages.hsf"));
}

TEST_F(Script, PageSettings) {
  RunFile("page_settings.kvs");
  ASSERT_EQ(Dialogs().Messages().size(), 1u);
  // The only message comes from the script giving "lang" where a number is expected.
  EXPECT_EQ(Dialogs().Messages()[0].Text, "\"lang\" is not a valid number");
  EXPECT_TRUE(View().SnapToGrid());
  EXPECT_EQ(View().PrintQuality(), pqLow);
  const auto doc = Saved("instellingen.hsf");
  ASSERT_EQ(doc->PageCount(), 3);
  // The three pages are expected as A4 portrait, A4 landscape and a custom 100.5 by 150 mm page.
  const std::pair<float, float> sizes[] = {{210, 297}, {297, 210}, {100.5f, 150}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(doc->Pages(i)->DocWidth(), sizes[i].first) << i;
    EXPECT_EQ(doc->Pages(i)->DocHeight(), sizes[i].second) << i;
  }
}

TEST_F(Script, PasteAndAlign) {
  RunFile("paste_and_align.kvs");
  const auto doc = Saved("aligned.hsf");
  ASSERT_EQ(doc->ShapeCount(), 5);
  EXPECT_EQ(doc->Shapes(1)->BoundsLeft(), 20.0f);
  // The copies lie 10 and 20 mm from the original, then share the top of the highest.
  EXPECT_EQ(doc->Shapes(3)->BoundsLeft(), 30.0f);
  EXPECT_EQ(doc->Shapes(4)->BoundsLeft(), 40.0f);
  for (int i : {1, 3, 4}) EXPECT_EQ(doc->Shapes(i)->BoundsTop(), 30.0f) << i;
}

TEST_F(Script, PositionFields) {
  RunFile("position_fields.kvs");
  const auto doc = Saved("fields.hsf");
  const TFloatRect moved = doc->Shapes(2)->GetBoundsRect();
  EXPECT_EQ(moved, (TFloatRect{12.5f, 12.75f, 52.5f, 35.25f}));
  EXPECT_EQ(doc->Shapes(0)->BoundsRight(), 200.0f);
  EXPECT_EQ(doc->Shapes(1)->BoundsLeft(), 60.0f);
}

TEST_F(Script, MouseAndKeys) {
  RunFile("mouse.kvs");
  const auto doc = Saved("mouse.hsf");
  ASSERT_EQ(doc->ShapeCount(), 2);
  // The dragged shape came back with the undo; the shape outside the band stayed.
  const TFloatRect back = doc->Shapes(0)->GetBoundsRect();
  // The place must be within 0.25 mm of 30, while the width must stay 30 within 0.01 mm, since the
  // drag and its undo move the shape without resizing it.
  EXPECT_NEAR(back.Left, 30, 0.25f);
  EXPECT_NEAR(back.Top, 30, 0.25f);
  EXPECT_NEAR(back.Right - back.Left, 30, 0.01f);
  EXPECT_EQ(doc->Shapes(1)->BoundsLeft(), 100.0f);
}

}  // namespace
}  // namespace kivrano
