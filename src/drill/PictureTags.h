#pragma once

// The picture players, goalkeepers, cones and flags by the tag of their button: the button, the
// picture code (files code + colour number + ".PNG"), the language line of its hint and its
// built-in hint. Placing them and recolouring them both read this one table.

#include <array>

namespace kivrano {

// What a picture tag shows, for its sizes and its number.
enum TPictureKind {
  pkPlayer,  // players and goalkeepers: a square picture with the number beside it
  pkCone,    // cones: a smaller picture, no number
  pkFlag,    // corner flags: no number
};

struct TPictureTag {
  int Tag;
  const char* Button;
  const char* Code;
  int HintLine;      // the language line of the button's hint
  const char* Hint;  // the built-in hint; empty where the buttons have none
  TPictureKind Kind;
};

inline constexpr std::array<TPictureTag, 33> kPictureTags = {{
    {1, "M17", "DV", 118, "Doelman voor", pkPlayer},
    {2, "M7", "SL", 139, "Speler links", pkPlayer},
    {3, "M16", "SR", 117, "Speler rechts", pkPlayer},
    {4, "M15", "SVL", 116, "Speler voor links", pkPlayer},
    {5, "M14", "SVR", 115, "Speler voor rechts", pkPlayer},
    {6, "M13", "SAL", 114, "Speler achter links", pkPlayer},
    {7, "M12", "SAR", 113, "Speler achter rechts", pkPlayer},
    {8, "M18", "DA", 119, "Doelman achter", pkPlayer},
    {9, "M11", "SV", 112, "Speler voor", pkPlayer},
    {10, "M10", "SA", 111, "Speler achter", pkPlayer},
    {11, "M9", "SIL", 141, "Speler inwerpen links", pkPlayer},
    {12, "M8", "SIR", 140, "Speler inwerpen rechts", pkPlayer},
    {13, "M19", "K", 120, "Kegels", pkCone},
    {14, "M20", "V", 122, "Vlaggen", pkFlag},
    {15, "M33", "SVB", 112, "Speler voor", pkPlayer},
    {16, "M6", "TL", 217, "Speler voor", pkPlayer},
    {17, "M34", "TR", 216, "Speler rechts", pkPlayer},
    {18, "M35", "TVR", 216, "Speler rechts", pkPlayer},
    {19, "M36", "TVL", 217, "Speler rechts", pkPlayer},
    {20, "M37", "SVC", 112, "Speler inwerpen links", pkPlayer},
    {21, "M38", "KR", 223, "Speler inwerpen links", pkPlayer},
    {22, "M39", "KL", 224, "Speler inwerpen links", pkPlayer},
    {75, "M43", "PL", 255, "", pkPlayer},
    {76, "M44", "PR", 256, "", pkPlayer},
    {77, "M46", "KAL", 119, "", pkPlayer},
    {78, "M48", "SPVR", 112, "", pkPlayer},
    {79, "M47", "SPVL", 112, "", pkPlayer},
    {80, "M45", "KAR", 119, "", pkPlayer},
    {81, "M49", "TAR", 216, "", pkPlayer},
    {82, "M50", "TAL", 217, "", pkPlayer},
    {86, "SAA1", "SAA", 111, "", pkPlayer},
    {87, "M51", "KUL", 224, "", pkPlayer},
    {88, "M52", "KUR", 223, "", pkPlayer},
}};

// The row of a tag; none for tags no picture button has.
inline const TPictureTag* FindPictureTag(int tag) {
  for (const TPictureTag& row : kPictureTags) {
    if (row.Tag == tag) return &row;
  }
  return nullptr;
}

}  // namespace kivrano
