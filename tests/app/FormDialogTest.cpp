// A window built from its controls alone: a tool bar, a label, a view of a document of its own and a
// button, with the logic deciding when it shows and closes.

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "app/ControlWidgets.h"
#include "app/FormDialog.h"
#include "drill/Main.h"
#include "qt/QtViewHost.h"

using namespace kivrano;

// Builds a dialog from a control table alone and checks that its widgets reach the table's
// handlers. The dialog's visibility follows the table only when MirrorVisibility is called.
class FormDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void windowOfToolBarLabelViewAndButton() {
    TViewerMainForm form{TEditorEnvironment{}};
    TdtpComponent document;
    // Counts the clicks that reach the tool button's handler.
    int pages = 0;
    TControlTable& t = form.Controls();
    t.Add({.Name = "TPreview", .Kind = ckForm, .Caption = "Afdrukvoorbeeld"});
    t.Add({.Form = "TPreview", .Name = "Toolbar971", .Kind = ckToolBar, .Order = 10});
    t.Add({.Form = "TPreview", .Name = "ToolbarButton974", .Parent = "Toolbar971", .Hint = "next",
           .OnClick = [&pages] { ++pages; }});
    t.Add({.Form = "TPreview", .Name = "Label1", .Kind = ckLabel, .Order = 20, .Caption = "Pagina 1 van 1"});
    t.Add({.Form = "TPreview", .Name = "dtpComponent1", .Kind = ckView, .Order = 30, .View = &document});
    // Close hides the form in the table only; the dialog follows at the next MirrorVisibility.
    t.Add({.Form = "TPreview", .Name = "Close", .Kind = ckButton, .Order = 40, .Caption = "Sluiten",
           .OnClick = [&t] { t.HideForm(t.Get("TPreview", "TPreview")); }});
    // The form control is looked up with its own name for both arguments.
    TControl& window = t.Get("TPreview", "TPreview");
    TControlWidgets widgets(form);
    {
      // Scoped so the dialog is destroyed before the document, the widgets and the form declared
      // above it.
      TFormDialog dialog(form, window, widgets, nullptr);
      auto* view = dialog.findChild<TQtViewHost*>("dtpComponent1");
      QVERIFY(view);
      QCOMPARE(view->Document(), &document);
      QCOMPARE(dialog.findChild<QLabel*>("Label1")->text(), QString("Pagina 1 van 1"));
      auto* bar = dialog.findChild<QToolBar*>("Toolbar971");
      QVERIFY(bar);
      QTest::mouseClick(bar->widgetForAction(dialog.findChild<QAction*>("ToolbarButton974")), Qt::LeftButton);
      QCOMPARE(pages, 1);
      // Once shown through the table and mirrored, the dialog is application-modal.
      t.ShowForm(window, true);
      dialog.MirrorVisibility();
      QVERIFY(dialog.isVisible());
      QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
      QTest::mouseClick(dialog.findChild<QPushButton*>("Close"), Qt::LeftButton);
      dialog.MirrorVisibility();
      QVERIFY(!dialog.isVisible());
      // The view lets go of the document before the dialog is destroyed.
      view->SetDocument(nullptr);
    }
  }
};

QTEST_MAIN(FormDialogTest)
#include "FormDialogTest.moc"
