/*
 * Draws the equipment and label pictures into a target bitmap of any size. Each function scales
 * fixed coordinates by the bitmap's height through TFrame and builds its shapes from blobs and
 * rings. Outlined shapes go through DrawOutlined, and bubbles go through DrawBubble's nested
 * shrunk fills. Parts drawn by separate calls are layered in call order, so a later part's outline
 * covers an earlier part. Wide pictures place shapes relative to their width in units, W / U.
 */
#include "Equipment.h"

#include <algorithm>
#include <cmath>

#include "Drawing.h"
#include "Figure.h"

namespace kivrano::pictures {

namespace {

// The surface's size and a unit: coordinates below are in 1/256 of the surface's height.
struct TFrame {
  // U is the height / 256, so P(128, 128) is the middle of a square bitmap at any size, and a 2:1
  // bitmap is 512 units wide.
  float W, H, U;
  explicit TFrame(const TBitmap32& b)
      : W(static_cast<float>(b.Width())), H(static_cast<float>(b.Height())), U(static_cast<float>(b.Height()) / 256.0f) {}
  TVec2 P(float x, float y) const { return {x * U, y * U}; }
};

// With zero radii the blob is the ring's own hull, so a convex ring keeps its shape but can now be
// grown for an outline.
TBlob Quad(const TRing& ring) { return RoundedPolygon(ring, 0); }

// A bubble: a coloured rim between two dark lines around a white inside.
void DrawBubble(TBitmap32& target, const std::vector<TBlob>& shape, TColor32 colour, float rim, float edge) {
  // Each call grows or shrinks every blob of the shape and fills their union as one.
  auto grown = [&shape](float w) {
    TRings rings;
    for (const TBlob& b : shape) rings.push_back(b.Grown(w).Ring());
    return rings;
  };
  // Four nested fills, each smaller. With rim 14 and edge 4, the dark line takes the outer 4, the
  // colour the next 10, a second dark line the next 4 and white the rest.
  Fill(target, grown(0), kOutline);
  Fill(target, grown(-edge), colour);
  Fill(target, grown(-rim), kOutline);
  Fill(target, grown(-rim - edge), clWhite32);
}

}  // namespace

void DrawCone(TBitmap32& target, TColor32 colour) {
  const TFrame f(target);
  const float outline = 6 * f.U;
  // The plate is outlined on its own first, so the body drawn after it stands on top, with its
  // outline over the plate.
  const TBlob plate = RoundedPolygon({f.P(30, 206), f.P(128, 176), f.P(226, 206), f.P(128, 236)}, 10 * f.U);
  const TBlob body = RoundedPolygon({f.P(116, 24), f.P(140, 24), f.P(194, 206), f.P(62, 206)}, 8 * f.U);
  // Directions survive P's uniform scaling, so the normal can be given in units. The cut keeps the
  // side where Dot(p, side) is at most its value at (136, 24), the right-hand strip of the body.
  // That strip is painted darker in the same outlined shape, so no line separates it.
  const TVec2 side = Normalized(TVec2{-182, 14});
  const TRing shade = ClipHalfPlane(body.Ring(), side, Dot(f.P(136, 24), side));
  DrawOutlined(target, {TPaint{Shade(colour, 0.72f), {plate}, {}}}, outline, kOutline);
  DrawOutlined(target, {TPaint{colour, {body}, {}}, TPaint{Shade(colour, 0.8f), {}, {shade}}}, outline, kOutline);
}

void DrawCornerFlag(TBitmap32& target, TColor32 colour) {
  const TFrame f(target);
  const float outline = 6 * f.U;
  const TColor32 pole = MakeColor32(235, 235, 235);
  // Base, pole and cloth are separate outlined shapes drawn bottom-up, so the pole's outline
  // crosses the base and the cloth's outline covers the pole's top.
  DrawOutlined(target, {TPaint{pole, {RoundedPolygon({f.P(60, 232), f.P(136, 232), f.P(126, 244), f.P(70, 244)}, 5 * f.U)}, {}}},
               outline, kOutline);
  DrawOutlined(target, {TPaint{pole, {Capsule(f.P(98, 22), 8 * f.U, f.P(98, 236), 8 * f.U)}, {}}}, outline, kOutline);
  // The cloth, waving: three panels, each a little lower and darker than the last.
  const std::vector<TBlob> cloth{
      RoundedPolygon({f.P(104, 22), f.P(160, 32), f.P(160, 112), f.P(104, 104)}, 3 * f.U),
      RoundedPolygon({f.P(160, 32), f.P(200, 26), f.P(200, 104), f.P(160, 112)}, 3 * f.U),
      RoundedPolygon({f.P(200, 26), f.P(236, 38), f.P(236, 116), f.P(200, 104)}, 3 * f.U),
  };
  // The panels share edges, so filling them as one outlined shape leaves no line between them;
  // only the middle panel is darker.
  DrawOutlined(target,
               {TPaint{colour, {cloth[0]}, {}}, TPaint{Shade(colour, 0.82f), {cloth[1]}, {}},
                TPaint{colour, {cloth[2]}, {}}},
               outline, kOutline);
}

void DrawBallPicture(TBitmap32& target) {
  const TFrame f(target);
  DrawBall(target, f.P(128, 128), 118 * f.U, 7 * f.U);
}

void DrawThinkingBubble(TBitmap32& target, TColor32 colour) {
  const TFrame f(target);
  const float w = f.W / f.U;  // width in units (512 for a 2:1 picture)
  const TVec2 c = f.P(w * 0.56f, 100);
  const float rx = w * 0.33f * f.U, ry = 50 * f.U;
  std::vector<TBlob> cloud;
  TBlob core;
  // Eleven bumps start at the top (-90 degrees, since y points down) and alternate between 44 and
  // 36 units. With an odd count, the first and last are both large and sit side by side.
  constexpr int kBumps = 11;
  for (int k = 0; k < kBumps; ++k) {
    const float a = 360.0f * static_cast<float>(k) / kBumps - 90;
    const TVec2 p{c.X + rx * std::cos(a * 3.14159265f / 180), c.Y + ry * std::sin(a * 3.14159265f / 180)};
    const float r = (k % 2 ? 36.0f : 44.0f) * f.U;
    cloud.push_back(Disc(p, r));
    // The core, a hull of circles at 60% of the bumps' radii, fills the middle so the cloud is
    // solid inside its bumps.
    core.Circles.push_back({p, r * 0.6f});
  }
  cloud.push_back(core);
  DrawBubble(target, cloud, colour, 14 * f.U, 4 * f.U);
  // The trail of small puffs toward the thinker.
  const TVec2 puffs[3] = {f.P(w * 0.2f, 196), f.P(w * 0.12f, 222), f.P(w * 0.06f, 242)};
  const float radii[3] = {20, 14, 10};
  // Each puff is its own bubble with a thinner rim and edge, smaller toward the lower left.
  for (int k = 0; k < 3; ++k) DrawBubble(target, {Disc(puffs[k], radii[k] * f.U)}, colour, 7 * f.U, 3 * f.U);
}

void DrawSpeakingBubble(TBitmap32& target, TColor32 colour) {
  const TFrame f(target);
  const float w = f.W / f.U;
  // With a corner radius of 70, the rectangle between y 76 and 126 spans y 6 to 196 in units.
  const float r = 70 * f.U;
  // The tail is a hull of two circles overlapping the body's bottom and a small one at the lower
  // left. It belongs to the same shape, so DrawBubble outlines body and tail as one.
  std::vector<TBlob> shape{
      RoundedPolygon({f.P(w * 0.12f + 70, 76), f.P(w - 78, 76), f.P(w - 78, 126), f.P(w * 0.12f + 70, 126)}, r),
      TBlob{{f.P(w * 0.12f + 44, 150), 40 * f.U}, {f.P(w * 0.34f, 150), 40 * f.U}, {f.P(w * 0.05f + 18, 232), 20 * f.U}},
  };
  DrawBubble(target, shape, colour, 14 * f.U, 4 * f.U);
}

void DrawCurvedArrow(TBitmap32& target, TColor32 colour, bool clockwise) {
  const TFrame f(target);
  const float outline = 6 * f.U;
  const TVec2 c = f.P(128, 134);
  const float radius = 82 * f.U, band = 30 * f.U;
  // Counter-clockwise on the picture runs toward smaller angles (y points down). The arrow is
  // drawn counter-clockwise and mirrored for the clockwise one.
  const float from = 120, to = -170;
  // Arc pieces become blobs so DrawOutlined can grow them; their grown outlines overlap into one
  // continuous line.
  std::vector<TBlob> blobs;
  for (const TRing& piece : ArcBand(c, radius, band, from, to)) blobs.push_back(Quad(piece));
  const float t = to * 3.14159265f / 180;
  // The tangent points toward smaller angles, the direction the arc runs, and the normal points
  // outward from c.
  const TVec2 tangent{std::sin(t), -std::cos(t)};
  const TVec2 normal{std::cos(t), std::sin(t)};
  const TVec2 base = Polar(c, radius, to);
  const float half = band * 1.25f, length = band * 1.55f;
  // The head is 2.5 band widths across and reaches 1.55 band widths ahead of the arc's end. Its
  // fourth corner sits 2 units back inside the last piece, so head and arc overlap without a gap.
  blobs.push_back(RoundedPolygon({base + normal * half, base + tangent * length, base - normal * half, base - tangent * (2 * f.U)},
                                 2 * f.U));
  DrawOutlined(target, {TPaint{colour, blobs, {}}}, outline, kOutline);
  // Mirroring the finished bitmap about its vertical axis turns the counter-clockwise arrow into
  // the clockwise one.
  if (clockwise) target.FlipHorizontal();
}

void DrawGoodLabel(TBitmap32& target) {
  const TFrame f(target);
  const float outline = 8 * f.U, width = 26 * f.U;
  // A tick from two capsules sharing b, with c kept 44 units from the right edge whatever the
  // width. A radius of 26 gives strokes 52 units thick.
  const TVec2 a = f.P(60, 132), b = f.P(136, 206), c = f.P(f.W / f.U - 44, 42);
  DrawOutlined(target, {TPaint{MakeColor32(30, 160, 60), {Capsule(a, width, b, width), Capsule(b, width, c, width)}, {}}},
               outline, kOutline);
}

void DrawFairLabel(TBitmap32& target) {
  const TFrame f(target);
  const float outline = 8 * f.U;
  const TVec2 c = f.P(f.W / f.U / 2, 128);
  DrawOutlined(target, {TPaint{MakeColor32(245, 165, 25), {Disc(c, 108 * f.U)}, {}}}, outline, kOutline);
  // The white bar is a separate shape drawn over the disc, with a thinner 4-unit outline.
  DrawOutlined(target, {TPaint{clWhite32, {Capsule(c - f.P(56, 0), 17 * f.U, c + f.P(56, 0), 17 * f.U)}, {}}}, 4 * f.U,
               kOutline);
}

void DrawWeakLabel(TBitmap32& target) {
  const TFrame f(target);
  const float outline = 8 * f.U, width = 26 * f.U;
  const float w = f.W / f.U;
  const TVec2 c = f.P(w / 2, 128);
  // Two capsules through c along the diagonals ±(84, 84) form the cross.
  const float dx = 84, dy = 84;
  DrawOutlined(target,
               {TPaint{MakeColor32(215, 35, 35),
                       {Capsule(c - f.P(dx, dy), width, c + f.P(dx, dy), width),
                        Capsule(c - f.P(dx, -dy), width, c + f.P(dx, -dy), width)},
                       {}}},
               outline, kOutline);
}

}  // namespace kivrano::pictures
