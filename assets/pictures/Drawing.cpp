/*
 * Blobs become point rings by sampling each circle finely enough and taking the convex hull.
 * Half-plane and convex clipping cut rings into pieces. Every fill hands all its rings to one
 * anti-aliased engine polygon. Under the non-zero rule each ring is first turned to the same
 * winding, so overlapping pieces add up instead of cancelling. DrawOutlined builds on these by
 * filling grown blobs in the outline colour before the paints, and the colour helpers work channel
 * by channel.
 */
#include "Drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "raster/Geometry.h"
#include "raster/Polygons.h"

namespace kivrano::pictures {

float Length(TVec2 a) { return std::sqrt(a.X * a.X + a.Y * a.Y); }

TVec2 Normalized(TVec2 a) {
  const float l = Length(a);
  // A zero vector stays zero instead of dividing by zero, so Band between equal points yields four
  // equal points.
  return l > 0 ? a * (1.0f / l) : TVec2{0, 0};
}

TVec2 Lerp(TVec2 a, TVec2 b, float t) { return a + (b - a) * t; }

TVec2 Polar(TVec2 c, float r, float degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  return {c.X + r * static_cast<float>(std::cos(a)), c.Y + r * static_cast<float>(std::sin(a))};
}

namespace {

// Enough corners that a circle's chords stay within a tenth of a pixel of it.
int CircleSegments(float r) {
  if (r <= 0) return 1;
  // n is the fewest chords whose sagitta r(1 - cos(pi/n)) stays at most 0.1: for r = 10,
  // acos(0.99) is 0.1415, pi/0.1415 = 22.2, so 23 chords. Radii under 0.1 make the acos argument
  // negative; it is held at 0, giving 2, which the clamp lifts to 8.
  const int n = static_cast<int>(std::ceil(std::numbers::pi / std::acos(std::max(0.0, 1.0 - 0.1 / r))));
  return std::clamp(n, 8, 512);
}

void AddCirclePoints(std::vector<TVec2>& points, const TCircle& c) {
  const int n = CircleSegments(c.R);
  // A zero radius contributes only its centre, which becomes a sharp hull corner.
  if (n == 1) {
    points.push_back(c.C);
    return;
  }
  for (int i = 0; i < n; ++i) points.push_back(Polar(c.C, c.R, 360.0f * static_cast<float>(i) / static_cast<float>(n)));
}

// Shoelace formula; the area is positive for rings counter-clockwise in a y-up frame, which look
// clockwise on the y-down picture.
double SignedArea(const TRing& ring) {
  double a = 0;
  for (size_t i = 0, n = ring.size(); i < n; ++i) {
    const TVec2 p = ring[i];
    const TVec2 q = ring[(i + 1) % n];
    a += static_cast<double>(p.X) * q.Y - static_cast<double>(q.X) * p.Y;
  }
  return a / 2;
}

void AddRing(TPolygon32& polygon, const TRing& ring, bool orient) {
  if (ring.size() < 3) return;
  // Rings of opposite winding would cancel where they overlap under the non-zero rule, so
  // negative-area rings are fed in reverse. The even-odd rule ignores winding and takes rings as
  // given. Rings of fewer than three points enclose nothing and are skipped.
  const bool reverse = orient && SignedArea(ring) < 0;
  polygon.NewLine();
  const size_t n = ring.size();
  for (size_t k = 0; k < n; ++k) {
    const TVec2 p = ring[reverse ? n - 1 - k : k];
    polygon.Add({ToFixed(p.X), ToFixed(p.Y)});
  }
}

void FillRings(TBitmap32& target, const TRings& rings, TColor32 color, TPolyFillMode mode) {
  // All rings go into one polygon filled once, so pieces that touch or overlap are covered as a
  // single area.
  TPolygon32 polygon;
  polygon.SetAntialiased(true);
  polygon.SetFillMode(mode);
  for (const TRing& ring : rings) AddRing(polygon, ring, mode == Winding);
  polygon.DrawFill(target, color);
}

}  // namespace

TBlob TBlob::Grown(float w) const {
  TBlob b = *this;
  // Radii are clamped at 0, so shrinking by more than a circle's radius leaves just its centre as
  // a corner.
  for (TCircle& c : b.Circles) c.R = std::max(0.0f, c.R + w);
  return b;
}

TRing TBlob::Ring() const {
  std::vector<TVec2> points;
  for (const TCircle& c : Circles) AddCirclePoints(points, c);
  // The ring is the hull of all sampled points, so circles lying inside the hull add nothing.
  return ConvexHull(std::move(points));
}

TBlob Disc(TVec2 c, float r) { return TBlob{{c, r}}; }

TBlob Capsule(TVec2 a, float ra, TVec2 b, float rb) { return TBlob{{a, ra}, {b, rb}}; }

TBlob RoundedPolygon(const std::vector<TVec2>& corners, float r) {
  TBlob b;
  for (TVec2 p : corners) b.Circles.push_back({p, r});
  return b;
}

// Andrew's monotone chain; the result runs counter-clockwise in a y-up frame.
TRing ConvexHull(std::vector<TVec2> points) {
  std::sort(points.begin(), points.end(), [](TVec2 a, TVec2 b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
  // Exact duplicates are removed; with fewer than three distinct points, the sorted points are
  // returned as they are.
  points.erase(std::unique(points.begin(), points.end(), [](TVec2 a, TVec2 b) { return a.X == b.X && a.Y == b.Y; }),
               points.end());
  if (points.size() < 3) return points;
  auto turn = [](TVec2 o, TVec2 a, TVec2 b) {
    return (static_cast<double>(a.X) - o.X) * (static_cast<double>(b.Y) - o.Y) -
           (static_cast<double>(a.Y) - o.Y) * (static_cast<double>(b.X) - o.X);
  };
  // Has room for both chains: the lower runs left to right, the upper back from right to left. A
  // turn of 0 or less pops the last point, so collinear points are dropped.
  TRing hull(points.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  for (size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && turn(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) --k;
    hull[k++] = points[i - 1];
  }
  // The upper chain ends on the first point again, so the final slot holds that duplicate and is
  // cut.
  hull.resize(k - 1);
  return hull;
}

TRing EllipseRing(TVec2 c, float rx, float ry, float degrees) {
  // Sampled as densely as a circle of the larger radius; each point of the axis-aligned ellipse is
  // then rotated by degrees about c.
  const int n = CircleSegments(std::max(rx, ry));
  const double turn = degrees * std::numbers::pi / 180.0;
  const double ct = std::cos(turn);
  const double st = std::sin(turn);
  TRing ring;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    const double x = rx * std::cos(a);
    const double y = ry * std::sin(a);
    ring.push_back({c.X + static_cast<float>(x * ct - y * st), c.Y + static_cast<float>(x * st + y * ct)});
  }
  return ring;
}

TRing PolygonRing(std::initializer_list<TVec2> points) { return TRing(points); }

TRing ClipHalfPlane(const TRing& ring, TVec2 normal, float offset) {
  TRing out;
  const size_t n = ring.size();
  for (size_t i = 0; i < n; ++i) {
    const TVec2 p = ring[i];
    const TVec2 q = ring[(i + 1) % n];
    const float dp = Dot(p, normal) - offset;
    const float dq = Dot(q, normal) - offset;
    // A vertex on the line or on the kept side stays.
    if (dp <= 0) out.push_back(p);
    // t = dp / (dp - dq) is where the signed distance reaches zero: dp = -2 and dq = 6 give t =
    // 0.25. A point lying on the line adds no extra crossing.
    if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) out.push_back(Lerp(p, q, dp / (dp - dq)));
  }
  return out;
}

TRing ClipConvex(const TRing& ring, const TRing& convex) {
  TRing out = ring;
  // The normal's direction depends on the convex ring's winding. For the square
  // (0,0),(1,0),(1,1),(0,1), the first edge gives normal (0,-1) and offset 0, which keeps y >= 0.
  const bool ccw = SignedArea(convex) > 0;
  // Stops once the piece has fewer than three points, and an empty ring is then returned, since
  // nothing of it is left to fill.
  for (size_t i = 0, n = convex.size(); i < n && out.size() >= 3; ++i) {
    const TVec2 a = convex[i];
    const TVec2 b = convex[(i + 1) % n];
    const TVec2 edge = b - a;
    // Outward normal of the edge: keep the inner side.
    const TVec2 normal = ccw ? TVec2{edge.Y, -edge.X} : TVec2{-edge.Y, edge.X};
    out = ClipHalfPlane(out, normal, Dot(a, normal));
  }
  return out.size() >= 3 ? out : TRing{};
}

TRing Band(TVec2 a, TVec2 b, float width) {
  const TVec2 d = Normalized(b - a);
  // n is the unit perpendicular scaled to half the width, so the ring is the segment swept width/2
  // to each side, with flat ends at a and b.
  const TVec2 n{-d.Y * width / 2, d.X * width / 2};
  return {a + n, b + n, b - n, a - n};
}

TRings ArcBand(TVec2 c, float radius, float width, float fromDegrees, float toDegrees) {
  TRings pieces;
  const float inner = radius - width / 2;
  const float outer = radius + width / 2;
  const float sweep = toDegrees - fromDegrees;
  // Each piece spans at most one chord of a full circle at the outer radius, and at least two
  // pieces are made. An outer radius of 97 gives 70 segments, so a sweep of -290 degrees makes
  // ceil(290 / 360 * 70) = 57 pieces.
  const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / 360.0f * static_cast<float>(CircleSegments(outer)))));
  for (int i = 0; i < steps; ++i) {
    const float a0 = fromDegrees + sweep * static_cast<float>(i) / static_cast<float>(steps);
    const float a1 = fromDegrees + sweep * static_cast<float>(i + 1) / static_cast<float>(steps);
    // Each quad is the inner and outer point at the start angle, then the outer and inner at the
    // end. A negative sweep reverses its winding, which the non-zero fill corrects.
    pieces.push_back({Polar(c, inner, a0), Polar(c, outer, a0), Polar(c, outer, a1), Polar(c, inner, a1)});
  }
  return pieces;
}

void Fill(TBitmap32& target, const TRings& rings, TColor32 color) { FillRings(target, rings, color, Winding); }
void Fill(TBitmap32& target, const TRing& ring, TColor32 color) { FillRings(target, TRings{ring}, color, Winding); }
void Fill(TBitmap32& target, const TBlob& blob, TColor32 color) { Fill(target, blob.Ring(), color); }
void FillEvenOdd(TBitmap32& target, const TRings& rings, TColor32 color) { FillRings(target, rings, color, Alternate); }

void DrawOutlined(TBitmap32& target, const std::vector<TPaint>& paints, float width, TColor32 outline) {
  TRings grown;
  for (const TPaint& paint : paints) {
    // Every blob of every paint goes into one grown fill, so the outline covers the union of the
    // whole shape before any colour goes on. Rings of a paint get no outline of their own.
    for (const TBlob& blob : paint.Blobs) grown.push_back(blob.Grown(width).Ring());
  }
  Fill(target, grown, outline);
  for (const TPaint& paint : paints) {
    TRings rings;
    for (const TBlob& blob : paint.Blobs) rings.push_back(blob.Ring());
    rings.insert(rings.end(), paint.Rings.begin(), paint.Rings.end());
    // Blobs and rings of one paint fill together, and later paints cover earlier ones.
    Fill(target, rings, paint.Color);
  }
}

TColor32 Shade(TColor32 c, float factor) {
  // Above 1 the colour moves toward white of the same alpha by factor - 1, so 1.5 goes halfway.
  if (factor >= 1) return Mix(c, SetAlpha(clWhite32, AlphaOf(c)), factor - 1);
  // Below 1 each colour channel is scaled and alpha is kept: 0.72 turns 200 into 144.
  auto scale = [factor](int v) { return static_cast<int>(std::lround(static_cast<float>(v) * factor)); };
  return MakeColor32(scale(RedOf(c)), scale(GreenOf(c)), scale(BlueOf(c)), AlphaOf(c));
}

TColor32 Mix(TColor32 a, TColor32 b, float t) {
  auto mix = [t](int x, int y) {
    // Each channel, alpha included, is interpolated and rounded: mixing 0 and 255 at 0.5 gives
    // lround(127.5) = 128.
    return static_cast<int>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t));
  };
  return MakeColor32(mix(RedOf(a), RedOf(b)), mix(GreenOf(a), GreenOf(b)), mix(BlueOf(a), BlueOf(b)),
                     mix(AlphaOf(a), AlphaOf(b)));
}

// BT.601 weights in thousandths; the integer division truncates, and white gives exactly 255.
int Luma(TColor32 c) { return (RedOf(c) * 299 + GreenOf(c) * 587 + BlueOf(c) * 114) / 1000; }

}  // namespace kivrano::pictures
