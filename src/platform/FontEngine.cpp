/*
 * Turns font requests into text coverage. TFontEngine matches family, weight and slant through
 * fontconfig, opens each file and index once as a TFontFace, and builds TScaledFont objects on it,
 * each with its own FreeType size and metrics. A TScaledFont decodes UTF-8, places glyphs in lines
 * with kerning, tabs, wrapping and alignment (Layout), and adds their grey coverage plus underline
 * and strike-out bars to a TCoverageMask (Rasterize). Glyph indexes, advances, ink boxes, small
 * glyph images and kerning pairs are cached per sized font. The sized fonts of one face share
 * FreeType's glyph slot, so each load activates its own size first and reads the slot before the
 * next load.
 */
#include "platform/FontEngine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include FT_SIZES_H

#include <algorithm>
#include <cmath>

#include "base/Exception.h"

namespace kivrano {

namespace {

// Sizes above this are loaded smaller and scaled, which keeps FreeType within its limits and
// lets huge measuring fonts (thousands of pixels) work without hinting artefacts.
constexpr double kMaxLoadPpem = 2048.0;
// Glyph images larger than this many pixels are not cached but rendered straight into the
// clipped mask, so a huge font never allocates huge bitmaps.
constexpr int kMaxCachedGlyphPixels = 256 * 256;
// How many sized fonts the engine keeps alive while no font object refers to them.
constexpr size_t kSizedCacheLimit = 32;

// Heights beyond this many pixels are treated as this height; coordinates of laid-out text are
// kept within +-kCoordLimit, so hostile sizes and texts cannot overflow integer arithmetic.
constexpr int kMaxHeight = 1 << 20;
// Bound applied through Coord to every coordinate of laid-out text.
constexpr int64_t kCoordLimit = int64_t{1} << 29;

// The value is clamped before rounding so the int conversion stays in range; under the default
// rounding mode, halves go to the even neighbour.
int Round(double v) { return static_cast<int>(std::nearbyint(std::clamp(v, -2e9, 2e9))); }

// Example: 2^40 becomes 536870912 (2^29).
int Coord(int64_t v) { return static_cast<int>(std::clamp(v, -kCoordLimit, kCoordLimit)); }

// An empty or inverted operand yields the other one, so a union can start from an empty rectangle.
TRect Union(const TRect& a, const TRect& b) {
  if (a.Width() <= 0 || a.Height() <= 0) return b;
  if (b.Width() <= 0 || b.Height() <= 0) return a;
  return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom)};
}

bool IsLineBreak(char32_t c) { return c == U'\r' || c == U'\n'; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Coverage mask

TCoverageMask::TCoverageMask(const TRect& area) : FArea(area) {
  // An inverted area collapses to zero width or height, so the size product is never negative.
  if (FArea.Right < FArea.Left) FArea.Right = FArea.Left;
  if (FArea.Bottom < FArea.Top) FArea.Bottom = FArea.Top;
  // One coverage byte per pixel, in rows from the area's top-left, starting at 0.
  FData.assign(static_cast<size_t>(FArea.Width()) * static_cast<size_t>(FArea.Height()), 0);
}

// Points outside the area read as 0.
uint8_t TCoverageMask::At(int x, int y) const {
  if (x < FArea.Left || x >= FArea.Right || y < FArea.Top || y >= FArea.Bottom) return 0;
  return Row(y)[x - FArea.Left];
}

// Adds with saturation at 255 (200 + 100 gives 255); points outside the area are ignored.
void TCoverageMask::Add(int x, int y, unsigned coverage) {
  if (x < FArea.Left || x >= FArea.Right || y < FArea.Top || y >= FArea.Bottom) return;
  uint8_t& p = Row(y)[x - FArea.Left];
  p = static_cast<uint8_t>(std::min(255u, p + coverage));
}

// Full coverage over the part of r inside the area; used for underline and strike-out bars.
void TCoverageMask::FillRect(const TRect& r) {
  const TRect c = Overlap(r, FArea);
  for (int y = c.Top; y < c.Bottom; ++y) std::fill(Row(y) + (c.Left - FArea.Left), Row(y) + (c.Right - FArea.Left), 255);
}

// ---------------------------------------------------------------------------------------------
// UTF-8

std::u32string Utf8ToCodePoints(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<uint8_t>(text[i]);
    int extra = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    // A single ASCII byte passes through unchanged.
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    } else if ((b0 & 0xE0) == 0xC0) {
      extra = 1, c = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2, c = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3, c = b0 & 0x07, minimum = 0x10000;
    } else {
      // A stray continuation byte or a lead byte of 0xF8 and above becomes U+FFFD, and only that
      // byte is consumed.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The last continuation byte, at index i + extra, must lie inside the text.
    bool ok = i + static_cast<size_t>(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto b = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
      if ((b & 0xC0) != 0x80) ok = false;
      else c = (c << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF and surrogates. Only the lead byte is consumed,
    // so the following bytes are read again on their own. Example: C0 80 gives two U+FFFD.
    if (!ok || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Faces

class TFontFace {
 public:
  // The face holds a reference to the library, so FreeType outlives every face that uses it. The
  // destructor body runs FT_Done_Face before that reference is released.
  TFontFace(std::shared_ptr<void> library, const std::string& file, int index, std::string family)
      : FLibrary(std::move(library)), FFamily(std::move(family)) {
    if (FT_New_Face(static_cast<FT_Library>(FLibrary.get()), file.c_str(), index, &FFace) != 0)
      throw Exception("Cannot open the font file \"" + file + "\"");
    // The face is freed here because a constructor that throws never runs the destructor.
    if (!FT_IS_SCALABLE(FFace)) {
      FT_Done_Face(FFace);
      throw Exception("The font file \"" + file + "\" has no outlines");
    }
  }
  ~TFontFace() { FT_Done_Face(FFace); }
  TFontFace(const TFontFace&) = delete;
  TFontFace& operator=(const TFontFace&) = delete;

  FT_Face Handle() const { return FFace; }
  FT_Library Library() const { return static_cast<FT_Library>(FLibrary.get()); }
  const std::string& Family() const { return FFamily; }

 private:
  std::shared_ptr<void> FLibrary;
  std::string FFamily;
  FT_Face FFace = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Sized fonts

struct TScaledFont::TGlyph {
  // Advance is in whole device pixels. Ink uses y growing downward from the baseline. Direct marks
  // glyphs without a cached image. Left and Top place Image, Width × Rows coverage bytes, relative
  // to the pen position.
  int Advance = 0;
  TRect Ink;  // relative to the pen position, device pixels
  bool Direct = false;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Rows = 0;
  std::vector<uint8_t> Image;
};

// A private FT_Size lets several pixel sizes share one opened face; it is made active here before
// any metrics are read.
TScaledFont::TScaledFont(std::shared_ptr<TFontFace> face, const TFontRequest& request,
                         bool synthBold, bool synthItalic)
    : FFace(std::move(face)), FRequest(request), FSynthBold(synthBold), FSynthItalic(synthItalic) {
  FT_Face f = FFace->Handle();
  FT_Size size = nullptr;
  if (FT_New_Size(f, &size) != 0) throw Exception("Cannot create a font size");
  FSize = size;
  FT_Activate_Size(size);

  // Falls back to 2048 units per em when the face reports none.
  const double upem = f->units_per_EM > 0 ? f->units_per_EM : 2048;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA));
  double ascU = f->ascender;
  double descU = -f->descender;
  // The OS/2 table's ascent and descent, when present and nonzero, replace the face's own; an OS/2
  // version of 0xFFFF is treated as no table.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    ascU = os2->usWinAscent;
    descU = os2->usWinDescent;
  }
  // With no usable vertical metrics, ascent and descent are taken as 80 % and 20 % of the em.
  if (ascU + descU <= 0) {
    ascU = upem * 0.8;
    descU = upem * 0.2;
  }

  // A positive height is the cell height (ascent plus descent), a negative one the em size, and 0
  // gives 12 pixels per em. Example: height 20, 2048 units per em, ascent 1900 and descent 500
  // give ppem 17.07, ascent 16 and descent 4.
  double ppem = 12;
  const int height = std::clamp(request.Height, -kMaxHeight, kMaxHeight);
  if (height > 0) {
    ppem = height * upem / (ascU + descU);
    FMetrics.Height = height;
    FMetrics.Ascent = Round(height * ascU / (ascU + descU));
    FMetrics.Descent = FMetrics.Height - FMetrics.Ascent;
  } else {
    if (height < 0) ppem = -static_cast<double>(height);
    FMetrics.Ascent = Round(ppem * ascU / upem);
    FMetrics.Descent = Round(ppem * descU / upem);
    FMetrics.Height = FMetrics.Ascent + FMetrics.Descent;
  }
  const double s = ppem / upem;  // device pixels per font unit
  // The cell height beyond the em; 3 in the example above (20 - 17).
  FMetrics.InternalLeading = FMetrics.Height - Round(ppem);
  if (hhea) {
    const double lineGap = hhea->Line_Gap;
    // The hhea line gap, less the extra height the chosen ascent and descent already take beyond
    // the hhea ones; a negative result becomes 0.
    const double gap = lineGap - ((ascU + descU) - (hhea->Ascender - hhea->Descender));
    FMetrics.ExternalLeading = std::max(0, Round(gap * s));
  }
  FMetrics.MaxCharWidth = Round(f->max_advance_width * s);

  // Sizes are loaded at no more than 2048 pixels per em, and FScale makes up the rest. Example:
  // ppem 5000 loads at 2048 with FScale ≈ 2.44.
  const double loadPpem = std::min(ppem, kMaxLoadPpem);
  FScale = ppem / loadPpem;
  // The character size is given in 26.6 units at 72 dpi, so points equal pixels; it is never below
  // 1/64.
  FT_Set_Char_Size(f, 0, std::max<FT_F26Dot6>(1, static_cast<FT_F26Dot6>(std::lround(loadPpem * 64))), 72, 72);
  // The emboldening strength is one 24th of the loaded em, in 26.6 device units, since FT_MulFix
  // with y_scale converts font units.
  if (FSynthBold) FEmbolden = static_cast<int>(FT_MulFix(f->units_per_EM, f->size->metrics.y_scale) / 24);

  const int uThick = std::max(1, Round(f->underline_thickness * s));
  FMetrics.UnderlineThickness = uThick;
  // The underline offset is positive downward and reaches the bar's top edge: the font's position
  // (negative below the baseline) is flipped, then half the thickness is taken off. A font with
  // neither value gets half the descent.
  FMetrics.UnderlineOffset = f->underline_thickness > 0 || f->underline_position != 0
                                 ? Round(-f->underline_position * s - uThick / 2.0)
                                 : std::max(1, FMetrics.Descent / 2);
  // Strike-out comes from OS/2 when available; otherwise it has the underline's thickness and sits
  // a third of the ascent above the baseline (negative is up).
  if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
    FMetrics.StrikeOutThickness = std::max(1, Round(os2->yStrikeoutSize * s));
    FMetrics.StrikeOutOffset = -Round(os2->yStrikeoutPosition * s);
  } else {
    FMetrics.StrikeOutThickness = uThick;
    FMetrics.StrikeOutOffset = -Round(FMetrics.Ascent / 3.0);
  }

  // UINT32_MAX marks an ASCII character not yet looked up.
  FAsciiGlyphs.fill(UINT32_MAX);
  // One lazily filled slot per glyph, and at least one, so the fallback index 0 always exists.
  FGlyphs.resize(static_cast<size_t>(std::max<FT_Long>(1, f->num_glyphs)));
  FHasKerning = FT_HAS_KERNING(f);
  if (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0)
    FMetrics.AveCharWidth = Round(os2->xAvgCharWidth * s);
  else
    FMetrics.AveCharWidth = Advance(GlyphIndex(U'x'));
  // At least 1, so the tab width of 8 average widths is never 0.
  FMetrics.AveCharWidth = std::max(1, FMetrics.AveCharWidth);
}

TScaledFont::~TScaledFont() {
  // Frees only this size; the face is released with the last shared_ptr to its TFontFace.
  if (FSize) FT_Done_Size(static_cast<FT_Size>(FSize));
}

const std::string& TScaledFont::ResolvedFamily() const { return FFace->Family(); }

// Index 0 means the font has no glyph for c. ASCII results go in a fixed array, all others in a
// map, both cached on first use.
uint32_t TScaledFont::GlyphIndex(char32_t c) {
  if (c < 128) {
    uint32_t& slot = FAsciiGlyphs[c];
    if (slot == UINT32_MAX) slot = FT_Get_Char_Index(FFace->Handle(), c);
    return slot;
  }
  auto it = FGlyphIndexes.find(c);
  if (it != FGlyphIndexes.end()) return it->second;
  const uint32_t index = FT_Get_Char_Index(FFace->Handle(), c);
  FGlyphIndexes.emplace(c, index);
  return index;
}

void TScaledFont::LoadOutline(uint32_t index) {
  FT_Face f = FFace->Handle();
  // The face is shared by every sized font, so this font's size must be active before a glyph is
  // loaded.
  FT_Activate_Size(static_cast<FT_Size>(FSize));
  // The fonts' own hinting instructions, which FreeType applies mostly vertically: baselines and
  // horizontal stems land on whole pixels (sharp text), shapes and spacing stay faithful.
  // Scaled (huge) fonts load unhinted so that they measure in proportion to small ones.
  const FT_Int32 flags = FT_LOAD_NO_BITMAP | (FScale != 1.0 ? FT_LOAD_NO_HINTING : FT_LOAD_TARGET_NORMAL);
  // A glyph that fails to load is replaced by glyph 0; an exception is thrown only when that fails
  // too.
  if (FT_Load_Glyph(f, index, flags) != 0 && FT_Load_Glyph(f, 0, flags) != 0)
    throw Exception("Cannot load a glyph");
  // Glyphs that aren't outlines are left as loaded, with no synthesis or scaling.
  if (f->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return;
  if (FSynthItalic) FT_GlyphSlot_Oblique(f->glyph);
  // Emboldening widens the glyph, so the advance grows by the same amount.
  if (FSynthBold) {
    FT_Outline_Embolden(&f->glyph->outline, FEmbolden);
    f->glyph->advance.x += FEmbolden;
  }
  // Synthesis runs at the loaded size, before scaling, so its strength scales with the glyph. The
  // factor is in 16.16 fixed point.
  if (FScale != 1.0) {
    const auto k = static_cast<FT_Fixed>(std::lround(FScale * 65536.0));
    FT_Matrix m{k, 0, 0, k};
    FT_Outline_Transform(&f->glyph->outline, &m);
  }
}

// Loads and measures a glyph on first use and then keeps it for the life of the font; an index out
// of range falls back to glyph 0.
TScaledFont::TGlyph& TScaledFont::Glyph(uint32_t index) {
  if (index >= FGlyphs.size()) index = 0;  // not in the font: its missing-glyph box
  if (FGlyphs[index]) return *FGlyphs[index];
  LoadOutline(index);
  FT_GlyphSlot slot = FFace->Handle()->glyph;
  auto g = std::make_unique<TGlyph>();
  // Rounds the 26.6 advance to whole pixels. Example: 600 gives (600 + 32) >> 6 = 9. The outline
  // transform leaves the advance unscaled, so scaled fonts multiply it by FScale here.
  g->Advance = FScale == 1.0 ? static_cast<int>((slot->advance.x + 32) >> 6)
                             : Round(slot->advance.x * FScale / 64.0);
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    // The control box rounded outward to whole pixels and flipped so that y grows downward.
    // Example: yMax 700 gives top -((700 + 63) >> 6) = -11.
    g->Ink = TRect{static_cast<int>(box.xMin >> 6), static_cast<int>(-((box.yMax + 63) >> 6)),
                   static_cast<int>((box.xMax + 63) >> 6), static_cast<int>(-(box.yMin >> 6))};
    // Glyphs whose ink covers more than 65536 pixels get no cached image.
    g->Direct = static_cast<int64_t>(g->Ink.Width()) * g->Ink.Height() > kMaxCachedGlyphPixels;
    // RenderImage reads the glyph slot, which still holds the outline LoadOutline just produced.
    if (!g->Direct) RenderImage(*g, index);
  }
  FGlyphs[index] = std::move(g);
  return *FGlyphs[index];
}

void TScaledFont::RenderImage(TGlyph& g, uint32_t /*index*/) {
  FT_GlyphSlot slot = FFace->Handle()->glyph;
  // If rendering fails or yields another pixel mode, the glyph keeps its outline-based Ink and has
  // no image.
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  g.Left = slot->bitmap_left;
  // bitmap_top counts upward from the baseline, so it is negated for downward y.
  g.Top = -slot->bitmap_top;
  g.Width = static_cast<int>(bm.width);
  g.Rows = static_cast<int>(bm.rows);
  g.Image.resize(static_cast<size_t>(g.Width) * g.Rows);
  for (int y = 0; y < g.Rows; ++y) {
    // A negative pitch means the rows are stored bottom-up; they are copied top-down either way.
    const unsigned char* src = bm.pitch >= 0 ? bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch
                                             : bm.buffer + static_cast<ptrdiff_t>(g.Rows - 1 - y) * -bm.pitch;
    std::copy(src, src + g.Width, g.Image.begin() + static_cast<ptrdiff_t>(y) * g.Width);
  }
  // Ink is replaced by the exact bounds of the rendered image.
  g.Ink = TRect{g.Left, g.Top, g.Left + g.Width, g.Top + g.Rows};
}

namespace {

// The mask being drawn into and the pen position in device pixels, handed to AddSpans.
struct TSpanTarget {
  TCoverageMask* Mask;
  int X;
  int Y;
};

void AddSpans(int y, int count, const FT_Span* spans, void* user) {
  auto* t = static_cast<TSpanTarget*>(user);
  // FreeType's span rows count upward from the origin, and row y covers the band just above it.
  // Example: Y = 100 and y = 0 give device row 99.
  const int row = t->Y - 1 - y;
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < spans[i].len; ++k) t->Mask->Add(t->X + spans[i].x + k, row, spans[i].coverage);
}

}  // namespace

// Reloads the outline because the shared slot may hold another glyph by now, then lets FreeType
// call AddSpans only for the part of the glyph over the mask area.
void TScaledFont::RenderDirect(uint32_t index, int x, int y, TCoverageMask& mask) {
  const TRect& a = mask.Area();
  LoadOutline(index);
  FT_GlyphSlot slot = FFace->Handle()->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
  TSpanTarget target{&mask, x, y};
  FT_Raster_Params params{};
  params.source = &slot->outline;
  params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
  params.gray_spans = &AddSpans;
  params.user = &target;
  // Mask rows Top to Bottom are converted to glyph coordinates with y up: y - Bottom to y - Top.
  params.clip_box = FT_BBox{a.Left - x, y - a.Bottom, a.Right - x, y - a.Top};
  FT_Outline_Render(FFace->Library(), &slot->outline, &params);
}

int TScaledFont::Advance(uint32_t glyph) { return Glyph(glyph).Advance; }

int TScaledFont::Kerning(uint32_t left, uint32_t right) {
  // Glyph 0 is never kerned. Pairs with both indexes below 256 are cached in a 256 × 256 table of
  // int16 that is allocated on first use; INT16_MIN marks an unknown pair.
  if (!FHasKerning || left == 0 || right == 0) return 0;
  // Pairs of the low glyph indexes (where fonts keep their Latin letters) are cached.
  constexpr uint32_t kCached = 256;
  constexpr int16_t kUnknown = INT16_MIN;
  int16_t* cached = nullptr;
  if (left < kCached && right < kCached) {
    if (FKerningCache.empty()) FKerningCache.assign(kCached * kCached, kUnknown);
    cached = &FKerningCache[left * kCached + right];
    if (*cached != kUnknown) return *cached;
  }
  FT_Face f = FFace->Handle();
  FT_Activate_Size(static_cast<FT_Size>(FSize));
  FT_Vector delta{0, 0};
  int kerning = 0;
  // Unscaled fonts take FreeType's default kerning rounded to whole pixels; scaled ones take
  // unfitted kerning times FScale.
  if (FScale == 1.0) {
    if (FT_Get_Kerning(f, left, right, FT_KERNING_DEFAULT, &delta) == 0)
      kerning = static_cast<int>((delta.x + 32) >> 6);
  } else if (FT_Get_Kerning(f, left, right, FT_KERNING_UNFITTED, &delta) == 0) {
    kerning = Round(delta.x * FScale / 64.0);
  }
  // Clamping to ±32767 keeps a stored value from ever equalling the INT16_MIN marker.
  if (cached) *cached = static_cast<int16_t>(std::clamp(kerning, -32767, 32767));
  return kerning;
}

TSize TScaledFont::TextExtent(std::string_view text) {
  const std::u32string cps = Utf8ToCodePoints(text);
  // The width is measured without tab expansion, and line-break characters count as glyphs here
  // because no placements are collected; the height is the cell height.
  return TSize{Coord(PlaceLine(cps, 0, cps.size(), false, nullptr)), FMetrics.Height};
}

// Returns one more position than there are code points: positions[i] is the left edge of character
// i after kerning, and the last entry is the total width.
std::vector<int> TScaledFont::CaretPositions(std::string_view text) {
  const std::u32string cps = Utf8ToCodePoints(text);
  std::vector<int> positions(cps.size() + 1, 0);
  int64_t x = 0;
  uint32_t prev = 0;
  for (size_t i = 0; i < cps.size(); ++i) {
    const uint32_t g = GlyphIndex(cps[i]);
    if (i > 0) {
      const int kern = Kerning(prev, g);
      x += kern;
    }
    positions[i] = Coord(x);
    x += Advance(g);
    prev = g;
  }
  positions[cps.size()] = Coord(x);
  return positions;
}

// Returns the line width and, when out is given, each glyph's x from the line start. Widths are
// summed in 64 bits so long lines can't overflow.
int64_t TScaledFont::PlaceLine(const std::u32string& text, size_t begin, size_t end, bool expandTabs,
                               std::vector<TGlyphPlacement>* out) {
  int64_t x = 0;
  uint32_t prev = 0;
  const int64_t tab = std::max(1, 8 * FMetrics.AveCharWidth);
  for (size_t i = begin; i < end; ++i) {
    const char32_t c = text[i];
    // Break characters count toward the width only when just measuring; layout lines never include
    // them except in tfSingleLine mode.
    if (IsLineBreak(c) && out) continue;  // drawn lines never show break characters
    if (expandTabs && c == U'\t') {
      // Tabs jump to the next multiple of 8 average widths and break kerning. Example: tab 56 at x
      // = 60 moves to 112.
      x = (x / tab + 1) * tab;
      prev = 0;
      continue;
    }
    const uint32_t g = GlyphIndex(c);
    if (prev) x += Kerning(prev, g);
    if (out) out->push_back(TGlyphPlacement{g, Coord(x), 0});
    x += Advance(g);
    prev = g;
  }
  return x;
}

// Breaks one paragraph (no break characters) into lines at spaces. A word is a run of spaces
// followed by non-spaces; a line grows word by word while its width from the line's first
// character stays within maxWidth. The first word always stays, so a word wider than maxWidth gets
// a line of its own and is never split. Spaces after the last word are left out of the line, and
// the next line starts at the next non-space.
void TScaledFont::WrapParagraph(const std::u32string& text, size_t begin, size_t end, int64_t maxWidth,
                                bool expandTabs, std::vector<TLine>& lines) {
  // x of the start and end of every character, measured along the whole paragraph.
  std::vector<int64_t> startX(end - begin + 1, 0);
  std::vector<int64_t> endX(end - begin + 1, 0);
  {
    int64_t x = 0;
    uint32_t prev = 0;
    const int64_t tab = std::max(1, 8 * FMetrics.AveCharWidth);
    for (size_t i = begin; i < end; ++i) {
      const char32_t c = text[i];
      if (expandTabs && c == U'\t') {
        startX[i - begin] = x;
        x = (x / tab + 1) * tab;
        endX[i - begin] = x;
        prev = 0;
        continue;
      }
      const uint32_t g = GlyphIndex(c);
      if (prev) x += Kerning(prev, g);
      startX[i - begin] = x;
      x += Advance(g);
      endX[i - begin] = x;
      prev = g;
    }
  }
  auto isSpace = [&](size_t i) { return text[i] == U' '; };
  size_t lineStart = begin;
  // An empty paragraph still adds one empty line, so blank lines keep their height.
  if (begin == end) {
    lines.push_back(TLine{begin, end});
    return;
  }
  while (lineStart < end) {
    size_t committedEnd = lineStart;
    size_t next = lineStart;
    size_t j = lineStart;
    while (j < end) {
      size_t k = j;
      while (k < end && isSpace(k)) ++k;
      while (k < end && !isSpace(k)) ++k;
      // Width from the start of the line's first character to the end of the word just scanned,
      // kerning included.
      const int64_t width = endX[k - 1 - begin] - startX[lineStart - begin];
      if (committedEnd > lineStart && width > maxWidth) break;
      committedEnd = k;
      while (k < end && isSpace(k)) ++k;
      next = k;
      j = k;
    }
    lines.push_back(TLine{lineStart, committedEnd});
    lineStart = next;
  }
}

TTextLayout TScaledFont::Layout(std::string_view utf8, const TRect& rect, unsigned flags) {
  const std::u32string text = Utf8ToCodePoints(utf8);
  const bool expandTabs = (flags & tfExpandTabs) != 0;
  std::vector<TLine> lines;
  // In single-line mode, break characters stay in the line and are skipped when it is placed.
  if (flags & tfSingleLine) {
    lines.push_back(TLine{0, text.size()});
  } else {
    size_t start = 0;
    // i == text.size() closes the last paragraph, so text ending with a break gets a trailing
    // empty line. Example: "a\nb" gives lines [0, 1) and [2, 3).
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && !IsLineBreak(text[i])) continue;
      if (flags & tfWordBreak)
        WrapParagraph(text, start, i, static_cast<int64_t>(rect.Right) - rect.Left, expandTabs, lines);
      else
        lines.push_back(TLine{start, i});
      // CR LF counts as one break.
      if (i + 1 < text.size() && text[i] == U'\r' && text[i + 1] == U'\n') ++i;
      start = i + 1;
    }
  }

  TTextLayout layout;
  // External leading is added to the line spacing only with tfExternalLeading; line boxes always
  // keep the plain cell height.
  const int64_t lineHeight = FMetrics.Height + ((flags & tfExternalLeading) ? FMetrics.ExternalLeading : 0);
  const int64_t blockHeight = lineHeight * static_cast<int64_t>(lines.size());
  const int64_t rectLeft = rect.Left, rectTop = rect.Top, rectRight = rect.Right, rectBottom = rect.Bottom;
  int64_t top = rectTop;
  // Example: rect from 0 to 100 with 3 lines of 20 puts the block top at 20 with tfVCenter and at
  // 40 with tfBottom.
  if (flags & tfBottom)
    top = rectBottom - blockHeight;
  else if (flags & tfVCenter)
    top = rectTop + (rectBottom - rectTop - blockHeight) / 2;

  int64_t widest = 0;
  std::vector<TGlyphPlacement> placed;
  auto box = [](int64_t l, int64_t t, int64_t r, int64_t b) { return TRect{Coord(l), Coord(t), Coord(r), Coord(b)}; };
  for (const TLine& line : lines) {
    placed.clear();
    const int64_t width = PlaceLine(text, line.Begin, line.End, expandTabs, &placed);
    widest = std::max(widest, width);
    int64_t left = rectLeft;
    // Each line is aligned on its own width.
    if (flags & tfRight)
      left = rectRight - width;
    else if (flags & tfCenter)
      left = rectLeft + (rectRight - rectLeft - width) / 2;
    // Every glyph's Y is the baseline: the line top plus the ascent.
    const int64_t baseline = top + FMetrics.Ascent;
    for (TGlyphPlacement p : placed) {
      p.X = Coord(p.X + left);
      p.Y = Coord(baseline);
      layout.Glyphs.push_back(p);
    }
    // The line's cell, which the canvas fills for opaque text.
    layout.LineBoxes.push_back(box(left, top, left + width, top + FMetrics.Height));
    // Bars are added only for lines with a nonzero width.
    if (width > 0 && FRequest.Underline) {
      const int64_t y = baseline + FMetrics.UnderlineOffset;
      layout.Bars.push_back(box(left, y, left + width, y + FMetrics.UnderlineThickness));
    }
    if (width > 0 && FRequest.StrikeOut) {
      const int64_t y = baseline + FMetrics.StrikeOutOffset;
      layout.Bars.push_back(box(left, y, left + width, y + FMetrics.StrikeOutThickness));
    }
    top += lineHeight;
  }
  // Anchored at the rect's top-left whatever the alignment: the widest line by the whole block
  // height.
  layout.CalcRect = box(rectLeft, rectTop, rectLeft + widest, rectTop + blockHeight);
  layout.Clip = rect;
  // The layout clips to rect unless tfNoClip is set.
  layout.Clipped = (flags & tfNoClip) == 0;
  return layout;
}

// The union of every glyph's ink box, moved to its placement, and every bar; empty for text with
// no ink. Glyphs not yet cached are loaded along the way.
TRect TScaledFont::InkBounds(const TTextLayout& layout) {
  TRect box;
  for (const TGlyphPlacement& p : layout.Glyphs) {
    const TRect& ink = Glyph(p.Glyph).Ink;
    box = Union(box, TRect{ink.Left + p.X, ink.Top + p.Y, ink.Right + p.X, ink.Bottom + p.Y});
  }
  for (const TRect& bar : layout.Bars) box = Union(box, bar);
  return box;
}

// Adds coverage with saturation at 255, so overlapping glyphs merge. Glyphs entirely outside the
// mask are skipped, large ones are rendered straight into it, and cached images are copied over
// their visible part. Bars are filled at full coverage last.
void TScaledFont::Rasterize(const TTextLayout& layout, TCoverageMask& mask) {
  if (mask.IsEmpty()) return;
  const TRect& area = mask.Area();
  for (const TGlyphPlacement& p : layout.Glyphs) {
    TGlyph& g = Glyph(p.Glyph);
    const TRect ink{g.Ink.Left + p.X, g.Ink.Top + p.Y, g.Ink.Right + p.X, g.Ink.Bottom + p.Y};
    const TRect visible = Overlap(ink, area);
    if (visible.Width() <= 0 || visible.Height() <= 0) continue;
    if (g.Direct) {
      RenderDirect(p.Glyph, p.X, p.Y, mask);
      continue;
    }
    const int ox = p.X + g.Left;
    const int oy = p.Y + g.Top;
    for (int y = visible.Top; y < visible.Bottom; ++y) {
      // The image's top-left lies at (ox, oy), so the visible part starts at row y - oy and column
      // visible.Left - ox.
      const uint8_t* src = g.Image.data() + static_cast<size_t>(y - oy) * g.Width + (visible.Left - ox);
      uint8_t* dst = mask.Row(y) + (visible.Left - area.Left);
      for (int x = visible.Left; x < visible.Right; ++x, ++src, ++dst) {
        const unsigned sum = static_cast<unsigned>(*dst) + *src;
        *dst = static_cast<uint8_t>(sum > 255 ? 255 : sum);
      }
    }
  }
  for (const TRect& bar : layout.Bars) mask.FillRect(bar);
}

// ---------------------------------------------------------------------------------------------
// Engine

struct TFontEngine::TResolved {
  // Where a request leads: the font file and index in it, the family name fontconfig matched, and
  // which styles must be synthesised because the match lacks them.
  std::string File;
  int Index = 0;
  std::string Family;
  bool SynthBold = false;
  bool SynthItalic = false;
};

TFontEngine& TFontEngine::Instance() {
  // Built on first use and kept until program exit.
  static TFontEngine engine;
  return engine;
}

TFontEngine::TFontEngine() {
  if (!FcInit()) throw Exception("Cannot initialise the font configuration");
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) throw Exception("Cannot initialise the font rasteriser");
  // The library sits in a shared_ptr with a deleter, so FT_Done_FreeType runs only after the
  // engine and every face have let go of it.
  FLibrary = std::shared_ptr<void>(library, [](void* p) { FT_Done_FreeType(static_cast<FT_Library>(p)); });
}

TFontEngine::~TFontEngine() {
  // Releases fontconfig's caches; faces still in use keep FreeType alive on their own.
  FcFini();
}

// Matches are cached under the name plus two style letters, e.g. "Serif|-i" for italic. Each
// TResolved sits behind a unique_ptr, so the returned reference stays valid when FResolved grows.
const TFontEngine::TResolved& TFontEngine::Resolve(const std::string& name, bool bold, bool italic) {
  const std::string key = name + '|' + (bold ? 'b' : '-') + (italic ? 'i' : '-');
  auto it = FResolved.find(key);
  if (it != FResolved.end()) return *it->second;

  FcPattern* pattern = FcPatternCreate();
  // An empty name asks for the generic sans-serif family.
  const std::string family = name.empty() ? std::string("sans-serif") : name;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // The configuration and default substitutions are applied before matching, as fontconfig's
  // matching expects.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  FcChar8* file = nullptr;
  // With no match, or a match without a file, the lookup throws and nothing is cached, so a later
  // call tries again.
  if (!match || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
    if (match) FcPatternDestroy(match);
    throw Exception("No font found for \"" + family + "\"");
  }
  auto resolved = std::make_unique<TResolved>();
  resolved->File = reinterpret_cast<const char*>(file);
  FcPatternGetInteger(match, FC_INDEX, 0, &resolved->Index);
  FcChar8* matchedFamily = nullptr;
  if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch)
    resolved->Family = reinterpret_cast<const char*>(matchedFamily);
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(match, FC_SLANT, 0, &slant);
  // Bold is synthesised when the match is lighter than demibold, and italic only when the match is
  // upright (an oblique match counts as slanted).
  resolved->SynthBold = bold && weight < FC_WEIGHT_DEMIBOLD;
  resolved->SynthItalic = italic && slant == FC_SLANT_ROMAN;
  FcPatternDestroy(match);
  return *FResolved.emplace(key, std::move(resolved)).first->second;
}

std::string TFontEngine::ResolveFamily(const std::string& name, bool bold, bool italic) {
  return Resolve(name, bold, italic).Family;
}

// Lists the first family name of each scalable font, sorted and without duplicates.
std::vector<std::string> TFontEngine::InstalledFamilies() {
  std::vector<std::string> families;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (!fonts) return families;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch) {
      families.emplace_back(reinterpret_cast<const char*>(family));
    }
  }
  FcFontSetDestroy(fonts);
  std::sort(families.begin(), families.end());
  families.erase(std::unique(families.begin(), families.end()), families.end());
  return families;
}

std::shared_ptr<TFontFace> TFontEngine::Face(const std::string& file, int index,
                                             const std::string& family) {
  // Faces are shared by file and index; the family name is the one from the request that opened
  // the face.
  const std::string key = file + '#' + std::to_string(index);
  auto it = FFaces.find(key);
  if (it != FFaces.end()) return it->second;
  auto face = std::make_shared<TFontFace>(FLibrary, file, index, family);
  FFaces.emplace(key, face);
  return face;
}

// FSized is a most-recently-used list: a hit moves to the back, and a miss builds a font at the
// back, dropping the front entry past 32. A dropped font lives on as long as callers hold it.
std::shared_ptr<TScaledFont> TFontEngine::Acquire(const TFontRequest& request) {
  for (size_t i = 0; i < FSized.size(); ++i) {
    if (FSized[i].first == request) {
      auto entry = std::move(FSized[i]);
      FSized.erase(FSized.begin() + static_cast<ptrdiff_t>(i));
      FSized.push_back(std::move(entry));
      return FSized.back().second;
    }
  }
  const TResolved& r = Resolve(request.Family, request.Bold, request.Italic);
  auto font = std::make_shared<TScaledFont>(Face(r.File, r.Index, r.Family), request, r.SynthBold, r.SynthItalic);
  FSized.emplace_back(request, font);
  if (FSized.size() > kSizedCacheLimit) FSized.erase(FSized.begin());
  return font;
}

}  // namespace kivrano
