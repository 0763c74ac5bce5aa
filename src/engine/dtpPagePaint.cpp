// Painting of the paper: fill or pattern, the document's background and foreground drawing, grid
// lines or dots, the margin frame, and the border and shadow of a page lying on the desk.

#include <algorithm>
#include <cmath>

#include "engine/dtpDocument.h"
#include "engine/dtpPage.h"
#include "platform/Canvas.h"
#include "raster/Bitmap32.h"

namespace kivrano {

namespace {

// Opaque grey used for the even checker squares of PaintPattern, the other squares being white.
constexpr TColor32 kPatternGrey = 0xFFB0B0B0;  // red, green and blue 176
// Side of one checker square in bitmap pixels.
constexpr int kPatternSquare = 8;

// Calls visit(k) for the k = 1 ... last whose line at origin + k * step pixels falls inside
// [0, extent), once per pixel column or row: where lines are denser than pixels, the lines landing
// on a pixel already visited are skipped, so absurd grids cost no more than the surface is wide.
template <typename Visit>
void WalkGridLines(float origin, float step, int last, int extent, Visit visit) {
  if (!(step > 0) || last < 1) return;
  double k = std::max(1.0, std::ceil((-0.5 - static_cast<double>(origin)) / step));
  while (k <= last) {
    const int pixel = RoundToInt(static_cast<float>(origin + k * step));
    // With a positive step the pixels only grow, so the first line past the surface ends the walk.
    if (pixel >= extent) break;
    if (pixel >= 0) visit(static_cast<float>(k));
    // Jumps to the first k whose line lies past the middle of the pixel just used, so each pixel
    // takes at most one line; the max keeps k moving when lines are sparse. With origin 0 and step
    // 0.3, k = 1 lands on pixel 0, and the next k is ceil(0.5 / 0.3) = 2, at pixel 1.
    k = std::max(k + 1, std::ceil((pixel + 0.5 - static_cast<double>(origin)) / step));
  }
}

}  // namespace

TRect TdtpPage::PaintRect() const { return TRect{PaintLeft(), PaintTop(), PaintRight(), PaintBottom()}; }

// True when the paper is only the page colour: no picture, or an empty one. The pattern helper
// counts as not plain unless the document paints directly, and it then wins over any picture.
bool TdtpPage::PlainPaper() const {
  const TdtpDocument* document = Document();
  const bool direct = document && document->DirectPainting();
  if (!direct && document && document->HelperMethod() == hmPattern) return false;
  const TBitmap32* picture = BackgroundImage();
  return !picture || picture->Empty();
}

// Paints the bitmap outside the paper with back and leaves the paper for PaintBitmap's fill of the
// page colour.
void TdtpPage::FillUndrawnImage(TBitmap32& bitmap, TColor32 back) {
  const TRect paper = Overlap(PaintRect(), TRect{0, 0, bitmap.Width(), bitmap.Height()});
  // With a pattern or a picture on the paper, or with the page wholly off the bitmap, the whole
  // bitmap is cleared instead.
  if (!PlainPaper() || paper.Width() <= 0 || paper.Height() <= 0) {
    bitmap.Clear(back);
    return;
  }
  // Four bands in turn: the full width above the paper, the strips left and right of it, and the
  // full width below it.
  bitmap.FillRect(0, 0, bitmap.Width(), paper.Top, back);
  bitmap.FillRect(0, paper.Top, paper.Left, paper.Bottom, back);
  bitmap.FillRect(paper.Right, paper.Top, bitmap.Width(), paper.Bottom, back);
  bitmap.FillRect(0, paper.Bottom, bitmap.Width(), bitmap.Height(), back);
}

void TdtpPage::PaintBitmap(TBitmap32& bitmap) {
  TdtpDocument* document = Document();
  const bool direct = document && document->DirectPainting();
  const TdtpHelperMethodtype helper = document ? document->HelperMethod() : hmNone;
  const TRect r = PaintRect();
  // PlainPaper being false leaves two cases, the pattern helper or a non-empty picture, so the
  // else branch can dereference BackgroundImage.
  if (PlainPaper()) {
    bitmap.FillRectClipped(r.Left, r.Top, r.Right, r.Bottom, GetBackColor());
  } else if (!direct && helper == hmPattern) {
    PaintPattern(bitmap, r);
  } else {
    PaintBackgroundImage(bitmap, *BackgroundImage(), r);
  }
  // The background handler draws after the paper and before the grid, margins and border.
  PaintHandler(bitmap, false);
  // Direct painting, or a page with no document, gets no grid, margins, border or shadow.
  if (direct || !document) return;
  const float g = GridSize();
  if (g > 0 && (helper == hmGrid || helper == hmDots)) PaintGrid(bitmap, g, helper == hmDots);
  if (document->ShowMargins()) PaintMarginFrame(bitmap);
  // Only a page with no parent, in print layout, gets the frame and the drop shadow.
  if (!Parent() && document->ViewStyle() == vsPrintLayout) PaintBorderAndShadow(bitmap, r);
}

void TdtpPage::PaintOverlay(TBitmap32& bitmap) { PaintHandler(bitmap, true); }

void TdtpPage::PaintHandler(TBitmap32& bitmap, bool foreground) {
  TdtpDocument* document = Document();
  if (!document) return;
  const auto& handler = foreground ? document->OnPaintForeground : document->OnPaintBackground;
  if (!handler) return;
  // The canvas paints with alpha 0: inverted around the handler, what it drew ends up opaque.
  TCanvas canvas(bitmap);
  bitmap.InvertAlpha();
  handler(document, canvas, PaintRect());
  bitmap.InvertAlpha();
}

// Squares are counted from the page's top-left corner, not from the bitmap, so the pattern moves
// with the page; only the part inside the bitmap is written. The page's top-left square is grey.
void TdtpPage::PaintPattern(TBitmap32& bitmap, const TRect& r) const {
  const int left = std::max(r.Left, 0);
  const int top = std::max(r.Top, 0);
  const int right = std::min(r.Right, bitmap.Width());
  const int bottom = std::min(r.Bottom, bitmap.Height());
  for (int y = top; y < bottom; ++y) {
    TColor32* row = bitmap.ScanLine(y);
    const int rowSquare = (y - r.Top) / kPatternSquare;
    for (int x = left; x < right; ++x) {
      const bool grey = ((x - r.Left) / kPatternSquare + rowSquare) % 2 == 0;
      row[x] = grey ? kPatternGrey : clWhite32;
    }
  }
}

// A step is the pixel distance of one grid spacing along an axis, and columns and rows count the
// spacings that fit in the page.
void TdtpPage::PaintGrid(TBitmap32& bitmap, float g, bool dots) {
  const TColor32 color = ToColor32(GridColor());
  const TRect r = PaintRect();
  const TFloatPoint origin = LocalToPaint(TFloatPoint{0, 0});
  const float stepX = LocalToPaint(TFloatPoint{g, 0}).X - origin.X;
  const float stepY = LocalToPaint(TFloatPoint{0, g}).Y - origin.Y;
  // Capping at 2e9 before the cast keeps the count inside int for a tiny grid. For a page 210 wide
  // with g 10 there are 21 columns.
  const int columns = static_cast<int>(std::min(std::trunc(static_cast<double>(DocWidth()) / g), 2e9));
  const int rows = static_cast<int>(std::min(std::trunc(static_cast<double>(DocHeight()) / g), 2e9));
  if (dots) {
    // Dots go at every grid point from 1 to the count, so a spacing that divides the page exactly
    // puts a dot on its right and bottom edges.
    WalkGridLines(origin.X, stepX, columns, bitmap.Width(), [&](float i) {
      WalkGridLines(origin.Y, stepY, rows, bitmap.Height(), [&](float j) {
        const TFloatPoint p = LocalToPaint(TFloatPoint{i * g, j * g});
        bitmap.SetPixelSafe(RoundToInt(p.X), RoundToInt(p.Y), color);
      });
    });
    return;
  }
  WalkGridLines(origin.X, stepX, columns - 1, bitmap.Width(), [&](float k) {
    bitmap.VertLineClipped(RoundToInt(LocalToPaint(TFloatPoint{k * g, 0}).X), r.Top + 1, r.Bottom - 2, color);
  });
  WalkGridLines(origin.Y, stepY, rows - 1, bitmap.Height(), [&](float k) {
    bitmap.HorzLineClipped(r.Left + 1, RoundToInt(LocalToPaint(TFloatPoint{0, k * g}).Y), r.Right - 2, color);
  });
}

void TdtpPage::PaintMarginFrame(TBitmap32& bitmap) {
  const TFloatPoint a = LocalToPaint(TFloatPoint{MarginLeft(), MarginTop()});
  const TFloatPoint b = LocalToPaint(TFloatPoint{DocWidth() - MarginRight(), DocHeight() - MarginBottom()});
  // The stipple alternates white and black, advancing half a step per pixel, and restarting the
  // counter at 0 makes every repaint start the dashes alike.
  bitmap.SetStipple({clWhite32, clBlack32});
  bitmap.SetStippleStep(0.5f);
  bitmap.SetStippleCounter(0);
  // One is added to the right and bottom so the rectangle passed reaches the pixel of the
  // lower-right margin corner.
  bitmap.FrameRectStippled(RoundToInt(a.X), RoundToInt(a.Y), RoundToInt(b.X) + 1, RoundToInt(b.Y) + 1);
}

void TdtpPage::PaintBackgroundImage(TBitmap32& bitmap, TBitmap32& picture, const TRect& r) {
  picture.SetStretchFilter(sfLinear);
  if (!BackgroundTiled()) {
    bitmap.Draw(r, picture);
    return;
  }
  // A tile is the picture at 150 dots per inch, laid from the page's top-left corner row by row.
  // The tiles go into a surface covering the visible part of the page, which clips them to it;
  // tiles wholly outside are skipped.
  const TRect visible{std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, bitmap.Width()),
                      std::min(r.Bottom, bitmap.Height())};
  if (visible.Width() <= 0 || visible.Height() <= 0) return;
  // Bitmap pixels per local unit along x at the current view.
  const float scale = LocalToPaint(TFloatPoint{1, 0}).X - LocalToPaint(TFloatPoint{0, 0}).X;
  // Dividing the picture's pixels by 150 / 25.4 = 5.9055118 gives its size in millimetres at 150
  // dots per inch: 300 pixels give 50.8, which at 4 pixels per unit makes a tile of 203 pixels. A
  // tile is at least one pixel.
  const int tileWidth = std::max(1, RoundToInt(static_cast<float>(picture.Width()) / 5.9055118f * scale));
  const int tileHeight = std::max(1, RoundToInt(static_cast<float>(picture.Height()) / 5.9055118f * scale));
  TBitmap32 tiles;
  tiles.SetSize(visible.Width(), visible.Height());
  // The left of the tile holding visible.Left, on the grid laid from r.Left, in 64 bits so that
  // many tiles can't overflow. r.Left -500 and tiles of 203 give -500 + 2 * 203 = -94.
  const int64_t firstX = r.Left + static_cast<int64_t>((visible.Left - r.Left) / tileWidth) * tileWidth;
  const int64_t firstY = r.Top + static_cast<int64_t>((visible.Top - r.Top) / tileHeight) * tileHeight;
  for (int64_t y = firstY; y < visible.Bottom; y += tileHeight) {
    for (int64_t x = firstX; x < visible.Right; x += tileWidth) {
      // Offsets into the tiles surface may be negative; the surface clips what lies outside.
      const int left = static_cast<int>(x - visible.Left);
      const int top = static_cast<int>(y - visible.Top);
      tiles.Draw(TRect{left, top, left + tileWidth, top + tileHeight}, picture);
    }
  }
  bitmap.Draw(visible, tiles);
}

void TdtpPage::PaintBorderAndShadow(TBitmap32& bitmap, const TRect& r) {
  // Pixels per local unit at the page's right edge, so the shadow is one unit thick.
  const int s = RoundToInt(LocalToPaint(TFloatPoint{DocWidth() + 1, 0}).X - LocalToPaint(TFloatPoint{DocWidth(), 0}).X);
  bitmap.FrameRectClipped(r.Left, r.Top, r.Right, r.Bottom, clBlack32);
  // The bottom shadow is shifted right by s and the right shadow down by s, which leaves the
  // shadow's top-right and bottom-left corners open.
  bitmap.FillRectClipped(r.Left + s, r.Bottom, r.Right + s, r.Bottom + s, clBlack32);
  bitmap.FillRectClipped(r.Right, r.Top + s, r.Right + s, r.Bottom, clBlack32);
}

const TBmpImage* TdtpPage::GetThumbnail() {
  // A cached thumbnail is reused until thumbnailDirty_ is set, so callers get the same pointer
  // between changes.
  if (!thumbnailDirty_ && thumbnail_) return thumbnail_.get();
  // The old image is dropped first, so a page with no document returns nullptr and keeps no
  // thumbnail.
  thumbnail_.reset();
  TdtpDocument* document = Document();
  if (!document) return nullptr;
  EnsureLoaded();
  const int width = document->ThumbnailWidth();
  const int height = document->ThumbnailHeight();
  TBitmap32 picture;
  // A zero size, or a SetSize that fails, still caches an image, built from the empty picture.
  if (width > 0 && height > 0 && picture.SetSize(width, height)) {
    picture.Clear(document->ViewColor32());
    TCanvas canvas(picture);
    // The page is rendered one pixel inside the picture's edges.
    document->RenderPageToCanvas(this, canvas, TRect{1, 1, width - 1, height - 1}, kDefaultDpm, true);
    if (DocWidth() > 0 && DocHeight() > 0) {
      // The page's outline is fitted into the picture by the smaller ratio and centred: 100 by 80
      // for a page 210 by 297 gives f = 80 / 297 = 0.269, an outline 57 by 80 at left 21 and top
      // 0.
      const float f = std::min(static_cast<float>(height) / DocHeight(), static_cast<float>(width) / DocWidth());
      const int pw = RoundToInt(f * DocWidth());
      const int ph = RoundToInt(f * DocHeight());
      const int left = (width - pw) / 2;
      const int top = (height - ph) / 2;
      canvas.Pen().SetStyle(psSolid);
      canvas.Pen().SetMode(pmCopy);
      canvas.Pen().SetWidth(1);
      canvas.Pen().SetColor(clBlack);
      canvas.Brush().SetStyle(bsClear);
      canvas.Rectangle(left, top, left + pw, top + ph);
    }
  }
  auto image = std::make_unique<TBmpImage>();
  picture.AssignTo(*image);
  // The image is stored as 24 bits per pixel, and every pixel's top byte is set so none counts as
  // transparent.
  image->BitsPerPixel = 24;
  for (uint32_t& pixel : image->Pixels) pixel |= 0xFF000000u;
  thumbnail_ = std::move(image);
  thumbnailDirty_ = false;
  return thumbnail_.get();
}

void TdtpPage::UpdateThumbnail() {
  // Rebuilds the thumbnail only when it is marked dirty, then tells the document that the page has
  // changed.
  GetThumbnail();
  if (Document()) Document()->PageChanged(this);
}

}  // namespace kivrano
