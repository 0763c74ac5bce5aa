// The commands of kivrano-cli: info, render and thumbnail; pdf and script are handed to kivrano-cli-qt.

#include "cli/CliCommands.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>

#include "base/Exception.h"
#include "base/Stream.h"
#include "cli/CliArguments.h"
#include "engine/dtpDocument.h"
#include "engine/dtpPage.h"
#include "platform/BmpCodec.h"
#include "platform/Canvas.h"
#include "raster/Bitmap32.h"
#include "storage/PngCodec.h"
#include "raster/Resamplers.h"
#include "storage/SingleFileStorage.h"
#include "storage/dtpRasterFormats.h"

namespace kivrano::cli {

namespace {

constexpr float kDefaultRenderDpm = 5;
constexpr float kMaxRenderDpm = 40;
constexpr int kMaxThumbnailSide = 4000;

float ParseFloat(const std::string& text, const std::string& what) {
  size_t used = 0;
  float value = 0;
  try {
    value = std::stof(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || !std::isfinite(value)) throw EUsage(what + " must be a number: " + text);
  return value;
}

// The picture formats written by extension.
bool IsPictureName(const std::string& fileName) {
  const std::string ext = LowerCaseExtension(fileName);
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".gif" || ext == ".bmp";
}

std::string RequiredPictureOutput(const TArguments& a) {
  const std::string out = RequiredOutput(a);
  if (!IsPictureName(out)) throw EUsage("the output must end in .png, .jpg, .gif or .bmp: " + out);
  return out;
}

// Pages and thumbnails are opaque: PNG files are written as RGB, tuned for speed; the other formats
// get the picture with its alpha made opaque.
void WritePicture(TBitmap32& picture, const std::string& fileName) {
  const std::string ext = LowerCaseExtension(fileName);
  if (ext == ".png") {
    const std::vector<uint8_t> bytes = EncodeOpaquePngFast(TPixelView{picture.Bits(), picture.Width(), picture.Height()});
    TFileStream stream(fileName, fmCreate);
    WriteBytes(stream, bytes);
    return;
  }
  picture.ResetAlpha();
  if (ext == ".jpg" || ext == ".jpeg") {
    TFileStream stream(fileName, fmCreate);
    SaveJpegToStream(picture, stream, 90);
    return;
  }
  TdtpImageFiler filer;
  filer.SetFileName(fileName);
  filer.SaveBitmap(&picture);
}

// OUT.png with the number n before the extension: OUTn.png.
std::string NumberedName(const std::string& fileName, int n) {
  const std::string ext = LowerCaseExtension(fileName);
  return fileName.substr(0, fileName.size() - ext.size()) + std::to_string(n) + fileName.substr(fileName.size() - ext.size());
}

// ---- info ----

void ListShape(std::ostream& out, const TdtpShape& shape, int depth) {
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << shape.ClassName() << " \"" << shape.Name() << "\" at ("
      << shape.DocLeft() << ", " << shape.DocTop() << ") size " << shape.DocWidth() << " x " << shape.DocHeight()
      << " mm";
  if (shape.DocAngle() != 0) out << ", turned " << shape.DocAngle() << " degrees";
  out << "\n";
  for (int i = 0; i < shape.GetShapeCount(); ++i) ListShape(out, *shape.GetShape(i), depth + 1);
}

int Info(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const TArguments a = ParseArguments(args, {}, {});
  auto document = OpenDrawing(a.drawing);
  out << std::setprecision(6);
  out << "Drawing: " << a.drawing << "\n";
  out << "Pages: " << document->PageCount() << "\n";
  for (int i = 0; i < document->PageCount(); ++i) {
    TdtpPage* page = document->Pages(i);
    page->EnsureLoaded();
    out << "Page " << i + 1 << ": " << page->DocWidth() << " x " << page->DocHeight() << " mm"
        << (page->IsDefaultPage() ? " (default page)" : "") << ", " << page->GetShapeCount() << " shapes\n";
    for (int j = 0; j < page->GetShapeCount(); ++j) ListShape(out, *page->GetShape(j), 1);
  }
  if (TSingleStorage* archive = document->Archive()) {
    out << "Archive streams: " << archive->StreamCount() << "\n";
    for (int i = 0; i < archive->StreamCount(); ++i) {
      TStoreStream* stream = archive->Streams(i);
      out << "  " << stream->Name() << ": " << stream->RecordedSize() << " bytes\n";
    }
    out << "File size: " << archive->FileSize() << " bytes, data " << archive->DataSize() << " bytes, wasted space "
        << archive->WastedSpace() << " bytes\n";
  }
  WarnOfLosses(*document, err);
  return exOk;
}

// ---- drawing pages into pictures ----

// Below this many dots per millimetre thin lines (a 0.2 mm goal net, a 0.3 mm touchline) fall
// between pixels and vanish in places; such pages are drawn larger and reduced by area averaging,
// which keeps every line as a lighter, continuous line.
constexpr float kSharpDpm = 4;
constexpr int kMaxOversampling = 8;
constexpr int64_t kMaxOversampledPixels = int64_t{64} << 20;

// Draws the page into the rectangle r of picture at dpm dots per millimetre.
void DrawPage(TdtpPage& page, TBitmap32& picture, const TRect& r, float dpm) {
  int factor = dpm < kSharpDpm ? std::min(static_cast<int>(std::ceil(kSharpDpm / dpm)), kMaxOversampling) : 1;
  while (factor > 1 && int64_t{r.Width()} * r.Height() * factor * factor > kMaxOversampledPixels) --factor;
  // White wherever the page does not reach; filled only when a band does not cover the picture.
  if (factor == 1) {
    TCanvas canvas(picture, clWhite32);
    page.PrintTo(canvas, r, false, false, 0, dpm);
    return;
  }
  TBitmap32 large;
  if (!large.SetSize(r.Width() * factor, r.Height() * factor)) throw Exception("Out of memory for the picture");
  TCanvas canvas(large, clWhite32);
  page.PrintTo(canvas, TRect{0, 0, large.Width(), large.Height()}, false, false, 0, dpm * static_cast<float>(factor));
  large.ResetAlpha();
  BoxShrink(picture, r, large, TRect{0, 0, large.Width(), large.Height()});
}

// A picture of the given size, refused beyond what a page picture may take.
void PreparePicture(TBitmap32& picture, float w, float h) {
  // The largest page (5 m a side) at the highest resolution stays far below int range.
  if (!(w >= 1 && h >= 1 && w * h <= 2e8f)) throw Exception("Page too large to render at this resolution");
  if (!picture.SetSize(static_cast<int>(w), static_cast<int>(h))) throw Exception("Out of memory for the picture");
}

// ---- render ----

void RenderPage(TdtpPage& page, float dpm, const std::string& fileName) {
  page.EnsureLoaded();
  TBitmap32 picture;
  PreparePicture(picture, std::nearbyint(dpm * page.DocWidth()), std::nearbyint(dpm * page.DocHeight()));
  DrawPage(page, picture, TRect{0, 0, picture.Width(), picture.Height()}, dpm);
  WritePicture(picture, fileName);
}

int Render(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const TArguments a = ParseArguments(args, {"--page", "--dpm", "-o"}, {"--all"});
  const std::string output = RequiredPictureOutput(a);
  if (a.Has("--all") && a.Has("--page")) throw EUsage("--page and --all exclude each other");
  const int pageNumber = a.Has("--page") ? ParseInt(*a.Value("--page"), "--page") : 1;
  const float dpm = a.Has("--dpm") ? ParseFloat(*a.Value("--dpm"), "--dpm") : kDefaultRenderDpm;
  if (!(dpm > 0 && dpm <= kMaxRenderDpm)) throw EUsage("--dpm must lie above 0 and at most 40");
  auto document = OpenDrawing(a.drawing);
  if (a.Has("--all")) {
    for (int i = 0; i < document->PageCount(); ++i) {
      const std::string name = NumberedName(output, i + 1);
      RenderPage(*document->Pages(i), dpm, name);
      out << name << "\n";
    }
    WarnOfLosses(*document, err);
    return exOk;
  }
  TdtpPage* page = document->Pages(pageNumber - 1);
  if (!page) {
    throw Exception("Page " + std::to_string(pageNumber) + " does not exist: the drawing has " +
                    std::to_string(document->PageCount()) + " pages");
  }
  RenderPage(*page, dpm, output);
  out << output << "\n";
  WarnOfLosses(*document, err);
  return exOk;
}

// ---- thumbnail ----

struct TThumbnailSize {
  int Width = 0, Height = 0;  // 0 x 0: the stored thumbnail
  bool PageShaped = false;    // --size N: the picture takes the page's proportions
};

TThumbnailSize ParseThumbnailSize(const std::optional<std::string>& text) {
  TThumbnailSize size;
  if (!text) return size;
  const size_t x = text->find_first_of("xX");
  if (x == std::string::npos) {
    size.Width = size.Height = ParseInt(*text, "--size");
    size.PageShaped = true;
  } else {
    size.Width = ParseInt(text->substr(0, x), "--size");
    size.Height = ParseInt(text->substr(x + 1), "--size");
  }
  if (size.Width < 3 || size.Height < 3 || size.Width > kMaxThumbnailSide || size.Height > kMaxThumbnailSide) {
    throw EUsage("--size must lie between 3 and 4000 pixels a side: " + *text);
  }
  return size;
}

// The page fitted into the size: centred in a picture of exactly that size, or alone in a picture
// of its own proportions.
void RenderThumbnail(TdtpPage& page, const TThumbnailSize& size, TBitmap32& picture) {
  page.EnsureLoaded();
  if (!(page.DocWidth() > 0 && page.DocHeight() > 0)) throw Exception("Page 1 has no size");
  const float dpm = std::min(static_cast<float>(size.Width) / page.DocWidth(),
                             static_cast<float>(size.Height) / page.DocHeight());
  const int w = std::max(1, static_cast<int>(std::nearbyint(dpm * page.DocWidth())));
  const int h = std::max(1, static_cast<int>(std::nearbyint(dpm * page.DocHeight())));
  if (size.PageShaped) {
    PreparePicture(picture, static_cast<float>(w), static_cast<float>(h));
    DrawPage(page, picture, TRect{0, 0, w, h}, dpm);
    return;
  }
  PreparePicture(picture, static_cast<float>(size.Width), static_cast<float>(size.Height));
  picture.Clear(clWhite32);
  const int left = (size.Width - w) / 2, top = (size.Height - h) / 2;
  DrawPage(page, picture, TRect{left, top, left + w, top + h}, dpm);
}

int Thumbnail(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const TArguments a = ParseArguments(args, {"-o", "--size"}, {});
  const std::string output = RequiredPictureOutput(a);
  const TThumbnailSize size = ParseThumbnailSize(a.Value("--size"));
  auto document = OpenDrawing(a.drawing);
  TdtpPage* page = document->Pages(0);
  if (!page) throw Exception("The drawing has no pages");
  TBitmap32 picture;
  if (size.Width > 0) {
    RenderThumbnail(*page, size, picture);
  } else {
    const TBmpImage* stored = page->StoredThumbnail();
    if (!stored) stored = page->GetThumbnail();
    if (!stored) throw Exception("No thumbnail could be made");
    picture.Assign(*stored);
  }
  WritePicture(picture, output);
  out << output << "\n";
  WarnOfLosses(*document, err);
  return exOk;
}

// kivrano-cli itself runs without Qt, so that starting it costs little; "pdf" and "script" are
// handed to the program kivrano-cli-qt, found beside kivrano-cli or in ../lib/kivrano, with the same
// arguments.
int RunQtProgram(const std::vector<std::string>& args) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  std::vector<std::filesystem::path> places;
  if (!error) {
    places.push_back(self.parent_path() / "kivrano-cli-qt");
    places.push_back(self.parent_path().parent_path() / "lib" / "kivrano" / "kivrano-cli-qt");
  }
  for (const std::filesystem::path& program : places) {
    if (access(program.c_str(), X_OK) != 0) continue;
    std::vector<char*> argv;
    std::string name = program.string();
    argv.push_back(name.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::cout.flush();
    execv(program.c_str(), argv.data());
    throw Exception("Cannot start " + name + ": " + std::strerror(errno));
  }
  throw Exception("kivrano-cli-qt is not installed beside kivrano-cli: it prints PDF files and runs scripts");
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << kUsage;
    return exUsage;
  }
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    out << kUsage;
    return exOk;
  }
  return RunReporting(
      [&] {
        if (command == "info") return Info(args, out, err);
        if (command == "render") return Render(args, out, err);
        if (command == "pdf" || command == "script") return RunQtProgram(args);
        if (command == "thumbnail") return Thumbnail(args, out, err);
        throw EUsage("unknown command " + command);
      },
      err);
}

}  // namespace kivrano::cli
