// XML persistence of the shape base and of pages, undo records of removed children.

#include <algorithm>
#include <cmath>
#include <strings.h>

#include "base/Exception.h"
#include "engine/ShapeRegistry.h"
#include "engine/dtpCommand.h"
#include "engine/dtpDocument.h"
#include "engine/dtpPage.h"
#include "engine/dtpXmlValues.h"
#include "raster/Bitmap32.h"
#include "storage/XmlBitmaps.h"
#include "storage/XmlDocuments.h"

namespace kivrano {

namespace {

// Ties an anchor flag to the name of its boolean under the Anchors element.
struct AnchorName {
  TdtpAnchor Flag;
  const char* Name;
};
// Save and load both walk this one table, so the names written and the names read stay in step.
constexpr AnchorName kAnchorNames[] = {
    {DefaultAnchor, "default"}, {PosXProp, "PosXProp"}, {PosYProp, "PosYProp"},
    {SizeXProp, "SizeXProp"},   {SizeYProp, "SizeYProp"}, {LeftLock, "LeftLock"},
    {TopLock, "TopLock"},       {RightLock, "RightLock"}, {BottomLock, "BottomLock"},
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shape base

void TdtpShape::SaveToXml(TXmlNode* node) {
  if (!node) return;
  // On load, the parent reads this name in LoadChildFromXml to choose the class to create, before
  // the shape's own LoadFromXml runs.
  node->PutString("ClassName", ClassName(), "");
  node->PutBool("AllowResize", allowResize_, false);
  node->PutBool("AllowRotate", allowRotate_, false);
  node->PutBool("AllowSelect", allowSelect_, false);
  TXmlNode* anchors = node->NewChild("Anchors");
  // Each anchor is written as its own boolean inside an Anchors child element.
  for (const AnchorName& a : kAnchorNames) anchors->PutBool(a.Name, HasAnchor(anchors_, a.Flag), false);
  WriteXmlFloat(*node, "AspectRatio", aspectRatio_, 0);
  WriteXmlFloat(*node, "CurbLeft", curbLeft_, 0);
  WriteXmlFloat(*node, "CurbTop", curbTop_, 0);
  WriteXmlFloat(*node, "CurbRight", curbRight_, 0);
  WriteXmlFloat(*node, "CurbBottom", curbBottom_, 0);
  WriteXmlFloat(*node, "ConstraintMinHeight", constraints_->MinHeight(), 0);
  WriteXmlFloat(*node, "ConstraintMinWidth", constraints_->MinWidth(), 0);
  WriteXmlFloat(*node, "ConstraintMaxHeight", constraints_->MaxHeight(), 0);
  WriteXmlFloat(*node, "ConstraintMaxWidth", constraints_->MaxWidth(), 0);
  WriteXmlFloat(*node, "DocAngle", docAngle_, 0);
  WriteXmlFloat(*node, "DocLeft", docLeft_, 0);
  WriteXmlFloat(*node, "DocTop", docTop_, 0);
  WriteXmlFloat(*node, "DocHeight", docHeight_, 0);
  WriteXmlFloat(*node, "DocWidth", docWidth_, 0);
  node->PutBool("Flipped", flipped_, false);
  node->PutBool("Mirrored", mirrored_, false);
  node->PutString("Name", name_, "");
  node->PutBool("Grouped", grouped_, false);
  node->PutBool("PreserveAspect", preserveAspect_, false);
  node->PutBool("SmartHitTest", smartHitTest_, false);
  node->PutBool("Visible", visible_, false);
  // The master alpha is written as two hex digits.
  node->PutHex("MasterAlpha", masterAlpha_, 0, 2);
  for (size_t i = 0; i < children_.size(); ++i) {
    TXmlNode* element = node->NewChild("Shape");
    // Index counts from 1 for readers of the file; loading ignores it and takes the children in
    // element order.
    element->AddAttributeInt("Index", static_cast<int>(i) + 1);
    children_[i]->SaveToXml(element);
  }
  // The document's hook can add its own data to the node after the shape's own values.
  if (document_ && document_->OnShapeSaveAdditionalInfo) document_->OnShapeSaveAdditionalInfo(document_, this, node);
}

void TdtpShape::LoadFromXml(TXmlNode* node) {
  if (!node) return;
  allowResize_ = node->GetBool("AllowResize", false);
  allowRotate_ = node->GetBool("AllowRotate", false);
  allowSelect_ = node->GetBool("AllowSelect", false);
  // Without an Anchors element the anchors already set stay; with one, only the names found true
  // are set.
  if (const TXmlNode* anchors = node->FindChild("Anchors")) {
    anchors_ = 0;
    for (const AnchorName& a : kAnchorNames) {
      if (anchors->GetBool(a.Name, false)) anchors_ |= AnchorBit(a.Flag);
    }
  }
  aspectRatio_ = ReadXmlFloat(*node, "AspectRatio", 0);
  // The Store methods write the fields directly, with no undo record, repaint or Changed.
  StoreCurbs(ReadXmlFloat(*node, "CurbLeft", 0), ReadXmlFloat(*node, "CurbTop", 0), ReadXmlFloat(*node, "CurbRight", 0),
             ReadXmlFloat(*node, "CurbBottom", 0));
  constraints_->SetMinHeight(ReadXmlFloat(*node, "ConstraintMinHeight", 0));
  constraints_->SetMinWidth(ReadXmlFloat(*node, "ConstraintMinWidth", 0));
  constraints_->SetMaxHeight(ReadXmlFloat(*node, "ConstraintMaxHeight", 0));
  constraints_->SetMaxWidth(ReadXmlFloat(*node, "ConstraintMaxWidth", 0));
  StoreAngle(ReadXmlFloat(*node, "DocAngle", 0));
  // Width and height take their argument order from StoreBounds, not from the file.
  StoreBounds(ReadXmlFloat(*node, "DocLeft", 0), ReadXmlFloat(*node, "DocTop", 0), ReadXmlFloat(*node, "DocWidth", 0),
              ReadXmlFloat(*node, "DocHeight", 0));
  flipped_ = node->GetBool("Flipped", false);
  mirrored_ = node->GetBool("Mirrored", false);
  name_ = node->GetString("Name", "");
  grouped_ = node->GetBool("Grouped", false);
  preserveAspect_ = node->GetBool("PreserveAspect", false);
  smartHitTest_ = node->GetBool("SmartHitTest", false);
  visible_ = node->GetBool("Visible", false);
  // An opacity outside a byte is no opacity at all: keep it in range.
  masterAlpha_ = std::clamp(node->GetInteger("MasterAlpha", 0), 0, 255);
  // Loaded children are appended after any children the shape already has.
  for (int i = 0; i < node->ChildCount(); ++i) {
    TXmlNode* element = node->Children(i);
    // Only element nodes named Shape, in any letter case, are children; other nodes are skipped.
    if (element->Kind() != xnElement && element->Kind() != xnEmptyElement) continue;
    if (strcasecmp(element->Name().c_str(), "Shape") != 0) continue;
    LoadChildFromXml(element);
  }
  if (document_ && document_->OnShapeLoadAdditionalInfo) document_->OnShapeLoadAdditionalInfo(document_, this, node);
  // Refresh turns the loaded curbs into effective ones, marks the tree dirty and repaints.
  Refresh();
}

TdtpShape* TdtpShape::LoadChildFromXml(TXmlNode* element) {
  const std::string className = element->GetString("ClassName", "");
  // The lookup always yields some class; a name it doesn't match is reported after loading.
  const TdtpShapeClass& shapeClass = FindShapeClass(className);
  std::unique_ptr<TdtpShape> created = shapeClass.Create();
  TdtpShape* child = created.get();
  // The shapes of the subtree do not repaint one by one while they load: the outermost load
  // invalidates the whole new subtree once.
  const bool outermost = document_ && !document_->InvalidationHeld();
  {
    TInvalidationHold hold(document_);
    // The child is attached before it loads, so during its load it already has this document and
    // parent, which ReportLoss uses to find its page.
    AddShape(std::move(created));
    try {
      child->LoadFromXml(element);
    } catch (const Exception& e) {
      // Whatever fails inside one shape (a picture that cannot be read, a damaged payload, a bad
      // value) costs that shape only; it must not stay half loaded.
      DeleteShape(IndexOfShape(child));
      // The page index -1 is replaced in ReportLoss when the shape lies on a page.
      ReportLoss(TdtpLoadWarning{-1, element->GetString("Name", ""), className, llShapeLeftOut, e.what()});
      return nullptr;
    }
  }
  // An empty class name is not reported as unknown.
  if (!className.empty() && shapeClass.Name != className) {
    ReportLoss(TdtpLoadWarning{-1, child->Name(), className, llUnknownClass, ""});
  }
  if (outermost && document_->HasParentWindow()) document_->InvalidateRect(child->GetSubtreeInvalidateRect());
  return child;
}

void TdtpShape::ReportLoadLoss(TdtpLoadLoss loss, const std::string& reason) {
  ReportLoss(TdtpLoadWarning{-1, name_, ClassName(), loss, reason});
}

// Fills in the page index from the root page when there is one and adds the warning to the
// document; with no document it is dropped.
void TdtpShape::ReportLoss(TdtpLoadWarning warning) {
  if (!document_) return;
  if (TdtpPage* page = Page()) warning.PageIndex = page->PageIndex();
  document_->AddLoadWarning(std::move(warning));
}

void TdtpShape::SaveToStream(TStream& stream) {
  TXmlDocument xml("Shape");
  SaveToXml(xml.Root());
  xml.SaveToStream(stream);
}

// Copies by writing source to XML and loading it back into this shape. The check on itself is
// needed, since Clear would wipe the source before it is written.
void TdtpShape::Assign(TdtpShape& source) {
  if (&source == this) return;
  // Clear drops children and resources and resets the defaults, so loading doesn't append to the
  // old children.
  Clear();
  TXmlDocument xml("Shape");
  source.SaveToXml(xml.Root());
  LoadFromXml(xml.Root());
}

// Records a removed child so that undoing the removal can rebuild it; other kinds are ignored.
void TdtpShape::RecordUndoShape(uint8_t kind, TdtpShape* child) {
  if (kind != ckChildRemoved || !child || !document_) return;
  const bool toUndo = document_->UndoEnabled();
  // While undo is off, only a removal made by an undo being executed is recorded, and it goes to
  // the redo list.
  if (!toUndo && !document_->ExecutingUndo()) return;
  auto data = std::make_unique<TMemoryStream>();
  // The stream holds the child's index, its shape id, then its XML, which RestoreChild reads back
  // in that order.
  data->WriteInt32(IndexOfShape(child));
  data->WriteInt32(child->ShapeID());
  child->SaveToStream(*data);
  // The command's value is the child's class name, which RestoreChild uses to create it again.
  auto command = std::make_unique<TdtpCommand>(kind, std::move(data), child->ClassName(), "ClassName", shapeId_);
  if (toUndo) {
    document_->AddUndoCommand(std::move(command));
  } else {
    document_->AddRedoCommand(std::move(command));
  }
}

// Rebuilds a child from a command made by RecordUndoShape. The insert itself records an inserted
// child, which undoes this restore.
void TdtpShape::RestoreChild(const TdtpCommand& command) {
  TMemoryStream* data = command.Data();
  if (!data) return;
  data->SetPosition(0);
  const int32_t index = data->ReadInt32();
  const int32_t id = data->ReadInt32();
  std::unique_ptr<TdtpShape> child = FindShapeClass(command.Value()).Create();
  TXmlDocument xml;
  xml.LoadFromStream(*data);
  child->LoadFromXml(xml.Root());
  TdtpShape* restored = child.get();
  // Later edits may have shortened the list: the child then goes to its end.
  InsertShape(std::clamp(index, 0, GetShapeCount()), std::move(child));
  // The id is set last because attaching the child gives it a fresh id from the document;
  // restoring the old one lets later commands addressed to it find it again.
  restored->SetShapeID(id);
}

// ---------------------------------------------------------------------------------------------
// Page

void TdtpPage::SaveToXml(TXmlNode* node) {
  if (!node) return;
  // EnsureLoaded runs first so the page's own fields and children are in memory when they are
  // written.
  EnsureLoaded();
  node->PutBool("IsDefaultPage", isDefaultPage_, true);
  // A default page writes only the flag; its margins, grid, colours, size and picture are left
  // out.
  if (!isDefaultPage_) {
    WriteXmlFloat(*node, "MarginLeft", marginLeft_, 0);
    WriteXmlFloat(*node, "MarginTop", marginTop_, 0);
    WriteXmlFloat(*node, "MarginRight", marginRight_, 0);
    WriteXmlFloat(*node, "MarginBottom", marginBottom_, 0);
    WriteXmlFloat(*node, "GridSize", gridSize_, 0);
    node->PutColor("GridColor", gridColor_, 0);
    node->PutColor("PageColor", pageColor_, clWhite);
    // The page size is written under its own names, next to the DocWidth and DocHeight the base
    // writes.
    WriteXmlFloat(*node, "PageWidth", DocWidth(), 0);
    WriteXmlFloat(*node, "PageHeight", DocHeight(), 0);
    WriteBitmap32Node(node, "BackgroundImage", backgroundImage_.get());
    node->PutBool("BackgroundTiled", backgroundTiled_, false);
  }
  TdtpShape::SaveToXml(node);
}

void TdtpPage::LoadFromXml(TXmlNode* node) {
  if (!node) return;
  // A missing flag makes the page a default page, and the page fields are not read.
  isDefaultPage_ = node->GetBool("IsDefaultPage", true);
  if (!isDefaultPage_) {
    marginLeft_ = ReadXmlFloat(*node, "MarginLeft", 0);
    marginTop_ = ReadXmlFloat(*node, "MarginTop", 0);
    marginRight_ = ReadXmlFloat(*node, "MarginRight", 0);
    marginBottom_ = ReadXmlFloat(*node, "MarginBottom", 0);
    gridSize_ = ReadXmlFloat(*node, "GridSize", 0);
    gridColor_ = node->GetColor("GridColor", 0);
    pageColor_ = node->GetColor("PageColor", clWhite);
    // These setters go through SetBounds, with undo and repaint; the base load below then stores
    // DocWidth and DocHeight directly.
    SetDocWidth(ReadXmlFloat(*node, "PageWidth", 0));
    SetDocHeight(ReadXmlFloat(*node, "PageHeight", 0));
    try {
      ReadBitmap32Node(node, "BackgroundImage", backgroundImage_);
    } catch (const Exception& e) {
      // A damaged picture costs the page its background only.
      backgroundImage_.reset();
      ReportLoadLoss(llBackgroundLeftOut, e.what());
    }
    backgroundTiled_ = node->GetBool("BackgroundTiled", false);
  }
  // The base load brings in the shape values and children, then refreshes the tree.
  TdtpShape::LoadFromXml(node);
  thumbnailDirty_ = false;
}

}  // namespace kivrano
