/*
 * Builds the info window: RegisterInfoWindow adds the window, its picture, its labels and the menu
 * item that opens it to the control table, with the Dutch texts as first captions. TInfoform
 * refills the language-dependent labels from the main window's language number when the window is
 * shown, and at once when the language changes while it is visible.
 */
#include "drill/InfoWindow.h"

#include <algorithm>

namespace kivrano {

namespace {

// Who made the program, and where its project lives.
constexpr const char* kDesigner = "Kivrano team";
constexpr const char* kProgrammer = "Kivrano team";
constexpr const char* kWebsite = "https://kivrano.org";

struct TInfoTexts {
  const char* Design;
  const char* Programming;
  const char* Website;
  const char* Version;
};

constexpr TInfoTexts kDutch = {"Ontwerp : ", "Programmatie : ", "Bezoek onze website :", "Versie 5.2"};
constexpr TInfoTexts kFrench = {"Conception : ", "Programmation : ", "Visitez notre Website :", "Version 5.2"};
constexpr TInfoTexts kEnglish = {"Design : ", "Programmed by : ", "Visit our Website :", "Version 5.2"};

// Language numbers 1 and 4 share one set, and 3, 5, 6 and 7 share another; any other number gives
// nullptr, and FormShow then keeps the captions the labels already have.
const TInfoTexts* TextsOf(int languageNumber) {
  switch (languageNumber) {
    case 1:
    case 4: return &kDutch;
    case 2: return &kFrench;
    case 3:
    case 5:
    case 6:
    case 7: return &kEnglish;
    default: return nullptr;
  }
}

}  // namespace

TGlyph PitchPicture(float w, float h) {
  return [w, h](TGlyphPainter& p) {
    constexpr TColor32 white = 0xFFFFFFFF;
    p.Rectangle(TFloatRect{0, 0, w, h}, MakeColor32(46, 125, 50));
    const float m = std::max(4.0f, w / 20);
    const TFloatRect field{m, m, w - m, h - m};
    const float fieldW = field.Right - field.Left, fieldH = field.Bottom - field.Top;
    const TFloatPoint centre{(field.Left + field.Right) / 2, (field.Top + field.Bottom) / 2};
    const float line = std::max(1.5f, w / 160);
    p.Rectangle(field, 0, white, line);
    p.Line({centre.X, field.Top}, {centre.X, field.Bottom}, line, white);
    const float r = fieldH / 6;
    p.Ellipse(centre, r, r, 0, white, line);
    const float boxH = fieldH / 2.2f, boxW = fieldW / 7;
    p.Rectangle(TFloatRect{field.Left, centre.Y - boxH / 2, field.Left + boxW, centre.Y + boxH / 2}, 0, white, line);
    p.Rectangle(TFloatRect{field.Right - boxW, centre.Y - boxH / 2, field.Right, centre.Y + boxH / 2}, 0, white, line);
    // Two players and the pass between them.
    const float d = std::max(6.0f, w / 22);
    const TFloatPoint a{field.Left + fieldW * 0.3f, field.Top + fieldH * 0.35f};
    const TFloatPoint b{field.Left + fieldW * 0.62f, field.Top + fieldH * 0.65f};
    // The pass is dashed with dashes four pass widths long and gaps two long; it is drawn before
    // the discs so that they cover its ends.
    const float pass = std::max(1.5f, w / 200);
    p.DashPath({a, b}, pass, MakeColor32(255, 235, 59), 4 * pass, 2 * pass);
    p.Ellipse(a, d / 2, d / 2, MakeColor32(211, 47, 47), 0xFF000000, 1);
    p.Ellipse(b, d / 2, d / 2, MakeColor32(25, 118, 210), 0xFF000000, 1);
  };
}

TInfoform::TInfoform(TViewerMainForm& form) : form_(form) {}

void TInfoform::FormShow() {
  const TInfoTexts* texts = TextsOf(form_.LanguageNumber());
  if (!texts) return;
  TControlTable& t = form_.Controls();
  t.Get("Ontwerp", kInfoForm).SetCaption(std::string(texts->Design) + kDesigner);
  t.Get("Programmatie", kInfoForm).SetCaption(std::string(texts->Programming) + kProgrammer);
  t.Get("Website", kInfoForm).SetCaption(texts->Website);
  t.Get("Versie", kInfoForm).SetCaption(texts->Version);
}

void TInfoform::LanguageApplied() {
  // An open window follows the language at once.
  if (form_.Controls().Get(kInfoForm, kInfoForm).Visible()) FormShow();
}

void RegisterInfoWindow(TControlTable& t, TViewerMainForm& f) {
  // OnShow captures info by reference, so the part must stay held by the main window as long as
  // this window can be shown.
  TInfoform& info = f.AddPart(std::make_unique<TInfoform>(f));
  const char* form = kInfoForm;
  t.Add({.Name = form, .Kind = ckForm, .Caption = "Info formulier", .OnShow = [&info] { info.FormShow(); }});
  t.Add({.Form = form, .Name = "Image1", .Kind = ckImage, .Order = 10, .Width = 320, .Height = 200,
         .Glyph = PitchPicture(320, 200)});
  t.Add({.Form = form, .Name = "ProductName", .Kind = ckLabel, .Order = 20, .Caption = "Kivrano", .Heading = true});
  t.Add({.Form = form, .Name = "Ontwerp", .Kind = ckLabel, .Order = 30, .Caption = std::string(kDutch.Design) + kDesigner});
  t.Add({.Form = form, .Name = "Programmatie", .Kind = ckLabel, .Order = 40,
         .Caption = std::string(kDutch.Programming) + kProgrammer});
  t.Add({.Form = form, .Name = "Website", .Kind = ckLabel, .Order = 50, .Caption = kDutch.Website});
  t.Add({.Form = form, .Name = "Link", .Kind = ckLink, .Order = 60, .Caption = kWebsite});
  t.Add({.Form = form, .Name = "Versie", .Kind = ckLabel, .Order = 70, .Caption = kDutch.Version});

  t.Add({.Name = "About1", .Kind = ckMenuItem, .Parent = "Help1", .Order = 10, .Caption = "Info",
         .OnClick = [&f] { f.About1Click(); }});
}

void TViewerMainForm::About1Click() {
  // The window is looked up under kInfoForm as both its form and its name, the key LanguageApplied
  // uses too; its caption is reset to Info before it is shown.
  TControl& window = controls_.Get(kInfoForm, kInfoForm);
  window.SetCaption("Info");
  controls_.ShowForm(window);
}

}  // namespace kivrano
