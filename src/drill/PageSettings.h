#pragma once

// The page settings dialog TInstelformulier as logic: the sheet format (A4 portrait, A4 landscape
// or a size of one's own), snapping to the grid, the render resolution and the print quality.
// It shows the view's settings when it opens and applies its own whenever it closes.

#include "drill/Main.h"

namespace kivrano {

// Render resolutions and page sides the dialog accepts.
inline constexpr double kMinRenderDpi = 25;
inline constexpr double kMaxRenderDpi = 1200;
inline constexpr double kMaxPageMillimetres = 10000;

class TInstelformulier : public TDrillPart {
 public:
  explicit TInstelformulier(TViewerMainForm& form);

  // Paginainstelling1Click, kl7: shows the dialog (not modal) with the view's current settings.
  void Show();
  // Before showing: the radio buttons, snap, resolution and print quality of the view.
  void FormShow();
  // Every close applies the settings; a number that does not convert is reported and keeps the
  // dialog open, with the settings before it applied.
  bool FormClose();
  void SluitenClick();
  // Applies the dialog to the view; false when a number does not convert (reported).
  bool ApplySettings();
  // Keeps the print quality word for the next run.
  void FormDestroy() override;

 private:
  TControl& Control(const char* name) const;
  TViewerMainForm& form_;
  bool restored_ = false;
};

// The dialog's controls, its menu item and tool button.
void RegisterPageSettings(TControlTable& controls, TViewerMainForm& form);

}  // namespace kivrano
