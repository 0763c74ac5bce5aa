#pragma once

// Pictures drawn in code: the glyphs of buttons and the pictures of windows. A glyph draws in a
// grid of its own (24 by 24 units for a button) onto a transparent 32-bit surface of any pixel
// size, so that each window toolkit can show it sharp at its own scale.

#include <functional>
#include <vector>

#include "base/Types.h"
#include "raster/Color32.h"

namespace kivrano {

class TBitmap32;

// The grid of a button glyph.
inline constexpr float kGlyphGrid = 24;

// Anti-aliased drawing in grid units onto a surface. Strokes are centred on their path, as a pen
// of the given width draws them. A colour with alpha 0 draws nothing.
class TGlyphPainter {
 public:
  // Draws onto target, whose size the grid of unitsWide by unitsHigh fills (the smaller scale of
  // the two axes, centred).
  TGlyphPainter(TBitmap32& target, float unitsWide, float unitsHigh);

  TBitmap32& Target() { return target_; }
  // Pixels per unit.
  float Scale() const { return scale_; }

  void FillPolygon(const std::vector<TFloatPoint>& points, TColor32 color);
  // An open path (closed: a ring), its ends square or round.
  void StrokePath(const std::vector<TFloatPoint>& points, float width, TColor32 color, bool closed = false,
                  bool roundEnds = false);
  // The path in dashes of dash units with gaps of gap units between them.
  void DashPath(const std::vector<TFloatPoint>& points, float width, TColor32 color, float dash, float gap,
                bool closed = false);
  void Line(TFloatPoint from, TFloatPoint to, float width, TColor32 color, bool roundEnds = false);
  // A shape filled with fill and outlined with outline (alpha 0: left out).
  void Shape(const std::vector<TFloatPoint>& outlinePoints, TColor32 fill, TColor32 outline, float outlineWidth);
  void Rectangle(const TFloatRect& r, TColor32 fill, TColor32 outline = 0, float outlineWidth = 1);
  void RoundRectangle(const TFloatRect& r, float radius, TColor32 fill, TColor32 outline = 0, float outlineWidth = 1);
  void Ellipse(TFloatPoint centre, float rx, float ry, TColor32 fill, TColor32 outline = 0, float outlineWidth = 1);

  // Point lines of curves, in units.
  static std::vector<TFloatPoint> BezierPoints(TFloatPoint p0, TFloatPoint p1, TFloatPoint p2, TFloatPoint p3);
  static std::vector<TFloatPoint> EllipsePoints(TFloatPoint centre, float rx, float ry);
  static std::vector<TFloatPoint> RectanglePoints(const TFloatRect& r);
  static std::vector<TFloatPoint> RoundRectanglePoints(const TFloatRect& r, float radius);

 private:
  TFloatPoint ToPixels(TFloatPoint p) const;

  TBitmap32& target_;
  float scale_;
  float offsetX_;
  float offsetY_;
};

// Draws a picture through a painter.
using TGlyph = std::function<void(TGlyphPainter&)>;

// Makes target a transparent surface of width by height pixels holding the glyph drawn in a grid of
// unitsWide by unitsHigh. A glyph that fails leaves what it drew so far.
void RenderGlyph(const TGlyph& glyph, TBitmap32& target, int width, int height, float unitsWide = kGlyphGrid,
                 float unitsHigh = kGlyphGrid);

}  // namespace kivrano
