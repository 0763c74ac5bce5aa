#pragma once

// Where things lie on the drill pages that tests and benchmarks render, as plain numbers in page
// millimetres: the engine builds shapes from them (DrillPages.h) and the benchmarks' peer programs
// paint the same primitives with another library. Nothing here depends on the engine.

#include <cmath>
#include <cstdint>
#include <vector>

namespace kivrano::testing {

// ---- the pitch page (A4 portrait): pitch lines, 16 players, 6 arrows, 3 freehand strokes ----

constexpr int kDrillPlayers = 16;
constexpr int kDrillArrows = 6;
constexpr int kDrillStrokes = 3;
constexpr int kDrillStrokePoints = 40;
// The kit colours of the players, 0x00BBGGRR (red in the low byte).
constexpr int32_t kDrillKits[] = {0x0000C0, 0xC00000, 0x00A0FF, 0x202020};
constexpr int32_t kPitchGreen = 0x209020;
constexpr int32_t kArrowNavy = 0x000080;

// A position that differs between pages and shapes, within [0, span).
inline float DrillWobble(int page, int i, float span) {
  return static_cast<float>((page * 37 + i * 53) % 100) / 100.0f * span;
}

struct TPitchPlayer {
  float Left, Top;  // an 8 x 8 mm box
  bool Triangle;    // else a disc
  int32_t Kit;
};
inline TPitchPlayer PitchPlayer(int page, int i) {
  return {25 + DrillWobble(page, i, 150), 30 + DrillWobble(page + 3, i * 7, 230), i % 4 == 3, kDrillKits[i % 4]};
}

struct TPitchArrow {
  float X0, Y0, X1, Y1;
};
inline TPitchArrow PitchArrow(int page, int i) {
  return {30 + DrillWobble(page, i * 3, 140), 40 + DrillWobble(page, i * 5, 200),
          40 + DrillWobble(page + 1, i * 11, 140), 50 + DrillWobble(page + 2, i * 13, 200)};
}

// The points of freehand stroke i.
inline std::vector<std::pair<float, float>> PitchStroke(int page, int i) {
  std::vector<std::pair<float, float>> points;
  const float x0 = 30 + DrillWobble(page, i * 17, 120);
  const float y0 = 40 + DrillWobble(page, i * 19, 200);
  for (int k = 0; k < kDrillStrokePoints; ++k) {
    const float t = static_cast<float>(k) / kDrillStrokePoints;
    points.emplace_back(x0 + 40 * t, y0 + 6 * std::sin(t * 12));
  }
  return points;
}

// ---- busy pages (A4 portrait): many players, cones, arrows and boxes, as a big paste makes ----

enum TBusyKind { bkPlayer, bkCone, bkArrow, bkBox };

struct TBusyItem {
  TBusyKind Kind;
  float Left, Top, Width, Height;  // the box; an arrow runs from (Left, Top) to (Left + Width, Top + Height)
  int32_t Color;
  float Angle;  // degrees, counter-clockwise; arrows are never turned
};

// count items spread over the page by a fixed pseudo-random sequence.
inline std::vector<TBusyItem> BusyItems(int count) {
  std::vector<TBusyItem> items;
  items.reserve(static_cast<size_t>(count));
  uint32_t state = 12345;
  auto next = [&state](float span) {
    state = state * 1103515245u + 12345u;
    return static_cast<float>((state >> 8) % 10000) / 10000.0f * span;
  };
  for (int i = 0; i < count; ++i) {
    const TBusyKind kind = static_cast<TBusyKind>(i % 4);
    const float x = 10 + next(180);
    const float y = 10 + next(265);
    const int32_t color = kDrillKits[(i / 4) % 4];
    // Every seventh cone or box lies turned.
    const float angle = (kind == bkCone || kind == bkBox) && i % 7 == 1 ? 15.0f + static_cast<float>(i % 60) : 0.0f;
    switch (kind) {
      case bkPlayer: items.push_back({kind, x, y, 8, 8, color, 0}); break;
      case bkCone: items.push_back({kind, x, y, 6, 6, 0x00A5FF, angle}); break;
      case bkArrow: items.push_back({kind, x, y, next(30) - 15, next(30) - 15, kArrowNavy, 0}); break;
      case bkBox: items.push_back({kind, x, y, 12, 7, kPitchGreen, angle}); break;
    }
  }
  return items;
}

// ---- the goal picture of the editor's page: 60 x 40 pixels, 0xAARRGGBB ----

constexpr int kGoalWidth = 60;
constexpr int kGoalHeight = 40;

// Red posts and bar on white, a transparent corner.
inline std::vector<uint32_t> GoalPixels() {
  std::vector<uint32_t> pixels(kGoalWidth * kGoalHeight, 0xFFFFFFFF);
  for (int y = 0; y < kGoalHeight; ++y) {
    for (int x = 0; x < kGoalWidth; ++x) {
      if (x < 4 || x >= 56 || y < 4) pixels[static_cast<size_t>(y) * kGoalWidth + x] = 0xFFD02020;
      if (x > 48 && y > 32) pixels[static_cast<size_t>(y) * kGoalWidth + x] = 0;
    }
  }
  return pixels;
}

}  // namespace kivrano::testing
