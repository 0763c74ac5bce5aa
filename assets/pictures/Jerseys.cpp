/*
 * Holds a fixed list of named jerseys and draws one as flat outlined shapes laid out in a 512 by
 * 512 frame. Every coordinate is multiplied by the target's height over 512. A pattern is a single
 * set of second-colour rings over the whole frame, and each garment part clips it to its own
 * outline, so stripes line up across body and sleeves. The body is drawn first, then each sleeve
 * with its cuff, then the collar over all of them.
 */
#include "Jerseys.h"

#include "Drawing.h"
#include "Figure.h"

namespace kivrano::pictures {

namespace {

constexpr TColor32 kNavy = MakeColor32(24, 40, 110), kSky = MakeColor32(110, 175, 230), kRoyal = MakeColor32(30, 80, 200);
constexpr TColor32 kRed = MakeColor32(210, 32, 40), kMaroon = MakeColor32(118, 22, 42), kOrange = MakeColor32(245, 130, 30);
constexpr TColor32 kGold = MakeColor32(240, 190, 40), kYellow = MakeColor32(250, 225, 50), kGreen = MakeColor32(30, 140, 62);
constexpr TColor32 kLime = MakeColor32(150, 210, 60), kTeal = MakeColor32(0, 128, 130), kPurple = MakeColor32(100, 50, 150);
constexpr TColor32 kBlack = MakeColor32(30, 30, 32), kWhite = MakeColor32(250, 250, 250), kGrey = MakeColor32(128, 130, 136);
constexpr TColor32 kSilver = MakeColor32(200, 202, 208), kClaret = MakeColor32(140, 30, 72), kCharcoal = MakeColor32(62, 64, 70);

// The parts of the jersey in a 512 by 512 frame.
const TBlob& Body() {
  // Built once into a static: a slightly flared four-sided shape from y 100 to 472, rounded by 14.
  static const TBlob body = RoundedPolygon({{152, 100}, {360, 100}, {366, 472}, {146, 472}}, 14);
  return body;
}
// The right sleeve mirrors the left one about x = 256, the frame's centre line.
TBlob Sleeve(bool right) {
  std::vector<TVec2> corners{{176, 86}, {64, 176}, {104, 234}, {156, 206}};
  if (right) {
    for (TVec2& c : corners) c.X = 512 - c.X;
  }
  return RoundedPolygon(corners, 6);
}

TRing Rect(float left, float top, float right, float bottom) { return {{left, top}, {right, top}, {right, bottom}, {left, bottom}}; }

// The pattern's pieces in the second colour over the whole frame; sleevesToo says whether the
// sleeves carry it.
TRings PatternPieces(TJerseyPattern pattern, bool& sleevesToo) {
  TRings p;
  // Starts true; only patterns that belong to the body alone set it false.
  sleevesToo = true;
  switch (pattern) {
    case jpPlain: break;
    case jpStripes:
      // Stripes start at 256 − 22 − 176 = 58 and step by 88, so one 44-wide stripe spans 234 to
      // 278, centred on the frame. Pinstripes likewise put an 8-wide line at 252 to 260.
      for (float x = 256 - 22 - 2 * 88; x < 512; x += 88) p.push_back(Rect(x, 0, x + 44, 512));
      break;
    case jpPinstripes:
      for (float x = 256 - 4 - 5 * 36; x < 512; x += 36) p.push_back(Rect(x, 0, x + 8, 512));
      break;
    case jpHoops:
      sleevesToo = false;
      // Starts of 130, 226, 322 and 418 give four 48-high hoops; the next start, 514, fails the
      // test.
      for (float y = 130; y < 512; y += 96) p.push_back(Rect(0, y, 512, y + 48));
      break;
    case jpThinHoops:
      sleevesToo = false;
      for (float y = 124; y < 512; y += 42) p.push_back(Rect(0, y, 512, y + 14));
      break;
    case jpHalves: p.push_back(Rect(256, 0, 512, 512)); break;
    case jpQuarters:
      p.push_back(Rect(256, 0, 512, 280));
      p.push_back(Rect(0, 280, 256, 512));
      break;
    case jpSash:
      sleevesToo = false;
      p.push_back(Band({120, 60}, {400, 500}, 84));
      break;
    case jpSashReversed:
      sleevesToo = false;
      p.push_back(Band({392, 60}, {112, 500}, 84));
      break;
    case jpChevron:
      sleevesToo = false;
      p.push_back(Band({130, 130}, {256, 262}, 56));
      p.push_back(Band({382, 130}, {256, 262}, 56));
      // A disc of the band's half width where the two bands meet rounds the chevron's point.
      p.push_back(EllipseRing({256, 252}, 28, 28));
      break;
    case jpSleeves: p.push_back(Rect(0, 0, 512, 512)); break;  // sleeves only, see below
    case jpCentreBand:
      sleevesToo = false;
      p.push_back(Rect(214, 0, 298, 512));
      break;
    case jpChestBand: p.push_back(Rect(0, 172, 512, 244)); break;
    case jpSidePanels:
      sleevesToo = false;
      p.push_back(Rect(0, 0, 196, 512));
      p.push_back(Rect(316, 0, 512, 512));
      break;
    case jpChequers:
      for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
          // Cells where i + j is odd, 32 of the 64, each 64 square and shifted 30 down.
          if ((i + j) % 2) p.push_back(Rect(i * 64.0f, j * 64.0f + 30, i * 64.0f + 64, j * 64.0f + 94));
        }
      }
      break;
    case jpYoke: p.push_back(Rect(0, 0, 512, 176)); break;
    case jpDiagonalStripes:
      sleevesToo = false;
      // Eleven bands, with x from −400 to 520, each rising 520 up and 520 across. They start left
      // of the frame so that the slanted stripes still reach its left side.
      for (float x = -400; x < 600; x += 92) p.push_back(Band({x, 600}, {x + 520, 80}, 38));
      break;
    case jpTripleStripe:
      sleevesToo = false;
      // Three stripes 14 wide with gaps of 23; the middle one spans 249 to 263.
      for (float x : {212.0f, 249.0f, 286.0f}) p.push_back(Rect(x, 0, x + 14, 512));
      break;
    case jpTwoTone: p.push_back(Rect(0, 290, 512, 512)); break;
  }
  return p;
}

// Each piece is cut to the part's slightly grown outline. Pieces that miss the part come back
// empty and are dropped, so a part may get no pieces at all.
TRings Clipped(const TRings& pieces, const TBlob& part) {
  // A little beyond the part, so that the pieces' edges fall on its outline.
  const TRing bounds = part.Grown(0.8f).Ring();
  TRings out;
  for (const TRing& piece : pieces) {
    TRing c = ClipConvex(piece, bounds);
    if (!c.empty()) out.push_back(std::move(c));
  }
  return out;
}

}  // namespace

const std::vector<TJersey>& Jerseys() {
  // Built on the first call and returned by reference afterwards.
  static const std::vector<TJersey> jerseys{
      {"AIK", jpHalves, kTeal, kOrange, kWhite, false},
      {"AJ", jpHoops, kNavy, kSky, kWhite, false},
      {"AKN", jpSash, kWhite, kPurple, kPurple, true},
      {"AN", jpStripes, kGreen, kWhite, kGreen, false},
      {"ARG", jpChevron, kMaroon, kGold, kGold, false},
      {"AUW", jpPlain, kOrange, kOrange, kBlack, true},
      {"BAR1", jpQuarters, kCharcoal, kLime, kLime, false},
      {"BAR2", jpSleeves, kSky, kNavy, kNavy, false},
      {"BEN", jpPinstripes, kWhite, kNavy, kNavy, true},
      {"BOC", jpSidePanels, kPurple, kWhite, kWhite, false},
      {"BRA", jpThinHoops, kBlack, kRed, kRed, false},
      {"BRE", jpCentreBand, kWhite, kOrange, kOrange, true},
      {"CEL", jpChestBand, kNavy, kWhite, kRed, false},
      {"CHI", jpYoke, kGrey, kRed, kRed, false},
      {"CL", jpDiagonalStripes, kYellow, kRoyal, kRoyal, false},
      {"CSK", jpTripleStripe, kGreen, kWhite, kWhite, true},
      {"DAR", jpTwoTone, kRed, kBlack, kBlack, false},
      {"DH", jpChequers, kNavy, kWhite, kWhite, false},
      {"DIN", jpPlain, kClaret, kClaret, kSky, false},
      {"FLU", jpSashReversed, kBlack, kGold, kGold, true},
      {"GAL", jpHoops, kTeal, kWhite, kTeal, false},
      {"GRT", jpStripes, kPurple, kGold, kGold, true},
      {"GT", jpSleeves, kWhite, kGreen, kGreen, false},
      {"HAM", jpHalves, kNavy, kLime, kLime, true},
      {"JUV", jpChevron, kSky, kNavy, kNavy, true},
      {"LYN", jpPinstripes, kBlack, kSilver, kSilver, false},
      {"LYO", jpQuarters, kOrange, kNavy, kWhite, false},
      {"MIL", jpPlain, kRoyal, kRoyal, kWhite, true},
      {"MON", jpSidePanels, kWhite, kTeal, kTeal, true},
      {"NAV", jpCentreBand, kYellow, kBlack, kBlack, false},
      {"PACH", jpThinHoops, kWhite, kRoyal, kRoyal, true},
      {"PAL", jpChestBand, kMaroon, kWhite, kWhite, true},
      {"PAS", jpYoke, kWhite, kNavy, kRed, true},
      {"POR", jpDiagonalStripes, kGreen, kWhite, kWhite, true},
      {"RKJ", jpSash, kSky, kMaroon, kMaroon, false},
      {"RSB", jpTripleStripe, kRed, kWhite, kNavy, false},
      {"SCH", jpTwoTone, kWhite, kGreen, kGreen, true},
      {"SEV", jpChequers, kRed, kBlack, kBlack, true},
      {"STA", jpStripes, kOrange, kBlack, kBlack, false},
      {"TON", jpPlain, kLime, kLime, kNavy, false},
  };
  return jerseys;
}

void DrawJersey(TBitmap32& target, const TJersey& jersey) {
  // Only the height sets the scale, so on a wider target the jersey keeps its shape and sits in
  // the left-hand square.
  const float scale = static_cast<float>(target.Height()) / 512.0f;
  const float outline = 7 * scale;
  auto scaled = [scale](TBlob b) {
    for (TCircle& c : b.Circles) c = {c.C * scale, c.R * scale};
    return b;
  };
  auto scaledRings = [scale](TRings rings) {
    for (TRing& r : rings) {
      for (TVec2& p : r) p = p * scale;
    }
    return rings;
  };
  bool sleevesToo = true;
  // Scaled once, then clipped separately to the body and to each sleeve.
  const TRings pattern = scaledRings(PatternPieces(jersey.Pattern, sleevesToo));
  // jpSleeves covers the whole frame, so it is kept off the body here and shows only on the
  // sleeves.
  const bool bodyPattern = jersey.Pattern != jpSleeves;

  const TBlob body = scaled(Body());
  DrawOutlined(target, {TPaint{jersey.Body, {body}, {}}, TPaint{jersey.Second, {}, bodyPattern ? Clipped(pattern, body) : TRings{}}},
               outline, kOutline);
  for (bool right : {false, true}) {
    const TBlob sleeve = scaled(Sleeve(right));
    // The cuff: the sleeve's last 22 pixels along its end edge.
    const TVec2 a = sleeve.Circles[1].C, b = sleeve.Circles[2].C;
    // A normal to the end edge that points back toward the shoulder. Mirroring reverses the corner
    // order, so the right sleeve flips the sign. On the left sleeve, b − a = (40, 58), which gives
    // the direction (58, −40).
    const TVec2 inward = Normalized(TVec2{-(b - a).Y, (b - a).X} * (right ? 1.0f : -1.0f));
    // Keeps the part of the sleeve no more than 22 scaled frame units inward from its end edge.
    const TRing cuff = ClipHalfPlane(sleeve.Grown(0.8f).Ring(), inward, Dot(a, inward) + 22 * scale);
    DrawOutlined(target,
                 {TPaint{jersey.Body, {sleeve}, {}}, TPaint{jersey.Second, {}, sleevesToo ? Clipped(pattern, sleeve) : TRings{}},
                  TPaint{jersey.Trim, {}, {cuff}}},
                 outline, kOutline);
  }
  // The collar's inside is a darker shade of the body colour, scaled by 0.55.
  const TColor32 inside = Shade(jersey.Body, 0.55f);
  // The neck point lies 4 above the body's top edge, so the collar overlaps it. Drawn last, the
  // collar covers the body and the sleeves there.
  const TVec2 neck{256 * scale, 96 * scale};
  if (jersey.VNeck) {
    // A trim triangle 128 wide and 88 deep, rounded by 4, with a smaller unrounded triangle of the
    // inside colour laid within it.
    const TBlob outer = RoundedPolygon({neck + TVec2{-64, -10} * scale, neck + TVec2{64, -10} * scale, neck + TVec2{0, 78} * scale}, 4 * scale);
    const TRing inner = PolygonRing({neck + TVec2{-44, -2} * scale, neck + TVec2{44, -2} * scale, neck + TVec2{0, 54} * scale});
    DrawOutlined(target, {TPaint{jersey.Trim, {outer}, {}}, TPaint{inside, {}, {inner}}}, outline * 0.8f, kOutline);
  } else {
    // Two circles of radius 34, set 68 apart, make a collar 136 wide. An ellipse of the inside
    // colour with radii 52 by 22 sits 4 higher.
    const TBlob outer{{neck + TVec2{-34, 0} * scale, 34 * scale}, {neck + TVec2{34, 0} * scale, 34 * scale}};
    DrawOutlined(target, {TPaint{jersey.Trim, {outer}, {}}, TPaint{inside, {}, {EllipseRing(neck + TVec2{0, -4} * scale, 52 * scale, 22 * scale)}}},
                 outline * 0.8f, kOutline);
  }
}

}  // namespace kivrano::pictures
