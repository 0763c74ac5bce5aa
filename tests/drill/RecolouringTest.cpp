// Recolouring, renumbering and restyling the selected shape: the colour rules by class, the picture
// players rebuilt in another colour, the numbers of tokens by name, the text bar, and the undo step
// each command is.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DrillTestSupport.h"
#include "drill/PictureTags.h"
#include "drill/Recolouring.h"
#include "engine/ShapeRegistry.h"
#include "engine/dtpPage.h"
#include "shapes/dtpBitmapShape.h"
#include "shapes/dtpFigures.h"
#include "shapes/dtpMemoShape.h"
#include "shapes/dtpShapeClasses.h"
#include "shapes/dtpTextShape.h"

namespace kivrano {
namespace {

namespace fs = std::filesystem;

// The four colours are TColor values compared directly with FillColor, OutlineColor and FontColor;
// green is what Add paints every polygon with, so a value that is still green after a command
// shows the command left that part alone.
constexpr TColor kGreen = 0x008000;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0x000000;

// Each test starts an editor whose picture folder holds the player pictures, adds one shape
// selected alone, runs a command through a control, and reads back the colours or the children the
// command produced.
class Recolouring : public test::TEditorTest {
 protected:
  void SetUp() override {
    // Add looks classes up by their string name through FindShapeClass, so the standard classes
    // are registered before any test adds a shape.
    RegisterStandardShapeClasses();
    TEditorEnvironment env = Environment();
    // The folder is set before Start so the editor uses it.
    // AMissingPictureReportsAndLeavesThePlayerAsItWas starts again with a folder that lacks the
    // pictures.
    env.PictureFolder = KIVRANO_SPELERS_DIR;
    Start(env);
  }

  // Adds a shape of the class, named name, green in fill and outline, to the page, selected alone.
  template <typename T = TdtpShape>
  T* Add(const std::string& className, const std::string& name, float width = 8, float height = 8) {
    // Building through the class registry lets the string names in the test tables pick the
    // concrete class. Bounds start at 20,20 with the given width and height, which the checks of
    // unchanged container bounds rely on.
    std::unique_ptr<TdtpShape> shape = FindShapeClass(className).Create();
    shape->SetBounds(20, 20, width, height);
    shape->SetName(name);
    // Only polygon shapes are made green; texts and memos keep their own defaults.
    if (auto* polygon = dynamic_cast<TdtpPolygonShape*>(shape.get())) {
      polygon->SetFillColor(kGreen);
      polygon->SetOutlineColor(kGreen);
    }
    // The typed pointer is taken before ownership moves into the view. It is null when the class
    // is not a T, which callers guard with ASSERT_NE.
    T* added = dynamic_cast<T*>(shape.get());
    View().AddShape(std::move(shape));
    // The colour, number and text bar commands act on the selection, so the new shape is selected
    // and nothing else is.
    Select(added);
    return added;
  }
  void Select(TdtpShape* shape) {
    // Clearing first makes the toggle select rather than deselect, so exactly this one shape ends
    // up selected.
    View().ClearSelection();
    View().ToggleSelection(shape);
  }
  // A picture player as placing makes it: a container holding a picture and a number.
  TdtpShape* AddPicturePlayer(int tag, float width, float height) {
    // The tag is carried only in the name, e.g. tag 5 gives "P5", and the rebuilt picture file is
    // expected to follow it (tag 5 gives SVR files in the undo test).
    auto* container = Add<TdtpRectangleShape>("TdtpRectangleShape", "P" + std::to_string(tag), width, height);
    // With fill and outline off, the container draws nothing itself; only its children show.
    container->SetUseFill(false);
    container->SetUseOutline(false);
    // The number is added first, so it is child 0 and the picture child 1. The picture test
    // expects the rebuilt player to keep that order, with the picture drawn over the number.
    auto number = std::make_unique<TdtpTextShape>();
    number->SetText("4");
    container->AddShape(std::move(number));
    container->AddShape(std::make_unique<TdtpBitmapShape>());
    return container;
  }
  // Setting the LineKleur colour box runs the recolour command on the selection.
  void SetColour(const std::string& colour) { Set("LineKleur", colour); }
  // Returns the first text child, or null when there is none. Tests use this to tell a removed
  // number from one that is kept but empty.
  static TdtpTextShape* NumberOf(const TdtpShape* shape) {
    for (const auto& child : shape->Children()) {
      if (auto* text = dynamic_cast<TdtpTextShape*>(child.get())) return text;
    }
    return nullptr;
  }
  static TdtpBitmapShape* PictureOf(const TdtpShape* shape) {
    for (const auto& child : shape->Children()) {
      if (auto* picture = dynamic_cast<TdtpBitmapShape*>(child.get())) return picture;
    }
    return nullptr;
  }
  static std::string PictureFile(const TdtpShape* shape) {
    const TdtpBitmapShape* picture = PictureOf(shape);
    // Only the file name is compared, not the folder, so the checks do not depend on where the
    // picture folder lies. The result is empty when the shape has no picture child.
    return picture ? fs::path(picture->Resource().FileName()).filename().string() : std::string();
  }
};

// ---- colours by class ----

TEST_F(Recolouring, EveryClassTakesTheColourWhereItsRuleSays) {
  // Each case adds a green shape, sets UseFill, chooses blue and states which of fill and outline
  // must turn blue. UseFill is set before recolouring because for most classes it decides whether
  // the fill or the outline takes the colour.
  struct TCase {
    const char* ClassName;
    const char* Name;
    bool UseFill;
    bool FillChanges;
    bool OutlineChanges;
  };
  // For example, an unfilled ellipse with no name turns only its outline blue, while the H3
  // ellipse stays green either way. Lines change both parts whether or not UseFill is set, and the
  // plain polygon changes neither.
  const TCase cases[] = {
      {"TdtpFreehandShape", "", true, true, false},
      {"TdtpFreehandShape", "", false, false, true},
      {"TdtpFreehandShape2", "", true, true, false},
      {"TdtpFreehandShape2", "", false, false, true},
      {"TdtpEllipseShape", "S2", true, true, false},
      {"TdtpEllipseShape", "", false, false, true},
      // hoops keep their black ring
      {"TdtpEllipseShape", "H3", false, false, false},
      {"TdtpEllipseShape", "H3", true, false, false},
      {"TdtpRectangleShape", "V4", true, true, false},
      {"TdtpRectangleShape", "", false, false, true},
      {"TdtpRoundRectShape", "", true, true, false},
      {"TdtpRoundRectShape", "", false, false, true},
      {"TdtpAchtHShape", "S5", true, true, false},
      {"TdtpDrieHShape", "D6", true, true, false},
      {"TdtpDrieHShape", "", false, false, true},
      {"TdtpVijfHShape", "V7", true, true, false},
      {"TdtpVijfHShape", "", false, false, true},
      {"TdtpLineShape", "", false, true, true},
      {"TdtpLineShape2", "", true, true, true},
      {"TdtpZesHShape", "", false, true, false},
      {"TdtpZesHShape", "", true, true, false},
      // arcs without arrow variants of the tools are not recoloured
      {"TdtpHcirkel1ShapeV", "", false, false, false},
      {"TdtpPolygonShape", "", true, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.ClassName) + " " + c.Name + (c.UseFill ? " filled" : " unfilled"));
    auto* shape = Add<TdtpPolygonShape>(c.ClassName, c.Name);
    ASSERT_NE(shape, nullptr);
    shape->SetUseFill(c.UseFill);
    SetColour("blue");
    EXPECT_EQ(shape->FillColor(), c.FillChanges ? kBlue : kGreen);
    EXPECT_EQ(shape->OutlineColor(), c.OutlineChanges ? kBlue : kGreen);
    // Going back to red makes each case's blue a new value of the box rather than the value it
    // already shows.
    SetColour("red");
  }
}

TEST_F(Recolouring, EveryArcOfTheArcToolsTakesTheColourOnItsOutline) {
  // All eight arc families in variants A to D put the colour on the outline only, leaving the fill
  // green even with UseFill on, unlike the V variant in the table above.
  for (const char* family : {"Hcirkel1", "Hcirkel2", "Hcirkel3", "Hcirkel4", "Kcirkel1", "Kcirkel2", "Kcirkel3",
                             "Kcirkel4"}) {
    for (const char* variant : {"A", "B", "C", "D"}) {
      const std::string className = std::string("Tdtp") + family + "Shape" + variant;
      SCOPED_TRACE(className);
      auto* arc = Add<TdtpPolygonShape>(className, "");
      ASSERT_NE(arc, nullptr);
      arc->SetUseFill(true);
      SetColour("blue");
      EXPECT_EQ(arc->OutlineColor(), kBlue);
      EXPECT_EQ(arc->FillColor(), kGreen);
      SetColour("red");
    }
  }
}

TEST_F(Recolouring, WithoutASelectionNothingChanges) {
  auto* token = Add<TdtpPolygonShape>("TdtpEllipseShape", "S1");
  View().ClearSelection();
  // A press in the view forgets the shape described last.
  Form().dtpComponent1MouseDown(mbLeft, 0, 5, 5);
  // With nothing selected and nothing described, neither the colour box nor Txt1 touches the
  // token: the fill stays green and no number child appears.
  SetColour("blue");
  Set("Txt1", "5");
  EXPECT_EQ(token->FillColor(), kGreen);
  EXPECT_EQ(token->GetShapeCount(), 0);
}

TEST_F(Recolouring, WithoutASelectionTheShapeDescribedLastChangesIfItLiesOnThePage) {
  auto* token = Add<TdtpPolygonShape>("TdtpEllipseShape", "S1");
  auto* other = Add<TdtpPolygonShape>("TdtpRectangleShape", "");
  // ShowShapeFields makes the token the shape described last. After the selection is cleared, the
  // colour command falls back to it because it lies on the page.
  Form().ShowShapeFields(token);
  View().ClearSelection();
  SetColour("blue");
  EXPECT_EQ(token->FillColor(), kBlue);
  // The number inside the token, described at index 0 of the token, is not the page's shape 0.
  Select(other);
  // Now the token's child is described last. It is not one of the page's own shapes, so the next
  // colour change must reach neither the token nor the other shape.
  Form().ShowShapeFields(token->GetShape(0));
  View().ClearSelection();
  SetColour("yellow");
  EXPECT_EQ(token->FillColor(), kBlue);
  EXPECT_EQ(other->FillColor(), kGreen);
}

// ---- numbers by name ----

TEST_F(Recolouring, TokensGetTheirNumberByTheFirstLetterOfTheirName) {
  // Each case gives the number's expected Left and Top and its box height. These depend on the
  // first letter of the name, on Klein, on the class and on the number's length. For example, a
  // small S1 ellipse puts "7" at left 1.5 but "12" at left 0.5, both in a box of 3, and only the
  // small D token with two digits is bold.
  struct TCase {
    const char* ClassName;
    const char* Name;
    bool Small;
    const char* Number;
    float Left, Top, Box;
    bool Bold;
  };
  const TCase cases[] = {
      {"TdtpEllipseShape", "S1", true, "7", 1.5f, 0.5f, 3, false},
      {"TdtpEllipseShape", "S1", true, "12", 0.5f, 0.5f, 3, false},
      {"TdtpAchtHShape", "S1", false, "7", 2.5f, 1, 6, false},
      {"TdtpAchtHShape", "S1", false, "12", 0.7f, 1, 6, false},
      {"TdtpDrieHShape", "D1", true, "7", 1.8f, 2, 4, false},
      {"TdtpDrieHShape", "D1", true, "12", 1, 3, 3, true},
      {"TdtpDrieHShape", "D1", false, "7", 2.6f, 2.3f, 7, false},
      {"TdtpDrieHShape", "D1", false, "12", 1.5f, 4.1f, 5, false},
      {"TdtpRectangleShape", "V1", true, "7", 1.3f, 0.5f, 3, false},
      {"TdtpVijfHShape", "V1", true, "12", 0.1f, 0.5f, 3, false},
      {"TdtpRectangleShape", "V1", false, "7", 2.4f, 1, 6, false},
      {"TdtpVijfHShape", "V1", false, "12", 0.5f, 1, 6, false},
      {"TdtpEllipseShape", "F1", true, "7", 1.5f, 0.6f, 3, false},
      {"TdtpEllipseShape", "F1", true, "12", 1, 0.6f, 3, false},
      {"TdtpEllipseShape", "F1", false, "7", 2.5f, 1, 7, false},
      {"TdtpEllipseShape", "F1", false, "12", 2, 1, 7, false},
      {"TdtpRectangleShape", "Z1", true, "7", 3, 1, 8, false},
      {"TdtpRectangleShape", "Z1", false, "12", 1, 1, 8, false},
      {"TdtpEllipseShape", "A1", false, "7", 2.7f, 1.5f, 8.4f, false},
      {"TdtpEllipseShape", "A1", true, "12", 1, 1.5f, 8.4f, false},
      // one character, not one byte
      {"TdtpEllipseShape", "S1", false, "\xC3\xA9", 2.5f, 1, 6, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " " + c.ClassName + (c.Small ? " small " : " normal ") + c.Number);
    // Klein is set before the shape is added and numbered, so the small or normal layout applies
    // to this case.
    Form().SetKlein(c.Small);
    TdtpShape* token = Add(c.ClassName, c.Name);
    // Typing into Txt1 gives the selected token one text child holding exactly that text.
    Set("Txt1", c.Number);
    ASSERT_EQ(token->GetShapeCount(), 1);
    const TdtpTextShape* number = NumberOf(token);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->Text(), c.Number);
    // Places must match to 1e-4. Heights may be off by 5 percent of the box, e.g. a box of 6
    // accepts 5.7 to 6.3.
    EXPECT_NEAR(number->DocLeft(), c.Left, 1e-4);
    EXPECT_NEAR(number->DocTop(), c.Top, 1e-4);
    // The box decides the number's height; its width follows the text.
    EXPECT_NEAR(number->DocHeight(), c.Box, 0.05 * c.Box);
    EXPECT_TRUE(number->AutoSize());
    EXPECT_EQ(number->GetFontStyle().Contains(fsBold), c.Bold);
    // Emptying Txt1 removes the number again, and the next case's text becomes a new value of the
    // field even when it repeats digits.
    Set("Txt1", "");
  }
}

TEST_F(Recolouring, NumbersAreWhiteOrBlackByTheColourUnderneath) {
  struct TCase {
    const char* Colour;
    TColor Number;
  };
  // Dark colours such as black, red, blue and fuchsia expect a white number; olive, yellow, aqua
  // and white expect black. Txt1 is never set here, yet each colour command must leave a number
  // child on the token.
  const TCase cases[] = {{"black", kWhite}, {"olive", kBlack}, {"red", kWhite},   {"yellow", kBlack},
                         {"blue", kWhite},  {"aqua", kBlack},  {"white", kBlack}, {"fuchsia", kWhite}};
  TdtpShape* token = Add("TdtpEllipseShape", "S1");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Colour);
    SetColour(c.Colour);
    ASSERT_NE(NumberOf(token), nullptr);
    EXPECT_EQ(NumberOf(token)->FontColor(), c.Number);
  }
}

TEST_F(Recolouring, ARedSevenRecolouredBlueWithTxt1NineBecomesABlueTokenWithAWhiteNine) {
  // The colour is chosen before the token exists, so it is already the current colour when Txt1
  // numbers the token.
  SetColour("red");
  auto* token = Add<TdtpPolygonShape>("TdtpEllipseShape", "S3");
  Set("Txt1", "7");
  ASSERT_EQ(NumberOf(token)->Text(), "7");
  // Typing into Txt1 renumbers in the current colour; choosing another colour keeps the number.
  Set("Txt1", "9");
  // The colour command rebuilds the token in blue but keeps the single number child with its text
  // 9, now white.
  SetColour("blue");
  EXPECT_EQ(token->FillColor(), kBlue);
  ASSERT_EQ(token->GetShapeCount(), 1);
  EXPECT_EQ(NumberOf(token)->Text(), "9");
  EXPECT_EQ(NumberOf(token)->FontColor(), kWhite);
}

TEST_F(Recolouring, ClearingTxt1RemovesATokensNumber) {
  TdtpShape* token = Add("TdtpDrieHShape", "D2");
  Set("Txt1", "3");
  ASSERT_EQ(token->GetShapeCount(), 1);
  // An empty Txt1 leaves a token with no children, unlike a picture player, which keeps an empty
  // number.
  Set("Txt1", "");
  EXPECT_EQ(token->GetShapeCount(), 0);
}

TEST_F(Recolouring, BallGroupsAndHoopsKeepTheirContent) {
  // A ball group is a rectangle container whose name also begins with "F".
  TdtpShape* group = Add("TdtpRectangleShape", "F4", 6, 6);
  // The two picture children stand for the group's content; numbering must leave both in place.
  group->AddShape(std::make_unique<TdtpBitmapShape>());
  group->AddShape(std::make_unique<TdtpBitmapShape>());
  Set("Txt1", "8");
  EXPECT_EQ(group->GetShapeCount(), 2);
  TdtpShape* hoop = Add("TdtpEllipseShape", "H5", 6, 6);
  // A hoop named H gets no number child at all.
  Set("Txt1", "9");
  EXPECT_EQ(hoop->GetShapeCount(), 0);
}

// ---- picture players ----

TEST_F(Recolouring, PicturePlayersConesAndFlagsAreBuiltAgainInTheColour) {
  // Each row of kPictureTags gives a tag, a picture code and a kind. Shapes are placed at the
  // sizes placing gives them, e.g. a small cone 5 by 5, a normal flag 10 by 10, a normal player 18
  // by 10 and a small player 15 by 6.
  for (const TPictureTag& row : kPictureTags) {
    for (const bool small : {true, false}) {
      SCOPED_TRACE(std::string(row.Code) + (small ? " small" : " normal"));
      const bool cone = row.Kind == pkCone;
      const bool flag = row.Kind == pkFlag;
      const float width = cone ? (small ? 5 : 6.5f) : flag ? (small ? 8 : 10) : (small ? 15 : 18);
      const float height = cone ? width : flag ? width : (small ? 6 : 10);
      Form().SetKlein(small);
      TdtpShape* player = AddPicturePlayer(row.Tag, width, height);
      Set("Txt1", "11");
      SetColour("blue");
      EXPECT_EQ(Form().Klein(), small);
      // After blue is chosen, the file name is the code followed by 13 and .PNG; the undo test
      // shows the same player with 10 in the current colour before blue.
      EXPECT_EQ(PictureFile(player), std::string(row.Code) + "13.PNG");
      const TdtpBitmapShape* picture = PictureOf(player);
      ASSERT_NE(picture, nullptr);
      // The picture side depends only on Klein and the kind: 4.5 or 6 for cones, 6 or 10 for the
      // others.
      const float side = small ? (cone ? 4.5f : 6) : (cone ? 6 : 10);
      EXPECT_EQ(picture->GetBoundsRect(), (TFloatRect{0, 0, side, side}));
      const TdtpTextShape* number = NumberOf(player);
      // Cones and flags lose their number in the rebuild, leaving the picture as the only child.
      if (cone || flag) {
        EXPECT_EQ(number, nullptr);
        EXPECT_EQ(player->GetShapeCount(), 1);
      } else {
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->Text(), "11");
        // The number's place follows Klein: 5.5,0 when small and 9,4 when normal.
        EXPECT_EQ(number->DocLeft(), small ? 5.5f : 9);
        EXPECT_EQ(number->DocTop(), small ? 0 : 4);
        // The picture lies over the number.
        EXPECT_EQ(player->GetShape(1), picture);
      }
      // The container keeps its name, place and size.
      EXPECT_EQ(player->Name(), "P" + std::to_string(row.Tag));
      EXPECT_EQ(player->GetBoundsRect(), (TFloatRect{20, 20, 20 + width, 20 + height}));
      // Going back to red makes the next row's blue a new value of the box.
      SetColour("red");
    }
  }
}

TEST_F(Recolouring, ASmallConeChecksKleineFigurenAndComesBackSmall) {
  Form().SetKlein(false);
  // With tag 13 and a size of 5 by 5, this is placed like a small cone. Recolouring checks Klein
  // even though it started off, and builds the small picture with a side of 4.5.
  TdtpShape* cone = AddPicturePlayer(13, 5, 5);
  SetColour("yellow");
  EXPECT_TRUE(Form().Klein());
  EXPECT_EQ(PictureFile(cone), "K12.PNG");
  EXPECT_EQ(PictureOf(cone)->GetBoundsRect(), (TFloatRect{0, 0, 4.5f, 4.5f}));
  // It is never cleared here: a wide player keeps it checked.
  AddPicturePlayer(9, 18, 10);
  SetColour("green");
  EXPECT_TRUE(Form().Klein());
}

TEST_F(Recolouring, APlayerBuiltSmallTakesTheNormalSizesWhileKleineFigurenIsUnchecked) {
  Form().SetKlein(false);
  // 15 by 6 is the small player size, but with Klein off the rebuilt picture and number take the
  // normal sizes: side 10 and number at 9. The container keeps 15 by 6.
  TdtpShape* player = AddPicturePlayer(1, 15, 6);
  SetColour("blue");
  EXPECT_FALSE(Form().Klein());
  EXPECT_EQ(PictureOf(player)->GetBoundsRect(), (TFloatRect{0, 0, 10, 10}));
  EXPECT_EQ(NumberOf(player)->DocLeft(), 9);
  EXPECT_EQ(player->GetBoundsRect(), (TFloatRect{20, 20, 35, 26}));
}

TEST_F(Recolouring, APlayerKeepsAnEmptyNumberWhenTxt1IsCleared) {
  TdtpShape* player = AddPicturePlayer(2, 18, 10);
  // Clearing Txt1 also rebuilds the player in the box's current colour, giving SL10.PNG for tag 2,
  // and keeps the number child with empty text.
  Set("Txt1", "");
  ASSERT_NE(NumberOf(player), nullptr);
  EXPECT_EQ(NumberOf(player)->Text(), "");
  EXPECT_EQ(PictureFile(player), "SL10.PNG");
}

TEST_F(Recolouring, UndoBringsBackThePictureAndNumberOfBefore) {
  TdtpShape* player = AddPicturePlayer(5, 18, 10);
  SetColour("red");
  Set("Txt1", "6");
  ASSERT_EQ(PictureFile(player), "SVR10.PNG");
  SetColour("blue");
  ASSERT_EQ(PictureFile(player), "SVR13.PNG");
  // One undo takes back only the colour command: the picture returns to the file from before it,
  // while the number typed earlier and both children stay.
  Click("Undo1");
  EXPECT_EQ(PictureFile(player), "SVR10.PNG");
  ASSERT_NE(NumberOf(player), nullptr);
  EXPECT_EQ(NumberOf(player)->Text(), "6");
  EXPECT_EQ(player->GetShapeCount(), 2);
}

TEST_F(Recolouring, UndoBringsBackATokensColourAndNumberInOneStep) {
  auto* token = Add<TdtpPolygonShape>("TdtpEllipseShape", "S1");
  Set("Txt1", "4");
  SetColour("blue");
  // The expected fill 0x0000FF is not the green the shape was added with, so setting Txt1 already
  // recoloured the token. The undo returns to that state with the number and its white font colour
  // as they were.
  Click("Undo1");
  EXPECT_EQ(token->FillColor(), 0x0000FFu);
  ASSERT_EQ(token->GetShapeCount(), 1);
  EXPECT_EQ(NumberOf(token)->FontColor(), kWhite);
  EXPECT_EQ(NumberOf(token)->Text(), "4");
}

TEST_F(Recolouring, AMissingPictureReportsAndLeavesThePlayerAsItWas) {
  TEditorEnvironment env = Environment();
  // Start is called again so the editor reads pictures from a folder in the test data that lacks
  // them.
  env.PictureFolder = data.File("no-pictures");
  Start(env);
  TdtpShape* player = AddPicturePlayer(9, 18, 10);
  const TdtpShape* oldPicture = PictureOf(player);
  // When the file is missing, a message containing "File does not exist" is shown. The player
  // keeps the very same picture object, both children and its number 4.
  SetColour("blue");
  ASSERT_FALSE(Dialogs().Messages().empty());
  EXPECT_NE(Dialogs().Messages().back().Text.find("File does not exist"), std::string::npos);
  EXPECT_EQ(player->GetShapeCount(), 2);
  EXPECT_EQ(PictureOf(player), oldPicture);
  EXPECT_EQ(NumberOf(player)->Text(), "4");
}

TEST_F(Recolouring, CurvedArrowsAndTheBubbleGetThePictureOfTheColour) {
  struct TCase {
    const char* Name;
    bool Small;
    const char* File;
    float Side;
  };
  // The names select the picture family. The side is 8 when normal and 6 when small, and the old
  // picture is replaced, so one child remains.
  const TCase cases[] = {{"X28", false, "Pijlrechts13.PNG", 8},
                         {"X29", true, "Pijllinks13.PNG", 6},
                         {"X26", false, "TBD13.PNG", 8}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Form().SetKlein(c.Small);
    TdtpShape* arrow = Add("TdtpRectangleShape", c.Name, 8, 8);
    arrow->AddShape(std::make_unique<TdtpBitmapShape>());
    SetColour("blue");
    ASSERT_EQ(arrow->GetShapeCount(), 1);
    EXPECT_EQ(PictureFile(arrow), c.File);
    EXPECT_EQ(PictureOf(arrow)->GetBoundsRect(), (TFloatRect{0, 0, c.Side, c.Side}));
    SetColour("red");
  }
}

// ---- the text bar ----

TEST_F(Recolouring, TheSizeListGivesTheFontHeightOfTheSizeOverThreeRounded) {
  // Each pair is a size and the expected FontHeight, the size over three rounded to the nearest
  // whole number: 8 gives 2.67 and so 3, 10 gives 3.33 and so 3, 14 gives 4.67 and so 5.
  const std::pair<const char*, float> cases[] = {{"8", 3},  {"10", 3}, {"12", 4}, {"14", 5},
                                                 {"16", 5}, {"18", 6}, {"20", 7}};
  auto* text = Add<TdtpTextShape>("TdtpTextShape", "");
  text->SetText("Opwarming");
  auto* memo = Add<TdtpMemoShape>("TdtpMemoShape", "");
  // The memo is driven through its TdtpTextShape base and must follow the same sizes.
  for (TdtpTextShape* target : {static_cast<TdtpTextShape*>(text), static_cast<TdtpTextShape*>(memo)}) {
    Select(target);
    for (const auto& [size, height] : cases) {
      SCOPED_TRACE(target->ClassName() + " " + size);
      Set("TBSNr", size);
      EXPECT_EQ(target->FontHeight(), height);
    }
  }
}

TEST_F(Recolouring, ASizeThatIsNoWholeNumberOrOutOfRangeIsReportedAndChangesNothing) {
  auto* text = Add<TdtpTextShape>("TdtpTextShape", "");
  text->SetText("Opwarming");
  // Size 14 gives a height of 5, which every rejected value below must leave as it is.
  Set("TBSNr", "14");
  // The cases are a decimal comma, a word, empty text, a number beyond int, zero, a negative value
  // and the out-of-range values 1 and 1000.
  for (const char* size : {"14,5", "veertien", "", "99999999999", "0", "-12", "1", "1000"}) {
    SCOPED_TRACE(size);
    const size_t shown = Dialogs().Messages().size();
    Set("TBSNr", size);
    // Each rejected value adds exactly one message.
    EXPECT_EQ(Dialogs().Messages().size(), shown + 1);
    EXPECT_EQ(text->FontHeight(), 5);
  }
}

TEST_F(Recolouring, TheTextBarRestylesTextsAndTextBlocksOnly) {
  auto* text = Add<TdtpTextShape>("TdtpTextShape", "");
  text->SetText("Opwarming");
  Set("TBSKl", "blue");
  Set("Lettertype", "DejaVu Serif");
  // TBSKl sets the font colour and Lettertype the font name of the selected text.
  EXPECT_EQ(text->FontColor(), kBlue);
  EXPECT_EQ(text->FontName(), "DejaVu Serif");
  auto* memo = Add<TdtpMemoShape>("TdtpMemoShape", "");
  Set("TBSKl", "green");
  Set("Lettertype", "DejaVu Sans");
  EXPECT_EQ(memo->FontColor(), kGreen);
  EXPECT_EQ(memo->FontName(), "DejaVu Sans");
  // The memo's restyle does not reach the text, which is no longer selected.
  EXPECT_EQ(text->FontColor(), kBlue);
  // A token's number is not restyled through its token.
  TdtpShape* token = Add("TdtpEllipseShape", "S1");
  Set("Txt1", "5");
  Set("TBSKl", "yellow");
  Set("TBSNr", "20");
  // With the token selected, the text bar leaves its number child alone, so the number keeps the
  // white that numbering gave it.
  EXPECT_EQ(NumberOf(token)->FontColor(), kWhite);
}

TEST_F(Recolouring, TheFontListOffersTheInstalledFamiliesWithArialChosen) {
  const std::vector<std::string>& fonts = Control("Lettertype").Items();
  EXPECT_EQ(Control("Lettertype").Text(), "Arial");
  EXPECT_TRUE(std::is_sorted(fonts.begin(), fonts.end()));
  // On a sorted list, adjacent_find returning end means no family is listed twice.
  EXPECT_EQ(std::adjacent_find(fonts.begin(), fonts.end()), fonts.end());
  EXPECT_NE(std::find(fonts.begin(), fonts.end(), "DejaVu Sans"), fonts.end());
}

TEST_F(Recolouring, StyleButtonsTurnTheirStyleOnAndOffOnTheSelectedText) {
  const std::pair<const char*, TFontStyle> buttons[] = {
      {"StyleB", fsBold}, {"StyleI", fsItalic}, {"StyleU", fsUnderline}};
  auto* text = Add<TdtpTextShape>("TdtpTextShape", "");
  text->SetText("Opwarming");
  for (const auto& [button, style] : buttons) {
    SCOPED_TRACE(button);
    // Each button is clicked twice, once to check it and add its style and once to uncheck it and
    // leave no style, so every style is tried alone on a plain text.
    Click(button);
    EXPECT_TRUE(Control(button).Checked());
    EXPECT_TRUE(text->GetFontStyle().Contains(style));
    Click(button);
    EXPECT_FALSE(Control(button).Checked());
    EXPECT_TRUE(text->GetFontStyle().IsEmpty());
  }
  // "B" twice leaves the text's bold as it was, and its other styles alone.
  text->SetFontStyle(TFontStyles{fsItalic, fsUnderline});
  Click("StyleB");
  Click("StyleB");
  EXPECT_EQ(text->GetFontStyle(), (TFontStyles{fsItalic, fsUnderline}));
}

TEST_F(Recolouring, StyleButtonsTurnOverWithoutASelectedText) {
  Click("StyleI");
  EXPECT_TRUE(Form().StyleI());
  TdtpShape* token = Add("TdtpRectangleShape", "V1");
  // With nothing selected, StyleI turns the form's state on. With only a token selected, it turns
  // the state off and adds no child to the token.
  Click("StyleI");
  EXPECT_FALSE(Form().StyleI());
  EXPECT_EQ(token->GetShapeCount(), 0);
}

TEST_F(Recolouring, RestylingIsOneUndoStep) {
  auto* text = Add<TdtpTextShape>("TdtpTextShape", "");
  text->SetText("Opwarming");
  const float before = text->FontHeight();
  Set("TBSNr", "20");
  // A single undo brings the height back, so the size change is recorded as one step.
  Click("Undo1");
  EXPECT_EQ(text->FontHeight(), before);
}

}  // namespace
}  // namespace kivrano
