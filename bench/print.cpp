// Printing and page rendering: the 25 drill pages of a drawing rendered with PrintTo at 5 dots per
// mm (also encoded as PNG), and one A4 page at 600 dots per inch through the 32 bands. The peer
// draws similar content (pitch lines, filled player discs, arrows, strokes) with cairo.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CairoPages.h"
#include "base/Stream.h"
#include "engine/dtpDocument.h"
#include "engine/dtpPage.h"
#include "platform/Canvas.h"
#include "platform/HeadlessPrinter.h"
#include "platform/Printer.h"
#include "raster/Bitmap32.h"
#include "shapes/dtpShapeClasses.h"
#include "storage/dtpRasterFormats.h"
#include "support/DrillPages.h"

namespace {

using namespace kivrano;

constexpr int kPages = 25;
constexpr float kDpm = 5;

TdtpDocument& DrillDocument() {
  static TdtpDocument* doc = [] {
    RegisterStandardShapeClasses();
    auto* d = new TdtpDocument();
    d->SetUndoEnabled(false);
    for (int p = 1; p < kPages; ++p) d->AddPage(nullptr);
    for (int p = 0; p < kPages; ++p) {
      d->SetCurrentPageIndex(p);
      testing::BuildPitchPage(*d, p);
    }
    d->SetCurrentPageIndex(0);
    return d;
  }();
  return *doc;
}

void RenderPage(TdtpPage& page, TBitmap32& picture) {
  picture.SetSize(static_cast<int>(std::nearbyint(kDpm * page.DocWidth())),
                  static_cast<int>(std::nearbyint(kDpm * page.DocHeight())));
  picture.Clear(clWhite32);
  TCanvas canvas(picture);
  page.PrintTo(canvas, TRect{0, 0, picture.Width(), picture.Height()}, false, false, 0, kDpm);
}

void BM_PrintToAllPages(benchmark::State& state) {
  TdtpDocument& doc = DrillDocument();
  TBitmap32 picture;
  // KIVRANO_PICTURES names a folder to receive the first page as a picture to look at.
  if (const char* folder = std::getenv("KIVRANO_PICTURES")) {
    RenderPage(*doc.Pages(0), picture);
    TdtpImageFiler filer;
    filer.SetFileName(std::string(folder) + "/bench_print_page1.png");
    filer.SaveBitmap(&picture);
  }
  for (auto _ : state) {
    for (int p = 0; p < kPages; ++p) RenderPage(*doc.Pages(p), picture);
    benchmark::DoNotOptimize(picture.GetPixel(0, 0));
  }
  state.counters["pages/s"] = benchmark::Counter(kPages, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PrintToAllPages)->Unit(benchmark::kMillisecond);

void BM_PrintToAllPagesPng(benchmark::State& state) {
  TdtpDocument& doc = DrillDocument();
  TBitmap32 picture;
  TdtpPngFormat png;
  for (auto _ : state) {
    int64_t bytes = 0;
    for (int p = 0; p < kPages; ++p) {
      RenderPage(*doc.Pages(p), picture);
      TMemoryStream stream;
      png.SaveToStream(stream, picture);
      bytes += stream.Size();
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_PrintToAllPagesPng)->Unit(benchmark::kMillisecond);

// Counts the band pixels and drops them: the rendering side of printing alone.
class TDiscardingTarget : public IBandTarget {
 public:
  void StretchBand(const TRect&, const TBitmap32& band) override {
    ++bands;
    pixels += static_cast<int64_t>(band.Width()) * band.Height();
  }
  int bands = 0;
  int64_t pixels = 0;
};

void BM_PrintA4PageHighQualityBands(benchmark::State& state) {
  TdtpDocument& doc = DrillDocument();
  TDiscardingTarget target;
  for (auto _ : state) {
    doc.Pages(1)->PrintTo(target, TRect{0, 0, 4961, 7016}, false, false, 0, 600 / 25.4f);
  }
  state.counters["bands/page"] = static_cast<double>(target.bands) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PrintA4PageHighQualityBands)->Unit(benchmark::kMillisecond);

// The whole job at 600 dots per inch onto a 300 dots-per-inch sheet, halftone stretching included.
void BM_PrintPagesHighQualityJob(benchmark::State& state) {
  TdtpDocument& doc = DrillDocument();
  TPrinterGeometry g;
  g.PhysicalWidth = g.PageWidth = 2480;
  g.PhysicalHeight = g.PageHeight = 3508;
  g.Dpi = 300;
  THeadlessPrinter printer(g);
  IPrinter* previous = SetPrinter(&printer);
  doc.SetPrintQuality(pqHigh);
  for (auto _ : state) doc.PrintPage(1);
  doc.SetPrintQuality(pqLow);
  SetPrinter(previous);
}
BENCHMARK(BM_PrintPagesHighQualityJob)->Unit(benchmark::kMillisecond);

// ---- peer: cairo drawing the same kind of page ----

cairo_status_t CountBytes(void* closure, const unsigned char*, unsigned int length) {
  *static_cast<int64_t*>(closure) += length;
  return CAIRO_STATUS_SUCCESS;
}

void CairoAllPages(benchmark::State& state, bool png) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1050, 1485);
  for (auto _ : state) {
    int64_t bytes = 0;
    for (int p = 0; p < kPages; ++p) {
      cairo_t* cr = cairo_create(surface);
      peer::CairoPitchPage(cr, kDpm, p);
      cairo_destroy(cr);
      cairo_surface_flush(surface);
      if (png) cairo_surface_write_to_png_stream(surface, CountBytes, &bytes);
    }
    benchmark::DoNotOptimize(bytes);
  }
  cairo_surface_destroy(surface);
}

void BM_Peer_CairoAllPages(benchmark::State& state) { CairoAllPages(state, false); }
BENCHMARK(BM_Peer_CairoAllPages)->Unit(benchmark::kMillisecond);

void BM_Peer_CairoAllPagesPng(benchmark::State& state) { CairoAllPages(state, true); }
BENCHMARK(BM_Peer_CairoAllPagesPng)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
