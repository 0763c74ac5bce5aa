/*
 * Builds the editor on a headless host and installs the script dialogs until destruction; member
 * order makes dialogs_ exist before SetDialogs installs it, and the form is destroyed before the
 * previous dialogs come back.
 */
#include "drill/HeadlessEditor.h"

#include "drill/DrillScript.h"

namespace kivrano {

THeadlessEditor::THeadlessEditor(TEditorEnvironment environment, std::ostream* messages, int clientWidth,
                                 int clientHeight)
    : dialogs_(messages), previousDialogs_(SetDialogs(&dialogs_)), host_(clientWidth, clientHeight) {
  form_ = std::make_unique<TViewerMainForm>(std::move(environment));
  form_->SetViewHost(&host_);
  form_->View().ResetZoom();
  form_->Show();
}

THeadlessEditor::~THeadlessEditor() {
  form_.reset();
  SetDialogs(previousDialogs_);
}

void THeadlessEditor::RunScript(std::string_view text, const std::string& workingFolder) {
  const std::vector<TScriptLine> lines = ParseScript(text);
  TScriptRunner(*form_, host_, dialogs_, workingFolder).Run(lines);
}

}  // namespace kivrano
