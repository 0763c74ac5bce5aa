#pragma once

#include <string>
#include <vector>

#include "PictureSet.h"

namespace kivrano::pictures {

// Writes a PNG page at 300 dots per inch showing every picture at the size the editor places it
// (large pictures reduced, their labels say by how much), labelled with its file name, on white.
void WriteContactSheet(const std::vector<TPicture>& pictures, const std::string& fileName);

}  // namespace kivrano::pictures
