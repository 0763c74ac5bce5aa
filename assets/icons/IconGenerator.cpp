// Writes Kivrano's desktop icons: the application icon and the drawing-file icon, each as SVG and as
// PNG files at the sizes desktops look for. Both forms come from one list of drawing steps, so the
// scalable and the pixel icons always show the same picture.
//
//   kivrano-icons OUTPUT_FOLDER
//
// writes OUTPUT_FOLDER/hicolor/scalable/{apps,mimetypes}/NAME.svg and
// OUTPUT_FOLDER/hicolor/NxN/{apps,mimetypes}/NAME.png, laid out as the icon theme installs them.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "raster/Bitmap32.h"
#include "raster/Polygons.h"
#include "storage/PngCodec.h"

namespace {

using namespace kivrano;

// Icons are drawn in a 256 x 256 box.
constexpr double kBox = 256;
constexpr int kPixelSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

struct TPoint2 {
  double X, Y;
};

// One drawing step: a filled outline, or a stroked line of the given width. Steps marked as detail
// are left out of icons smaller than kDetailSize pixels, where they would only blur.
struct TStep {
  std::vector<TPoint2> Points;
  uint32_t Color;  // 0xRRGGBB
  double StrokeWidth = 0;  // 0: fill the closed outline
  bool Closed = true;
  bool Detail = false;
};
constexpr int kDetailSize = 32;

std::vector<TPoint2> Circle(double cx, double cy, double r) {
  std::vector<TPoint2> points;
  constexpr int kSegments = 96;
  for (int i = 0; i < kSegments; ++i) {
    const double a = 2 * std::numbers::pi * i / kSegments;
    points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return points;
}

std::vector<TPoint2> RoundedRect(double left, double top, double right, double bottom, double r) {
  std::vector<TPoint2> points;
  constexpr int kCornerSegments = 16;
  const TPoint2 centres[4] = {{right - r, top + r}, {right - r, bottom - r}, {left + r, bottom - r}, {left + r, top + r}};
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i <= kCornerSegments; ++i) {
      const double a = std::numbers::pi / 2 * (c - 1 + static_cast<double>(i) / kCornerSegments);
      points.push_back({centres[c].X + r * std::cos(a), centres[c].Y + r * std::sin(a)});
    }
  }
  return points;
}

std::vector<TPoint2> Rect(double left, double top, double right, double bottom) {
  return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

constexpr uint32_t kGrass = 0x2E8B3E;
constexpr uint32_t kGrassEdge = 0x1C5E28;
constexpr uint32_t kLine = 0xFFFFFF;
constexpr uint32_t kRed = 0xE02626;
constexpr uint32_t kBlue = 0x2257D6;
constexpr uint32_t kDark = 0x202020;
constexpr uint32_t kArrow = 0xFFD21F;

// A player token: a dark ring around the kit colour (a plain dot in the smallest icons).
void AddToken(std::vector<TStep>& steps, double cx, double cy, double r, uint32_t kit) {
  steps.push_back({Circle(cx, cy, r), kDark, 0, true, true});
  steps.push_back({Circle(cx, cy, r * 0.8), kit});
}

// A pitch seen from above inside the given box: boundary, halfway line, centre circle.
void AddPitch(std::vector<TStep>& steps, double left, double top, double right, double bottom, double line) {
  const double cy = (top + bottom) / 2, cx = (left + right) / 2;
  steps.push_back({Rect(left, top, right, bottom), kLine, line});
  steps.push_back({{{left, cy}, {right, cy}}, kLine, line, false});
  steps.push_back({Circle(cx, cy, (right - left) * 0.17), kLine, line});
  const double boxWidth = (right - left) * 0.44, boxDepth = (bottom - top) * 0.14;
  steps.push_back({{{cx - boxWidth / 2, top}, {cx - boxWidth / 2, top + boxDepth}, {cx + boxWidth / 2, top + boxDepth},
                    {cx + boxWidth / 2, top}},
                   kLine, line, false, true});
  steps.push_back({{{cx - boxWidth / 2, bottom}, {cx - boxWidth / 2, bottom - boxDepth},
                    {cx + boxWidth / 2, bottom - boxDepth}, {cx + boxWidth / 2, bottom}},
                   kLine, line, false, true});
}

// The application icon: a pitch with two players and a pass between them.
std::vector<TStep> ApplicationIcon() {
  std::vector<TStep> steps;
  steps.push_back({RoundedRect(8, 8, 248, 248, 44), kGrassEdge});
  steps.push_back({RoundedRect(16, 16, 240, 240, 38), kGrass});
  AddPitch(steps, 44, 36, 212, 220, 7);
  // The pass: a line from the red player with an arrow head at the blue one.
  steps.push_back({{{96, 92}, {150, 150}}, kArrow, 9, false});
  steps.push_back({{{164, 166}, {132, 150}, {150, 132}}, kArrow});
  AddToken(steps, 86, 82, 22, kRed);
  AddToken(steps, 176, 178, 22, kBlue);
  return steps;
}

// The drawing-file icon: a sheet with a turned-down corner and a drill on it.
std::vector<TStep> DrawingFileIcon() {
  std::vector<TStep> steps;
  const std::vector<TPoint2> sheet = {{40, 12}, {172, 12}, {220, 60}, {220, 244}, {40, 244}};
  steps.push_back({sheet, 0x8A8A8A});
  steps.push_back({{{46, 18}, {169, 18}, {214, 63}, {214, 238}, {46, 238}}, 0xFAFAFA});
  steps.push_back({{{172, 12}, {172, 60}, {220, 60}}, 0xC8C8C8});
  steps.push_back({Rect(62, 72, 198, 226), kGrass});
  AddPitch(steps, 72, 82, 188, 216, 6);
  AddToken(steps, 106, 116, 15, kRed);
  AddToken(steps, 156, 184, 15, kBlue);
  return steps;
}

std::string Hex(uint32_t color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", color);
  return text;
}

std::string Svg(const std::vector<TStep>& steps) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
  out.setf(std::ios::fixed);
  out.precision(2);
  for (const TStep& step : steps) {
    out << "  <path d=\"";
    for (size_t i = 0; i < step.Points.size(); ++i) out << (i == 0 ? "M" : " L") << step.Points[i].X << " " << step.Points[i].Y;
    if (step.Closed) out << " Z";
    if (step.StrokeWidth > 0) {
      out << "\" fill=\"none\" stroke=\"" << Hex(step.Color) << "\" stroke-width=\"" << step.StrokeWidth
          << "\" stroke-linejoin=\"miter\" stroke-linecap=\"butt\"/>\n";
    } else {
      out << "\" fill=\"" << Hex(step.Color) << "\"/>\n";
    }
  }
  out << "</svg>\n";
  return out.str();
}

TFixed ToFixed(double v) { return static_cast<TFixed>(std::lround(v * 65536)); }

// Small icons put their lines on whole pixels: a one-pixel line between two pixels would show as
// two faint ones. Strokes of an odd pixel width run through pixel centres, the others along edges.
double Snap(double v, int strokePixels) {
  return strokePixels % 2 == 1 ? std::floor(v) + 0.5 : std::round(v);
}

void Rasterise(const std::vector<TStep>& steps, int size, TBitmap32& bitmap) {
  bitmap.SetSize(size, size);
  bitmap.Clear(0);
  const double scale = size / kBox;
  const bool snap = size < kDetailSize;
  for (const TStep& step : steps) {
    if (step.Detail && size < kDetailSize) continue;
    // Thin lines stay at least one pixel wide, so a 16-pixel icon keeps its markings.
    const double width = step.StrokeWidth > 0 ? std::max(step.StrokeWidth * scale, 1.0) : 0;
    const int strokePixels = static_cast<int>(std::lround(width));
    TPolygon32 polygon;
    polygon.SetAntialiased(true);
    polygon.SetClosed(step.Closed);
    polygon.SetFillMode(Winding);
    // A filled outline is stretched so that its bounding box ends on whole pixels.
    double left = kBox, top = kBox, right = 0, bottom = 0;
    for (const TPoint2& p : step.Points) {
      left = std::min(left, p.X * scale), right = std::max(right, p.X * scale);
      top = std::min(top, p.Y * scale), bottom = std::max(bottom, p.Y * scale);
    }
    const auto fit = [](double v, double from, double to) {
      const double a = std::round(from), b = std::round(to);
      return to > from ? a + (v - from) * (b - a) / (to - from) : a;
    };
    for (const TPoint2& p : step.Points) {
      double x = p.X * scale, y = p.Y * scale;
      if (snap && strokePixels > 0) {
        x = Snap(x, strokePixels);
        y = Snap(y, strokePixels);
      } else if (snap) {
        x = fit(x, left, right);
        y = fit(y, top, bottom);
      }
      polygon.Add({ToFixed(x), ToFixed(y)});
    }
    const TColor32 color = 0xFF000000u | step.Color;
    if (step.StrokeWidth > 0) {
      polygon.Outline()->Grow(ToFixed((snap ? strokePixels : width) / 2), 0.5f)->DrawFill(bitmap, color);
    } else {
      polygon.DrawFill(bitmap, color);
    }
  }
}

void WriteFile(const std::filesystem::path& path, const void* data, size_t size) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary);
  file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void WriteIcon(const std::filesystem::path& root, const char* context, const char* name,
               const std::vector<TStep>& steps) {
  const std::string svg = Svg(steps);
  WriteFile(root / "hicolor" / "scalable" / context / (std::string(name) + ".svg"), svg.data(), svg.size());
  TBitmap32 bitmap;
  for (int size : kPixelSizes) {
    Rasterise(steps, size, bitmap);
    const std::vector<uint8_t> png =
        EncodePng({reinterpret_cast<const uint32_t*>(bitmap.Bits()), bitmap.Width(), bitmap.Height()});
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    WriteFile(root / "hicolor" / folder / context / (std::string(name) + ".png"), png.data(), png.size());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kivrano-icons OUTPUT_FOLDER\n");
    return 2;
  }
  try {
    const std::filesystem::path root = argv[1];
    WriteIcon(root, "apps", "org.kivrano.Kivrano", ApplicationIcon());
    WriteIcon(root, "mimetypes", "application-x-kivrano-drawing", DrawingFileIcon());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kivrano-icons: %s\n", e.what());
    return 1;
  }
  return 0;
}
