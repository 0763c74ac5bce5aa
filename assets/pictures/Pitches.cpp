#include "Pitches.h"

#include <cmath>

#include "Drawing.h"

namespace kivrano::pictures {

namespace {

// Dark green markings show on white paper and read as a pitch.
const TColor32 kMarking = MakeColor32(34, 104, 52);
constexpr float kLine = 0.5f;   // marking width, mm
constexpr float kNetLine = 0.2f;

class TPitchDrawing {
 public:
  TPitchDrawing(const TBitmap32& target, float widthMm) : k_(static_cast<float>(target.Width()) / widthMm) {}

  TVec2 P(float x, float y) const { return {x * k_, y * k_}; }

  void Line(float x1, float y1, float x2, float y2, float width = kLine) {
    // Square ends half a width long, so that lines meet at corners without notches.
    const TVec2 a = P(x1, y1), b = P(x2, y2);
    const TVec2 d = Normalized(b - a) * (width * k_ / 2);
    Target(width).push_back(Band(a - d, b + d, width * k_));
  }
  void Rectangle(float left, float top, float width, float height, float lineWidth = kLine) {
    Line(left, top, left + width, top, lineWidth);
    Line(left + width, top, left + width, top + height, lineWidth);
    Line(left + width, top + height, left, top + height, lineWidth);
    Line(left, top + height, left, top, lineWidth);
  }
  void Arc(float cx, float cy, float radius, float from, float to) {
    for (TRing& piece : ArcBand(P(cx, cy), radius * k_, kLine * k_, from, to)) lines_.push_back(std::move(piece));
  }
  void Spot(float cx, float cy, float radius) { lines_.push_back(EllipseRing(P(cx, cy), radius * k_, radius * k_)); }
  // A goal of the given box with its net: lines across and down at 2 mm.
  void Goal(float left, float top, float width, float height) {
    Rectangle(left, top, width, height);
    const bool upright = width > height;  // a goal above or below the pitch
    for (float t = 2; t < (upright ? height : width) - 0.01f; t += 2) {
      if (upright)
        Line(left, top + t, left + width, top + t, kNetLine);
      else
        Line(left + t, top, left + t, top + height, kNetLine);
    }
    for (float t = 2; t < (upright ? width : height) - 0.01f; t += 2) {
      if (upright)
        Line(left + t, top, left + t, top + height, kNetLine);
      else
        Line(left, top + t, left + width, top + t, kNetLine);
    }
  }

  void Draw(TBitmap32& target) {
    Fill(target, nets_, kMarking);
    Fill(target, lines_, kMarking);
  }

 private:
  TRings& Target(float width) { return width < kLine ? nets_ : lines_; }

  float k_;
  TRings lines_;
  TRings nets_;
};

// The vertical pitch: boundary 5, 15, 180 by 240 mm, goals at top and bottom, shown down to the
// cut; a pitch cut short is closed by a line along the cut.
void DrawVerticalPitch(TPitchDrawing& d, float cut) {
  const bool whole = cut >= 270;
  // A line lying on the cut is drawn just inside, so that its full width shows.
  const float inside = cut - kLine / 2;
  const float bottom = whole ? 255 : inside;
  d.Line(5, 15, 185, 15);
  d.Line(5, 15, 5, bottom);
  d.Line(185, 15, 185, bottom);
  if (!whole) d.Line(5, inside, 185, inside);
  d.Rectangle(45, 15, 100, 40);
  d.Rectangle(70, 15, 50, 15);
  d.Goal(80, 5, 30, 10);
  d.Spot(95, 42, 0.8f);
  // The penalty arc: the part of a 25 mm circle round the spot outside the area.
  const float arc = std::asin(13.0f / 25.0f) * 180.0f / 3.14159265f;
  d.Arc(95, 42, 25, arc, 180 - arc);
  d.Arc(5, 15, 4, 0, 90);
  d.Arc(185, 15, 4, 90, 180);
  if (cut > 136) {
    d.Line(5, 135, 185, 135);
    d.Spot(95, 135, 0.8f);
  }
  if (whole) {
    d.Arc(95, 135, 25, 0, 360);
  } else {
    d.Arc(95, 135, 25, 180, 360);
    if (cut > 160) d.Arc(95, 135, 25, 0, 180);
  }
  if (whole) {
    d.Line(5, 255, 185, 255);
    d.Rectangle(45, 215, 100, 40);
    d.Rectangle(70, 240, 50, 15);
    d.Goal(80, 255, 30, 10);
    d.Spot(95, 228, 0.8f);
    d.Arc(95, 228, 25, 180 + arc, 360 - arc);
    d.Arc(5, 255, 4, 270, 360);
    d.Arc(185, 255, 4, 180, 270);
  }
}

}  // namespace

float PitchWidth(TPitchLayout) { return 190; }

float PitchHeight(TPitchLayout layout) {
  switch (layout) {
    case plFull: return 270;
    case plThreeQuarter: return 190;
    case plHalf: return 135;
    case plDoubleRectangle: return 160;
  }
  return 270;
}

void DrawPitch(TBitmap32& target, TPitchLayout layout) {
  TPitchDrawing d(target, PitchWidth(layout));
  if (layout == plDoubleRectangle) {
    d.Rectangle(5, 15, 180, 140);
    d.Goal(80, 5, 30, 10);
    d.Line(5, 85, 185, 85);
  } else {
    DrawVerticalPitch(d, PitchHeight(layout));
  }
  d.Draw(target);
}

}  // namespace kivrano::pictures
