#pragma once

// Scripts that drive the drill editor without a window, one command per line:
//
//   click NAME                 what a click on the control or menu item NAME does
//   set NAME VALUE             what typing or choosing VALUE in the input control NAME does
//   answer yes|no|cancel|ok    the button of the next message box
//   answer file PATH           the file of the next file dialog
//   answer text TEXT           the text of the next input box
//   press X Y [right]          a press of the left (right) button at X, Y mm on the current page
//   double X Y                 a double click there
//   drag X1 Y1 X2 Y2           a drag with the left button, in several moves
//   key KEYS                   a key with its modifiers: "Ctrl+Z", "Delete", "Escape", "Return"
//   type TEXT                  typed characters
//   select all|none|I J ...    the selection: every shape, none, or shapes by their index
//   page N                     the current page, counted from 1
//   open PATH, save PATH       Open, and Save as, with the file dialog answered by PATH
//
// Words are separated by blanks; a word in double quotes may hold blanks, and \n, \" and \\ in it
// stand for a line break, a quote and a backslash. A line whose first character other than a blank
// is "#" is a comment. NAME may be qualified by its window, "TInstelformulier.Label1"; unqualified, a name is
// looked up in the modal window when one is open, else in the open windows, the main window last.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/Types.h"

namespace kivrano {

class TControl;
class THeadlessViewHost;
class TScriptDialogs;
class TViewerMainForm;

// A command line of a script: its number (from 1) and its words.
struct TScriptLine {
  int Number = 0;
  std::vector<std::string> Words;
};

// A script that cannot go on; what() reads "script:LINE: what is wrong".
class EScriptError : public std::runtime_error {
 public:
  EScriptError(int line, const std::string& problem);
  int Line() const { return line_; }
  const std::string& Problem() const { return problem_; }

 private:
  int line_;
  std::string problem_;
};

// The command lines of a script, each checked for its command, its number of words and the form of
// its numbers and keys. Raises EScriptError at the first wrong line.
std::vector<TScriptLine> ParseScript(std::string_view text);

// Runs command lines on a main window whose view sits on a headless host, answering its questions
// through dialogs (installed as the process's dialogs by the caller). Relative paths are taken from
// workingFolder.
class TScriptRunner {
 public:
  TScriptRunner(TViewerMainForm& form, THeadlessViewHost& host, TScriptDialogs& dialogs, std::string workingFolder);

  // Runs every line in order. Raises EScriptError for an unknown control or a value it cannot take,
  // an answer that does not fit its box, and, after the last line, an answer nothing asked for.
  // Failures of the editor itself are shown as messages, as the window toolkit shows them.
  void Run(const std::vector<TScriptLine>& lines);

 private:
  void RunLine(const TScriptLine& line);
  void Click(const TScriptLine& line);
  void Set(const TScriptLine& line);
  void Answer(const TScriptLine& line);
  void Press(const TScriptLine& line);
  void Double(const TScriptLine& line);
  void Drag(const TScriptLine& line);
  void Key(const TScriptLine& line);
  void Type(const TScriptLine& line);
  void Select(const TScriptLine& line);
  void Page(const TScriptLine& line);
  void Open(const TScriptLine& line);
  void Save(const TScriptLine& line);

  // The control a script line names, reachable as a user would reach it.
  TControl& Resolve(int line, const std::string& name) const;
  // The client point of page millimetres; the view scrolls first when it lies outside the client
  // area. Raises EScriptError when it cannot be shown.
  TPoint ClientPoint(int line, TFloatPoint mm);
  // Scrolls so that both points are shown; raises EScriptError when they do not fit together.
  void ShowBoth(int line, TFloatPoint a, TFloatPoint b);
  std::string Absolute(const std::string& path) const;
  // Hands an event to the view; its failure is shown as a message.
  template <typename Event>
  void ToView(Event&& event);

  TViewerMainForm& form_;
  THeadlessViewHost& host_;
  TScriptDialogs& dialogs_;
  std::string workingFolder_;
};

}  // namespace kivrano
