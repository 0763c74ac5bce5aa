/*
 * Implements the page shape: its default paper, setters for its paper properties, and the
 * effective getters. Each setter repaints and reports a change only when the value really differs.
 * Each getter first triggers the document's lazy load, then takes the document's defaults for a
 * default page. The page also keeps its own copies of the background picture and thumbnail. It
 * snaps points to the grid, and when it is the current page it refreshes the document's extent
 * after a resize.
 */
#include "engine/dtpPage.h"

#include <cmath>

#include "engine/dtpDocument.h"
#include "raster/Bitmap32.h"

namespace kivrano {

TdtpPage::TdtpPage() {
  TdtpPage::SetDefaults();
  SetCurbs(0, 0, 1, 1);  // room for the drop shadow
}

TdtpPage::~TdtpPage() = default;

// A 210 by 297 mm paper with 10 mm margins and a 5 mm grid, starting as a default page that counts
// as loaded.
void TdtpPage::SetDefaults() {
  TdtpShape::SetDefaults();
  isDefaultPage_ = true;
  loaded_ = true;
  pageColor_ = clWhite;
  gridColor_ = clLightCyan;
  gridSize_ = 5;
  marginLeft_ = marginTop_ = marginRight_ = marginBottom_ = 10;
  SetDocWidth(210);
  SetDocHeight(297);
  SetSmartHitTest(false);
}

template <typename T>
void TdtpPage::SetOwn(T& field, T value) {
  // Equal values return early, so setting the same value neither repaints nor records a change.
  if (field == value) return;
  field = value;
  Invalidate();
  Changed();
}

void TdtpPage::SetIsDefaultPage(bool v) { SetOwn(isDefaultPage_, v); }
void TdtpPage::SetPageColor(TColor v) { SetOwn(pageColor_, v); }
void TdtpPage::SetMarginLeft(float v) { SetOwn(marginLeft_, v); }
void TdtpPage::SetMarginTop(float v) { SetOwn(marginTop_, v); }
void TdtpPage::SetMarginRight(float v) { SetOwn(marginRight_, v); }
void TdtpPage::SetMarginBottom(float v) { SetOwn(marginBottom_, v); }
void TdtpPage::SetGridSize(float v) { SetOwn(gridSize_, v); }
void TdtpPage::SetGridColor(TColor v) { SetOwn(gridColor_, v); }
void TdtpPage::SetBackgroundTiled(bool v) { SetOwn(backgroundTiled_, v); }

// Every effective getter loads a lazily opened page first, then reads the document's defaults for a
// default page and the page's own value otherwise.
#define KIVRANO_EFFECTIVE(Type, Getter, own, Default)             \
  Type TdtpPage::Getter() const {                                 \
    EnsureLoaded();                                               \
    if (isDefaultPage_ && Document()) return Document()->Default(); \
    return own;                                                   \
  }
KIVRANO_EFFECTIVE(TColor, PageColor, pageColor_, DefaultPageColor)
KIVRANO_EFFECTIVE(float, MarginLeft, marginLeft_, DefaultMarginLeft)
KIVRANO_EFFECTIVE(float, MarginTop, marginTop_, DefaultMarginTop)
KIVRANO_EFFECTIVE(float, MarginRight, marginRight_, DefaultMarginRight)
KIVRANO_EFFECTIVE(float, MarginBottom, marginBottom_, DefaultMarginBottom)
KIVRANO_EFFECTIVE(float, GridSize, gridSize_, DefaultGridSize)
KIVRANO_EFFECTIVE(TColor, GridColor, gridColor_, DefaultGridColor)
KIVRANO_EFFECTIVE(bool, BackgroundTiled, backgroundTiled_, DefaultBackgroundTiled)
#undef KIVRANO_EFFECTIVE

TBitmap32* TdtpPage::BackgroundImage() const {
  EnsureLoaded();
  // A default page hands out the document's picture, not its own copy.
  if (isDefaultPage_ && Document()) return Document()->DefaultBackgroundImage();
  return backgroundImage_.get();
}

// A null picture removes the page's own copy. Otherwise the existing bitmap is reused and
// overwritten, and the caller keeps ownership of picture. Unlike SetOwn, this always repaints and
// reports a change.
void TdtpPage::SetBackgroundImage(const TBitmap32* picture) {
  if (picture) {
    if (!backgroundImage_) backgroundImage_ = std::make_unique<TBitmap32>();
    backgroundImage_->Assign(picture);
  } else {
    backgroundImage_.reset();
  }
  Invalidate();
  Changed();
}

void TdtpPage::SetThumbnail(const TBmpImage* picture) {
  thumbnail_ = picture ? std::make_unique<TBmpImage>(*picture) : nullptr;
  // Cleared so that GetThumbnail returns this copy instead of rendering a new one.
  thumbnailDirty_ = false;
}

int TdtpPage::PageIndex() const { return Document() ? Document()->IndexOfPage(this) : -1; }

void TdtpPage::SetPageOffset(float left, float top) { StoreBounds(left, top, DocWidth(), DocHeight()); }

void TdtpPage::EnsureLoaded() const {
  // loading_ stops re-entry while the document reads the page, and loadFailed_ stops repeated
  // attempts. A page its document does not list gets index -1 and stays unread.
  if (loaded_ || loading_ || loadFailed_ || !Document()) return;
  const int index = PageIndex();
  if (index >= 0) Document()->LoadPage(index);
}

TFloatPoint TdtpPage::SnapPoint(TFloatPoint p) const {
  const float g = GridSize();
  // Written as !(g > 0) so a zero, negative or NaN grid leaves the point unsnapped. Example: g = 5
  // and X = 12.6 give 2.52, rounded to 3, so 15. With X = 12.5, the quotient 2.5 rounds to even
  // under the default mode, giving 10.
  if (!(g > 0)) return p;
  return TFloatPoint{std::nearbyint(p.X / g) * g, std::nearbyint(p.Y / g) * g};
}

TColor32 TdtpPage::GetBackColor() const {
  return ToColor32(PageColor());
}

std::string TdtpPage::GetDisplayName() const {
  if (!Name().empty()) return Name();
  // Example: an unnamed page at index 0 shows "Page 1"; without a document, PageIndex is -1,
  // giving "Page 0".
  return "Page " + std::to_string(PageIndex() + 1);
}

void TdtpPage::SetModified(bool value) {
  TdtpShape::SetModified(value);
  // Only setting the flag marks the thumbnail dirty; clearing it leaves the thumbnail as it is.
  if (value) thumbnailDirty_ = true;
}

void TdtpPage::SetBoundsAndAngle(float left, float top, float width, float height, float angle) {
  TdtpShape::SetBoundsAndAngle(left, top, width, height, angle);
  TdtpDocument* document = Document();
  // Only the current page changes the document's extent, and not while printing.
  if (document && document->CurrentPage() == this && !document->IsPrinting()) document->UpdateExtent();
}

}  // namespace kivrano
