#pragma once

#include "raster/Bitmap32.h"

namespace kivrano::pictures {

// A full-size goal (7.32 by 2.44 m, net 2 m deep) in perspective, seen from the pitch or from
// behind the net; and a plain frame with a square net seen straight on, which may be stretched.
void DrawGoalFromFront(TBitmap32& target);
void DrawGoalFromBehind(TBitmap32& target);
void DrawAdjustableGoal(TBitmap32& target);

}  // namespace kivrano::pictures
