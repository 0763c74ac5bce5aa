#pragma once

// What the tests of the drill editor (its logic and its windows) make alike: language files of
// their own and a selected shape to work on.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/dtpDocument.h"
#include "shapes/dtpFigures.h"

namespace kivrano::testing {

// The lines of a language file whose line k reads prefix + " " + k, except the page label's words
// (lines 11 and 12), which read as real texts of that language would.
inline std::vector<std::string> LanguageLines(const std::string& prefix, int count) {
  std::vector<std::string> lines;
  for (int k = 0; k < count; ++k) lines.push_back(prefix + " " + std::to_string(k));
  if (count > 11) lines[11] = prefix + " page ";
  if (count > 12) lines[12] = " / ";
  return lines;
}

// Writes lines, each ended by LF, into folder/fileName; false when it cannot.
inline bool WriteLanguageFile(const std::filesystem::path& folder, const std::string& fileName,
                              const std::vector<std::string>& lines) {
  std::ofstream out(folder / fileName, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << "\n";
  return static_cast<bool>(out);
}

// Adds a rectangle at (left, top) of width by height mm to the view's current page and selects it
// alone.
inline TdtpShape* AddSelectedRectangle(TdtpDocument& view, float left, float top, float width, float height) {
  auto shape = std::make_unique<TdtpRectangleShape>();
  shape->SetBounds(left, top, width, height);
  TdtpShape* added = shape.get();
  view.AddShape(std::move(shape));
  view.ClearSelection();
  view.ToggleSelection(added);
  return added;
}

}  // namespace kivrano::testing
