// Checks the generated `spelers` picture folder: every name the editor loads, decodable through the
// raster formats, transparent around an opaque figure, in the right colour, left and right the
// right way round; and that the generator writes the same bytes on every run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "raster/Bitmap32.h"
#include "storage/dtpRasterFormats.h"

namespace kivrano {
namespace {

namespace fs = std::filesystem;

const fs::path kFolder = KIVRANO_SPELERS_DIR;

const std::vector<std::string> kKeeperCodes{"DV", "DA", "KR", "KL", "KAL", "KAR", "KUL", "KUR"};
const std::vector<std::string> kPlayerCodes{"SV",  "SVB", "SVC", "SA",  "SAA", "SL",  "SR",   "SVL",
                                            "SVR", "SAL", "SAR", "SPVL", "SPVR", "SIL", "SIR", "TL",
                                            "TR",  "TVL", "TVR", "TAL", "TAR", "PL",  "PR"};
const std::vector<std::string> kOtherColouredCodes{"K", "V", "TBD", "TBZ", "Pijlrechts", "Pijllinks"};
const std::vector<std::string> kJerseyCaptions{
    "AIK", "AJ",  "AKN", "AN",  "ARG", "AUW", "BAR1", "BAR2", "BEN", "BOC", "BRA", "BRE", "CEL", "CHI",
    "CL",  "CSK", "DAR", "DH",  "DIN", "FLU", "GAL",  "GRT",  "GT",  "HAM", "JUV", "LYN", "LYO", "MIL",
    "MON", "NAV", "PACH", "PAL", "PAS", "POR", "RKJ", "RSB",  "SCH", "SEV", "STA", "TON"};
const std::vector<std::string> kSingles{"ball.PNG",
                                        "goed.PNG",
                                        "voldoende.PNG",
                                        "zwak.PNG",
                                        "doelvoor.PNG",
                                        "doelachter.PNG",
                                        "aanpasdoel.PNG",
                                        "volledig_terrein_transparant.PNG",
                                        "half_terrein_transparant.PNG",
                                        "driekwart_terrein_transparant.PNG",
                                        "dbbl_rechthoek_transparant.PNG"};

// The sixteen colour boxes in order, as TColor32 (colour number = index + 1).
const TColor32 kKitColours[16] = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                                  0xFF008080, 0xFF808080, 0xFFC0C0C0, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                  0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};

std::string Coloured(const std::string& code, int number) { return code + std::to_string(number) + ".PNG"; }

std::vector<std::string> FigureCodes() {
  std::vector<std::string> codes = kKeeperCodes;
  codes.insert(codes.end(), kPlayerCodes.begin(), kPlayerCodes.end());
  return codes;
}

std::vector<std::string> ExpectedNames() {
  std::vector<std::string> names = kSingles;
  std::vector<std::string> codes = FigureCodes();
  codes.insert(codes.end(), kOtherColouredCodes.begin(), kOtherColouredCodes.end());
  for (const std::string& code : codes) {
    for (int n = 1; n <= 16; ++n) names.push_back(Coloured(code, n));
  }
  for (const std::string& caption : kJerseyCaptions) names.push_back("truien/" + caption + ".PNG");
  return names;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loads a picture the way the editor does, by file name through the raster format registry.
void Load(const std::string& name, TBitmap32& bitmap) {
  TdtpImageFiler filer;
  filer.SetFileName((kFolder / name).string());
  filer.LoadBitmap(&bitmap);
}

// The bounding box of the pixels with alpha above 0.
TRect OpaqueBounds(const TBitmap32& b) {
  TRect r{b.Width(), b.Height(), 0, 0};
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      if (AlphaOf(b.GetPixel(x, y)) == 0) continue;
      r.Left = std::min(r.Left, x), r.Top = std::min(r.Top, y);
      r.Right = std::max(r.Right, x + 1), r.Bottom = std::max(r.Bottom, y + 1);
    }
  }
  return r;
}

bool OnRim(const TBitmap32& b, int x, int y) {
  return AlphaOf(b.GetPixel(x, y)) >= 128 &&
         (AlphaOf(b.GetPixelSafe(x - 1, y)) < 128 || AlphaOf(b.GetPixelSafe(x + 1, y)) < 128 ||
          AlphaOf(b.GetPixelSafe(x, y - 1)) < 128 || AlphaOf(b.GetPixelSafe(x, y + 1)) < 128);
}

TColor32 Commonest(const std::map<TColor32, int>& counts, TColor32 except = 0) {
  TColor32 best = 0;
  int most = 0;
  for (const auto& [colour, count] : counts) {
    if (colour != except && count > most) best = colour, most = count;
  }
  return best;
}

// The colour of the figure's outline: the commonest colour of its rim.
TColor32 OutlineColour(const TBitmap32& b) {
  std::map<TColor32, int> counts;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      if (OnRim(b, x, y)) ++counts[b.GetPixel(x, y) | 0xFF000000];
    }
  }
  return Commonest(counts);
}

// The most frequent colour among the opaque pixels of the rectangle, leaving out the outline.
TColor32 CommonestFill(const TBitmap32& b, const TRect& r) {
  std::map<TColor32, int> counts;
  for (int y = r.Top; y < r.Bottom; ++y) {
    for (int x = r.Left; x < r.Right; ++x) {
      const TColor32 c = b.GetPixel(x, y);
      if (AlphaOf(c) == 255) ++counts[c];
    }
  }
  return Commonest(counts, OutlineColour(b));
}

// The share of opaque pixels exactly of colour c.
double ColourShare(const TBitmap32& b, TColor32 c) {
  int opaque = 0, matching = 0;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      const TColor32 p = b.GetPixel(x, y);
      if (AlphaOf(p) != 255) continue;
      ++opaque;
      matching += p == c;
    }
  }
  return opaque ? static_cast<double>(matching) / opaque : 0;
}

TEST(SpelersFolder, HoldsExactlyTheNamesTheEditorLoads) {
  std::set<std::string> expected;
  for (const std::string& name : ExpectedNames()) expected.insert(name);
  std::set<std::string> found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kFolder)) {
    if (entry.is_regular_file()) found.insert(fs::relative(entry.path(), kFolder).generic_string());
  }
  std::vector<std::string> missing, unexpected;
  std::set_difference(expected.begin(), expected.end(), found.begin(), found.end(), std::back_inserter(missing));
  std::set_difference(found.begin(), found.end(), expected.begin(), expected.end(), std::back_inserter(unexpected));
  EXPECT_TRUE(missing.empty()) << missing.size() << " missing, the first " << (missing.empty() ? "" : missing[0]);
  EXPECT_TRUE(unexpected.empty()) << unexpected.size() << " unexpected, the first " << (unexpected.empty() ? "" : unexpected[0]);
}

// Every picture: an RGBA PNG that decodes, with transparent corners, an opaque figure and a smooth
// (anti-aliased) edge.
TEST(SpelersFolder, EveryPictureIsAnAntialiasedFigureOnTransparency) {
  TBitmap32 b;
  for (const std::string& name : ExpectedNames()) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadFile(kFolder / name);
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_EQ(static_cast<int>(static_cast<uint8_t>(bytes[25])), 6) << "colour type: RGB with alpha";
    ASSERT_NO_THROW(Load(name, b));
    ASSERT_FALSE(b.Empty());
    const int w = b.Width(), h = b.Height();
    for (TPoint corner : {TPoint{0, 0}, TPoint{w - 1, 0}, TPoint{0, h - 1}, TPoint{w - 1, h - 1}}) {
      EXPECT_EQ(AlphaOf(b.GetPixel(corner.X, corner.Y)), 0) << "corner " << corner.X << "," << corner.Y;
    }
    int opaque = 0, partial = 0;
    for (int i = 0; i < w * h; ++i) {
      const int a = AlphaOf(b.Bits()[i]);
      opaque += a == 255;
      partial += a > 0 && a < 255;
    }
    EXPECT_GT(opaque, w * h / 200) << "an opaque figure";
    EXPECT_GT(partial, 0) << "smooth edges";
  }
}

struct TSizeCase {
  std::string Name;
  int MinWidth, MinHeight;
  double Aspect;  // width / height
};

TEST(SpelersFolder, PicturesHaveTheSizeAndShapeTheyArePlacedAt) {
  std::vector<TSizeCase> cases{
      {"goed.PNG", 0, 200, 8.5 / 6}, {"voldoende.PNG", 0, 200, 1}, {"zwak.PNG", 0, 200, 8.0 / 6}, {"ball.PNG", 0, 200, 1},
      {"doelvoor.PNG", 512, 0, 0},   {"doelachter.PNG", 512, 0, 0}, {"aanpasdoel.PNG", 512, 0, 0},
      // Pitches: 300 dots per inch of the vector pitches' 190 mm width.
      {"volledig_terrein_transparant.PNG", 2200, 0, 190.0 / 270}, {"driekwart_terrein_transparant.PNG", 2200, 0, 1},
      {"half_terrein_transparant.PNG", 2200, 0, 190.0 / 135}, {"dbbl_rechthoek_transparant.PNG", 2200, 0, 190.0 / 160},
  };
  for (const std::string& code : FigureCodes()) cases.push_back({Coloured(code, 1), 256, 256, 1});
  for (const char* code : {"K", "V", "Pijlrechts", "Pijllinks"}) cases.push_back({Coloured(code, 1), 0, 200, 1});
  for (const char* code : {"TBD", "TBZ"}) cases.push_back({Coloured(code, 1), 0, 200, 2});
  for (const std::string& caption : kJerseyCaptions) cases.push_back({"truien/" + caption + ".PNG", 512, 512, 0});
  TBitmap32 b;
  for (const TSizeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NO_THROW(Load(c.Name, b));
    EXPECT_GE(b.Width(), c.MinWidth);
    EXPECT_GE(b.Height(), c.MinHeight);
    if (c.Aspect > 0) {
      EXPECT_NEAR(static_cast<double>(b.Width()) / b.Height(), c.Aspect, c.Aspect * 0.01);
    }
  }
}

// Colour number n wears the n-th colour: the shirt (the commonest colour but the outline in the
// figure's upper half) of every player and goalkeeper, and a good part of every cone, flag, bubble and arrow.
TEST(SpelersFolder, ColourNumbersWearTheirColour) {
  TBitmap32 b;
  for (int n = 1; n <= 16; ++n) {
    const TColor32 colour = kKitColours[n - 1];
    for (const std::string& code : FigureCodes()) {
      SCOPED_TRACE(Coloured(code, n));
      ASSERT_NO_THROW(Load(Coloured(code, n), b));
      TRect upper = OpaqueBounds(b);
      upper.Bottom = (upper.Top + upper.Bottom) / 2;
      EXPECT_EQ(CommonestFill(b, upper), colour);
    }
    for (const std::string& code : kOtherColouredCodes) {
      SCOPED_TRACE(Coloured(code, n));
      ASSERT_NO_THROW(Load(Coloured(code, n), b));
      EXPECT_GT(ColourShare(b, colour), 0.12);
    }
  }
  // The two named in the issue, spelled out: a red and a blue goalkeeper from the front.
  ASSERT_NO_THROW(Load("DV10.PNG", b));
  EXPECT_GT(ColourShare(b, 0xFFFF0000), 0.25);
  EXPECT_EQ(ColourShare(b, 0xFF0000FF), 0);
  ASSERT_NO_THROW(Load("DV13.PNG", b));
  EXPECT_GT(ColourShare(b, 0xFF0000FF), 0.25);
  EXPECT_EQ(ColourShare(b, 0xFFFF0000), 0);
}

// A white or yellow kit must still show on white paper: the figure's rim is dark.
TEST(SpelersFolder, FiguresAndEquipmentHaveADarkRim) {
  std::vector<std::string> codes = FigureCodes();
  codes.insert(codes.end(), kOtherColouredCodes.begin(), kOtherColouredCodes.end());
  TBitmap32 b;
  for (const std::string& code : codes) {
    for (int n : {9, 12, 16}) {
      SCOPED_TRACE(Coloured(code, n));
      ASSERT_NO_THROW(Load(Coloured(code, n), b));
      int rim = 0, light = 0;
      for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
          if (!OnRim(b, x, y)) continue;
          const TColor32 p = b.GetPixel(x, y);
          ++rim;
          light += (RedOf(p) * 299 + GreenOf(p) * 587 + BlueOf(p) * 114) / 1000 > 110;
        }
      }
      EXPECT_GT(rim, 0);
      EXPECT_LT(light, rim / 50 + 1) << light << " light rim pixels of " << rim;
    }
  }
}

// Left pictures are the mirror images of the right ones.
TEST(SpelersFolder, LeftPicturesMirrorTheRightOnes) {
  const std::vector<std::pair<std::string, std::string>> pairs{
      {"KL", "KR"},   {"KAL", "KAR"}, {"KUL", "KUR"}, {"SL", "SR"},   {"SVL", "SVR"}, {"SAL", "SAR"},
      {"SPVL", "SPVR"}, {"SIL", "SIR"}, {"TL", "TR"},   {"TVL", "TVR"}, {"TAL", "TAR"}, {"PL", "PR"}};
  TBitmap32 left, right;
  for (const auto& [l, r] : pairs) {
    SCOPED_TRACE(l + " / " + r);
    ASSERT_NO_THROW(Load(Coloured(l, 3), left));
    ASSERT_NO_THROW(Load(Coloured(r, 3), right));
    ASSERT_EQ(left.Width(), right.Width());
    ASSERT_EQ(left.Height(), right.Height());
    EXPECT_FALSE(left.SameAs(&right)) << "the same picture for both sides";
    right.FlipHorizontal();
    EXPECT_TRUE(left.SameAs(&right));
  }
}

// Right pictures face right: the face (skin) lies right of the hair in the head, and the ball of a
// kick or pass lies right of the figure.
TEST(SpelersFolder, RightPicturesFaceRight) {
  auto skin = [](TColor32 p) {
    return AlphaOf(p) == 255 && RedOf(p) > 180 && GreenOf(p) > 120 && BlueOf(p) > 80 && RedOf(p) > BlueOf(p) + 50;
  };
  TBitmap32 b;
  for (const char* code : {"KR", "SR", "SVR", "SPVR", "TR", "TVR", "PR"}) {
    SCOPED_TRACE(code);
    ASSERT_NO_THROW(Load(Coloured(code, 13), b));
    const TRect box = OpaqueBounds(b);
    // The head: the topmost fifth of the figure.
    const int top = box.Top;
    double sum = 0;
    int count = 0, left = box.Right, right = box.Left;
    for (int y = top; y < top + box.Height() / 5; ++y) {
      for (int x = box.Left; x < box.Right; ++x) {
        if (AlphaOf(b.GetPixel(x, y)) == 255) left = std::min(left, x), right = std::max(right, x);
        if (skin(b.GetPixel(x, y))) sum += x, ++count;
      }
    }
    ASSERT_GT(count, 0);
    EXPECT_GT(sum / count, (left + right) / 2.0) << "face toward the right";
  }
  for (const char* code : {"TR", "TVR", "TAR", "PR"}) {
    SCOPED_TRACE(code);
    ASSERT_NO_THROW(Load(Coloured(code, 13), b));
    const TRect box = OpaqueBounds(b);
    // The ball is the white near the ground (the kit is blue with white shorts, well above it).
    double sum = 0;
    int count = 0;
    for (int y = box.Bottom - box.Height() / 8; y < box.Bottom; ++y) {
      for (int x = box.Left; x < box.Right; ++x) {
        if (b.GetPixel(x, y) == clWhite32) sum += x, ++count;
      }
    }
    ASSERT_GT(count, 0);
    EXPECT_GT(sum / count, (box.Left + box.Right) / 2.0) << "ball on the right";
  }
}

// Forty different jerseys of two or three colours each.
TEST(SpelersFolder, JerseysAreFortyDesignsOfTwoOrThreeColours) {
  std::vector<std::string> pixels;
  TBitmap32 b;
  for (const std::string& caption : kJerseyCaptions) {
    SCOPED_TRACE(caption);
    ASSERT_NO_THROW(Load("truien/" + caption + ".PNG", b));
    pixels.emplace_back(reinterpret_cast<const char*>(b.Bits()), static_cast<size_t>(b.Width()) * b.Height() * 4);
    std::map<TColor32, int> counts;
    int opaque = 0;
    for (int i = 0; i < b.Width() * b.Height(); ++i) {
      if (AlphaOf(b.Bits()[i]) != 255) continue;
      ++counts[b.Bits()[i]];
      ++opaque;
    }
    // Colours covering at least 3 % of the jersey: two or three of the design, the dark outline and
    // perhaps the shaded inside of the collar.
    int large = 0;
    for (const auto& [colour, count] : counts) large += count * 33 > opaque;
    constexpr int kOutlineAndCollar = 2;
    EXPECT_GE(large, 2 + 1);
    EXPECT_LE(large, 3 + kOutlineAndCollar);
  }
  std::set<std::string> distinct(pixels.begin(), pixels.end());
  EXPECT_EQ(distinct.size(), kJerseyCaptions.size());
}

// The same bytes on every run: a second run of the generator, for a picture of every kind (each
// code in another colour, every uncoloured picture, some jerseys), matches the folder.
TEST(SpelersFolder, TheGeneratorWritesTheSameBytesAgain) {
  std::vector<std::string> sample = kSingles;
  std::vector<std::string> codes = FigureCodes();
  codes.insert(codes.end(), kOtherColouredCodes.begin(), kOtherColouredCodes.end());
  for (size_t k = 0; k < codes.size(); ++k) sample.push_back(Coloured(codes[k], static_cast<int>(k % 16) + 1));
  for (size_t k = 0; k < kJerseyCaptions.size(); k += 7) sample.push_back("truien/" + kJerseyCaptions[k] + ".PNG");

  const fs::path again = fs::path(testing::TempDir()) / ("spelers-again-" + std::to_string(getpid()));
  fs::remove_all(again);
  std::string command = std::string("\"") + KIVRANO_PICTURE_GENERATOR + "\" \"" + again.string() + "\"";
  for (const std::string& name : sample) command += " " + name;
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const std::string& name : sample) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadFile(again / name);
    EXPECT_FALSE(bytes.empty());
    EXPECT_TRUE(ReadFile(kFolder / name) == bytes);
  }
  fs::remove_all(again);
}

}  // namespace
}  // namespace kivrano
