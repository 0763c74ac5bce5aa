// The sixteen kit colours, the colour of numbers on them, and the picture folder's file names.

#include <gtest/gtest.h>

#include "DrillTestSupport.h"
#include "drill/KitColors.h"
#include "drill/PictureFolder.h"

namespace kivrano {
namespace {

// Checks the sixteen entries in list order against the expected name and value. Each entry's
// number must be its index plus one, and lookup by name, by number text and by colour value must
// all return that same entry. For example, index 13 is fuchsia with number 14.
TEST(KitColors, TheListInItsOrderWithTheNumbersOfThePictureFiles) {
  const std::pair<const char*, TColor> expected[] = {
      {"black", 0x000000}, {"maroon", 0x000080}, {"green", 0x008000},  {"olive", 0x008080},
      {"navy", 0x800000},  {"purple", 0x800080}, {"teal", 0x808000},   {"grey", 0x808080},
      {"silver", 0xC0C0C0}, {"red", 0x0000FF},   {"lime", 0x00FF00},   {"yellow", 0x00FFFF},
      {"blue", 0xFF0000},  {"fuchsia", 0xFF00FF}, {"aqua", 0xFFFF00},  {"white", 0xFFFFFF}};
  for (int i = 0; i < kKitColorCount; ++i) {
    const TKitColor& c = kKitColors[static_cast<size_t>(i)];
    EXPECT_STREQ(c.Name, expected[i].first);
    EXPECT_EQ(c.Color, expected[i].second) << c.Name;
    EXPECT_EQ(c.Number, i + 1) << c.Name;
    EXPECT_EQ(FindKitColor(c.Name), &c);
    EXPECT_EQ(FindKitColor(std::to_string(i + 1)), &c);
    EXPECT_EQ(KitColorIndexOf(c.Color), i);
  }
  // Name lookup ignores case: "Fuchsia" finds the entry listed as fuchsia.
  EXPECT_EQ(FindKitColor("Fuchsia")->Number, 14);
  // Each of these finds nothing: empty text, numbers outside 1 to 16, a trailing blank, another
  // spelling, and hex text.
  for (const char* wrong : {"", "0", "17", "-1", "10 ", "gray", "ff0000"}) EXPECT_EQ(FindKitColor(wrong), nullptr) << wrong;
  EXPECT_EQ(KitColorIndexOf(0x123456), -1);
}

// White numbers on black, maroon, green, navy, purple, teal, red, blue and fuchsia.
TEST(KitColors, NumbersAreWhiteOnDarkKits) {
  // Holds one flag per kit index, in list order. A true flag means the number is drawn in white.
  const bool white[kKitColorCount] = {true, true, true, false, true, true, true, false,
                                      false, true, false, false, true, true, false, false};
  for (int i = 0; i < kKitColorCount; ++i) EXPECT_EQ(NumberColorOn(i), white[i] ? 0xFFFFFF : 0x000000) << i;
}

TEST(PictureFolder, FoundBesideTheProgramThenInTheShareFolder) {
  test::TTempFolder program, share;
  std::filesystem::create_directories(share.Path() / "spelers");
  const TPictureFolder installed = TPictureFolder::Find({program.Path().string(), share.Path().string()});
  // At this point only the share folder has a spelers folder, so the search picks it.
  EXPECT_EQ(installed.Folder(), (share.Path() / "spelers").string());
  std::filesystem::create_directories(program.Path() / "spelers");
  const TPictureFolder beside = TPictureFolder::Find({program.Path().string(), share.Path().string()});
  // Once the program folder also has spelers, it wins over the share folder.
  EXPECT_EQ(beside.Folder(), (program.Path() / "spelers").string());
  // A coloured picture's name is the prefix, then the number, then .PNG. Jerseys sit in the truien
  // subfolder.
  EXPECT_EQ(beside.Colored("DV", 10), (program.Path() / "spelers" / "DV10.PNG").string());
  EXPECT_EQ(beside.File("ball.PNG"), (program.Path() / "spelers" / "ball.PNG").string());
  EXPECT_EQ(beside.Jersey("AIK"), (program.Path() / "spelers" / "truien" / "AIK.PNG").string());
  // None anywhere: the one beside the program, so that a missing picture names a sensible path.
  test::TTempFolder bare;
  EXPECT_EQ(TPictureFolder::Find({bare.Path().string()}).Folder(), (bare.Path() / "spelers").string());
}

}  // namespace
}  // namespace kivrano
