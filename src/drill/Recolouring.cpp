#include "drill/Recolouring.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <memory>

#include "base/Exception.h"
#include "drill/Main.h"
#include "drill/PictureTags.h"
#include "engine/dtpPage.h"
#include "platform/FontEngine.h"
#include "shapes/dtpBitmapShape.h"
#include "shapes/dtpFigures.h"
#include "shapes/dtpTextShape.h"

namespace kivrano {

namespace {

// ---- the colour by class ----

enum TColourChange {
  ccOutline,             // the outline takes the colour
  ccFill,                // the fill takes the colour
  ccFillAndOutline,      // both (lines draw their arrow heads in the fill colour)
  ccFillOrOutline,       // the fill when the shape is filled, else the outline
  ccFillOrOutlineNoHoop, // the same, except for hoops ("H"), which keep their black ring
  ccRectangle,           // rectangles: picture containers are rebuilt, others as ccFillOrOutline
};

struct TClassRule {
  const char* ClassName;
  TColourChange Change;
};

constexpr TClassRule kClassRules[] = {
    {"TdtpFreehandShape", ccFillOrOutline},  {"TdtpFreehandShape2", ccFillOrOutline},
    {"TdtpEllipseShape", ccFillOrOutlineNoHoop}, {"TdtpRectangleShape", ccRectangle},
    {"TdtpRoundRectShape", ccFillOrOutline}, {"TdtpAchtHShape", ccFillOrOutline},
    {"TdtpDrieHShape", ccFillOrOutline},     {"TdtpVijfHShape", ccFillOrOutline},
    {"TdtpLineShape", ccFillAndOutline},     {"TdtpLineShape2", ccFillAndOutline},
    {"TdtpZesHShape", ccFill},
};

// The arcs of the arc tools (every family, variants A to D) take the colour on their outline.
bool IsArcClass(const std::string& className) {
  for (int family = afHcirkel1; family <= afKcirkel4; ++family) {
    for (char variant = 'A'; variant <= 'D'; ++variant) {
      if (className == ArcShapeClassName(static_cast<TArcFamily>(family), variant)) return true;
    }
  }
  return false;
}

const TClassRule* FindClassRule(const std::string& className) {
  for (const TClassRule& rule : kClassRules) {
    if (className == rule.ClassName) return &rule;
  }
  return nullptr;
}

bool StartsWith(const std::string& text, char letter) { return !text.empty() && text[0] == letter; }

// Characters, not bytes: a number such as "é" counts as one.
int CharacterCount(const std::string& text) {
  int count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

void FillOrOutline(TdtpPolygonShape& shape, TColor colour) {
  if (shape.UseFill()) {
    shape.SetFillColor(colour);
  } else {
    shape.SetOutlineColor(colour);
  }
}

// ---- pictures ----

std::unique_ptr<TdtpBitmapShape> LoadPicture(const std::string& path, float side) {
  auto picture = std::make_unique<TdtpBitmapShape>();
  picture->Resource().SetStorage(rsEmbedded);
  picture->Resource().LoadFromFile(path);
  picture->SetBounds(0, 0, side, side);
  return picture;
}

// The tag of a picture container's name: the number its second and third characters form ("P7"
// gives 7, "P75" 75); 0 when they form none.
int PictureTagOf(const std::string& name) {
  const std::string digits = name.substr(1, 2);
  int tag = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), tag);
  return error == std::errc() && end == digits.data() + digits.size() ? tag : 0;
}

// A player, goalkeeper, cone or flag picture is built again in the colour: the picture of the
// colour and the number of Txt1 beside it. A container narrower than 6.3 mm was made small, so it
// switches "Kleine figuren" on. The new picture is loaded before the old content goes, so that a
// missing file leaves the container as it was.
void RebuildPictureContainer(TViewerMainForm& form, TdtpShape& container, const TKitColor& colour) {
  if (container.BoundsRight() - container.BoundsLeft() < 6.3f) form.SetKlein(true);
  const int tag = PictureTagOf(container.Name());
  const TPictureTag* row = FindPictureTag(tag);
  if (!row) return;
  const bool small = form.Klein();
  const float side = small ? (tag == 13 ? 4.5f : 6) : (tag == 13 ? 6 : 10);
  auto picture = LoadPicture(form.Pictures().Colored(row->Code, colour.Number), side);
  auto number = std::make_unique<TdtpTextShape>();
  number->SetText(form.Txt1());
  number->SetBounds(small ? 5.5f : 9, small ? 0 : 4, number->DocWidth(), number->DocHeight());
  container.ClearShapes();
  if (tag < 13 || tag > 14) container.AddShape(std::move(number));
  container.AddShape(std::move(picture));
}

// The curved arrows ("X28", "X29") and the thinking bubble ("X26"): one picture of the colour.
void RebuildArrowPicture(TViewerMainForm& form, TdtpShape& container, const TKitColor& colour) {
  const std::string& name = container.Name();
  const char* code = name == "X28" ? "Pijlrechts" : name == "X29" ? "Pijllinks" : "TBD";
  auto picture = LoadPicture(form.Pictures().Colored(code, colour.Number), form.Klein() ? 6 : 8);
  container.ClearShapes();
  container.AddShape(std::move(picture));
}

void ApplyClassRule(TViewerMainForm& form, TdtpShape& target, const TKitColor& colour) {
  const std::string className = target.ClassName();
  auto* polygon = dynamic_cast<TdtpPolygonShape*>(&target);
  if (!polygon) return;
  if (IsArcClass(className)) return polygon->SetOutlineColor(colour.Color);
  const TClassRule* rule = FindClassRule(className);
  if (!rule) return;
  const std::string& name = target.Name();
  switch (rule->Change) {
    case ccOutline: polygon->SetOutlineColor(colour.Color); break;
    case ccFill: polygon->SetFillColor(colour.Color); break;
    case ccFillAndOutline:
      polygon->SetFillColor(colour.Color);
      polygon->SetOutlineColor(colour.Color);
      break;
    case ccFillOrOutline: FillOrOutline(*polygon, colour.Color); break;
    case ccFillOrOutlineNoHoop:
      if (!StartsWith(name, 'H')) FillOrOutline(*polygon, colour.Color);
      break;
    case ccRectangle:
      if (StartsWith(name, 'P')) {
        RebuildPictureContainer(form, target, colour);
      } else {
        FillOrOutline(*polygon, colour.Color);
      }
      if (name == "X26" || name == "X28" || name == "X29") RebuildArrowPicture(form, target, colour);
      break;
  }
}

// ---- the number by name ----

struct TNumberBox {
  float Box;  // width and height
  float Left;
  float Top;
};

struct TNumberLayout {
  float FontHeight;  // 0: the text shape's default
  TNumberBox One;    // a number of one character
  TNumberBox Longer;
  bool BoldWhenLonger;
};

struct TNameRule {
  char Letter;
  bool EllipsesOnly;  // hats; ball groups, also named "F", keep their balls
  TNumberLayout Small;
  TNumberLayout Normal;
};

constexpr TNameRule kNameRules[] = {
    // circle and octagon tokens
    {'S', false, {3, {3, 1.5f, 0.5f}, {3, 0.5f, 0.5f}, false}, {4, {6, 2.5f, 1}, {6, 0.7f, 1}, false}},
    // triangle tokens
    {'D', false, {4, {4, 1.8f, 2}, {3, 1, 3}, true}, {4, {7, 2.6f, 2.3f}, {5, 1.5f, 4.1f}, false}},
    // square and pentagon tokens
    {'V', false, {3, {3, 1.3f, 0.5f}, {3, 0.1f, 0.5f}, false}, {4, {6, 2.4f, 1}, {6, 0.5f, 1}, false}},
    // hats
    {'F', true, {0, {3, 1.5f, 0.6f}, {3, 1, 0.6f}, false}, {0, {7, 2.5f, 1}, {7, 2, 1}, false}},
    {'Z', false, {4, {8, 3, 1}, {8, 1, 1}, false}, {4, {8, 3, 1}, {8, 1, 1}, false}},
    {'A', false, {0, {8.4f, 2.7f, 1.5f}, {8.4f, 1, 1.5f}, false}, {0, {8.4f, 2.7f, 1.5f}, {8.4f, 1, 1.5f}, false}},
};

const TNameRule* FindNameRule(const TdtpShape& target) {
  const std::string& name = target.Name();
  for (const TNameRule& rule : kNameRules) {
    if (!StartsWith(name, rule.Letter)) continue;
    if (rule.EllipsesOnly && target.ClassName() != "TdtpEllipseShape") return nullptr;
    return &rule;
  }
  return nullptr;
}

// The token's number: Txt1 in white or black by the colour, its font height, then its box (which,
// the text sizing itself, decides its final size), then its place.
void ApplyNameRule(TViewerMainForm& form, TdtpShape& target, const TKitColor& colour) {
  const TNameRule* rule = FindNameRule(target);
  if (!rule) return;
  target.ClearShapes();
  const std::string& text = form.Txt1();
  if (text.empty()) return;
  const TNumberLayout& layout = form.Klein() ? rule->Small : rule->Normal;
  const bool one = CharacterCount(text) == 1;
  const TNumberBox& box = one ? layout.One : layout.Longer;
  auto number = std::make_unique<TdtpTextShape>();
  number->SetText(text);
  number->SetFontColor(NumberColorOn(colour.Number - 1));
  if (layout.FontHeight > 0) number->SetFontHeight(layout.FontHeight);
  if (!one && layout.BoldWhenLonger) number->SetFontStyle(number->GetFontStyle().Include(fsBold));
  number->SetDocSize(box.Box, box.Box);
  number->SetBounds(box.Left, box.Top, number->DocWidth(), number->DocHeight());
  target.AddShape(std::move(number));
}

// ---- commands ----

// Runs a command's changes as one undo step.
void AsOneUndoStep(TdtpDocument& document, const std::function<void()>& change) {
  document.BeginUndo();
  try {
    change();
  } catch (...) {
    document.EndUndo();
    throw;
  }
  document.EndUndo();
}

// The target when it is a text or a text block, else none.
TdtpTextShape* TextTarget(TViewerMainForm& form) {
  TdtpShape* target = DescribeTarget(form);
  if (!target) return nullptr;
  const std::string& className = form.ShapeDescription().ClassName;
  if (className != "TdtpTextShape" && className != "TdtpMemoShape") return nullptr;
  return dynamic_cast<TdtpTextShape*>(target);
}

void RestyleText(TViewerMainForm& form, const std::function<void(TdtpTextShape&)>& change) {
  TdtpTextShape* text = TextTarget(form);
  if (!text) return;
  AsOneUndoStep(form.View(), [&] { change(*text); });
}

}  // namespace

std::vector<std::string> FontChoices() {
  std::vector<std::string> families;
  try {
    families = TFontEngine::Instance().InstalledFamilies();
  } catch (const std::exception&) {
    // Without a font configuration the list offers the text bar's own font.
  }
  if (families.empty()) families.push_back("Arial");
  return families;
}

TdtpShape* DescribeTarget(TViewerMainForm& form) {
  TdtpComponent& view = form.View();
  if (TdtpShape* selected = view.Selection(0)) {
    form.SetShapeDescription({selected->ClassName(), selected->GetDisplayName(), selected->GetIndex()});
  }
  TdtpPage* page = view.CurrentPage();
  const TShapeDescription& described = form.ShapeDescription();
  if (!page || described.Index < 0 || described.Index >= page->GetShapeCount()) return nullptr;
  TdtpShape* target = page->GetShape(described.Index);
  // A shape described earlier inside a group or token has its index in its parent: the page's
  // shape at that index is another one, and is left alone.
  if (target->ClassName() != described.ClassName || target->GetDisplayName() != described.DisplayName) return nullptr;
  return target;
}

int TextSize(const std::string& size) {
  int value = 0;
  const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), value);
  if (size.empty() || error != std::errc() || end != size.data() + size.size()) {
    throw Exception("'" + size + "' is not a valid integer value");
  }
  if (value < kMinTextSize || value > kMaxTextSize) {
    throw Exception("The font size " + size + " is not between " + std::to_string(kMinTextSize) + " and " +
                    std::to_string(kMaxTextSize));
  }
  return value;
}

int RoundedFontHeight(const std::string& size) { return static_cast<int>(std::lround(TextSize(size) / 3.0)); }

void LineKleurChange(TViewerMainForm& form) {
  TdtpShape* target = DescribeTarget(form);
  if (!target) return;
  const TKitColor& colour = form.LineKleur();
  AsOneUndoStep(form.View(), [&] {
    ApplyClassRule(form, *target, colour);
    ApplyNameRule(form, *target, colour);
  });
}

void TBSKlChange(TViewerMainForm& form) {
  const TColor colour = form.TBSKl().Color;
  RestyleText(form, [colour](TdtpTextShape& text) { text.SetFontColor(colour); });
}

void TBSNrChange(TViewerMainForm& form) {
  TdtpTextShape* text = TextTarget(form);
  if (!text) return;
  const int height = RoundedFontHeight(form.TBSNr());
  AsOneUndoStep(form.View(), [&] { text->SetFontHeight(static_cast<float>(height)); });
}

void LettertypeChange(TViewerMainForm& form) {
  const std::string font = form.Lettertype();
  RestyleText(form, [&font](TdtpTextShape& text) { text.SetFontName(font); });
}

void StyleClick(TViewerMainForm& form, const char* button, TFontStyle style) {
  const bool pressed = form.Controls().Get(button).Checked();
  RestyleText(form, [pressed, style](TdtpTextShape& text) {
    TFontStyles styles = text.GetFontStyle();
    text.SetFontStyle(pressed ? styles.Include(style) : styles.Exclude(style));
  });
}

void RegisterRecolouring(TControlTable& t, TViewerMainForm& f) {
  TControl& colour = t.Get("LineKleur");
  colour.OnChange = [&f] { LineKleurChange(f); };
  colour.OnClick = [&f] { LineKleurChange(f); };
  t.Get("Txt1").OnChange = [&f] { LineKleurChange(f); };
  t.Get("TBSKl").OnChange = [&f] { TBSKlChange(f); };
  t.Get("TBSNr").OnChange = [&f] { TBSNrChange(f); };
  TControl& fonts = t.Get("Lettertype");
  fonts.OnChange = [&f] { LettertypeChange(f); };
  fonts.SetItems(FontChoices());
  t.Get("StyleB").OnClick = [&f] { StyleClick(f, "StyleB", fsBold); };
  t.Get("StyleI").OnClick = [&f] { StyleClick(f, "StyleI", fsItalic); };
  t.Get("StyleU").OnClick = [&f] { StyleClick(f, "StyleU", fsUnderline); };
}

}  // namespace kivrano
