#pragma once

// The drill editor's main window as logic, without widgets: its state, the state of its input
// controls, the message table and the language, the document view it owns, the control table of
// every window, start-up and closing, the document commands and the view's event handlers. A
// window toolkit shows it through IDrillShell; tests and kivrano-cli drive it headless.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "drill/Controls.h"
#include "drill/KitColors.h"
#include "drill/MessageTable.h"
#include "drill/PictureFolder.h"
#include "drill/UserNumbers.h"
#include "engine/dtpDocument.h"
#include "platform/Dialogs.h"

namespace kivrano {

class IDrillShell;
class ISettingsStore;

// What the main window needs from outside.
struct TEditorEnvironment {
  // Settings kept between runs; none: kept in memory for this run only.
  ISettingsStore* Settings = nullptr;
  // Folders of the program's read-only data (language files, the "spelers" pictures), searched in
  // order: beside the program, then the installed share folder.
  std::vector<std::string> DataFolders;
  // The user's writable data folder: the drawings folder is made inside it.
  std::string UserDataFolder;
  // The system's locale name ("nl_BE"), for users without a language number of their own.
  std::string LocaleName;
  // A drawing to open at start-up; empty for none.
  std::string DocumentPath;
  // A language number for this run only (0: the stored or the locale's one).
  int LanguageOverride = 0;
  // How the user writes numbers in the fields.
  TNumberFormat NumberFormat;
  // The "spelers" folder; empty: found in DataFolders.
  std::string PictureFolder;
  // The display size in pixels when the window was made.
  int ScreenWidth = 0;
  int ScreenHeight = 0;
};

// The shape the view reported last (the hidden fields Edit7, Edit8, Edit9): class name, display
// name, index in its parent; index -1 after a press in the view.
struct TShapeDescription {
  std::string ClassName;
  std::string DisplayName;
  int Index = -1;
  friend bool operator==(const TShapeDescription&, const TShapeDescription&) = default;
};

// A feature's own state and handlers, kept as long as the main window lives.
class TDrillPart {
 public:
  virtual ~TDrillPart() = default;
  // After a language was applied to the controls.
  virtual void LanguageApplied() {}
  // The main window is destroyed: the feature writes its settings.
  virtual void FormDestroy() {}
};

class TViewerMainForm {
 public:
  explicit TViewerMainForm(TEditorEnvironment environment);
  // Writes the settings of this run unless FormDestroy did.
  ~TViewerMainForm();
  TViewerMainForm(const TViewerMainForm&) = delete;
  TViewerMainForm& operator=(const TViewerMainForm&) = delete;

  // The window around the logic (none: headless).
  void SetShell(IDrillShell* shell) { shell_ = shell; }
  IDrillShell* Shell() const { return shell_; }

  // Puts the view into its window (none: takes it out). A window is not a change of the drawing.
  void SetViewHost(IViewHost* host);
  TdtpComponent& View() { return *dtpComponent1_; }
  const TdtpComponent& View() const { return *dtpComponent1_; }
  TControlTable& Controls() { return controls_; }
  const TControlTable& Controls() const { return controls_; }
  const TMessageTable& Messages() const { return messages_; }
  const TEditorEnvironment& Environment() const { return env_; }
  ISettingsStore& Settings() const { return *settings_; }
  const TPictureFolder& Pictures() const { return pictures_; }
  const TNumberFormat& NumberFormat() const { return env_.NumberFormat; }

  // ---- features ----
  template <typename T>
  T& AddPart(std::unique_ptr<T> part) {
    T& added = *part;
    parts_.push_back(std::move(part));
    return added;
  }
  // The feature of that type; raises std::logic_error when none was added.
  template <typename T>
  T& Part() const {
    for (const auto& part : parts_) {
      if (auto* found = dynamic_cast<T*>(part.get())) return *found;
    }
    throw std::logic_error("no such feature in the main window");
  }

  // ---- the window's state ----
  const std::string& CurrentFileName() const { return currentFileName_; }
  void SetCurrentFileName(std::string name) { currentFileName_ = std::move(name); }
  const std::string& DrawingFolder() const { return drawingFolder_; }
  const std::string& DefaultFileName() const { return defaultFileName_; }
  // The absolute folder the save dialog proposes.
  std::string DrawingFolderPath() const;
  bool DrawingChanged() const { return drawingChanged_; }
  void SetDrawingChanged() { drawingChanged_ = true; }
  int ToolTag() const { return toolTag_; }
  void SetToolTag(int tag) { toolTag_ = tag; }
  int PitchIndex() const { return pitchIndex_; }
  void SetPitchIndex(int index) { pitchIndex_ = index; }
  int ClickCount() const { return clickCount_; }
  void SetClickCount(int count) { clickCount_ = count; }
  const std::string& LastText() const { return lastText_; }
  void SetLastText(std::string text) { lastText_ = std::move(text); }
  int ScreenWidth() const { return env_.ScreenWidth; }
  int ScreenHeight() const { return env_.ScreenHeight; }
  const TShapeDescription& ShapeDescription() const { return shapeDescription_; }
  void SetShapeDescription(TShapeDescription description) { shapeDescription_ = std::move(description); }
  // The language number in effect (0 when no language file applies).
  int LanguageNumber() const { return languageNumber_; }

  // ---- the input controls the tools read ----
  // The colour box LineKleur (initially red).
  const TKitColor& LineKleur() const;
  // The number field Txt1 (initially "1").
  const std::string& Txt1() const;
  // The check box Klein, "Kleine figuren".
  bool Klein() const;
  void SetKlein(bool small);
  // The text colour box TBSKl (initially black), the size list TBSNr (initially "10") and the font
  // list Lettertype (initially "Arial").
  const TKitColor& TBSKl() const;
  const std::string& TBSNr() const;
  const std::string& Lettertype() const;
  // The pressed states of the style buttons StyleB, StyleI, StyleU.
  bool StyleB() const;
  bool StyleI() const;
  bool StyleU() const;
  // The arc tools' arrow option as the class variant letter: 'B' Geen1 (at start), 'A' Beiden1,
  // 'C' Begin1, 'D' Einde1.
  char ArcVariant() const;

  // ---- start-up and closing ----
  // The window is shown for the first time: the captions and settings of the last run come back,
  // then the show handler runs. Later calls do nothing.
  void Show();
  // The show handler: the language, the drawings folder and the drawing of the command line.
  void FormShow();
  // The closing steps; false when the user cancels and the window stays open.
  bool FormClose();
  // acExit1Click, KL1Click: the closing steps, then the main window goes (hidden: the shell closes it).
  bool Close();
  // Writes the settings of this run (view, captions, the features' own).
  void FormDestroy();
  // The page label shows the page now shown; then whatever loading that page or drawing had to
  // leave out is told to the user, once.
  void UpdatePageLabel();
  // Loads the language file of number into the message table and applies it to every window.
  // With store, the number becomes the user's language (value "talen") once it applied; a file
  // that cannot be read is reported and changes nothing.
  void SetLanguage(int number, bool store);

  // ---- the user's actions on controls, as the toolkit passes them on ----
  // What a click on the control does. A failure of its command is shown in a message box, as the
  // toolkit shows errors that reach it; wrong use (a label clicked) raises EControlError.
  void Click(TControl& control);
  void Click(std::string_view name, std::string_view form = kMainForm);
  // What typing or choosing value in the control does (see TControlTable::SetValue).
  void SetValue(TControl& control, const std::string& value);
  void SetValue(std::string_view name, const std::string& value, std::string_view form = kMainForm);
  // Shows an error in a message box, as the window toolkit shows errors that reach it.
  static void ReportError(const std::exception& error);
  // One message naming, page by page, every shape that loading left out or emptied since the last
  // such message; nothing when all was read.
  void TellWhatLoadingLeftOut();

  // ---- document commands ----
  void New1Click();
  void Open1Click();
  // True when the drawing was saved.
  bool Save1Click();
  bool SaveAs1Click();
  void Addnewpageatend2Click();
  void Insertpagehere1Click();
  void DeletePage1Click();
  void NextPage1Click();
  void PreviousPage1Click();
  void Paginainstelling1Click();
  void About1Click();
  // Leaving position field 1 to 6.
  void EditExit(int field);
  void ShowShapeFields(TdtpShape* shape);
  // Runs a document operation; its failure is swallowed, or reported in a message box.
  void RunCommand(const std::function<void()>& operation, bool reported);
  // Asks a question of the message table in a confirmation box (caption line 13).
  int Confirm(int line, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton);
  // The save dialog in the drawings folder, the overwrite question (line overwriteLine) and the
  // save; true when saved, the name then current.
  bool SaveWithDialog(int overwriteLine);
  // Saves to path; a failure is reported and gives false.
  bool SaveTo(const std::string& path);

  // ---- the view's events ----
  // A press in the view, whatever the button: the fields describe no shape, the selection button
  // goes down unless a click-to-place tool waits, the press counts, a waiting tool places its item
  // at the point, the drawing counts as changed.
  void dtpComponent1MouseDown(TMouseButton button, int shift, int x, int y);
  // The item a click-to-place tool builds at a point of the page (millimetres, its top-left corner).
  using TPlacement = std::function<std::unique_ptr<TdtpShape>(TFloatPoint at)>;
  // The next press in the view while ToolTag is tag places what build makes, with AddShape.
  void RegisterPlacement(int tag, TPlacement build);

 private:
  void ConfigureView();
  void ConnectViewEvents();
  void ControlChanged(const TControl& control);
  // The language number the user chose (stored or on the command line), 0 for none.
  int ConfiguredLanguageNumber() const;
  // The language of a user without a choice: the system's where a file exists for it, else Dutch.
  int DefaultLanguageNumber() const;
  void ApplyStartLanguage();
  // Applies the message table to every window as the texts of language number.
  void ApplyTexts(int number);
  // Marks the language in effect in the language menu.
  void CheckLanguageChoice();
  void RebuildPopupMenu();
  void OpenStartDocument();
  void RestoreViewSettings();
  void StoreViewSettings() const;
  // Asks whether to save the changes first; false when the user cancels or the save does not happen.
  bool SaveChangesFirst();
  TFileDialogOptions FileDialogOptions(const std::string& title) const;

  TEditorEnvironment env_;
  std::unique_ptr<ISettingsStore> ownSettings_;
  ISettingsStore* settings_ = nullptr;
  IDrillShell* shell_ = nullptr;
  TPictureFolder pictures_;
  TMessageTable messages_;
  TControlTable controls_;
  std::unique_ptr<TdtpComponent> dtpComponent1_;
  std::vector<std::unique_ptr<TDrillPart>> parts_;
  std::vector<std::pair<int, TPlacement>> placements_;

  std::string currentFileName_;
  std::string drawingFolder_ = "tekeningen";
  std::string defaultFileName_ = "test";
  std::string saveDialogFolder_;
  bool drawingChanged_ = false;
  int toolTag_ = 0;
  int pitchIndex_ = 0;
  int clickCount_ = 0;
  std::string lastText_;
  TShapeDescription shapeDescription_;
  int languageNumber_ = 0;
  bool shown_ = false;
  bool destroyed_ = false;
};

// Registers the controls and handlers of every feature of the editor (drill/Parts.cpp).
void RegisterParts(TControlTable& controls, TViewerMainForm& form);

}  // namespace kivrano
