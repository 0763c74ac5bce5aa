#pragma once

// Flat vector drawing for the picture set: convex pieces (hulls of circles, clipped polygons),
// filled anti-aliased through the engine's polygon rasterizer, with outlines made by growing the
// pieces. A shape is a union of convex pieces; overlapping pieces fill as one (non-zero rule).

#include <vector>

#include "raster/Bitmap32.h"
#include "raster/Color32.h"

namespace kivrano::pictures {

struct TVec2 {
  float X = 0;
  float Y = 0;
};
inline TVec2 operator+(TVec2 a, TVec2 b) { return {a.X + b.X, a.Y + b.Y}; }
inline TVec2 operator-(TVec2 a, TVec2 b) { return {a.X - b.X, a.Y - b.Y}; }
inline TVec2 operator*(TVec2 a, float k) { return {a.X * k, a.Y * k}; }
inline float Dot(TVec2 a, TVec2 b) { return a.X * b.X + a.Y * b.Y; }
inline float Cross(TVec2 a, TVec2 b) { return a.X * b.Y - a.Y * b.X; }
float Length(TVec2 a);
TVec2 Normalized(TVec2 a);
TVec2 Lerp(TVec2 a, TVec2 b, float t);
// The point on the circle of radius r around c at the angle in degrees (0 = +x, 90 = +y, i.e. down).
TVec2 Polar(TVec2 c, float r, float degrees);

// A closed point line in pixels.
using TRing = std::vector<TVec2>;
using TRings = std::vector<TRing>;

struct TCircle {
  TVec2 C;
  float R = 0;
};

// The convex hull of a set of circles (radius 0 gives a sharp corner): discs, capsules, rounded
// polygons. Growing it by w adds w to every radius, which is its exact outline.
struct TBlob {
  std::vector<TCircle> Circles;

  TBlob() = default;
  TBlob(std::initializer_list<TCircle> circles) : Circles(circles) {}
  TBlob Grown(float w) const;
  TRing Ring() const;
};

TBlob Disc(TVec2 c, float r);
TBlob Capsule(TVec2 a, float ra, TVec2 b, float rb);
// A polygon with corners rounded by r (r = 0: sharp).
TBlob RoundedPolygon(const std::vector<TVec2>& corners, float r);

TRing ConvexHull(std::vector<TVec2> points);
TRing EllipseRing(TVec2 c, float rx, float ry, float degrees = 0);
TRing PolygonRing(std::initializer_list<TVec2> points);
// The part of a convex ring on the side of the line where Dot(p, normal) <= offset.
TRing ClipHalfPlane(const TRing& ring, TVec2 normal, float offset);
// The intersection of a ring with a convex ring.
TRing ClipConvex(const TRing& ring, const TRing& convex);
// A straight band of the given width from a to b (square ends), as a convex ring.
TRing Band(TVec2 a, TVec2 b, float width);
// An arc band (annulus sector) split into convex pieces, angles in degrees as Polar.
TRings ArcBand(TVec2 c, float radius, float width, float fromDegrees, float toDegrees);

// Fills the union of the rings (non-zero rule, anti-aliased) with the colour.
void Fill(TBitmap32& target, const TRings& rings, TColor32 color);
void Fill(TBitmap32& target, const TRing& ring, TColor32 color);
void Fill(TBitmap32& target, const TBlob& blob, TColor32 color);
// Fills with the even-odd rule (rings inside rings are holes).
void FillEvenOdd(TBitmap32& target, const TRings& rings, TColor32 color);

// One colour of an outlined shape: the blobs in the colour, then rings (already clipped pieces)
// over them in their own colours.
struct TPaint {
  TColor32 Color = 0;
  std::vector<TBlob> Blobs;
  TRings Rings;
};

// An outlined shape: the union of every blob grown by the width in the outline colour, then each
// paint in order. Pieces of one shape meet without lines between them.
void DrawOutlined(TBitmap32& target, const std::vector<TPaint>& paints, float width, TColor32 outline);

// Colour helpers.
TColor32 Shade(TColor32 c, float factor);  // factor < 1 darkens, > 1 lightens toward white
TColor32 Mix(TColor32 a, TColor32 b, float t);
// Perceived lightness 0..255.
int Luma(TColor32 c);

}  // namespace kivrano::pictures
