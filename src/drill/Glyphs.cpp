/*
 * Turns code-drawn pictures into anti-aliased pixels: RenderGlyph sizes and clears a surface and
 * hands the glyph a TGlyphPainter, which maps grid units to pixels and draws through the polygon
 * rasteriser. Fills are closed polygons under the winding rule, and strokes are the path's outline
 * grown by half the pen width. Rectangle, RoundRectangle and Ellipse turn their geometry into
 * point lines with the static helpers and pass them to Shape, which fills and then strokes the
 * same points; DashPath cuts a path into pieces and strokes each one.
 */
#include "drill/Glyphs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "raster/Bitmap32.h"
#include "raster/Polygons.h"

namespace kivrano {

namespace {

// Segments of a quarter of a curve: enough for round edges at the largest button sizes.
constexpr int kCurveSteps = 16;

bool Invisible(TColor32 color) { return AlphaOf(color) == 0; }

TPolygon32 PolygonOf(const std::vector<TFloatPoint>& pixels, bool closed) {
  TPolygon32 polygon;
  polygon.SetAntialiased(true);
  polygon.SetClosed(closed);
  for (const TFloatPoint& p : pixels) polygon.Add(TFixedPoint{ToFixed(p.X), ToFixed(p.Y)});
  return polygon;
}

float Distance(TFloatPoint a, TFloatPoint b) { return std::hypot(b.X - a.X, b.Y - a.Y); }

}  // namespace

TGlyphPainter::TGlyphPainter(TBitmap32& target, float unitsWide, float unitsHigh) : target_(target) {
  const float w = static_cast<float>(target.Width());
  const float h = static_cast<float>(target.Height());
  // The grid keeps its aspect: the smaller axis scale wins and the other axis is centred. A 48 by
  // 32 target with a 24 by 24 grid gets scale min(2, 1.33) = 1.33, offsetX (48 - 32) / 2 = 8 and
  // offsetY 0. A grid side of zero or less falls back to one pixel per unit.
  scale_ = unitsWide > 0 && unitsHigh > 0 ? std::min(w / unitsWide, h / unitsHigh) : 1;
  offsetX_ = (w - unitsWide * scale_) / 2;
  offsetY_ = (h - unitsHigh * scale_) / 2;
}

TFloatPoint TGlyphPainter::ToPixels(TFloatPoint p) const {
  return TFloatPoint{offsetX_ + p.X * scale_, offsetY_ + p.Y * scale_};
}

void TGlyphPainter::FillPolygon(const std::vector<TFloatPoint>& points, TColor32 color) {
  if (points.size() < 3 || Invisible(color)) return;
  std::vector<TFloatPoint> pixels;
  pixels.reserve(points.size());
  for (const TFloatPoint& p : points) pixels.push_back(ToPixels(p));
  TPolygon32 polygon = PolygonOf(pixels, true);
  polygon.SetFillMode(Winding);
  polygon.DrawFill(target_, color);
}

void TGlyphPainter::StrokePath(const std::vector<TFloatPoint>& points, float width, TColor32 color, bool closed,
                               bool roundEnds) {
  if (points.size() < 2 || Invisible(color) || !(width > 0)) return;
  std::vector<TFloatPoint> pixels;
  pixels.reserve(points.size());
  for (const TFloatPoint& p : points) pixels.push_back(ToPixels(p));
  TPolygon32 path = PolygonOf(pixels, closed);
  std::unique_ptr<TPolygon32> outline = path.Outline();
  outline->SetAntialiased(true);
  outline->SetFillMode(Winding);
  outline->SetClosed(closed);
  // The grow distance is half the width converted to pixels, so the stroke straddles the path; the
  // outline's ends are square, so round ends are discs of the pen's diameter filled over each end
  // point, and a closed ring gets none.
  outline->Grow(ToFixed(width * scale_ / 2), 0.5f)->DrawFill(target_, color);
  if (roundEnds && !closed) {
    Ellipse(points.front(), width / 2, width / 2, color);
    Ellipse(points.back(), width / 2, width / 2, color);
  }
}

void TGlyphPainter::DashPath(const std::vector<TFloatPoint>& points, float width, TColor32 color, float dash,
                             float gap, bool closed) {
  if (points.size() < 2 || !(dash > 0) || !(gap >= 0)) return;
  std::vector<TFloatPoint> path = points;
  // A closed path repeats its first point so that the closing edge is dashed too.
  if (closed) path.push_back(points.front());
  bool on = true;
  float remaining = dash;  // of the current dash or gap
  std::vector<TFloatPoint> piece{path.front()};
  for (size_t i = 1; i < path.size(); ++i) {
    const TFloatPoint a = path[i - 1];
    const TFloatPoint b = path[i];
    const float length = Distance(a, b);
    float at = 0;
    // remaining is what is left of the current dash or gap and carries over between segments. With
    // dash 4 and gap 2 along a segment of 10, a dash is cut and stroked at 4, the gap ends at 6,
    // and at 10 the new dash's 4 units are used up exactly, so the piece from 6 to 10 stays open
    // and is stroked at the start of the next segment or after the loop.
    while (length - at > remaining) {
      at += remaining;
      const TFloatPoint cut{a.X + (b.X - a.X) * at / length, a.Y + (b.Y - a.Y) * at / length};
      if (on) {
        piece.push_back(cut);
        StrokePath(piece, width, color);
      }
      piece.assign(1, cut);
      on = !on;
      remaining = on ? dash : gap;
    }
    remaining -= length - at;
    if (on) piece.push_back(b);
  }
  if (on && piece.size() >= 2) StrokePath(piece, width, color);
}

void TGlyphPainter::Line(TFloatPoint from, TFloatPoint to, float width, TColor32 color, bool roundEnds) {
  StrokePath({from, to}, width, color, false, roundEnds);
}

void TGlyphPainter::Shape(const std::vector<TFloatPoint>& outlinePoints, TColor32 fill, TColor32 outline,
                          float outlineWidth) {
  FillPolygon(outlinePoints, fill);
  StrokePath(outlinePoints, outlineWidth, outline, true);
}

void TGlyphPainter::Rectangle(const TFloatRect& r, TColor32 fill, TColor32 outline, float outlineWidth) {
  Shape(RectanglePoints(r), fill, outline, outlineWidth);
}

void TGlyphPainter::RoundRectangle(const TFloatRect& r, float radius, TColor32 fill, TColor32 outline,
                                   float outlineWidth) {
  Shape(RoundRectanglePoints(r, radius), fill, outline, outlineWidth);
}

void TGlyphPainter::Ellipse(TFloatPoint centre, float rx, float ry, TColor32 fill, TColor32 outline,
                            float outlineWidth) {
  Shape(EllipsePoints(centre, rx, ry), fill, outline, outlineWidth);
}

std::vector<TFloatPoint> TGlyphPainter::BezierPoints(TFloatPoint p0, TFloatPoint p1, TFloatPoint p2, TFloatPoint p3) {
  std::vector<TFloatPoint> points;
  // 33 parameter values from 0 to 1 inclusive, so the first and last points are exactly p0 and p3;
  // a, b, c and d are the cubic Bernstein weights.
  constexpr int steps = 2 * kCurveSteps;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps;
    const float u = 1 - t;
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    points.push_back(TFloatPoint{a * p0.X + b * p1.X + c * p2.X + d * p3.X, a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y});
  }
  return points;
}

std::vector<TFloatPoint> TGlyphPainter::EllipsePoints(TFloatPoint centre, float rx, float ry) {
  std::vector<TFloatPoint> points;
  constexpr int steps = 4 * kCurveSteps;
  // 64 points with the end angle left out, since the polygon closes back to the first point
  // itself.
  for (int i = 0; i < steps; ++i) {
    const double angle = 2 * std::numbers::pi * i / steps;
    points.push_back(TFloatPoint{centre.X + rx * static_cast<float>(std::cos(angle)),
                                 centre.Y + ry * static_cast<float>(std::sin(angle))});
  }
  return points;
}

std::vector<TFloatPoint> TGlyphPainter::RectanglePoints(const TFloatRect& r) {
  return {{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
}

std::vector<TFloatPoint> TGlyphPainter::RoundRectanglePoints(const TFloatRect& r, float radius) {
  // The radius stays between zero and half the shorter side, so opposite corners can meet but not
  // overlap; a radius that ends up zero gives the plain four-point rectangle.
  radius = std::clamp(radius, 0.0f, std::min(r.Right - r.Left, r.Bottom - r.Top) / 2);
  if (!(radius > 0)) return RectanglePoints(r);
  std::vector<TFloatPoint> points;
  // Corners from the top right on, clockwise on the screen.
  const TFloatPoint centres[4] = {{r.Right - radius, r.Top + radius},
                                  {r.Right - radius, r.Bottom - radius},
                                  {r.Left + radius, r.Bottom - radius},
                                  {r.Left + radius, r.Top + radius}};
  for (int corner = 0; corner < 4; ++corner) {
    for (int i = 0; i <= kCurveSteps; ++i) {
      // Corner k sweeps from k - 1 to k quarter turns; with y pointing down, corner 0 runs from
      // the top edge at -pi/2 to the right edge at 0, and each corner's last point joins the next
      // corner's first by a straight edge.
      const double angle = std::numbers::pi / 2 * (corner - 1 + static_cast<double>(i) / kCurveSteps);
      points.push_back(TFloatPoint{centres[corner].X + radius * static_cast<float>(std::cos(angle)),
                                   centres[corner].Y + radius * static_cast<float>(std::sin(angle))});
    }
  }
  return points;
}

void RenderGlyph(const TGlyph& glyph, TBitmap32& target, int width, int height, float unitsWide, float unitsHigh) {
  target.SetSize(width, height);
  target.Clear(clTransparent32);
  // Sizing and clearing come before this check, so an empty glyph or a zero-size target still
  // leaves a transparent surface.
  if (!glyph || target.Empty()) return;
  TGlyphPainter painter(target, unitsWide, unitsHigh);
  glyph(painter);
}

}  // namespace kivrano
