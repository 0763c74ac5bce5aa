/*
 * Checks the canvas's raster drawing on a 32-bit bitmap by comparing painted pixels with expected
 * pictures or exact colour values. Most tests use the CanvasTest fixture: Make sizes and clears
 * the surface and builds a fresh canvas with a red brush, and Picture turns the surface into rows
 * of characters so whole shapes can be compared at once. Figures supplies a set of drawings shared
 * by two tests: one checks that painted pixels get alpha zero, the other that the reversible pen
 * modes undo themselves. The last test builds canvases with a pending blank fill and checks which
 * operations trigger it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "raster/Bitmap32.h"

namespace kivrano {
namespace {

constexpr TColor32 kBack = 0xFFFFFFFF;  // opaque white, what shapes clear to before canvas drawing

// A small surface cleared to opaque white with a canvas over it; Picture() shows it row by row:
// '.' untouched, '#' black with alpha 0 (the pen), 'o' red with alpha 0 (the brush).
class CanvasTest : public ::testing::Test {
 protected:
  // Each call starts from a new canvas, so pen, brush and clip settings made for the previous
  // picture in the same test do not carry over.
  void Make(int w, int h) {
    bmp.SetSize(w, h);
    bmp.Clear(kBack);
    canvas = std::make_unique<TCanvas>(bmp);
    // The brush colour is a TColor with red in its low byte; on the surface it lands as
    // 0x00FF0000, which Picture shows as 'o'.
    canvas->Brush().SetColor(0x0000FF);  // red as TColor
  }
  std::vector<std::string> Picture() const {
    std::vector<std::string> rows;
    for (int y = 0; y < bmp.Height(); ++y) {
      std::string row;
      for (int x = 0; x < bmp.Width(); ++x) {
        const TColor32 c = bmp.GetPixel(x, y);
        // Any colour other than the three known ones becomes '?', so anti-aliased or wrongly
        // coloured pixels make the comparison fail.
        row += c == kBack ? '.' : c == 0x00000000 ? '#' : c == 0x00FF0000 ? 'o' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }
  TBitmap32 bmp;
  std::unique_ptr<TCanvas> canvas;
};

TEST_F(CanvasTest, LineToLeavesOutTheEndPointAndMovesThePen) {
  Make(8, 6);
  canvas->MoveTo(1, 1);
  canvas->LineTo(6, 1);
  canvas->LineTo(6, 4);
  canvas->LineTo(1, 4);
  // PenPos ends at the last LineTo's end point (1, 4), although that line did not paint that
  // pixel.
  EXPECT_EQ(canvas->PenPos(), (TPoint{1, 4}));
  canvas->MoveTo(0, 5);
  canvas->LineTo(3, 2);  // diagonal up-right
  // In row 4, columns 2 to 6 come from the line back from (6, 4), which stops before (1, 4);
  // column 1 comes from the diagonal, which paints (0, 5), (1, 4) and (2, 3) and leaves out (3,
  // 2). Likewise (6, 1) in row 1 is the first pixel of the vertical line.
  EXPECT_EQ(Picture(), (std::vector<std::string>{
                           "........",
                           ".######.",
                           "......#.",
                           "..#...#.",
                           ".######.",
                           "#.......",
                       }));
}

TEST_F(CanvasTest, ShallowLinesStepEvenly) {
  Make(9, 3);
  canvas->MoveTo(0, 0);
  canvas->LineTo(8, 2);
  // Eight steps across and two down: the line changes row after two, then four, then two pixels,
  // and the end point (8, 2) is left out.
  EXPECT_EQ(Picture(), (std::vector<std::string>{
                           "##.......",
                           "..####...",
                           "......##.",
                       }));
}

TEST_F(CanvasTest, RectangleOutlinesWithThePenAndFillsWithTheBrushExcludingRightAndBottom) {
  Make(7, 6);
  canvas->Rectangle(1, 1, 6, 5);
  // The outline covers columns 1 to 5 and rows 1 to 4, one short of the right and bottom
  // arguments; the brush fills only what the outline encloses.
  EXPECT_EQ(Picture(), (std::vector<std::string>{
                           ".......",
                           ".#####.",
                           ".#ooo#.",
                           ".#ooo#.",
                           ".#####.",
                           ".......",
                       }));
  // Arguments in any order describe the same rectangle.
  Make(7, 6);
  canvas->Rectangle(6, 5, 1, 1);
  EXPECT_EQ(Picture()[2], ".#ooo#.");
}

TEST_F(CanvasTest, RectangleWithoutPenAndWithWidePens) {
  Make(7, 6);
  canvas->Pen().SetStyle(psClear);
  canvas->Rectangle(1, 1, 6, 5);
  // Without a pen the fill stops one pixel sooner still: columns 1 to 4 and rows 1 to 3.
  EXPECT_EQ(Picture(), (std::vector<std::string>{
                           ".......",
                           ".oooo..",
                           ".oooo..",
                           ".oooo..",
                           ".......",
                           ".......",
                       }));
  // A pen of width 3 is centred on the outline; inside-frame keeps it within the box.
  Make(9, 9);
  canvas->Pen().SetWidth(3);
  canvas->Rectangle(2, 2, 7, 7);
  // The outline runs along columns and rows 2 to 6; the width 3 pen spreads one pixel to each
  // side, out to 1 and 7, and leaves only (4, 4) for the brush.
  EXPECT_EQ(Picture(), (std::vector<std::string>{
                           ".........",
                           ".#######.",
                           ".#######.",
                           ".#######.",
                           ".###o###.",
                           ".#######.",
                           ".#######.",
                           ".#######.",
                           ".........",
                       }));
  Make(9, 9);
  canvas->Pen().SetWidth(2);
  canvas->Pen().SetStyle(psInsideFrame);
  canvas->Rectangle(1, 1, 8, 8);
  // Inside-frame at width 2 keeps the outline within columns and rows 1 to 7, so row 0 stays blank
  // and the brush shows in columns 3 to 5.
  EXPECT_EQ(Picture()[0], ".........");
  EXPECT_EQ(Picture()[2], ".#######.");
  EXPECT_EQ(Picture()[4], ".##ooo##.");
  EXPECT_EQ(Picture()[7], ".#######.");
}

TEST_F(CanvasTest, EllipseFitsItsBoxSymmetrically) {
  Make(9, 7);
  canvas->Ellipse(1, 1, 8, 6);
  // The box spans columns 1 to 7 and rows 1 to 5, right and bottom excluded as for rectangles.
  EXPECT_EQ(Picture(), (std::vector<std::string>{
                           ".........",
                           "..#####..",
                           ".##ooo##.",
                           ".#ooooo#.",
                           ".##ooo##.",
                           "..#####..",
                           ".........",
                       }));
  // A circle with a wide pen stays a closed ring around a brush-filled middle.
  Make(13, 13);
  canvas->Pen().SetWidth(2);
  canvas->Ellipse(2, 2, 11, 11);
  const std::vector<std::string> p = Picture();
  EXPECT_EQ(p[6][6], 'o');
  for (int i = 0; i < 13; ++i) {
    // Each row read backwards must equal itself, and the first painted pixel of each row must be
    // pen, not brush, so no gap lets the fill reach the outside.
    EXPECT_EQ(p[i], std::string(p[i].rbegin(), p[i].rend()));  // mirror symmetric
    const size_t first = p[i].find_first_not_of('.');
    if (first != std::string::npos) {
      EXPECT_EQ(p[i][first], '#') << i;
    }
  }
}

TEST_F(CanvasTest, PolygonFillsTheInsideAndOutlinesEveryEdge) {
  Make(8, 7);
  canvas->Polygon({{1, 1}, {6, 1}, {6, 5}});
  // The closing edge from (6, 5) back to (1, 1) is drawn too, and the brush fills between the
  // edges.
  EXPECT_EQ(Picture(), (std::vector<std::string>{
                           "........",
                           ".######.",
                           "..#ooo#.",
                           "...##o#.",
                           ".....##.",
                           "......#.",
                           "........",
                       }));
  // A self-crossing outline leaves the doubly covered middle unfilled (alternate rule).
  Make(9, 9);
  canvas->Pen().SetStyle(psClear);
  canvas->Polygon({{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 2}, {6, 2}, {6, 6}, {2, 6}, {2, 0}});
  // Row 1 crosses edges at columns 2 and 8, so columns 2 to 7 fill; row 4 crosses at 0, 2, 6 and
  // 8, so only 0 to 1 and 6 to 7 fill. Column 8 never fills because the right edge is left out.
  EXPECT_EQ(Picture()[1], "..oooooo.");
  EXPECT_EQ(Picture()[4], "oo....oo.");
  EXPECT_EQ(Picture()[7], "oooooooo.");
}

TEST_F(CanvasTest, DashPatternsAndOpaqueGaps) {
  struct Case {
    TPenStyle style;
    TBrushStyle brush;
    std::string row;
  } cases[] = {
      {psDot, bsClear, "###...###...###...##"},
      {psDot, bsSolid, "###ooo###ooo###ooo##"},
      {psDash, bsClear, "##################.."},
      {psDashDot, bsClear, "#########......###.."},
  };
  // The line's end point x 20 is left out, so each expected 20-pixel row gets a '.' appended;
  // psDot here is three on, three off, and a solid brush paints the gaps in its colour.
  for (const Case& c : cases) {
    Make(21, 1);
    canvas->Pen().SetStyle(c.style);
    canvas->Brush().SetStyle(c.brush);
    canvas->MoveTo(0, 0);
    canvas->LineTo(20, 0);
    EXPECT_EQ(Picture()[0], c.row + ".") << c.style;
  }
  // The pattern runs on around corners of a connected outline and restarts at MoveTo.
  Make(8, 3);
  canvas->Pen().SetStyle(psDot);
  canvas->Brush().SetStyle(bsClear);
  canvas->MoveTo(0, 0);
  canvas->LineTo(2, 0);
  canvas->LineTo(2, 3);
  canvas->MoveTo(4, 0);
  canvas->LineTo(4, 3);
  // The dot pattern continues after the corner: x 0 and 1 used two on pixels, (2, 0) the third,
  // and (2, 1), (2, 2) fall in the gap; after MoveTo the line at x 4 starts again with on pixels.
  EXPECT_EQ(Picture(), (std::vector<std::string>{"###.#...", "....#...", "....#..."}));
  // Wide pens draw solid whatever the style.
  Make(10, 3);
  canvas->Pen().SetStyle(psDot);
  canvas->Pen().SetWidth(3);
  canvas->MoveTo(1, 1);
  canvas->LineTo(8, 1);
  // At width 3 the dotted style is ignored and the stroke reaches past both end points, covering
  // the whole 10 x 3 surface.
  EXPECT_EQ(Picture(), (std::vector<std::string>{"##########", "##########", "##########"}));
}

TEST_F(CanvasTest, HatchedBrushesPaintOnlyTheirLines) {
  struct Case {
    TBrushStyle style;
    std::vector<std::string> rows;
  } cases[] = {
      {bsHorizontal, {"oooooooooo", "..........", "..........", ".........."}},
      {bsVertical, {"o.......o.", "o.......o.", "o.......o.", "o.......o."}},
      {bsFDiagonal, {"o.......o.", ".o.......o", "..o.......", "...o......"}},
      {bsBDiagonal, {"o.......o.", ".......o..", "......o...", ".....o...."}},
      {bsCross, {"oooooooooo", "o.......o.", "o.......o.", "o.......o."}},
  };
  // The hatch lines repeat every eight pixels counted from the surface origin: columns 0 and 8
  // carry the vertical line, and the diagonals shift one column per row.
  for (const Case& c : cases) {
    Make(10, 4);
    canvas->Brush().SetStyle(c.style);
    canvas->FillRect(TRect{0, 0, 10, 4});
    EXPECT_EQ(Picture(), c.rows) << c.style;
  }
  Make(5, 4);
  // FrameRect draws a one-pixel border in the brush colour ('o'), not the pen colour.
  canvas->FrameRect(TRect{0, 0, 5, 4});
  EXPECT_EQ(Picture(), (std::vector<std::string>{"ooooo", "o...o", "o...o", "ooooo"}));
}

TEST_F(CanvasTest, ClipRectConfinesEveryOperation) {
  Make(10, 10);
  // The clip excludes its right and bottom like other rectangles: only columns and rows 3 to 5 may
  // change.
  canvas->SetClipRect(TRect{3, 3, 6, 6});
  canvas->Brush().SetStyle(bsSolid);
  canvas->Rectangle(0, 0, 10, 10);
  canvas->Ellipse(-5, -5, 20, 20);
  canvas->MoveTo(0, 0);
  canvas->LineTo(10, 10);
  canvas->Pen().SetWidth(5);
  canvas->LineTo(0, 10);
  canvas->TextOut(0, 0, "WWW");
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      if (x < 3 || x >= 6 || y < 3 || y >= 6) {
        EXPECT_EQ(bmp.GetPixel(x, y), kBack) << x << "," << y;
      }
  // Lines far outside the surface are cheap and harmless.
  canvas->ResetClipRect();
  canvas->Pen().SetWidth(1);
  // A line spanning four billion pixels must still come out as one full row 5 without overflowing
  // its arithmetic.
  canvas->MoveTo(-2000000000, 5);
  canvas->LineTo(2000000000, 5);
  EXPECT_EQ(Picture()[5], "##########");
}

// Every drawing operation in copy mode, for the alpha and the XOR rules.
std::vector<std::pair<std::string, std::function<void(TCanvas&)>>> Figures() {
  // Each figure sets only what it needs on top of the canvas defaults, so callers can set colours
  // and pen mode beforehand.
  return {
      {"line", [](TCanvas& c) { c.MoveTo(1, 2); c.LineTo(17, 11); }},
      {"dotted outline", [](TCanvas& c) { c.Pen().SetStyle(psDot); c.Rectangle(2, 2, 15, 12); }},
      {"wide polyline", [](TCanvas& c) { c.Pen().SetWidth(3); c.Polyline({{1, 1}, {15, 3}, {4, 12}, {18, 12}}); }},
      {"rectangle", [](TCanvas& c) { c.Rectangle(3, 3, 12, 9); }},
      {"ellipse", [](TCanvas& c) { c.Pen().SetWidth(2); c.Ellipse(1, 1, 18, 13); }},
      {"polygon", [](TCanvas& c) { c.Polygon({{2, 1}, {17, 6}, {3, 13}}); }},
      {"hatched", [](TCanvas& c) { c.Brush().SetStyle(bsDiagCross); c.Rectangle(0, 0, 20, 14); }},
  };
}

TEST_F(CanvasTest, PaintedPixelsKeepTheirColourWithAlphaZero) {
  for (const auto& [name, draw] : Figures()) {
    Make(20, 14);
    // Pen TColor 0x336699 lands as 0x00996633 and brush 0x00CC00 as 0x0000CC00: the bytes swap to
    // surface order and alpha becomes zero.
    canvas->Pen().SetColor(0x336699);
    canvas->Brush().SetColor(0x00CC00);
    draw(*canvas);
    int painted = 0;
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 20; ++x) {
        const TColor32 c = bmp.GetPixel(x, y);
        if (c == kBack) continue;
        ++painted;
        EXPECT_TRUE(c == 0x00996633 || c == 0x0000CC00) << name << " " << std::hex << c;
      }
    // At least eleven pixels must be painted, so a figure that draws nothing cannot pass.
    EXPECT_GT(painted, 10) << name;
  }
}

TEST_F(CanvasTest, XorTwiceRestoresTheSurfaceExactly) {
  for (TPenMode mode : {pmXor, pmNot, pmNotXor}) {
    for (const auto& [name, draw] : Figures()) {
      Make(20, 14);
      for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 20; ++x) bmp.SetPixel(x, y, 0x01000000u * static_cast<uint32_t>(x * 13 + y) + 0x00345678u * static_cast<uint32_t>(x ^ y));
      TBitmap32 before;
      before.Assign(bmp);
      canvas->Pen().SetMode(mode);
      canvas->Pen().SetColor(0x00FF00);
      draw(*canvas);
      int changed = 0;
      for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 20; ++x) {
          const TColor32 now = bmp.GetPixel(x, y), was = before.GetPixel(x, y);
          changed += now != was;
          EXPECT_EQ(now >> 24, was >> 24) << name;  // alpha kept
        }
      EXPECT_GT(changed, 10) << name;
      // Drawing the same figure a second time must give back every pixel, alpha included, in each
      // of the three modes.
      draw(*canvas);
      for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(bmp.GetPixel(x, y), before.GetPixel(x, y)) << name << " mode " << mode;
    }
  }
  // Xor combines with the colour bytes: a green pen on grey gives magenta-ish grey.
  Make(2, 1);
  bmp.SetPixel(0, 0, 0xFF808080);
  canvas->Pen().SetMode(pmXor);
  canvas->Pen().SetColor(0x00FF00);
  canvas->MoveTo(0, 0);
  canvas->LineTo(1, 0);
  // Only the colour bytes combine: green 0x80 XOR 0xFF gives 0x7F, red and blue meet a zero pen
  // byte, and alpha 0xFF is kept.
  EXPECT_EQ(bmp.GetPixel(0, 0), 0xFF807F80);
}

TEST_F(CanvasTest, PenModesCombinePenAndSurface) {
  struct Case {
    TPenMode mode;
    TColor32 result;  // pen 0x0F0F0F... as TColor 0x00F0F0 (blue 0, green F0, red F0) on 0x33CC55
  } cases[] = {
      {pmBlack, 0x00000000}, {pmWhite, 0x00FFFFFF}, {pmNop, 0xFF33CC55}, {pmCopy, 0x00F0F000},
      {pmNotCopy, 0x000F0FFF}, {pmMerge, 0x00F3FC55}, {pmMask, 0x0030C000}, {pmMaskPenNot, 0x00C03000},
      {pmMergeNotPen, 0x003FCFFF},
  };
  // On the surface the pen is red F0, green F0, blue 00; pmMerge ORs these with 0x33, 0xCC, 0x55,
  // giving F3, FC, 55. Modes that paint leave alpha zero, while pmNop keeps the pixel, alpha FF
  // included.
  for (const Case& c : cases) {
    Make(2, 1);
    bmp.SetPixel(0, 0, 0xFF33CC55);
    canvas->Pen().SetMode(c.mode);
    canvas->Pen().SetColor(0x00F0F0);
    canvas->MoveTo(0, 0);
    canvas->LineTo(1, 0);
    EXPECT_EQ(bmp.GetPixel(0, 0), c.result) << c.mode;
  }
}

TEST_F(CanvasTest, DrawCopiesAndStretchDrawResamples) {
  TBitmap32 src;
  src.SetSize(2, 2);
  src.SetPixel(0, 0, 0xFF000000);
  src.SetPixel(1, 0, 0xFFFF0000);
  src.SetPixel(0, 1, 0x800000FF);
  src.SetPixel(1, 1, 0x00FFFFFF);
  Make(6, 6);
  // At x -1 the first source column falls off the surface and the second lands at (0, 5) with its
  // alpha; the bottom source row at y 6 is clipped away, so (1, 5) stays untouched.
  canvas->Draw(-1, 5, src);
  EXPECT_EQ(bmp.GetPixel(0, 5), 0xFFFF0000);
  EXPECT_EQ(bmp.GetPixel(1, 5), kBack);

  // Enlarging: corners keep the source pixels, the middle is bilinear.
  Make(4, 4);
  canvas->StretchDraw(TRect{0, 0, 4, 4}, src);
  EXPECT_EQ(bmp.GetPixel(0, 0), 0xFF000000);
  EXPECT_EQ(bmp.GetPixel(3, 0), 0xFFFF0000);
  EXPECT_EQ(bmp.GetPixel(0, 3), 0x800000FF);
  EXPECT_EQ(bmp.GetPixel(1, 0), 0xFF400000);  // a quarter of the way to red
  // Mirrored rectangles flip the picture.
  canvas->StretchDraw(TRect{4, 4, 0, 0}, src);
  // Right less than left and bottom less than top flip both axes: (0, 0) receives the source's
  // bottom right pixel.
  EXPECT_EQ(bmp.GetPixel(0, 0), 0x00FFFFFF);
  EXPECT_EQ(bmp.GetPixel(3, 3), 0xFF000000);

  // Shrinking averages whole areas.
  TBitmap32 big;
  big.SetSize(4, 2);
  for (int x = 0; x < 4; ++x) {
    big.SetPixel(x, 0, x < 2 ? 0xFF000000 : 0xFFFFFFFF);
    big.SetPixel(x, 1, x < 2 ? 0xFF000000 : 0xFF0000FF);
  }
  Make(2, 1);
  canvas->StretchDraw(TRect{0, 0, 2, 1}, big);
  EXPECT_EQ(bmp.GetPixel(0, 0), 0xFF000000);
  // The right half averages two white and two blue pixels: red and green come to 0x80, blue and
  // alpha stay FF.
  EXPECT_EQ(bmp.GetPixel(1, 0), 0xFF8080FF);
  // Only the clip rectangle is written, with the same pixels as without clipping.
  Make(4, 4);
  canvas->StretchDraw(TRect{0, 0, 4, 4}, src);
  TBitmap32 whole;
  whole.Assign(bmp);
  EXPECT_EQ(whole.GetPixel(1, 1), 0xD7401040u);  // bilinear over all four channels
  Make(4, 4);
  canvas->SetClipRect(TRect{1, 1, 3, 4});
  // Pixels inside the clip must equal the unclipped stretch, so sampling follows the destination
  // rectangle, not the clip.
  canvas->StretchDraw(TRect{0, 0, 4, 4}, src);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(bmp.GetPixel(x, y), x >= 1 && x < 3 && y >= 1 ? whole.GetPixel(x, y) : kBack) << x << "," << y;
}

TEST_F(CanvasTest, TextCellsAreOpaqueWithASolidBrushOnly) {
  Make(80, 30);
  canvas->Font().SetHeight(20);
  canvas->Font().SetColor(0x000000);
  canvas->Brush().SetStyle(bsClear);
  canvas->TextOut(2, 3, "Hal");
  const int w = canvas->TextWidth("Hal");
  // TextOut moves the pen to the end of the text, w pixels to the right on the same row.
  EXPECT_EQ(canvas->PenPos(), (TPoint{2 + w, 3}));
  int touched = 0, black = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) {
      const TColor32 c = bmp.GetPixel(x, y);
      if (c == kBack) continue;
      ++touched;
      black += c == 0;
      EXPECT_EQ(c >> 24, 0u);
      EXPECT_EQ(RedOf(c), GreenOf(c));  // grey levels of black over white
      EXPECT_GE(x, 2);
      // The cell is 20 pixels high from y 3, so ink stays above row 23; anti-aliased edges give
      // grey levels besides pure black.
      EXPECT_LT(y, 23);
    }
  EXPECT_GT(black, 20);
  EXPECT_GT(touched, black);

  Make(80, 30);
  canvas->Font().SetHeight(20);
  canvas->TextOut(2, 3, "Hal");
  // With the brush style Make leaves unchanged, the whole cell, w wide and 20 high from (2, 3),
  // takes the brush colour, and the column just after it stays untouched.
  EXPECT_EQ(bmp.GetPixel(2, 3), 0x00FF0000u);  // the cell's corner in the brush colour
  EXPECT_EQ(bmp.GetPixel(2 + w - 1, 22), 0x00FF0000u);
  EXPECT_EQ(bmp.GetPixel(2 + w, 3), kBack);

  // Formatted text: right aligned ink ends at the rectangle's right edge; calc rect draws nothing.
  Make(80, 30);
  canvas->Brush().SetStyle(bsClear);
  canvas->Font().SetHeight(20);
  const TRect calc = canvas->TextRect(TRect{0, 0, 70, 30}, "Hal", tfRight | tfCalcRect);
  // tfCalcRect returns the text's size at the rectangle's top left, w by 20, whatever the
  // alignment, and paints nothing.
  EXPECT_EQ(calc, (TRect{0, 0, w, 20}));
  EXPECT_EQ(Picture()[10], std::string(80, '.'));
  canvas->TextRect(TRect{0, 0, 70, 30}, "Hal", tfRight | tfBottom | tfSingleLine);
  int rightmost = -1, lowest = -1;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x)
      if (bmp.GetPixel(x, y) != kBack) rightmost = std::max(rightmost, x), lowest = std::max(lowest, y);
  EXPECT_LT(rightmost, 70);
  // Right-aligned ink ends a few pixels inside column 70; bottom alignment puts it below row 20.
  EXPECT_GT(rightmost, 63);
  EXPECT_GT(lowest, 20);
}

TEST_F(CanvasTest, ExtremeCoordinatesAndSizesAreHarmless) {
  // Values that could come from damaged drawings: nothing may overflow, hang or crash.
  constexpr int kMax = 2147483647, kMin = -2147483647 - 1;
  Make(16, 16);
  canvas->Pen().SetWidth(kMax);
  canvas->Rectangle(kMin, kMin, kMax, kMax);
  canvas->Ellipse(kMin, 0, kMax, 10);
  canvas->MoveTo(kMin, kMin);
  canvas->LineTo(kMax, kMax);
  canvas->Polygon({{kMin, 0}, {kMax, 5}, {0, kMax}});
  canvas->Pen().SetWidth(1);
  canvas->Ellipse(kMin, kMin, kMax, kMax);
  canvas->Polyline({{kMin, kMax}, {kMax, kMin}});
  canvas->FillRect(TRect{kMin, kMin, kMax, kMax});
  canvas->StretchDraw(TRect{kMin, kMin, kMax, kMax}, bmp);
  canvas->TextRect(TRect{kMin, kMin, kMax, kMax}, "Wolf\nen\nbal", tfCenter | tfVCenter | tfWordBreak);
  // Font heights at both int limits, zero and one must all allow drawing and give a width of zero
  // or more.
  for (int height : {kMax, kMin, 0, 1}) {
    canvas->Font().SetHeight(height);
    canvas->TextOut(kMax, kMin, "Wolf");
    canvas->TextOut(3, 3, "W");
    EXPECT_GE(canvas->TextWidth("Wolf"), 0);
  }
  canvas->Font().SetSize(kMax);
  // Setting the size to the int maximum must not wrap the height round to zero or below.
  EXPECT_GT(canvas->Font().Height(), 0);
}

// A canvas over a surface that counts as blank fills the blank in before its first stroke, so
// every figure lies on the blank; operations that touch no pixel leave the surface alone.
TEST(CanvasBlank, IsFilledBeforeTheFirstPixelIsReadOrPainted) {
  constexpr TColor32 kStale = 0x12345678;  // what the memory held before
  constexpr TColor32 kBlank = 0xFFFFFFFF;
  TBitmap32 source;
  source.SetSize(2, 2);
  source.Clear(0xFF00FF00);
  // Pixel counts as a read: it must see the blank's colour, returned without its alpha byte.
  const std::vector<std::pair<std::string, std::function<void(TCanvas&)>>> painting = {
      {"LineTo", [](TCanvas& c) { c.MoveTo(1, 1); c.LineTo(6, 1); }},
      {"Polyline", [](TCanvas& c) { c.Polyline({{1, 1}, {6, 6}}); }},
      {"Polygon", [](TCanvas& c) { c.Polygon({{1, 1}, {6, 1}, {3, 6}}); }},
      {"Rectangle", [](TCanvas& c) { c.Rectangle(1, 1, 6, 6); }},
      {"Ellipse", [](TCanvas& c) { c.Ellipse(1, 1, 6, 6); }},
      {"FillRect", [](TCanvas& c) { c.FillRect(TRect{1, 1, 3, 3}); }},
      {"FrameRect", [](TCanvas& c) { c.FrameRect(TRect{1, 1, 5, 5}); }},
      {"SetPixel", [](TCanvas& c) { c.SetPixel(2, 2, 0); }},
      {"Pixel", [](TCanvas& c) { EXPECT_EQ(c.Pixel(0, 0), 0xFFFFFF); }},
      {"TextOut", [](TCanvas& c) { c.TextOut(0, 0, "W"); }},
      {"TextRect", [](TCanvas& c) { c.TextRect(TRect{0, 0, 8, 8}, 0, 0, "W"); }},
      {"formatted TextRect", [](TCanvas& c) { c.TextRect(TRect{0, 0, 8, 8}, "W", tfLeft); }},
      {"Draw", [&source](TCanvas& c) { c.Draw(3, 3, source); }},
      {"StretchDraw", [&source](TCanvas& c) { c.StretchDraw(TRect{1, 1, 5, 5}, source); }},
  };
  // Runs paint on a canvas with a pending blank over stale memory; says whether it used the canvas.
  TBitmap32 bmp;
  auto run = [&bmp](const std::function<void(TCanvas&)>& paint) {
    bmp.SetSize(40, 40);
    bmp.Clear(kStale);
    // The second argument is the blank the surface should hold; until a pixel is read or painted,
    // the bitmap keeps its stale contents.
    TCanvas canvas(bmp, kBlank);
    paint(canvas);
    // Used tells whether the canvas touched the surface; the loops below expect it true exactly
    // where the blank was filled in.
    return canvas.Used();
  };
  for (const auto& [name, paint] : painting) {
    EXPECT_TRUE(run(paint)) << name;
    int stale = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) stale += bmp.GetPixel(x, y) == kStale;
    EXPECT_EQ(stale, 0) << name;
    // (39, 39) lies far from every figure, so finding the blank there shows the whole surface was
    // filled, not only the painted area.
    EXPECT_EQ(bmp.GetPixel(39, 39), kBlank) << name;
  }

  const std::vector<std::pair<std::string, std::function<void(TCanvas&)>>> idle = {
      {"measuring", [](TCanvas& c) { EXPECT_GT(c.TextWidth("Wolf"), 0); }},
      {"pen and brush", [](TCanvas& c) { c.MoveTo(3, 3); c.Pen().SetWidth(3); c.Brush().SetStyle(bsClear); }},
      {"outside the clip", [](TCanvas& c) { c.SetClipRect(TRect{0, 0, 2, 2}); c.FillRect(TRect{4, 4, 6, 6}); }},
      {"a clear brush", [](TCanvas& c) { c.Brush().SetStyle(bsClear); c.FillRect(TRect{1, 1, 5, 5}); }},
  };
  for (const auto& [name, paint] : idle) {
    // Measuring, setting pen and brush, a fill wholly outside the clip and a fill with a clear
    // brush touch no pixel, so the stale memory at (4, 4) must survive.
    EXPECT_FALSE(run(paint)) << name;
    EXPECT_EQ(bmp.GetPixel(4, 4), kStale) << name;
  }
}

}  // namespace
}  // namespace kivrano
