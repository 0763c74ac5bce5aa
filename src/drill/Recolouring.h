#pragma once

// Recolouring, renumbering and restyling the selected shape from the tool bars: the colour box
// LineKleur and the number field Txt1 of the "Spelers" bar recolour lines, figures, tokens and
// picture players and put the number on tokens and players; the text bar (TBSKl, TBSNr,
// Lettertype, StyleB, StyleI, StyleU) restyles a selected text. What a shape is, and so how it
// changes, is read from its class name and the first letter of its name. Every command is one
// undo step.

#include <string>
#include <vector>

#include "platform/Font.h"

namespace kivrano {

class TControlTable;
class TdtpShape;
class TViewerMainForm;

// Describes the first selected shape in the shape fields (kept as they are without a selection)
// and returns the shape of the current page at the described index; none when there is no such
// shape, or when it is not the described one (a shape inside another was described last).
TdtpShape* DescribeTarget(TViewerMainForm& form);

// The sizes of the text bar's size list a text may take.
inline constexpr int kMinTextSize = 2;
inline constexpr int kMaxTextSize = 999;

// A size of the text bar as its number. Raises Exception for a text that is not a whole number,
// and for a size outside kMinTextSize to kMaxTextSize (no text of no height, or of metres).
int TextSize(const std::string& size);
// The font height a size of the text bar gives a selected text: the size divided by 3, rounded to
// the nearest whole number ("14" gives 5).
int RoundedFontHeight(const std::string& size);

// The fonts the font list Lettertype offers: the installed families as fontconfig lists them (the
// desktop window shows the toolkit's own list), "Arial" when none can be listed.
std::vector<std::string> FontChoices();

// The handlers of the controls.
void LineKleurChange(TViewerMainForm& form);
void TBSKlChange(TViewerMainForm& form);
void TBSNrChange(TViewerMainForm& form);
void LettertypeChange(TViewerMainForm& form);
// StyleBClick, StyleIClick, StyleUClick: after the button turned over, the selected text takes the
// style when the button is down and loses it when it is up.
void StyleClick(TViewerMainForm& form, const char* button, TFontStyle style);

// Hangs the handlers on LineKleur, Txt1 and the text bar.
void RegisterRecolouring(TControlTable& controls, TViewerMainForm& form);

}  // namespace kivrano
