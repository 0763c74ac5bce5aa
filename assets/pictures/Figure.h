#pragma once

// The posable player figure: a skeleton in a unit-high body frame (x to the figure's left, y up,
// z forward), body parts as spheres and tapered capsules around its joints, turned about the
// vertical axis to the view and projected straight onto the picture. Parts are drawn back to
// front, each limb as one outlined piece, the far side one shade darker.

#include "Drawing.h"

namespace kivrano::pictures {

// The colours of one kit: shirt and socks in the kit colour, shorts contrasting.
struct TKit {
  TColor32 Shirt = 0;
  TColor32 Shorts = 0;
  TColor32 Socks = 0;
  TColor32 Gloves = 0;
};

// A limb segment's direction: hanging straight down, swung forward (negative: backward) about the
// figure's left-right axis, then spread away from the body (negative: across it), in degrees.
struct TLimb {
  float Swing = 0;
  float Spread = 0;
};

struct TSidePose {
  TLimb UpperArm{0, 10};
  TLimb ForeArm{10, 6};
  TLimb Thigh{0, 4};
  TLimb Shin{0, 2};
  float FootPitch = 0;   // toe down in degrees
  float FootTurn = 12;   // toe turned outward in degrees
};

enum TBallPlace { bpNone, bpAt, bpHeld };

struct TPose {
  float Lean = 0;       // upper body pitched forward, degrees
  float HeadPitch = 0;  // head nodding down, degrees (negative: looking up)
  float Roll = 0;       // the whole body turned about its forward axis (dives), degrees
  TSidePose Left;
  TSidePose Right;
  TBallPlace Ball = bpNone;
  float BallX = 0, BallY = 0, BallZ = 0;  // body frame, for bpAt
};

enum TBuild { bdFieldPlayer, bdGoalkeeper };

struct TFigureView {
  float Yaw = 0;          // 0 faces the viewer, 90 faces right, 180 shows the back
  bool Mirrored = false;  // drawn flipped left to right
  float HeadYaw = 0;      // the head turned further than the body, degrees
};

void DrawFigure(TBitmap32& target, const TPose& pose, TBuild build, const TKit& kit, const TFigureView& view);

// Fixed colours of the figures.
constexpr TColor32 kOutline = MakeColor32(38, 38, 42);
constexpr TColor32 kSkin = MakeColor32(226, 176, 132);
constexpr TColor32 kHair = MakeColor32(70, 46, 30);
constexpr TColor32 kBoot = MakeColor32(28, 28, 30);

// A football: white with dark patches, centred at c with radius r.
void DrawBall(TBitmap32& target, TVec2 c, float r, float outlineWidth);

}  // namespace kivrano::pictures
