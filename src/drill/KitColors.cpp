/*
 * Looks up entries of the kit colour list kKitColors by typed name or number, by place or by
 * colour value, and picks the colour that numbers drawn on each kit colour get.
 */
#include "drill/KitColors.h"

#include <cctype>
#include <charconv>

namespace kivrano {

namespace {

// Compares letter by letter without regard to case, so "Navy" and "NAVY" both match "navy";
// strings of different length never match.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

const TKitColor* FindKitColor(std::string_view nameOrNumber) {
  int number = 0;
  const auto [end, error] = std::from_chars(nameOrNumber.data(), nameOrNumber.data() + nameOrNumber.size(), number);
  // Only text that is a whole integer counts as a number: "3a" falls through to the name search,
  // while "0" or "17" give no colour without trying names.
  if (error == std::errc() && end == nameOrNumber.data() + nameOrNumber.size()) {
    return number >= 1 && number <= kKitColorCount ? &kKitColors[static_cast<size_t>(number - 1)] : nullptr;
  }
  for (const TKitColor& c : kKitColors) {
    if (SameLetters(c.Name, nameOrNumber)) return &c;
  }
  return nullptr;
}

const TKitColor& KitColorAt(int index) {
  return index >= 0 && index < kKitColorCount ? kKitColors[static_cast<size_t>(index)] : kKitColors[0];
}

// Returns the first entry whose colour is equal, turned into a place from 0; for example 0x0000FF
// gives 10 - 1 = 9.
int KitColorIndexOf(TColor color) {
  for (const TKitColor& c : kKitColors) {
    if (c.Color == color) return c.Number - 1;
  }
  return -1;
}

TColor NumberColorOn(int index) {
  switch (index) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 9:
    case 12:
    case 13: return 0xFFFFFF;
    default: return 0x000000;
  }
}

}  // namespace kivrano
