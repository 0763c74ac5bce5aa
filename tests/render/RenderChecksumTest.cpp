// Checksums of rendered drill pages through every way a page becomes pixels: PrintTo onto a
// picture (export, kivrano-cli render), turned and mirrored print bands, a print job on a printer,
// thumbnails, the view's repaints and the page picture saved as PNG. They were recorded before the
// rendering pipeline was tuned for speed and hold it to the same pixels and bytes. The values at
// 11.8 dots per millimetre were recorded again when a page came to fill a device rectangle it fits
// within a pixel (before, its last row stayed white).
//
// Text makes the values depend on the installed fonts: they hold for the fonts scripts/install-deps
// installs. KIVRANO_PICTURES=DIR writes each rendered picture there to look at.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Stream.h"
#include "engine/dtpDocument.h"
#include "engine/dtpPage.h"
#include "platform/BmpCodec.h"
#include "platform/Canvas.h"
#include "platform/HeadlessPrinter.h"
#include "platform/HeadlessViewHost.h"
#include "raster/Bitmap32.h"
#include "shapes/dtpShapeClasses.h"
#include "storage/dtpRasterFormats.h"
#include "support/DrillPages.h"
#include "support/PixelChecksum.h"
#include "support/PngPictures.h"

namespace kivrano {
namespace {

namespace fs = std::filesystem;

constexpr float kExportDpm = 5;
constexpr float kMediumDpm = static_cast<float>(300 / 25.4);

using testing::Checksum;
using testing::TChecksum;

// Page 1: the print benchmark's pitch (A4 portrait); page 2: the editor's drill page (landscape);
// page 3: shapes drawn through their caches (landscape); page 4: 400 shapes (A4 portrait).
class RenderChecksums : public ::testing::Test {
 protected:
  static fs::path dir;

  static void SetUpTestSuite() {
    RegisterStandardShapeClasses();
    dir = fs::temp_directory_path() / ("kivrano_render_checksums_" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  static void TearDownTestSuite() { fs::remove_all(dir); }

  static std::unique_ptr<TdtpDocument> DrillDocument() {
    auto doc = std::make_unique<TdtpDocument>();
    testing::BuildDrillDocument(*doc, (dir / "goal.png").string());
    return doc;
  }

  // The page exported as kivrano-cli render does: PrintTo onto a white picture of the page's size.
  static void RenderPicture(TdtpPage& page, float dpm, TBitmap32& picture) {
    picture.SetSize(RoundToInt(dpm * page.DocWidth()), RoundToInt(dpm * page.DocHeight()));
    picture.Clear(clWhite32);
    TCanvas canvas(picture);
    page.PrintTo(canvas, TRect{0, 0, picture.Width(), picture.Height()}, false, false, 0, dpm);
  }

  static void Look(const TBitmap32& picture, const std::string& name) {
    if (const char* folder = std::getenv("KIVRANO_PICTURES"); folder && *folder)
      testing::WritePng(picture, std::string(folder) + "/checksum_" + name + ".png");
  }
};

fs::path RenderChecksums::dir;

struct TChecksumCase {
  std::string name;
  std::function<std::string(TdtpDocument&, const std::string& name)> render;
  std::string expected;
};

TEST_F(RenderChecksums, RenderedPagesKeepTheirPixels) {
  auto picture = [](int page, float dpm) {
    return [page, dpm](TdtpDocument& doc, const std::string& name) {
      TBitmap32 bitmap;
      RenderPicture(*doc.Pages(page), dpm, bitmap);
      Look(bitmap, name);
      return Checksum(bitmap);
    };
  };
  // Turned a quarter, mirrored or flipped, onto a picture of the transposed size: bands are turned
  // and placed.
  auto turned = [](int page, float dpm, int rotation, bool mirror, bool flip) {
    return [=](TdtpDocument& doc, const std::string& name) {
      TdtpPage& p = *doc.Pages(page);
      TBitmap32 bitmap;
      bitmap.SetSize(RoundToInt(dpm * p.DocHeight()), RoundToInt(dpm * p.DocWidth()));
      bitmap.Clear(clWhite32);
      TCanvas canvas(bitmap);
      p.PrintTo(canvas, TRect{0, 0, bitmap.Width(), bitmap.Height()}, flip, mirror, rotation, dpm);
      Look(bitmap, name);
      return Checksum(bitmap);
    };
  };
  // The whole drawing as a print job on an A4 printer of the given resolution.
  auto job = [](int dpi, TPrintQualityType quality) {
    return [=](TdtpDocument& doc, const std::string& name) {
      TPrinterGeometry g;
      g.PhysicalWidth = g.PageWidth = RoundToInt(210 / 25.4f * static_cast<float>(dpi));
      g.PhysicalHeight = g.PageHeight = RoundToInt(297 / 25.4f * static_cast<float>(dpi));
      g.Dpi = dpi;
      THeadlessPrinter printer(g);
      IPrinter* previous = SetPrinter(&printer);
      doc.SetPrintQuality(quality);
      doc.PrintAll();
      SetPrinter(previous);
      TChecksum c;
      for (size_t i = 0; i < printer.Sheets().size(); ++i) {
        c.Add(*printer.Sheets()[i]);
        Look(*printer.Sheets()[i], name + "_" + std::to_string(i + 1));
      }
      return c.Text();
    };
  };
  auto thumbnail = [](int page, int width, int height) {
    return [=](TdtpDocument& doc, const std::string& name) {
      doc.SetThumbnailWidth(width);
      doc.SetThumbnailHeight(height);
      const TBmpImage* image = doc.Pages(page)->GetThumbnail();
      TBitmap32 bitmap;
      bitmap.Assign(*image);
      Look(bitmap, name);
      return Checksum(bitmap);
    };
  };
  // The view at 100 % on a 1600 x 1000 window: a full repaint, then the repaint after one shape
  // moved, then a full repaint zoomed in.
  auto view = [](int page) {
    return [=](TdtpDocument& doc, const std::string& name) {
      THeadlessViewHost host(1600, 1000);
      const TRect all{0, 0, 1600, 1000};
      doc.SetHost(&host);
      doc.SetCurrentPageIndex(page);
      doc.Paint(all);
      TChecksum c;
      c.Add(doc.WindowSurface());
      Look(doc.WindowSurface(), name + "_full");
      TdtpShape* moved = doc.CurrentPage()->GetShape(doc.CurrentPage()->GetShapeCount() / 2);
      host.ResetRecords();
      doc.LockUndo();
      moved->SetBounds(moved->DocLeft() + 3, moved->DocTop() + 2, moved->DocWidth(), moved->DocHeight());
      doc.UnlockUndo();
      TRect damage{};
      for (const TRect& r : host.Invalidated()) damage = UnionRect(damage, r);
      doc.Paint(Overlap(damage, all));
      c.Add(doc.WindowSurface());
      Look(doc.WindowSurface(), name + "_moved");
      doc.ZoomIn();
      doc.Paint(all);
      c.Add(doc.WindowSurface());
      Look(doc.WindowSurface(), name + "_zoomed");
      doc.SetHost(nullptr);
      return c.Text();
    };
  };
  // The page picture saved in the drawings' PNG form (level 9): the bytes themselves.
  auto png = [](int page) {
    return [=](TdtpDocument& doc, const std::string&) {
      TBitmap32 bitmap;
      RenderPicture(*doc.Pages(page), kExportDpm, bitmap);
      TMemoryStream stream;
      TdtpPngFormat().SaveToStream(stream, bitmap);
      TChecksum c;
      c.Add(stream.Memory(), static_cast<size_t>(stream.Size()));
      return c.Text();
    };
  };

  const std::vector<TChecksumCase> cases = {
      {"pitch_5", picture(0, kExportDpm), "804b4780d5480a10"},
      {"pitch_11_8", picture(0, kMediumDpm), "e37b744f7f13d679"},
      {"editor_5", picture(1, kExportDpm), "61b256482576788e"},
      {"editor_11_8", picture(1, kMediumDpm), "941646075c8df62b"},
      {"cached_5", picture(2, kExportDpm), "5861d67b768824e3"},
      {"cached_11_8", picture(2, kMediumDpm), "79627efba39da46a"},
      {"busy_5", picture(3, kExportDpm), "847261dcfa52453c"},
      {"busy_11_8", picture(3, kMediumDpm), "fbc39996cac4f8fd"},
      {"pitch_turned_mirrored_5", turned(0, kExportDpm, 1, true, false), "ffcf92075b64a33c"},
      {"cached_quarter_turn_flipped_11_8", turned(2, kMediumDpm, 3, false, true), "8e2939ee3008c37a"},
      {"job_150_dpi_low", job(150, pqLow), "c7f0c5cc48baffb7"},
      {"job_300_dpi_medium", job(300, pqMedium), "5ac7ed9cdbf4fb2c"},
      {"thumbnail_pitch", thumbnail(0, 120, 170), "7d44fda0657599ec"},
      {"thumbnail_editor_large", thumbnail(1, 1800, 1300), "7043640042d363a5"},
      {"view_pitch", view(0), "8e82cc98423447a4"},
      {"view_editor", view(1), "44721437bca776bb"},
      {"view_cached", view(2), "df1a84385db0f29c"},
      {"png_pitch", png(0), "5e798959414702c9"},
      {"png_editor", png(1), "1b83410a47ac27bd"},
  };
  for (const TChecksumCase& c : cases) {
    auto doc = DrillDocument();
    EXPECT_EQ(c.render(*doc, c.name), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace kivrano
