/*
 * Base of the shape tree: each shape owns its children, knows its parent and document, and keeps
 * its bounds, angle and curbs in its parent's frame. Property changes go through SetBounds and
 * SetBoundsAndAngle, which record the old values as text commands for undo, repaint the old and
 * new areas and call Changed; Changed marks the shape and its ancestors modified and notifies the
 * document, or waits for the last EndUpdate. ExecuteCommand finds the shape by id and plays a
 * command back through SetPropertyByName, DeleteShape or RestoreChild. Points pass from local to
 * parent, page and screen, and handles, invalidation and hit tests work in screen pixels.
 */
#include "engine/dtpShape.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "base/Exception.h"
#include "engine/dtpCommand.h"
#include "engine/dtpDocument.h"
#include "engine/dtpPage.h"

namespace kivrano {

namespace {

// Compares without regard to letter case.
bool SameText(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Text made only of spaces, tabs and line breaks trims to the empty string.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Text conversions

std::string FloatToText(float value) {
  char buffer[64];
  // Fifteen significant digits bring any float back exactly: 0.1f is written 0.100000001490116,
  // and 255 is written 255, with no decimals.
  std::snprintf(buffer, sizeof buffer, "%.15G", static_cast<double>(value));
  return buffer;
}

// Reads text written by FloatToText: surrounding white space and one leading plus sign are
// allowed, the rest must parse fully and be finite, otherwise an Exception quoting the original
// text is thrown.
float TextToFloat(const std::string& text) {
  const std::string t = Trimmed(text);
  double value = 0;
  const char* begin = t.data();
  const char* end = t.data() + t.size();
  if (!t.empty() && *begin == '+') ++begin;
  const auto result = std::from_chars(begin, end, value);
  if (t.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
    throw Exception("'" + text + "' is not a valid floating point value");
  }
  return static_cast<float>(value);
}

// As TextToFloat for a whole number; a value outside int also throws.
int TextToInteger(const std::string& text) {
  const std::string t = Trimmed(text);
  int value = 0;
  const char* begin = t.data();
  const char* end = t.data() + t.size();
  if (!t.empty() && *begin == '+') ++begin;
  const auto result = std::from_chars(begin, end, value);
  if (t.empty() || result.ec != std::errc() || result.ptr != end) {
    throw Exception("'" + text + "' is not a valid integer value");
  }
  return value;
}

namespace {
// One letter per font style; the order here fixes the order of the letters in the text.
constexpr struct {
  TFontStyle Style;
  char Letter;
} kStyleLetters[] = {{fsBold, 'B'}, {fsItalic, 'I'}, {fsUnderline, 'U'}, {fsStrikeOut, 'S'}};
}  // namespace

// Bold with underline gives "BU"; no style gives the empty string.
std::string FontStyleToText(TFontStyles style) {
  std::string text;
  for (const auto& s : kStyleLetters) {
    if (style.Contains(s.Style)) text += s.Letter;
  }
  return text;
}

// Each letter counts wherever it stands, in capitals only; other characters are ignored.
TFontStyles TextToFontStyle(const std::string& text) {
  TFontStyles style;
  for (const auto& s : kStyleLetters) {
    if (text.find(s.Letter) != std::string::npos) style.Include(s.Style);
  }
  return style;
}

// Only the first character counts: "True" and "yes" are true, while "False" and the empty string
// are false.
bool TextToBoolean(const std::string& text) {
  if (text.empty()) return false;
  const char c = text[0];
  return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

// ---------------------------------------------------------------------------------------------
// Construction

TdtpShape::TdtpShape() : constraints_(std::make_unique<TFloatSizeConstraint>()) { TdtpShape::SetDefaults(); }

// An index outside the handles is ignored.
void TdtpShape::SetHandleTrack(int index, float x, float y) {
  if (index < 0 || index >= HandleCount()) return;
  handles_[static_cast<size_t>(index)].TrackX = x;
  handles_[static_cast<size_t>(index)].TrackY = y;
}

TdtpShape::~TdtpShape() {
  // Children go first, while this shape is still whole; then nothing in the document may keep
  // pointing at this shape.
  children_.clear();
  // The document is told once the children are gone.
  if (document_) document_->ShapeReleased(this);
}

// Name, children, parent, document, selection and the stored curbs are left as they are; only the
// effective curbs go to zero until the next UpdateCurbs.
void TdtpShape::SetDefaults() {
  enabled_ = true;
  allowResize_ = true;
  allowRotate_ = true;
  allowSelect_ = true;
  anchors_ = kDefaultAnchors;
  aspectRatio_ = 0;
  StoreAngle(0);
  docLeft_ = 0;
  docTop_ = 0;
  docWidth_ = 0;
  docHeight_ = 0;
  flipped_ = false;
  mirrored_ = false;
  preserveAspect_ = false;
  masterAlpha_ = 255;
  smartHitTest_ = true;
  visible_ = true;
  backColor_ = 0xFFFFFFFF;
  effCurbLeft_ = effCurbTop_ = effCurbRight_ = effCurbBottom_ = 0;
  FreeCache();
}

// ---------------------------------------------------------------------------------------------
// Plain property stores with repaint

void TdtpShape::SetVisible(bool v) {
  // The area is invalidated both before and after the flag changes.
  if (v == visible_) return;
  Invalidate();
  visible_ = v;
  Invalidate();
  Changed();
}

// Flipping and mirroring share this path: the curbs are made even on the turned axis, then the
// shape is redrawn.
void TdtpShape::SetFlipFlag(bool& flag, bool v) {
  if (v == flag) return;
  flag = v;
  UpdateCurbs();  // a flipped image needs its curbs on both sides
  Refresh();
  Changed();
}

void TdtpShape::SetFlipped(bool v) { SetFlipFlag(flipped_, v); }

void TdtpShape::SetMirrored(bool v) { SetFlipFlag(mirrored_, v); }

// The name is stored with no undo record and no repaint.
void TdtpShape::SetName(const std::string& value) {
  if (value == name_) return;
  name_ = value;
  Changed();
}

void TdtpShape::SetBackColor(TColor32 value) {
  // Refresh rather than Invalidate, so the cached drawing is rebuilt in the new colour.
  if (value == backColor_) return;
  backColor_ = value;
  Refresh();
  Changed();
}

// ---------------------------------------------------------------------------------------------
// Children

TdtpShape* TdtpShape::GetShape(int index) const {
  // Any index outside the list gives nullptr.
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

// Searches by pointer; a shape that is not a child gives -1.
int TdtpShape::IndexOfShape(const TdtpShape* child) const {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == child) return static_cast<int>(i);
  }
  return -1;
}

int TdtpShape::AddShape(std::unique_ptr<TdtpShape> child) {
  if (!child) return -1;
  // The undo record holds the new child's index, and ExecuteCommand undoes it by deleting at that
  // index.
  RecordUndoInteger(ckChildInserted, "", static_cast<int>(children_.size()));
  TdtpShape* added = child.get();
  children_.push_back(std::move(child));
  AttachChild(added);
  Invalidate();
  Changed();
  return static_cast<int>(children_.size()) - 1;
}

void TdtpShape::InsertShape(int index, std::unique_ptr<TdtpShape> child) {
  if (!child) return;
  // A bad index throws before anything is recorded or changed; index equal to the count appends.
  if (index < 0 || index > static_cast<int>(children_.size())) {
    throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  }
  RecordUndoInteger(ckChildInserted, "", index);
  TdtpShape* inserted = child.get();
  children_.insert(children_.begin() + index, std::move(child));
  AttachChild(inserted);
  Invalidate();
  Changed();
}

void TdtpShape::AttachChild(TdtpShape* child) {
  // A leaf, or a subtree loading under an existing hold, is attached plainly.
  if (child->GetShapeCount() == 0 || !document_ || document_->InvalidationHeld()) {
    child->SetDocument(document_);
    child->SetParentShape(this);
    return;
  }
  // A whole subtree (a restored group, say) repaints its area once, not shape by shape.
  {
    TInvalidationHold hold(document_);
    child->SetDocument(document_);
    child->SetParentShape(this);
  }
  if (document_->HasParentWindow()) document_->InvalidateRect(child->GetSubtreeInvalidateRect());
}

void TdtpShape::DetachChild(TdtpShape* child) {
  // Parent and document are cleared after the caller has recorded, deselected and reported the
  // child, which all need it attached.
  child->SetParentShape(nullptr);
  child->SetDocument(nullptr);
}

void TdtpShape::DeleteShape(int index) {
  // The order keeps the child whole while it is recorded for undo, deselected through the document
  // and reported as destroyed; erasing it destroys it.
  TdtpShape* child = GetShape(index);
  if (!child) return;
  RecordUndoShape(ckChildRemoved, child);
  Invalidate();
  child->SetSelected(false);
  if (document_) document_->ShapeDestroyed(child);
  DetachChild(child);
  children_.erase(children_.begin() + IndexOfShape(child));
  Changed();
}

// Like DeleteShape, but the caller gets the child and the document is not told it was destroyed. A
// null pointer or a shape that is not a child gives nullptr, and nothing is recorded.
std::unique_ptr<TdtpShape> TdtpShape::ExtractShape(TdtpShape* child) {
  const int index = IndexOfShape(child);
  if (!child || index < 0) return nullptr;
  RecordUndoShape(ckChildRemoved, child);
  Invalidate();
  child->SetSelected(false);
  DetachChild(child);
  std::unique_ptr<TdtpShape> taken = std::move(children_[static_cast<size_t>(index)]);
  children_.erase(children_.begin() + index);
  Changed();
  return taken;
}

// A shape that is not a child gives -1, and nothing changes.
int TdtpShape::RemoveShape(TdtpShape* child) {
  const int index = IndexOfShape(child);
  DeleteShape(index);
  return index;
}

void TdtpShape::ClearShapes() {
  while (!children_.empty()) DeleteShape(0);
}

void TdtpShape::ExchangeShapes(int i, int j) {
  TdtpShape* a = GetShape(i);
  TdtpShape* b = GetShape(j);
  // Out-of-range or equal indices are ignored; the swap changes paint order and is not recorded
  // for undo.
  if (!a || !b || i == j) return;
  std::swap(children_[static_cast<size_t>(i)], children_[static_cast<size_t>(j)]);
  a->Invalidate();
  b->Invalidate();
  Changed();
}

void TdtpShape::Clear() {
  // Children are dropped without undo records; the update bracket folds any Changed in between
  // into one call at EndUpdate.
  BeginUpdate();
  children_.clear();
  resources_.clear();
  SetDefaults();
  EndUpdate();
}

void TdtpShape::AddResource(TdtpResource* resource) {
  // Null and an entry already listed are ignored, so each resource appears once.
  if (resource && std::find(resources_.begin(), resources_.end(), resource) == resources_.end()) {
    resources_.push_back(resource);
  }
}

void TdtpShape::RemoveResource(TdtpResource* resource) {
  resources_.erase(std::remove(resources_.begin(), resources_.end(), resource), resources_.end());
}

// Walks up to the root; nullptr when the root is not a page.
TdtpPage* TdtpShape::Page() {
  TdtpShape* top = this;
  while (top->parent_) top = top->parent_;
  return dynamic_cast<TdtpPage*>(top);
}

TFloatRect TdtpShape::GetChildrenBounds() const {
  // No children give an empty rectangle. The first child seeds the box so no zero rectangle is
  // merged in.
  if (children_.empty()) return TFloatRect{};
  TFloatRect r = children_.front()->GetBoundsRectWithCurbs();
  for (const auto& child : children_) {
    const TFloatRect c = child->GetBoundsRectWithCurbs();
    r.Left = std::min(r.Left, c.Left);
    r.Top = std::min(r.Top, c.Top);
    r.Right = std::max(r.Right, c.Right);
    r.Bottom = std::max(r.Bottom, c.Bottom);
  }
  return r;
}

// ---------------------------------------------------------------------------------------------
// Attachment, modified flags, notification

void TdtpShape::SetDocument(TdtpDocument* document) {
  // Joining a different document gives the shape a fresh id from it.
  if (document != document_) {
    document_ = document;
    if (document_) shapeId_ = document_->NextShapeID();
    Invalidate();
  }
  // Children are always passed the document, even when this shape's own is unchanged.
  for (const auto& child : children_) child->SetDocument(document);
}

void TdtpShape::SetParentShape(TdtpShape* parent) {
  if (parent == parent_) return;
  parent_ = parent;
  Invalidate();
}

void TdtpShape::SetModified(bool value) {
  modified_ = value;
  // Setting the flag climbs to the root and then to the document; clearing it goes down through
  // the children only.
  if (value) {
    if (parent_) {
      parent_->SetModified(true);
    } else if (document_) {
      document_->SetModified(true);
    }
  } else {
    for (const auto& child : children_) child->SetModified(false);
  }
}

void TdtpShape::Changed() {
  SetModified(true);
  // Inside BeginUpdate the notice is held back and sent by the last EndUpdate.
  if (updateCount_ > 0) {
    changePending_ = true;
    return;
  }
  if (document_) document_->ShapeChanged(this);
  changePending_ = false;
}

void TdtpShape::EndUpdate() {
  --updateCount_;
  // More EndUpdate than BeginUpdate calls throws.
  if (updateCount_ < 0) throw Exception("dtpShape: EndUpdate called more often than BeginUpdate");
  if (updateCount_ == 0 && changePending_) Changed();
}

void TdtpShape::BeginUndo() {
  if (document_) document_->BeginUndo();
}

void TdtpShape::EndUndo() {
  if (document_) document_->EndUndo();
}

void TdtpShape::LockUndo() {
  if (document_) document_->LockUndo();
}

void TdtpShape::UnlockUndo() {
  if (document_) document_->UnlockUndo();
}

void TdtpShape::SetSelected(bool value) {
  // A shape that is not selectable can't be selected, but can always be deselected.
  if (value == selected_ || (value && !IsSelectable())) return;
  selected_ = value;
  if (document_) document_->SelectionChanged();
  InvalidateShape();
}

void TdtpShape::SetAllowSelect(bool value) {
  if (value == allowSelect_) return;
  // Repainted on both sides, as the invalidated area includes the handles only while the shape is
  // selectable.
  InvalidateShape();
  allowSelect_ = value;
  InvalidateShape();
}

bool TdtpShape::IsDirty() const {
  if (dirty_) return true;
  // A shape is dirty when it or any shape below it is.
  return std::any_of(children_.begin(), children_.end(), [](const auto& c) { return c->IsDirty(); });
}

bool TdtpShape::IsEditing() const {
  return document_ && document_->DragState() == dsEditing && document_->EditedShape() == this;
}

void TdtpShape::BeginEdit() {
  // Ends whatever edit the document has running, with code 0.
  if (document_) document_->EndEditShape(0);
}

void TdtpShape::FinishEdit(int code) {
  // Goes through the document when this shape is the one it is editing, otherwise ends the edit
  // here.
  if (document_ && document_->EditedShape() == this) {
    document_->EndEditShape(code);
  } else {
    EndEdit(code);
  }
}

// ---------------------------------------------------------------------------------------------
// Undo

void TdtpShape::RecordUndoString(uint8_t kind, const std::string& name, const std::string& value) {
  if (!document_) return;
  // The old value goes to the undo list while undo is on, to the redo list while an undo is
  // executing, and is dropped otherwise.
  if (document_->UndoEnabled()) {
    document_->AddUndoCommand(std::make_unique<TdtpCommand>(kind, value, name, shapeId_));
  } else if (document_->ExecutingUndo()) {
    document_->AddRedoCommand(std::make_unique<TdtpCommand>(kind, value, name, shapeId_));
  }
}

void TdtpShape::RecordUndoStyle(uint8_t kind, const std::string& name, TFontStyles style) {
  RecordUndoString(kind, name, FontStyleToText(style));
}

void TdtpShape::RecordUndoFloat(uint8_t kind, const std::string& name, float value) {
  RecordUndoString(kind, name, FloatToText(value));
}

void TdtpShape::RecordUndoInteger(uint8_t kind, const std::string& name, int value) {
  RecordUndoString(kind, name, std::to_string(value));
}

void TdtpShape::RecordUndoBoolean(uint8_t kind, const std::string& name, bool value) {
  RecordUndoString(kind, name, value ? "True" : "False");
}

bool TdtpShape::ExecuteCommand(const TdtpCommand& command) {
  // A command for another id is offered to each subtree in turn; true means some shape handled it.
  if (command.ShapeID() != shapeId_) {
    // By index: the handling shape may change its own children, never this list.
    for (size_t i = 0; i < children_.size(); ++i) {
      if (children_[i]->ExecuteCommand(command)) return true;
    }
    return false;
  }
  switch (command.Kind()) {
    case ckProperty: SetPropertyByName(command.Name(), command.Value()); break;
    // Undoing an inserted child deletes it again at the recorded index.
    case ckChildInserted: DeleteShape(TextToInteger(command.Value())); break;
    case ckChildRemoved: RestoreChild(command); break;
    default: break;
  }
  return true;
}

// Only bounds, angle and master alpha are known; other names are ignored. A value that doesn't
// parse throws.
void TdtpShape::SetPropertyByName(const std::string& name, const std::string& value) {
  if (SameText(name, "DocLeft")) {
    SetDocLeft(TextToFloat(value));
  } else if (SameText(name, "DocTop")) {
    SetDocTop(TextToFloat(value));
  } else if (SameText(name, "DocWidth")) {
    SetDocWidth(TextToFloat(value));
  } else if (SameText(name, "DocHeight")) {
    SetDocHeight(TextToFloat(value));
  } else if (SameText(name, "DocAngle")) {
    SetDocAngle(TextToFloat(value));
  } else if (SameText(name, "MasterAlpha")) {
    SetMasterAlpha(TextToInteger(value));
  }
}

// ---------------------------------------------------------------------------------------------
// Geometry

void TdtpShape::StoreAngle(float degrees) {
  // Sine and cosine are kept in step with the angle here, as every transform reads them.
  docAngle_ = NormalizeAngle(degrees);
  SinCosDegrees(docAngle_, sin_, cos_);
}

void TdtpShape::StoreBounds(float left, float top, float width, float height) {
  docLeft_ = left;
  docTop_ = top;
  docWidth_ = width;
  docHeight_ = height;
}

void TdtpShape::StoreCurbs(float left, float top, float right, float bottom) {
  curbLeft_ = left;
  curbTop_ = top;
  curbRight_ = right;
  curbBottom_ = bottom;
}

void TdtpShape::SetDocLeft(float value) {
  // Each single setter goes through SetBounds, so undo, repaint and group layout happen in one
  // place.
  if (value != docLeft_) SetBounds(value, docTop_, docWidth_, docHeight_);
}

void TdtpShape::SetDocTop(float value) {
  if (value != docTop_) SetBounds(docLeft_, value, docWidth_, docHeight_);
}

void TdtpShape::SetDocWidth(float value) {
  if (value != docWidth_) SetBounds(docLeft_, docTop_, value, docHeight_);
}

void TdtpShape::SetDocHeight(float value) {
  if (value != docHeight_) SetBounds(docLeft_, docTop_, docWidth_, value);
}

void TdtpShape::SetBounds(float left, float top, float width, float height) {
  SetBoundsAndAngle(left, top, width, height, docAngle_);
}

void TdtpShape::SetBoundsAndAngle(float left, float top, float width, float height, float angle) {
  const float turned = NormalizeAngle(angle);
  // Nothing is recorded or repainted when the bounds and the normalized angle are unchanged.
  if (left == docLeft_ && top == docTop_ && width == docWidth_ && height == docHeight_ && turned == docAngle_) return;
  Invalidate();
  const bool sizeChanged = width != docWidth_ || height != docHeight_;
  // Children are laid out before the size is stored, as LayoutChildren reads the old size for its
  // ratios.
  if (grouped_ && sizeChanged) {
    try {
      LayoutChildren(width, height);
    } catch (...) {
      // A failing child layout must not stop the group's own change.
    }
  }
  // The position, size and angle changes are bracketed by BeginUndo and EndUndo, which also runs
  // when one of them throws.
  BeginUndo();
  try {
    if (left != docLeft_ || top != docTop_) SetPosition(left, top);
    if (sizeChanged) SetSize(width, height);
    if (turned != docAngle_) SetDocAngle(turned);
  } catch (...) {
    EndUndo();
    throw;
  }
  EndUndo();
  Invalidate();
  Changed();
  if (OnBoundsChanged) OnBoundsChanged(this);
}

// Fits each child to a new group size, axis by axis, by the child's anchors.
void TdtpShape::LayoutChildren(float newWidth, float newHeight) {
  if (children_.empty()) return;
  // A zero old size has no proportions to keep.
  if (docWidth_ == 0 || docHeight_ == 0) return;
  // The ratio of new size to old along each axis.
  const float fx = newWidth / docWidth_;
  const float fy = newHeight / docHeight_;
  struct Axis {
    float p, s;
  };
  auto layout = [this](TdtpAnchors a, float f, float p, float s, TdtpAnchor posProp, TdtpAnchor sizeProp,
                       TdtpAnchor lock) {
    float s2 = s;
    float p2 = p;
    // Default anchor: the child's centre scales, and its size too when the group allows resizing.
    // With f = 2, p = 10 and s = 20: s2 = 40, p2 = 2 * 20 - 20 = 20.
    if (HasAnchor(a, DefaultAnchor)) {
      s2 = allowResize_ ? f * s : s;
      p2 = f * (p + s / 2) - s2 / 2;
    } else if (HasAnchor(a, posProp)) {
      s2 = HasAnchor(a, sizeProp) ? f * s : s;
      p2 = f * (p + s / 2) - s2 / 2;
    } else if (HasAnchor(a, lock)) {
      s2 = HasAnchor(a, sizeProp) ? f * s : s;
    } else {
      s2 = HasAnchor(a, sizeProp) ? f * s : s;
      p2 = p + s - s2;
    }
    return Axis{p2, s2};
  };
  for (size_t i = 0; i < children_.size(); ++i) {
    TdtpShape* child = children_[i].get();
    const TdtpAnchors a = child->anchors_;
    const Axis x = layout(a, fx, child->docLeft_, child->docWidth_, PosXProp, SizeXProp, LeftLock);
    const Axis y = layout(a, fy, child->docTop_, child->docHeight_, PosYProp, SizeYProp, TopLock);
    child->SetBounds(x.p, y.p, x.s, y.s);
  }
}

void TdtpShape::SetPosition(float left, float top) {
  BeginUndo();
  // Old values are recorded before the fields change; the caller repaints.
  if (left != docLeft_) RecordUndoFloat(ckProperty, "DocLeft", docLeft_);
  if (top != docTop_) RecordUndoFloat(ckProperty, "DocTop", docTop_);
  EndUndo();
  docLeft_ = left;
  docTop_ = top;
}

void TdtpShape::SetSize(float width, float height) {
  BeginUndo();
  if (width != docWidth_) RecordUndoFloat(ckProperty, "DocWidth", docWidth_);
  if (height != docHeight_) RecordUndoFloat(ckProperty, "DocHeight", docHeight_);
  EndUndo();
  // The cache is freed only when the size really changes.
  if (width != docWidth_ || height != docHeight_) {
    docWidth_ = width;
    docHeight_ = height;
    FreeCache();
  }
}

void TdtpShape::SetDocAngle(float degrees) {
  const float turned = NormalizeAngle(degrees);
  if (turned == docAngle_) return;
  // Recorded as text; SetPropertyByName reads it back through SetDocAngle.
  RecordUndoFloat(ckProperty, "DocAngle", docAngle_);
  Invalidate();
  StoreAngle(turned);
  FreeCache();
  Invalidate();
  Changed();
}

void TdtpShape::SetMasterAlpha(int value) {
  if (value == masterAlpha_) return;
  // Recorded as float text, which for a whole number has no decimals: 128 is written "128" and
  // TextToInteger reads it back.
  RecordUndoFloat(ckProperty, "MasterAlpha", static_cast<float>(masterAlpha_));
  masterAlpha_ = value;
  Invalidate();
  Changed();
}

// Turns the shape while its centre stays put. A 10 by 20 shape at (0, 0) turned from 0 to 90
// degrees moves to (-5, 15), and its centre stays at (5, 10).
void TdtpShape::SetAngleAroundCenter(float angle) {
  const float turned = NormalizeAngle(angle);
  if (turned == docAngle_) return;
  const float w = docWidth_ / 2;
  const float h = docHeight_ / 2;
  float s2 = 0, c2 = 1;
  SinCosDegrees(turned, s2, c2);
  const float left = docLeft_ + (w * cos_ + h * sin_) - (w * c2 + h * s2);
  const float top = docTop_ + (-w * sin_ + h * cos_) - (-w * s2 + h * c2);
  SetBoundsAndAngle(left, top, docWidth_, docHeight_, turned);
}

void TdtpShape::SetCenter(float x, float y) {
  // Centres the axis-aligned box of the turned shape on the point.
  const TFloatRect r = GetBoundsRect();
  SetBoundsLeft(x - (r.Right - r.Left) / 2);
  SetBoundsTop(y - (r.Bottom - r.Top) / 2);
}

bool TdtpShape::ConstrainSize(float& width, float& height) const {
  // Without resizing the size falls back to the current one and false is returned.
  if (!allowResize_) {
    width = docWidth_;
    height = docHeight_;
    return false;
  }
  const TFloatSizeConstraint& c = *constraints_;
  // A limit of zero or less is no limit, and the size is never below 0.1.
  if (c.MinWidth() > 0) width = std::max(width, c.MinWidth());
  if (c.MaxWidth() > 0) width = std::min(width, c.MaxWidth());
  if (c.MinHeight() > 0) height = std::max(height, c.MinHeight());
  if (c.MaxHeight() > 0) height = std::min(height, c.MaxHeight());
  width = std::max(0.1f, width);
  height = std::max(0.1f, height);
  // Without a positive ratio there is no aspect to keep (it would collapse or blow up the size).
  if (preserveAspect_ && aspectRatio_ > 0) {
    // The side too long for the ratio is cut: with ratio 2, 100 by 30 becomes 60 by 30.
    if (width / height > aspectRatio_) {
      width = height * aspectRatio_;
    } else {
      height = width / aspectRatio_;
    }
    // The minimums are applied again, this time keeping the ratio.
    if (width < c.MinWidth()) {
      width = c.MinWidth();
      height = c.MinWidth() / aspectRatio_;
    }
    if (height < c.MinHeight()) {
      height = c.MinHeight();
      width = c.MinHeight() * aspectRatio_;
    }
  }
  return true;
}

void TdtpShape::SetBoundsConstrained(float left, float top, float width, float height) {
  ConstrainSize(width, height);
  SetBounds(left, top, width, height);
}

void TdtpShape::SetTracking(float left, float top, float width, float height, float angle) {
  trackLeft_ = left;
  trackTop_ = top;
  trackWidth_ = width;
  trackHeight_ = height;
  trackAngle_ = angle;
}

void TdtpShape::ApplyTracking() {
  SetBoundsConstrained(trackLeft_, trackTop_, trackWidth_, trackHeight_);
  // The angle is set after the bounds, so the turn keeps the centre of the new size.
  SetAngleAroundCenter(trackAngle_);
}

void TdtpShape::SetBoundsRect(const TFloatRect& r) {
  // A rectangle given with swapped corners is normalised first.
  SetBoundsConstrained(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::fabs(r.Right - r.Left),
                       std::fabs(r.Bottom - r.Top));
}

void TdtpShape::ApplyConstraints() {
  float w = docWidth_;
  float h = docHeight_;
  ConstrainSize(w, h);
  // Only the size is constrained; the position stays.
  SetBounds(docLeft_, docTop_, w, h);
}

// The ratio is taken from the current size.
void TdtpShape::LockAspectRatio() {
  preserveAspect_ = true;
  // A zero height has no ratio; the previous one is kept.
  if (docHeight_ != 0) aspectRatio_ = docWidth_ / docHeight_;
}

void TdtpShape::Inflate(float dx, float dy) {
  // Grows each side by dx and dy, keeping the centre; negative values shrink it.
  SetBounds(docLeft_ - dx, docTop_ - dy, docWidth_ + 2 * dx, docHeight_ + 2 * dy);
}

// The axis-aligned box of the turned body in the parent's frame, curbs left out.
TFloatRect TdtpShape::GetBoundsRect() const {
  const TFloatPoint corners[4] = {LocalToParent({0, 0}), LocalToParent({docWidth_, 0}),
                                  LocalToParent({0, docHeight_}), LocalToParent({docWidth_, docHeight_})};
  TFloatRect r{corners[0].X, corners[0].Y, corners[0].X, corners[0].Y};
  for (const TFloatPoint& c : corners) {
    r.Left = std::min(r.Left, c.X);
    r.Top = std::min(r.Top, c.Y);
    r.Right = std::max(r.Right, c.X);
    r.Bottom = std::max(r.Bottom, c.Y);
  }
  return r;
}

std::vector<TFloatPoint> TdtpShape::CurbCorners() const {
  // The body's corners pushed out by the effective curbs, in local units.
  return {{-effCurbLeft_, -effCurbTop_},
          {docWidth_ + effCurbRight_, -effCurbTop_},
          {docWidth_ + effCurbRight_, docHeight_ + effCurbBottom_},
          {-effCurbLeft_, docHeight_ + effCurbBottom_}};
}

TFloatRect TdtpShape::GetBoundsRectWithCurbs() const {
  const auto corners = CurbCorners();
  TFloatPoint first = LocalToParent(corners[0]);
  TFloatRect r{first.X, first.Y, first.X, first.Y};
  for (const TFloatPoint& c : corners) {
    const TFloatPoint p = LocalToParent(c);
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
  }
  return r;
}

// ---------------------------------------------------------------------------------------------
// Coordinate frames

TFloatPoint TdtpShape::LocalToParent(TFloatPoint p) const {
  // Angle 90 (sine 1, cosine 0) takes local (1, 0) to (left, top - 1): the local x axis points up
  // in the parent.
  return TFloatPoint{docLeft_ + p.X * cos_ + p.Y * sin_, docTop_ - p.X * sin_ + p.Y * cos_};
}

// The inverse of LocalToParent: the offset is turned back by the transposed rotation.
TFloatPoint TdtpShape::ParentToLocal(TFloatPoint p) const {
  const float u = p.X - docLeft_;
  const float v = p.Y - docTop_;
  return TFloatPoint{u * cos_ - v * sin_, u * sin_ + v * cos_};
}

TFloatPoint TdtpShape::LocalToPage(TFloatPoint p) const {
  const TFloatPoint q = LocalToParent(p);
  // The root's own position and angle are applied too, so page coordinates are those of the root's
  // parent.
  return parent_ ? parent_->LocalToPage(q) : q;
}

TFloatPoint TdtpShape::PageToLocal(TFloatPoint p) const {
  return ParentToLocal(parent_ ? parent_->PageToLocal(p) : p);
}

TFloatPoint TdtpShape::LocalToScreen(TFloatPoint p) const {
  if (!document_) return TFloatPoint{};
  return document_->PageToScreen(LocalToPage(p));
}

TFloatPoint TdtpShape::ScreenToLocal(TFloatPoint p) const {
  if (!document_) return TFloatPoint{};
  return PageToLocal(document_->ScreenToPage(p));
}

// A screen delta becomes units through the screen resolution at the root, then is turned into each
// frame on the way down; offsets play no part in a delta.
TFloatPoint TdtpShape::ScreenDeltaToLocal(TFloatPoint d) const {
  TFloatPoint v;
  if (parent_) {
    v = parent_->ScreenDeltaToLocal(d);
  } else {
    const float dpm = GetScreenDpm();
    v = TFloatPoint{d.X / dpm, d.Y / dpm};
  }
  return TFloatPoint{v.X * cos_ - v.Y * sin_, v.X * sin_ + v.Y * cos_};
}

TFloatPoint TdtpShape::SnapPoint(TFloatPoint p) const {
  // The root returns the point as it is; a child maps it up, lets the parent snap it, then maps it
  // back.
  if (!parent_) return p;
  return ParentToLocal(parent_->SnapPoint(LocalToParent(p)));
}

// ---------------------------------------------------------------------------------------------
// Curbs, caches, repaint

void TdtpShape::UpdateCurbs() {
  // Effective curbs start from the stored ones and are made even on a flipped or mirrored axis.
  effCurbLeft_ = curbLeft_;
  effCurbTop_ = curbTop_;
  effCurbRight_ = curbRight_;
  effCurbBottom_ = curbBottom_;
  AdjustCurbs(effCurbLeft_, effCurbTop_, effCurbRight_, effCurbBottom_);
}

void TdtpShape::AdjustCurbs(float& left, float& top, float& right, float& bottom) {
  // Mirrored curbs of 2 and 5 both become 5.
  if (mirrored_) left = right = std::max(left, right);
  if (flipped_) top = bottom = std::max(top, bottom);
}

void TdtpShape::SetCurbs(float left, float top, float right, float bottom) {
  // Stores with no undo or repaint; the cache is freed so the next drawing uses the new curbs.
  if (left == curbLeft_ && top == curbTop_ && right == curbRight_ && bottom == curbBottom_) return;
  StoreCurbs(left, top, right, bottom);
  UpdateCurbs();
  FreeCache();
}

void TdtpShape::FreeCaches() {
  FreeCache();
  for (const auto& child : children_) child->FreeCaches();
  // Resources of this shape let go of their objects as well.
  for (TdtpResource* resource : resources_) resource->ReleaseObject();
}

// A cached image is needed when the shape is turned, not fully opaque, hit tested by pixel or
// flipped.
bool TdtpShape::NeedsCache() const { return docAngle_ != 0 || masterAlpha_ != 255 || smartHitTest_ || NeedsFlip(); }

void TdtpShape::Invalidate() {
  if (document_) document_->InvalidateShapeArea(this);
  // The parent's cache is cleared as well, since it shows this shape.
  if (parent_) parent_->ClearCache();
}

void TdtpShape::InvalidateShape() {
  if (document_) document_->InvalidateShapeArea(this);
}

void TdtpShape::Refresh() {
  dirty_ = true;
  for (const auto& child : children_) child->Refresh();
  UpdateCurbs();
  Invalidate();
}

void TdtpShape::RefreshCache() {
  ClearCache();
  UpdateCurbs();
  Invalidate();
}

float TdtpShape::GetScreenDpm() const { return document_ ? document_->ScreenDpm() : kDefaultDpm; }

// A shape drawn through its own cache uses the document's render resolution; others use their
// parent's, and the root uses the screen's.
float TdtpShape::GetRenderDpm() const {
  if (!document_) return kDefaultDpm;
  if (NeedsCache()) return document_->RenderDpm();
  if (parent_) return parent_->GetRenderDpm();
  return GetScreenDpm();
}

// Opaque black when the shape has no document.
TColor32 TdtpShape::GetViewColor() const { return document_ ? document_->ViewColor32() : 0xFF000000; }

// ---------------------------------------------------------------------------------------------
// Handles and hit testing

void TdtpShape::UpdateHandles() {
  // Rebuilt in place: the tracked positions of the handles survive.
  const struct {
    uint8_t kind;
    float x, y;
  } placement[5] = {{hkTopLeft, 0, 0},
                    {hkBottomLeft, 0, docHeight_},
                    {hkBottomRight, docWidth_, docHeight_},
                    {hkTopRight, docWidth_, 0},
                    {hkRotate, 1.03f * docWidth_, docHeight_ / 2}};
  handles_.resize(5);
  for (size_t i = 0; i < 5; ++i) {
    handles_[i].Kind = placement[i].kind;
    handles_[i].X = placement[i].x;
    handles_[i].Y = placement[i].y;
  }
  edges_.resize(4);
  const uint8_t edgeKinds[4] = {hkLeft, hkBottom, hkRight, hkTop};
  for (int i = 0; i < 4; ++i) {
    // Edges join handle i to i + 1: top-left to bottom-left is the left edge, round to top-right
    // back to top-left, the top edge.
    edges_[static_cast<size_t>(i)] = TdtpShapeEdge{i, (i + 1) % 4, edgeKinds[i], 1};
  }
}

const TdtpShapeHandle* TdtpShape::Handle(int index) const {
  // Any index outside the handles gives nullptr.
  if (index < 0 || index >= HandleCount()) return nullptr;
  return &handles_[static_cast<size_t>(index)];
}

const TdtpShapeEdge* TdtpShape::Edge(int index) const {
  if (index < 0 || index >= EdgeCount()) return nullptr;
  return &edges_[static_cast<size_t>(index)];
}

TPoint TdtpShape::HandleScreenPoint(int index) const {
  const TdtpShapeHandle* h = Handle(index);
  if (!h) return TPoint{};
  const TFloatPoint p = LocalToScreen(TFloatPoint{h->X, h->Y});
  return TPoint{RoundToInt(p.X), RoundToInt(p.Y)};
}

namespace {

// The six-pixel square of a handle at a screen point.
TRect HandleRectAt(TFloatPoint p) {
  // A handle at (10, 10) gives {7, 7, 14, 14}.
  return TRect{RoundToInt(p.X - 3), RoundToInt(p.Y - 3), RoundToInt(p.X + 3) + 1, RoundToInt(p.Y + 4)};
}

}  // namespace

// Local mm to page mm as one affine map, p = (A x + B y + X, C x + D y + Y), in double precision so
// that a long chain of frames adds no error worth a pixel.
struct TdtpPageFrame {
  // The identity frame, which is the starting frame for GetSubtreeInvalidateRect.
  double A = 1, B = 0, C = 0, D = 1, X = 0, Y = 0;

  TFloatPoint Map(TFloatPoint p) const {
    return TFloatPoint{static_cast<float>(A * p.X + B * p.Y + X), static_cast<float>(C * p.X + D * p.Y + Y)};
  }
  // The frame of a child in this frame whose LocalToParent is (x cos + y sin + left, -x sin + y cos + top).
  TdtpPageFrame Child(double cos, double sin, double left, double top) const {
    // Composes this frame with the child's LocalToParent: from identity, cosine 0, sine 1, left 5
    // and top 7 map local (1, 0) to (5, 6), as LocalToParent does.
    return TdtpPageFrame{A * cos - B * sin, A * sin + B * cos, C * cos - D * sin, C * sin + D * cos,
                         A * left + B * top + X, C * left + D * top + Y};
  }
};

TRect TdtpShape::GetHandleRect(int index) const {
  const TdtpShapeHandle* h = Handle(index);
  if (!h) return TRect{};
  return HandleRectAt(LocalToScreen(TFloatPoint{h->X, h->Y}));
}

TRect TdtpShape::GetScreenBounds() const {
  if (!document_) return TRect{};
  return ScreenBoundsThrough([this](TFloatPoint p) { return LocalToScreen(p); });
}

TRect TdtpShape::ScreenBoundsThrough(const TScreenMap& toScreen) const {
  const auto corners = CurbCorners();
  TFloatPoint first = toScreen(corners[0]);
  float minX = first.X, maxX = first.X, minY = first.Y, maxY = first.Y;
  for (const TFloatPoint& c : corners) {
    const TFloatPoint p = toScreen(c);
    minX = std::min(minX, p.X);
    maxX = std::max(maxX, p.X);
    minY = std::min(minY, p.Y);
    maxY = std::max(maxY, p.Y);
  }
  // Widened by half a pixel each way before rounding, so partly covered pixels are inside.
  return TRect{RoundToInt(minX - 0.5f), RoundToInt(minY - 0.5f), RoundToInt(maxX + 0.5f), RoundToInt(maxY + 0.5f)};
}

TScreenQuad TdtpShape::ScreenQuadOf(float left, float top, float right, float bottom) const {
  const TFloatPoint corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  TScreenQuad quad;
  for (size_t i = 0; i < 4; ++i) {
    const TFloatPoint p = LocalToScreen(corners[i]);
    quad.Corners[i] = TPoint{RoundToInt(p.X), RoundToInt(p.Y)};
  }
  return quad;
}

// The body only; CreateScreenRegion adds the curbs.
TScreenRegion TdtpShape::CreateBodyRegion() const { return ScreenQuadOf(0, 0, docWidth_, docHeight_); }

TScreenQuad TdtpShape::CreateScreenRegion() const {
  return ScreenQuadOf(-effCurbLeft_, -effCurbTop_, docWidth_ + effCurbRight_, docHeight_ + effCurbBottom_);
}

TRect TdtpShape::GetInvalidateRect() {
  if (!document_) return TRect{};
  return InvalidateRectThrough([this](TFloatPoint p) { return LocalToScreen(p); });
}

TRect TdtpShape::InvalidateRectThrough(const TScreenMap& toScreen) {
  // Handles are placed again first, so the area follows the current size.
  UpdateHandles();
  TRect r = ScreenBoundsThrough(toScreen);
  // Handles count while the shape is selectable, selected or not.
  if (IsSelectable()) {
    for (const TdtpShapeHandle& h : handles_) r = UnionRect(r, HandleRectAt(toScreen(TFloatPoint{h.X, h.Y})));
  }
  return r;
}

// Composes the frames from the root down to the parent once, in double precision, then walks the
// subtree, instead of chaining LocalToScreen for each shape.
TRect TdtpShape::GetSubtreeInvalidateRect() {
  if (!document_) return TRect{};
  std::vector<const TdtpShape*> chain;
  for (const TdtpShape* s = this; s; s = s->parent_) chain.push_back(s);
  TdtpPageFrame frame;
  for (auto it = chain.rbegin(); it + 1 != chain.rend(); ++it) {
    frame = frame.Child((*it)->cos_, (*it)->sin_, (*it)->docLeft_, (*it)->docTop_);
  }
  TRect united{};
  UniteSubtreeRects(frame, united);
  // One extra pixel on every side.
  return TRect{united.Left - 1, united.Top - 1, united.Right + 1, united.Bottom + 1};
}

void TdtpShape::UniteSubtreeRects(const TdtpPageFrame& parentFrame, TRect& united) {
  const TdtpPageFrame frame = parentFrame.Child(cos_, sin_, docLeft_, docTop_);
  united = UnionRect(united, InvalidateRectThrough(
                                 [this, &frame](TFloatPoint p) { return document_->PageToScreen(frame.Map(p)); }));
  for (const auto& child : children_) child->UniteSubtreeRects(frame, united);
}

uint8_t TdtpShape::HitTestHandle(TPoint p) {
  if (!selected_ || !document_) return hkNone;
  // A point outside the invalidated area, handles included, can't hit any handle.
  if (!RectContains(GetInvalidateRect(), p)) return hkNone;
  uint8_t kind = hkNone;
  int handle = -1;
  for (int i = 0; i < HandleCount(); ++i) {
    if (RectContains(GetHandleRect(i), p)) {
      kind = handles_[static_cast<size_t>(i)].Kind;
      handle = i;
      break;
    }
  }
  if (handle < 0) {
    for (const TdtpShapeEdge& e : edges_) {
      // An edge hits within 10 pixels of the segment between its two handles.
      if (DistanceToSegment(p, HandleScreenPoint(e.FromHandle), HandleScreenPoint(e.ToHandle)) < 10) {
        kind = e.Kind;
        break;
      }
    }
  }
  if (kind == hkRotate && !allowRotate_) {
    kind = hkNone;
    handle = -1;
  }
  // An edge hit stores -1 as the tracked handle.
  if (kind != hkNone) trackHandle_ = handle;
  return kind;
}

bool TdtpShape::BodyHitWithTolerance(TPoint p) const {
  if (!document_) return false;
  const TScreenRegion body = CreateBodyRegion();
  // Any of the document's offsets landing inside the body counts as a hit.
  for (const TPoint& offset : document_->HitOffsets()) {
    if (body.Contains(TPoint{p.X + offset.X, p.Y + offset.Y})) return true;
  }
  return false;
}

bool TdtpShape::HitTest(TPoint p) {
  if (!document_ || !visible_) return false;
  if (!CreateScreenRegion().Contains(p)) return false;
  // The curbed region only rules points out; the pixels or the body with tolerance decide the hit.
  if (smartHitTest_) return HitTestPixel(p);
  return BodyHitWithTolerance(p);
}

bool TdtpShape::HitTestChild(TPoint p, TdtpShape*& shape) {
  shape = nullptr;
  if (!enabled_ || !visible_ || !document_) return false;
  if (!CreateScreenRegion().Contains(p)) return false;
  shape = this;
  bool asked = false;
  // Children are tried last first, the topmost drawn on top.
  for (size_t i = children_.size(); i-- > 0;) {
    TdtpShape* child = children_[i].get();
    if (!child->enabled_) continue;
    asked = true;
    TdtpShape* found = nullptr;
    if (child->HitTestChild(p, found)) {
      shape = found;
      return true;
    }
  }
  // When enabled children exist but none was hit, the shape itself is not hit; only a shape with
  // no enabled children counts by its own area.
  if (asked) {
    shape = nullptr;
    return false;
  }
  // A pixel hit test can still reject a point inside the region.
  if (smartHitTest_ && !HitTestPixel(p)) {
    shape = nullptr;
    return false;
  }
  return true;
}


}  // namespace kivrano
