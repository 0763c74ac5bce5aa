// The settings file of the program and the file filters of its dialogs.

#include <QTemporaryDir>
#include <QTest>

#include "qt/QtDialogs.h"
#include "qt/QtSettingsStore.h"

using namespace kivrano;

class QtSettingsStoreTest : public QObject {
  Q_OBJECT

 private slots:
  // The inner block ends the first store's life before the second opens the same file, so the
  // second store can only see what Flush wrote.
  void groupsAndValuesSurviveInTheFile() {
    QTemporaryDir dir;
    const QString file = dir.filePath("kivrano.ini");
    {
      TQtSettingsStore store(file);
      // On a new file the key is absent, so the read without a default gives no value.
      QVERIFY(!store.ReadString("kivrano", "talen"));
      store.WriteString("kivrano", "talen", "3");
      store.WriteString("user", "Kwaliteit2", "Élevée");
      store.Flush();
    }
    TQtSettingsStore again(file);
    QCOMPARE(again.ReadString("kivrano", "talen", ""), std::string("3"));
    QCOMPARE(again.ReadString("user", "Kwaliteit2", ""), std::string("Élevée"));
    // "talen" exists only in the "kivrano" group, so the default comes back: groups keep their
    // keys apart.
    QCOMPARE(again.ReadString("user", "talen", "none"), std::string("none"));
  }

  void fileFiltersTakeTheToolkitsForm() {
    // A "label|patterns" pair becomes "label (patterns)" with semicolons turned into spaces, pairs
    // are joined by ";;", and text without a bar gives an empty filter.
    QCOMPARE(QtFileFilter("Tekeningen|*.hsf"), QString("Tekeningen (*.hsf)"));
    QCOMPARE(QtFileFilter("Pictures|*.png;*.jpg|All|*"), QString("Pictures (*.png *.jpg);;All (*)"));
    QCOMPARE(QtFileFilter("no pattern"), QString());
  }
};

QTEST_MAIN(QtSettingsStoreTest)
#include "QtSettingsStoreTest.moc"
