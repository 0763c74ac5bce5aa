/*
 * Paints the primitives of the drill pages with cairo. Each page function first paints the whole
 * surface white, then scales the context so that one user unit is one millimetre, draws in
 * millimetres and resets the matrix to identity at the end. Colours arrive as integers whose low
 * byte is red, and CairoColor splits them into channels. CairoGoalSurface builds the goal picture
 * as a premultiplied surface, which CairoEditorPage paints and the caller destroys. Callers create
 * the cairo_t and its surface before calling a page function and destroy them afterwards.
 */
#pragma once

// The peer's side of the page benchmarks: cairo painting the primitives of the drill pages
// (tests/support/DrillLayouts.h) onto an image surface, at dpm dots per millimetre. Used by the
// benchmark programs and by the whole-process peer program bench_peer_cairo_render.

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/DrillLayouts.h"

namespace kivrano::peer {

using namespace kivrano::testing;

// Takes the low byte as red, the next as green and the third as blue, ignoring the top byte;
// 0x00A5FF gives red 1.0, green 165/255 and blue 0.
inline void CairoColor(cairo_t* cr, int32_t c) {
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

// The white paint runs before the scale, in device pixels, so it covers the whole surface whatever
// the page size; the scale stays on the context until the page function calls
// cairo_identity_matrix.
inline void CairoPaper(cairo_t* cr, double dpm) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, dpm, dpm);
}

// A line with a filled head at its end, as the arrows of the pages.
inline void CairoArrow(cairo_t* cr, double x0, double y0, double x1, double y1, double width) {
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  // Stroking empties the path, so the head below starts a path of its own and is filled, not
  // stroked at this width.
  cairo_stroke(cr);
  // The head is a triangle with its tip at the end point and two corners 3 mm back, 0.4 radians to
  // either side of the line's direction.
  const double a = std::atan2(y1 - y0, x1 - x0);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x1 - 3 * std::cos(a - 0.4), y1 - 3 * std::sin(a - 0.4));
  cairo_line_to(cr, x1 - 3 * std::cos(a + 0.4), y1 - 3 * std::sin(a + 0.4));
  cairo_close_path(cr);
  cairo_fill(cr);
}

// Only builds the path, with the apex at the middle of the top edge and the base along the bottom;
// callers fill or stroke it.
inline void CairoTriangle(cairo_t* cr, double x, double y, double w, double h) {
  cairo_move_to(cr, x + w / 2, y);
  cairo_line_to(cr, x + w, y + h);
  cairo_line_to(cr, x, y + h);
  cairo_close_path(cr);
}

// Draws the pitch outline, boxes, centre circle and halfway line on a portrait page, then the
// players, arrows and freehand strokes that the layout functions return for this page number.
inline void CairoPitchPage(cairo_t* cr, double dpm, int page) {
  CairoPaper(cr, dpm);
  CairoColor(cr, kPitchGreen);
  cairo_set_line_width(cr, 0.6);
  cairo_rectangle(cr, 15, 18, 180, 260);
  cairo_rectangle(cr, 55, 18, 100, 40);
  cairo_rectangle(cr, 55, 238, 100, 40);
  cairo_stroke(cr);
  cairo_arc(cr, 105, 148, 20, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_move_to(cr, 15, 148);
  cairo_line_to(cr, 195, 148);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 0.3);
  for (int i = 0; i < kDrillPlayers; ++i) {
    const TPitchPlayer p = PitchPlayer(page, i);
    if (p.Triangle) {
      CairoTriangle(cr, p.Left, p.Top, 8, 8);
    } else {
      // A disc of radius 4 centred in the player's 8 by 8 box, the same box the triangle fills.
      cairo_new_sub_path(cr);
      cairo_arc(cr, p.Left + 4, p.Top + 4, 4, 0, 2 * M_PI);
    }
    CairoColor(cr, p.Kit);
    // fill_preserve keeps the path, so the black stroke outlines the same shape over the kit
    // colour.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_stroke(cr);
  }
  CairoColor(cr, kArrowNavy);
  for (int i = 0; i < kDrillArrows; ++i) {
    const TPitchArrow a = PitchArrow(page, i);
    CairoArrow(cr, a.X0, a.Y0, a.X1, a.Y1, 0.5);
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.5);
  for (int i = 0; i < kDrillStrokes; ++i) {
    // With no current point after the previous stroke, the first line_to acts as a move_to, so
    // each stroke begins at its first point.
    for (const auto& [x, y] : PitchStroke(page, i)) cairo_line_to(cr, x, y);
    cairo_stroke(cr);
  }
  // Undoes the millimetre scale, leaving the caller's context in device pixels.
  cairo_identity_matrix(cr);
}

// Arrows run from the item's top-left corner to its bottom-right corner; every other item is drawn
// about its centre and turned by its angle, negated so that positive degrees turn anticlockwise on
// the downward y axis.
inline void CairoBusyPage(cairo_t* cr, double dpm, const std::vector<TBusyItem>& items) {
  CairoPaper(cr, dpm);
  for (const TBusyItem& item : items) {
    if (item.Kind == bkArrow) {
      CairoColor(cr, item.Color);
      CairoArrow(cr, item.Left, item.Top, item.Left + item.Width, item.Top + item.Height, 0.5);
      continue;
    }
    // save and restore limit the translation and rotation to this item.
    cairo_save(cr);
    cairo_translate(cr, item.Left + item.Width / 2, item.Top + item.Height / 2);
    cairo_rotate(cr, -item.Angle * M_PI / 180);
    const double x = -item.Width / 2, y = -item.Height / 2;
    if (item.Kind == bkBox) {
      cairo_rectangle(cr, x, y, item.Width, item.Height);
      CairoColor(cr, item.Color);
      cairo_set_line_width(cr, 0.4);
      cairo_stroke(cr);
    } else {
      if (item.Kind == bkPlayer) {
        // Discs use Width/2 as their radius and ignore Height; any kind that is not a box, an
        // arrow or a player is drawn as a triangle.
        cairo_arc(cr, 0, 0, item.Width / 2, 0, 2 * M_PI);
      } else {
        CairoTriangle(cr, x, y, item.Width, item.Height);
      }
      CairoColor(cr, item.Color);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_set_line_width(cr, 0.3);
      cairo_stroke(cr);
    }
    cairo_restore(cr);
  }
  cairo_identity_matrix(cr);
}

// The editor's page (landscape): field, players, a cone, two runs, a title, a note and the picture.
inline void CairoEditorPage(cairo_t* cr, double dpm, cairo_surface_t* goal) {
  CairoPaper(cr, dpm);
  cairo_rectangle(cr, 20, 20, 257, 170);
  CairoColor(cr, 0x32A02E);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 0.25);
  const int32_t kits[] = {0x2020D0, 0xD07020};
  for (int i = 0; i < 8; ++i) {
    cairo_arc(cr, 54 + 25 * i, 64 + 30 * (i % 3), 4, 0, 2 * M_PI);
    CairoColor(cr, kits[i % 2]);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_stroke(cr);
  }
  CairoTriangle(cr, 140, 150, 7, 7);
  CairoColor(cr, 0x00A5FF);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  CairoArrow(cr, 60, 70, 170, 120, 0.7);
  CairoArrow(cr, 90, 160, 230, 60, 0.7);
  CairoArrow(cr, 91, 161, 231, 61, 0.7);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_font_size(cr, 7);
  cairo_move_to(cr, 30, 31);
  cairo_show_text(cr, "Positiespel 4 tegen 2");
  cairo_set_font_size(cr, 3.5);
  cairo_move_to(cr, 200, 154);
  cairo_show_text(cr, "Twee toetsen balbezit,");
  cairo_move_to(cr, 200, 158.5);
  cairo_show_text(cr, "daarna snel omschakelen naar het doel.");
  // 60 x 40 pixels at 150 dots per inch.
  cairo_save(cr);
  cairo_translate(cr, 240, 95);
  // Each goal pixel becomes 25.4/150, about 0.169 mm, with the picture's corner at (240, 95) mm.
  cairo_scale(cr, 25.4 / 150, 25.4 / 150);
  cairo_set_source_surface(cr, goal, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_identity_matrix(cr);
}

// The goal picture as a cairo surface (premultiplied ARGB).
inline cairo_surface_t* CairoGoalSurface() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kGoalWidth, kGoalHeight);
  // The flush before the direct writes and cairo_surface_mark_dirty after them are the pair cairo
  // needs around changes to an image surface's data.
  cairo_surface_flush(s);
  const std::vector<uint32_t> pixels = GoalPixels();
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < kGoalHeight; ++y) {
    // Rows step by the stride cairo chose, which may be wider than four bytes per pixel.
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < kGoalWidth; ++x) {
      const uint32_t c = pixels[static_cast<size_t>(y) * kGoalWidth + x];
      // The source words are taken as unpremultiplied, and each channel is scaled by alpha with
      // rounding; 200 at alpha 128 gives (25600 + 127) / 255 = 100.
      const uint32_t a = c >> 24;
      auto mul = [a](uint32_t v) { return (v * a + 127) / 255; };
      row[x] = (a << 24) | (mul((c >> 16) & 0xFF) << 16) | (mul((c >> 8) & 0xFF) << 8) | mul(c & 0xFF);
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

// The page sizes in millimetres by page name.
inline bool CairoLandscape(const std::string& page) { return page == "editor"; }

}  // namespace kivrano::peer
