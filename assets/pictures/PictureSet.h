#pragma once

// The whole `spelers` picture set: every file's name, pixel size, printed size and drawing.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "raster/Bitmap32.h"

namespace kivrano::pictures {

struct TPicture {
  std::string Name;  // path below the spelers folder, "DV10.PNG" or "truien/AJ.PNG"
  int Width = 0;
  int Height = 0;
  float PrintWidth = 0;  // millimetres, as the editor places it (for the contact sheet)
  float PrintHeight = 0;
  std::string Group;  // contact sheet row
  std::function<void(TBitmap32&)> Draw;
};

std::vector<TPicture> PictureSet();

// Sizes the surface, clears it to transparent and draws the picture.
void Render(const TPicture& picture, TBitmap32& target);
// The picture's PNG file.
std::vector<uint8_t> EncodePicture(const TBitmap32& bitmap);

}  // namespace kivrano::pictures
