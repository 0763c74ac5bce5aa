#pragma once

#include <vector>

#include "raster/Bitmap32.h"

namespace kivrano::pictures {

enum TJerseyPattern {
  jpPlain, jpStripes, jpPinstripes, jpHoops, jpThinHoops, jpHalves, jpQuarters, jpSash, jpSashReversed,
  jpChevron, jpSleeves, jpCentreBand, jpChestBand, jpSidePanels, jpChequers, jpYoke, jpDiagonalStripes,
  jpTripleStripe, jpTwoTone
};

// One jersey of the jersey menu: its caption (the file name), its pattern in the body and second
// colours, collar and cuffs in the trim colour.
struct TJersey {
  const char* Caption;
  TJerseyPattern Pattern;
  TColor32 Body;
  TColor32 Second;
  TColor32 Trim;
  bool VNeck;
};

const std::vector<TJersey>& Jerseys();

void DrawJersey(TBitmap32& target, const TJersey& jersey);

}  // namespace kivrano::pictures
