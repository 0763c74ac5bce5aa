/*
 * Draws the tool-bar glyphs of the document commands in code, each as a lambda that paints onto a
 * TGlyphPainter in a small square coordinate space. A single static map ties each glyph name to
 * its lambda. DocumentGlyph is the only way out of the file: it looks a name up and hands back a
 * copy of the stored TGlyph. Related buttons share helpers (Sheet, Arrow, Stacking, Grouping,
 * Align) that differ only by their flags or line position, so they stay drawn alike.
 */
#include "drill/DocumentGlyphs.h"

#include <cmath>
#include <map>
#include <string>

namespace kivrano {

namespace {

using P = TFloatPoint;

// Shared palette: changing one of these recolours every glyph that uses it.
constexpr TColor32 kInk = MakeColor32(40, 40, 40);
constexpr TColor32 kPaper = MakeColor32(250, 250, 250);
constexpr TColor32 kBlue = MakeColor32(25, 118, 210);
constexpr TColor32 kRed = MakeColor32(198, 40, 40);
constexpr TColor32 kGreen = MakeColor32(46, 125, 50);
constexpr TColor32 kGold = MakeColor32(230, 170, 30);
constexpr TColor32 kGrey = MakeColor32(189, 189, 189);

// Turns a position and size into the painter's left, top, right, bottom form; Box(3, 3, 12, 12)
// gives {3, 3, 15, 15}.
TFloatRect Box(float x, float y, float w, float h) { return TFloatRect{x, y, x + w, y + h}; }

// A sheet of paper with a folded top-right corner.
void Sheet(TGlyphPainter& p, TFloatRect r) {
  // The top edge stops 4 units short of the right side, and a diagonal joins it to a point 4 units
  // down the right side, which cuts off the corner.
  p.Shape({{r.Left, r.Top}, {r.Right - 4, r.Top}, {r.Right, r.Top + 4}, {r.Right, r.Bottom}, {r.Left, r.Bottom}}, kPaper,
          kInk, 1.2f);
}

void Arrow(TGlyphPainter& p, P from, P to, TColor32 color) {
  p.Line(from, to, 2, color, true);
  // The head is built from the unit direction u and its normal n: the tip sits 2 units past `to`,
  // and the base lies 4 units before it, 3.5 to each side. For (11, 12) to (21, 12), u is (1, 0)
  // and n is (0, 1), so the head is (23, 12), (17, 15.5), (17, 8.5).
  const float dx = to.X - from.X, dy = to.Y - from.Y;
  const float length = std::hypot(dx, dy);
  const P u{dx / length, dy / length};
  const P n{-u.Y, u.X};
  p.FillPolygon({{to.X + u.X * 2, to.Y + u.Y * 2},
                 {to.X - u.X * 4 + n.X * 3.5f, to.Y - u.Y * 4 + n.Y * 3.5f},
                 {to.X - u.X * 4 - n.X * 3.5f, to.Y - u.Y * 4 - n.Y * 3.5f}},
                color);
}

void CurvedArrow(TGlyphPainter& p, bool forward) {
  // s mirrors the drawing about x = 12. Forward runs from (5, 17) up and over to (18, 12);
  // backward runs from (19, 17) to (6, 12). The head is a downward triangle with its tip at (12 +
  // 6s, 17), under the curve's end.
  const float s = forward ? 1 : -1;
  p.StrokePath(TGlyphPainter::BezierPoints({12 - 7 * s, 17}, {12 - 7 * s, 6}, {12 + 6 * s, 6}, {12 + 6 * s, 12}), 2.2f,
               kBlue, false, true);
  p.FillPolygon({{12 + 6 * s - 4, 11}, {12 + 6 * s + 4, 11}, {12 + 6 * s, 17}}, kBlue);
}

void Magnifier(TGlyphPainter& p, bool plus) {
  p.Ellipse({10, 10}, 6.5f, 6.5f, kPaper, kInk, 2);
  p.Line({15, 15}, {21, 21}, 3, kInk, true);
  p.Line({7, 10}, {13, 10}, 2, kBlue);
  // The vertical stroke turns the minus into a plus; both share the lens and handle.
  if (plus) p.Line({10, 7}, {10, 13}, 2, kBlue);
}

// Two overlapping blocks: which one is on top, and whether it moves all the way.
void Stacking(TGlyphPainter& p, bool frontUp, bool allTheWay) {
  const TFloatRect back = Box(3, 3, 12, 12), front = Box(9, 9, 12, 12);
  // The block drawn second lies on top and is the blue one, so frontUp swaps both the drawing
  // order and which block is highlighted.
  if (frontUp) {
    p.Rectangle(back, kGrey, kInk, 1);
    p.Rectangle(front, kBlue, kInk, 1);
  } else {
    p.Rectangle(front, kGrey, kInk, 1);
    p.Rectangle(back, kBlue, kInk, 1);
  }
  // An extra line along the bottom marks the allTheWay variant.
  if (allTheWay) p.Line({2, 22}, {22, 22}, 1.5f, kInk);
}

void Grouping(TGlyphPainter& p, bool group) {
  p.Ellipse({8, 9}, 4, 4, kGreen, kInk, 1);
  p.Rectangle(Box(12, 11, 8, 8), kGold, kInk, 1);
  const TColor32 frame = group ? kBlue : kRed;
  // Grouped: one blue dashed frame around both shapes. Ungrouped: two overlapping red frames, one
  // per shape.
  if (group) {
    p.DashPath(TGlyphPainter::RectanglePoints(Box(2, 3, 20, 18)), 1.2f, frame, 4.8f, 2.4f, true);
  } else {
    p.DashPath(TGlyphPainter::RectanglePoints(Box(2, 3, 12, 12)), 1.2f, frame, 4.8f, 2.4f, true);
    p.DashPath(TGlyphPainter::RectanglePoints(Box(10, 9, 12, 12)), 1.2f, frame, 4.8f, 2.4f, true);
  }
}

// Three bars lined up on an edge (mode -1 left or top, 1 right or bottom) or centre line (0).
void Align(TGlyphPainter& p, bool horizontalBars, float line, int mode) {
  if (horizontalBars) p.Line({line, 2}, {line, 22}, 1.5f, kRed);
  else p.Line({2, line}, {22, line}, 1.5f, kRed);
  const float lengths[3] = {14, 9, 18};
  for (int i = 0; i < 3; ++i) {
    const float length = lengths[i];
    const float start = mode < 0 ? line + 1 : mode > 0 ? line - 1 - length : line - length / 2;
    // Bars are 4 thick and spaced 6 apart across the line, at 4, 10 and 16.
    const float across = 4 + static_cast<float>(i) * 6;
    p.Rectangle(horizontalBars ? Box(start, across, length, 4) : Box(across, start, 4, length), kBlue);
  }
}

const std::map<std::string, TGlyph, std::less<>>& Glyphs() {
  // Built once, on the first call, and shared afterwards. std::less<> lets find take a string_view
  // without making a std::string. Names are case-sensitive, so "KL1" and "kl1" would be different
  // keys.
  static const std::map<std::string, TGlyph, std::less<>> glyphs = {
      {"KL1",
       [](TGlyphPainter& p) {
         p.Rectangle(Box(5, 3, 10, 18), MakeColor32(141, 110, 99), kInk, 1.2f);
         Arrow(p, {11, 12}, {21, 12}, kRed);
       }},
      {"KL2",
       [](TGlyphPainter& p) {
         Sheet(p, Box(5, 2, 14, 20));
         p.Line({16, 15}, {16, 21}, 2, kGold);
         p.Line({13, 18}, {19, 18}, 2, kGold);
       }},
      {"KL3",
       [](TGlyphPainter& p) {
         p.Shape({{2, 6}, {9, 6}, {11, 8}, {20, 8}, {20, 19}, {2, 19}}, kGold, kInk, 1.2f);
         p.Shape({{5, 11}, {23, 11}, {20, 19}, {2, 19}}, MakeColor32(255, 213, 79), kInk, 1.2f);
       }},
      {"KL4",
       [](TGlyphPainter& p) {
         p.RoundRectangle(Box(3, 3, 18, 18), 2, kBlue, kInk, 1.2f);
         p.Rectangle(Box(7, 3, 10, 7), kPaper, kInk, 1.2f);
         p.Rectangle(Box(6, 13, 12, 8), MakeColor32(144, 164, 174), kInk, 1.2f);
       }},
      {"kl7",
       [](TGlyphPainter& p) {
         Sheet(p, Box(4, 2, 14, 20));
         for (float y : {8.0f, 12.0f, 16.0f}) p.Line({7, y}, {15, y}, 1.5f, kBlue);
         Arrow(p, {13, 20}, {21, 20}, kGreen);
       }},
      {"kl8",
       [](TGlyphPainter& p) {
         p.Line({6, 6}, {18, 18}, 3, kRed, true);
         p.Line({18, 6}, {6, 18}, 3, kRed, true);
       }},
      {"kl9",
       [](TGlyphPainter& p) {
         p.Ellipse({7, 18}, 3, 3, 0, kInk, 1.6f);
         p.Ellipse({17, 18}, 3, 3, 0, kInk, 1.6f);
         p.Line({9, 16}, {16, 3}, 1.6f, kInk);
         p.Line({15, 16}, {8, 3}, 1.6f, kInk);
       }},
      {"kl10",
       [](TGlyphPainter& p) {
         Sheet(p, Box(3, 2, 12, 15));
         Sheet(p, Box(9, 7, 12, 15));
       }},
      {"kl11",
       [](TGlyphPainter& p) {
         p.RoundRectangle(Box(4, 4, 14, 18), 2, MakeColor32(161, 136, 127), kInk, 1.2f);
         p.Rectangle(Box(8, 2, 6, 4), MakeColor32(120, 120, 120), kInk, 1.2f);
         Sheet(p, Box(11, 10, 10, 12));
       }},
      {"kl12", [](TGlyphPainter& p) { Magnifier(p, true); }},
      {"kl13", [](TGlyphPainter& p) { Magnifier(p, false); }},
      {"kl14",
       [](TGlyphPainter& p) {
         p.Rectangle(Box(2, 2, 20, 20), 0, kInk, 1);
         Sheet(p, Box(7, 4, 10, 16));
       }},
      {"kl15",
       [](TGlyphPainter& p) {
         Sheet(p, Box(5, 2, 14, 20));
         Arrow(p, {12, 12}, {3, 12}, kBlue);
         Arrow(p, {12, 12}, {21, 12}, kBlue);
       }},
      {"kl16", [](TGlyphPainter& p) { CurvedArrow(p, false); }},
      {"kl17", [](TGlyphPainter& p) { CurvedArrow(p, true); }},
      {"kl18", [](TGlyphPainter& p) { p.FillPolygon({{17, 4}, {17, 20}, {6, 12}}, kGreen); }},
      {"kl19", [](TGlyphPainter& p) { p.FillPolygon({{7, 4}, {7, 20}, {18, 12}}, kGreen); }},
      {"kl24", [](TGlyphPainter& p) { Stacking(p, false, false); }},
      {"kl25", [](TGlyphPainter& p) { Stacking(p, true, false); }},
      {"kl20", [](TGlyphPainter& p) { Stacking(p, false, true); }},
      {"kl21", [](TGlyphPainter& p) { Stacking(p, true, true); }},
      {"kl22", [](TGlyphPainter& p) { Grouping(p, false); }},
      {"kl23", [](TGlyphPainter& p) { Grouping(p, true); }},
      {"alignleft", [](TGlyphPainter& p) { Align(p, true, 3, -1); }},
      {"alignright", [](TGlyphPainter& p) { Align(p, true, 21, 1); }},
      {"aligntop", [](TGlyphPainter& p) { Align(p, false, 3, -1); }},
      {"alignbottom", [](TGlyphPainter& p) { Align(p, false, 21, 1); }},
      {"aligncenter", [](TGlyphPainter& p) { Align(p, true, 12, 0); }},
      {"alignmiddle", [](TGlyphPainter& p) { Align(p, false, 12, 0); }},
  };
  return glyphs;
}

}  // namespace

TGlyph DocumentGlyph(std::string_view name) {
  const auto found = Glyphs().find(name);
  // Returns a copy of the stored glyph, or a default-constructed TGlyph when the name is unknown.
  return found == Glyphs().end() ? TGlyph() : found->second;
}

}  // namespace kivrano
