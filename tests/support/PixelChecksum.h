#pragma once

// Checksums of rendered pictures and encoded bytes, as 16 hexadecimal digits, for tests that hold
// a renderer to the pixels it produced when they were recorded.

#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "raster/Bitmap32.h"

namespace kivrano::testing {

// FNV-1a, 64 bits.
class TChecksum {
 public:
  void Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 0x100000001B3ull;
  }
  // The size, then every pixel with its alpha.
  void Add(const TBitmap32& bitmap) {
    const int size[2] = {bitmap.Width(), bitmap.Height()};
    Add(size, sizeof size);
    if (!bitmap.Empty()) Add(bitmap.Bits(), static_cast<size_t>(bitmap.Width()) * bitmap.Height() * sizeof(TColor32));
  }
  std::string Text() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash_);
    return text;
  }

 private:
  uint64_t hash_ = 0xCBF29CE484222325ull;
};

inline std::string Checksum(const TBitmap32& bitmap) {
  TChecksum c;
  c.Add(bitmap);
  return c.Text();
}

}  // namespace kivrano::testing
