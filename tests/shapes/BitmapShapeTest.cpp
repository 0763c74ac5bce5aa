// Bitmap shapes: pictures kept in their resource, sized at 150 dots per inch, painted with their
// alpha through the document's view, kept in the drawing's XML, and harmless when undecodable.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "PictureShapeSupport.h"
#include "ShapeTestSupport.h"
#include "engine/ShapeRegistry.h"
#include "platform/BmpCodec.h"
#include "shapes/dtpBitmapShape.h"
#include "shapes/dtpShapeClasses.h"
#include "storage/XmlDocuments.h"
#include "storage/dtpRasterFormats.h"
#include "storage/dtpResource.h"

namespace kivrano {
namespace {

using testing::Bytes;
using testing::HalfTransparent;
using testing::PngOf;
using testing::StreamBytes;

class BitmapShape : public testing::PictureViewTest {
 protected:
  // A bitmap shape with the file loaded, on the page.
  TdtpBitmapShape* Insert(const std::string& path, float left = 0, float top = 0, float width = 0,
                          float height = 0) {
    auto shape = std::make_unique<TdtpBitmapShape>();
    shape->SetBounds(left, top, width, height);
    shape->Resource().LoadFromFile(path);
    return Add(std::move(shape));
  }
};

TEST_F(BitmapShape, NewShapeTakesThePictureSizeAt150DotsPerInch) {
  const Bytes png = PngOf(HalfTransparent(300, 150));
  TdtpBitmapShape* shape = Insert(WriteFile("Picture.PNG", png), 5, 6);
  EXPECT_FLOAT_EQ(shape->DocWidth(), 300 / 5.905512f);
  EXPECT_FLOAT_EQ(shape->DocHeight(), 150 / 5.905512f);
  EXPECT_NEAR(shape->DocWidth(), 50.8f, 1e-4f);
  EXPECT_NEAR(shape->DocHeight(), 25.4f, 1e-4f);
  EXPECT_FLOAT_EQ(shape->DocLeft(), 5);
  EXPECT_TRUE(shape->PreserveAspect());
  EXPECT_FLOAT_EQ(shape->AspectRatio(), 2);
  EXPECT_EQ(shape->Resource().Ext(), ".png");
  EXPECT_EQ(StreamBytes(shape->Resource().Bytes()), png) << "the file's bytes, unchanged";
  EXPECT_EQ(shape->Resource().LockCount(), 0);
  EXPECT_EQ(shape->InsertCursor(), -38);
}

TEST_F(BitmapShape, ShapeWithASizeKeepsItAndStretchesThePicture) {
  TdtpBitmapShape* shape = Insert(WriteFile("p.png", PngOf(HalfTransparent(300, 150))), 10, 10, 20, 20);
  // Reductions through mapping tables lose a little alpha; nearest sampling keeps colours exact.
  doc.SetQuality(sfNearest);
  EXPECT_FLOAT_EQ(shape->DocWidth(), 20);
  EXPECT_FLOAT_EQ(shape->DocHeight(), 20);
  EXPECT_FALSE(shape->PreserveAspect());
  PaintAll();  // the shape covers pixels (20, 20)-(60, 60)
  EXPECT_EQ(At(21, 58), 0xFF0000u) << "the red half fills the left half of the box";
  EXPECT_EQ(At(38, 21), 0xFF0000u);
  EXPECT_EQ(At(42, 21), 0xFFFFFFu) << "the transparent half shows the paper";
  EXPECT_EQ(At(58, 58), 0xFFFFFFu);
}

TEST_F(BitmapShape, TransparentPixelsStayTransparent) {
  TdtpBitmapShape* shape = Insert(WriteFile("p.png", PngOf(HalfTransparent(40, 20))), 10, 10, 40, 20);
  // The shape's own image: the picture's alpha copied in.
  TBitmap32 image;
  image.SetSize(80, 40);
  image.Clear(0xFF123456);
  shape->SetPaintMatrix(test::ScaleMatrix(1));
  shape->PaintBitmap(image);
  EXPECT_EQ(image.GetPixel(5, 5), 0xFFFF0000u);
  EXPECT_EQ(AlphaOf(image.GetPixel(30, 5)), 0u);
  EXPECT_EQ(image.GetPixel(50, 5), 0xFF123456u) << "outside the box nothing changes";
  // On the page, cached (turned half a turn: the halves swap) and direct.
  for (float angle : {0.0f, 180.0f}) {
    shape->SetAngleAroundCenter(angle);
    PaintAll();
    const bool turned = angle != 0;
    EXPECT_EQ(At(30, 30), turned ? 0xFFFFFFu : 0xFF0000u) << angle;
    EXPECT_EQ(At(90, 30), turned ? 0xFF0000u : 0xFFFFFFu) << angle;
  }
}

TEST_F(BitmapShape, QuarterTurnedPictureStandsUpright) {
  TdtpBitmapShape* shape = Insert(WriteFile("p.png", PngOf(HalfTransparent(40, 20))), 20, 10, 40, 20);
  shape->SetAngleAroundCenter(90);  // counter-clockwise: the red left half goes to the bottom
  PaintAll();                       // box centre at (40, 20) mm, pixels (80, 40)
  EXPECT_EQ(At(80, 60), 0xFF0000u);
  EXPECT_EQ(At(80, 20), 0xFFFFFFu);
}

// PNG bytes whose header claims width x height pixels (the header's checksum made to fit).
Bytes PngClaiming(uint32_t width, uint32_t height) {
  Bytes png = PngOf(HalfTransparent(4, 4));
  // Signature (8), IHDR length (4), "IHDR" (4), then width and height big-endian.
  for (int i = 0; i < 4; ++i) {
    png[16 + static_cast<size_t>(i)] = static_cast<uint8_t>(width >> (24 - 8 * i));
    png[20 + static_cast<size_t>(i)] = static_cast<uint8_t>(height >> (24 - 8 * i));
  }
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 12; i < 29; ++i) {
    crc ^= png[i];
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  crc ^= 0xFFFFFFFFu;
  for (int i = 0; i < 4; ++i) png[29 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  return png;
}

// The message the picture decoder gives for bytes named by extension.
std::string DecoderMessage(const Bytes& bytes, const std::string& ext) {
  TMemoryStream stream{std::vector<uint8_t>(bytes)};
  TBitmap32 picture;
  try {
    LoadRasterImage(stream, ext, &picture, 0, TRequestedSize{0, 0});
  } catch (const std::exception& e) {
    return e.what();
  }
  return picture.Empty() ? "Bitmap is empty" : "";
}

// A picture file that cannot be decoded is refused with the decoder's message: nothing is placed,
// the resource holds nothing.
TEST_F(BitmapShape, AnUndecodablePictureFileIsRefusedWithTheDecodersMessage) {
  struct Case {
    const char* name;
    std::string file;
    Bytes bytes;
  };
  Case cases[] = {
      {"garbage as PNG", "broken.png", Bytes(64, 0x5A)},
      {"PNG bytes named JPEG", "wrong.jpg", PngOf(HalfTransparent(4, 4))},
      {"truncated PNG", "cut.png", Bytes(64, 0)},
      {"PNG claiming 100000 x 100000 pixels", "huge.png", PngClaiming(100000, 100000)},
  };
  const Bytes whole = PngOf(HalfTransparent(40, 40));
  std::copy(whole.begin(), whole.begin() + 64, cases[2].bytes.begin());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteFile(c.file, c.bytes);
    const std::string expected = DecoderMessage(c.bytes, LowerCaseExtension(c.file));
    ASSERT_FALSE(expected.empty());
    for (const float width : {0.0f, 30.0f}) {
      TdtpBitmapShape shape;
      shape.SetBounds(10, 10, width, width);
      try {
        shape.Resource().LoadFromFile(path);
        ADD_FAILURE() << "placed";
      } catch (const Exception& e) {
        EXPECT_EQ(e.what(), expected);
      }
      EXPECT_TRUE(shape.Resource().IsEmpty());
      EXPECT_EQ(shape.Resource().ResourceObject(), nullptr);
      EXPECT_EQ(shape.Resource().LockCount(), 0);
    }
  }
}

// A drawing holding a picture that cannot be decoded opens: the shape stays, keeps the picture's
// bytes for the next save, paints nothing, and the document is told.
TEST_F(BitmapShape, AStoredUndecodablePictureIsKeptAndReported) {
  auto* shape = LoadStoredPicture<TdtpBitmapShape>("TdtpBitmapShape", ".png", Bytes{'Z', 'Z', 'Z', 'Z'});
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(StreamBytes(shape->Resource().Bytes()), (Bytes{'Z', 'Z', 'Z', 'Z'}));
  EXPECT_EQ(shape->Resource().ResourceObject(), nullptr) << "no decoded picture kept after the check";
  const std::vector<TdtpLoadWarning> warnings = doc.TakeLoadWarnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(LoadWarningText(warnings[0]), "picture of shape \"Foto\" of class TdtpBitmapShape left out: " +
                                              DecoderMessage({'Z', 'Z', 'Z', 'Z'}, ".png"));
  EXPECT_NO_THROW(PaintAll());
  EXPECT_EQ(At(40, 30), 0xFFFFFFu);
  TdtpBitmapShape copy;
  test::SaveAndLoad(*shape, copy);
  EXPECT_EQ(StreamBytes(copy.Resource().Bytes()), (Bytes{'Z', 'Z', 'Z', 'Z'}));
}

TEST_F(BitmapShape, XmlRoundTripKeepsThePicture) {
  const Bytes png = PngOf(HalfTransparent(30, 10));
  TdtpBitmapShape* source = Insert(WriteFile("p.png", png), 10, 10);
  source->SetDocAngle(180);
  TdtpBitmapShape copy;
  test::SaveAndLoad(*source, copy);
  EXPECT_EQ(StreamBytes(copy.Resource().Bytes()), png);
  EXPECT_EQ(copy.Resource().Ext(), ".png");
  EXPECT_EQ(copy.Resource().FileName(), "p.png");
  EXPECT_EQ(copy.Resource().Storage(), rsEmbedded);
  EXPECT_EQ(copy.Resource().State(), stData);
  EXPECT_FLOAT_EQ(copy.DocWidth(), source->DocWidth());
  EXPECT_FLOAT_EQ(copy.DocAngle(), 180);
  EXPECT_TRUE(copy.PreserveAspect());

  // Loaded through the class registry, as a page loads its shapes.
  RegisterStandardShapeClasses();
  TXmlDocument xml("Shape");
  source->SaveToXml(xml.Root());
  std::unique_ptr<TdtpShape> loaded = FindShapeClass("TdtpBitmapShape").Create();
  loaded->LoadFromXml(xml.Root());
  auto* bitmap = dynamic_cast<TdtpBitmapShape*>(loaded.get());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(StreamBytes(bitmap->Resource().Bytes()), png);
}

// A format that cannot be read back from a stream keeps the decoded picture (".hck"), here
// reached by a name whose extension no format claims, which the BMP reader decodes by content.
TEST_F(BitmapShape, UnstreamableFormatKeepsTheDecodedPictureLosslessly) {
  TBmpImage bmp;
  bmp.Width = 6;
  bmp.Height = 3;
  bmp.BitsPerPixel = 32;
  for (int i = 0; i < 18; ++i) bmp.Pixels.push_back(static_cast<uint32_t>(i * 14) << 24 | 0x00102030u * static_cast<uint32_t>(i + 1));
  const std::string path = WriteFile("scan.xyz", EncodeBmp(bmp, 32));
  ASSERT_EQ(RasterCapabilities(RasterFormatForFile(path)) & rcStreamLoad, 0);
  TdtpBitmapShape* shape = Insert(path);
  EXPECT_EQ(shape->Resource().Ext(), ".hck");
  const Bytes stored = StreamBytes(shape->Resource().Bytes());
  ASSERT_GE(stored.size(), 4u);
  EXPECT_EQ(std::memcmp(stored.data(), "KHCK", 4), 0);
  EXPECT_FLOAT_EQ(shape->DocWidth(), 6 / 5.905512f);

  TdtpBitmapShape copy;
  test::SaveAndLoad(*shape, copy);
  copy.Resource().LockObject();
  const TBitmap32* picture = copy.Resource().ObjectAs<TBitmap32>();
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->Width(), 6);
  ASSERT_EQ(picture->Height(), 3);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(picture->GetPixel(i % 6, i / 6), bmp.Pixels[static_cast<size_t>(i)]) << i;
  copy.Resource().UnlockObject();
}

// A JPEG 2000 file is decoded on insertion; the resource keeps the decoded picture. Runs only where
// the JPEG 2000 library is present.
TEST_F(BitmapShape, Jpeg2000PictureIsKeptDecoded) {
  auto picture = HalfTransparent(12, 8);
  const std::string path = Path("photo.jp2");
  try {
    TJ2KImage().SaveToFile(path, *picture);
  } catch (const Exception& e) {
    GTEST_SKIP() << e.what();
  }
  TdtpBitmapShape* shape = Insert(path);
  EXPECT_EQ(shape->Resource().Ext(), ".hck");
  EXPECT_FLOAT_EQ(shape->DocWidth(), 12 / 5.905512f);
}

// Inserting a picture that cannot be decoded reports it; a drawing that refers to one still opens,
// with the shape empty and the reference kept for the next save.
TEST_F(BitmapShape, DrawingReferringToAnUndecodablePictureStillOpens) {
  const std::string path = WriteFile("scan.jp2", Bytes(100, 0x33));
  TdtpBitmapShape source;
  source.SetBounds(5, 5, 30, 20);
  source.Resource().SetStorage(rsExternal);
  EXPECT_THROW(source.Resource().LoadFromFile(path), Exception);
  EXPECT_TRUE(source.Resource().IsEmpty());

  auto loaded = std::make_unique<TdtpBitmapShape>();
  ASSERT_NO_THROW(test::SaveAndLoad(source, *loaded));
  EXPECT_FLOAT_EQ(loaded->DocWidth(), 30);
  EXPECT_EQ(loaded->Resource().Storage(), rsExternal);
  EXPECT_EQ(loaded->Resource().FileName(), source.Resource().FileName());
  TdtpBitmapShape* shape = Add(std::move(loaded));
  EXPECT_NO_THROW(PaintAll());
  EXPECT_EQ(At(40, 30), 0xFFFFFFu);
  TdtpBitmapShape again;
  test::SaveAndLoad(*shape, again);
  EXPECT_EQ(again.Resource().FileName(), source.Resource().FileName());
}

TEST_F(BitmapShape, PaintingReusesTheDecodedPictureUntilCachesAreFreed) {
  TdtpBitmapShape* shape = Insert(WriteFile("p.png", PngOf(HalfTransparent(40, 20))), 10, 10, 40, 20);
  shape->SetDocAngle(30);
  PaintAll();
  TdtpResource& resource = shape->Resource();
  resource.LockObject();
  const TBitmap32* first = resource.ObjectAs<TBitmap32>();
  resource.UnlockObject();
  ASSERT_NE(first, nullptr);
  shape->SetDocAngle(60);
  PaintAll();
  resource.LockObject();
  EXPECT_EQ(resource.ObjectAs<TBitmap32>(), first) << "no decoding per paint";
  resource.UnlockObject();
  shape->FreeCaches();
  EXPECT_EQ(resource.State(), stData);
  EXPECT_EQ(resource.ResourceObject(), nullptr);
  PaintAll();
  EXPECT_EQ(resource.State(), stObject) << "decoded again from the kept bytes";
}

}  // namespace
}  // namespace kivrano
