// The main window and the editor's other windows as the user sees them: every control of the table
// as a widget of its name showing its caption or hint, clicks, edits and choices reaching the
// logic, the logic's changes reaching the widgets, the windows opening and closing, and what only
// the window keeps (the splitter).

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "EditorTestSupport.h"
#include "app/ControlWidgets.h"
#include "app/FormDialog.h"
#include "drill/EditorSettings.h"
#include "qt/QtViewHost.h"
#include "shapes/dtpTextShape.h"

using namespace kivrano;
using namespace kivrano::test;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// What the widget of a control shows as its text and as its tool tip.
void ExpectShown(const QObject* object, const TControl& c) {
  const QString what = Q(c.Form() + "." + c.Name());
  QVERIFY2(object, qPrintable(what + ": no widget"));
  QCOMPARE(object->objectName(), Q(c.Name()));
  if (auto* action = qobject_cast<const QAction*>(object)) {
    QVERIFY2(action->isSeparator() == (c.Kind() == ckSeparator), qPrintable(what));
    if (action->isSeparator()) return;
    QCOMPARE(action->text(), Q(c.Kind() == ckToolButton && c.Caption().empty() ? c.Hint() : c.Caption()));
    QCOMPARE(action->toolTip(), Q(c.Hint().empty() ? c.Caption() : c.Hint()));
  } else if (auto* menu = qobject_cast<const QMenu*>(object)) {
    QCOMPARE(menu->title(), Q(c.Caption()));
  } else if (auto* bar = qobject_cast<const QToolBar*>(object)) {
    QCOMPARE(bar->windowTitle(), Q(c.Caption()));
  } else if (auto* window = qobject_cast<const QWidget*>(object); window && window->isWindow()) {
    QCOMPARE(window->windowTitle(), Q(c.Caption()));
  } else if (auto* dropDown = qobject_cast<const QToolButton*>(object)) {
    QCOMPARE(dropDown->toolTip(), Q(c.Hint()));
  } else if (auto* button = qobject_cast<const QAbstractButton*>(object)) {
    QCOMPARE(button->text(), Q(c.Caption()));
    QCOMPARE(button->toolTip(), Q(c.Hint()));
  } else if (auto* label = qobject_cast<const QLabel*>(object)) {
    if (c.Kind() == ckLabel || c.Kind() == ckStatusPanel) QCOMPARE(label->text(), Q(c.Caption()));
    if (c.Kind() == ckLink) QVERIFY(label->text().contains(Q(c.Caption())));
    if (c.Kind() == ckImage) QVERIFY(!label->pixmap().isNull());
  } else if (auto* widget = qobject_cast<const QWidget*>(object)) {
    QCOMPARE(widget->toolTip(), Q(c.Hint()));
  }
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TEditorFixture> fx;

  TControl& Control(const char* name, const char* form = kMainForm) { return fx->Form().Controls().Get(name, form); }
  // The tool-bar button of a tool button's action.
  QWidget* ButtonOf(const char* name) {
    auto* action = fx->Widget<QAction>(name);
    for (QToolBar* bar : fx->Window().findChildren<QToolBar*>()) {
      if (QWidget* button = bar->widgetForAction(action)) return button;
    }
    return nullptr;
  }

 private slots:
  void init() {
    fx = std::make_unique<TEditorFixture>();
    WriteLanguageFile(fx->languages.path(), "engels.ver", LanguageLines("EN", 260));
    fx->Start();
  }
  void cleanup() { fx.reset(); }

  // Every control of every window is a widget, action or menu of its name inside its window,
  // showing its caption or hint, in Dutch and after switching to English.
  void everyControlIsShownWithItsTexts() {
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) fx->Trigger("Taal3");
      for (const auto& c : fx->Form().Controls().All()) {
        QObject* object = fx->Window().Widgets().Find(*c);
        QWidget* window = c->Form() == kMainForm ? static_cast<QWidget*>(&fx->Window()) : fx->Window().Dialog(c->Form());
        QVERIFY2(window, qPrintable(Q(c->Form())));
        if (c->Kind() != ckForm) QCOMPARE(window->findChild<QObject*>(Q(c->Name())) != nullptr, true);
        ExpectShown(object, *c);
      }
    }
    QCOMPARE(fx->Widget<QMenu>("File1")->title(), QString("EN 17"));
    QCOMPARE(fx->Widget<QLabel>("paginst")->text(), QString("EN page 1 / 1"));
  }

  void menusAndRowsStandInTheirOrder() {
    QStringList menus;
    // A top-level item without a menu (Auteur1) is an action of its own.
    for (QAction* action : fx->Window().menuBar()->actions()) {
      menus << (action->menu() ? action->menu()->objectName() : action->objectName());
    }
    QCOMPARE(menus, QStringList({"File1", "MenuItem1", "Shape1", "Page1", "Auteur1", "Help1"}));
    QStringList file;
    for (QAction* action : fx->Widget<QMenu>("File1")->actions()) file << action->objectName();
    QCOMPARE(file, QStringList({"Open1", "New1", "Save1", "SaveAs1", "Paginainstelling1", "File1_Sep100", "acExit1"}));
    // Bars without tools yet stay hidden; the first row, the text tools, the bars of the text and
    // player settings and the left bar show.
    for (const char* shown : {"ToolbarKL", "Toolbar971", "TBLetter", "TBLIne", "Toolbar974"}) {
      QVERIFY2(fx->Widget<QToolBar>(shown)->isVisible(), shown);
    }
    for (const char* hidden : {"Toolbar972", "Toolbar973", "Toolbar975"}) {
      QVERIFY2(!fx->Widget<QToolBar>(hidden)->isVisible(), hidden);
    }
    QCOMPARE(fx->Window().toolBarArea(fx->Widget<QToolBar>("Toolbar974")), Qt::LeftToolBarArea);
    QVERIFY(fx->Window().toolBarBreak(fx->Widget<QToolBar>("Toolbar971")));
    QVERIFY(fx->Window().toolBarBreak(fx->Widget<QToolBar>("Toolbar972")));
    QVERIFY(!fx->Widget<QToolBar>("ToolbarKL")->isMovable());
    QVERIFY(!fx->Widget<QAction>("KL1")->icon().isNull());
  }

  void toolButtonClicksReachTheLogic() {
    fx->Trigger("Addnewpageatend2");
    QCOMPARE(fx->View().CurrentPageIndex(), 1);
    QWidget* previous = ButtonOf("kl18");
    QVERIFY(previous);
    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(fx->View().CurrentPageIndex(), 0);
    QCOMPARE(fx->Widget<QLabel>("paginst")->text(), QString("Pagina 1 van 2"));
    // A latched or two-state button shows the logic's state.
    QTest::mouseClick(ButtonOf("StyleB"), Qt::LeftButton);
    QVERIFY(fx->Form().StyleB());
    QVERIFY(fx->Widget<QAction>("StyleB")->isChecked());
  }

  void fieldsListsAndCheckBoxesReachTheLogic() {
    QTest::mouseClick(fx->Widget<QCheckBox>("Klein"), Qt::LeftButton);
    QVERIFY(fx->Form().Klein());
    auto* colour = fx->Widget<QComboBox>("LineKleur");
    QCOMPARE(colour->currentIndex(), 9);
    colour->setCurrentIndex(12);
    emit colour->activated(12);
    QCOMPARE(fx->Form().LineKleur().Number, 13);
    TdtpShape* shape = fx->AddSelectedRectangle(20, 30, 40, 10);
    fx->View().ShapeChanged(shape);
    auto* left = fx->Widget<QLineEdit>("Edit1");
    QCOMPARE(left->text(), QString("20,00"));
    left->setFocus();
    left->selectAll();
    QTest::keyClicks(left, "12,5");
    QTest::keyClick(left, Qt::Key_Return);
    QCOMPARE(shape->BoundsLeft(), 12.5f);
    // The logic changing a control shows in its widget.
    fx->Form().SetKlein(false);
    QVERIFY(!fx->Widget<QCheckBox>("Klein")->isChecked());
  }

  void pressInTheViewCountsAndMarksTheDrawing() {
    QVERIFY(!fx->Form().DrawingChanged());
    QTest::mouseClick(fx->Window().ViewHost().viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(fx->Form().ClickCount(), 1);
    QVERIFY(fx->Form().DrawingChanged());
  }

  // While a text is edited in place its keys are the text's, not the menus' shortcuts.
  void editedTextTakesShortcutKeys() {
    fx->Window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&fx->Window()));
    auto text = std::make_unique<TdtpTextShape>();
    text->SetFontHeight(10);
    text->SetText("WWW");
    text->SetDocLeft(20);
    text->SetDocTop(20);
    TdtpTextShape* edited = text.get();
    fx->View().AddShape(std::move(text));
    const TFloatRect r = edited->GetBoundsRect();
    const TFloatPoint at = fx->View().PageToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    QWidget* viewport = fx->Window().ViewHost().viewport();
    const QPoint p(static_cast<int>(at.X), static_cast<int>(at.Y));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, p);
    QCOMPARE(fx->View().DragState(), dsEditing);
    const int shapes = fx->View().ShapeCount();
    fx->View().Host()->SetClipboardText("pasted");
    QTest::keyClick(&fx->Window().ViewHost(), Qt::Key_End);
    QTest::keyClick(&fx->Window().ViewHost(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(fx->View().ShapeCount(), shapes);
    QCOMPARE(QString::fromStdString(edited->Text()), QString("WWWpasted"));
  }

  void pageSettingsWindowOpensAppliesAndCloses() {
    QTest::mouseClick(ButtonOf("kl7"), Qt::LeftButton);
    TFormDialog* dialog = fx->Window().Dialog(kPageSettingsForm);
    QVERIFY(dialog->isVisible());
    QTest::mouseClick(dialog->findChild<QRadioButton*>("Liggend"), Qt::LeftButton);
    QVERIFY(Control("Liggend", kPageSettingsForm).Checked());
    QVERIFY(!dialog->findChild<QRadioButton*>("Staand")->isChecked());
    QTest::mouseClick(dialog->findChild<QPushButton*>("Sluiten"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(fx->View().PageWidth(), 297.0f);
    // The window's own close button asks the logic: a bad number keeps it open.
    fx->Trigger("Paginainstelling1");
    QTest::mouseClick(dialog->findChild<QRadioButton*>("Eigen"), Qt::LeftButton);
    auto* height = dialog->findChild<QLineEdit*>("Lengte");
    height->setText("lang");
    emit height->textEdited("lang");
    dialog->close();
    QVERIFY(dialog->isVisible());
    QCOMPARE(fx->dialogs.Shown().back().Type, mtError);
    height->setText("150");
    emit height->textEdited("150");
    dialog->close();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(fx->View().PageHeight(), 150.0f);
  }

  void infoWindowShowsTheTextsOfTheLanguage() {
    fx->Trigger("About1");
    TFormDialog* info = fx->Window().Dialog(kInfoForm);
    QVERIFY(info->isVisible());
    QCOMPARE(info->windowTitle(), QString("Info"));
    QCOMPARE(info->findChild<QLabel*>("Versie")->text(), QString("Versie 5.2"));
  }

  void closingAsksOnceTheDrawingChanged() {
    fx->Form().SetDrawingChanged();
    fx->dialogs.Answer(mrCancel);
    QVERIFY(!fx->Window().close());
    QVERIFY(fx->Window().isVisible());
    QCOMPARE(fx->dialogs.Shown().back().Text, std::string("Wilt u eerst de wijzigingen opslaan?"));
    fx->dialogs.Answer(mrNo);
    fx->Trigger("KL1");
    QVERIFY(!fx->Window().isVisible());
  }

  void splitterSurvivesARestart() {
    fx->Window().findChild<QSplitter*>("Splitter1")->setSizes({600, 300});
    fx->Destroy();
    QVERIFY(fx->settings.ReadString(kViewGroup, kSplitterKey));
    fx->Start();
    QCOMPARE(fx->Window().findChild<QSplitter*>("Splitter1")->sizes().at(1), 300);
  }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
