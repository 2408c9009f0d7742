#pragma once
// The AI assistant's parts the main window owns: made the first time the
// assistant opens and kept for the program's run, so the chat history
// survives between showings.
#include <memory>

#include "workbench/ai/assistant_dialog.h"
#include "workbench/ai/editor_access.h"
#include "workbench/ai/gemini_client.h"

struct AssistantParts {
  std::unique_ptr<GeminiService> ownClient;  // unless the window was given a service
  std::unique_ptr<EditorAccess> editor;
  AssistantDialog* dialog = nullptr;  // a child of the window
};
