// Metafile shapes: sizing from the picture's frame, playing into the shape's box with the
// picture's or the shape's own pen and brush, persistence, and damaged metafiles.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "PictureShapeSupport.h"
#include "ShapeTestSupport.h"
#include "platform/BmpCodec.h"
#include "shapes/dtpExposedMetafile.h"
#include "storage/XmlDocuments.h"
#include "storage/dtpResource.h"
#include "support/MetafileWriter.h"

namespace kivrano {
namespace {

using testing::Bytes;
using testing::StreamBytes;
using testing::TMetafileWriter;

// TColor keeps red in its low byte, but the screen is read back as 0xRRGGBB, so below the red of
// kRed is looked for as 0xFF0000 and the blue of kBlue as 0x0000FF.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kGreen = 0x00FF00;

// A blue rectangle outlined in red filling a 30 x 15 mm frame (300 x 150 reference pixels), with a
// red diagonal.
Bytes BoxPicture() {
  // The first rectangle bounds the picture in reference pixels; the second is its frame in
  // hundredths of a millimetre, so 3000 x 1500 is the 30 x 15 mm frame.
  TMetafileWriter w(TRect{0, 0, 299, 149}, TRect{0, 0, 3000, 1500});
  // Pen and brush are created under handles 1 and 2, and both are selected before any drawing
  // record, so the rectangle is outlined red and filled blue.
  w.Pen(1, 0, 2, kRed).Brush(2, 0, kBlue).Select(1).Select(2);
  w.Record(emrRectangle, {0, 0, 300, 150});
  w.Poly(emrPolyline16, {{0, 0}, {300, 150}});
  return w.Finish();
}

// Shapes go onto the 80 x 60 mm page of PictureViewTest, and the pixels painted at 2 px/mm are
// read back to see what the metafile drew.
class MetafileShape : public testing::PictureViewTest {
 protected:
  // A width and height of 0 let the picture's frame set the size. Load errors throw from
  // LoadFromFile before Add is reached, so a refused picture never reaches the page.
  TdtpExposedMetafile* Insert(const Bytes& bytes, float left = 0, float top = 0, float width = 0, float height = 0) {
    auto shape = std::make_unique<TdtpExposedMetafile>();
    shape->SetBounds(left, top, width, height);
    shape->Resource().LoadFromFile(WriteFile("picture.emf", bytes));
    return Add(std::move(shape));
  }

  // The colours found on the screen inside the shape's box (page pixels, box in mm at 2 px/mm).
  std::vector<TColor32> ColoursIn(float left, float top, float width, float height) {
    // The shape is repainted on every call, so the colours reflect the pen and brush overrides set
    // just before.
    PaintAll();
    std::vector<TColor32> colours;
    // Millimetres are doubled and truncated, and the far edges are exclusive: a box from 10 mm
    // with width 40 covers pixels 20 to 99.
    for (int y = static_cast<int>(top * 2); y < static_cast<int>((top + height) * 2); ++y) {
      for (int x = static_cast<int>(left * 2); x < static_cast<int>((left + width) * 2); ++x) {
        const TColor32 c = At(x, y);
        if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
      }
    }
    return colours;
  }
  static bool Has(const std::vector<TColor32>& colours, TColor32 c) {
    return std::find(colours.begin(), colours.end(), c) != colours.end();
  }
};

// The frame is 300 x 150 reference pixels at 150 dpi, which is 2 x 1 inches, or 50.8 x 25.4 mm.
// Only the size comes from the picture; the position passed in is kept.
TEST_F(MetafileShape, NewShapeTakesTheFrameSizeAt150DotsPerInch) {
  const Bytes bytes = BoxPicture();
  TdtpExposedMetafile* shape = Insert(bytes, 3, 4);
  EXPECT_NEAR(shape->DocWidth(), 50.8f, 1e-4f);
  EXPECT_NEAR(shape->DocHeight(), 25.4f, 1e-4f);
  EXPECT_TRUE(shape->PreserveAspect());
  EXPECT_EQ(StreamBytes(shape->Resource().Bytes()), bytes);
  EXPECT_EQ(shape->Resource().LockCount(), 0);
  EXPECT_EQ(shape->InsertCursor(), -38);
  // An explicit size overrides the frame and turns off aspect preservation.
  TdtpExposedMetafile* sized = Insert(bytes, 3, 40, 20, 10);
  EXPECT_FLOAT_EQ(sized->DocWidth(), 20);
  EXPECT_FALSE(sized->PreserveAspect());
}

// The box (10, 10, 40, 20) mm maps to pixels (20, 20)-(100, 60).
TEST_F(MetafileShape, PlaysIntoTheBoxWithThePicturesOrTheShapesPenAndBrush) {
  TdtpExposedMetafile* shape = Insert(BoxPicture(), 10, 10, 40, 20);
  std::vector<TColor32> own = ColoursIn(10, 10, 40, 20);
  EXPECT_TRUE(Has(own, 0xFF0000)) << "red outline and diagonal";
  EXPECT_TRUE(Has(own, 0x0000FF)) << "blue fill";
  // Column 19 is one pixel left of the box's first column, 20.
  EXPECT_EQ(At(19, 40), 0xFFFFFFu) << "nothing left of the box";
  // Row 20 is the box's top row, where the picture's top outline lands.
  EXPECT_EQ(At(40, 20), 0xFF0000u) << "the frame's top edge on the box's";
  // The diagonal crosses x = 60 at y = 20 + 40 * 40 / 80 = 40, so (60, 30) is above it, inside the
  // blue fill.
  EXPECT_EQ(At(60, 30), 0x0000FFu);

  // With the override on, the shape's green pen replaces every pen of the picture, while the
  // picture's blue brush still fills.
  shape->Pen().SetColor(kGreen);
  shape->SetOverridePen(true);
  std::vector<TColor32> pen = ColoursIn(10, 10, 40, 20);
  EXPECT_FALSE(Has(pen, 0xFF0000)) << "every line in the shape's pen";
  EXPECT_TRUE(Has(pen, 0x00FF00));
  EXPECT_TRUE(Has(pen, 0x0000FF));

  shape->Brush().SetColor(clBlack);
  shape->SetOverrideBrush(true);
  std::vector<TColor32> both = ColoursIn(10, 10, 40, 20);
  EXPECT_FALSE(Has(both, 0x0000FF));
  EXPECT_EQ(At(60, 30), 0x000000u);

  // A clear brush draws no fill, which leaves only the green lines and the white paper: two
  // colours.
  shape->Brush().SetStyle(bsClear);
  EXPECT_EQ(ColoursIn(10, 10, 40, 20).size(), 2u) << "green lines on the paper";
}

// Setting an override to the value it already has fires nothing. Of the six calls after that, the
// second identical brush colour also fires nothing, which leaves four notifications.
TEST_F(MetafileShape, OverrideSettersNotifyOnlyOnChange) {
  TdtpExposedMetafile* shape = Insert(BoxPicture(), 10, 10, 40, 20);
  std::vector<TdtpShape*> changed;
  doc.OnShapeChanged = [&](TdtpDocument*, TdtpShape* s) { changed.push_back(s); };
  shape->SetOverridePen(false);
  shape->SetOverrideBrush(false);
  EXPECT_TRUE(changed.empty());
  shape->SetOverridePen(true);
  shape->SetOverrideBrush(true);
  shape->Pen().SetWidth(3);
  shape->Brush().SetColor(kGreen);
  shape->Brush().SetColor(kGreen);
  EXPECT_EQ(changed.size(), 4u);
}

// A damaged metafile file is refused with the player's message and nothing is placed; one held
// by a drawing is kept, shows nothing and is reported. An empty file holds no picture at all.
TEST_F(MetafileShape, ADamagedMetafileIsRefusedOrKeptAndReported) {
  const Bytes whole = BoxPicture();
  // Drops the last 12 bytes, so the records stop short of the file's end.
  const Bytes cut(whole.begin(), whole.end() - 12);
  Bytes wrongSize = BoxPicture();
  wrongSize[92] = 0x03;  // first record's size no multiple of four
  // Each damaged form is tried both ways: inserted from a file, and loaded from a stored drawing.
  for (const Bytes& bytes : {cut, wrongSize, Bytes(200, 0x41)}) {
    auto inserted = std::make_unique<TdtpExposedMetafile>();
    inserted->SetBounds(10, 10, 40, 20);
    try {
      inserted->Resource().LoadFromFile(WriteFile("picture.emf", bytes));
      ADD_FAILURE() << "placed";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Invalid enhanced metafile");
    }
    // The refused load leaves the resource empty. This shape is never added to the page and is
    // destroyed at the end of the iteration.
    EXPECT_TRUE(inserted->Resource().IsEmpty());

    // Loading from a stored drawing keeps the damaged bytes unchanged and adds exactly one warning
    // naming the shape, its class and the player's message.
    TdtpExposedMetafile* stored = LoadStoredPicture<TdtpExposedMetafile>("TdtpExposedMetafile", ".emf", bytes);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(StreamBytes(stored->Resource().Bytes()), bytes);
    const std::vector<TdtpLoadWarning> warnings = doc.TakeLoadWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(LoadWarningText(warnings[0]),
              "picture of shape \"Foto\" of class TdtpExposedMetafile left out: Invalid enhanced metafile");
    EXPECT_NO_THROW(PaintAll());
    // Painting builds no picture object for the kept bytes, so the box stays paper-white.
    EXPECT_EQ(stored->Resource().ResourceObject(), nullptr);
    EXPECT_EQ(At(60, 30), 0xFFFFFFu);
    doc.LockUndo();
    // Removes the stored shape so each iteration starts on an empty page.
    doc.CurrentPage()->DeleteShape(0);
    doc.UnlockUndo();
  }
  // An empty file is accepted without error, and painting it does not throw.
  EXPECT_NO_THROW(Insert(Bytes{}, 10, 10, 40, 20));
  EXPECT_NO_THROW(PaintAll());
}

TEST_F(MetafileShape, XmlRoundTrip) {
  const Bytes bytes = BoxPicture();
  TdtpExposedMetafile* plain = Insert(bytes, 10, 10, 40, 20);
  TdtpExposedMetafile copy;
  const std::string text = test::SaveAndLoad(*plain, copy);
  // Without overrides, the pen and brush are not written at all.
  EXPECT_EQ(text.find("<Pen>"), std::string::npos);
  EXPECT_EQ(text.find("<Brush>"), std::string::npos);
  EXPECT_EQ(StreamBytes(copy.Resource().Bytes()), bytes);
  EXPECT_FALSE(copy.OverridePen());

  plain->Pen().SetColor(kGreen);
  plain->Pen().SetWidth(4);
  plain->Pen().SetStyle(psDash);
  plain->Brush().SetColor(kBlue);
  plain->Brush().SetStyle(bsCross);
  // A 2 x 2 checker of black and white opaque pixels, set as the brush's pattern.
  auto pattern = std::make_unique<TBmpImage>();
  pattern->Width = 2;
  pattern->Height = 2;
  pattern->BitsPerPixel = 24;
  pattern->Pixels = {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
  plain->SetBrushBitmap(std::move(pattern));
  plain->SetOverridePen(true);
  plain->SetOverrideBrush(true);
  TdtpExposedMetafile styled;
  std::vector<TdtpShape*> changed;
  // The handler is installed after plain's setters run, so it only sees what loading into styled
  // reports.
  doc.OnShapeChanged = [&](TdtpDocument*, TdtpShape* s) { changed.push_back(s); };
  test::SaveAndLoad(*plain, styled);
  EXPECT_TRUE(styled.OverridePen());
  EXPECT_TRUE(styled.OverrideBrush());
  EXPECT_EQ(styled.Pen().Color(), kGreen);
  EXPECT_EQ(styled.Pen().Width(), 4);
  EXPECT_EQ(styled.Pen().Style(), psDash);
  EXPECT_EQ(styled.Brush().Color(), kBlue);
  EXPECT_EQ(styled.Brush().Style(), bsCross);
  ASSERT_NE(styled.BrushBitmap(), nullptr);
  EXPECT_EQ(styled.BrushBitmap()->Pixels, plain->BrushBitmap()->Pixels);
  EXPECT_EQ(StreamBytes(styled.Resource().Bytes()), bytes);
  EXPECT_TRUE(changed.empty()) << "loading is no edit";
}

}  // namespace
}  // namespace kivrano
