// The document commands of the main window: files, pages, clipboard and undo, the position fields,
// and the questions around them answered through the dialog interface.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include "EditorTestSupport.h"
#include "app/EditorSettings.h"
#include "engine/dtpPage.h"
#include "qt/QtViewHost.h"
#include "shapes/dtpBitmapShape.h"
#include "shapes/dtpFigures.h"
#include "shapes/dtpLineShape.h"
#include "shapes/dtpMemoShape.h"
#include "shapes/dtpTextShape.h"
#include "support/DrillPages.h"

using namespace kivrano;
using namespace kivrano::test;

namespace {

// Reads the whole file at path; a file that cannot be opened gives an empty array, so a later
// comparison against expected contents fails instead of stopping the run.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Each test function drives a fresh main window through a TEditorFixture. It queues dialog answers
// on fx->dialogs before triggering an action by its object name, then checks the drawing, the
// labels and fields, and the record of messages and file dialogs that were shown.
class DocumentCommandsTest : public QObject {
  Q_OBJECT

 private:
  // Made in init and reset in cleanup, so every test function starts with a new window, a one-page
  // drawing, fresh in-memory settings and empty temporary folders.
  std::unique_ptr<TEditorFixture> fx;

  // Paths inside the fixture's temporary data folder, which Environment passes to the window as
  // its user data folder.
  QString DataPath(const QString& name) const { return fx->data.filePath(name); }
  // Saves the current drawing under name through Save As.
  std::string SaveAs(const QString& name) {
    // The file answer has to be queued before the trigger because the dialog is asked during the
    // action. The result is the window's current file name afterwards, which stays empty when the
    // save did not take the name.
    fx->dialogs.AnswerFile(DataPath(name).toStdString());
    fx->Trigger("SaveAs1");
    return fx->Form().CurrentFileName();
  }
  // Position fields are found by the object name "Edit" plus a number. The data rows below use 1
  // to 6 for left, right, top, bottom, width and height. Field 7 shows the shape's class name, and
  // field 9 shows 0 after a shape is reported and -1 after a press in the view.
  QLineEdit* Field(int i) { return fx->Form().findChild<QLineEdit*>(QString("Edit%1").arg(i)); }
  // Focus first so the key clicks reach this field, and selectAll so the typed text replaces the
  // old value instead of being added to it; Return ends the entry.
  void Type(int field, const QString& text) {
    QLineEdit* edit = Field(field);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }

 private slots:
  void init() {
    // Set before Start so the window is built under it; expected texts such as "1.012,50" use a
    // comma for decimals and a point for grouping, the same as the fixture's environment.
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Belgium));
    fx = std::make_unique<TEditorFixture>();
    fx->Start();
  }
  void cleanup() { fx.reset(); }

  // ---- pages ----

  void pageCommandsKeepTheLabelCurrent() {
    // The page label reads "Pagina N van M" with N counted from 1.
    QCOMPARE(fx->Caption("paginst"), QString("Pagina 1 van 1"));
    fx->Trigger("Addnewpageatend2");
    fx->Trigger("Addnewpageatend2");
    // Each add at the end from the last page moves to the new page, so two adds from 1 of 1 give 3
    // of 3.
    QCOMPARE(fx->Caption("paginst"), QString("Pagina 3 van 3"));
    fx->View().SetCurrentPageIndex(0);
    fx->Trigger("Addnewpageatend2");
    // After paging to the first page directly, adding at the end reads 2 of 4 and not 4 of 4.
    QCOMPARE(fx->Caption("paginst"), QString("Pagina 2 van 4"));
    fx->Trigger("kl19");
    fx->Trigger("kl19");
    fx->Trigger("NextPage1");
    QCOMPARE(fx->Caption("paginst"), QString("Pagina 4 van 4"));
    // From page 4, four presses go 4→3→2→1, and the label ends at page 1.
    for (int i = 0; i < 4; ++i) fx->Trigger("PreviousPage1");
    QCOMPARE(fx->Caption("paginst"), QString("Pagina 1 van 4"));
    // Paging done elsewhere is shown by the next command, even one that changes nothing.
    fx->View().SetCurrentPageIndex(2);
    fx->Trigger("kl18");
    QCOMPARE(fx->Caption("paginst"), QString("Pagina 2 van 4"));
  }

  void insertedPageTakesTheCurrentPlace() {
    TdtpPage* first = fx->View().Pages(0);
    // The new page takes index 0 and stays current, and the old first page moves to index 1; the
    // new page is 210 wide.
    fx->Trigger("Insertpagehere1");
    QCOMPARE(fx->View().PageCount(), 2);
    QCOMPARE(fx->View().CurrentPageIndex(), 0);
    QCOMPARE(fx->View().Pages(1), first);
    QCOMPARE(fx->View().PageWidth(), 210.0f);
    QCOMPARE(fx->Caption("paginst"), QString("Pagina 1 van 2"));
  }

  void deletePageAsksFirst() {
    fx->Trigger("Addnewpageatend2");
    // No keeps both pages; the question recorded last carries the caption, text and Yes/No buttons
    // checked below.
    fx->dialogs.Answer(mrNo);
    fx->Trigger("DeletePage1");
    QCOMPARE(fx->View().PageCount(), 2);
    const auto& question = fx->dialogs.Shown().back();
    QCOMPARE(question.Caption, std::string("Bevestigen"));
    QCOMPARE(question.Text, std::string("Bent u zeker dat u deze pagina wilt verwijderen?"));
    QCOMPARE(question.Buttons, MsgButtons({mbYes, mbNo}));
    fx->dialogs.Answer(mrYes);
    fx->Trigger("DeletePage1");
    QCOMPARE(fx->View().PageCount(), 1);
    QCOMPARE(fx->Caption("paginst"), QString("Pagina 1 van 1"));
  }

  // The drawing always keeps a page to draw on.
  void deletingTheOnlyPageLeavesAnEmptyPage() {
    // The shape proves the page was really cleared: with Yes the single page gives way to one
    // empty page, so CurrentPage is not null.
    fx->AddSelectedRectangle(20, 20, 30, 20);
    fx->dialogs.Answer(mrYes);
    fx->Trigger("DeletePage1");
    QCOMPARE(fx->View().PageCount(), 1);
    QVERIFY(fx->View().CurrentPage() != nullptr);
    QCOMPARE(fx->View().ShapeCount(), 0);
    QCOMPARE(fx->Caption("paginst"), QString("Pagina 1 van 1"));
  }

  // ---- saving ----

  void firstSaveProposesTheDrawingsFolderInTheUsersData() {
    // The folder does not exist before the first save. Save creates it even though no file answer
    // is queued, and the dialog then counts as cancelled.
    const QString folder = DataPath("tekeningen");
    QVERIFY(!QFileInfo::exists(folder));
    fx->Trigger("KL4");
    QVERIFY(QFileInfo(folder).isDir());
    const TFileDialogOptions& shown = fx->dialogs.ShownFileDialogs().back();
    QCOMPARE(QString::fromStdString(shown.FileName), folder + "/test");
    QCOMPARE(shown.Filter, std::string("Tekeningen|*.hsf"));
    QCOMPARE(shown.DefaultExt, std::string("hsf"));
    // Cancelled: nothing saved, the next Save asks again.
    QVERIFY(fx->Form().CurrentFileName().empty());
    QVERIFY(QDir(folder).isEmpty());
    // The answer has no extension; the saved name gains ".hsf", matching the dialog's default
    // extension.
    fx->dialogs.AnswerFile((folder + "/oefening").toStdString());
    fx->Trigger("Save1");
    QCOMPARE(QString::fromStdString(fx->Form().CurrentFileName()), folder + "/oefening.hsf");
    QVERIFY(QFileInfo::exists(folder + "/oefening.hsf"));
    // Saved once, Save writes to the same file without a dialog.
    const size_t dialogsShown = fx->dialogs.ShownFileDialogs().size();
    fx->AddSelectedRectangle(10, 10, 20, 20);
    fx->Trigger("Save1");
    QCOMPARE(fx->dialogs.ShownFileDialogs().size(), dialogsShown);
  }

  // Only Yes lets the existing file be replaced, through either Save or Save As; No and Cancel
  // leave the bytes "old" and the name empty.
  void overwriteQuestionGuardsAnExistingFile_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");
    QTest::newRow("Save, No") << "Save1" << "Wilt u dit bestand overschrijven?" << int(mrNo) << false;
    QTest::newRow("Save, Cancel") << "Save1" << "Wilt u dit bestand overschrijven?" << int(mrCancel) << false;
    QTest::newRow("Save, Yes") << "Save1" << "Wilt u dit bestand overschrijven?" << int(mrYes) << true;
    QTest::newRow("Save as, No") << "SaveAs1" << "Wilt u dit bestand overschrijven?" << int(mrNo) << false;
    QTest::newRow("Save as, Yes") << "SaveAs1" << "Wilt u dit bestand overschrijven?" << int(mrYes) << true;
  }
  void overwriteQuestionGuardsAnExistingFile() {
    QFETCH(QString, command);
    QFETCH(QString, question);
    QFETCH(int, answer);
    QFETCH(bool, written);
    const QString path = DataPath("bestaand.hsf");
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("old");
    }
    fx->dialogs.AnswerFile(path.toStdString());
    fx->dialogs.Answer(answer);
    fx->Trigger(command.toUtf8().constData());
    const auto& shown = fx->dialogs.Shown().back();
    QCOMPARE(QString::fromStdString(shown.Text), question);
    // The overwrite question defaults to No and offers Yes, No and Cancel.
    QCOMPARE(shown.DefaultButton, mbNo);
    QCOMPARE(shown.Buttons, MsgButtons({mbYes, mbNo, mbCancel}));
    // Whether anything was written is judged by the contents no longer being "old".
    QCOMPARE(FileBytes(path) != QByteArray("old"), written);
    QCOMPARE(fx->Form().CurrentFileName(), written ? path.toStdString() : std::string());
  }

  void failedSaveIsReportedAndKeepsTheName() {
    const std::string saved = SaveAs("eerste.hsf");
    QVERIFY(!saved.empty());
    // The folders geen/map do not exist, so writing there fails; an error message is shown and the
    // name from the first save stays.
    fx->dialogs.AnswerFile(DataPath("geen/map/hier.hsf").toStdString());
    fx->Trigger("SaveAs1");
    QCOMPARE(fx->dialogs.Shown().back().Type, mtError);
    QCOMPARE(fx->Form().CurrentFileName(), saved);
  }

  // ---- new and open ----

  void newAsksAboutChangesAndKeepsTheDrawingWhenTheSaveIsCancelled() {
    fx->AddSelectedRectangle(20, 20, 30, 20);
    QVERIFY(fx->View().Modified());
    // Yes, then the save dialog cancelled: the drawing stays.
    fx->dialogs.Answer(mrYes);
    fx->Trigger("New1");
    QCOMPARE(fx->dialogs.Shown().back().Text, std::string("Wilt u eerst de wijzigingen opslaan?"));
    QCOMPARE(fx->View().ShapeCount(), 1);
    // Cancel: the drawing stays.
    fx->dialogs.Answer(mrCancel);
    fx->Trigger("KL2");
    QCOMPARE(fx->View().ShapeCount(), 1);
    // No: a new drawing.
    fx->dialogs.Answer(mrNo);
    // No discards the changes: no shapes, the click count back to 0 and the zoom at 100.
    fx->Trigger("New1");
    QCOMPARE(fx->View().ShapeCount(), 0);
    QCOMPARE(fx->Form().ClickCount(), 0);
    QCOMPARE(fx->View().ZoomPercent(), 100.0f);
  }

  void newAfterYesSavesThenStartsAfresh() {
    // Once the drawing has a file name, Yes saves to oud.hsf without a file dialog before starting
    // afresh. Reopening that file shows the rectangle was stored.
    SaveAs("oud.hsf");
    fx->AddSelectedRectangle(20, 20, 30, 20);
    fx->dialogs.Answer(mrYes);
    fx->Trigger("New1");
    QCOMPARE(fx->View().ShapeCount(), 0);
    QVERIFY(fx->Form().CurrentFileName().empty());
    fx->dialogs.AnswerFile(DataPath("oud.hsf").toStdString());
    fx->Trigger("Open1");
    QCOMPARE(fx->View().ShapeCount(), 1);
  }

  // Print quality and undo past saving are the editor's, not the drawing's: New and Open keep them,
  // New keeps the render resolution too.
  void newAndOpenKeepTheEditorsViewSettings() {
    const std::string saved = SaveAs("instelling.hsf");
    // These settings belong to the view, not to the saved file. Afterwards the DPI is compared
    // within 0.01 because it is a float, and the helper method is back at hmGrid with the drawing
    // unmodified.
    fx->View().SetPrintQuality(pqMedium);
    fx->View().SetRenderDPI(200);
    fx->Trigger("New1");
    QCOMPARE(fx->View().PrintQuality(), pqMedium);
    QVERIFY(fx->View().UndoPastSave());
    QVERIFY(std::abs(fx->View().RenderDPI() - 200.0f) < 0.01f);
    QCOMPARE(fx->View().HelperMethod(), hmGrid);
    QVERIFY(!fx->View().Modified());
    fx->dialogs.AnswerFile(saved);
    fx->Trigger("Open1");
    QCOMPARE(fx->View().PrintQuality(), pqMedium);
    QVERIFY(fx->View().UndoPastSave());
  }

  void openLoadsTheDrawingAndTakesItsName() {
    // Saved with two pages so that the open below can be told apart from the one-page new drawing.
    fx->Trigger("Addnewpageatend2");
    fx->AddSelectedRectangle(20, 20, 30, 20);
    const std::string saved = SaveAs("twee.hsf");
    fx->dialogs.Answer(mrNo);
    fx->Trigger("New1");
    QCOMPARE(fx->Caption("paginst"), QString("Pagina 1 van 1"));
    fx->dialogs.AnswerFile(saved);
    fx->Trigger("KL3");
    // KL3 opened the file dialog with this title, then loaded the file and took its name; the
    // label starts at page 1.
    QCOMPARE(fx->dialogs.ShownFileDialogs().back().Title, std::string("Open een tekening"));
    QCOMPARE(fx->Form().CurrentFileName(), saved);
    QCOMPARE(fx->View().PageCount(), 2);
    QCOMPARE(fx->Caption("paginst"), QString("Pagina 1 van 2"));
  }

  void openOfADamagedFileIsSilentAndKeepsTheName() {
    const std::string saved = SaveAs("goed.hsf");
    const QString damaged = DataPath("kapot.hsf");
    {
      QFile file(damaged);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("not a drawing at all");
    }
    // Counted so the test can show that opening a file that is not a drawing adds no message and
    // keeps goed.hsf as the name.
    const size_t messages = fx->dialogs.Shown().size();
    fx->dialogs.AnswerFile(damaged.toStdString());
    fx->Trigger("Open1");
    QCOMPARE(fx->dialogs.Shown().size(), messages);
    QCOMPARE(fx->Form().CurrentFileName(), saved);
  }

  // Opening over unsaved changes asks as New does; Cancel keeps the drawing.
  void openAsksAboutChanges() {
    const std::string saved = SaveAs("leeg.hsf");
    fx->AddSelectedRectangle(20, 20, 30, 20);
    // Cancel on the changes question keeps the one shape. No opens the saved, empty drawing,
    // leaving 0 shapes.
    fx->dialogs.AnswerFile(saved);
    fx->dialogs.Answer(mrCancel);
    fx->Trigger("Open1");
    QCOMPARE(fx->View().ShapeCount(), 1);
    fx->dialogs.AnswerFile(saved);
    fx->dialogs.Answer(mrNo);
    fx->Trigger("Open1");
    QCOMPARE(fx->View().ShapeCount(), 0);
  }

  // ---- closing ----

  void closingAsksOnceTheDrawingChanged() {
    // close() returns false when the close is refused.
    fx->Form().SetDrawingChanged();
    // Yes, then the save dialog cancelled: the window stays open with its drawing.
    fx->dialogs.Answer(mrYes);
    QVERIFY(!fx->Form().close());
    QCOMPARE(fx->dialogs.Shown().back().Text, std::string("Wilt u eerst de wijzigingen opslaan?"));
    fx->dialogs.Answer(mrCancel);
    QVERIFY(!fx->Form().close());
    // Saved: closing still asks, and Yes saves again to the same file.
    SaveAs("klaar.hsf");
    // After a Save As, Yes adds exactly one message, the question, and the window closes. The
    // settings store then holds "tekeningen" under the folder key.
    const size_t asked = fx->dialogs.Shown().size();
    fx->dialogs.Answer(mrYes);
    QVERIFY(fx->Form().close());
    QCOMPARE(fx->dialogs.Shown().size(), asked + 1);
    QCOMPARE(fx->settings.ReadString(kProgramGroup, kFolderKey, ""), std::string("tekeningen"));
  }

  void unchangedDrawingClosesWithoutAQuestion() {
    // With nothing changed, no message of any kind is shown.
    QVERIFY(fx->Form().close());
    QVERIFY(fx->dialogs.Shown().empty());
  }

  // ---- command line ----

  void commandLineOpensTheDrawing() {
    fx->Trigger("Addnewpageatend2");
    const std::string saved = SaveAs("start.hsf");
    // Start destroys the current window first, so the new one opens the two-page file at start-up
    // without taking its name.
    TEditorEnvironment env = fx->Environment();
    env.DocumentPath = saved;
    fx->Start(env);
    QCOMPARE(fx->View().PageCount(), 2);
    QCOMPARE(fx->Caption("paginst"), QString("Pagina 1 van 2"));
    // The first Save still asks for a name.
    QVERIFY(fx->Form().CurrentFileName().empty());
  }

  void commandLineDrawingThatFailsIsShownAndStartUpGoesOn() {
    // Clears the record of the first start so the count below covers only this start. The missing
    // file gives one error, and start-up goes on with one empty page.
    fx->dialogs.Reset();
    TEditorEnvironment env = fx->Environment();
    env.DocumentPath = DataPath("bestaat-niet.hsf").toStdString();
    fx->Start(env);
    QCOMPARE(fx->dialogs.Shown().size(), size_t{1});
    QCOMPARE(fx->dialogs.Shown()[0].Type, mtError);
    QCOMPARE(fx->View().PageCount(), 1);
    QCOMPARE(fx->Caption("paginst"), QString("Pagina 1 van 1"));
  }

  // ---- editing commands ----

  void clipboardUndoAndStackingGoToTheView() {
    // The first rectangle starts at index 0. With only it selected, kl21 moves it to index 1 and
    // MoveBack1 returns it to 0. Copy1 then kl11 makes 3 shapes, Undo1 gives 2 and kl17 gives 3
    // again. With all three selected, kl23 makes 1, Ungroup1 makes 3 and kl8 leaves 0.
    TdtpShape* first = fx->AddSelectedRectangle(20, 20, 30, 20);
    fx->AddSelectedRectangle(60, 20, 30, 20);
    fx->View().ClearSelection();
    fx->View().ToggleSelection(first);
    fx->Trigger("kl21");
    QCOMPARE(fx->View().Shapes(1), first);
    fx->Trigger("MoveBack1");
    QCOMPARE(fx->View().Shapes(0), first);
    fx->Trigger("Copy1");
    fx->Trigger("kl11");
    QCOMPARE(fx->View().ShapeCount(), 3);
    fx->Trigger("Undo1");
    QCOMPARE(fx->View().ShapeCount(), 2);
    fx->Trigger("kl17");
    QCOMPARE(fx->View().ShapeCount(), 3);
    fx->View().ClearSelection();
    for (int i = 0; i < 3; ++i) fx->View().ToggleSelection(fx->View().Shapes(i));
    fx->Trigger("kl23");
    QCOMPARE(fx->View().ShapeCount(), 1);
    fx->Trigger("Ungroup1");
    QCOMPARE(fx->View().ShapeCount(), 3);
    fx->Trigger("kl8");
    QCOMPARE(fx->View().ShapeCount(), 0);
  }

  // Failures of these commands pass without a message.
  void swallowedCommandsShowNothing() {
    // Run on an empty drawing with nothing selected, so none of these can act.
    for (const char* name : {"Undo1", "Redo1", "Cut1", "Copy1", "Paste1", "Verwijderen1", "MoveBack1", "MoveFwd1",
                             "ToBkgnd1", "ToFgnd1", "Group1", "Ungroup1"}) {
      fx->Trigger(name);
    }
    QVERIFY(fx->dialogs.Shown().empty());
  }

  void alignButtonsLineUpTheSelection() {
    // The first rectangle spans 20 to 50 across and 20 to 40 down, the second 60 to 70 and 40 to
    // 50. The expected left of 20 and bottom of 50 are the selection's outer edges.
    fx->AddSelectedRectangle(20, 20, 30, 20);
    TdtpShape* second = fx->AddSelectedRectangle(60, 40, 10, 10);
    fx->View().ToggleSelection(fx->View().Shapes(0));
    fx->Trigger("alignleft");
    QCOMPARE(second->BoundsLeft(), 20.0f);
    fx->Trigger("alignbottom");
    QCOMPARE(second->BoundsBottom(), 50.0f);
  }

  void zoomCommands() {
    // kl12 takes the zoom from 100 to 110 and Zoomuit1 back to 100, compared within 0.01; after
    // kl15 the zoom is exactly 100.
    fx->Trigger("kl12");
    QVERIFY(std::abs(fx->View().ZoomPercent() - 110.0f) < 0.01f);
    fx->Trigger("Zoomuit1");
    QVERIFY(std::abs(fx->View().ZoomPercent() - 100.0f) < 0.01f);
    fx->Trigger("kl15");
    QCOMPARE(fx->View().ZoomPercent(), 100.0f);
  }

  // ---- position fields ----

  void fieldsShowTheReportedShapeInTheUsersFormat() {
    TdtpShape* shape = fx->AddSelectedRectangle(1012.5f, 20, 30.25f, 20);
    // The fields show a shape only once the view reports it through ShapeChanged; 1012.5 appears
    // as "1.012,50", with two decimals and point grouping.
    fx->View().ShapeChanged(shape);
    QCOMPARE(Field(1)->text(), QString("1.012,50"));
    QCOMPARE(Field(5)->text(), QString("30,25"));
    QCOMPARE(Field(7)->text(), QString("TdtpRectangleShape"));
    QCOMPARE(Field(9)->text(), QString("0"));
  }

  void typedValuesMoveAndSizeTheFirstSelectedShape_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRectF>("bounds");
    // The rectangle spans 20 to 60 across and 30 to 40 down. Right 100 moves the left to 60 and
    // bottom 50 moves the top to 40, each keeping the size; width and height keep the left and
    // top. Text that is not a number, or empty text, leaves the bounds as they are.
    const QRectF unchanged(20, 30, 40, 10);
    QTest::newRow("left, decimal comma") << 1 << "12,5" << QRectF(12.5, 30, 40, 10);
    QTest::newRow("left, decimal point") << 1 << "12.5" << QRectF(12.5, 30, 40, 10);
    QTest::newRow("right") << 2 << "100" << QRectF(60, 30, 40, 10);
    QTest::newRow("top") << 3 << "5,25" << QRectF(20, 5.25, 40, 10);
    QTest::newRow("bottom") << 4 << "50" << QRectF(20, 40, 40, 10);
    QTest::newRow("width with height") << 5 << "25" << QRectF(20, 30, 25, 10);
    QTest::newRow("height with width") << 6 << "12,5" << QRectF(20, 30, 40, 12.5);
    QTest::newRow("not a number") << 1 << "abc" << unchanged;
    QTest::newRow("empty") << 3 << "" << unchanged;
  }
  void typedValuesMoveAndSizeTheFirstSelectedShape() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QRectF, bounds);
    TdtpShape* shape = fx->AddSelectedRectangle(20, 30, 40, 10);
    fx->View().ShapeChanged(shape);
    Type(field, text);
    const TFloatRect r = shape->GetBoundsRect();
    QCOMPARE(QRectF(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), bounds);
    // A rejected entry shows no message either.
    QVERIFY(fx->dialogs.Shown().empty());
  }

  void typedValueWithoutSelectionChangesNothing() {
    TdtpShape* shape = fx->AddSelectedRectangle(20, 30, 40, 10);
    fx->View().ShapeChanged(shape);
    // The fields still show the shape, but with nothing selected the typed value has no shape to
    // act on.
    fx->View().ClearSelection();
    Type(1, "5");
    QCOMPARE(shape->BoundsLeft(), 20.0f);
  }

  // A drill page of figures, lines, texts and a picture comes back from its file as it was saved. With
  // KIVRANO_SAMPLE_DIR set, the drawing is also kept there as "drill.hsf" to look at in the editor.
  void drillPageSurvivesSaveAndOpen() {
    TdtpComponent& doc = fx->View();
    kivrano::testing::BuildEditorDrillPage(doc, DataPath("goal.png").toStdString());
    const int shapes = doc.ShapeCount();
    const std::string saved = SaveAs("drill.hsf");
    QVERIFY(!saved.empty());
    if (const QByteArray dir = qgetenv("KIVRANO_SAMPLE_DIR"); !dir.isEmpty()) {
      // Removed first because QFile::copy does not overwrite an existing file.
      QFile::remove(QString(dir) + "/drill.hsf");
      QVERIFY(QFile::copy(QString::fromStdString(saved), QString(dir) + "/drill.hsf"));
    }
    // No discards the drawing without saving, so the file reopened below is the only source of the
    // shapes.
    fx->dialogs.Answer(mrNo);
    fx->Trigger("New1");
    fx->dialogs.AnswerFile(saved);
    fx->Trigger("Open1");
    QCOMPARE(doc.ShapeCount(), shapes);
    QCOMPARE(doc.PageWidth(), 297.0f);
    // Counted from the end, the last five shapes are a line, a second line type, a text, a
    // two-line memo and a picture. The picture's width is 60 × 25.4 / 150 ≈ 10.16, using 25.4 mm
    // per inch.
    QCOMPARE(doc.Shapes(shapes - 5)->ClassName(), std::string("TdtpLineShape"));
    QCOMPARE(doc.Shapes(shapes - 4)->ClassName(), std::string("TdtpLineShape2"));
    QCOMPARE(doc.Shapes(1)->BoundsLeft(), 50.0f);
    auto* text = dynamic_cast<TdtpTextShape*>(doc.Shapes(shapes - 3));
    QVERIFY(text);
    QCOMPARE(text->Text(), std::string("Positiespel 4 tegen 2"));
    auto* note = dynamic_cast<TdtpMemoShape*>(doc.Shapes(shapes - 2));
    QVERIFY(note);
    QCOMPARE(note->Lines().size(), size_t{2});
    QCOMPARE(doc.Shapes(shapes - 1)->ClassName(), std::string("TdtpBitmapShape"));
    QCOMPARE(doc.Shapes(shapes - 1)->DocWidth(), 60 * 25.4f / 150);
    auto* run = dynamic_cast<TdtpLineShape*>(doc.Shapes(shapes - 4));
    QVERIFY(run);
    QCOMPARE(run->GetPoint(0).Y, 160.0f);
    QCOMPARE(run->GetPoint(1).X, 230.0f);
  }

  void pressInTheViewCountsAndMarksTheDrawing() {
    QVERIFY(!fx->Form().DrawingChanged());
    // A single press at (5, 5) of the viewport counts one click, marks the drawing as changed and
    // sets field 9 to -1.
    QTest::mouseClick(fx->Form().ViewHost().viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(fx->Form().ClickCount(), 1);
    QVERIFY(fx->Form().DrawingChanged());
    QCOMPARE(Field(9)->text(), QString("-1"));
  }
};

QTEST_MAIN(DocumentCommandsTest)
#include "DocumentCommandsTest.moc"
