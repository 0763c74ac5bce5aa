#pragma once

// Equipment, labels, bubbles and curved arrows, each drawn to fill the surface it is given.

#include "raster/Bitmap32.h"

namespace kivrano::pictures {

void DrawCone(TBitmap32& target, TColor32 colour);
void DrawCornerFlag(TBitmap32& target, TColor32 colour);
void DrawBallPicture(TBitmap32& target);
void DrawThinkingBubble(TBitmap32& target, TColor32 colour);
void DrawSpeakingBubble(TBitmap32& target, TColor32 colour);
// A curved arrow turning counter-clockwise, or clockwise.
void DrawCurvedArrow(TBitmap32& target, TColor32 colour, bool clockwise);
// Evaluation labels: a green tick, an amber bar, a red cross.
void DrawGoodLabel(TBitmap32& target);
void DrawFairLabel(TBitmap32& target);
void DrawWeakLabel(TBitmap32& target);

}  // namespace kivrano::pictures
