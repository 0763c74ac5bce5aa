#pragma once

namespace kivrano {

class TControlTable;
class TViewerMainForm;

// The menu items, tool buttons, context-menu items and position fields of the document commands
// (their handlers are TViewerMainForm's).
void RegisterDocumentCommands(TControlTable& controls, TViewerMainForm& form);

}  // namespace kivrano
