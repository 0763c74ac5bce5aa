/*
 * Drives the page settings dialog: FormShow copies the view's page width, grid snapping, render
 * resolution and print quality into the dialog's controls, and ApplySettings writes them back
 * whenever the dialog closes. Show restores the print-quality word that FormDestroy stored, once
 * per run, before it shows the window non-modally. RegisterPageSettings creates the dialog part,
 * its controls, and a menu item and a tool button that both reach Show through
 * Paginainstelling1Click.
 */
#include "drill/PageSettings.h"

#include <cmath>

#include "base/Exception.h"
#include "drill/DocumentGlyphs.h"
#include "drill/EditorSettings.h"
#include "platform/SettingsStore.h"

namespace kivrano {

namespace {

// The number in a field (the user's format, either decimal separator) within [low, high].
double NumberOf(const TControl& field, const TNumberFormat& format, double low, double high) {
  double value = 0;
  // Both a text that does not parse and an out-of-range value throw, so ApplySettings can catch
  // every bad field in one place.
  if (!ParseUserNumber(field.Text(), format, value)) throw Exception("\"" + field.Text() + "\" is not a valid number");
  if (value < low || value > high) {
    throw Exception("\"" + field.Text() + "\" is not between " + FormatPlain(low) + " and " + FormatPlain(high));
  }
  return value;
}

std::string ResolutionText(float dpi) {
  // The resolution as the list shows it: a whole number when it is one.
  return FormatPlain(std::nearbyint(dpi * 1000) / 1000);
}

}  // namespace

TInstelformulier::TInstelformulier(TViewerMainForm& form) : form_(form) {}

TControl& TInstelformulier::Control(const char* name) const { return form_.Controls().Get(name, kPageSettingsForm); }

void TInstelformulier::Show() {
  TControl& window = form_.Controls().Get(kPageSettingsForm, kPageSettingsForm);
  // Only the first Show reads the stored word, so later opens keep what the user last chose in
  // this run.
  if (!restored_) {
    restored_ = true;
    if (auto word = form_.Settings().ReadString(kUserGroup, kPrintQualityWordKey)) Control("Kwaliteit2").SetText(*word);
  }
  form_.Controls().ShowForm(window);
}

void TInstelformulier::FormShow() {
  const TdtpComponent& view = form_.View();
  const float width = view.PageWidth();
  // A width other than 210 or 297 leaves the radio buttons as they were.
  if (width == 210) Control("Staand").SetChecked(true);
  if (width == 297) Control("Liggend").SetChecked(true);
  Control("snap").SetChecked(view.SnapToGrid());
  Control("kwaliteit").SetText(ResolutionText(view.RenderDPI()));
  // High quality sets no text, so the combo box keeps its current word.
  if (view.PrintQuality() == pqMedium) Control("Kwaliteit2").SetText(form_.Messages().Line(mlPrintQualityMedium));
  if (view.PrintQuality() == pqLow) Control("Kwaliteit2").SetText(form_.Messages().Line(mlPrintQualityLow));
}

bool TInstelformulier::ApplySettings() {
  TdtpComponent& view = form_.View();
  const TNumberFormat& format = form_.NumberFormat();
  try {
    if (Control("Staand").Checked()) {
      view.SetPageWidth(210);
      view.SetPageHeight(297);
    } else if (Control("Liggend").Checked()) {
      view.SetPageWidth(297);
      view.SetPageHeight(210);
    } else if (Control("Eigen").Checked()) {
      // Both sides are parsed before either is set, so a bad width leaves the page size untouched.
      const double height = NumberOf(Control("Lengte"), format, 1, kMaxPageMillimetres);
      const double width = NumberOf(Control("Breedte"), format, 1, kMaxPageMillimetres);
      view.SetPageHeight(static_cast<float>(height));
      view.SetPageWidth(static_cast<float>(width));
    }
    view.SetSnapToGrid(Control("snap").Checked());
    // The page size and snap are already applied when the resolution throws, so a failed close
    // still changes them.
    view.SetRenderDPI(static_cast<float>(NumberOf(Control("kwaliteit"), format, kMinRenderDpi, kMaxRenderDpi)));
  } catch (const Exception& e) {
    TViewerMainForm::ReportError(e);
    return false;
  }
  // Only words the table holds count: an empty line matches nothing.
  const std::string& word = Control("Kwaliteit2").Text();
  const std::string& medium = form_.Messages().Line(mlPrintQualityMedium);
  const std::string& low = form_.Messages().Line(mlPrintQualityLow);
  if ((!medium.empty() && word == medium) || word == "Middelmatig") {
    view.SetPrintQuality(pqMedium);
  } else if (!low.empty() && word == low) {
    view.SetPrintQuality(pqLow);
  }
  return true;
}

bool TInstelformulier::FormClose() { return ApplySettings(); }

void TInstelformulier::SluitenClick() { form_.Controls().CloseForm(form_.Controls().Get(kPageSettingsForm, kPageSettingsForm)); }

void TInstelformulier::FormDestroy() {
  // The word saved here is what Show restores on the next run.
  form_.Settings().WriteString(kUserGroup, kPrintQualityWordKey, Control("Kwaliteit2").Text());
}

void RegisterPageSettings(TControlTable& t, TViewerMainForm& f) {
  TInstelformulier& dialog = f.AddPart(std::make_unique<TInstelformulier>(f));
  const char* form = kPageSettingsForm;
  t.Add({.Name = form,
         .Kind = ckForm,
         .Caption = "Instelformulier",
         .OnShow = [&dialog] { dialog.FormShow(); },
         .OnClose = [&dialog] { return dialog.FormClose(); }});
  int order = 0;
  auto add = [&](TControlSpec spec) {
    spec.Form = form;
    // Each spec's order is overwritten, counting up by ten from Staand at 10 to Sluiten at 130,
    // and every spec is put on the dialog's form.
    spec.Order = order += 10;
    t.Add(std::move(spec));
  };
  add({.Name = "Staand", .Kind = ckRadioButton, .Caption = "A4 formaat Staand", .Checked = true, .Group = "Formaat"});
  add({.Name = "Liggend", .Kind = ckRadioButton, .Caption = "A4 formaat liggend", .Group = "Formaat"});
  add({.Name = "Eigen", .Kind = ckRadioButton, .Caption = "Eigen formaat", .Group = "Formaat"});
  add({.Name = "Label3", .Kind = ckLabel, .Caption = "Lengte", .Buddy = "Lengte"});
  add({.Name = "Lengte", .Kind = ckEdit, .Text = "100"});
  add({.Name = "Label4", .Kind = ckLabel, .Caption = "Breedte", .Buddy = "Breedte"});
  add({.Name = "Breedte", .Kind = ckEdit, .Text = "100"});
  add({.Name = "snap", .Kind = ckCheckBox, .Caption = "Snap to Grid"});
  // The render resolution stays hidden, as its label does.
  add({.Name = "Label1", .Kind = ckLabel, .Caption = "Resolutie", .Visible = false, .Buddy = "kwaliteit"});
  add({.Name = "kwaliteit", .Kind = ckComboBox, .Text = "300", .Items = {"100", "200", "300"}, .Visible = false});
  add({.Name = "Label2", .Kind = ckLabel, .Caption = "Printkwaliteit", .Buddy = "Kwaliteit2"});
  add({.Name = "Kwaliteit2", .Kind = ckComboBox, .Text = "Hoog", .Items = {"Hoog", "Laag"}});
  add({.Name = "Sluiten", .Kind = ckButton, .Caption = "Sluiten", .OnClick = [&dialog] { dialog.SluitenClick(); }});

  t.Add({.Name = "Paginainstelling1",
         .Kind = ckMenuItem,
         .Parent = "File1",
         .Order = 60,
         .Caption = "Paginainstelling",
         .OnClick = [&f] { f.Paginainstelling1Click(); }});
  t.Add({.Name = "kl7",
         .Parent = "ToolbarKL",
         .Order = 50,
         .Hint = "Pagina instellingen",
         .Glyph = DocumentGlyph("kl7"),
         .OnClick = [&f] { f.Paginainstelling1Click(); }});
}

// Part looks up the dialog that RegisterPageSettings added to the form.
void TViewerMainForm::Paginainstelling1Click() { Part<TInstelformulier>().Show(); }

}  // namespace kivrano
