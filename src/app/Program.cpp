// kivrano: the drill editor. "kivrano [--language N] [DRAWING.hsf]" starts the editor and opens
// the drawing; a drawing path may also come quoted as one argument.

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QStandardPaths>
#include <QTranslator>

#include "app/MainWindow.h"
#include "app/Unit_Splach.h"
#include "base/Exception.h"
#include "platform/Dialogs.h"
#include "qt/QtDialogs.h"
#include "qt/QtSettingsStore.h"
#include "shapes/dtpShapeClasses.h"

namespace {

using namespace kivrano;

// Failures that reach the event loop are shown as messages, as the toolkit shows errors.
class TKivranoApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const Exception& e) {
      Dialogs().MessageDlg(e.what(), mtError, MsgButtons({mbOK}));
      return true;
    }
  }
};

// The document named on the command line and the language asked for.
void ParseArguments(const QStringList& args, TEditorEnvironment& env) {
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (args[i] == "--language" && i + 1 < args.size()) {
      env.LanguageOverride = args[++i].toInt();
    } else if (env.DocumentPath.empty()) {
      QString path = args[i];
      if (path.size() >= 2 && path.startsWith('"') && path.endsWith('"')) path = path.mid(1, path.size() - 2);
      env.DocumentPath = QDir::current().absoluteFilePath(path).toStdString();
    }
  }
}

// How the user writes numbers: the system locale's separators.
TNumberFormat UserNumberFormat() {
  const QLocale locale;
  TNumberFormat format;
  const QString decimal = locale.decimalPoint();
  const QString group = locale.groupSeparator();
  if (decimal.size() == 1 && decimal[0].unicode() < 0x80) format.DecimalSeparator = decimal[0].toLatin1();
  if (group.size() == 1 && group[0].unicode() < 0x80 && group != decimal) format.ThousandSeparator = group[0].toLatin1();
  return format;
}

}  // namespace

int main(int argc, char** argv) {
  TKivranoApplication app(argc, argv);
  // The user's data folder of the program is then ~/.local/share/kivrano.
  QApplication::setApplicationName("kivrano");
  QApplication::setApplicationDisplayName("Kivrano");

  // The toolkit's own texts (standard buttons, file dialogs) in the system's language, where
  // its translations are installed.
  QTranslator toolkitTexts;
  if (toolkitTexts.load(QLocale(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&toolkitTexts);
  }

  TSplach splash;
  splash.show();
  QApplication::processEvents();

  RegisterStandardShapeClasses();
  TQtDialogs dialogs;
  SetDialogs(&dialogs);
  TQtSettingsStore settings;

  TEditorEnvironment env;
  env.Settings = &settings;
  const QString programDir = QApplication::applicationDirPath();
  env.DataFolders = {programDir.toStdString(), QDir::cleanPath(QDir(programDir).filePath("../share/kivrano")).toStdString()};
  env.UserDataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
  env.LocaleName = QLocale::system().name().toStdString();
  env.NumberFormat = UserNumberFormat();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    env.ScreenWidth = screen->size().width();
    env.ScreenHeight = screen->size().height();
  }
  ParseArguments(app.arguments(), env);

  int rc = 0;
  {
    TMainWindow window(env);
    dialogs.SetParent(&window);
    splash.close();
    // Without a window manager nothing maximises the window: start at the screen's size.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    rc = QApplication::exec();
    dialogs.SetParent(nullptr);
  }
  SetDialogs(nullptr);
  return rc;
}
