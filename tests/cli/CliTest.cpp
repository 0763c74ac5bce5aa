// kivrano-cli as a user runs it: without a display, on drawings saved by the engine; exit codes,
// messages, and the files it writes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/dtpDocument.h"
#include "engine/dtpPage.h"
#include "raster/Bitmap32.h"
#include "shapes/dtpFigures.h"
#include "shapes/dtpLineShape.h"
#include "shapes/dtpShapeClasses.h"
#include "storage/dtpRasterFormats.h"
#include "support/DrillPages.h"
#include "support/PixelChecksum.h"

namespace kivrano {
namespace {

namespace fs = std::filesystem;

struct TRun {
  int code;
  std::string out;
  std::string err;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines the tool itself wrote (Qt may add lines of its own to standard error).
std::string OwnLines(const std::string& text) {
  std::string own;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    if (text.compare(start, 12, "kivrano-cli:") == 0) own += text.substr(start, end - start) + "\n";
    start = end + 1;
  }
  return own;
}

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class Cli : public ::testing::Test {
 protected:
  static fs::path dir;
  static fs::path drawing;  // three pages: A4 portrait, A4 landscape, 400 x 300 mm

  static void SetUpTestSuite() {
    RegisterStandardShapeClasses();
    dir = fs::temp_directory_path() / ("kivrano_cli_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
    drawing = dir / "drill.hsf";
    TdtpDocument doc;
    doc.LockUndo();
    auto player = std::make_unique<TdtpEllipseShape>();
    player->SetBounds(20, 30, 40, 40);
    player->SetName("Rspeler 7");
    player->SetFillColor(0x0000FF);  // red
    doc.AddShape(std::move(player));
    doc.AddPage(nullptr);
    doc.Pages(1)->SetIsDefaultPage(false);
    doc.Pages(1)->SetBounds(0, 0, 297, 210);
    doc.SetCurrentPageIndex(1);
    auto line = std::make_unique<TdtpLineShape>();
    line->SetPoint(0, TFloatPoint{10, 10});
    line->SetPoint(1, TFloatPoint{100, 50});
    line->SetName("Lpass");
    doc.AddShape(std::move(line));
    doc.AddPage(nullptr);
    doc.Pages(2)->SetIsDefaultPage(false);
    doc.Pages(2)->SetBounds(0, 0, 400, 300);
    doc.UnlockUndo();
    doc.SaveToFile(drawing.string());
  }
  static void TearDownTestSuite() { if (!std::getenv("KIVRANO_KEEP")) fs::remove_all(dir); }

  // Runs the tool without a display and without a Qt platform chosen.
  static TRun Run(const std::vector<std::string>& args) {
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + Quoted(KIVRANO_CLI);
    for (const std::string& a : args) command += " " + Quoted(a);
    const fs::path out = dir / "stdout.txt";
    const fs::path err = dir / "stderr.txt";
    command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
    const int status = std::system(command.c_str());
    return TRun{WEXITSTATUS(status), ReadFile(out), ReadFile(err)};
  }

  static std::string In(const std::string& name) { return (dir / name).string(); }

  // Runs "script" in the test folder on text, as a new user without settings, language 1.
  static TRun RunScript(const std::string& text, const std::vector<std::string>& options) {
    std::ofstream(In("script.kvs")) << text;
    std::string command = "cd " + Quoted(dir.string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME=" +
                          Quoted(In("config")) + " XDG_DATA_HOME=" + Quoted(In("data")) + " " + Quoted(KIVRANO_CLI) +
                          " script script.kvs --language 1";
    for (const std::string& o : options) command += " " + Quoted(o);
    command += " >" + Quoted(In("stdout.txt")) + " 2>" + Quoted(In("stderr.txt"));
    const int status = std::system(command.c_str());
    return TRun{WEXITSTATUS(status), ReadFile(In("stdout.txt")), ReadFile(In("stderr.txt"))};
  }

  static std::unique_ptr<TBitmap32> LoadPicture(const std::string& fileName) {
    auto picture = std::make_unique<TBitmap32>();
    TdtpImageFiler filer;
    filer.SetFileName(fileName);
    filer.LoadBitmap(picture.get());
    return picture;
  }
};

fs::path Cli::dir;
fs::path Cli::drawing;

TEST_F(Cli, HelpAndWrongUse) {
  const TRun help = Run({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("Usage: kivrano-cli"), std::string::npos);
  for (const char* command : {"info", "render", "pdf", "thumbnail"}) {
    EXPECT_NE(help.out.find(std::string("  ") + command + " DRAWING.hsf"), std::string::npos) << command;
  }
  EXPECT_NE(help.out.find("  script SCRIPT [-o OUT.hsf]"), std::string::npos);

  const std::string d = drawing.string();
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"print", d},
      {"info"},
      {"info", d, "extra.hsf"},
      {"info", d, "--verbose"},
      {"render", d},
      {"render", d, "-o"},
      {"render", d, "-o", In("out.tiff")},
      {"render", d, "-o", In("out.png"), "--dpm", "fast"},
      {"render", d, "-o", In("out.png"), "--dpm", "0"},
      {"render", d, "-o", In("out.png"), "--dpm", "500"},
      {"render", d, "-o", In("out.png"), "--page", "2x"},
      {"render", d, "-o", In("out.png"), "--page", "1", "--all"},
      {"pdf", d, "-o", In("out.png")},
      {"thumbnail", d, "-o", In("t.png"), "--size", "2"},
      {"thumbnail", d, "-o", In("t.png"), "--size", "80x"},
      {"thumbnail", d, "-o", In("t.png"), "--size", "0x0"},
      {"script"},
      {"script", In("a.kvs"), "-o", In("out.png")},
      {"script", In("a.kvs"), "--language", "Dutch"},
  };
  for (const auto& args : wrong) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    SCOPED_TRACE(line);
    const TRun run = Run(args);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("Usage: kivrano-cli"), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(In("out.png")));
}

TEST_F(Cli, FailuresExitWithOneAndAMessage) {
  std::ofstream(In("garbage.hsf")) << "this is not a drawing";
  struct TCase {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<TCase> cases = {
      {{"info", In("missing.hsf")}, "missing.hsf"},
      {{"info", In("garbage.hsf")}, "kivrano-cli: "},
      {{"render", drawing.string(), "--page", "4", "-o", In("p4.png")}, "Page 4 does not exist: the drawing has 3 pages"},
      {{"render", drawing.string(), "-o", In("no/such/folder/p.png")}, "kivrano-cli: "},
      {{"pdf", drawing.string(), "-o", In("no/such/folder/p.pdf")}, "Printer refused the job"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const TRun run = Run(c.args);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Usage:"), std::string::npos);
  }
}

// kivrano-cli starts without Qt and hands "pdf" and "script" to kivrano-cli-qt beside it; without that
// program the command fails with a message instead of printing nothing.
TEST_F(Cli, PdfWithoutItsPrinterProgramFailsWithAMessage) {
  const fs::path alone = dir / "alone";
  fs::create_directories(alone);
  fs::copy_file(KIVRANO_CLI, alone / "kivrano-cli", fs::copy_options::overwrite_existing);
  const std::string command = "env -u DISPLAY " + Quoted((alone / "kivrano-cli").string()) + " pdf " +
                              Quoted(drawing.string()) + " -o " + Quoted(In("alone.pdf")) + " 2>" +
                              Quoted(In("alone.txt"));
  const int status = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(ReadFile(In("alone.txt")).find("kivrano-cli-qt is not installed"), std::string::npos);
  EXPECT_FALSE(fs::exists(In("alone.pdf")));
}

TEST_F(Cli, InfoListsPagesShapesAndStreams) {
  const TRun run = Run({"info", drawing.string()});
  ASSERT_EQ(run.code, 0) << run.err;
  for (const char* expected : {"Pages: 3", "Page 1: 210 x 297 mm (default page), 1 shapes",
                               "TdtpEllipseShape \"Rspeler 7\" at (20, 30) size 40 x 40 mm",
                               "Page 2: 297 x 210 mm, 1 shapes", "TdtpLineShape \"Lpass\" at (10, 10) size 90 x 40 mm", "Page 3: 400 x 300 mm",
                               "Index.xml", "Thumb0001.bmp", "wasted space"}) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
  }
}

// What could not be read of a drawing is named, one warning line per page, and the command still
// succeeds: page 2 loses a picture with a short payload and a shape of an unknown class, page 3 a
// picture whose file is gone.
TEST_F(Cli, PartlyReadPagesAreNamedOnePerLineAndTheCommandSucceeds) {
  const std::string damaged = In("damaged.hsf");
  {
    TdtpDocument doc;
    doc.LockUndo();
    doc.AddPage(nullptr);
    doc.AddPage(nullptr);
    doc.UnlockUndo();
    doc.SaveToFile(damaged);
    const std::vector<std::pair<std::string, std::string>> pages = {
        {"Page0002.xml",
         "<Page><DocWidth>210</DocWidth><DocHeight>297</DocHeight>"
         "<Shape><ClassName>TdtpBitmapShape</ClassName><Name>Foto</Name><Image><Data><Size>99</Size>"
         "<Filter>Base64</Filter><Buffer>AAAA</Buffer></Data></Image></Shape>"
         "<Shape><ClassName>TOnbekend</ClassName></Shape></Page>"},
        {"Page0003.xml",
         "<Page><DocWidth>210</DocWidth><DocHeight>297</DocHeight>"
         "<Shape><ClassName>TdtpBitmapShape</ClassName><Image><Storage>External</Storage>"
         "<FileName>/no/such/picture.png</FileName></Image></Shape></Page>"},
    };
    for (const auto& [name, text] : pages) {
      TMemoryStream bytes(std::vector<uint8_t>(text.begin(), text.end()));
      doc.Archive()->AddStream(bytes, name);
    }
  }
  const std::string page2 =
      "kivrano-cli: warning: page 2: shape \"Foto\" of class TdtpBitmapShape left out: Missing data in binary "
      "stream; shape of unknown class TOnbekend read as a plain shape\n";
  const std::string page3 =
      "kivrano-cli: warning: page 3: shape of class TdtpBitmapShape left out: Resource load error. File does not "
      "exist: /no/such/picture.png\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"info", damaged}, {"render", damaged, "--all", "--dpm", "1", "-o", In("d.png")},
        {"pdf", damaged, "-o", In("d.pdf")}}) {
    SCOPED_TRACE(args[0]);
    const TRun run = Run(args);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(OwnLines(run.err), page2 + page3);
  }
  const TRun first = Run({"render", damaged, "-o", In("d1.png")});
  EXPECT_EQ(first.code, 0);
  EXPECT_EQ(OwnLines(first.err), "") << "page 1 was read whole";
}

TEST_F(Cli, RenderWritesPicturesAtTheGivenResolution) {
  {
    const TRun run = Run({"render", drawing.string(), "--dpm", "2", "-o", In("page1.png")});
    ASSERT_EQ(run.code, 0) << run.err;
    const auto picture = LoadPicture(In("page1.png"));
    ASSERT_EQ(picture->Width(), 420);
    ASSERT_EQ(picture->Height(), 594);
    EXPECT_EQ(picture->GetPixel(80, 100), 0xFFFF0000u) << "inside the red player";
    EXPECT_EQ(picture->GetPixel(10, 10), 0xFFFFFFFFu) << "paper, opaque";
  }
  {
    const TRun run = Run({"render", drawing.string(), "--all", "-o", In("all.bmp")});
    ASSERT_EQ(run.code, 0) << run.err;
    const int sizes[][2] = {{1050, 1485}, {1485, 1050}, {2000, 1500}};
    for (int i = 0; i < 3; ++i) {
      const auto picture = LoadPicture(In("all" + std::to_string(i + 1) + ".bmp"));
      EXPECT_EQ(picture->Width(), sizes[i][0]);
      EXPECT_EQ(picture->Height(), sizes[i][1]);
    }
    EXPECT_FALSE(fs::exists(In("all4.bmp")));
  }
  for (const auto& [name, magic] : {std::pair{"page2.jpg", std::string("\xFF\xD8\xFF")}, {"page2.gif", "GIF8"}}) {
    const TRun run = Run({"render", drawing.string(), "--page", "2", "--dpm", "1", "-o", In(name)});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(ReadFile(In(name)).substr(0, magic.size()), magic) << name;
    const auto picture = LoadPicture(In(name));
    EXPECT_EQ(picture->Width(), 297);
  }
}

TEST_F(Cli, PdfHasOneSheetPerPageA4UnlessThePageIsLarger) {
  const TRun run = Run({"pdf", drawing.string(), "-o", In("drill.pdf")});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string pdf = ReadFile(In("drill.pdf"));
  ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
  size_t pages = 0;
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  }
  EXPECT_EQ(pages, 3u);
  // A4 is 595 x 842 points; 400 x 300 mm is 1134 x 850 points.
  const std::string a4 = "/MediaBox [0 0 595";
  size_t a4Sheets = 0;
  for (size_t at = pdf.find(a4); at != std::string::npos; at = pdf.find(a4, at + 1)) ++a4Sheets;
  EXPECT_EQ(a4Sheets, 2u);
  EXPECT_NE(pdf.find("/MediaBox [0 0 1134"), std::string::npos);
}

TEST_F(Cli, ThumbnailIsTheStoredOneOrRendered) {
  {
    const TRun run = Run({"thumbnail", drawing.string(), "-o", In("thumb.png")});
    ASSERT_EQ(run.code, 0) << run.err;
    const auto picture = LoadPicture(In("thumb.png"));
    EXPECT_EQ(picture->Width(), 80);
    EXPECT_EQ(picture->Height(), 60);
  }
  {
    const TRun run = Run({"thumbnail", drawing.string(), "--size", "120x160", "-o", In("thumb.bmp")});
    ASSERT_EQ(run.code, 0) << run.err;
    const auto picture = LoadPicture(In("thumb.bmp"));
    ASSERT_EQ(picture->Width(), 120);
    ASSERT_EQ(picture->Height(), 160);
    // The page fills the height, centred: the player (20..60 mm across, 30..70 mm down) shows red,
    // and the strips beside the page stay white.
    EXPECT_EQ(picture->GetPixel(25, 28) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(picture->GetPixel(1, 80) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(picture->GetPixel(118, 80) & 0xFFFFFF, 0xFFFFFFu);
  }
  {
    // The thumbnailer's form: the longer side takes the size, the picture the page's proportions.
    const TRun run = Run({"thumbnail", drawing.string(), "--size", "256", "-o", In("thumb256.png")});
    ASSERT_EQ(run.code, 0) << run.err;
    const auto picture = LoadPicture(In("thumb256.png"));
    EXPECT_EQ(picture->Width(), 181);
    EXPECT_EQ(picture->Height(), 256);
  }
}

// Small pictures keep thin lines: a 0.3 mm frame on A4 is a quarter of a pixel wide at 256 pixels
// a page, yet it must show along its whole length, not in dots.
TEST_F(Cli, SmallPicturesKeepThinLinesWhole) {
  const fs::path framed = dir / "framed.hsf";
  {
    TdtpDocument doc;
    doc.LockUndo();
    auto frame = std::make_unique<TdtpRectangleShape>();
    frame->SetBounds(10, 10, 200, 287);
    frame->SetUseFill(false);
    frame->SetOutlineWidth(0.3f);
    doc.AddShape(std::move(frame));
    doc.UnlockUndo();
    doc.SaveToFile(framed.string());
  }
  struct TCase {
    std::vector<std::string> args;
    int edgeFrom, edgeTo;  // the columns around the frame's left edge, 10 mm into the page
  };
  const TCase cases[] = {
      {{"thumbnail", framed.string(), "--size", "256", "-o", In("framed.png")}, 6, 11},
      {{"thumbnail", framed.string(), "--size", "256x256", "-o", In("framed.png")}, 43, 48},
      {{"render", framed.string(), "--dpm", "0.862", "-o", In("framed.png")}, 6, 11},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[3]);
    const TRun run = Run(c.args);
    ASSERT_EQ(run.code, 0) << run.err;
    const auto picture = LoadPicture(In("framed.png"));
    ASSERT_EQ(picture->Height(), 256);
    // Every row between top and bottom edge holds a clearly grey pixel at the frame's left edge.
    int faintest = 0;
    for (int y = 20; y < 236; ++y) {
      int darkest = 255;
      for (int x = c.edgeFrom; x <= c.edgeTo; ++x) darkest = std::min<int>(darkest, picture->GetPixel(x, y) & 0xFF);
      faintest = std::max(faintest, darkest);
    }
    EXPECT_LT(faintest, 0xE0);
  }
}

// The drill editor on a script: the drawing is written only when every line ran; message boxes
// and the first wrong line go to standard error.
TEST_F(Cli, ScriptBuildsAndSavesADrawing) {
  fs::copy_file(drawing, In("start.hsf"), fs::copy_options::overwrite_existing);
  const TRun run = RunScript(
      "open start.hsf\n"
      "page 3\n"
      "answer no\n"
      "click DeletePage1\n"
      "click Addnewpageatend2\n"
      "click kl7\n"
      "set Eigen on\n"
      "set Lengte 150\n"
      "set Breedte 100.5\n"
      "click Sluiten\n"
      "page 1\n"
      "select 0\n"
      "set Edit1 12.5\n",
      {"-o", "built.hsf"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, In("built.hsf") + "\n");
  EXPECT_EQ(run.err, "message: Bent u zeker dat u deze pagina wilt verwijderen?\n");
  const TRun info = Run({"info", In("built.hsf")});
  for (const char* expected : {"Pages: 4", "Page 4: 100.5 x 150 mm", "TdtpEllipseShape \"Rspeler 7\" at (12.5, 30)"}) {
    EXPECT_NE(info.out.find(expected), std::string::npos) << expected << "\n" << info.out;
  }
  // The user's settings are read, never written.
  EXPECT_FALSE(fs::exists(In("config/kivrano/kivrano.ini")));
}

TEST_F(Cli, WrongScriptLineStopsWithoutOutput) {
  const TRun run = RunScript("click Addnewpageatend2\n\nset Klein maybe\n", {"-o", "never.hsf"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "script:3: the check box Klein takes on or off, not \"maybe\"\n");
  EXPECT_FALSE(fs::exists(In("never.hsf")));
  const TRun missing = Run({"script", In("no-such.kvs")});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("no-such.kvs"), std::string::npos);
}

// The drill pages as kivrano-cli writes them, checked by their decoded pixels (the PNG form is the
// tool's own choice) and, for JPEG, by the bytes. Recorded before the render path was tuned; the
// thumbnail again once small pictures were drawn oversampled, so that thin lines stay whole, and
// both again once a page filled a rectangle it fits within a pixel.
TEST_F(Cli, RenderedDrillPagesKeepTheirPixels) {
  const std::string drills = In("drills.hsf");
  {
    TdtpDocument doc;
    testing::BuildDrillDocument(doc, In("goal.png"));
    doc.SaveToFile(drills);
  }
  struct TCase {
    std::vector<std::string> args;
    std::vector<std::string> outputs;
    std::string expected;
  };
  const std::vector<TCase> cases = {
      {{"render", drills, "--all", "--dpm", "5", "-o", In("d5.png")}, {"d51.png", "d52.png", "d53.png", "d54.png"}, "22a1721071649608"},
      {{"render", drills, "--all", "--dpm", "11.811024", "-o", In("d11.png")}, {"d111.png", "d112.png", "d113.png", "d114.png"}, "34d49632b61ff563"},
      {{"render", drills, "--page", "2", "-o", In("d.bmp")}, {"d.bmp"}, "740b54b302aa3192"},
      {{"thumbnail", drills, "--size", "400x283", "-o", In("dt.png")}, {"dt.png"}, "add2b73d4c892bca"},
  };
  for (const TCase& c : cases) {
    const TRun run = Run(c.args);
    ASSERT_EQ(run.code, 0) << run.err;
    testing::TChecksum sum;
    for (const std::string& output : c.outputs) sum.Add(*LoadPicture(In(output)));
    EXPECT_EQ(sum.Text(), c.expected) << c.outputs[0];
  }
  const TRun jpeg = Run({"render", drills, "--page", "2", "-o", In("d.jpg")});
  ASSERT_EQ(jpeg.code, 0) << jpeg.err;
  const std::string bytes = ReadFile(In("d.jpg"));
  testing::TChecksum sum;
  sum.Add(bytes.data(), bytes.size());
  EXPECT_EQ(sum.Text(), "6552cab0d5958f09") << "d.jpg";
}

}  // namespace
}  // namespace kivrano
