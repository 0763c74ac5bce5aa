#pragma once

#include <string>

namespace kivrano {

class TControlTable;
class TViewerMainForm;

// The main window, its menus, tool bars, status bar, language menu, page label and the input
// controls the tools read.
void RegisterMainWindow(TControlTable& controls, TViewerMainForm& form);

// A separator in a menu or tool bar, named parent + "_Sep" + order.
void AddSeparator(TControlTable& controls, const std::string& parent, int order);

}  // namespace kivrano
