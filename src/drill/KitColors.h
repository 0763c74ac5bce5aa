#pragma once

// The sixteen kit colours of the colour boxes, in their order. Picture files carry a colour's
// number (its place in the list, counted from 1); numbers on tokens and player pictures are white
// or black by the colour underneath.

#include <array>
#include <string_view>

#include "base/Types.h"

namespace kivrano {

struct TKitColor {
  const char* Name;  // English, lower case
  TColor Color;
  int Number;  // 1 to 16
};

inline constexpr int kKitColorCount = 16;

inline constexpr std::array<TKitColor, kKitColorCount> kKitColors = {{
    {"black", 0x000000, 1},
    {"maroon", 0x000080, 2},
    {"green", 0x008000, 3},
    {"olive", 0x008080, 4},
    {"navy", 0x800000, 5},
    {"purple", 0x800080, 6},
    {"teal", 0x808000, 7},
    {"grey", 0x808080, 8},
    {"silver", 0xC0C0C0, 9},
    {"red", 0x0000FF, 10},
    {"lime", 0x00FF00, 11},
    {"yellow", 0x00FFFF, 12},
    {"blue", 0xFF0000, 13},
    {"fuchsia", 0xFF00FF, 14},
    {"aqua", 0xFFFF00, 15},
    {"white", 0xFFFFFF, 16},
}};

// The colour of an English name (any letter case) or of a number "1" to "16"; none for others.
const TKitColor* FindKitColor(std::string_view nameOrNumber);
// The colour at a place of the list counted from 0; black outside the list.
const TKitColor& KitColorAt(int index);
// The place of a colour in the list counted from 0, -1 for colours not in it.
int KitColorIndexOf(TColor color);
// The colour of a number drawn on a token or picture of the kit colour at index (from 0): white
// on black, maroon, green, navy, purple, teal, red, blue and fuchsia, black on the others.
TColor NumberColorOn(int index);

}  // namespace kivrano
