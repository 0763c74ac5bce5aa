// Text on the sheet: the free-text window and its text block, the single-line text styled by the
// text bar, the author line, and the menus of the evaluation labels and speech bubbles.

#include <gtest/gtest.h>

#include "DrillTestSupport.h"
#include "drill/Languages.h"
#include "drill/TextTools.h"
#include "engine/dtpPage.h"
#include "shapes/dtpMemoShape.h"
#include "shapes/dtpTextShape.h"

namespace kivrano {
namespace {

// Fixture that starts the editor with a language file of 260 lines in which line N reads "nl N",
// so every caption and prompt a test checks shows which language line it came from. The helpers
// reach the free-text window, the current page and the shape that waits for the next press.
class TextTools : public test::TEditorTest {
 protected:
  void SetUp() override {
    // The language of the test: every line reads "nl " and its number.
    test::WriteLanguageFile(languages.Path(), LanguageFileName(1), test::LanguageLines("nl", 260));
    // Start comes after the language file is written, so the editor's first run already finds that
    // language.
    Start();
  }
  TControl& Window() { return Control(kFreeTextForm, kFreeTextForm); }
  void TypeMemo(const std::string& text) { Set("Memo1", text, kFreeTextForm); }
  TdtpPage& Page() { return *View().CurrentPage(); }
  template <typename T>
  T* Pending() {
    // The cast gives null both when nothing waits to be placed and when the waiting shape is of
    // another class, so callers assert non-null before using it.
    return dynamic_cast<T*>(View().PendingInsertShape());
  }
  // The single-line text with the answer typed into its box.
  void SingleLineText(std::optional<std::string> answer) {
    // The answer must be queued before the click that opens the input box. An empty optional
    // stands for a cancelled box and "" for an empty answer, as the test of both cases uses them.
    Dialogs().QueueText(std::move(answer), 0);
    Click("L20");
  }
};

// ---- the free-text window ----

TEST_F(TextTools, TheTextBlockIsFiveMillimetresALineAndAlways160Wide) {
  // One case: Memo is what is typed, Lines is the number of lines the block should count, and Text
  // is the block's text with line breaks as CR LF.
  struct TCase {
    const char* Memo;
    int Lines;
    const char* Text;
  };
  // Traced cases: "" counts 0 lines and gives height 0. A trailing newline adds no line, so the
  // fourth case is 3 lines and 15 high. An empty middle line still counts, giving 3. A lone "\n"
  // is one empty line, 5 high, with text "".
  const TCase cases[] = {
      {"", 0, ""},
      {"Opwarming", 1, "Opwarming"},
      {"Opwarming\nPassen\nAfwerken", 3, "Opwarming\r\nPassen\r\nAfwerken"},
      {"Opwarming\nPassen\nAfwerken\n", 3, "Opwarming\r\nPassen\r\nAfwerken"},
      {"Opwarming\n\nAfwerken", 3, "Opwarming\r\n\r\nAfwerken"},
      {"\n", 1, ""},
  };
  // The window is opened once; each case retypes the memo and asks for a new block.
  Click("L19");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Memo);
    TypeMemo(c.Memo);
    // TextBlock hands back a block of the test's own, built from the memo as it is now, so each
    // case sees only its own text.
    const std::unique_ptr<TdtpMemoShape> block = Form().Part<TForm2>().TextBlock();
    // Height is 5 per line, so three lines give {0, 0, 160, 15}. The width is 160 whatever the
    // text.
    EXPECT_EQ(block->GetBoundsRect(), (TFloatRect{0, 0, 160, 5.0f * static_cast<float>(c.Lines)}));
    EXPECT_EQ(block->Text(), c.Text);
    EXPECT_EQ(block->FontName(), "Arial");
    EXPECT_EQ(block->FontHeight(), 3);
    EXPECT_FALSE(block->AutoSize());
    EXPECT_TRUE(block->WordWrap());
    EXPECT_TRUE(block->AllowResize());
  }
}

TEST_F(TextTools, InvoegenClosesTheWindowAndTheNextClickPlacesTheBlock) {
  // The window stays hidden until L19 is clicked. It is not modal, so the sheet can still take the
  // press that places the block.
  EXPECT_FALSE(Window().Visible());
  Click("L19");
  EXPECT_TRUE(Window().Visible());
  EXPECT_FALSE(Window().Modal());
  TypeMemo("Opwarming\nin twee rijen");
  // BitBtn1 does not place the block. It hides the window and leaves the block waiting as the
  // view's pending shape.
  Click("BitBtn1", kFreeTextForm);
  EXPECT_FALSE(Window().Visible());
  EXPECT_TRUE(Form().DrawingChanged());
  ASSERT_NE(Pending<TdtpMemoShape>(), nullptr);
  // The press point becomes the block's top-left corner, within 0.3.
  Run("press 20 160");
  ASSERT_EQ(Page().GetShapeCount(), 1);
  auto* block = dynamic_cast<TdtpMemoShape*>(Page().GetShape(0));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->Lines(), (std::vector<std::string>{"Opwarming", "in twee rijen"}));
  EXPECT_NEAR(block->DocLeft(), 20, 0.3);
  EXPECT_NEAR(block->DocTop(), 160, 0.3);
  EXPECT_NEAR(block->DocWidth(), 160, 1e-3);
  // Two typed lines at 5 each give a height of 10.
  EXPECT_NEAR(block->DocHeight(), 10, 1e-3);
}

TEST_F(TextTools, AnnulerenClosesAndTekstWissenEmptiesTheMemo) {
  Click("L19");
  TypeMemo("Opwarming");
  // BitBtn3 empties the memo and leaves the window open. BitBtn2 then closes it, with no shape
  // waiting and none on the page.
  Click("BitBtn3", kFreeTextForm);
  EXPECT_EQ(Control("Memo1", kFreeTextForm).Text(), "");
  EXPECT_TRUE(Window().Visible());
  Click("BitBtn2", kFreeTextForm);
  EXPECT_FALSE(Window().Visible());
  EXPECT_EQ(View().PendingInsertShape(), nullptr);
  EXPECT_EQ(Page().GetShapeCount(), 0);
}

TEST_F(TextTools, TheMemoKeepsItsLinesFromRunToRun) {
  Click("L19");
  TypeMemo("Opwarming\nPassen in driehoek");
  // A new run shows an empty memo until the window is opened. Only then are the stored lines read
  // back.
  Start();
  EXPECT_EQ(Control("Memo1", kFreeTextForm).Text(), "");
  Click("L19");
  EXPECT_EQ(Control("Memo1", kFreeTextForm).Text(), "Opwarming\nPassen in driehoek");
  // A run that never showed the window keeps the lines it did not see.
  Start();
  // Two runs that never open the window must not overwrite the stored lines with their own empty
  // memo.
  Start();
  Click("L19");
  EXPECT_EQ(Control("Memo1", kFreeTextForm).Text(), "Opwarming\nPassen in driehoek");
  // Stored lines that are not the window's are not read.
  Destroy();
  // A stored line count of 99999999 is rejected, and the memo comes up empty rather than reading
  // lines that are not the window's.
  settings.WriteString(kFreeTextForm, "Memo1.Count", "99999999");
  Start();
  Click("L19");
  EXPECT_EQ(Control("Memo1", kFreeTextForm).Text(), "");
}

TEST_F(TextTools, TheWindowComesBackWhereTheUserLeftIt) {
  Click("L19");
  // Until the user moves it, the window has no stored place.
  EXPECT_EQ(Window().Place(), std::nullopt);
  Window().SetPlace(TPoint{640, 212});
  Start();
  Click("L19");
  EXPECT_EQ(Window().Place(), (TPoint{640, 212}));
  // A place that is no screen's is left to the window toolkit.
  Destroy();
  // A Left of 7000000 lies on no screen, so no place is restored.
  settings.WriteString(kFreeTextForm, "Left", "7000000");
  Start();
  Click("L19");
  EXPECT_EQ(Window().Place(), std::nullopt);
}

TEST_F(TextTools, TheWindowTakesItsTextsFromTheLanguage) {
  EXPECT_EQ(Control("Label1", kFreeTextForm).Caption(), "nl 142");
  EXPECT_EQ(Control("BitBtn1", kFreeTextForm).Caption(), "nl 143");
  EXPECT_EQ(Control("BitBtn2", kFreeTextForm).Caption(), "nl 144");
  EXPECT_EQ(Control("BitBtn3", kFreeTextForm).Caption(), "nl 145");
}

// ---- the single-line text ----

TEST_F(TextTools, TheSingleLineTextTakesItsStyleFromTheTextBar) {
  // Text bar: TBSNr is the size, StyleB toggles bold, TBSKl is the colour and Lettertype the font.
  Set("TBSNr", "20");
  Click("StyleB");
  Set("TBSKl", "blue");
  Set("Lettertype", "DejaVu Serif");
  SingleLineText("Rondo 4 tegen 2");
  const auto* text = Pending<TdtpTextShape>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Text(), "Rondo 4 tegen 2");
  // The font height is the text-bar size divided by 3: 20 gives 6.667 and, in the second round, 12
  // gives 4.
  EXPECT_FLOAT_EQ(text->FontHeight(), 20.0f / 3);
  EXPECT_EQ(text->GetFontStyle(), TFontStyles{fsBold});
  // "blue" is held as 0xFF0000, with blue in the highest of the three colour bytes.
  EXPECT_EQ(text->FontColor(), 0xFF0000u);
  EXPECT_EQ(text->FontName(), "DejaVu Serif");
  EXPECT_TRUE(text->AutoSize());
  // The text tool's tag stays set so that the next press on the sheet places the text.
  EXPECT_EQ(Form().ToolTag(), kTextToolTag);
  ASSERT_EQ(Dialogs().InputBoxes().size(), 1u);
  EXPECT_EQ(Dialogs().InputBoxes()[0].Caption, "nl 225");
  EXPECT_EQ(Dialogs().InputBoxes()[0].Prompt, "nl 226");

  Set("TBSNr", "12");
  Click("StyleB");
  Click("StyleI");
  Click("StyleU");
  SingleLineText("Afwerken");
  text = Pending<TdtpTextShape>();
  ASSERT_NE(text, nullptr);
  EXPECT_FLOAT_EQ(text->FontHeight(), 4);
  EXPECT_EQ(text->GetFontStyle(), (TFontStyles{fsItalic, fsUnderline}));
  // The last answer is proposed the next time.
  EXPECT_EQ(Dialogs().InputBoxes()[1].Value, "Rondo 4 tegen 2");
}

TEST_F(TextTools, ThePressAfterTheSingleLineTextPlacesIt) {
  SingleLineText("Rondo");
  Run("press 40 50");
  ASSERT_EQ(Page().GetShapeCount(), 1);
  auto* text = dynamic_cast<TdtpTextShape*>(Page().GetShape(0));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Text(), "Rondo");
  EXPECT_NEAR(text->DocLeft(), 40, 0.3);
  EXPECT_NEAR(text->DocTop(), 50, 0.3);
}

TEST_F(TextTools, AnEmptyOrCancelledAnswerPlacesNothingAndEmptiesTheProposal) {
  for (const std::optional<std::string>& answer : {std::optional<std::string>(), std::optional<std::string>("")}) {
    SCOPED_TRACE(answer ? "empty" : "cancelled");
    // A first answer is placed so that there is a proposal to empty. EndInsert(false) drops the
    // waiting shape unplaced, which is why the page is still empty at the end.
    SingleLineText("Rondo");
    View().EndInsert(false);
    // Both a cancelled and an empty answer leave nothing waiting, clear the last text and reset
    // the tool tag.
    SingleLineText(answer);
    EXPECT_EQ(View().PendingInsertShape(), nullptr);
    EXPECT_EQ(Form().LastText(), "");
    EXPECT_EQ(Form().ToolTag(), 0);
    SingleLineText("Afwerken");
    EXPECT_EQ(Dialogs().InputBoxes().back().Value, "");
    View().EndInsert(false);
  }
  EXPECT_EQ(Page().GetShapeCount(), 0);
}

TEST_F(TextTools, ASizeThatIsNoWholeNumberStopsTheSingleLineText) {
  // "10,5" is not a whole number. The size check shows one message and stops the tool before any
  // shape waits.
  Set("TBSNr", "10,5");
  const size_t shown = Dialogs().Messages().size();
  SingleLineText("Rondo");
  EXPECT_EQ(Dialogs().Messages().size(), shown + 1);
  EXPECT_EQ(View().PendingInsertShape(), nullptr);
  EXPECT_EQ(Form().ToolTag(), 0);
}

// ---- the author line ----

TEST_F(TextTools, TheAuthorLineStandsUnderTheNoticeAtTheTopOfThePage) {
  Dialogs().QueueText("Jan Peeters", 0);
  Click("Auteur1");
  ASSERT_EQ(Dialogs().InputBoxes().size(), 1u);
  EXPECT_EQ(Dialogs().InputBoxes()[0].Caption, "nl 244");
  EXPECT_EQ(Dialogs().InputBoxes()[0].Prompt, "nl 243");
  EXPECT_EQ(Dialogs().InputBoxes()[0].Value, "");
  // The author line brings a second strip: the notice strip comes first, then the author strip.
  ASSERT_EQ(Page().GetShapeCount(), 2);
  struct TStrip {
    float Top;
    std::string Text;
    bool Clickable;
  };
  // Each strip runs from x 15 to 195 and is 3 high. The notice's top is at 10 and the author's at
  // 7, and only the author strip is enabled.
  const TStrip strips[] = {{10, kNoticeLine, false}, {7, "nl 242 : Jan Peeters", true}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(strips[i].Text);
    const auto* strip = dynamic_cast<TdtpPolygonShape*>(Page().GetShape(i));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetBoundsRect(), (TFloatRect{15, strips[i].Top, 195, strips[i].Top + 3}));
    EXPECT_FALSE(strip->UseFill());
    EXPECT_FALSE(strip->UseOutline());
    EXPECT_FALSE(strip->AllowResize());
    EXPECT_FALSE(strip->AllowRotate());
    EXPECT_TRUE(strip->AllowSelect());
    EXPECT_EQ(strip->Enabled(), strips[i].Clickable);
    ASSERT_EQ(strip->GetShapeCount(), 1);
    const auto* line = dynamic_cast<const TdtpTextShape*>(strip->GetShape(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Text(), strips[i].Text);
    EXPECT_EQ(line->FontHeight(), 2);
    EXPECT_TRUE(line->GetFontStyle().Contains(fsBold));
    EXPECT_EQ(line->Enabled(), strips[i].Clickable);
  }
  EXPECT_NE(std::string(kNoticeLine).find("2009"), std::string::npos);
  EXPECT_NE(std::string(kNoticeLine).find("Kivrano"), std::string::npos);
}

TEST_F(TextTools, OnlyTheAuthorLineCanBeEditedInPlace) {
  Dialogs().QueueText("Jan", 0);
  Click("Auteur1");
  // y 11 falls in the notice strip (10 to 13) and y 8 in the author strip (7 to 10). Only the
  // enabled author strip enters editing on a double click.
  Run("double 20 11");
  EXPECT_NE(View().DragState(), dsEditing);
  Run("double 20 8");
  EXPECT_EQ(View().DragState(), dsEditing);
}

TEST_F(TextTools, ACancelledOrEmptyAuthorAddsNothing) {
  // A cancelled box and an empty answer each add neither strip.
  Dialogs().QueueText(std::nullopt, 0);
  Click("Auteur1");
  Dialogs().QueueText("", 0);
  Click("Auteur1");
  EXPECT_EQ(Page().GetShapeCount(), 0);
}

TEST_F(TextTools, TheAuthorLineIsOneUndoStep) {
  Dialogs().QueueText("Jan", 0);
  Click("Auteur1");
  // Both strips go with a single Undo.
  Click("Undo1");
  EXPECT_EQ(Page().GetShapeCount(), 0);
}

// ---- labels and bubbles ----

TEST_F(TextTools, TheLabelAndBubbleItemsLeaveTheirTagForTheNextPress) {
  // Each menu item sets its own tag, 23 to 27, for the next press instead of drawing at once.
  const std::pair<const char*, int> items[] = {
      {"MGoed", 23}, {"MVoldoende", 24}, {"MZwak", 25}, {"MDenken", 26}, {"MZeggen", 27}};
  for (const auto& [item, tag] : items) {
    SCOPED_TRACE(item);
    Click(item);
    EXPECT_EQ(Form().ToolTag(), tag);
  }
  // M41 and M42 drop down the menus that hold the label items and the bubble items.
  EXPECT_EQ(Control("M41").DropDownMenu(), "PopupMenu3");
  EXPECT_EQ(Control("M42").DropDownMenu(), "PopupMenu4");
  EXPECT_EQ(Control("MGoed").Parent(), "PopupMenu3");
  EXPECT_EQ(Control("MZeggen").Parent(), "PopupMenu4");
}

// ---- a script ----

TEST_F(TextTools, AScriptWritesRecoloursAndRestylesTexts) {
  // The script starts from shapes.hsf and saves its result as texts.hsf, which is then read by a
  // separate component.
  WriteShapesDrawing("shapes.hsf");
  Run(test::ReadFile((test::TestSources() / "scripts" / "texts.kvs").string()));
  TdtpComponent saved;
  saved.LoadFromFile(data.File("texts.hsf"));
  const TdtpPage& page = *saved.CurrentPage();
  // Seven shapes; the seventh is the author strip, whose single child holds the author text.
  ASSERT_EQ(page.GetShapeCount(), 7);
  const auto* first = dynamic_cast<const TdtpPolygonShape*>(page.GetShape(0));
  const auto* third = dynamic_cast<const TdtpPolygonShape*>(page.GetShape(2));
  ASSERT_TRUE(first && third);
  EXPECT_EQ(first->UseFill() ? first->FillColor() : first->OutlineColor(), 0x008000u);
  EXPECT_EQ(third->UseFill() ? third->FillColor() : third->OutlineColor(), 0x0000FFu);
  const auto* block = dynamic_cast<const TdtpMemoShape*>(page.GetShape(3));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->Lines().size(), 3u);
  EXPECT_EQ(block->FontColor(), 0x000080u);
  EXPECT_EQ(block->FontHeight(), 5);
  const auto* text = dynamic_cast<const TdtpTextShape*>(page.GetShape(4));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Text(), "Rondo 4 tegen 2");
  EXPECT_EQ(text->GetFontStyle(), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(text->FontColor(), 0xFF0000u);
  EXPECT_EQ(text->FontName(), "DejaVu Serif");
  EXPECT_NEAR(text->FontHeight(), 20.0f / 3, 1e-4);
  const auto* author = dynamic_cast<const TdtpTextShape*>(page.GetShape(6)->GetShape(0));
  ASSERT_NE(author, nullptr);
  EXPECT_EQ(author->Text(), "nl 242 : Jan Peeters");
}

}  // namespace
}  // namespace kivrano
