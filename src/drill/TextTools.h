#pragma once

// Text on a drill sheet: the free-text window TForm2 whose text becomes a text block, the
// single-line text asked for in an input box and styled by the text bar, the author line under a
// fixed notice line at the top of the page, and the menus of the evaluation labels and speech
// bubbles, which a press in the view then places.

#include <memory>
#include <string>
#include <vector>

#include "drill/Main.h"

namespace kivrano {

class TdtpMemoShape;
class TdtpShape;

inline constexpr const char* kFreeTextForm = "TForm2";

// The notice line above the author line.
inline constexpr const char* kNoticeLine = "Deze tekening werd gemaakt met Kivrano - \xC2\xA9 2009";

// The tag the single-line text leaves in ToolTag.
inline constexpr int kTextToolTag = 9;

// The free-text window: Memo1's text and the window's place are kept from run to run.
class TForm2 : public TDrillPart {
 public:
  explicit TForm2(TViewerMainForm& form);

  // L19Click: shows the window, not modal; the first time with the lines of the last run.
  void Show();
  // Invoegen: closes the window and starts placing the text block with a click.
  void BitBtn1Click();
  // Annuleren: closes the window.
  void BitBtn2Click();
  // Tekst Wissen: empties the memo.
  void BitBtn3Click();
  // The text block of the memo's text: Arial 3 mm, word wrap, 160 mm wide and 5 mm a line.
  std::unique_ptr<TdtpMemoShape> TextBlock() const;
  // Memoinvoeren2: the text block, placed by the next click in the view.
  void Memoinvoeren2();
  // Writes the memo's lines and the window's place.
  void FormDestroy() override;

 private:
  TControl& Control(const char* name) const;
  void Restore();

  TViewerMainForm& form_;
  bool restored_ = false;
};

// The lines of a memo's text ("\n" between lines; a last line break ends the last line).
std::vector<std::string> MemoLines(const std::string& text);

// L20: the single-line text, placed by the next click in the view.
void L20Click(TViewerMainForm& form);
// Auteur1Click: the notice and author strips at the top of the current page.
void Auteur1Click(TViewerMainForm& form);
// A strip of the author line: a 180 by 3 mm container at left, top holding the text in bold,
// 2 mm high; hit-testing follows clickable for both.
std::unique_ptr<TdtpShape> AuthorStrip(float left, float top, const std::string& text, bool clickable);

// The window, the tool buttons L19 and L20, the menu item Auteur1, the label and bubble menus.
void RegisterTextTools(TControlTable& controls, TViewerMainForm& form);

}  // namespace kivrano
