#pragma once

// The player and goalkeeper pictures: one row per file code, a pose seen from one side.

#include <vector>

#include "Figure.h"

namespace kivrano::pictures {

struct TFigureCode {
  const char* Code;
  TBuild Build;
  TPose Pose;
  TFigureView View;
};

const std::vector<TFigureCode>& FigureCodes();

}  // namespace kivrano::pictures
