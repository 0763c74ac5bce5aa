/*
 * Builds the text tools of the drill editor: a window for text of many lines (TForm2) whose memo
 * becomes a word-wrapped text block on the page, a single-line text asked for in an input box, an
 * author line made of two strips, and the evaluation and speech bubble menus, whose items only set
 * the tool tag. RegisterTextTools creates the controls and hangs the handlers on them; the main
 * form owns the window through AddPart, and the handlers hold references to it. The memo and the
 * window's place are read from the settings the first time the window is shown, and written back
 * when it is destroyed only if it was shown.
 */
#include "drill/TextTools.h"

#include <charconv>
#include <cstdlib>
#include <optional>

#include "base/Exception.h"
#include "drill/MainWindow.h"
#include "drill/Recolouring.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "shapes/dtpFigures.h"
#include "shapes/dtpMemoShape.h"

namespace kivrano {

namespace {

// Where the window keeps its memo between runs.
constexpr const char* kMemoCountKey = "Memo1.Count";
// Line i is stored under this key with i appended ("Memo1.Item0", "Memo1.Item1", and so on);
// Restore and FormDestroy use the same scheme.
constexpr const char* kMemoLineKey = "Memo1.Item";
// A stored count above this is not the window's: the lines are not read.
constexpr int kMaxStoredMemoLines = 10000;
constexpr const char* kLeftKey = "Left";
constexpr const char* kTopKey = "Top";
// Stored places beyond this are not a screen's.
constexpr int kMaxPlace = 100000;

// In document units: a fixed width, and this height for each memo line, so three lines give a
// block 15 high.
constexpr float kTextBlockWidth = 160;
constexpr float kTextBlockLineHeight = 5;

// A whole number of the settings; none for other texts.
std::optional<int> StoredNumber(const ISettingsStore& store, const char* key) {
  // An absent key reads as empty and gives none, as do "12x" and a number too big for an int.
  const std::string stored = store.ReadString(kFreeTextForm, key, "");
  int value = 0;
  const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
  if (stored.empty() || error != std::errc() || end != stored.data() + stored.size()) return std::nullopt;
  return value;
}

std::string Joined(const std::vector<std::string>& lines, const char* separator) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += separator;
    text += lines[i];
  }
  return text;
}

// ---- glyphs ----

constexpr TColor32 kInk = MakeColor32(40, 40, 40);
constexpr TColor32 kPaper = MakeColor32(250, 250, 250);
constexpr TColor32 kBlue = MakeColor32(25, 118, 210);
constexpr TColor32 kGreen = MakeColor32(46, 125, 50);

// A sheet with lines of text.
void TextBlockGlyph(TGlyphPainter& p) {
  p.Rectangle(TFloatRect{3, 3, 21, 21}, kPaper, kInk, 1.2f);
  for (float y : {7.5f, 11.0f, 14.5f}) p.Line({6, y}, {18, y}, 1.6f, kBlue);
  p.Line({6, 18}, {13, 18}, 1.6f, kBlue);
}

// A capital T.
void TextGlyph(TGlyphPainter& p) {
  p.FillPolygon({{4, 3}, {20, 3}, {20, 7.5f}, {18, 7.5f}, {17, 5.5f}, {13.5f, 5.5f}, {13.5f, 19}, {16, 20},
                 {16, 21}, {8, 21}, {8, 20}, {10.5f, 19}, {10.5f, 5.5f}, {7, 5.5f}, {6, 7.5f}, {4, 7.5f}},
                kInk);
}

// A rosette with a tick: the evaluation labels.
void EvaluationGlyph(TGlyphPainter& p) {
  p.Ellipse({12, 12}, 9, 9, kPaper, kGreen, 1.6f);
  p.StrokePath({{7.5f, 12}, {11, 15.5f}, {17, 8.5f}}, 2.4f, kGreen, false, true);
}

// A speech bubble.
void BubbleGlyph(TGlyphPainter& p) {
  p.FillPolygon({{7, 15}, {5, 21}, {12, 16}}, kInk);
  p.Ellipse({12, 10}, 9.5f, 7, kPaper, kInk, 1.4f);
  for (float x : {8.0f, 12.0f, 16.0f}) p.Ellipse({x, 10}, 1.2f, 1.2f, kBlue);
}

// ---- the author line ----

void AddToPageSwallowingErrors(TdtpDocument& view, std::unique_ptr<TdtpShape> shape) {
  try {
    // A strip the page refuses with an Exception is dropped without a message, and the next strip
    // is still added.
    view.AddShape(std::move(shape));
  } catch (const Exception&) {
  }
}

}  // namespace

// Splits at each "\n". A trailing break adds no empty line ("a\nb\n" gives "a" and "b"), an empty
// text gives no lines, and "a\n\nb" keeps its empty middle line. A "\r" before a break stays in
// its line.
std::vector<std::string> MemoLines(const std::string& text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  size_t start = 0;
  // The loop only ends by a break: at a last piece with no "\n", or when the "\n" found is the
  // last character.
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    if (start == text.size()) break;
  }
  return lines;
}

// ---- TForm2 ----

TForm2::TForm2(TViewerMainForm& form) : form_(form) {}

TControl& TForm2::Control(const char* name) const { return form_.Controls().Get(name, kFreeTextForm); }

void TForm2::Restore() {
  const ISettingsStore& store = form_.Settings();
  const std::optional<int> left = StoredNumber(store, kLeftKey);
  const std::optional<int> top = StoredNumber(store, kTopKey);
  // Both coordinates must be whole numbers within kMaxPlace; otherwise the window keeps the place
  // it has.
  if (left && top && std::abs(*left) <= kMaxPlace && std::abs(*top) <= kMaxPlace) {
    form_.Controls().Get(kFreeTextForm, kFreeTextForm).SetPlace(TPoint{*left, *top});
  }
  const std::optional<int> count = StoredNumber(store, kMemoCountKey);
  // A missing, negative or oversized count leaves the memo as it is; a line missing under its key
  // reads as empty.
  if (!count || *count < 0 || *count > kMaxStoredMemoLines) return;
  std::vector<std::string> lines;
  for (int i = 0; i < *count; ++i) lines.push_back(store.ReadString(kFreeTextForm, kMemoLineKey + std::to_string(i), ""));
  Control("Memo1").SetText(Joined(lines, "\n"));
}

void TForm2::Show() {
  // The settings are read on the first show only, so text typed later is not replaced by stored
  // lines, and FormDestroy can tell whether it may write.
  if (!restored_) {
    restored_ = true;
    Restore();
  }
  form_.Controls().ShowForm(form_.Controls().Get(kFreeTextForm, kFreeTextForm));
}

void TForm2::BitBtn1Click() {
  // The window closes first, then the memo becomes a block on the page; the memo keeps its text
  // for the next time, and the drawing is marked as changed.
  form_.Controls().CloseForm(form_.Controls().Get(kFreeTextForm, kFreeTextForm));
  Memoinvoeren2();
  form_.SetDrawingChanged();
}

void TForm2::BitBtn2Click() { form_.Controls().CloseForm(form_.Controls().Get(kFreeTextForm, kFreeTextForm)); }

void TForm2::BitBtn3Click() { Control("Memo1").SetText(""); }

// Lines are joined again with "\r\n" for the memo shape, and the height follows the line count, so
// an empty memo gives a block of height 0.
std::unique_ptr<TdtpMemoShape> TForm2::TextBlock() const {
  const std::vector<std::string> lines = MemoLines(Control("Memo1").Text());
  auto block = std::make_unique<TdtpMemoShape>();
  block->SetFontName("Arial");
  block->SetFontHeight(3);
  block->SetAutoSize(false);
  block->SetWordWrap(true);
  block->SetAllowResize(true);
  block->SetLines({});
  block->SetText(Joined(lines, "\r\n"));
  block->SetBounds(0, 0, kTextBlockWidth, kTextBlockLineHeight * static_cast<float>(lines.size()));
  return block;
}

void TForm2::Memoinvoeren2() { form_.View().InsertShapeByClick(TextBlock()); }

void TForm2::FormDestroy() {
  // Only a window that showed its lines writes them, so that lines of an earlier run stay.
  if (!restored_) return;
  ISettingsStore& store = form_.Settings();
  const std::vector<std::string> lines = MemoLines(Control("Memo1").Text());
  // Only the current count and lines are written; keys of an earlier, longer memo stay, but
  // Restore reads no further than the count.
  store.WriteString(kFreeTextForm, kMemoCountKey, std::to_string(lines.size()));
  for (size_t i = 0; i < lines.size(); ++i) store.WriteString(kFreeTextForm, kMemoLineKey + std::to_string(i), lines[i]);
  // The place is written only when the window has one.
  if (const std::optional<TPoint>& place = form_.Controls().Get(kFreeTextForm, kFreeTextForm).Place()) {
    store.WriteString(kFreeTextForm, kLeftKey, std::to_string(place->X));
    store.WriteString(kFreeTextForm, kTopKey, std::to_string(place->Y));
  }
}

// ---- the single-line text ----

void L20Click(TViewerMainForm& form) {
  // The tag is cleared first, so a cancelled or empty answer leaves the text tool off.
  form.SetToolTag(0);
  auto text = std::make_unique<TdtpTextShape>();
  text->SetPosition(10, 100);
  const TMessageTable& messages = form.Messages();
  const std::optional<std::string> answer =
      Dialogs().InputBox(messages.Line(mlTextCaption), messages.Line(mlTextPrompt), form.LastText());
  // Cancelling gives an empty text, which is also remembered as the last text and ends the command
  // here.
  text->SetText(answer.value_or(""));
  form.SetLastText(text->Text());
  if (form.LastText().empty()) return;
  text->SetFontColor(form.TBSKl().Color);
  text->SetFontName(form.Lettertype());
  // TextSize throws for a size that is not a whole number or lies outside 2 to 999, before
  // anything is inserted. The height is not rounded: "14" gives about 4.67, where
  // RoundedFontHeight gives 5.
  text->SetFontHeight(static_cast<float>(TextSize(form.TBSNr())) / 3);
  TFontStyles style;
  if (form.StyleI()) style.Include(fsItalic);
  if (form.StyleU()) style.Include(fsUnderline);
  if (form.StyleB()) style.Include(fsBold);
  text->SetFontStyle(style);
  text->SetAutoSize(true);
  // The text tool's tag is set only once the text is complete.
  form.SetToolTag(kTextToolTag);
  try {
    // A failed insert is dropped without a message.
    form.View().InsertShapeByClick(std::move(text));
  } catch (const Exception&) {
  }
}

// ---- the author line ----

std::unique_ptr<TdtpShape> AuthorStrip(float left, float top, const std::string& text, bool clickable) {
  auto strip = std::make_unique<TdtpRectangleShape>();
  // A strip 180 wide and 3 high, with neither fill nor outline, so only its text shows.
  strip->SetBounds(left, top, 180, 3);
  strip->SetUseFill(false);
  strip->SetUseOutline(false);
  strip->SetAllowResize(false);
  strip->SetAllowRotate(false);
  strip->SetAllowSelect(true);
  // The strip and its text are enabled together: the notice strip is not, the author strip is.
  strip->SetEnabled(clickable);
  auto line = std::make_unique<TdtpTextShape>();
  line->SetText(text);
  line->SetFontHeight(2);
  line->SetFontStyle(line->GetFontStyle().Include(fsBold));
  line->SetPosition(0, 0);
  line->SetEnabled(clickable);
  strip->AddShape(std::move(line));
  return strip;
}

void Auteur1Click(TViewerMainForm& form) {
  const TMessageTable& messages = form.Messages();
  const std::optional<std::string> name =
      Dialogs().InputBox(messages.Line(mlAuthorCaption), messages.Line(mlAuthorPrompt), "");
  // Cancelling and an empty name both add nothing.
  if (!name || name->empty()) return;
  TdtpComponent& view = form.View();
  // Both strips form one undo step; each add swallows its own Exception, so a failed add does not
  // skip EndUndo.
  view.BeginUndo();
  // Both strips start at left 15: the notice at top 10, the author line at top 7.
  AddToPageSwallowingErrors(view, AuthorStrip(15, 10, kNoticeLine, false));
  AddToPageSwallowingErrors(view, AuthorStrip(15, 7, messages.Line(mlAuthorPrefix) + " : " + *name, true));
  view.EndUndo();
}

// ---- registration ----

void RegisterTextTools(TControlTable& t, TViewerMainForm& f) {
  // The main form owns the window; the handlers below keep references to it and to the form.
  TForm2& window = f.AddPart(std::make_unique<TForm2>(f));
  t.Add({.Name = kFreeTextForm, .Kind = ckForm, .Caption = "memoform"});
  int order = 0;
  auto add = [&](TControlSpec spec) {
    spec.Form = kFreeTextForm;
    // Each control of the window gets the next order, 10, 20, 30 and so on, in the order it is
    // added.
    spec.Order = order += 10;
    t.Add(std::move(spec));
  };
  add({.Name = "Label1",
       .Kind = ckLabel,
       .Caption = "U kunt de tekst wijzigen door de tekstvak te selecteren en daarna op F2 te klikken."});
  add({.Name = "Memo1", .Kind = ckMemo});
  add({.Name = "BitBtn1", .Kind = ckButton, .Caption = "Invoegen", .OnClick = [&window] { window.BitBtn1Click(); }});
  add({.Name = "BitBtn2", .Kind = ckButton, .Caption = "Annuleren", .OnClick = [&window] { window.BitBtn2Click(); }});
  add({.Name = "BitBtn3", .Kind = ckButton, .Caption = "Tekst Wissen", .OnClick = [&window] { window.BitBtn3Click(); }});

  t.Add({.Name = "L19",
         .Parent = "Toolbar971",
         .Order = 190,
         .Hint = "Tekst uit meerdere regels",
         .Glyph = TextBlockGlyph,
         .OnClick = [&window] { window.Show(); }});
  t.Add({.Name = "L20",
         .Parent = "Toolbar971",
         .Order = 200,
         .Hint = "Tekst",
         .Tag = kTextToolTag,
         .Glyph = TextGlyph,
         .OnClick = [&f] { L20Click(f); }});
  t.Add({.Name = "Auteur1", .Kind = ckMenuItem, .Order = 45, .Caption = "Auteur", .Hint = "Auteursregel",
         .OnClick = [&f] { Auteur1Click(f); }});

  // The evaluation labels and the speech bubbles: each item leaves its tag for the next press.
  struct TItem {
    const char* Menu;
    const char* Name;
    const char* Caption;
    int Tag;
  };
  // Each item's tag is also its order in its menu.
  constexpr TItem items[] = {{"PopupMenu3", "MGoed", "Goed", 23},
                             {"PopupMenu3", "MVoldoende", "Voldoende", 24},
                             {"PopupMenu3", "MZwak", "Zwak", 25},
                             {"PopupMenu4", "MDenken", "Denken", 26},
                             {"PopupMenu4", "MZeggen", "Zeggen", 27}};
  t.Add({.Name = "PopupMenu3", .Kind = ckPopupMenu});
  t.Add({.Name = "PopupMenu4", .Kind = ckPopupMenu});
  // A press only sets the tool tag to the item's tag, 23 to 27.
  for (const TItem& item : items) {
    t.Add({.Name = item.Name,
           .Kind = ckMenuItem,
           .Parent = item.Menu,
           .Order = item.Tag,
           .Caption = item.Caption,
           .Tag = item.Tag,
           .OnClick = [&f, tag = item.Tag] { f.SetToolTag(tag); }});
  }
  struct TMenuButton {
    const char* Name;
    int Order;
    const char* Hint;
    const char* Menu;
    void (*Glyph)(TGlyphPainter&);
  };
  constexpr TMenuButton buttons[] = {{"M41", 410, "Beoordeling", "PopupMenu3", EvaluationGlyph},
                                     {"M42", 420, "tekst ballon", "PopupMenu4", BubbleGlyph}};
  for (const TMenuButton& button : buttons) {
    // These buttons get no OnClick; each carries only the menu it drops down.
    t.Add({.Name = button.Name,
           .Kind = ckDropDownButton,
           .Parent = "Toolbar974",
           .Order = button.Order,
           .Hint = button.Hint,
           .DropDownMenu = button.Menu,
           .Glyph = button.Glyph});
  }
}

}  // namespace kivrano
