/*
 * Provides the lockable, change-notifying base TThreadPersistent, the size-only TCustomMap and the
 * 32-bit pixel surface TBitmap32. Changed reports through OnChange only while no update is open;
 * size changes also fire OnHandleChanged and OnResize. TBitmap32 owns its pixels through
 * PixelMemory, whose deleter frees either a calloc block or a huge-page mapping. When SetSize gets
 * no pixels, it leaves the surface at 0 by 0. Pixels leave and enter as BMP images or as a raw
 * stream of two int32 sizes followed by little-endian 32-bit pixels.
 */
#include "raster/Bitmap32.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/BmpCodec.h"

namespace kivrano {

// Pixels are copied to and from streams and BMP images as raw memory, which matches the stored
// byte order only on little-endian machines.
static_assert(std::endian::native == std::endian::little, "pixels are stored in little-endian byte order");

// --- TThreadPersistent ---------------------------------------------------------------------------

namespace {

std::mutex& LockedCountMutex() {
  // A function-local static is ready on first use, whatever order static objects are built in.
  static std::mutex mutex;
  return mutex;
}
// Counts Lock calls not yet matched by Unlock across all objects; it rises before lock_ is taken,
// so waiting threads count too.
int lockedObjectCount = 0;

}  // namespace

void TThreadPersistent::Changed() {
  // While updateCount_ is above 0 a change goes unreported; EndUpdate reports nothing when it
  // closes the last update.
  if (updateCount_ == 0 && OnChange) OnChange(this);
}

void TThreadPersistent::EndUpdate() {
  // An EndUpdate without a matching begin throws instead of driving the count below 0.
  if (updateCount_ <= 0) throw Exception("Unpaired TThreadPersistent.EndUpdate");
  --updateCount_;
}

void TThreadPersistent::Lock() {
  {
    std::lock_guard<std::mutex> guard(LockedCountMutex());
    ++lockedObjectCount;
  }
  lock_.lock();
  ++lockCount_;
}

void TThreadPersistent::Unlock() {
  if (lockCount_ <= 0) return;  // not locked: nothing to leave
  --lockCount_;
  lock_.unlock();
  std::lock_guard<std::mutex> guard(LockedCountMutex());
  --lockedObjectCount;
}

int TThreadPersistent::LockedObjectCount() {
  std::lock_guard<std::mutex> guard(LockedCountMutex());
  return lockedObjectCount;
}

// --- TCustomMap ----------------------------------------------------------------------------------

bool TCustomMap::SetSize(int width, int height) {
  // Negative sizes become 0; an unchanged size returns false and sends no notification.
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return false;
  width_ = width;
  height_ = height;
  // OnChange fires before OnResize.
  Changed();
  Resized();
  return true;
}

void TCustomMap::Resized() {
  if (OnResize) OnResize(this);
}

// --- TBitmap32: life cycle -----------------------------------------------------------------------

namespace {

// The pixel memory of a surface is described by 32-bit header fields, so its byte count must fit
// a signed 32-bit integer; anything larger (or not obtainable) is refused.
constexpr size_t kMaxPixelBytes = static_cast<size_t>(std::numeric_limits<int32_t>::max());

}  // namespace

// Surfaces of this many bytes and more (pages, print bands, the caches of large shapes) get a
// mapping of their own in huge pages where the system offers them: the kernel then hands out
// zeroed memory in 2 MiB steps instead of faulting in every 4 KiB page on first touch.
constexpr size_t kMappedPixelBytes = size_t{4} << 20;
constexpr size_t kHugePage = size_t{2} << 20;

void TBitmap32::PixelDeleter::operator()(TColor32* p) const {
  // mapped holds the mapping's length; 0 marks a calloc block.
  if (mapped) {
    munmap(p, mapped);
  } else {
    std::free(p);
  }
}

TBitmap32::PixelMemory TBitmap32::AllocatePixels(size_t count) {
  const size_t bytes = count * sizeof(TColor32);
#if defined(__SANITIZE_ADDRESS__)
  // Under AddressSanitizer every surface stays on the checked heap.
  const bool mapped = false;
#else
  const bool mapped = bytes >= kMappedPixelBytes;
#endif
  if (mapped) {
    // Over-map by one huge page, keep the aligned part: anonymous memory reads as zeros.
    const size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw != MAP_FAILED) {
      const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
      const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
      // The unaligned head and the tail past the kept stretch are unmapped, leaving exactly length
      // bytes for the deleter to unmap.
      if (aligned > start) munmap(raw, aligned - start);
      const uintptr_t end = start + length + kHugePage;
      if (end > aligned + length) munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
      // MADV_HUGEPAGE is advice only; the mapping works either way.
      madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
      return PixelMemory(reinterpret_cast<TColor32*>(aligned), PixelDeleter{length});
    }
  }
  // A failed mapping falls back to calloc; a failed calloc gives an empty PixelMemory, which
  // SetSize reports.
  return PixelMemory(static_cast<TColor32*>(std::calloc(count, sizeof(TColor32))));
}

TBitmap32::TBitmap32() = default;

TBitmap32::~TBitmap32() {
  // Taking the lock makes destruction wait for a thread that holds it.
  Lock();
  bits_.reset();
  width_ = 0;
  height_ = 0;
  Unlock();
}

bool TBitmap32::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return false;
  // The old pixels are freed before the new ones are allocated, so both never exist at once.
  bits_.reset();
  width_ = 0;
  height_ = 0;
  bool failed = false;
  if (width > 0 && height > 0) {
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    PixelMemory memory;
    // Counts above kMaxPixelBytes / 4 = 536870911 pixels are refused without trying: 23170 × 23170
    // passes, 23171 × 23171 does not.
    if (count <= kMaxPixelBytes / sizeof(TColor32)) memory = AllocatePixels(count);
    if (!memory) {
      failed = true;
    } else {
      bits_ = std::move(memory);
      width_ = width;
      height_ = height;
    }
  }
  // Listeners are told even when allocation failed, since the old pixels are gone either way.
  HandleChanged();
  Changed();
  Resized();
  // After a failure the surface stays empty at 0 by 0.
  if (failed) throw Exception("Can't allocate the DIB handle");
  return true;
}

void TBitmap32::Delete() { SetSize(0, 0); }

bool TBitmap32::Empty() const { return !bits_ || width_ == 0 || height_ == 0; }

void TBitmap32::HandleChanged() {
  if (OnHandleChanged) OnHandleChanged(this);
}

void TBitmap32::Clear(TColor32 color) {
  if (Empty()) return;
  std::fill_n(bits_.get(), PixelCount(), color);
  Changed();
}

// --- Properties ----------------------------------------------------------------------------------

void TBitmap32::SetDrawMode(TDrawMode mode) {
  if (mode == drawMode_) return;
  drawMode_ = mode;
  Changed();
}

void TBitmap32::SetMasterAlpha(int alpha) {
  // Alpha is clamped first: 300 stores 255, and a value that is equal after clamping changes
  // nothing.
  alpha = std::clamp(alpha, 0, 255);
  if (alpha == masterAlpha_) return;
  masterAlpha_ = alpha;
  Changed();
}

void TBitmap32::SetStretchFilter(TStretchFilter filter) {
  if (filter == stretchFilter_) return;
  stretchFilter_ = filter;
  Changed();
}

// --- Rectangles ----------------------------------------------------------------------------------

void TBitmap32::FillRect(int x1, int y1, int x2, int y2, TColor32 c) {
  // No clipping here: the rectangle must lie inside the surface, with x2 and y2 exclusive.
  if (Empty() || x2 <= x1 || y2 <= y1) return;
  for (int y = y1; y < y2; ++y) std::fill(PixelPtr(x1, y), PixelPtr(x2, y), c);
  Changed();
}

void TBitmap32::FillRectClipped(int x1, int y1, int x2, int y2, TColor32 c) {
  if (Empty()) return;
  // A rectangle fully outside clamps to x2 <= x1 or y2 <= y1, which FillRect ignores.
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, width_);
  y2 = std::min(y2, height_);
  FillRect(x1, y1, x2, y2, c);
}

void TBitmap32::FrameRectClipped(int x1, int y1, int x2, int y2, TColor32 c) {
  if (Empty()) return;
  // The exclusive corner becomes inclusive: (0, 0, 4, 3) draws rows 0 and 2 from x 0 to 3, plus
  // the pixels at x 0 and x 3 on row 1.
  --x2;
  --y2;
  if (x2 < x1 || y2 < y1) return;
  Batch([&] {
    HorzLineClipped(x1, y1, x2, c);
    // A frame one pixel high or wide draws each line only once.
    if (y2 > y1) HorzLineClipped(x1, y2, x2, c);
    if (y2 - y1 >= 2) {
      VertLineClipped(x1, y1 + 1, y2 - 1, c);
      if (x2 > x1) VertLineClipped(x2, y1 + 1, y2 - 1, c);
    }
  });
}

// --- Conversion and persistence ------------------------------------------------------------------

void TBitmap32::Assign(const TBitmap32* source) {
  if (source == this) return;
  Batch([&] {
    // nullptr empties the surface.
    if (source == nullptr) {
      SetSize(0, 0);
      return;
    }
    SetSize(source->width_, source->height_);
    if (!Empty()) std::memcpy(bits_.get(), source->bits_.get(), PixelCount() * sizeof(TColor32));
    drawMode_ = source->drawMode_;
    masterAlpha_ = source->masterAlpha_;
    outerColor_ = source->outerColor_;
    // Only size, pixels and drawing settings are copied, not event handlers or lock state.
    stretchFilter_ = source->stretchFilter_;
  });
}

void TBitmap32::Assign(const TBmpImage& image) {
  // Checked before SetSize, so a short image throws with the surface unchanged; surplus pixels are
  // ignored.
  if (image.Width > 0 && image.Height > 0 &&
      image.Pixels.size() < static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height)) {
    throw Exception("Bitmap image has fewer pixels than its size");
  }
  Batch([&] {
    SetSize(image.Width, image.Height);
    if (!Empty()) std::memcpy(bits_.get(), image.Pixels.data(), PixelCount() * sizeof(TColor32));
  });
}

void TBitmap32::AssignTo(TBmpImage& target) const {
  target.Width = width_;
  target.Height = height_;
  target.BitsPerPixel = 32;
  target.Pixels.assign(bits_.get(), bits_.get() + (Empty() ? 0 : PixelCount()));
}

void TBitmap32::ResetAlpha() {
  if (Empty()) return;
  TColor32* p = bits_.get();
  // Sets every alpha byte to 255 and keeps the colour bytes.
  for (size_t i = 0, n = PixelCount(); i < n; ++i) p[i] |= 0xFF000000u;
  Changed();
}

void TBitmap32::LoadFromBmpStream(TStream& stream) { Assign(ReadBmp(stream)); }

void TBitmap32::SaveToBmpStream(TStream& stream) const {
  TBmpImage image;
  AssignTo(image);
  WriteBmp(image, 32, stream);
}

bool TBitmap32::SameAs(const TBitmap32* other) const {
  if (other == nullptr) return false;
  // Two empty surfaces are equal; an empty and a filled one are not.
  if (Empty() || other->Empty()) return Empty() && other->Empty();
  // Equal BMP streams of two 32-bit surfaces mean equal size and equal pixels.
  return width_ == other->width_ && height_ == other->height_ &&
         std::memcmp(bits_.get(), other->bits_.get(), PixelCount() * sizeof(TColor32)) == 0;
}

namespace {

// Rows move through the stream in chunks that fit one ReadBuffer/WriteBuffer call.
constexpr size_t kChunkPixels = 1 << 20;

}  // namespace

void TBitmap32::ReadData(TStream& stream) {
  const int32_t width = stream.ReadInt32();
  const int32_t height = stream.ReadInt32();
  const int64_t pixels = width > 0 && height > 0 ? static_cast<int64_t>(width) * height : 0;
  // Refuse sizes the stream cannot hold before allocating for them.
  if (pixels > (stream.Size() - stream.Position()) / 4) throw Exception("Stream read error");
  SetSize(width, height);
  if (!Empty()) {
    // Little-endian memory order is the stored order.
    uint8_t* p = reinterpret_cast<uint8_t*>(bits_.get());
    for (size_t left = PixelCount(); left > 0;) {
      const size_t n = std::min(left, kChunkPixels);
      // A chunk of 1048576 pixels is 4 MiB, well inside the int32 byte count.
      stream.ReadBuffer(p, static_cast<int32_t>(n * 4));
      p += n * 4;
      left -= n;
    }
  }
  // Reported even when the size did not change, since the pixels were replaced.
  Changed();
}

void TBitmap32::WriteData(TStream& stream) const {
  stream.WriteInt32(width_);
  stream.WriteInt32(height_);
  // An empty surface writes only its two sizes.
  if (Empty()) return;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(bits_.get());
  for (size_t left = PixelCount(); left > 0;) {
    const size_t n = std::min(left, kChunkPixels);
    stream.WriteBuffer(p, static_cast<int32_t>(n * 4));
    p += n * 4;
    left -= n;
  }
}

}  // namespace kivrano
