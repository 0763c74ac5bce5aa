// Groups nested 997 deep in a view with a window: pasting the chain from the clipboard, opening a
// drawing holding it, and the first paint after opening. Loading used to repaint every shape on
// its own, each walking up the whole chain for its page coordinates. No peer does this job.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/dtpDocument.h"
#include "engine/dtpPage.h"
#include "platform/HeadlessViewHost.h"
#include "shapes/dtpShapeClasses.h"
#include "support/NestedGroups.h"

namespace kivrano {
namespace {

namespace fs = std::filesystem;

constexpr int kDepth = 997;

struct View {
  THeadlessViewHost host{1600, 1000};
  TdtpDocument doc;
  View() {
    RegisterStandardShapeClasses();
    doc.SetHost(&host);
    doc.NewDocument();
  }
  ~View() { doc.SetHost(nullptr); }
};

std::string ChainSelection() {
  View source;
  source.doc.LockUndo();
  test::AddNestedGroups(*source.doc.CurrentPage(), kDepth)->SetSelected(true);
  source.doc.UnlockUndo();
  return source.doc.SelectionToXml();
}

const std::string& ChainDrawing() {
  static const std::string file = [] {
    const fs::path path = fs::temp_directory_path() / ("kivrano_bench_nesting_" + std::to_string(getpid()) + ".hsf");
    View source;
    source.doc.LockUndo();
    test::AddNestedGroups(*source.doc.CurrentPage(), kDepth);
    source.doc.UnlockUndo();
    source.doc.SaveToFile(path.string());
    return path.string();
  }();
  return file;
}

void BM_PasteDeepChain(benchmark::State& state) {
  const std::string clipboard = ChainSelection();
  for (auto _ : state) {
    View view;
    benchmark::DoNotOptimize(view.doc.PasteXml(clipboard));
  }
  state.counters["text_bytes"] = static_cast<double>(clipboard.size());
}
BENCHMARK(BM_PasteDeepChain)->Unit(benchmark::kMillisecond);

void BM_OpenDeepChain(benchmark::State& state) {
  const std::string& file = ChainDrawing();
  for (auto _ : state) {
    View view;
    view.doc.LoadFromFile(file);
  }
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(file));
}
BENCHMARK(BM_OpenDeepChain)->Unit(benchmark::kMillisecond);

void BM_OpenAndPaintDeepChain(benchmark::State& state) {
  const std::string& file = ChainDrawing();
  for (auto _ : state) {
    View view;
    view.doc.LoadFromFile(file);
    view.doc.Paint(TRect{0, 0, 1600, 1000});
  }
}
BENCHMARK(BM_OpenAndPaintDeepChain)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kivrano

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::error_code ec;
  std::filesystem::remove(kivrano::ChainDrawing(), ec);
  return 0;
}
