/*
 * Draws a football goal in two ways. The perspective goal builds a pinhole camera from an eye
 * point and fits the goal's corners into the picture. It then projects each net face as straight
 * mesh bands and the posts and bars as capsules whose radii shrink with depth. The drawing order
 * depends on which side of the goal line the eye stands. The adjustable goal draws a flat frame
 * and a square net straight onto the picture.
 */
#include "Goals.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Drawing.h"
#include "Figure.h"

namespace kivrano::pictures {

namespace {

// Metres: x across the goal, y up, z from the goal line toward the pitch (the net lies at z < 0).
struct TPoint3 {
  float X, Y, Z;
};
TPoint3 Mix3(TPoint3 a, TPoint3 b, float t) { return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t, a.Z + (b.Z - a.Z) * t}; }

constexpr float kHalfWidth = 3.66f, kHeight = 2.44f, kRoofDepth = -0.8f, kFloorDepth = -2.0f;
constexpr float kPostRadius = 0.065f, kBarRadius = 0.03f, kMesh = 0.24f;
const TColor32 kNet = MakeColor32(120, 124, 128);
const TColor32 kPost = MakeColor32(250, 250, 250);
const TColor32 kBar = MakeColor32(200, 202, 206);

// A pinhole camera at eye looking at a target, fitted to the picture.
class TCamera {
 public:
  // Builds an orthonormal basis from the view direction and world up. The view must not be
  // vertical: the cross product with up would be zero, and Unit would divide by that zero length.
  TCamera(TPoint3 eye, TPoint3 target, const TBitmap32& picture) : eye_(eye) {
    forward_ = Unit({target.X - eye.X, target.Y - eye.Y, target.Z - eye.Z});
    right_ = Unit(CrossOf(forward_, {0, 1, 0}));
    up_ = CrossOf(right_, forward_);
    // Fit the goal's corners into the picture with a margin.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    // Fits the eight corners that bound the goal, which are both posts' feet and tops, the roof's
    // back edge and the floor's back edge. Scaling by the smaller ratio keeps the aspect, and the
    // offset centres the box. For example, a raw box 2 wide and 1 high in a 512 square picture
    // gets a margin of 15.36 and a scale of min(481.28 / 2, 481.28 / 1) = 240.64.
    for (float x : {-kHalfWidth, kHalfWidth}) {
      for (TPoint3 p : {TPoint3{x, 0, 0}, TPoint3{x, kHeight, 0}, TPoint3{x, kHeight, kRoofDepth}, TPoint3{x, 0, kFloorDepth}}) {
        const TVec2 s = Raw(p);
        left = std::min(left, s.X), right = std::max(right, s.X), top = std::min(top, s.Y), bottom = std::max(bottom, s.Y);
      }
    }
    const float w = static_cast<float>(picture.Width()), h = static_cast<float>(picture.Height());
    const float margin = 0.03f * h;
    scale_ = std::min((w - 2 * margin) / (right - left), (h - 2 * margin) / (bottom - top));
    offset_ = {(w - (right - left) * scale_) / 2 - left * scale_, (h - (bottom - top) * scale_) / 2 - top * scale_};
  }

  TVec2 Point(TPoint3 p) const { return offset_ + Raw(p) * scale_; }
  // The pixel size of a length at p.
  float Size(TPoint3 p, float metres) const { return metres * scale_ / Depth(p); }
  float Depth(TPoint3 p) const { return Dot3(Minus(p, eye_), forward_); }

 private:
  static TPoint3 Minus(TPoint3 a, TPoint3 b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
  static float Dot3(TPoint3 a, TPoint3 b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
  static TPoint3 CrossOf(TPoint3 a, TPoint3 b) { return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X}; }
  static TPoint3 Unit(TPoint3 a) {
    const float l = std::sqrt(Dot3(a, a));
    return {a.X / l, a.Y / l, a.Z / l};
  }
  // Divides by the forward depth, so p must lie in front of the eye; y is negated so that up on
  // the pitch is up in the picture.
  TVec2 Raw(TPoint3 p) const {
    const TPoint3 d = Minus(p, eye_);
    const float z = Dot3(d, forward_);
    return {Dot3(d, right_) / z, -Dot3(d, up_) / z};
  }

  TPoint3 eye_, forward_{}, right_{}, up_{};
  float scale_ = 1;
  TVec2 offset_;
};

// A net face with corners a (bottom or front), b, c, d in order: mesh lines both ways.
void AddMesh(TRings& lines, const TCamera& camera, TPoint3 a, TPoint3 b, TPoint3 c, TPoint3 d, float width) {
  auto length = [](TPoint3 p, TPoint3 q) {
    return std::sqrt((p.X - q.X) * (p.X - q.X) + (p.Y - q.Y) * (p.Y - q.Y) + (p.Z - q.Z) * (p.Z - q.Z));
  };
  // Counts mesh intervals along each edge, at least one. The back face is 7.32 m wide, and 7.32 /
  // 0.24 = 30.5 rounds to 31; its slanted edge of about 2.72 m gives 11.
  const int across = std::max(1, static_cast<int>(std::lround(length(a, b) / kMesh)));
  const int along = std::max(1, static_cast<int>(std::lround(length(a, d) / kMesh)));
  // Points are mixed in 3D before projecting, so the spacing tightens with distance; a straight
  // line stays straight under projection, so one flat band per line is exact.
  for (int i = 0; i <= across; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(across);
    lines.push_back(Band(camera.Point(Mix3(a, b, t)), camera.Point(Mix3(d, c, t)), width));
  }
  for (int j = 0; j <= along; ++j) {
    const float t = static_cast<float>(j) / static_cast<float>(along);
    lines.push_back(Band(camera.Point(Mix3(a, d, t)), camera.Point(Mix3(b, c, t)), width));
  }
}

void DrawTube(TBitmap32& target, const TCamera& camera, TPoint3 a, TPoint3 b, float radius, TColor32 colour, float outline) {
  DrawOutlined(target, {TPaint{colour, {Capsule(camera.Point(a), camera.Size(a, radius), camera.Point(b), camera.Size(b, radius))}, {}}},
               outline, kOutline);
}

void DrawGoal(TBitmap32& target, TPoint3 eye) {
  // The camera looks at a point a metre up inside the net; u converts widths given for a 512-high
  // picture.
  const TCamera camera(eye, {0, 1.0f, -0.7f}, target);
  const float u = static_cast<float>(target.Height()) / 512.0f;
  const float netWidth = 2.2f * u, outline = 3.5f * u;
  const TPoint3 frontLeft{-kHalfWidth, 0, 0}, frontRight{kHalfWidth, 0, 0};
  const TPoint3 topLeft{-kHalfWidth, kHeight, 0}, topRight{kHalfWidth, kHeight, 0};
  const TPoint3 roofLeft{-kHalfWidth, kHeight, kRoofDepth}, roofRight{kHalfWidth, kHeight, kRoofDepth};
  const TPoint3 floorLeft{-kHalfWidth, 0, kFloorDepth}, floorRight{kHalfWidth, 0, kFloorDepth};

  TRings net;
  AddMesh(net, camera, floorLeft, floorRight, roofRight, roofLeft, netWidth);   // back
  AddMesh(net, camera, topLeft, topRight, roofRight, roofLeft, netWidth);       // roof
  AddMesh(net, camera, frontLeft, topLeft, roofLeft, floorLeft, netWidth);      // left side
  AddMesh(net, camera, frontRight, topRight, roofRight, floorRight, netWidth);  // right side

  auto frame = [&] {
    DrawTube(target, camera, frontLeft, topLeft, kPostRadius, kPost, outline);
    DrawTube(target, camera, frontRight, topRight, kPostRadius, kPost, outline);
    DrawTube(target, camera, topLeft, topRight, kPostRadius, kPost, outline);
  };
  auto supports = [&] {
    for (auto [a, b] : {std::pair{topLeft, roofLeft}, std::pair{topRight, roofRight}, std::pair{roofLeft, floorLeft},
                        std::pair{roofRight, floorRight}, std::pair{floorLeft, floorRight}, std::pair{frontLeft, floorLeft},
                        std::pair{frontRight, floorRight}, std::pair{roofLeft, roofRight}}) {
      DrawTube(target, camera, a, b, kBarRadius, kBar, outline * 0.7f);
    }
  };
  // Far things first: from the pitch the frame stands in front of the net, from behind the net
  // hangs in front of the frame.
  const bool fromFront = eye.Z > 0;
  // The supports run along the back and sides, so from the pitch they go first and the frame last;
  // from behind, the order reverses.
  if (fromFront) {
    supports();
    Fill(target, net, kNet);
    frame();
  } else {
    frame();
    Fill(target, net, kNet);
    supports();
  }
}

}  // namespace

void DrawGoalFromFront(TBitmap32& target) { DrawGoal(target, {0, 3.4f, 10.5f}); }

void DrawGoalFromBehind(TBitmap32& target) { DrawGoal(target, {0, 3.4f, -12.5f}); }

// With no perspective, x follows the width and y the height, so a stretched picture stretches the
// frame; thicknesses follow the height only.
void DrawAdjustableGoal(TBitmap32& target) {
  const float w = static_cast<float>(target.Width()), h = static_cast<float>(target.Height());
  const float u = h / 512.0f;
  const float thick = 22 * u, outline = 5 * u, m = outline + 2;
  // The net: a square mesh between the posts, below the bar.
  TRings net;
  const float left = m + thick, right = w - m - thick, top = m + thick;
  constexpr int kColumns = 24, kRows = 8;
  // Interior columns only, i from 1 to 23, so that no column lies under a post.
  for (int i = 1; i < kColumns; ++i) {
    const float x = left + (right - left) * static_cast<float>(i) / kColumns;
    net.push_back(Band({x, top}, {x, h}, 2.5f * u));
  }
  // Dividing by 8.5 rather than 8 puts the last row half a row above the bottom edge. The columns
  // run to h, past the posts' ends at h − m.
  for (int j = 1; j <= kRows; ++j) {
    const float y = top + (h - top) * static_cast<float>(j) / (kRows + 0.5f);
    net.push_back(Band({left, y}, {right, y}, 2.5f * u));
  }
  // The net is filled first, so the bar and posts cover the band ends.
  Fill(target, net, kNet);
  const TBlob bar = RoundedPolygon({{m, m}, {w - m, m}, {w - m, m + thick}, {m, m + thick}}, 3 * u);
  const TBlob leftPost = RoundedPolygon({{m, m}, {m + thick, m}, {m + thick, h - m}, {m, h - m}}, 3 * u);
  const TBlob rightPost = RoundedPolygon({{w - m - thick, m}, {w - m, m}, {w - m, h - m}, {w - m - thick, h - m}}, 3 * u);
  DrawOutlined(target, {TPaint{kPost, {bar, leftPost, rightPost}, {}}}, outline, kOutline);
}

}  // namespace kivrano::pictures
