#pragma once

// The glyphs of the first tool-bar row: the document commands, drawn in code.

#include <string_view>

#include "drill/Glyphs.h"

namespace kivrano {

// The glyph of a tool button of the first row by its name ("KL1", "kl8", "alignleft", ...);
// an empty glyph for other names.
TGlyph DocumentGlyph(std::string_view name);

}  // namespace kivrano
