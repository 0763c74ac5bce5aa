#pragma once

// What the bitmap and the metafile shape share about the picture in their resource: holding its
// decoded object while it is used, sizing a new shape from the picture, and the rectangle the
// picture is painted into.

#include <string>

#include "base/Exception.h"
#include "base/FlagScope.h"
#include "engine/dtpShape.h"
#include "storage/dtpResource.h"

namespace kivrano {

// Picture pixels are taken at 150 dots per inch when a shape is sized from its picture.
constexpr float kPictureDotsPerMm = 5.905512f;

// Holds a lock on the resource's object for its lifetime. When locking fails (the decoded
// object had to be loaded and could not), nothing is held and nothing is released.
class TResourceObjectLock {
 public:
  explicit TResourceObjectLock(TdtpResource& resource) : resource_(resource) { resource_.LockObject(); }
  ~TResourceObjectLock() {
    try {
      resource_.UnlockObject();
    } catch (const Exception&) {
      // Only an unpaired unlock fails, and this lock was paired.
    }
  }
  TResourceObjectLock(const TResourceObjectLock&) = delete;
  TResourceObjectLock& operator=(const TResourceObjectLock&) = delete;

 private:
  TdtpResource& resource_;
};

// The resource's loaded notification of both picture shapes: a shape without a size (0 x 0)
// takes the picture's pixel size at 150 dots per inch and locks that aspect ratio. T is the
// decoded object's type, which reports Width() and Height() in pixels.
template <class T>
void SizeShapeToPicture(TdtpShape& shape, TdtpResource& resource) {
  if (shape.DocWidth() != 0 || shape.DocHeight() != 0) return;
  TResourceObjectLock lock(resource);
  const T* picture = resource.ObjectAs<T>();
  if (!picture || picture->Width() <= 0 || picture->Height() <= 0) return;
  shape.SetDocWidth(static_cast<float>(picture->Width()) / kPictureDotsPerMm);
  shape.SetDocHeight(static_cast<float>(picture->Height()) / kPictureDotsPerMm);
  shape.LockAspectRatio();
}

// Whether the resource's picture decodes into a T (decoding it once when it is not decoded yet).
template <class T>
bool PictureDecodes(TdtpResource& resource) {
  TResourceObjectLock lock(resource);
  return resource.ObjectAs<T>() != nullptr;
}

// The resource's loaded notification of both picture shapes. A picture file given to the shape
// that cannot be decoded is refused with the decoder's message, and the resource gives its bytes
// back, so that no empty shape is placed; a picture that decodes sizes a shape without a size.
// While the shape is read from XML the check is CheckLoadedPicture's.
template <class T>
void PictureFileLoaded(TdtpShape& shape, TdtpResource& resource, const std::string& decodeError, bool loadingXml) {
  if (!loadingXml && !PictureDecodes<T>(resource)) {
    resource.ReleaseObject();
    resource.Bytes().SetSize(0);
    throw Exception(decodeError.empty() ? std::string("The picture cannot be decoded") : decodeError);
  }
  SizeShapeToPicture<T>(shape, resource);
}

// After a picture shape of a document was read from XML: a picture it holds that cannot be decoded
// is reported as left out (the shape keeps it and shows nothing). The decoded picture is not kept:
// pages read for saving or printing should not hold every picture decoded.
template <class T>
void CheckLoadedPicture(TdtpShape& shape, TdtpResource& resource, const std::string& decodeError) {
  if (!shape.Document() || resource.IsEmpty()) return;
  if (!PictureDecodes<T>(resource)) shape.ReportLoadLoss(llPictureLeftOut, decodeError);
  resource.ReleaseObject();
}

// The shape's box (0, 0)-(DocWidth, DocHeight) through its paint matrix, corners rounded.
inline TRect PictureRect(const TdtpShape& shape) {
  const TFloatPoint a = shape.LocalToPaint(TFloatPoint{0, 0});
  const TFloatPoint b = shape.LocalToPaint(TFloatPoint{shape.DocWidth(), shape.DocHeight()});
  return TRect{RoundToInt(a.X), RoundToInt(a.Y), RoundToInt(b.X), RoundToInt(b.Y)};
}

}  // namespace kivrano
