// Choosing, loading and applying the language of the drill editor, and the texts kept from one run
// to the next.

#include <gtest/gtest.h>

#include "DrillTestSupport.h"
#include "drill/EditorSettings.h"
#include "drill/Languages.h"

namespace kivrano {
namespace {

using test::LanguageLines;
using test::WriteLanguageFile;

// The fixture writes the three language files and looks up captions and hints on the main form or
// on a named form.
class Language : public test::TEditorTest {
 protected:
  void WriteAllLanguages() {
    // The expectations below read a line as its tag plus its index, so File1 shows "EN 17" when
    // the English file applies.
    WriteLanguageFile(languages.Path(), "Nederlands.ver", LanguageLines("NL", kLanguageLineCount));
    WriteLanguageFile(languages.Path(), "frans.ver", LanguageLines("FR", kLanguageLineCount));
    WriteLanguageFile(languages.Path(), "engels.ver", LanguageLines("EN", kLanguageLineCount));
  }
  const std::string& Caption(const std::string& name, const std::string& form = kMainForm) {
    return Control(name, form).Caption();
  }
  const std::string& Hint(const std::string& name) { return Control(name).Hint(); }
};

TEST_F(Language, NumberChoosesTheFile) {
  // Pairs each stored language number with the file whose texts should appear. Numbers 4 and 6
  // reuse the Dutch and English files, and 8 has no file at all.
  const std::pair<const char*, const char*> cases[] = {{"1", "NL"}, {"2", "FR"}, {"3", "EN"},
                                                       {"4", "NL"}, {"6", "EN"}, {"8", ""}};
  WriteAllLanguages();
  for (const auto& [talen, file] : cases) {
    SCOPED_TRACE(talen);
    // Each case starts from empty settings, so the language stored by the previous editor cannot
    // carry over.
    Destroy();
    settings.Clear();
    settings.WriteString(kProgramGroup, kLanguageKey, talen);
    Start();
    if (std::string(file).empty()) {
      // No file: the built-in table and captions stay.
      EXPECT_EQ(Caption("File1"), "&Bestand");
      EXPECT_EQ(Caption("paginst"), "Pagina 1 van 1");
    } else {
      EXPECT_EQ(Caption("File1"), std::string(file) + " 17");
      EXPECT_EQ(Hint("kl19"), std::string(file) + " 193");
      EXPECT_EQ(Caption("paginst"), std::string(file) + " page 1 / 1");
    }
    EXPECT_TRUE(Dialogs().Messages().empty());
  }
}

// A new user has no language number: the system's language where a file exists, else Dutch, and
// no error box; nothing is stored.
TEST_F(Language, NewUserTakesTheLanguageOfTheLocale) {
  struct TCase {
    const char* Locale;
    bool WithFrench;
    int Language;
  };
  // English and Belgian French locales get their own files. French without frans.ver, German and
  // an empty locale all fall back to Dutch, which is 1.
  const TCase cases[] = {{"en_GB", true, 3}, {"fr_BE", true, 2}, {"fr_FR", false, 1}, {"de_DE", true, 1}, {"", true, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Locale);
    // The folder is rebuilt for every case because WithFrench decides whether frans.ver exists.
    std::filesystem::remove_all(languages.Path());
    std::filesystem::create_directories(languages.Path());
    WriteLanguageFile(languages.Path(), "Nederlands.ver", LanguageLines("NL", kLanguageLineCount));
    WriteLanguageFile(languages.Path(), "engels.ver", LanguageLines("EN", kLanguageLineCount));
    if (c.WithFrench) WriteLanguageFile(languages.Path(), "frans.ver", LanguageLines("FR", kLanguageLineCount));
    Destroy();
    settings.Clear();
    TEditorEnvironment env = Environment();
    env.LocaleName = c.Locale;
    Start(env);
    EXPECT_EQ(Form().LanguageNumber(), c.Language);
    EXPECT_TRUE(Dialogs().Messages().empty());
    // The language taken from the locale is not written to the settings.
    EXPECT_FALSE(settings.ReadString(kProgramGroup, kLanguageKey));
  }
}

TEST_F(Language, NonNumericNumberStartsLikeANewUser) {
  WriteAllLanguages();
  // A word stored instead of a number counts as no setting. With Environment's nl_BE locale, the
  // editor then picks Dutch, which is 1.
  settings.WriteString(kProgramGroup, kLanguageKey, "Engels");
  Start();
  EXPECT_EQ(Form().LanguageNumber(), 1);
  EXPECT_TRUE(Dialogs().Messages().empty());
}

// Lines a short or damaged file cannot give keep the built-in texts: the table's and the
// controls' own. The user is told once, with the file and its first bad line.
TEST_F(Language, ShortFileKeepsBuiltInTextsForMissingLines) {
  // Gives eighteen lines, at indices 0 to 17. Index 17 still reaches File1, but the nineteenth
  // line of the file is the first one missing and is named in the warning. Open1 and KL1 lie
  // beyond the file, so they keep their built-in texts.
  std::vector<std::string> lines = LanguageLines("EN", 18);
  // Index 13 is replaced, which shows that the message table's Line(13) reads this same vector
  // position.
  lines[13] = "Confirm";
  WriteLanguageFile(languages.Path(), "engels.ver", lines);
  settings.WriteString(kProgramGroup, kLanguageKey, "3");
  Start();
  ASSERT_EQ(Dialogs().Messages().size(), 1u);
  EXPECT_EQ(Dialogs().Messages()[0].Type, mtWarning);
  EXPECT_NE(Dialogs().Messages()[0].Text.find("engels.ver\": line 19 is missing"), std::string::npos)
      << Dialogs().Messages()[0].Text;
  EXPECT_EQ(Caption("File1"), "EN 17");
  EXPECT_EQ(Caption("Open1"), "Open");
  EXPECT_EQ(Hint("KL1"), "Programma afsluiten");
  EXPECT_EQ(Form().Messages().Line(13), "Confirm");
  EXPECT_EQ(Form().Messages().Line(5), "EN 5");
}

TEST_F(Language, DamagedLineKeepsItsBuiltInMessage) {
  std::vector<std::string> lines = LanguageLines("EN", kLanguageLineCount);
  // The control byte spoils only the sixth line of the file, at index 5. That message keeps its
  // built-in text, index 6 still loads, and later lines such as File1 are still applied.
  lines[5] = std::string("EN\x01 5");
  WriteLanguageFile(languages.Path(), "engels.ver", lines);
  settings.WriteString(kProgramGroup, kLanguageKey, "3");
  Start();
  ASSERT_EQ(Dialogs().Messages().size(), 1u);
  EXPECT_NE(Dialogs().Messages()[0].Text.find("line 6 "), std::string::npos) << Dialogs().Messages()[0].Text;
  // A fresh table holds the built-in texts to compare against.
  TMessageTable builtIn;
  EXPECT_EQ(Form().Messages().Line(5), builtIn.Line(5));
  EXPECT_EQ(Form().Messages().Line(6), "EN 6");
  EXPECT_EQ(Caption("File1"), "EN 17");
}

TEST_F(Language, MissingFileIsReportedAndStartUpGoesOn) {
  // No language file is written at all. Language 2's file is missing, it is reported once by name,
  // and the Dutch built-in captions stay.
  settings.WriteString(kProgramGroup, kLanguageKey, "2");
  Start();
  ASSERT_EQ(Dialogs().Messages().size(), 1u);
  EXPECT_NE(Dialogs().Messages()[0].Text.find("frans.ver"), std::string::npos);
  EXPECT_EQ(Caption("File1"), "&Bestand");
  EXPECT_EQ(Caption("paginst"), "Pagina 1 van 1");
}

TEST_F(Language, ChoosingALanguageWithoutItsFileChangesNothing) {
  WriteLanguageFile(languages.Path(), "engels.ver", LanguageLines("EN", kLanguageLineCount));
  settings.WriteString(kProgramGroup, kLanguageKey, "3");
  Start();
  // Taal2 asks for French, which has no file. The result is one message, while the language, the
  // stored setting and the check marks all stay on English.
  Click("Taal2");
  EXPECT_EQ(Dialogs().Messages().size(), 1u);
  EXPECT_EQ(Caption("File1"), "EN 17");
  EXPECT_EQ(settings.ReadString(kProgramGroup, kLanguageKey, ""), "3");
  EXPECT_EQ(Form().LanguageNumber(), 3);
  EXPECT_TRUE(Control("Taal3").Checked());
  EXPECT_FALSE(Control("Taal2").Checked());
}

TEST_F(Language, Windows1252FileIsDecoded) {
  std::vector<std::string> lines = LanguageLines("FR", kLanguageLineCount);
  // The high bytes of this Windows-1252 line must come out as the text checked below.
  lines[31] = "Copier \xE9l\xE9ment \x80";
  WriteLanguageFile(languages.Path(), "frans.ver", lines);
  settings.WriteString(kProgramGroup, kLanguageKey, "2");
  Start();
  EXPECT_EQ(Caption("Copy1"), "Copier élément €");
}

// Switching in the program: stored as the user's language, applied at once to every window and the
// view's context menu, and switching back gives every control its earlier text.
TEST_F(Language, SwitchingAppliesAtOnce) {
  WriteAllLanguages();
  // The Dutch file is rewritten with only 100 lines, so Klein, which reads index 195, keeps its
  // built-in caption in Dutch both before and after the switch.
  WriteLanguageFile(languages.Path(), "Nederlands.ver", LanguageLines("NL", 100));
  Start();
  EXPECT_EQ(Caption("Klein"), "Kleine figuren");
  Click("Taal3");
  EXPECT_EQ(settings.ReadString(kProgramGroup, kLanguageKey, ""), "3");
  EXPECT_EQ(Caption("Klein"), "EN 195");
  EXPECT_EQ(Caption("Label1"), "EN 228");
  EXPECT_EQ(Caption("paginst"), "EN page 1 / 1");
  EXPECT_EQ(Hint("alignleft"), "EN 249");
  EXPECT_TRUE(Control("Taal3").Checked());
  // The first item of the view's context menu follows the language as well, not just the form's
  // controls.
  EXPECT_EQ(View().PopupMenu()[0].Caption, "EN 28");
  // The paste item copies Paste1, which copies the hint of kl11.
  EXPECT_EQ(View().PopupMenu()[4].Caption, "EN 37");
  EXPECT_EQ(Caption("NextPage1"), "EN 193");
  Click("Taal1");
  EXPECT_EQ(Caption("Klein"), "Kleine figuren");
  EXPECT_EQ(Caption("Label1"), "Links");
  EXPECT_EQ(Caption("File1"), "NL 17");
  // The alignleft hint lies beyond the 100 Dutch lines and was empty before. Switching back
  // restores that empty text and does not keep the English hint.
  EXPECT_EQ(Hint("alignleft"), "");
}

TEST_F(Language, DialogsTakeTheirLines) {
  WriteAllLanguages();
  settings.WriteString(kProgramGroup, kLanguageKey, "3");
  Start();
  // The dialog's own caption is looked up as a control that has the same name as its form.
  EXPECT_EQ(Caption(kPageSettingsForm, kPageSettingsForm), "EN 155");
  EXPECT_EQ(Caption("Label1", kPageSettingsForm), "EN 152");
  EXPECT_EQ(Control("Kwaliteit2", kPageSettingsForm).Items(), (std::vector<std::string>{"EN 156", "EN 157"}));
  // The position label of the main window is another control of the same name.
  EXPECT_EQ(Caption("Label1"), "EN 228");
}

TEST_F(Language, OptionHoldsForThisRunOnly) {
  WriteAllLanguages();
  settings.WriteString(kProgramGroup, kLanguageKey, "1");
  TEditorEnvironment env = Environment();
  // The override picks French for this run only. The stored 1 is left untouched.
  env.LanguageOverride = 2;
  Start(env);
  EXPECT_EQ(Caption("File1"), "FR 17");
  EXPECT_EQ(settings.ReadString(kProgramGroup, kLanguageKey, ""), "1");
}

// Captions and the message table of the last run come back when no language file applies.
TEST_F(Language, CaptionsOfTheLastRunAreRestored) {
  WriteAllLanguages();
  settings.WriteString(kProgramGroup, kLanguageKey, "3");
  Start();
  Destroy();
  // Language 8 has no file, so the second run must show the English texts kept from the first run.
  settings.WriteString(kProgramGroup, kLanguageKey, "8");
  Start();
  EXPECT_EQ(Caption("File1"), "EN 17");
  EXPECT_EQ(Hint("KL1"), "EN 35");
  EXPECT_EQ(Caption("paginst"), "EN page 1 / 1");
  EXPECT_EQ(settings.ReadString(kNotesGroup, "message1", ""), "hier tekst");
}

TEST(LanguageFiles, NumbersLocalesAndSearch) {
  // Maps numbers to files. Numbers 4, 5 and 7 reuse existing files, while 0 and 8 have none.
  const std::pair<int, const char*> files[] = {{1, "Nederlands.ver"}, {2, "frans.ver"}, {3, "engels.ver"},
                                               {4, "Nederlands.ver"}, {5, "engels.ver"}, {7, "engels.ver"},
                                               {0, ""},               {8, ""}};
  for (const auto& [number, file] : files) EXPECT_EQ(LanguageFileName(number), file) << number;
  EXPECT_EQ(LanguageOfLocale("nl_NL.UTF-8"), 1);
  // The "C" locale names no language, which the function signals with 0.
  EXPECT_EQ(LanguageOfLocale("C"), 0);
  test::TTempFolder first, second;
  // The file exists only in the second folder. The search returns that copy, and it returns empty
  // text when no listed folder has the file.
  test::WriteFile(second.File("frans.ver"), "x\n");
  EXPECT_EQ(FindLanguageFile({first.Path().string(), second.Path().string()}, "frans.ver"), second.File("frans.ver"));
  EXPECT_EQ(FindLanguageFile({first.Path().string()}, "frans.ver"), "");
  EXPECT_THROW(ReadLanguageFile(first.File("none.ver")), Exception);
  // A file one byte over 1 MiB is refused with the same exception as a missing file.
  test::WriteFile(first.File("big.ver"), std::string((1 << 20) + 1, 'a'));
  EXPECT_THROW(ReadLanguageFile(first.File("big.ver")), Exception);
}

}  // namespace
}  // namespace kivrano
