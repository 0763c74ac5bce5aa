// The document commands: files, pages, clipboard and undo, stacking and alignment, the position
// fields, closing, and the questions around them answered through the dialogs.

#include <gtest/gtest.h>

#include <cstdlib>

#include "DrillTestSupport.h"
#include "drill/EditorSettings.h"
#include "drill/UserNumbers.h"
#include "base/Stream.h"
#include "engine/dtpPage.h"
#include "shapes/dtpBitmapShape.h"
#include "shapes/dtpFigures.h"
#include "shapes/dtpLineShape.h"
#include "shapes/dtpMemoShape.h"
#include "shapes/dtpTextShape.h"
#include "storage/PngCodec.h"
#include "storage/SingleFileStorage.h"

namespace kivrano {
namespace {

namespace fs = std::filesystem;

class DocumentCommands : public test::TEditorTest {
 protected:
  void SetUp() override { Start(); }
  // The caption of paginst reads "Pagina n van m" (page n of m).
  const std::string& Label() { return Control("paginst").Caption(); }
  // Saves the drawing as name in the data folder through Save as.
  std::string SaveAs(const std::string& name) {
    // The queued file is taken by the next file dialog; CurrentFileName stays empty when the save
    // fails or is cancelled.
    Dialogs().QueueFile(data.File(name), 0);
    Click("SaveAs1");
    return Form().CurrentFileName();
  }
  // Callers must be sure a message was shown; back() of an empty list is undefined.
  const TScriptDialogs::TShownMessage& LastMessage() { return Dialogs().Messages().back(); }
  TFloatRect Bounds(const TdtpShape* shape) { return shape->GetBoundsRect(); }
};

// ---- pages ----

TEST_F(DocumentCommands, PageCommandsKeepTheLabelCurrent) {
  EXPECT_EQ(Label(), "Pagina 1 van 1");
  Click("Addnewpageatend2");
  Click("Addnewpageatend2");
  EXPECT_EQ(Label(), "Pagina 3 van 3");
  View().SetCurrentPageIndex(0);
  Click("Addnewpageatend2");
  // From page 1, adding a page at the end shows page 2 of 4.
  EXPECT_EQ(Label(), "Pagina 2 van 4");
  Click("kl19");
  Click("kl19");
  Click("NextPage1");
  EXPECT_EQ(Label(), "Pagina 4 van 4");
  for (int i = 0; i < 4; ++i) Click("PreviousPage1");
  EXPECT_EQ(Label(), "Pagina 1 van 4");
  // Paging done elsewhere shows at the next command, even one that changes nothing.
  View().SetCurrentPageIndex(2);
  // The label is only refreshed when a command runs, so the page change made directly on the view
  // does not show yet.
  EXPECT_EQ(Label(), "Pagina 1 van 4");
  Click("kl18");
  EXPECT_EQ(Label(), "Pagina 2 van 4");
}

TEST_F(DocumentCommands, InsertedPageTakesTheCurrentPlace) {
  TdtpPage* first = View().Pages(0);
  Click("Insertpagehere1");
  EXPECT_EQ(View().PageCount(), 2);
  // The new page takes index 0 and the old first page moves to index 1, still the same object.
  EXPECT_EQ(View().CurrentPageIndex(), 0);
  EXPECT_EQ(View().Pages(1), first);
  EXPECT_EQ(View().PageWidth(), 210.0f);
  EXPECT_EQ(Label(), "Pagina 1 van 2");
}

TEST_F(DocumentCommands, DeletePageAsksFirst) {
  Click("Addnewpageatend2");
  Dialogs().QueueButton(mbNo, 0);
  Click("DeletePage1");
  // No keeps the page; the question's caption, text and Yes/No buttons are checked on the message
  // just shown.
  EXPECT_EQ(View().PageCount(), 2);
  EXPECT_EQ(LastMessage().Caption, "Bevestigen");
  EXPECT_EQ(LastMessage().Text, "Bent u zeker dat u deze pagina wilt verwijderen?");
  EXPECT_EQ(LastMessage().Buttons, MsgButtons({mbYes, mbNo}));
  Dialogs().QueueButton(mbYes, 0);
  Click("DeletePage1");
  EXPECT_EQ(View().PageCount(), 1);
  EXPECT_EQ(Label(), "Pagina 1 van 1");
}

// The drawing always keeps a page to draw on.
TEST_F(DocumentCommands, DeletingTheOnlyPageLeavesAnEmptyPage) {
  AddSelectedRectangle(20, 20, 30, 20);
  Dialogs().QueueButton(mbYes, 0);
  Click("DeletePage1");
  EXPECT_EQ(View().PageCount(), 1);
  EXPECT_NE(View().CurrentPage(), nullptr);
  // The shape went with the page, and a new empty page takes its place.
  EXPECT_EQ(View().ShapeCount(), 0);
  EXPECT_EQ(Label(), "Pagina 1 van 1");
}

// ---- saving ----

TEST_F(DocumentCommands, FirstSaveProposesTheDrawingsFolderInTheUsersData) {
  const fs::path folder = data.Path() / "tekeningen";
  EXPECT_FALSE(fs::exists(folder));
  // No file answer is queued, so the dialog ends cancelled after KL4 has already created the
  // folder.
  Click("KL4");
  EXPECT_TRUE(fs::is_directory(folder));
  const TFileDialogOptions& shown = Dialogs().FileDialogs().back();
  // The proposed name is the folder plus "test", with the filter and extension for .hsf drawings.
  EXPECT_EQ(shown.FileName, (folder / "test").string());
  EXPECT_EQ(shown.Filter, "Tekeningen|*.hsf");
  EXPECT_EQ(shown.DefaultExt, "hsf");
  // Cancelled: nothing saved, the next Save asks again.
  EXPECT_TRUE(Form().CurrentFileName().empty());
  EXPECT_TRUE(fs::is_empty(folder));
  Dialogs().QueueFile((folder / "oefening").string(), 0);
  Click("Save1");
  // DefaultExt adds ".hsf" to the name typed without one.
  EXPECT_EQ(Form().CurrentFileName(), (folder / "oefening.hsf").string());
  EXPECT_TRUE(fs::exists(folder / "oefening.hsf"));
  // Saved once, Save writes to the same file without a dialog.
  const size_t shownDialogs = Dialogs().FileDialogs().size();
  AddSelectedRectangle(10, 10, 20, 20);
  Click("Save1");
  // The number of file dialogs shown is unchanged, so the second Save wrote without asking.
  EXPECT_EQ(Dialogs().FileDialogs().size(), shownDialogs);
}

TEST_F(DocumentCommands, OverwriteQuestionGuardsAnExistingFile) {
  struct TCase {
    const char* Command;
    TMsgDlgBtn Answer;
    bool Written;
  };
  const TCase cases[] = {{"Save1", mbNo, false},    {"Save1", mbCancel, false}, {"Save1", mbYes, true},
                         {"SaveAs1", mbNo, false}, {"SaveAs1", mbYes, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Command) + " " + ButtonWord(c.Answer));
    // Every case starts from a new editor with a file holding "old" at the chosen path; the file
    // answer comes first, then the answer to the overwrite question.
    StartAfresh();
    const std::string path = data.File("bestaand.hsf");
    test::WriteFile(path, "old");
    Dialogs().QueueFile(path, 0);
    Dialogs().QueueButton(c.Answer, 0);
    Click(c.Command);
    EXPECT_EQ(LastMessage().Text, "Wilt u dit bestand overschrijven?");
    // No is the default button, so the choice that keeps the file is the one preselected.
    EXPECT_EQ(LastMessage().DefaultButton, mbNo);
    EXPECT_EQ(LastMessage().Buttons, MsgButtons({mbYes, mbNo, mbCancel}));
    // The file counts as written when its content is no longer "old"; only then does the editor
    // take its name.
    EXPECT_EQ(test::ReadFile(path) != "old", c.Written);
    EXPECT_EQ(Form().CurrentFileName(), c.Written ? path : std::string());
  }
}

TEST_F(DocumentCommands, FailedSaveIsReportedAndKeepsTheName) {
  const std::string saved = SaveAs("eerste.hsf");
  ASSERT_FALSE(saved.empty());
  // The folders in this path do not exist, so the save fails.
  Dialogs().QueueFile(data.File("geen/map/hier.hsf"), 0);
  Click("SaveAs1");
  EXPECT_EQ(LastMessage().Type, mtError);
  // A failed save keeps the name of the last good save.
  EXPECT_EQ(Form().CurrentFileName(), saved);
}

// ---- new and open ----

TEST_F(DocumentCommands, NewAsksAboutChangesAndKeepsTheDrawingWhenTheSaveIsCancelled) {
  AddSelectedRectangle(20, 20, 30, 20);
  ASSERT_TRUE(View().Modified());
  // Yes, then the save dialog cancelled: the drawing stays.
  Dialogs().QueueButton(mbYes, 0);
  Click("New1");
  EXPECT_EQ(LastMessage().Text, "Wilt u eerst de wijzigingen opslaan?");
  EXPECT_EQ(View().ShapeCount(), 1);
  Dialogs().QueueButton(mbCancel, 0);
  // Cancel on the same question, asked by KL2, also keeps the drawing.
  Click("KL2");
  EXPECT_EQ(View().ShapeCount(), 1);
  // The click count and zoom are changed so that New can be seen to reset them to 0 and 100.
  Form().SetClickCount(5);
  View().ZoomIn();
  Dialogs().QueueButton(mbNo, 0);
  Click("New1");
  EXPECT_EQ(View().ShapeCount(), 0);
  EXPECT_EQ(Form().ClickCount(), 0);
  EXPECT_EQ(View().ZoomPercent(), 100.0f);
}

TEST_F(DocumentCommands, NewAfterYesSavesThenStartsAfresh) {
  SaveAs("oud.hsf");
  AddSelectedRectangle(20, 20, 30, 20);
  // Yes with a name already known saves to oud.hsf without a dialog; reopening it shows the
  // rectangle was saved.
  Dialogs().QueueButton(mbYes, 0);
  Click("New1");
  EXPECT_EQ(View().ShapeCount(), 0);
  EXPECT_TRUE(Form().CurrentFileName().empty());
  Dialogs().QueueFile(data.File("oud.hsf"), 0);
  Click("Open1");
  EXPECT_EQ(View().ShapeCount(), 1);
}

// Print quality and undo past saving are the editor's, not the drawing's: New and Open keep them,
// New keeps the render resolution too.
TEST_F(DocumentCommands, NewAndOpenKeepTheEditorsViewSettings) {
  const std::string saved = SaveAs("instelling.hsf");
  View().SetPrintQuality(pqMedium);
  View().SetRenderDPI(200);
  Click("New1");
  EXPECT_EQ(View().PrintQuality(), pqMedium);
  EXPECT_TRUE(View().UndoPastSave());
  EXPECT_NEAR(View().RenderDPI(), 200.0f, 0.01f);
  // New resets the helper method to the grid and leaves the drawing unmodified.
  EXPECT_EQ(View().HelperMethod(), hmGrid);
  EXPECT_FALSE(View().Modified());
  Dialogs().QueueFile(saved, 0);
  Click("Open1");
  EXPECT_EQ(View().PrintQuality(), pqMedium);
  EXPECT_TRUE(View().UndoPastSave());
}

TEST_F(DocumentCommands, OpenLoadsTheDrawingAndTakesItsName) {
  Click("Addnewpageatend2");
  AddSelectedRectangle(20, 20, 30, 20);
  const std::string saved = SaveAs("twee.hsf");
  Dialogs().QueueButton(mbNo, 0);
  Click("New1");
  EXPECT_EQ(Label(), "Pagina 1 van 1");
  Dialogs().QueueFile(saved, 0);
  Click("KL3");
  // KL3 opens through a file dialog with this title.
  EXPECT_EQ(Dialogs().FileDialogs().back().Title, "Open een tekening");
  EXPECT_EQ(Form().CurrentFileName(), saved);
  EXPECT_EQ(View().PageCount(), 2);
  // Opening shows the first of the file's two pages.
  EXPECT_EQ(Label(), "Pagina 1 van 2");
}

TEST_F(DocumentCommands, OpenOfADamagedFileIsReportedAndKeepsTheDrawing) {
  AddSelectedRectangle(20, 20, 30, 20);
  const std::string saved = SaveAs("goed.hsf");
  test::WriteFile(data.File("kapot.hsf"), "not a drawing at all");
  const size_t messages = Dialogs().Messages().size();
  Dialogs().QueueFile(data.File("kapot.hsf"), 0);
  Click("Open1");
  // Exactly one message is added, so the failure is told once.
  ASSERT_EQ(Dialogs().Messages().size(), messages + 1);
  EXPECT_EQ(LastMessage().Type, mtError);
  // rfind with position 0 matches only at the start: the message begins with the path and ": ".
  EXPECT_EQ(LastMessage().Text.rfind(data.File("kapot.hsf") + ": ", 0), 0u) << LastMessage().Text;
  EXPECT_EQ(Form().CurrentFileName(), saved);
  // The drawing in memory and its file name stay as they were.
  EXPECT_EQ(View().ShapeCount(), 1);
}

// Opening over unsaved changes asks as New does; Cancel keeps the drawing.
TEST_F(DocumentCommands, OpenAsksAboutChanges) {
  const std::string saved = SaveAs("leeg.hsf");
  AddSelectedRectangle(20, 20, 30, 20);
  Dialogs().QueueFile(saved, 0);
  // Cancel on the changes question keeps the drawing; No discards it and opens the empty saved
  // file.
  Dialogs().QueueButton(mbCancel, 0);
  Click("Open1");
  EXPECT_EQ(View().ShapeCount(), 1);
  Dialogs().QueueFile(saved, 0);
  Dialogs().QueueButton(mbNo, 0);
  Click("Open1");
  EXPECT_EQ(View().ShapeCount(), 0);
}

// ---- closing ----

TEST_F(DocumentCommands, ClosingAsksOnceTheDrawingChanged) {
  Form().SetDrawingChanged();
  // Yes, then the save dialog cancelled: the window stays open with its drawing.
  Dialogs().QueueButton(mbYes, 0);
  // Close returns false when the close is refused; here the save dialog after Yes gets no file.
  EXPECT_FALSE(Form().Close());
  EXPECT_EQ(LastMessage().Text, "Wilt u eerst de wijzigingen opslaan?");
  Dialogs().QueueButton(mbCancel, 0);
  Click("acExit1");
  EXPECT_TRUE(Control(kMainForm, kMainForm).Visible());
  // Saved: closing still asks, and Yes saves again to the same file.
  SaveAs("klaar.hsf");
  const size_t asked = Dialogs().Messages().size();
  Dialogs().QueueButton(mbYes, 0);
  Click("KL1");
  EXPECT_FALSE(Control(kMainForm, kMainForm).Visible());
  EXPECT_EQ(Dialogs().Messages().size(), asked + 1);
  // The drawings folder is stored in the settings by its name alone, "tekeningen".
  EXPECT_EQ(settings.ReadString(kProgramGroup, kFolderKey, ""), "tekeningen");
}

TEST_F(DocumentCommands, UnchangedDrawingClosesWithoutAQuestion) {
  EXPECT_TRUE(Form().Close());
  // Nothing was changed, so no message was shown.
  EXPECT_TRUE(Dialogs().Messages().empty());
}

// ---- command line ----

TEST_F(DocumentCommands, CommandLineOpensTheDrawing) {
  Click("Addnewpageatend2");
  const std::string saved = SaveAs("start.hsf");
  TEditorEnvironment env = Environment();
  env.DocumentPath = saved;
  // Start with DocumentPath opens that drawing while the editor starts.
  Start(env);
  EXPECT_EQ(View().PageCount(), 2);
  EXPECT_EQ(Label(), "Pagina 1 van 2");
  // The first Save still asks for a name.
  EXPECT_TRUE(Form().CurrentFileName().empty());
}

TEST_F(DocumentCommands, CommandLineDrawingThatFailsIsShownAndStartUpGoesOn) {
  TEditorEnvironment env = Environment();
  env.DocumentPath = data.File("bestaat-niet.hsf");
  Start(env);
  // The missing file gives a single error message, and start-up goes on with the usual one empty
  // page.
  ASSERT_EQ(Dialogs().Messages().size(), 1u);
  EXPECT_EQ(Dialogs().Messages()[0].Type, mtError);
  EXPECT_EQ(View().PageCount(), 1);
  EXPECT_EQ(Label(), "Pagina 1 van 1");
}

// Page 2 holds a shape, a picture whose payload is shorter than it says, and another shape.
// Opening says nothing of page 2 yet; showing it shows both intact shapes and tells once, with
// the page, the shape and the reason, what was left out.
TEST_F(DocumentCommands, WhatLoadingLeftOutIsToldOnceWhenThePageIsShown) {
  // The drawing is saved with a second page, then page 2's stream is written again by hand: its
  // Image's Size claims 1000 bytes while Buffer holds far fewer.
  const std::string file = WriteShapesDrawing("kapot.hsf");
  {
    // The document is scoped so it is gone before the editor opens the same file.
    TdtpDocument doc;
    doc.LoadFromFile(file);
    doc.AddPage(nullptr);
    doc.SaveToFile(file);
    const std::string page2 =
        "<Page Index=\"2\"><Shape Index=\"1\"><ClassName>TdtpRectangleShape</ClassName><Name>A</Name></Shape>"
        "<Shape Index=\"2\"><ClassName>TdtpBitmapShape</ClassName><Name>Foto</Name><Image><Ext>.png</Ext>"
        "<Data><Size>1000</Size><Filter>Base64</Filter><Buffer>iVBORw0KGgo=</Buffer></Data></Image></Shape>"
        "<Shape Index=\"3\"><ClassName>TdtpRectangleShape</ClassName><Name>C</Name></Shape></Page>";
    TMemoryStream damaged(std::vector<uint8_t>(page2.begin(), page2.end()));
    doc.Archive()->AddStream(damaged, "Page0002.xml");
  }
  Dialogs().QueueFile(file, 0);
  Click("Open1");
  // Opening reads page 2 only when it is shown, so nothing is told yet.
  EXPECT_TRUE(Dialogs().Messages().empty());
  Click("NextPage1");
  ASSERT_EQ(Dialogs().Messages().size(), 1u);
  EXPECT_EQ(LastMessage().Type, mtWarning);
  EXPECT_EQ(LastMessage().Text, "page 2: shape \"Foto\" of class TdtpBitmapShape left out: Missing data in binary stream");
  ASSERT_EQ(View().CurrentPage()->GetShapeCount(), 2);
  // Foto is dropped and the order of what is left holds: A stays at 0 and C moves to 1.
  EXPECT_EQ(View().CurrentPage()->GetShape(1)->Name(), "C");
  Click("PreviousPage1");
  Click("NextPage1");
  // Showing the page again adds no second warning.
  EXPECT_EQ(Dialogs().Messages().size(), 1u);
  EXPECT_FALSE(View().Modified()) << "reading a page is no change";
}

// ---- editing commands ----

TEST_F(DocumentCommands, ClipboardUndoAndStackingGoToTheView) {
  // first starts at index 0 and is then the only one selected; kl21 moves it to index 1 and
  // MoveBack1 back to 0.
  TdtpShape* first = AddSelectedRectangle(20, 20, 30, 20);
  AddSelectedRectangle(60, 20, 30, 20);
  View().ClearSelection();
  View().ToggleSelection(first);
  Click("kl21");
  EXPECT_EQ(View().Shapes(1), first);
  Click("MoveBack1");
  EXPECT_EQ(View().Shapes(0), first);
  Click("Copy1");
  Click("kl11");
  // Copy1 then kl11 adds a copy; Undo1 removes it and kl17 brings a third shape back.
  EXPECT_EQ(View().ShapeCount(), 3);
  Click("Undo1");
  EXPECT_EQ(View().ShapeCount(), 2);
  Click("kl17");
  EXPECT_EQ(View().ShapeCount(), 3);
  View().ClearSelection();
  for (int i = 0; i < 3; ++i) View().ToggleSelection(View().Shapes(i));
  // With all three selected, kl23 makes one shape of them; Ungroup1 splits them again, and kl8
  // removes all three.
  Click("kl23");
  EXPECT_EQ(View().ShapeCount(), 1);
  Click("Ungroup1");
  EXPECT_EQ(View().ShapeCount(), 3);
  Click("kl8");
  EXPECT_EQ(View().ShapeCount(), 0);
  // The context menu runs the same commands.
  Click("eerste1");
  EXPECT_EQ(View().ShapeCount(), 1);
  // The view's context menu holds six entries; the first adds a shape as eerste1 does.
  ASSERT_EQ(View().PopupMenu().size(), 6u);
  View().PopupMenu()[0].OnClick();
  EXPECT_EQ(View().ShapeCount(), 2);
}

// Failures of these commands pass without a message.
TEST_F(DocumentCommands, SwallowedCommandsShowNothing) {
  // Each command runs on an empty drawing with nothing selected, which makes most of them fail.
  for (const char* name : {"Undo1", "Redo1", "Cut1", "Copy1", "Paste1", "Verwijderen1", "MoveBack1", "MoveFwd1",
                           "ToBkgnd1", "ToFgnd1", "Group1", "Ungroup1", "kl16", "kl17", "kl9", "kl10", "kl11", "kl8",
                           "kl24", "kl25", "kl20", "kl21", "kl22", "kl23", "eerste1", "vijfde1"}) {
    Click(name);
  }
  EXPECT_TRUE(Dialogs().Messages().empty());
}

TEST_F(DocumentCommands, AlignButtonsLineUpTheSelection) {
  AddSelectedRectangle(20, 20, 30, 20);
  // The second rectangle spans 60..70 by 40..50 and the first 20..50 by 20..40; both are selected
  // after the toggle.
  TdtpShape* second = AddSelectedRectangle(60, 40, 10, 10);
  View().ToggleSelection(View().Shapes(0));
  Click("alignleft");
  EXPECT_EQ(second->BoundsLeft(), 20.0f);
  Click("alignbottom");
  // Aligned, the second's left becomes 20 and its bottom stays 50, the lower of the two bottoms.
  EXPECT_EQ(second->BoundsBottom(), 50.0f);
}

TEST_F(DocumentCommands, ZoomCommands) {
  Click("kl12");
  // kl12 takes the zoom from 100 to 110 percent, and Zoomuit1 brings it back.
  EXPECT_NEAR(View().ZoomPercent(), 110.0f, 0.01f);
  Click("Zoomuit1");
  EXPECT_NEAR(View().ZoomPercent(), 100.0f, 0.01f);
  Click("ZoomIn2");
  Click("kl15");
  // After ZoomIn2, kl15 sets the zoom to exactly 100.
  EXPECT_EQ(View().ZoomPercent(), 100.0f);
  Click("kl14");
  // The whole page in the view.
  EXPECT_LE(View().PageHeight() * View().ScreenDpm(), static_cast<float>(editor->Host().ClientHeight()));
}

// ---- position fields ----

TEST_F(DocumentCommands, FieldsShowTheReportedShapeInTheUsersFormat) {
  TdtpShape* shape = AddSelectedRectangle(1012.5f, 20, 30.25f, 20);
  View().ShapeChanged(shape);
  // The user's format puts a dot between thousands and a comma before the two decimals.
  EXPECT_EQ(Control("Edit1").Text(), "1.012,50");
  EXPECT_EQ(Control("Edit5").Text(), "30,25");
  // The description holds the class name, an empty second part and 0.
  EXPECT_EQ(Form().ShapeDescription(), (TShapeDescription{"TdtpRectangleShape", "", 0}));
}

TEST_F(DocumentCommands, TypedValuesMoveAndSizeTheFirstSelectedShape) {
  struct TCase {
    int Field;
    const char* Text;
    TFloatRect Bounds;
  };
  // The rectangle starts at left 20, top 30, right 60, bottom 40. Left, right, top and bottom move
  // it whole: left 12.5 gives right 52.5, bottom 50 gives top 40. Width 25 and height 12.5 resize
  // it: right 45 or bottom 42.5.
  const TFloatRect unchanged{20, 30, 60, 40};
  const TCase cases[] = {
      {1, "12,5", {12.5f, 30, 52.5f, 40}}, {1, "12.5", {12.5f, 30, 52.5f, 40}}, {2, "100", {60, 30, 100, 40}},
      {3, "5,25", {20, 5.25f, 60, 15.25f}}, {4, "50", {20, 40, 60, 50}},       {5, "25", {20, 30, 45, 40}},
      {6, "12,5", {20, 30, 60, 42.5f}},    {1, "abc", unchanged},             {3, "", unchanged},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Field) + " " + c.Text);
    StartAfresh();
    TdtpShape* shape = AddSelectedRectangle(20, 30, 40, 10);
    View().ShapeChanged(shape);
    Set("Edit" + std::to_string(c.Field), c.Text);
    EXPECT_EQ(Bounds(shape), c.Bounds);
    // A value that is not a number changes nothing and shows no message.
    EXPECT_TRUE(Dialogs().Messages().empty());
    // Every field shows the shape as it now is.
    EXPECT_EQ(Control("Edit2").Text(), FormatMillimetres(c.Bounds.Right, Form().NumberFormat()));
    EXPECT_EQ(Control("Edit6").Text(), FormatMillimetres(c.Bounds.Bottom - c.Bounds.Top, Form().NumberFormat()));
  }
}

TEST_F(DocumentCommands, TypedValueWithoutSelectionChangesNothing) {
  TdtpShape* shape = AddSelectedRectangle(20, 30, 40, 10);
  View().ShapeChanged(shape);
  View().ClearSelection();
  Set("Edit1", "5");
  // Without a selection there is no first selected shape, so the typed value is dropped.
  EXPECT_EQ(shape->BoundsLeft(), 20.0f);
}

TEST_F(DocumentCommands, PressInTheViewCountsAndMarksTheDrawing) {
  EXPECT_FALSE(Form().DrawingChanged());
  View().MouseDown(mbLeft, ssLeft, 5, 5);
  // A press and release on the empty page counts one click and marks the drawing changed, with no
  // shape to describe.
  View().MouseUp(mbLeft, 0, 5, 5);
  EXPECT_EQ(Form().ClickCount(), 1);
  EXPECT_TRUE(Form().DrawingChanged());
  EXPECT_EQ(Form().ShapeDescription(), TShapeDescription{});
}

// A waiting click-to-place tool places its item at the next press and is done; a build that fails
// leaves it waiting.
TEST_F(DocumentCommands, ClickToPlaceToolsPlaceAtThePress) {
  bool fail = true;
  Form().RegisterPlacement(16, [&fail](TFloatPoint at) -> std::unique_ptr<TdtpShape> {
    // The failing builder throws, so the press shows the exception's text and keeps tool 16
    // waiting.
    if (fail) throw Exception("Resource load error.\rFile does not exist: ball.PNG");
    auto ball = std::make_unique<TdtpEllipseShape>();
    ball->SetBounds(at.X, at.Y, 2.5f, 2.5f);
    return ball;
  });
  Form().SetToolTag(16);
  Run("press 40 50");
  EXPECT_EQ(View().ShapeCount(), 0);
  EXPECT_EQ(Form().ToolTag(), 16);
  EXPECT_EQ(Dialogs().Messages().back().Text, "Resource load error.\rFile does not exist: ball.PNG");
  fail = false;
  Run("press 40 50");
  ASSERT_EQ(View().ShapeCount(), 1);
  EXPECT_NEAR(View().Shapes(0)->DocLeft(), 40, 0.2f);
  EXPECT_NEAR(View().Shapes(0)->DocTop(), 50, 0.2f);
  // The tool is cleared once placed, and both presses, the failed one included, count as clicks.
  EXPECT_EQ(Form().ToolTag(), 0);
  EXPECT_EQ(Form().ClickCount(), 2);
}

// A drill page of figures, lines, texts and a picture comes back from its file as it was saved.
// With KIVRANO_SAMPLE_DIR set, the drawing is also kept there as "drill.hsf" to look at in the
// editor.
TEST_F(DocumentCommands, DrillPageSurvivesSaveAndOpen) {
  TdtpComponent& doc = View();
  doc.SetPageWidth(297);
  doc.SetPageHeight(210);
  auto add = [&doc](std::unique_ptr<TdtpShape> shape, float l, float t, float w, float h, const char* name) {
    shape->SetBounds(l, t, w, h);
    shape->SetName(name);
    doc.AddShape(std::move(shape));
  };
  auto field = std::make_unique<TdtpRectangleShape>();
  field->SetFillColor(0x32A02E);
  field->SetOutlineColor(0xFFFFFF);
  field->SetOutlineWidth(0.8f);
  add(std::move(field), 20, 20, 257, 170, "T1");
  const TColor kits[] = {0x2020D0, 0xD07020};
  for (int i = 0; i < 8; ++i) {
    auto player = std::make_unique<TdtpEllipseShape>();
    player->SetFillColor(kits[i % 2]);
    // Player i sits at left 50 + 25i; Shapes(1) is player 0, left 50, after the field at 0.
    add(std::move(player), 50 + 25.0f * i, 60 + 30.0f * (i % 3), 8, 8, "S");
  }
  auto cone = std::make_unique<TdtpDrieHShape>();
  cone->SetFillColor(0x00A5FF);
  add(std::move(cone), 140, 150, 7, 7, "K");
  auto line = [&doc](std::unique_ptr<TdtpLineShape> shape, TFloatPoint from, TFloatPoint to) {
    shape->SetPoint(0, from);
    shape->SetPoint(1, to);
    shape->SetLineWidth(0.7f);
    shape->Arrows(1)->SetStyle(Arrow);
    shape->SetName("L");
    doc.AddShape(std::move(shape));
  };
  line(std::make_unique<TdtpLineShape>(), {60, 70}, {170, 120});
  line(std::make_unique<TdtpLineShape2>(), {90, 160}, {230, 60});
  auto title = std::make_unique<TdtpTextShape>();
  title->SetText("Positiespel 4 tegen 2");
  title->SetFontHeight(7);
  title->SetFontColor(0xFFFFFF);
  title->SetDocLeft(30);
  title->SetDocTop(25);
  doc.AddShape(std::move(title));
  auto memo = std::make_unique<TdtpMemoShape>();
  memo->SetBounds(200, 150, 70, 20);
  memo->SetLines({"Twee toetsen balbezit,", "daarna snel omschakelen naar het doel."});
  memo->SetFontColor(0xFFFFFF);
  doc.AddShape(std::move(memo));
  // A picture with a transparent corner: a small goal drawn in code.
  std::vector<uint32_t> pixels(60 * 40, 0xFFFFFFFF);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) {
      // A 4-pixel frame on the left, right and top edges over white.
      if (x < 4 || x >= 56 || y < 4) pixels[static_cast<size_t>(y) * 60 + x] = 0xFFD02020;
      // Columns 49..59 and rows 33..39, an 11 by 7 block, are set to 0 and so are transparent.
      if (x > 48 && y > 32) pixels[static_cast<size_t>(y) * 60 + x] = 0;
    }
  }
  const std::vector<uint8_t> png = EncodePng(TPixelView{pixels.data(), 60, 40});
  test::WriteFile(data.File("goal.png"), std::string(png.begin(), png.end()));
  auto picture = std::make_unique<TdtpBitmapShape>();
  // The bounds take no size here; after loading, the width follows from the 60 pixels, 60 * 25.4 /
  // 150 = 10.16.
  picture->SetBounds(240, 95, 0, 0);
  picture->Resource().LoadFromFile(data.File("goal.png"));
  doc.AddShape(std::move(picture));
  const int shapes = doc.ShapeCount();
  const std::string saved = SaveAs("drill.hsf");
  ASSERT_FALSE(saved.empty());
  // The copy is made only when the variable is set; otherwise the file stays in the data folder.
  if (const char* dir = std::getenv("KIVRANO_SAMPLE_DIR")) {
    fs::copy_file(saved, fs::path(dir) / "drill.hsf", fs::copy_options::overwrite_existing);
  }
  // No discards the drawing, so what Open then shows comes only from the file.
  Dialogs().QueueButton(mbNo, 0);
  Click("New1");
  Dialogs().QueueFile(saved, 0);
  Click("Open1");
  ASSERT_EQ(doc.ShapeCount(), shapes);
  EXPECT_EQ(doc.PageWidth(), 297.0f);
  EXPECT_EQ(doc.Shapes(shapes - 5)->ClassName(), "TdtpLineShape");
  EXPECT_EQ(doc.Shapes(1)->BoundsLeft(), 50.0f);
  auto* text = dynamic_cast<TdtpTextShape*>(doc.Shapes(shapes - 3));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Text(), "Positiespel 4 tegen 2");
  auto* note = dynamic_cast<TdtpMemoShape*>(doc.Shapes(shapes - 2));
  ASSERT_TRUE(note);
  EXPECT_EQ(note->Lines().size(), 2u);
  EXPECT_EQ(doc.Shapes(shapes - 1)->ClassName(), "TdtpBitmapShape");
  EXPECT_EQ(doc.Shapes(shapes - 1)->DocWidth(), 60 * 25.4f / 150);
  auto* run = dynamic_cast<TdtpLineShape*>(doc.Shapes(shapes - 4));
  ASSERT_TRUE(run);
  // The second line keeps its class TdtpLineShape2 and is still reached through a TdtpLineShape
  // pointer.
  EXPECT_EQ(run->ClassName(), "TdtpLineShape2");
  EXPECT_EQ(run->GetPoint(0).Y, 160.0f);
  EXPECT_EQ(run->GetPoint(1).X, 230.0f);
}

TEST(UserNumbers, FormatAndParse) {
  const TNumberFormat dutch{',', '.'};
  EXPECT_EQ(FormatMillimetres(1012.5, dutch), "1.012,50");
  // Two decimals always: -1234567.005 gives ",00", and 99.999 rounds up to 100.00.
  EXPECT_EQ(FormatMillimetres(-1234567.005, dutch), "-1.234.567,00");
  EXPECT_EQ(FormatMillimetres(0.125, TNumberFormat::C()), "0.12");
  EXPECT_EQ(FormatMillimetres(99.999, TNumberFormat{'.', ','}), "100.00");
  struct TCase {
    const char* Text;
    TNumberFormat Format;
    bool Valid;
    double Value;
  };
  const TNumberFormat english{'.', ','};
  // A lone dot or comma reads as the decimal sign in either format ("12.5" dutch, "12,5" english),
  // and "1.012" with a group of three reads as 1012. Spaces and a leading plus are allowed;
  // exponents, units, repeated decimal signs, empty text and a bare sign are refused.
  const TCase cases[] = {
      {"12,5", dutch, true, 12.5},      {"12.5", dutch, true, 12.5},       {"1.012,5", dutch, true, 1012.5},
      {" -3 ", dutch, true, -3},        {"1.012", dutch, true, 1012},      {"12,5", english, true, 12.5},
      {"1,012.5", english, true, 1012.5}, {"1.2.3", dutch, false, 0},      {"", dutch, false, 0},
      {"abc", dutch, false, 0},         {"1e5", dutch, false, 0},          {"12,5mm", dutch, false, 0},
      {"1,5,6", english, false, 0},     {"+7", TNumberFormat::C(), true, 7}, {"-", dutch, false, 0},
  };
  for (const TCase& c : cases) {
    double value = 0;
    EXPECT_EQ(ParseUserNumber(c.Text, c.Format, value), c.Valid) << c.Text;
    if (c.Valid) {
      EXPECT_EQ(value, c.Value) << c.Text;
    }
  }
}

}  // namespace
}  // namespace kivrano
