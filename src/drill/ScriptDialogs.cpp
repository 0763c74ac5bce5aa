/*
 * Plays back the answers a script queued for the dialogs of a run. There are three queues, for
 * buttons, files and texts; each is filled in script order and used from the front as message
 * boxes, file dialogs and input boxes are shown. Every dialog shown is recorded, answered or not,
 * so a run can be checked afterwards. A queued button the box does not offer is not taken as the
 * answer: the box returns what closing it would give, and the first such mismatch is kept, with
 * the line that queued it, until TakeProblem takes it.
 */
#include "drill/ScriptDialogs.h"

#include <algorithm>

namespace kivrano {

namespace {

// The four buttons a script can answer with, in the order ButtonWords lists them.
constexpr TMsgDlgBtn kAnswerable[] = {mbYes, mbNo, mbOK, mbCancel};

// MsgButtons builds a one-button set to mask the offered set with.
bool Offers(TMsgDlgButtons buttons, TMsgDlgBtn button) { return (buttons & MsgButtons({button})) != 0; }

int ResultOf(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    default: return mrNone;
  }
}

// What closing a box without an answer gives: Cancel, else OK, else No.
int Unanswered(TMsgDlgButtons buttons) {
  // A box offering Cancel and OK gives mrCancel; one offering only Yes and No gives mrNo; one
  // offering only Yes gives mrNone.
  if (Offers(buttons, mbCancel)) return mrCancel;
  if (Offers(buttons, mbOK)) return mrOk;
  if (Offers(buttons, mbNo)) return mrNo;
  return mrNone;
}

// Offering Yes and Cancel gives "yes, cancel"; the text is empty when the box offers none of the
// four.
std::string ButtonWords(TMsgDlgButtons buttons) {
  std::string words;
  for (TMsgDlgBtn b : kAnswerable) {
    if (!Offers(buttons, b)) continue;
    if (!words.empty()) words += ", ";
    words += ButtonWord(b);
  }
  return words;
}

// One message on one line: line breaks and carriage returns are written as \n and \r.
std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    // Keeps a message with breaks on one "message:" line of the output and in one quoted text of a
    // problem.
    if (c == '\n') line += "\\n";
    else if (c == '\r') line += "\\r";
    else line += c;
  }
  return line;
}

}  // namespace

const char* ButtonWord(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return "yes";
    case mbNo: return "no";
    case mbOK: return "ok";
    case mbCancel: return "cancel";
    default: return "?";
  }
}

void TScriptDialogs::QueueButton(TMsgDlgBtn button, int line) { buttons_.push_back({button, line}); }
void TScriptDialogs::QueueFile(std::optional<std::string> path, int line) { files_.push_back({std::move(path), line}); }
void TScriptDialogs::QueueText(std::optional<std::string> text, int line) { texts_.push_back({std::move(text), line}); }

std::optional<TScriptDialogs::TProblem> TScriptDialogs::TakeProblem() {
  std::optional<TProblem> problem = std::move(problem_);
  problem_.reset();
  return problem;
}

// Each queue is used from its front in the order it was filled, so its front holds its earliest
// unused line, and the smallest of the three fronts is the first unused one.
int TScriptDialogs::FirstUnusedLine() const {
  int line = 0;
  auto consider = [&line](int l) {
    if (line == 0 || l < line) line = l;
  };
  if (!buttons_.empty()) consider(buttons_.front().Line);
  if (!files_.empty()) consider(files_.front().Line);
  if (!texts_.empty()) consider(texts_.front().Line);
  return line;
}

int TScriptDialogs::MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  // A plain message has no caption and OK as its default button.
  return Show(TShownMessage{std::string(), text, type, buttons, mbOK});
}

int TScriptDialogs::CaptionedMessageDlg(const std::string& caption, const std::string& text, TMsgDlgType type,
                                        TMsgDlgButtons buttons, TMsgDlgBtn defaultButton) {
  return Show(TShownMessage{caption, text, type, buttons, defaultButton});
}

int TScriptDialogs::Show(TShownMessage message) {
  // Recorded before any answer is taken, so Messages lists every box, answered or not.
  shown_.push_back(std::move(message));
  const TShownMessage& shown = shown_.back();
  if (messages_) *messages_ << "message: " << OneLine(shown.Text) << "\n" << std::flush;
  if (buttons_.empty()) return Unanswered(shown.Buttons);
  const TAnswer<TMsgDlgBtn> answer = buttons_.front();
  buttons_.pop_front();
  // The answer has already left the queue even when it does not fit, so the next box meets the
  // next answer, not this one again.
  if (Offers(shown.Buttons, answer.Value)) return ResultOf(answer.Value);
  // Only the first mismatch is kept until it is taken; later ones are dropped.
  if (!problem_) {
    problem_ = TProblem{answer.Line, std::string("answer ") + ButtonWord(answer.Value) + " does not fit the message \"" +
                                         OneLine(shown.Text) + "\", which offers " + ButtonWords(shown.Buttons)};
  }
  return Unanswered(shown.Buttons);
}

std::optional<std::string> TScriptDialogs::NextFile(const TFileDialogOptions& options) {
  // Recorded before the queue is checked, so dialogs that were cancelled for lack of an answer are
  // listed too.
  fileDialogs_.push_back(options);
  if (files_.empty()) return std::nullopt;
  std::optional<std::string> path = std::move(files_.front().Value);
  files_.pop_front();
  // A queued none stays none, a cancel; a path gets the dialog's default extension.
  if (path) return WithDefaultExt(*path, options.DefaultExt);
  return path;
}

std::optional<std::string> TScriptDialogs::OpenDialog(const TFileDialogOptions& options) { return NextFile(options); }
std::optional<std::string> TScriptDialogs::SaveDialog(const TFileDialogOptions& options) { return NextFile(options); }

std::optional<std::string> TScriptDialogs::InputBox(const std::string& caption, const std::string& prompt,
                                                    const std::string& value) {
  inputBoxes_.push_back({caption, prompt, value});
  if (texts_.empty()) return std::nullopt;
  std::optional<std::string> text = std::move(texts_.front().Value);
  texts_.pop_front();
  return text;
}

}  // namespace kivrano
