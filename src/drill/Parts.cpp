// Every feature of the drill editor registers its controls and handlers here, once, in this order:
// the window's frame first, then the features that fill it. A feature added later is one unit of
// its own with a Register function, and one line below.

#include "drill/DocumentCommands.h"
#include "drill/InfoWindow.h"
#include "drill/Main.h"
#include "drill/MainWindow.h"
#include "drill/PageSettings.h"
#include "drill/Recolouring.h"
#include "drill/TextTools.h"

namespace kivrano {

void RegisterParts(TControlTable& controls, TViewerMainForm& form) {
  RegisterMainWindow(controls, form);
  RegisterDocumentCommands(controls, form);
  RegisterPageSettings(controls, form);
  RegisterInfoWindow(controls, form);
  RegisterRecolouring(controls, form);
  RegisterTextTools(controls, form);
}

}  // namespace kivrano
