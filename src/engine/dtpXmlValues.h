#pragma once

// Single-precision values of shape, page and document elements.

#include <cfloat>
#include <cmath>
#include <string>

#include "storage/XmlDocuments.h"

namespace kivrano {

// The single a stored number stands for. Floats are written with 15 significant digits, so the
// largest single is written a little above itself: numbers that still round to a finite single
// are that single; anything beyond, and what is no number, is none.
inline bool StoredSingle(double value, float& single) {
  // Halfway between FLT_MAX and the next power of two, where rounding would reach infinity.
  constexpr double kBeyondLargest = static_cast<double>(FLT_MAX) + 0x1p103;
  if (!std::isfinite(value) || std::fabs(value) >= kBeyondLargest) return false;
  single = std::fabs(value) > FLT_MAX ? std::copysign(FLT_MAX, static_cast<float>(value)) : static_cast<float>(value);
  return true;
}

// A stored float as a single; what is no finite single reads as the default.
inline float ReadXmlFloat(const TXmlNode& node, const std::string& name, float defaultValue) {
  float single;
  return StoredSingle(node.GetFloat(name, defaultValue), single) ? single : defaultValue;
}

inline void WriteXmlFloat(TXmlNode& node, const std::string& name, float value, float defaultValue) {
  node.PutFloat(name, static_cast<double>(value), static_cast<double>(defaultValue));
}

}  // namespace kivrano
