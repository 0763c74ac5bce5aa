#pragma once

#include "raster/Bitmap32.h"

namespace kivrano::pictures {

// Pitch markings on a transparent background, laid out as the editor's vector pitches (full
// 190 by 270 mm, three quarters cut at 190 mm, half cut at the halfway line, the double rectangle
// 190 by 160 mm), scaled to fill the surface.
enum TPitchLayout { plFull, plThreeQuarter, plHalf, plDoubleRectangle };

// The layout's size in millimetres.
float PitchWidth(TPitchLayout layout);
float PitchHeight(TPitchLayout layout);

void DrawPitch(TBitmap32& target, TPitchLayout layout);

}  // namespace kivrano::pictures
