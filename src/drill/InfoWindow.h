#pragma once

// The information window TInfoform as logic: the product name, the credits, the web site and the
// version, in the language in effect.

#include "drill/Main.h"

namespace kivrano {

// A pitch with two players and a pass between them, filling a grid of unitsWide by unitsHigh: the
// picture of the information and splash windows.
TGlyph PitchPicture(float unitsWide, float unitsHigh);

class TInfoform : public TDrillPart {
 public:
  explicit TInfoform(TViewerMainForm& form);
  // Before showing: the credit, web site and version lines of the language number in effect;
  // other numbers keep the lines as they are.
  void FormShow();
  void LanguageApplied() override;

 private:
  TViewerMainForm& form_;
};

// The window's controls and the menu item About1.
void RegisterInfoWindow(TControlTable& controls, TViewerMainForm& form);

}  // namespace kivrano
