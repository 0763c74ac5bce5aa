// Groups nested almost as deep as the XML reader allows: pasting and opening them loads the whole
// chain and repaints its area once, not shape by shape (each shape's area costs a walk up the chain,
// which made such drawings take half a minute).

#include <gtest/gtest.h>

#include "ArchiveTestSupport.h"
#include "EngineTestSupport.h"
#include "platform/HeadlessViewHost.h"
#include "support/NestedGroups.h"

namespace kivrano {
namespace {

using namespace kivrano::test;

constexpr int kDepth = 997;

TEST(DeepNesting, APastedChainLoadsWholeAndIsInvalidatedOnce) {
  RegisterStandardShapeClasses();
  std::string clipboard;
  {
    DocumentFixture source;
    source.doc.LockUndo();
    AddNestedGroups(*source.page(), kDepth)->SetSelected(true);
    source.doc.UnlockUndo();
    clipboard = source.doc.SelectionToXml();
  }
  DocumentFixture f;
  THeadlessViewHost host;
  f.doc.SetHost(&host);
  host.ResetRecords();
  EXPECT_EQ(f.doc.PasteXml(clipboard), 1);
  EXPECT_EQ(NestingDepth(*f.page()), kDepth);
  EXPECT_LE(host.Invalidated().size(), 4u) << "the new chain, its selection frame";
  EXPECT_TRUE(f.doc.LoadWarnings().empty());
  f.doc.SetHost(nullptr);
}

class DeepNestingFile : public ArchiveTest {};

TEST_F(DeepNestingFile, AnOpenedChainLoadsWhole) {
  const std::string file = Path("deep.hsf");
  {
    TdtpDocument doc;
    doc.NewDocument();
    doc.LockUndo();
    AddNestedGroups(*doc.CurrentPage(), kDepth);
    doc.UnlockUndo();
    doc.SaveToFile(file);
  }
  TdtpDocument doc;
  THeadlessViewHost host;
  doc.SetHost(&host);
  doc.LoadFromFile(file);
  EXPECT_EQ(NestingDepth(*doc.CurrentPage()), kDepth);
  EXPECT_EQ(doc.CurrentPage()->GetShape(0)->Name(), "G1");
  EXPECT_FALSE(doc.Modified());
  doc.SetHost(nullptr);
}

}  // namespace
}  // namespace kivrano
