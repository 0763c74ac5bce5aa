/*
 * Lays out every picture at its print size on a 300-dpi page, in rows grouped by the pictures'
 * Group field, then renders, labels and encodes the page. The layout pass walks the pictures once,
 * measuring each label with a scratch bitmap's font, and records cells and group titles with their
 * final coordinates. The drawing pass then only reads these records. The page height is known only
 * after layout, so the sheet is sized between the two passes. A group name that reappears after
 * another group starts a further titled row.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "platform/FontEngine.h"

namespace kivrano::pictures {

namespace {

// Dots per millimetre at 300 dpi, about 11.81: a picture 50 mm wide becomes lround(590.55) = 591
// dots.
constexpr float kDotsPerMm = 300.0f / 25.4f;
constexpr int kSheetWidth = 3300;
constexpr int kMargin = 60;
constexpr int kGap = 28;
constexpr int kLabelHeight = 34;
constexpr int kTitleWidth = 180;
constexpr float kLargestPrint = 60;  // millimetres; larger pictures are shown reduced

struct TCell {
  const TPicture* Picture;
  int X, Y, Width, Height;  // the picture's box on the sheet
  int Reduction;            // 1 = print size
};

struct TRow {
  std::string Title;
  int Y;
};

void SetLabelFont(TBitmap32& sheet, int height) {
  sheet.Font().SetName("DejaVu Sans");
  sheet.Font().SetHeight(-height);
  sheet.Font().SetColor(0x303030);
}

}  // namespace

void WriteContactSheet(const std::vector<TPicture>& pictures, const std::string& fileName) {
  std::vector<TCell> cells;
  std::vector<TRow> rows;
  TBitmap32 measure;
  SetLabelFont(measure, 20);
  int x = kMargin + kTitleWidth, y = kMargin, rowHeight = 0;
  std::string group;
  // Moves to the next row: below the tallest picture of the current row, plus room for its labels
  // and the gap.
  auto newLine = [&] {
    y += rowHeight + kLabelHeight + kGap;
    x = kMargin + kTitleWidth;
    rowHeight = 0;
  };
  for (const TPicture& p : pictures) {
    if (p.Group != group) {
      // The first group starts on the first row; each later group begins a fresh row, and its
      // title is pinned to that row's y.
      if (!group.empty()) newLine();
      group = p.Group;
      rows.push_back({group, y});
    }
    const float largest = std::max(p.PrintWidth, p.PrintHeight);
    // Pictures over 60 mm on their longer side are reduced by a whole factor: 150 mm gives
    // ceil(2.5) = 3, so the picture is drawn at a third and labelled "1:3".
    const int reduction = largest > kLargestPrint ? static_cast<int>(std::ceil(largest / kLargestPrint)) : 1;
    const int w = std::max(1, static_cast<int>(std::lround(p.PrintWidth * kDotsPerMm / reduction)));
    const int h = std::max(1, static_cast<int>(std::lround(p.PrintHeight * kDotsPerMm / reduction)));
    const int label = measure.TextExtent(p.Name + (reduction > 1 ? " 1:" + std::to_string(reduction) : "")).cx;
    // A label wider than its picture widens the cell, and the picture is centred in it.
    const int cellWidth = std::max(w, label);
    // Wraps only when the row already holds a cell, so a cell wider than the page gets a row of
    // its own rather than leaving an empty row above it.
    if (x + cellWidth > kSheetWidth - kMargin && x > kMargin + kTitleWidth) newLine();
    cells.push_back({&p, x + (cellWidth - w) / 2, y, w, h, reduction});
    x += cellWidth + kGap;
    rowHeight = std::max(rowHeight, h);
  }
  // Closes the last row, so y ends below its labels and gives the page height.
  newLine();

  TBitmap32 sheet;
  sheet.SetSize(kSheetWidth, y + kMargin);
  sheet.Clear(clWhite32);
  // Each picture is laid on white first and then reduced by area averaging, as a print would
  // show it.
  TBitmap32 picture, onWhite;
  for (const TCell& cell : cells) {
    Render(*cell.Picture, picture);
    onWhite.SetSize(picture.Width(), picture.Height());
    onWhite.Clear(clWhite32);
    for (int row = 0; row < picture.Height(); ++row) BlendRow(picture.ScanLine(row), onWhite.ScanLine(row), picture.Width());
    onWhite.SetStretchFilter(sfLinear);
    sheet.DrawScaled(TRect{cell.X, cell.Y, cell.X + cell.Width, cell.Y + cell.Height},
                     TRect{0, 0, onWhite.Width(), onWhite.Height()}, onWhite);
  }
  SetLabelFont(sheet, 20);
  for (const TCell& cell : cells) {
    // Built exactly as in the layout pass, so the drawn text matches the width the cell was sized
    // for.
    const std::string label = cell.Picture->Name + (cell.Reduction > 1 ? " 1:" + std::to_string(cell.Reduction) : "");
    const int cx = cell.X + cell.Width / 2;
    // The 800-dot box is centred on the picture and unclipped, so a label wider than its cell
    // still shows centred.
    sheet.TextOut(TRect{cx - 400, cell.Y + cell.Height + 4, cx + 400, cell.Y + cell.Height + kLabelHeight},
                  tfCenter | tfSingleLine | tfNoClip, label);
  }
  SetLabelFont(sheet, 34);
  for (const TRow& row : rows) {
    sheet.TextOut(TRect{kMargin, row.Y, kMargin + kTitleWidth - 10, row.Y + 60}, tfLeft | tfSingleLine, row.Title);
  }
  sheet.ResetAlpha();

  const std::vector<uint8_t> png = EncodePicture(sheet);
  std::ofstream out(fileName, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!out) throw std::runtime_error("cannot write " + fileName);
}

}  // namespace kivrano::pictures
