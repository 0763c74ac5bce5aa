#pragma once

// What only a window can do, asked of the window toolkit around the drill editor's logic: mirror a
// control that changed (a caption, a state, a value, a window shown or hidden) and show that a long
// command is running. The Qt windows implement it; headless runs use THeadlessShell or none.

#include <string>
#include <vector>

#include "drill/Controls.h"

namespace kivrano {

class IDrillShell {
 public:
  virtual ~IDrillShell() = default;
  // A control's caption, hint, state, value or items changed; for a window (ckForm) also that it
  // was shown or hidden. Hiding the main window closes the program's window.
  virtual void ControlChanged(const TControl& control) = 0;
  // A long command starts (the hourglass pointer) or ends; calls nest.
  virtual void Busy(bool busy) = 0;
};

// Keeps what the logic asked of its window.
class THeadlessShell : public IDrillShell {
 public:
  void ControlChanged(const TControl& control) override { Changed.push_back(control.Form() + "." + control.Name()); }
  void Busy(bool busy) override { BusyDepth += busy ? 1 : -1; }

  // "Form.Name" of every change reported, in order.
  std::vector<std::string> Changed;
  int BusyDepth = 0;
};

}  // namespace kivrano
