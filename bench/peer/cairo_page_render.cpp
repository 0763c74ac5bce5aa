// The whole-process peer of `kivrano-cli render`: paints one of the drill pages with cairo and
// writes it as a PNG file, as a plain cairo program would. Built with the benchmarks only.
//
//   bench_peer_cairo_render PAGE DPM OUT.png
//   PAGE: plain, pitch, editor, busy1000, busy5000 or busy20000 (A4; editor is landscape)

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CairoPages.h"

int main(int argc, char** argv) {
  using namespace kivrano::peer;
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s PAGE DPM OUT.png\n", argv[0]);
    return 2;
  }
  const std::string page = argv[1];
  const double dpm = std::atof(argv[2]);
  const bool landscape = CairoLandscape(page);
  const int w = static_cast<int>(std::nearbyint(dpm * (landscape ? 297 : 210)));
  const int h = static_cast<int>(std::nearbyint(dpm * (landscape ? 210 : 297)));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(surface);
  if (page == "plain") {
    CairoPaper(cr, dpm);
  } else if (page == "pitch") {
    CairoPitchPage(cr, dpm, 0);
  } else if (page == "editor") {
    cairo_surface_t* goal = CairoGoalSurface();
    CairoEditorPage(cr, dpm, goal);
    cairo_surface_destroy(goal);
  } else if (page.rfind("busy", 0) == 0) {
    CairoBusyPage(cr, dpm, BusyItems(std::atoi(page.c_str() + 4)));
  } else {
    std::fprintf(stderr, "unknown page %s\n", page.c_str());
    return 2;
  }
  cairo_destroy(cr);
  const cairo_status_t status = cairo_surface_write_to_png(surface, argv[3]);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "%s\n", cairo_status_to_string(status));
    return 1;
  }
  return 0;
}
