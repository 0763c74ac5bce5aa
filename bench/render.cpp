// Page rendering beside cairo painting the same primitives: a plain page, the print benchmark's
// pitch page and the editor's drill page painted through PrintTo at 5 and 11.8 dots per mm, into
// a fresh picture and into a reused one; the same with the page written as PNG as kivrano-cli
// writes it (the peer: cairo's own PNG writer); busy pages of
// 1000, 5000 and 20,000 shapes with the peak heap of the render.
//
// KIVRANO_BENCH_DRAWINGS=DIR writes the pages as drawings (plain.hsf, pitch.hsf, editor.hsf,
// busy1000.hsf, busy5000.hsf, busy20000.hsf) for whole-process runs of kivrano-cli render beside
// bench_peer_cairo_render, and exits.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "CairoPages.h"
#include "base/Stream.h"
#include "engine/dtpDocument.h"
#include "engine/dtpPage.h"
#include "platform/Canvas.h"
#include "platform/Printer.h"
#include "raster/Bitmap32.h"
#include "shapes/dtpShapeClasses.h"
#include "storage/PngCodec.h"
#include "support/DrillPages.h"

namespace kivrano {
namespace {

constexpr float kMediumDpm = static_cast<float>(300 / 25.4);

std::string PictureFile() { return (std::filesystem::temp_directory_path() / "kivrano_bench_goal.png").string(); }

// One drawing of one page, by name: plain, pitch, editor, busyN.
std::unique_ptr<TdtpDocument> PageDocument(const std::string& name) {
  RegisterStandardShapeClasses();
  auto doc = std::make_unique<TdtpDocument>();
  doc->SetUndoEnabled(false);
  doc->LockUndo();
  if (name == "pitch") testing::BuildPitchPage(*doc, 0);
  if (name == "editor") testing::BuildEditorDrillPage(*doc, PictureFile());
  if (name.rfind("busy", 0) == 0) testing::BuildBusyPage(*doc, std::atoi(name.c_str() + 4));
  doc->UnlockUndo();
  return doc;
}

TdtpDocument& SharedPage(const std::string& name) {
  static std::map<std::string, std::unique_ptr<TdtpDocument>> pages;
  auto& doc = pages[name];
  if (!doc) doc = PageDocument(name);
  return *doc;
}

// As kivrano-cli render: PrintTo onto a white picture of the page's size.
void RenderPicture(TdtpPage& page, float dpm, TBitmap32& picture) {
  picture.SetSize(RoundToInt(dpm * page.DocWidth()), RoundToInt(dpm * page.DocHeight()));
  TCanvas canvas(picture, clWhite32);
  page.PrintTo(canvas, TRect{0, 0, picture.Width(), picture.Height()}, false, false, 0, dpm);
}

size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Bands onto the picture, sampling the heap after each band: shape caches are held then. Every
// band goes through StretchBand, also one that could be rendered in place.
class THeapSamplingTarget : public TCanvasBandTarget {
 public:
  using TCanvasBandTarget::TCanvasBandTarget;
  void StretchBand(const TRect& device, const TBitmap32& band) override {
    peak = std::max(peak, HeapInUse());
    TCanvasBandTarget::StretchBand(device, band);
  }
  TBitmap32* WholeSurfaceFor(const TRect&, int, int) override { return nullptr; }
  size_t peak = 0;
};

float DpmOf(const benchmark::State& state) { return state.range(0) == 5 ? 5.0f : kMediumDpm; }

// ---- ours ----

void BM_Paint(benchmark::State& state, const std::string& name, bool reuse) {
  TdtpDocument& doc = SharedPage(name);
  const float dpm = DpmOf(state);
  TBitmap32 kept;
  for (auto _ : state) {
    if (reuse) {
      RenderPicture(*doc.Pages(0), dpm, kept);
      benchmark::DoNotOptimize(kept.Bits());
    } else {
      TBitmap32 picture;
      RenderPicture(*doc.Pages(0), dpm, picture);
      benchmark::DoNotOptimize(picture.Bits());
    }
  }
}

void BM_PaintPng(benchmark::State& state, const std::string& name) {
  TdtpDocument& doc = SharedPage(name);
  const float dpm = DpmOf(state);
  int64_t bytes = 0;
  for (auto _ : state) {
    TBitmap32 picture;
    RenderPicture(*doc.Pages(0), dpm, picture);
    bytes = static_cast<int64_t>(EncodeOpaquePngFast(TPixelView{picture.Bits(), picture.Width(), picture.Height()}).size());
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["png_KiB"] = static_cast<double>(bytes) / 1024;
}

// The busy pages as kivrano-cli renders them, and once beforehand with the heap in use at the
// fullest band above the heap before the render: the caches held (surfaces of 4 MiB and more are
// mapped apart from the heap and not counted).
void BM_Busy(benchmark::State& state, const std::string& name) {
  TdtpDocument& doc = SharedPage(name);
  const float dpm = DpmOf(state);
  TdtpPage& page = *doc.Pages(0);
  size_t peak = 0;
  {
    TBitmap32 picture;
    picture.SetSize(RoundToInt(dpm * page.DocWidth()), RoundToInt(dpm * page.DocHeight()));
    const size_t before = HeapInUse();
    TCanvas canvas(picture);
    THeapSamplingTarget target(canvas);
    page.PrintTo(target, TRect{0, 0, picture.Width(), picture.Height()}, false, false, 0, dpm);
    peak = target.peak - std::min(target.peak, before);
  }
  for (auto _ : state) {
    TBitmap32 picture;
    RenderPicture(page, dpm, picture);
    benchmark::DoNotOptimize(picture.Bits());
  }
  state.counters["heap_MiB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["picture_MiB"] =
      dpm * page.DocWidth() * dpm * page.DocHeight() * 4 / (1 << 20);
}

// ---- cairo ----

void CairoPaint(cairo_t* cr, const std::string& name, double dpm) {
  static cairo_surface_t* goal = peer::CairoGoalSurface();
  static std::map<std::string, std::vector<testing::TBusyItem>> busy;
  if (name == "plain") peer::CairoPaper(cr, dpm);
  if (name == "pitch") peer::CairoPitchPage(cr, dpm, 0);
  if (name == "editor") peer::CairoEditorPage(cr, dpm, goal);
  if (name.rfind("busy", 0) == 0) {
    auto& items = busy[name];
    if (items.empty()) items = testing::BusyItems(std::atoi(name.c_str() + 4));
    peer::CairoBusyPage(cr, dpm, items);
  }
}

cairo_status_t CountBytes(void* closure, const unsigned char*, unsigned int length) {
  *static_cast<int64_t*>(closure) += length;
  return CAIRO_STATUS_SUCCESS;
}

void BM_Peer_Cairo(benchmark::State& state, const std::string& name, bool reuse, bool png) {
  const double dpm = DpmOf(state);
  const bool landscape = peer::CairoLandscape(name);
  const int w = static_cast<int>(std::nearbyint(dpm * (landscape ? 297 : 210)));
  const int h = static_cast<int>(std::nearbyint(dpm * (landscape ? 210 : 297)));
  cairo_surface_t* kept = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  int64_t bytes = 0;
  for (auto _ : state) {
    cairo_surface_t* surface = reuse ? kept : cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    CairoPaint(cr, name, dpm);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (png) {
      bytes = 0;
      cairo_surface_write_to_png_stream(surface, CountBytes, &bytes);
    }
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    if (!reuse) cairo_surface_destroy(surface);
  }
  cairo_surface_destroy(kept);
  if (png) state.counters["png_KiB"] = static_cast<double>(bytes) / 1024;
}

void Register() {
  for (const char* page : {"plain", "pitch", "editor"}) {
    const std::string name = page;
    for (bool reuse : {false, true}) {
      const std::string how = reuse ? "Reused/" : "Fresh/";
      benchmark::RegisterBenchmark(("BM_Paint/" + how + name).c_str(),
                                   [=](benchmark::State& s) { BM_Paint(s, name, reuse); })
          ->Arg(5)->Arg(12)->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("BM_Peer_CairoPaint/" + how + name).c_str(),
                                   [=](benchmark::State& s) { BM_Peer_Cairo(s, name, reuse, false); })
          ->Arg(5)->Arg(12)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(("BM_PaintPng/" + name).c_str(), [=](benchmark::State& s) { BM_PaintPng(s, name); })
        ->Arg(5)->Arg(12)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_Peer_CairoPaintPng/" + name).c_str(),
                                 [=](benchmark::State& s) { BM_Peer_Cairo(s, name, false, true); })
        ->Arg(5)->Arg(12)->Unit(benchmark::kMillisecond);
  }
  for (const char* page : {"busy1000", "busy5000", "busy20000"}) {
    const std::string name = page;
    auto* ours = benchmark::RegisterBenchmark(("BM_Busy/" + name).c_str(), [=](benchmark::State& s) { BM_Busy(s, name); });
    auto* peer = benchmark::RegisterBenchmark(("BM_Peer_CairoBusy/" + name).c_str(),
                                              [=](benchmark::State& s) { BM_Peer_Cairo(s, name, true, false); });
    for (auto* b : {ours, peer}) {
      b->Arg(5)->Unit(benchmark::kMillisecond);
      if (name != "busy20000") b->Arg(12);
    }
  }
}

// Writes the pages as drawings for whole-process runs.
void WriteDrawings(const std::string& folder) {
  std::filesystem::create_directories(folder);
  for (const char* name : {"plain", "pitch", "editor", "busy1000", "busy5000", "busy20000"}) {
    PageDocument(name)->SaveToFile(folder + "/" + name + ".hsf");
  }
}

}  // namespace
}  // namespace kivrano

int main(int argc, char** argv) {
  if (const char* folder = std::getenv("KIVRANO_BENCH_DRAWINGS")) {
    kivrano::WriteDrawings(folder);
    return 0;
  }
  kivrano::Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
