/*
 * Runs the main window's logic. The constructor chooses the settings store, hooks control changes,
 * sets the view's defaults, registers the features, then builds the context menu and connects the
 * view's events. Show restores the stored captions and view settings and then runs FormShow, which
 * applies the start language and opens the start drawing. SetLanguage and ApplyTexts load a file
 * into messages_ and push it to the controls, the features, the context menu and the page label.
 * FormClose asks whether to save; FormDestroy writes the settings once, whether it is called
 * directly or from the destructor.
 */
#include "drill/Main.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "base/Exception.h"
#include "drill/EditorSettings.h"
#include "drill/Languages.h"
#include "drill/PageSettings.h"
#include "drill/Shell.h"
#include "engine/dtpLoadWarnings.h"
#include "engine/dtpPage.h"
#include "platform/SettingsStore.h"

namespace kivrano {

namespace {

// True only when the whole text is an integer: "12" gives 12, while "12a" and "" give false and
// leave no usable value.
bool ParseInt(const std::string& text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Stored numbers are always read in TNumberFormat::C(), not in the user's env_.NumberFormat, so
// they read back the same whatever the user's format.
bool ParseFloat(const std::string& text, double& value) {
  return ParseUserNumber(text, TNumberFormat::C(), value);
}

}  // namespace

// With no PictureFolder given, the "spelers" folder is searched in DataFolders.
TViewerMainForm::TViewerMainForm(TEditorEnvironment environment)
    : env_(std::move(environment)),
      pictures_(env_.PictureFolder.empty() ? TPictureFolder::Find(env_.DataFolders) : TPictureFolder(env_.PictureFolder)),
      dtpComponent1_(std::make_unique<TdtpComponent>()) {
  // Without an outside store, the form owns an in-memory one, and settings last for this run only.
  if (env_.Settings) {
    settings_ = env_.Settings;
  } else {
    ownSettings_ = std::make_unique<TMemorySettingsStore>();
    settings_ = ownSettings_.get();
  }
  controls_.OnChanged = [this](const TControl& control) { ControlChanged(control); };
  ConfigureView();
  // RebuildPopupMenu comes after RegisterParts, since it returns at once while PopupMenu1 is not
  // registered.
  RegisterParts(controls_, *this);
  RebuildPopupMenu();
  ConnectViewEvents();
}

TViewerMainForm::~TViewerMainForm() {
  try {
    FormDestroy();
  } catch (const std::exception&) {
    // Settings that cannot be written are lost; the window goes anyway.
  }
  // Cleared so that no later change of a control calls back into this form while its members are
  // being destroyed.
  controls_.OnChanged = nullptr;
}

// ---- the view ----

void TViewerMainForm::ConfigureView() {
  TdtpComponent& doc = *dtpComponent1_;
  // The default page is A4 portrait in millimetres, with margins of 10 and a grid of 5.
  doc.SetDefaultPageWidth(210);
  doc.SetDefaultPageHeight(297);
  doc.SetDefaultMarginLeft(10);
  doc.SetDefaultMarginTop(10);
  doc.SetDefaultMarginRight(10);
  doc.SetDefaultMarginBottom(10);
  doc.SetDefaultGridSize(5);
  doc.SetHelperMethod(hmGrid);
  doc.SetMode(vmEdit);
  doc.SetViewStyle(vsNormal);
  doc.SetRenderDPI(300);
  doc.SetQuality(sfLinear);
  doc.SetPrintQuality(pqHigh);
  doc.SetUndoPastSave(true);
  doc.SetShowMargins(true);
  doc.SetColor(clAppWorkSpace);
  doc.SetModified(false);
  // The view shows its margins and a zoom of 100 %.
  doc.ResetZoom();
}

// Whatever events SetHost raises, the flag is set back, so attaching or removing a window does not
// ask for a save on close.
void TViewerMainForm::SetViewHost(IViewHost* host) {
  const bool changed = drawingChanged_;
  dtpComponent1_->SetHost(host);
  drawingChanged_ = changed;
}

void TViewerMainForm::ConnectViewEvents() {
  TdtpComponent& doc = *dtpComponent1_;
  auto show = [this](TdtpDocument*, TdtpShape* shape) { ShowShapeFields(shape); };
  doc.OnShapeChanged = show;
  doc.OnFocusShape = show;
  doc.OnShapeEditClosed = show;
  doc.OnShapeInsertClosed = show;
  doc.OnPageChanged = [this](TdtpDocument*, TdtpPage*) { drawingChanged_ = true; };
  // Cleared so the fields never describe a shape that no longer exists.
  doc.OnShapeDestroy = [this](TdtpDocument*, TdtpShape*) { shapeDescription_ = TShapeDescription{}; };
  doc.OnMouseDown = [this](TdtpDocument*, TMouseButton button, int shift, int x, int y) {
    dtpComponent1MouseDown(button, shift, x, y);
  };
  // The gauge runs while a drawing loads or saves and empties when it is done.
  doc.OnProgress = [this](TdtpDocument*, TdtpProgressType, int, int, float percent) {
    // percent is a fraction: 0.42 shows 42. At 1 or more the gauge is set to 0, which empties it
    // when the work is done.
    if (TControl* gauge = controls_.Find("Gauge")) gauge->SetPosition(percent >= 1 ? 0 : static_cast<int>(percent * 100));
  };
}

void TViewerMainForm::dtpComponent1MouseDown(TMouseButton, int, int x, int y) {
  shapeDescription_ = TShapeDescription{};
  // A tool tag of 0 means no click-to-place tool is waiting.
  if (toolTag_ == 0) {
    if (TControl* selection = controls_.Find("Bselectie")) selection->SetChecked(true);
  }
  const TFloatPoint at = dtpComponent1_->ScreenToPage(TFloatPoint{static_cast<float>(x), static_cast<float>(y)});
  ++clickCount_;
  // With several placements registered for one tag, the first one registered is used.
  const auto placement = std::find_if(placements_.begin(), placements_.end(),
                                      [this](const auto& entry) { return entry.first == toolTag_; });
  if (placement != placements_.end()) {
    // A picture that cannot be loaded leaves the tool waiting for the next press.
    dtpComponent1_->AddShape(placement->second(at));
    toolTag_ = 0;
  }
  // Set on every press, even one that places nothing.
  drawingChanged_ = true;
}

void TViewerMainForm::RegisterPlacement(int tag, TPlacement build) {
  placements_.emplace_back(tag, std::move(build));
}

// ---- input controls ----

const TKitColor& TViewerMainForm::LineKleur() const { return KitColorAt(controls_.Get("LineKleur").ItemIndex()); }
const std::string& TViewerMainForm::Txt1() const { return controls_.Get("Txt1").Text(); }
bool TViewerMainForm::Klein() const { return controls_.Get("Klein").Checked(); }
void TViewerMainForm::SetKlein(bool small) { controls_.Get("Klein").SetChecked(small); }
// ItemIndex values outside 0 to 15, such as -1 when nothing is chosen, give black through
// KitColorAt.
const TKitColor& TViewerMainForm::TBSKl() const { return KitColorAt(controls_.Get("TBSKl").ItemIndex()); }
const std::string& TViewerMainForm::TBSNr() const { return controls_.Get("TBSNr").Text(); }
const std::string& TViewerMainForm::Lettertype() const { return controls_.Get("Lettertype").Text(); }
bool TViewerMainForm::StyleB() const { return controls_.Get("StyleB").Checked(); }
bool TViewerMainForm::StyleI() const { return controls_.Get("StyleI").Checked(); }
bool TViewerMainForm::StyleU() const { return controls_.Get("StyleU").Checked(); }

// The items are checked in order and the first checked one wins; with none checked the result is
// 'B'.
char TViewerMainForm::ArcVariant() const {
  if (controls_.Get("Beiden1").Checked()) return 'A';
  if (controls_.Get("Begin1").Checked()) return 'C';
  if (controls_.Get("Einde1").Checked()) return 'D';
  return 'B';
}

// ---- the user's actions ----

void TViewerMainForm::ReportError(const std::exception& error) {
  Dialogs().MessageDlg(error.what(), mtError, MsgButtons({mbOK}));
}

// Only Exception is turned into a message box; other exceptions reach the caller.
void TViewerMainForm::Click(TControl& control) {
  try {
    controls_.Click(control);
  } catch (const Exception& e) {
    ReportError(e);
  }
}

void TViewerMainForm::Click(std::string_view name, std::string_view form) { Click(controls_.Get(name, form)); }

void TViewerMainForm::SetValue(TControl& control, const std::string& value) {
  try {
    controls_.SetValue(control, value);
  } catch (const Exception& e) {
    ReportError(e);
  }
}

void TViewerMainForm::SetValue(std::string_view name, const std::string& value, std::string_view form) {
  SetValue(controls_.Get(name, form), value);
}

void TViewerMainForm::ControlChanged(const TControl& control) {
  // The view's context menu shows the captions of its items.
  if (control.Parent() == "PopupMenu1") RebuildPopupMenu();
  if (shell_) shell_->ControlChanged(control);
}

void TViewerMainForm::RebuildPopupMenu() {
  const TControl* menu = controls_.Find("PopupMenu1");
  if (!menu) return;
  std::vector<TViewMenuItem> items;
  for (TControl* item : controls_.Children(*menu)) {
    if (item->Kind() != ckMenuItem || !item->Visible()) continue;
    // Each menu entry goes through Click, so a failing command is reported just as a toolkit click
    // would be.
    items.push_back({item->Caption(), item->Enabled(), [this, item] { Click(*item); }});
  }
  dtpComponent1_->SetPopupMenu(std::move(items));
}

// ---- language ----

int TViewerMainForm::ConfiguredLanguageNumber() const {
  // A command-line number wins over the stored "talen" value; a missing or non-numeric stored
  // value gives 0.
  if (env_.LanguageOverride > 0) return env_.LanguageOverride;
  int stored = 0;
  return ParseInt(settings_->ReadString(kProgramGroup, kLanguageKey, ""), stored) ? stored : 0;
}

int TViewerMainForm::DefaultLanguageNumber() const {
  const int fromLocale = LanguageOfLocale(env_.LocaleName);
  // The system's language is used only when its file is found: "fr_FR" gives 2 if frans.ver
  // exists, and 1 otherwise.
  if (fromLocale > 0 && !FindLanguageFile(env_.DataFolders, LanguageFileName(fromLocale)).empty()) return fromLocale;
  return 1;
}

void TViewerMainForm::ApplyStartLanguage() {
  // A configured number is applied without storing it again.
  if (const int configured = ConfiguredLanguageNumber()) return SetLanguage(configured, false);
  // Dutch is built in: without its file the built-in texts serve, with no message.
  const int number = DefaultLanguageNumber();
  if (FindLanguageFile(env_.DataFolders, LanguageFileName(number)).empty()) {
    ApplyTexts(number);
  } else {
    SetLanguage(number, false);
  }
}

void TViewerMainForm::SetLanguage(int number, bool store) {
  const std::string fileName = LanguageFileName(number);
  // A number without a file skips loading, and the current table is applied as it is.
  if (!fileName.empty()) {
    const std::string path = FindLanguageFile(env_.DataFolders, fileName);
    try {
      if (path.empty()) throw Exception("Language file \"" + fileName + "\" not found");
      const TLanguageText text = ReadLanguageFile(path);
      // Resetting first makes lines that the file lacks fall back to the built-in texts, not to
      // the previous language's.
      messages_.ResetToBuiltIn();
      messages_.Replace(text.Lines);
      // A short or damaged file still gives what it can; the user learns which file to mend.
      if (text.FirstBadLine > 0) Dialogs().MessageDlg(LanguageFileProblemMessage(path, text), mtWarning, MsgButtons({mbOK}));
    } catch (const Exception& e) {
      // The texts stay as they are.
      ReportError(e);
      // The language menu is marked again, so it shows the language that is still in effect.
      CheckLanguageChoice();
      return;
    }
  }
  // Only a language that could be applied becomes the user's.
  if (store) settings_->WriteString(kProgramGroup, kLanguageKey, std::to_string(number));
  ApplyTexts(number);
}

void TViewerMainForm::ApplyTexts(int number) {
  // The number is set first, so CheckLanguageChoice marks it; the context menu is rebuilt
  // afterwards because captions have changed.
  languageNumber_ = number;
  ApplyLanguage(messages_, controls_);
  CheckLanguageChoice();
  for (const auto& part : parts_) part->LanguageApplied();
  RebuildPopupMenu();
  UpdatePageLabel();
}

void TViewerMainForm::CheckLanguageChoice() {
  for (const TLanguageChoice& choice : kLanguageChoices) {
    // The menu items are "Taal1" to "Taal3"; items that are not registered are passed over.
    if (TControl* item = controls_.Find("Taal" + std::to_string(choice.Number))) {
      item->SetChecked(choice.Number == languageNumber_);
    }
  }
}

void TViewerMainForm::UpdatePageLabel() {
  const TdtpComponent& doc = *dtpComponent1_;
  // The index counts from 0: page index 1 of 4 shows the text of line mlPage, then "2", the text
  // of line mlOf, then "4".
  controls_.Get("paginst").SetCaption(messages_.Line(mlPage) + std::to_string(doc.CurrentPageIndex() + 1) +
                                      messages_.Line(mlOf) + std::to_string(doc.PageCount()));
  TellWhatLoadingLeftOut();
}

void TViewerMainForm::TellWhatLoadingLeftOut() {
  std::string text;
  // TakeLoadWarnings hands over the warnings, so each one is told only once.
  for (const auto& [page, line] : LoadWarningsByPage(dtpComponent1_->TakeLoadWarnings())) {
    if (!text.empty()) text += "\n";
    text += line;
  }
  if (!text.empty()) Dialogs().MessageDlg(text, mtWarning, MsgButtons({mbOK}));
}

// ---- start-up and closing ----

void TViewerMainForm::Show() {
  // Only the first call restores settings and runs FormShow.
  if (shown_) return;
  shown_ = true;
  RestoreCaptions(*settings_, controls_, messages_);
  RestoreViewSettings();
  FormShow();
}

void TViewerMainForm::FormShow() {
  ApplyStartLanguage();
  drawingFolder_ = "tekeningen";
  defaultFileName_ = "test";
  // The drawing is opened before the label is updated, so the label counts that drawing's pages.
  OpenStartDocument();
  UpdatePageLabel();
}

bool TViewerMainForm::FormClose() {
  // Written before the question, so a cancelled close also keeps the folder.
  settings_->WriteString(kProgramGroup, kFolderKey, drawingFolder_);
  if (drawingChanged_) {
    const int answer = Confirm(mlSaveChanges, MsgButtons({mbYes, mbNo, mbCancel}), mbYes);
    // A save that does not happen (its dialog cancelled, or failed) keeps the window open.
    if (answer == mrCancel || answer == mrNone || (answer == mrYes && !Save1Click())) return false;
  }
  return true;
}

bool TViewerMainForm::Close() {
  if (!FormClose()) return false;
  controls_.HideForm(controls_.Get(kMainForm, kMainForm));
  return true;
}

void TViewerMainForm::FormDestroy() {
  if (destroyed_) return;
  // The guard makes a second call, such as the one from the destructor, do nothing.
  destroyed_ = true;
  for (const auto& part : parts_) part->FormDestroy();
  StoreViewSettings();
  StoreCaptions(*settings_, controls_, messages_);
  // Flush comes after every write, so the features' settings, the view settings and the captions
  // go out together.
  settings_->Flush();
}

// ---- settings ----

void TViewerMainForm::RestoreViewSettings() {
  const ISettingsStore& store = *settings_;
  int quality = 0;
  // An unparsable or out-of-range stored value leaves the value from ConfigureView: pqHigh, or 300
  // for the render DPI.
  if (ParseInt(store.ReadString(kViewGroup, kPrintQualityKey, ""), quality) && quality >= pqLow && quality <= pqDevice) {
    dtpComponent1_->SetPrintQuality(static_cast<TPrintQualityType>(quality));
  }
  double dpi = 0;
  if (ParseFloat(store.ReadString(kViewGroup, kRenderDpiKey, ""), dpi) && dpi >= kMinRenderDpi && dpi <= kMaxRenderDpi) {
    dtpComponent1_->SetRenderDPI(static_cast<float>(dpi));
  }
  saveDialogFolder_ = store.ReadString(kViewGroup, kSaveFolderKey, "");
}

void TViewerMainForm::StoreViewSettings() const {
  ISettingsStore& store = *settings_;
  store.WriteString(kViewGroup, kPrintQualityKey, std::to_string(dtpComponent1_->PrintQuality()));
  // Rounds to three decimals: 150.12345 × 1000 = 150123.45 becomes 150123, and is stored as
  // 150.123.
  store.WriteString(kViewGroup, kRenderDpiKey, FormatPlain(std::nearbyint(dtpComponent1_->RenderDPI() * 1000) / 1000));
  store.WriteString(kViewGroup, kSaveFolderKey, saveDialogFolder_);
}

std::string TViewerMainForm::DrawingFolderPath() const {
  // drawingFolder_ is relative, so it is joined to the user's data folder: "tekeningen" becomes a
  // folder inside UserDataFolder.
  return (std::filesystem::path(env_.UserDataFolder) / drawingFolder_).string();
}

}  // namespace kivrano
