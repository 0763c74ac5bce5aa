/*
 * Assembles the full picture list, where each entry holds a file name, a pixel size, a printed
 * size in millimetres, a contact-sheet row and a drawing closure. PictureSet fills the list in a
 * fixed order: figures by code and kit colour, equipment by kit colour, single pictures, jerseys,
 * then pitches. The closures draw nothing until Render calls them on a sized, cleared bitmap.
 * EncodePicture then reads the pixels Render left behind.
 */
#include "PictureSet.h"

#include <cmath>
#include <string>

#include "Equipment.h"
#include "Goals.h"
#include "Jerseys.h"
#include "Kits.h"
#include "Pitches.h"
#include "Poses.h"
#include "storage/PngCodec.h"

namespace kivrano::pictures {

namespace {

constexpr int kFigureSize = 256;

// For example, Numbered("DV", 10) gives "DV10.PNG".
std::string Numbered(const char* code, int number) { return std::string(code) + std::to_string(number) + ".PNG"; }

void AddFigures(std::vector<TPicture>& set) {
  for (const TFigureCode& code : FigureCodes()) {
    for (const TKitColour& colour : kKitColours) {
      const int number = colour.Number;
      // The closure holds code by reference into the vector FigureCodes returns, and number by
      // value, because colour is a loop variable. Each figure prints at 10 by 10 mm.
      set.push_back({Numbered(code.Code, number), kFigureSize, kFigureSize, 10, 10, code.Code,
                     [&code, number](TBitmap32& b) { DrawFigure(b, code.Pose, code.Build, KitFor(number), code.View); }});
    }
  }
}

// One coloured picture per kit colour.
void AddColoured(std::vector<TPicture>& set, const char* code, int width, int height, float printWidth, float printHeight,
                 void (*draw)(TBitmap32&, TColor32)) {
  for (const TKitColour& colour : kKitColours) {
    // The colour is captured by value, so each of the sixteen closures draws its own colour.
    const TColor32 c = KitColour(colour.Number);
    set.push_back({Numbered(code, colour.Number), width, height, printWidth, printHeight, code,
                   [draw, c](TBitmap32& b) { draw(b, c); }});
  }
}

// These wrappers fix DrawCurvedArrow's direction flag, so each arrow fits the plain function
// pointer that AddColoured takes.
void DrawCounterClockwiseArrow(TBitmap32& b, TColor32 c) { DrawCurvedArrow(b, c, false); }
void DrawClockwiseArrow(TBitmap32& b, TColor32 c) { DrawCurvedArrow(b, c, true); }

void AddSingle(std::vector<TPicture>& set, const char* name, int width, int height, float printWidth, float printHeight,
               const char* group, void (*draw)(TBitmap32&)) {
  set.push_back({name, width, height, printWidth, printHeight, group, draw});
}

// Pitches at 300 dots per inch of their printed size.
void AddPitch(std::vector<TPicture>& set, const char* name, TPitchLayout layout) {
  // 300 dots per inch over 25.4 mm per inch is about 11.81 per mm. The full pitch of 190 by 270 mm
  // comes to 2244 by 3189 pixels.
  constexpr float kDotsPerMm = 300 / 25.4f;
  const float w = PitchWidth(layout), h = PitchHeight(layout);
  set.push_back({name, static_cast<int>(std::lround(w * kDotsPerMm)), static_cast<int>(std::lround(h * kDotsPerMm)), w, h,
                 "pitches", [layout](TBitmap32& b) { DrawPitch(b, layout); }});
}

}  // namespace

std::vector<TPicture> PictureSet() {
  std::vector<TPicture> set;
  AddFigures(set);
  AddColoured(set, "K", 256, 256, 6, 6, DrawCone);
  AddColoured(set, "V", 256, 256, 10, 10, DrawCornerFlag);
  AddColoured(set, "TBD", 512, 256, 20, 10, DrawThinkingBubble);
  AddColoured(set, "TBZ", 512, 256, 20, 10, DrawSpeakingBubble);
  AddColoured(set, "Pijlrechts", 256, 256, 8, 8, DrawCounterClockwiseArrow);
  AddColoured(set, "Pijllinks", 256, 256, 8, 8, DrawClockwiseArrow);
  AddSingle(set, "ball.PNG", 256, 256, 2.5f, 2.5f, "ball", DrawBallPicture);
  AddSingle(set, "goed.PNG", 340, 240, 8.5f, 6, "labels", DrawGoodLabel);
  AddSingle(set, "voldoende.PNG", 240, 240, 6, 6, "labels", DrawFairLabel);
  AddSingle(set, "zwak.PNG", 320, 240, 8, 6, "labels", DrawWeakLabel);
  AddSingle(set, "doelvoor.PNG", 1280, 512, 40, 16, "goals", DrawGoalFromFront);
  AddSingle(set, "doelachter.PNG", 1280, 512, 40, 16, "goals", DrawGoalFromBehind);
  AddSingle(set, "aanpasdoel.PNG", 1536, 512, 36, 12, "goals", DrawAdjustableGoal);
  for (const TJersey& jersey : Jerseys()) {
    // Each jersey is captured by reference into the vector Jerseys() returns, so drawing relies on
    // that vector outliving the set.
    set.push_back({std::string("truien/") + jersey.Caption + ".PNG", 512, 512, 15, 15, "truien",
                   [&jersey](TBitmap32& b) { DrawJersey(b, jersey); }});
  }
  AddPitch(set, "volledig_terrein_transparant.PNG", plFull);
  AddPitch(set, "driekwart_terrein_transparant.PNG", plThreeQuarter);
  AddPitch(set, "half_terrein_transparant.PNG", plHalf);
  AddPitch(set, "dbbl_rechthoek_transparant.PNG", plDoubleRectangle);
  return set;
}

void Render(const TPicture& picture, TBitmap32& target) {
  // Resizing and clearing on every call lets one bitmap be reused across pictures with nothing of
  // the previous one left.
  target.SetSize(picture.Width, picture.Height);
  target.Clear(clTransparent32);
  picture.Draw(target);
}

std::vector<uint8_t> EncodePicture(const TBitmap32& bitmap) {
  return EncodePng(TPixelView{bitmap.Bits(), bitmap.Width(), bitmap.Height()});
}

}  // namespace kivrano::pictures
