// The page settings dialog, the information window and the settings kept between runs.

#include <gtest/gtest.h>

#include "DrillTestSupport.h"
#include "drill/EditorSettings.h"
#include "drill/InfoWindow.h"
#include "drill/PageSettings.h"
#include "raster/Bitmap32.h"

namespace kivrano {
namespace {

using test::LanguageLines;

// Before each test, the fixture writes all three language files, puts the quality words Normaal
// and Laag at Dutch indices 197 and 198, and starts the editor.
class PageSettings : public test::TEditorTest {
 protected:
  void SetUp() override {
    std::vector<std::string> lines = LanguageLines("NL", kLanguageLineCount);
    lines[197] = "Normaal";
    lines[198] = "Laag";
    test::WriteLanguageFile(languages.Path(), "Nederlands.ver", lines);
    test::WriteLanguageFile(languages.Path(), "frans.ver", LanguageLines("FR", kLanguageLineCount));
    test::WriteLanguageFile(languages.Path(), "engels.ver", LanguageLines("EN", kLanguageLineCount));
    Start();
  }
  TControl& Field(const std::string& name) { return Control(name, kPageSettingsForm); }
  // The dialog itself is the control that has the same name as its form.
  TControl& Dialog() { return Control(kPageSettingsForm, kPageSettingsForm); }
  void SetField(const std::string& name, const std::string& value) { Set(name, value, kPageSettingsForm); }
  // CloseForm goes through the dialog's closing check. With a bad number the dialog stays visible,
  // as BadNumberKeepsTheDialogOpenWithAMessage expects.
  void CloseDialog() { Form().Controls().CloseForm(Dialog()); }
};

TEST_F(PageSettings, ShowingReflectsThePage) {
  struct TCase {
    float Width, Height;
    const char* Checked;
  };
  // Other sizes leave the buttons as they were: the last choice, custom here.
  const TCase cases[] = {{210, 297, "Staand"}, {297, 210, "Liggend"}, {200, 150, "Eigen"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Checked);
    // Eigen is checked first, so a size that matches neither standard format must leave Eigen as
    // the last choice.
    SetField("Eigen", "on");
    View().SetPageWidth(c.Width);
    View().SetPageHeight(c.Height);
    View().SetSnapToGrid(true);
    Click("kl7");
    EXPECT_TRUE(Dialog().Visible());
    EXPECT_TRUE(Field(c.Checked).Checked());
    EXPECT_TRUE(Field("snap").Checked());
    // The kwaliteit field shows the render resolution, which is 300 when nothing has been chosen.
    EXPECT_EQ(Field("kwaliteit").Text(), "300");
    Form().Controls().HideForm(Dialog());
  }
}

TEST_F(PageSettings, ClosingAppliesTheChosenFormat) {
  struct TCase {
    const char* Button;
    float Width, Height;
  };
  // The typed height "150,5" must read as 150.5 under the test environment's number format. The
  // Staand and Liggend buttons override the typed size.
  const TCase cases[] = {{"Staand", 210, 297}, {"Liggend", 297, 210}, {"Eigen", 100, 150.5f}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Button);
    StartAfresh();
    Click("Paginainstelling1");
    SetField(c.Button, "on");
    // Lengte is the height.
    SetField("Lengte", "150,5");
    SetField("Breedte", "100");
    SetField("snap", "on");
    SetField("kwaliteit", "200");
    Click("Sluiten", kPageSettingsForm);
    EXPECT_FALSE(Dialog().Visible());
    EXPECT_EQ(View().PageWidth(), c.Width);
    EXPECT_EQ(View().PageHeight(), c.Height);
    EXPECT_TRUE(View().SnapToGrid());
    // The kwaliteit field becomes the view's render resolution in dots per inch.
    EXPECT_NEAR(View().RenderDPI(), 200.0f, 0.01f);
  }
}

// A number that does not convert is reported and keeps the dialog open; the settings after it
// stay as they were.
TEST_F(PageSettings, BadNumberKeepsTheDialogOpenWithAMessage) {
  // A non-number, zero and an oversized value each fail, and the error message quotes the text as
  // typed.
  for (const char* lengte : {"lang", "0", "1000000"}) {
    SCOPED_TRACE(lengte);
    StartAfresh();
    Click("Paginainstelling1");
    SetField("Eigen", "on");
    SetField("Lengte", lengte);
    SetField("snap", "on");
    CloseDialog();
    EXPECT_TRUE(Dialog().Visible());
    ASSERT_FALSE(Dialogs().Messages().empty());
    EXPECT_EQ(Dialogs().Messages().back().Type, mtError);
    EXPECT_NE(Dialogs().Messages().back().Text.find(lengte), std::string::npos);
    EXPECT_EQ(View().PageWidth(), 210.0f);
    EXPECT_FALSE(View().SnapToGrid());
    // A valid height then lets the dialog close and apply normally.
    SetField("Lengte", "120");
    Click("Sluiten", kPageSettingsForm);
    EXPECT_FALSE(Dialog().Visible());
    EXPECT_EQ(View().PageHeight(), 120.0f);
  }
}

TEST_F(PageSettings, PrintQualityWords) {
  // Normaal and Laag come from the changed Dutch lines. Middelmatig and Hoog are recognised as
  // well, and an empty word gives pqHigh.
  const std::pair<const char*, TPrintQualityType> cases[] = {
      {"Normaal", pqMedium}, {"Middelmatig", pqMedium}, {"Laag", pqLow}, {"Hoog", pqHigh}, {"", pqHigh}};
  for (const auto& [word, quality] : cases) {
    SCOPED_TRACE(word);
    StartAfresh();
    Click("Paginainstelling1");
    SetField("Kwaliteit2", word);
    CloseDialog();
    EXPECT_EQ(View().PrintQuality(), quality);
  }
}

TEST_F(PageSettings, ShowingNamesTheCurrentPrintQuality) {
  View().SetPrintQuality(pqLow);
  Click("kl7");
  EXPECT_EQ(Field("Kwaliteit2").Text(), "Laag");
}

// ---- settings kept between runs ----

TEST_F(PageSettings, ViewAndDialogSettingsSurviveARestart) {
  Click("Paginainstelling1");
  // A word outside the known list is kept as typed. It is stored under the user group and shown
  // again after the restart.
  SetField("Kwaliteit2", "Zeer hoog");
  SetField("kwaliteit", "150");
  CloseDialog();
  Destroy();
  EXPECT_EQ(settings.ReadString(kUserGroup, kPrintQualityWordKey, ""), "Zeer hoog");
  Start();
  EXPECT_NEAR(View().RenderDPI(), 150.0f, 0.01f);
  Click("kl7");
  EXPECT_EQ(Field("Kwaliteit2").Text(), "Zeer hoog");
  // The print quality itself is a view setting.
  View().SetPrintQuality(pqLow);
  Destroy();
  Start();
  EXPECT_EQ(View().PrintQuality(), pqLow);
}

TEST_F(PageSettings, StoredValuesOutOfRangeAreIgnored) {
  Destroy();
  // Stored values that are out of range fall back to the defaults of 300 dpi and pqHigh.
  settings.WriteString(kViewGroup, kRenderDpiKey, "1e9");
  settings.WriteString(kViewGroup, kPrintQualityKey, "77");
  Start();
  EXPECT_EQ(View().RenderDPI(), 300.0f);
  EXPECT_EQ(View().PrintQuality(), pqHigh);
}

// ---- information window ----

TEST_F(PageSettings, InfoWindowSpeaksTheLanguage) {
  struct TCase {
    int Language;
    const char* Version;
    const char* Website;
    const char* Design;
  };
  // With language 6, the window shows the English texts.
  const TCase cases[] = {{1, "Versie 5.2", "Bezoek onze website :", "Ontwerp : "},
                         {2, "Version 5.2", "Visitez notre Website :", "Conception : "},
                         {6, "Version 5.2", "Visit our Website :", "Design : "}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Language);
    Destroy();
    settings.Clear();
    TEditorEnvironment env = Environment();
    env.LanguageOverride = c.Language;
    Start(env);
    Click("About1");
    const TControl& window = Control(kInfoForm, kInfoForm);
    EXPECT_TRUE(window.Visible());
    EXPECT_EQ(window.Caption(), "Info");
    EXPECT_EQ(Control("Versie", kInfoForm).Caption(), c.Version);
    EXPECT_EQ(Control("Website", kInfoForm).Caption(), c.Website);
    // rfind from position 0 checks only that the caption starts with the expected prefix.
    EXPECT_EQ(Control("Ontwerp", kInfoForm).Caption().rfind(c.Design, 0), 0u);
  }
}

TEST(InfoPicture, PitchPictureFillsItsGrid) {
  TBitmap32 picture;
  RenderGlyph(PitchPicture(320, 200), picture, 320, 200, 320, 200);
  // Grass at the corner, a white line across the middle, a red player.
  EXPECT_EQ(picture.GetPixel(2, 2), MakeColor32(46, 125, 50));
  // The mask drops the alpha byte, so only the colour has to be white.
  EXPECT_EQ(picture.GetPixel(160, 100) & 0xFFFFFF, 0xFFFFFFu);
  // Samples a point 30% across and 35% down an area of 288 by 168 pixels inset by 16 pixels, which
  // gives (16 + 86, 16 + 58) = (102, 74), where the red player should be drawn.
  const TColor32 player = picture.GetPixel(16 + 288 * 3 / 10, 16 + 168 * 35 / 100);
  EXPECT_GT(RedOf(player), 150);
  EXPECT_LT(GreenOf(player), 100);
}

}  // namespace
}  // namespace kivrano
