// The editor's pop-up "Gemini Assistant": opens the AI assistant with the
// service settings and the project's libraries, and takes the chosen model
// and mode back.
#include "common/log.h"
#include "workbench/assistant_parts.h"
#include "workbench/main_window.h"
#include "workbench/model/project_rules.h"
#include "workbench/pages/project_page.h"
#include "workbench/pages/sxb_editor_page.h"

void MainWindow::showAssistant() {
  const std::filesystem::path aiFolder = programFolder() / "lib" / "ai";
  if (!assistant_) {
    assistant_ = std::make_unique<AssistantParts>();
    GeminiService* service = options_.geminiService;
    if (!service) {
      assistant_->ownClient = std::make_unique<GeminiClient>(
          GeminiClient::Options{aiFolder, GeminiClient::DefaultPromptFile()}, std::make_unique<QtHttpTransport>());
      service = assistant_->ownClient.get();
    }
    assistant_->editor = std::make_unique<ScintillaEditorAccess>(sxbPage_->editor());
    assistant_->dialog = new AssistantDialog(*service, *assistant_->editor, aiFolder, logProc(), this);
  }
  AssistantDialog& dialog = *assistant_->dialog;
  dialog.SetSettings({settings_.geminiUrl, settings_.geminiKey, settings_.geminiModel, workspace_.geminiMode});
  const ProjectSettings p = projectPage_->settings();
  dialog.SetLibraries({p.standardLibrary, LibsValueNames(p.packages)});
  dialog.exec();
  // The model is kept with the application settings, the mode with the
  // project; both are written at their next save.
  settings_.geminiModel = dialog.GetSettings().model;
  workspace_.geminiMode = dialog.GetSettings().mode;
}
