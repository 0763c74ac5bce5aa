#include "Figure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kivrano::pictures {

namespace {

struct TVec3 {
  float X = 0;
  float Y = 0;
  float Z = 0;
};
TVec3 operator+(TVec3 a, TVec3 b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
TVec3 operator-(TVec3 a, TVec3 b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
TVec3 operator*(TVec3 a, float k) { return {a.X * k, a.Y * k, a.Z * k}; }
float Dot(TVec3 a, TVec3 b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
TVec3 Cross(TVec3 a, TVec3 b) { return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X}; }
TVec3 Normalized(TVec3 a) {
  const float l = std::sqrt(Dot(a, a));
  return l > 0 ? a * (1.0f / l) : TVec3{0, 0, 0};
}

float Radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// Pitch: turns +y toward +z.
TVec3 TurnX(TVec3 v, float degrees) {
  const float c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
  return {v.X, v.Y * c - v.Z * s, v.Y * s + v.Z * c};
}
// Yaw: turns +z toward +x.
TVec3 TurnY(TVec3 v, float degrees) {
  const float c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
  return {v.X * c + v.Z * s, v.Y, -v.X * s + v.Z * c};
}
// Roll: turns +x toward +y.
TVec3 TurnZ(TVec3 v, float degrees) {
  const float c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
  return {v.X * c - v.Y * s, v.X * s + v.Y * c, v.Z};
}
// Rodrigues' rotation of v about the unit axis k.
TVec3 TurnAbout(TVec3 v, TVec3 k, float degrees) {
  const float c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
  return v * c + Cross(k, v) * s + k * (Dot(k, v) * (1 - c));
}

// side +1 for the figure's left limbs (toward +x), -1 for the right ones.
TVec3 LimbDirection(TLimb limb, float side) {
  const float a = Radians(limb.Swing), b = Radians(limb.Spread);
  return {side * std::sin(b), -std::cos(b) * std::cos(a), std::cos(b) * std::sin(a)};
}

struct TProportions {
  float ShoulderHalf, ShoulderRadius, UpperArm, ForeArm, ArmRadius, WristRadius, HandRadius;
  float Thigh, Shin, ThighRadius, KneeRadius, AnkleRadius;
  float Sleeve;      // part of the arm (from the shoulder) covered by the sleeve; above 1 covers the forearm
  float ShortsLeg;   // part of the thigh covered by the shorts
  float SockTop;     // part of the shin (from the knee) left bare above the sock
};

constexpr TProportions kFieldPlayer{0.114f, 0.062f, 0.165f, 0.150f, 0.040f, 0.029f, 0.036f,
                                    0.215f, 0.205f, 0.058f, 0.045f, 0.033f, 0.55f, 0.52f, 0.22f};
constexpr TProportions kGoalkeeper{0.122f, 0.068f, 0.165f, 0.150f, 0.044f, 0.034f, 0.056f,
                                   0.215f, 0.205f, 0.062f, 0.048f, 0.035f, 2.0f, 0.62f, 0.12f};

constexpr float kHeadRadius = 0.088f;
constexpr float kBallRadius = 0.07f;
constexpr float kOutlineWidth = 0.024f;  // of the figure's height
constexpr float kHipY = 0.465f;
constexpr float kHipHalf = 0.062f;
constexpr float kWaistY = 0.53f;

enum TTone { tnSkin, tnShirt, tnShorts, tnSocks, tnGloves, tnBoots, tnHair, tnEyes };

struct TSphere {
  TVec3 C;
  float R = 0;
};

// One paint of a part: a hull of spheres; a band of the capsule of its first two spheres between
// the fractions From and To of its axis; or a flat patch on the body's surface (the sphere centres
// its corners) shown when its normal faces the viewer.
struct TPiece {
  std::vector<TSphere> Spheres;
  TTone Tone = tnSkin;
  bool Band = false;
  float From = 0, To = 1;
  bool Patch = false;
  TVec3 Normal;
};

enum TPartKind { pkBody, pkHead, pkBall };

struct TPart {
  TPartKind Kind = pkBody;
  std::vector<TPiece> Pieces;
  float Bias = 0;  // added to the depth when sorting
  // Head parts: the head's centre, its forward and up directions.
  TVec3 HeadCentre, Forward, Up;
  float Depth = 0;
  bool Far = false;
};

TPiece Hull(std::vector<TSphere> spheres, TTone tone) {
  TPiece piece;
  piece.Spheres = std::move(spheres);
  piece.Tone = tone;
  return piece;
}
TPiece Limb(TVec3 a, float ra, TVec3 b, float rb, TTone tone) { return Hull({{a, ra}, {b, rb}}, tone); }
TPiece LimbBand(TVec3 a, float ra, TVec3 b, float rb, TTone tone, float from, float to) {
  TPiece piece = Limb(a, ra, b, rb, tone);
  piece.Band = true;
  piece.From = from;
  piece.To = to;
  return piece;
}
TPiece Patch(std::vector<TVec3> corners, TVec3 normal, TTone tone) {
  TPiece piece;
  for (TVec3 c : corners) piece.Spheres.push_back({c, 0});
  piece.Tone = tone;
  piece.Patch = true;
  piece.Normal = normal;
  return piece;
}

// Builds the parts in the body frame (figure upright, feet near y = 0).
class TSkeleton {
 public:
  TSkeleton(const TPose& pose, TBuild build, float headYaw)
      : pose_(pose), p_(build == bdGoalkeeper ? kGoalkeeper : kFieldPlayer), headYaw_(headYaw) {}

  std::vector<TPart> Build() {
    std::vector<TPart> parts;
    parts.push_back(Torso());
    parts.push_back(Head());
    for (float side : {1.0f, -1.0f}) {
      parts.push_back(Arm(side));
      parts.push_back(Leg(side));
    }
    if (pose_.Ball != bpNone) parts.push_back(Ball());
    return parts;
  }

 private:
  // A point of the upper body, given upright, leaning about the waist.
  TVec3 Upper(TVec3 v) const {
    const TVec3 pivot{0, kWaistY, 0};
    return pivot + TurnX(v - pivot, pose_.Lean);
  }
  TVec3 Shoulder(float side) const { return Upper({side * p_.ShoulderHalf, 0.752f, -0.004f}); }
  const TSidePose& Side(float side) const { return side > 0 ? pose_.Left : pose_.Right; }
  TVec3 Elbow(float side) const { return Shoulder(side) + LimbDirection(Side(side).UpperArm, side) * p_.UpperArm; }
  TVec3 Wrist(float side) const { return Elbow(side) + LimbDirection(Side(side).ForeArm, side) * p_.ForeArm; }
  TVec3 Hand(float side) const {
    return Wrist(side) + LimbDirection(Side(side).ForeArm, side) * (p_.HandRadius * 0.75f);
  }

  TPart Torso() const {
    const float s = p_.ShoulderHalf;
    const float sr = p_.ShoulderRadius;
    TPart part;
    part.Pieces.push_back(Hull({{{0.070f, kWaistY + 0.01f, 0}, 0.056f},
                                {{-0.070f, kWaistY + 0.01f, 0}, 0.056f},
                                {{kHipHalf + 0.008f, kHipY, 0}, 0.066f},
                                {{-kHipHalf - 0.008f, kHipY, 0}, 0.066f},
                                {{0, kHipY + 0.02f, 0.028f}, 0.060f},
                                {{0, kHipY + 0.02f, -0.032f}, 0.060f}},
                               tnShorts));
    part.Pieces.push_back(Hull({{Upper({s - 0.004f, 0.742f, -0.004f}), sr},
                                {Upper({-s + 0.004f, 0.742f, -0.004f}), sr},
                                {Upper({0, 0.67f, 0.05f}), 0.074f},
                                {Upper({0, 0.67f, -0.052f}), 0.074f},
                                {Upper({0.068f, kWaistY + 0.025f, 0.004f}), 0.058f},
                                {Upper({-0.068f, kWaistY + 0.025f, 0.004f}), 0.058f}},
                               tnShirt));
    // A V-neck in the shorts colour tells the front from the back.
    // The V-neck: a trim in the shorts colour round the skin of the chest.
    const TVec3 chest = TurnX({0, 0.3f, 1}, pose_.Lean);
    part.Pieces.push_back(Patch({Upper({0.07f, 0.795f, 0.04f}), Upper({0, 0.672f, 0.112f}), Upper({-0.07f, 0.795f, 0.04f})},
                                chest, tnShorts));
    part.Pieces.push_back(Patch({Upper({0.044f, 0.80f, 0.045f}), Upper({0, 0.708f, 0.105f}), Upper({-0.044f, 0.80f, 0.045f})},
                                chest, tnSkin));
    return part;
  }

  TPart Head() const {
    TPart part;
    part.Kind = pkHead;
    part.Bias = 0.03f;
    const TVec3 neckBottom = Upper({0, 0.772f, -0.006f});
    const TVec3 neckTop = Upper({0, 0.84f, 0.004f});
    part.Pieces.push_back(Limb(neckBottom, 0.034f, neckTop, 0.032f, tnSkin));
    // The head nods about the neck: the lean turns it, the head pitch turns it back up.
    const float nod = pose_.Lean * 0.45f + pose_.HeadPitch;
    part.HeadCentre = neckTop + TurnY(TurnX({0, 0.066f, 0.010f}, nod), headYaw_);
    part.Forward = Normalized(TurnY(TurnX({0, -0.10f, 1}, nod), headYaw_));
    part.Up = Normalized(TurnY(TurnX({0, 1, 0.10f}, nod), headYaw_));
    return part;
  }

  TPart Arm(float side) const {
    TPart part;
    part.Bias = 0.012f;
    const TVec3 shoulder = Shoulder(side), elbow = Elbow(side), wrist = Wrist(side);
    const bool keeper = p_.Sleeve > 1;
    const TTone fore = keeper ? tnShirt : tnSkin;
    part.Pieces.push_back(Limb(shoulder, p_.ArmRadius, elbow, p_.ArmRadius * 0.9f, keeper ? tnShirt : tnSkin));
    if (!keeper) {
      part.Pieces.push_back(LimbBand(shoulder, p_.ArmRadius, elbow, p_.ArmRadius * 0.9f, tnShirt, 0, p_.Sleeve));
    }
    part.Pieces.push_back(Limb(elbow, p_.ArmRadius * 0.86f, wrist, p_.WristRadius, fore));
    part.Pieces.push_back(Hull({{Hand(side), p_.HandRadius}}, keeper ? tnGloves : tnSkin));
    return part;
  }

  TPart Leg(float side) const {
    TPart part;
    part.Bias = -0.03f;
    const TSidePose& sp = Side(side);
    const TVec3 hip{side * kHipHalf, kHipY, 0};
    const TVec3 knee = hip + LimbDirection(sp.Thigh, side) * p_.Thigh;
    const TVec3 ankle = knee + LimbDirection(sp.Shin, side) * p_.Shin;
    const float pitch = Radians(sp.FootPitch), turn = Radians(sp.FootTurn);
    const TVec3 toeward{side * std::sin(turn) * std::cos(pitch), -std::sin(pitch), std::cos(turn) * std::cos(pitch)};
    const TVec3 down = Normalized(LimbDirection(sp.Shin, side));
    const TVec3 heel = ankle + down * 0.012f - toeward * 0.018f;
    const TVec3 toe = ankle + down * 0.018f + toeward * 0.078f;
    part.Pieces.push_back(Limb(hip, p_.ThighRadius, knee, p_.KneeRadius, tnSkin));
    part.Pieces.push_back(LimbBand(hip, p_.ThighRadius, knee, p_.KneeRadius, tnShorts, 0, p_.ShortsLeg));
    part.Pieces.push_back(Limb(knee, p_.KneeRadius * 0.97f, ankle, p_.AnkleRadius, tnSkin));
    part.Pieces.push_back(LimbBand(knee, p_.KneeRadius * 0.97f, ankle, p_.AnkleRadius, tnSocks, p_.SockTop, 1));
    part.Pieces.push_back(Limb(heel, 0.036f, toe, 0.031f, tnBoots));
    return part;
  }

  TPart Ball() const {
    TPart part;
    part.Kind = pkBall;
    TVec3 c{pose_.BallX, pose_.BallY, pose_.BallZ};
    if (pose_.Ball == bpHeld) c = (Hand(1) + Hand(-1)) * 0.5f + TVec3{0, 0.01f, 0};
    part.Pieces.push_back(Hull({{c, kBallRadius}}, tnShirt));
    part.Bias = pose_.Ball == bpHeld ? -0.005f : 0;
    return part;
  }

  const TPose& pose_;
  const TProportions& p_;
  float headYaw_;
};

// The body frame's transform to the view: roll, then yaw.
struct TViewTransform {
  float Roll, Yaw;
  TVec3 Point(TVec3 v) const { return TurnY(TurnZ(v, Roll), Yaw); }
};

TVec2 Project(TVec3 v) { return {v.X, -v.Y}; }

// The face on the projected head disc: where the sphere's visible normal points within the face
// cap around the forward direction and below the hairline.
class TFace {
 public:
  TFace(TVec2 centre, float radius, TVec3 forward, TVec3 up) : c_(centre), r_(radius), f_(forward), u_(up) {}

  bool Contains(TVec2 p) const {
    const float sx = (p.X - c_.X) / r_, sy = (p.Y - c_.Y) / r_;
    const float rr = sx * sx + sy * sy;
    if (rr > 1) return false;
    const TVec3 n{sx, -sy, std::sqrt(1 - rr)};
    return Dot(n, f_) >= -0.08f && Dot(n, u_) <= 0.42f;
  }

  // The region's outline, marched along rays from a point inside it; empty when it is hidden.
  TRing Outline() const {
    if (f_.Z < -0.05f) return {};
    const TVec3 m = Normalized(f_ - u_ * 0.3f);
    const TVec2 q = c_ + TVec2{m.X, -m.Y} * (r_ * 0.55f);
    if (!Contains(q)) return {};
    TRing ring;
    constexpr int kRays = 120;
    for (int i = 0; i < kRays; ++i) {
      const TVec2 d = Polar({0, 0}, 1, 360.0f * static_cast<float>(i) / kRays);
      float in = 0, out = 2.2f * r_;
      for (int k = 0; k < 24; ++k) {
        const float mid = (in + out) / 2;
        (Contains(q + d * mid) ? in : out) = mid;
      }
      ring.push_back(q + d * in);
    }
    return ring;
  }

 private:
  TVec2 c_;
  float r_;
  TVec3 f_, u_;
};

class TFigurePainter {
 public:
  TFigurePainter(const TKit& kit, TVec2 offset, float scale) : kit_(kit), offset_(offset), scale_(scale) {}

  TVec2 Pixel(TVec2 unit) const { return offset_ + unit * scale_; }
  TBlob PixelBlob(const std::vector<TSphere>& spheres) const {
    TBlob blob;
    for (const TSphere& s : spheres) blob.Circles.push_back({Pixel(Project(s.C)), s.R * scale_});
    return blob;
  }

  TColor32 Tone(TTone tone, bool far) const {
    TColor32 c = 0;
    switch (tone) {
      case tnSkin: c = kSkin; break;
      case tnShirt: c = kit_.Shirt; break;
      case tnShorts: c = kit_.Shorts; break;
      case tnSocks: c = kit_.Socks; break;
      case tnGloves: c = kit_.Gloves; break;
      case tnBoots: c = kBoot; break;
      case tnHair: c = kHair; break;
      case tnEyes: c = MakeColor32(34, 26, 22); break;
    }
    return far ? Shade(c, 0.8f) : c;
  }

  TPaint Paint(const TPiece& piece, bool far) const {
    TPaint paint;
    paint.Color = Tone(piece.Tone, far);
    if (piece.Patch) {
      if (Normalized(piece.Normal).Z > 0.3f) {
        TRing ring;
        for (const TSphere& s : piece.Spheres) ring.push_back(Pixel(Project(s.C)));
        paint.Rings.push_back(std::move(ring));
      }
      return paint;
    }
    TBlob blob = PixelBlob(piece.Spheres);
    if (!piece.Band) {
      paint.Blobs.push_back(std::move(blob));
      return paint;
    }
    // A band: the capsule cut square to its projected axis. It reaches a little past the capsule's
    // sides, so that its edge falls on the outline and not on the anti-aliased edge beneath it.
    const TVec2 a = blob.Circles[0].C, b = blob.Circles[1].C;
    const float length = Length(b - a);
    TRing ring = blob.Grown(0.8f).Ring();
    if (length > 1.0f) {
      const TVec2 d = (b - a) * (1.0f / length);
      if (piece.From > 0) ring = ClipHalfPlane(ring, d * -1.0f, -Dot(Lerp(a, b, piece.From), d));
      if (piece.To < 1) ring = ClipHalfPlane(ring, d, Dot(Lerp(a, b, piece.To), d));
    }
    paint.Rings.push_back(std::move(ring));
    return paint;
  }

  void DrawBody(TBitmap32& target, const TPart& part, float outline) const {
    std::vector<TPaint> paints;
    for (const TPiece& piece : part.Pieces) paints.push_back(Paint(piece, part.Far));
    DrawOutlined(target, paints, outline, kOutline);
  }

  void DrawHead(TBitmap32& target, const TPart& part, const TViewTransform& view, float outline) const {
    const TVec3 centre = view.Point(part.HeadCentre);
    const TVec3 f = Normalized(view.Point(part.Forward));
    const TVec3 u = Normalized(view.Point(part.Up));
    const TVec3 side = Normalized(Cross(u, f));
    const float r = kHeadRadius;
    auto at = [&](TVec3 direction, float distance) { return centre + direction * distance; };

    std::vector<TPaint> paints;
    paints.push_back(Paint(part.Pieces[0], false));  // neck
    TPaint skinBehind{kSkin, {}, {}};
    std::vector<TVec3> nearEars;
    for (float s : {1.0f, -1.0f}) {
      const TVec3 ear = at(Normalized(side * s - f * 0.12f - u * 0.08f), r * 0.94f);
      if (ear.Z - centre.Z > 0.35f * r)
        nearEars.push_back(ear);
      else
        skinBehind.Blobs.push_back(PixelBlob({{ear, r * 0.24f}}));
    }
    if (f.Z > -0.3f) skinBehind.Blobs.push_back(PixelBlob({{at(Normalized(f - u * 0.2f), r * 0.97f), r * 0.2f}}));
    paints.push_back(std::move(skinBehind));
    paints.push_back(TPaint{kHair, {PixelBlob({{centre, r}})}, {}});

    const TFace face(Pixel(Project(centre)), r * scale_, f, u);
    TRing faceRing = face.Outline();
    if (!faceRing.empty()) {
      paints.push_back(TPaint{kSkin, {}, {std::move(faceRing)}});
      TPaint eyes{Tone(tnEyes, false), {}, {}};
      for (float s : {1.0f, -1.0f}) {
        const TVec3 direction = Normalized(TurnAbout(f, u, s * 27.0f) + u * 0.14f);
        const TVec2 eye = Pixel(Project(at(direction, r)));
        if (direction.Z > 0.3f && face.Contains(eye)) eyes.Rings.push_back(EllipseRing(eye, r * scale_ * 0.1f, r * scale_ * 0.13f));
      }
      paints.push_back(std::move(eyes));
    }
    DrawOutlined(target, paints, outline, kOutline);
    for (const TVec3& ear : nearEars) {
      DrawOutlined(target, {TPaint{kSkin, {PixelBlob({{ear, r * 0.18f}})}, {}}}, outline * 0.45f, kOutline);
    }
  }

 private:
  const TKit& kit_;
  TVec2 offset_;
  float scale_;
};

// Every part turned into the view, for the depth order and the picture's bounds.
void TransformParts(std::vector<TPart>& parts, const TViewTransform& view) {
  for (TPart& part : parts) {
    float depth = 0;
    int count = 0;
    for (TPiece& piece : part.Pieces) {
      for (TSphere& s : piece.Spheres) {
        s.C = view.Point(s.C);
        if (piece.Patch) continue;  // on the surface, not part of the body's depth
        depth += s.C.Z;
        ++count;
      }
      piece.Normal = view.Point(piece.Normal);
    }
    if (part.Kind == pkHead) depth = view.Point(part.HeadCentre).Z * static_cast<float>(count);
    part.Depth = (count ? depth / static_cast<float>(count) : 0) + part.Bias;
  }
}

}  // namespace

void DrawFigure(TBitmap32& target, const TPose& pose, TBuild build, const TKit& kit, const TFigureView& view) {
  std::vector<TPart> parts = TSkeleton(pose, build, view.HeadYaw).Build();
  const TViewTransform transform{pose.Roll, view.Yaw};
  TransformParts(parts, transform);
  std::stable_sort(parts.begin(), parts.end(), [](const TPart& a, const TPart& b) { return a.Depth < b.Depth; });
  for (TPart& part : parts) part.Far = part.Kind == pkBody && part.Depth < -0.07f;

  // Bounds in figure units, the head counted whole.
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  auto extend = [&](TVec2 c, float r) {
    left = std::min(left, c.X - r);
    right = std::max(right, c.X + r);
    top = std::min(top, c.Y - r);
    bottom = std::max(bottom, c.Y + r);
  };
  for (const TPart& part : parts) {
    for (const TPiece& piece : part.Pieces) {
      for (const TSphere& s : piece.Spheres) extend(Project(s.C), s.R);
    }
    if (part.Kind == pkHead) extend(Project(transform.Point(part.HeadCentre)), kHeadRadius * 1.12f);
  }
  left -= kOutlineWidth;
  top -= kOutlineWidth;
  right += kOutlineWidth;
  bottom += kOutlineWidth;

  // A standing figure fills 88 % of the picture's height; wider or taller poses shrink to fit.
  const float w = static_cast<float>(target.Width()), h = static_cast<float>(target.Height());
  const float margin = 2;
  const float scale = std::min({0.88f * h, (w - 2 * margin) / (right - left), (h - 2 * margin) / (bottom - top)});
  const TVec2 offset{(w - (right - left) * scale) / 2 - left * scale, (h - (bottom - top) * scale) / 2 - top * scale};
  const TFigurePainter painter(kit, offset, scale);
  const float outline = kOutlineWidth * scale;
  for (const TPart& part : parts) {
    switch (part.Kind) {
      case pkBody: painter.DrawBody(target, part, outline); break;
      case pkHead: painter.DrawHead(target, part, transform, outline); break;
      case pkBall: {
        const TSphere& s = part.Pieces[0].Spheres[0];
        DrawBall(target, painter.Pixel(Project(s.C)), s.R * scale, outline * 0.8f);
        break;
      }
    }
  }
  if (view.Mirrored) target.FlipHorizontal();
}

void DrawBall(TBitmap32& target, TVec2 c, float r, float outlineWidth) {
  Fill(target, Disc(c, r + outlineWidth), kOutline);
  Fill(target, Disc(c, r), clWhite32);
  // A dark pentagon in the middle and five more cut by the rim.
  auto pentagon = [](TVec2 centre, float radius, float turn) {
    TRing ring;
    for (int k = 0; k < 5; ++k) ring.push_back(Polar(centre, radius, turn + 72.0f * static_cast<float>(k)));
    return ring;
  };
  TRings patches{pentagon(c, r * 0.36f, -90)};
  const TRing rim = Disc(c, r).Ring();
  for (int k = 0; k < 5; ++k) {
    const float angle = -54.0f + 72.0f * static_cast<float>(k);
    patches.push_back(ClipConvex(pentagon(Polar(c, r * 0.98f, angle), r * 0.34f, angle), rim));
  }
  Fill(target, patches, kOutline);
}

}  // namespace kivrano::pictures
