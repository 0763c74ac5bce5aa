#pragma once

// The sixteen kit colours by their colour number (1-based, the order of the editor's colour
// boxes) and the kit drawn for each: shirt and socks in the colour, shorts and gloves contrasting.

#include <array>

#include "Figure.h"
#include "base/Types.h"

namespace kivrano::pictures {

struct TKitColour {
  int Number;
  const char* Name;
  TColor Color;  // 0x00BBGGRR
  bool Light;    // light kits get dark shorts
};

inline constexpr std::array<TKitColour, 16> kKitColours{{
    {1, "black", 0x000000, false},   {2, "maroon", 0x000080, false}, {3, "green", 0x008000, false},
    {4, "olive", 0x008080, false},   {5, "navy", 0x800000, false},   {6, "purple", 0x800080, false},
    {7, "teal", 0x808000, false},    {8, "grey", 0x808080, false},   {9, "silver", 0xC0C0C0, true},
    {10, "red", 0x0000FF, false},    {11, "lime", 0x00FF00, true},   {12, "yellow", 0x00FFFF, true},
    {13, "blue", 0xFF0000, false},   {14, "fuchsia", 0xFF00FF, false}, {15, "aqua", 0xFFFF00, true},
    {16, "white", 0xFFFFFF, true},
}};

// The kit colour as a picture colour; number 1..16.
TColor32 KitColour(int number);
TKit KitFor(int number);

}  // namespace kivrano::pictures
