#pragma once

// The message boxes, file dialogs and input boxes of a script run. Every message box is written out
// as "message: TEXT"; each box, file dialog and input box takes the next answer the script queued
// for its kind, and one with no queued answer is cancelled (a box without Cancel takes OK, or No).

#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace kivrano {

class TScriptDialogs : public IDialogs {
 public:
  // Messages are written to messages (none: only kept).
  explicit TScriptDialogs(std::ostream* messages = nullptr) : messages_(messages) {}

  // Answers queued by the script line line: a button of the next message box, the file of the next
  // file dialog (none: cancelled), the text of the next input box (none: cancelled).
  void QueueButton(TMsgDlgBtn button, int line);
  void QueueFile(std::optional<std::string> path, int line);
  void QueueText(std::optional<std::string> text, int line);

  // A queued answer that did not fit the box it met (a button the box lacks), as the line that
  // queued it and what is wrong; taken once.
  struct TProblem {
    int Line;
    std::string What;
  };
  std::optional<TProblem> TakeProblem();
  // The line of the first queued answer nothing used, 0 when every answer was used.
  int FirstUnusedLine() const;

  // Every message box shown, in order.
  struct TShownMessage {
    std::string Caption;
    std::string Text;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    TMsgDlgBtn DefaultButton;
  };
  const std::vector<TShownMessage>& Messages() const { return shown_; }
  // The file dialogs shown, in order.
  const std::vector<TFileDialogOptions>& FileDialogs() const { return fileDialogs_; }
  // The input boxes shown, in order, with the text they proposed.
  struct TShownInput {
    std::string Caption;
    std::string Prompt;
    std::string Value;
  };
  const std::vector<TShownInput>& InputBoxes() const { return inputBoxes_; }

  int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
  int CaptionedMessageDlg(const std::string& caption, const std::string& text, TMsgDlgType type,
                          TMsgDlgButtons buttons, TMsgDlgBtn defaultButton) override;
  std::optional<std::string> OpenDialog(const TFileDialogOptions& options) override;
  std::optional<std::string> SaveDialog(const TFileDialogOptions& options) override;
  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& value) override;

 private:
  template <typename T>
  struct TAnswer {
    T Value;
    int Line;
  };
  std::optional<std::string> NextFile(const TFileDialogOptions& options);

  std::ostream* messages_;
  std::deque<TAnswer<TMsgDlgBtn>> buttons_;
  std::deque<TAnswer<std::optional<std::string>>> files_;
  std::deque<TAnswer<std::optional<std::string>>> texts_;
  std::optional<TProblem> problem_;
  int Show(TShownMessage message);

  std::vector<TShownMessage> shown_;
  std::vector<TFileDialogOptions> fileDialogs_;
  std::vector<TShownInput> inputBoxes_;
};

// The word of a button in scripts ("yes", "no", "ok", "cancel").
const char* ButtonWord(TMsgDlgBtn button);

}  // namespace kivrano
