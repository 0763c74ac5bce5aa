/*
 * Turns load losses into text a user can read. LoadWarningText builds one phrase per warning from
 * a shape title, a loss phrase and the failure's reason, which is flattened onto one line.
 * LoadWarningsByPage joins these phrases into one line per page.
 */
#include "engine/dtpLoadWarnings.h"

#include <map>

namespace kivrano {

namespace {

// Example: name "Foto" and class TdtpBitmapShape give shape "Foto" of class TdtpBitmapShape; with
// both empty it is just "shape".
std::string ShapeTitle(const TdtpLoadWarning& w) {
  std::string title = "shape";
  if (!w.ShapeName.empty()) title += " \"" + w.ShapeName + "\"";
  if (!w.ClassName.empty()) title += " of class " + w.ClassName;
  return title;
}

// Messages may break their lines ("Resource load error.\rFile does not exist: ..."): a warning
// stays on one line.
std::string WithReason(std::string text, const std::string& reason) {
  if (reason.empty()) return text;
  text += ": ";
  for (char c : reason) text += c == '\r' || c == '\n' ? ' ' : c;
  return text;
}

}  // namespace

std::string LoadWarningText(const TdtpLoadWarning& w) {
  switch (w.Loss) {
    case llShapeLeftOut: return WithReason(ShapeTitle(w) + " left out", w.Reason);
    case llPictureLeftOut: return WithReason("picture of " + ShapeTitle(w) + " left out", w.Reason);
    case llUnknownClass: {
      std::string text = "shape";
      if (!w.ShapeName.empty()) text += " \"" + w.ShapeName + "\"";
      // The reason is not appended here: the class name already tells the loss.
      return text + " of unknown class " + w.ClassName + " read as a plain shape";
    }
    case llBackgroundLeftOut: return WithReason("background picture of the page left out", w.Reason);
  }
  // Reached only for a loss value outside the four cases: the bare reason is returned.
  return w.Reason;
}

std::vector<std::pair<int, std::string>> LoadWarningsByPage(const std::vector<TdtpLoadWarning>& warnings) {
  std::map<int, std::string> byPage;
  for (const TdtpLoadWarning& w : warnings) {
    // Shapes on no page (PageIndex -1) go to key 0, whose line gets no "page" prefix; the map
    // keeps keys ascending, so that line comes first.
    const int number = w.PageIndex >= 0 ? w.PageIndex + 1 : 0;
    std::string& line = byPage[number];
    // Example: two losses with PageIndex 1 give "page 2: shape left out; picture of shape left
    // out".
    if (line.empty()) {
      line = number > 0 ? "page " + std::to_string(number) + ": " : "";
    } else {
      line += "; ";
    }
    line += LoadWarningText(w);
  }
  return {byPage.begin(), byPage.end()};
}

}  // namespace kivrano
