#pragma once

// What loading a drawing, a page or a pasted selection had to leave out, so that the user can be
// told: every shape dropped or emptied while loading, with its page and the reason.

#include <string>
#include <utility>
#include <vector>

namespace kivrano {

enum TdtpLoadLoss {
  llShapeLeftOut,       // the shape failed to load and was removed again
  llPictureLeftOut,     // the shape stays, without the picture it refers to
  llUnknownClass,       // no class of the stored name is registered: loaded as a plain shape
  llBackgroundLeftOut,  // the page's own background picture could not be read
};

struct TdtpLoadWarning {
  int PageIndex = -1;     // 0-based page of the document, -1 when the shape is on no page
  std::string ShapeName;  // as stored; may be empty
  std::string ClassName;  // the stored class name; may be empty
  TdtpLoadLoss Loss = llShapeLeftOut;
  std::string Reason;     // the failure's message; empty where the loss says it all
};

// One loss as a phrase, for instance: shape "Foto" of class TdtpBitmapShape left out: Missing
// data in binary stream.
std::string LoadWarningText(const TdtpLoadWarning& warning);

// The losses page by page, in page order: the 1-based page number (0 for shapes on no page) and
// one line naming the page and every loss on it, separated by "; ".
std::vector<std::pair<int, std::string>> LoadWarningsByPage(const std::vector<TdtpLoadWarning>& warnings);

}  // namespace kivrano
