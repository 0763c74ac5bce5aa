/*
 * Tests that shapes and pages survive being written to XML text and read back, and that loading
 * copes with missing, damaged or unknown content. Most tests build a page in one DocumentFixture,
 * turn it into text with PageText, load that text with LoadPageText into a fresh fixture or page,
 * and compare values. The test classes TTestCone and TTestPicture must be registered before a load
 * can create them by class name; registering the same class twice still lists it once. Per-shape
 * load failures are collected on the document as warnings, which TakeLoadWarnings hands over and
 * clears.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "EngineTestSupport.h"
#include "base/Exception.h"
#include "engine/ShapeRegistry.h"
#include "engine/dtpXmlValues.h"
#include "raster/Bitmap32.h"
#include "storage/XmlCodec.h"
#include "storage/XmlDocuments.h"
#include "storage/dtpResource.h"

namespace kivrano {
namespace {

// A registered subclass, to see that loading creates objects by class name.
class TTestCone : public TdtpShape {
 public:
  // Loading matches this name against the element's ClassName, so it only creates a TTestCone
  // after RegisterShapeClass<TTestCone> has run.
  std::string ClassName() const override { return "TTestCone"; }
};

// Writes a page into a fresh XML document (values equal to their defaults omitted, as page
// streams are written) and returns the text.
std::string PageText(TdtpPage& page, bool storeDefaults = false) {
  TXmlDocument xml("Page");
  // With storeDefaults true every value is written, which the default-page test uses to show that
  // the page's paper settings are left out even then.
  xml.SetStoreDefaults(storeDefaults);
  page.SaveToXml(xml.Root());
  return xml.AsText();
}

// Loading adds the shapes to whatever the page already holds: after a page with two shapes loads
// one more, the new shape sits at index 2.
void LoadPageText(TdtpPage& page, const std::string& text) {
  TXmlDocument xml;
  xml.ParseText(text);
  page.LoadFromXml(xml.Root());
}

TEST(ShapeXml, PageWithNestedShapesRoundTrips) {
  RegisterShapeClass<TTestCone>();
  test::DocumentFixture source;
  TdtpShape* group = source.Add(10.5f, 20.25f, 40, 30);
  group->SetGrouped(true);
  group->SetName("groep");
  group->SetDocAngle(33.5f);
  group->SetMasterAlpha(128);
  group->SetCurbs(1, 2, 3, 4);
  group->Constraints().SetMaxWidth(99);
  group->SetAnchors(AnchorBit(PosXProp) | AnchorBit(BottomLock));
  group->SetMirrored(true);
  auto cone = std::make_unique<TTestCone>();
  cone->SetBounds(1, 2, 3, 4);
  cone->SetAllowRotate(false);
  group->AddShape(std::move(cone));
  source.Add(0.1f, 0, 5, 5)->SetVisible(false);
  const std::string text = PageText(*source.page());

  test::DocumentFixture target;
  LoadPageText(*target.page(), text);
  ASSERT_EQ(target.doc.ShapeCount(), 2);
  TdtpShape* g = target.doc.Shapes(0);
  // A group is a plain TdtpShape with the grouped flag set, not a class of its own.
  EXPECT_EQ(g->ClassName(), "TdtpShape");
  EXPECT_EQ(g->DocLeft(), 10.5f);
  EXPECT_EQ(g->DocTop(), 20.25f);
  EXPECT_EQ(g->DocAngle(), 33.5f);
  EXPECT_EQ(g->MasterAlpha(), 128);
  EXPECT_EQ(g->Name(), "groep");
  EXPECT_TRUE(g->Grouped());
  EXPECT_TRUE(g->Mirrored());
  EXPECT_EQ(g->CurbBottom(), 4.0f);
  EXPECT_EQ(g->EffectiveCurbLeft(), 3.0f) << "curbs are brought up to date after loading";
  EXPECT_EQ(g->Constraints().MaxWidth(), 99.0f);
  EXPECT_EQ(g->Anchors(), AnchorBit(PosXProp) | AnchorBit(BottomLock));
  ASSERT_EQ(g->GetShapeCount(), 1);
  EXPECT_EQ(g->GetShape(0)->ClassName(), "TTestCone");
  EXPECT_FALSE(g->GetShape(0)->AllowRotate());
  EXPECT_EQ(g->GetShape(0)->DocHeight(), 4.0f);
  EXPECT_EQ(target.doc.Shapes(1)->DocLeft(), 0.1f);
  EXPECT_FALSE(target.doc.Shapes(1)->Visible());
  // Writing the loaded page gives the same text, so nothing was lost or added on the way.
  EXPECT_EQ(PageText(*target.page()), text);
}

TEST(ShapeXml, UnknownClassLoadsAsAPlainShape) {
  TdtpPage page;
  LoadPageText(page,
               "<Page><Shape Index=\"1\"><ClassName>TdtpNoSuchShape</ClassName><DocLeft>7</DocLeft>"
               "<DocWidth>12.5</DocWidth><Visible>True</Visible></Shape></Page>");
  ASSERT_EQ(page.GetShapeCount(), 1);
  EXPECT_EQ(page.GetShape(0)->ClassName(), "TdtpShape");
  EXPECT_EQ(page.GetShape(0)->DocLeft(), 7.0f);
  EXPECT_EQ(page.GetShape(0)->DocWidth(), 12.5f);
  // A name with no exact match returns the TdtpShape entry, so "tdtppage" does not find TdtpPage.
  EXPECT_EQ(&FindShapeClass("tdtppage"), &FindShapeClass("TdtpShape")) << "names compare exactly";
  EXPECT_EQ(FindShapeClass("TdtpPage").Name, "TdtpPage");
}

TEST(ShapeXml, MissingElementsReadAsTheirDefaults) {
  TdtpPage page;
  LoadPageText(page, "<Page><Shape><DocTop>3</DocTop></Shape><shape/></Page>");
  ASSERT_EQ(page.GetShapeCount(), 2) << "child elements match \"Shape\" without regard to case";
  TdtpShape* s = page.GetShape(0);
  EXPECT_EQ(s->Anchors(), kDefaultAnchors) << "no Anchors element keeps the anchors";
  // With no element present, Visible, AllowSelect and MasterAlpha read as false and zero, while
  // SaveToStream writes MasterAlpha as $FF for a fresh shape.
  EXPECT_FALSE(s->Visible());
  EXPECT_FALSE(s->AllowSelect());
  EXPECT_EQ(s->MasterAlpha(), 0);
  EXPECT_EQ(s->DocTop(), 3.0f);
  LoadPageText(page, "<Page><Shape><Anchors><TopLock>True</TopLock></Anchors></Shape></Page>");
  // An Anchors element replaces the default anchors with just the bits it lists.
  EXPECT_EQ(page.GetShape(2)->Anchors(), AnchorBit(TopLock));
}

TEST(ShapeXml, LoadingKeepsEnabledAsItWas) {
  TdtpShape s;
  s.SetEnabled(false);
  TXmlDocument xml("Shape");
  xml.Root()->ParseText("<Shape><Visible>True</Visible></Shape>");
  s.LoadFromXml(xml.Root());
  // Enabled is not read from XML, so the false set before loading stays.
  EXPECT_FALSE(s.Enabled());
  // A null node must be accepted without an exception.
  s.LoadFromXml(nullptr);
}

TEST(PageXml, DefaultPageWritesOnlyTheFlagAndTheShapePart) {
  test::DocumentFixture f;
  f.doc.SetDefaultMarginLeft(25);
  f.page()->SetMarginLeft(3);  // ignored while the page is a default page
  const std::string all = PageText(*f.page(), true);
  EXPECT_NE(all.find("<IsDefaultPage>True</IsDefaultPage>"), std::string::npos);
  EXPECT_EQ(all.find("MarginLeft"), std::string::npos);
  EXPECT_EQ(all.find("PageColor"), std::string::npos);
  test::DocumentFixture g;
  LoadPageText(*g.page(), all);
  EXPECT_TRUE(g.page()->IsDefaultPage());
  // A default page takes its margin from the document (25), not the 3 set on the page.
  EXPECT_EQ(g.page()->MarginLeft(), g.doc.DefaultMarginLeft());
  EXPECT_FALSE(g.page()->ThumbnailDirty());
}

TEST(PageXml, OwnPaperSettingsSurviveWithoutDefaults) {
  test::DocumentFixture f;
  TdtpPage* page = f.page();
  page->SetIsDefaultPage(false);
  page->SetPageColor(clBlack);
  page->SetGridSize(7.5f);
  page->SetMarginTop(0);
  page->SetDocWidth(297);
  page->SetBackgroundTiled(true);
  const std::string text = PageText(*page);
  test::DocumentFixture g;
  LoadPageText(*g.page(), text);
  EXPECT_FALSE(g.page()->IsDefaultPage());
  EXPECT_EQ(g.page()->PageColor(), clBlack);
  EXPECT_EQ(g.page()->GridSize(), 7.5f);
  EXPECT_EQ(g.page()->MarginTop(), 0.0f);
  // MarginLeft and GridColor were never changed, so they are not written and come back as the
  // values a new page starts with.
  EXPECT_EQ(g.page()->MarginLeft(), 10.0f);
  EXPECT_EQ(g.page()->DocWidth(), 297.0f);
  EXPECT_EQ(g.page()->GridColor(), clLightCyan);
  EXPECT_TRUE(g.page()->BackgroundTiled());
}

TEST(PageXml, OwnBackgroundPictureTravelsWithThePage) {
  test::DocumentFixture f;
  TBitmap32 picture;
  picture.SetSize(6, 4);
  picture.Clear(0xFF123456);
  picture.SetPixel(1, 2, 0x80FF0000);
  f.page()->SetIsDefaultPage(false);
  f.page()->SetBackgroundImage(&picture);
  const std::string text = PageText(*f.page());
  test::DocumentFixture g;
  LoadPageText(*g.page(), text);
  ASSERT_NE(g.page()->BackgroundImage(), nullptr);
  EXPECT_TRUE(g.page()->BackgroundImage()->SameAs(&picture));
  // The page's own picture is stored inline with the page and does not become the document's
  // default picture.
  EXPECT_EQ(f.doc.DefaultBackgroundImage(), nullptr);
}

TEST(ShapeXml, SaveToStreamWritesEveryValueUnderShape) {
  TdtpShape s;
  s.SetBounds(1, 2, 3, 4);
  TMemoryStream stream;
  s.SaveToStream(stream);
  stream.SetPosition(0);
  TXmlDocument xml;
  xml.LoadFromStream(stream);
  ASSERT_NE(xml.Root(), nullptr);
  EXPECT_EQ(xml.Root()->Name(), "Shape");
  EXPECT_EQ(xml.Root()->GetString("ClassName", ""), "TdtpShape");
  EXPECT_NE(xml.Root()->FindChild("AspectRatio"), nullptr) << "defaults are written";
  // Colour-like integers are written as hexadecimal text with a leading $.
  EXPECT_EQ(xml.Root()->FindChild("MasterAlpha")->Text(), "$FF");
  // Anchors still at their defaults are marked with a "default" flag inside the Anchors element.
  EXPECT_EQ(xml.Root()->FindChild("Anchors")->GetBool("default", false), true);
}

TEST(ShapeXml, AssignCopiesThroughXmlAndResetsTheRest) {
  TdtpShape source;
  source.SetBoundsAndAngle(1, 2, 3, 4, 45);
  source.SetName("trui");
  source.AddShape(std::make_unique<TdtpShape>());
  TdtpShape copy;
  copy.AddShape(std::make_unique<TdtpShape>());
  copy.AddShape(std::make_unique<TdtpShape>());
  copy.SetEnabled(false);
  // Before this, copy has two children and Enabled false; afterwards it has the source's single
  // child and Enabled true, because Assign clears first and the XML it copies through does not
  // carry Enabled.
  copy.Assign(source);
  EXPECT_EQ(copy.DocAngle(), 45.0f);
  EXPECT_EQ(copy.Name(), "trui");
  EXPECT_EQ(copy.GetShapeCount(), 1);
  EXPECT_TRUE(copy.Enabled()) << "Clear runs SetDefaults";
  // Assigning a shape to itself keeps its one child.
  copy.Assign(copy);
  EXPECT_EQ(copy.GetShapeCount(), 1);
}

TEST(ShapeXml, DamagedValuesLoadWithoutHarm) {
  const char* texts[] = {
      "<Page><Shape><DocLeft>abc</DocLeft><DocWidth>1e300</DocWidth><DocAngle>nan</DocAngle>"
      "<MasterAlpha>$7FFFFFFF</MasterAlpha></Shape></Page>",
      "<Page><IsDefaultPage>False</IsDefaultPage><PageWidth>-1e39</PageWidth><GridSize>1e-30</GridSize>"
      "<PageColor>zz</PageColor></Page>",
      "<Page><Shape><Shape><Shape><ClassName>TdtpPage</ClassName></Shape></Shape></Shape></Page>",
  };
  // Each text gets a fresh fixture, so a failure in one cannot affect the next.
  for (const char* text : texts) {
    test::DocumentFixture f;
    try {
      LoadPageText(*f.page(), text);
    } catch (const Exception&) {
      // A value the XML layer rejects is reported as an error, never more.
    }
    for (int i = 0; i < f.page()->GetShapeCount(); ++i) {
      TdtpShape* s = f.page()->GetShape(i);
      // Even $7FFFFFFF must end up as an alpha between 0 and 255.
      EXPECT_GE(s->MasterAlpha(), 0);
      EXPECT_LE(s->MasterAlpha(), 255);
      // These calls run on whatever was loaded, including values that began as text, nan or 1e300.
      s->GetInvalidateRect();
      s->HitTest(TPoint{1, 1});
    }
  }
}

// A picture shape whose picture cannot be read when its element says so.
class TTestPicture : public TdtpShape {
 public:
  // The resource is given its owning shape and registers with it, which is why ResourceCount reads
  // 1 after loading.
  TTestPicture() : resource_(this) {}
  std::string ClassName() const override { return "TTestPicture"; }
  void LoadFromXml(TXmlNode* node) override {
    TdtpShape::LoadFromXml(node);
    // Both the resource error and a plain Exception lead to the same outcome: this shape alone is
    // left out.
    if (node && node->GetBool("Missing", false)) throw EResourceError("Picture file not found");
    if (node && node->GetBool("Broken", false)) throw Exception("something else");
  }
  TdtpResource resource_;
};

// Whatever fails inside one shape costs that shape only, at any depth: the rest of the page loads,
// and the document is told what was left out, with the page and the reason.
TEST(ShapeXml, AShapeThatFailsToLoadIsLeftOutAloneAndReported) {
  RegisterShapeClass<TTestPicture>();
  RegisterShapeClass<TTestCone>();
  test::DocumentFixture f;
  f.doc.AddPage(nullptr);
  // A second page makes the warnings carry PageIndex 1, shown to the reader as page 2.
  f.doc.SetCurrentPageIndex(1);
  LoadPageText(*f.page(),
               "<Page><Shape><ClassName>TTestPicture</ClassName><Name>a</Name></Shape>"
               "<Shape><ClassName>TTestPicture</ClassName><Name>p</Name><Missing>True</Missing></Shape>"
               "<Shape><ClassName>TdtpShape</ClassName><Name>g</Name>"
               "  <Shape><ClassName>TTestPicture</ClassName><Name>q</Name><Broken>True</Broken></Shape>"
               "  <Shape><ClassName>TTestCone</ClassName><Name>k</Name></Shape></Shape>"
               "<Shape><ClassName>TNoSuchClass</ClassName><Name>u</Name></Shape></Page>");
  // Three shapes remain: a, the group g (with q removed and k kept), and u loaded as a plain
  // shape; p is gone.
  ASSERT_EQ(f.page()->GetShapeCount(), 3);
  EXPECT_EQ(f.page()->GetShape(0)->Name(), "a");
  EXPECT_EQ(f.page()->GetShape(0)->ResourceCount(), 1) << "the resource registers with its shape";
  TdtpShape* group = f.page()->GetShape(1);
  ASSERT_EQ(group->GetShapeCount(), 1);
  EXPECT_EQ(group->GetShape(0)->Name(), "k");
  EXPECT_EQ(f.page()->GetShape(2)->ClassName(), "TdtpShape");

  // Taking the warnings empties the document's list, as the last check confirms.
  const std::vector<TdtpLoadWarning> warnings = f.doc.TakeLoadWarnings();
  ASSERT_EQ(warnings.size(), 3u);
  const std::vector<std::string> expected = {
      "shape \"p\" of class TTestPicture left out: Picture file not found",
      "shape \"q\" of class TTestPicture left out: something else",
      "shape \"u\" of unknown class TNoSuchClass read as a plain shape",
  };
  for (size_t i = 0; i < warnings.size(); ++i) {
    EXPECT_EQ(warnings[i].PageIndex, 1);
    EXPECT_EQ(LoadWarningText(warnings[i]), expected[i]);
  }
  // Warnings are grouped by one-based page number, joined with "; " after a "page N: " prefix.
  EXPECT_EQ(LoadWarningsByPage(warnings),
            (std::vector<std::pair<int, std::string>>{{2, "page 2: " + expected[0] + "; " + expected[1] + "; " + expected[2]}}));
  EXPECT_TRUE(f.doc.LoadWarnings().empty()) << "taken";
}

// Every finite single reads back as written, the largest ones included (written with 15 digits,
// the largest single reads a little above itself).
TEST(ShapeXml, FloatsReadBackAsWritten) {
  const float special[] = {3e38f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                           -std::numeric_limits<float>::denorm_min(), 1.0f / 3, 0.1f, 16777217.0f, -0.0f};
  std::vector<float> values(std::begin(special), std::end(special));
  // Every exponent, with many mantissas each.
  for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 65521) {
    float v;
    const auto b = static_cast<uint32_t>(bits);
    std::memcpy(&v, &b, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
  }
  for (float v : values) {
    double parsed = 0;
    // The text is parsed into a double, then StoredSingle narrows it to a float, so both steps
    // must keep the exact value.
    ASSERT_TRUE(XmlTextToFloat(XmlFloatText(v), parsed)) << v;
    float single = 0;
    ASSERT_TRUE(StoredSingle(parsed, single)) << XmlFloatText(v);
    ASSERT_EQ(single, v) << XmlFloatText(v);
  }
  // 1e39 and -3.5e38 lie beyond the largest float (about 3.4e38), so StoredSingle refuses them
  // instead of storing infinity.
  for (double beyond : {1e39, -3.5e38, std::numeric_limits<double>::infinity()}) {
    float single = 0;
    EXPECT_FALSE(StoredSingle(beyond, single)) << beyond;
  }

  test::DocumentFixture source;
  // Extreme bounds go through a whole page, including 1e-40f, which is below the smallest normal
  // float.
  source.Add(3e38f, -3e38f, std::numeric_limits<float>::max(), 1e-40f);
  const std::string text = PageText(*source.page());
  test::DocumentFixture target;
  LoadPageText(*target.page(), text);
  const TdtpShape* s = target.page()->GetShape(0);
  EXPECT_EQ(s->DocLeft(), 3e38f);
  EXPECT_EQ(s->DocTop(), -3e38f);
  EXPECT_EQ(s->DocWidth(), std::numeric_limits<float>::max());
  EXPECT_EQ(s->DocHeight(), 1e-40f);
}

TEST(ShapeRegistry, RegistersEachNameOnce) {
  RegisterShapeClass<TTestCone>();
  RegisterShapeClass<TTestCone>();
  const auto names = RegisteredShapeClassNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "TTestCone"), 1);
  // TdtpShape is always the first registered name.
  EXPECT_EQ(names.front(), "TdtpShape");
  auto shape = FindShapeClass("TTestCone").Create();
  EXPECT_EQ(shape->ClassName(), "TTestCone");
  TXmlDocument xml("Shape");
  xml.Root()->PutFloat("DocLeft", 4, 0);
  // CreateFromXml makes a TTestCone and loads the node into it in one step, as DocLeft 4 shows.
  auto loaded = CreateFromXml<TTestCone>(xml.Root());
  EXPECT_EQ(loaded->DocLeft(), 4.0f);
}

}  // namespace
}  // namespace kivrano
