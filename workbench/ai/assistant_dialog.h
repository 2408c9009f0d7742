#pragma once
// The AI programming assistant: asks the Gemini service about the program in
// the editor (or the selection) with the project's context, shows the answer
// and puts it into the editor.
#include <QDialog>
#include <filesystem>
#include <string>
#include <vector>

#include "common/log.h"

class EditorAccess;
class GeminiService;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace assistant_texts {
inline constexpr char kCaption[] = "Gemini Programming Assistant";
inline constexpr char kModelsFile[] = "models.txt";
inline constexpr char kInsert[] = "Insert";
inline constexpr char kUpdate[] = "Update";
inline constexpr char kHistoryCleared[] = "Chat history cleared.";
inline constexpr char kFenceCaption[] = "Copy Result";
inline constexpr char kCopySection[] = "&Copy section";
inline constexpr char kEverything[] = "&Everything";
}  // namespace assistant_texts

class AssistantDialog : public QDialog {
  Q_OBJECT
 public:
  // The service settings; the model and mode change with the combos, and the
  // caller stores them back after the dialog closes.
  struct Settings {
    std::string url;
    std::string key;
    std::string model;
    int mode = 1;  // 0 Interpreter, 1 compilable, 2 Compiler only
  };
  // The project's library choice: standard library ticked, and the ticked
  // package list entries (file names such as "gfx.xbpkg") in list order.
  struct Libraries {
    bool standardLib = false;
    std::vector<std::string> packages;
  };

  // aiFolder holds models.txt and the context files (the program folder's
  // lib/ai). The dialog lives as long as the program: its chat history too.
  AssistantDialog(GeminiService& client, EditorAccess& editor, std::filesystem::path aiFolder, TLogProc log,
                  QWidget* parent = nullptr);

  void SetSettings(const Settings& settings) { settings_ = settings; }
  const Settings& GetSettings() const { return settings_; }
  void SetLibraries(const Libraries& libraries) { libraries_ = libraries; }
  const std::vector<std::string>& ChatHistory() const { return history_; }
  bool Busy() const { return busy_; }

  // Pure parts of the request, used by the slots.
  static std::vector<std::string> ContextNames(bool standardLib, int mode, const std::vector<std::string>& packages,
                                               const std::filesystem::path& aiFolder, const TLogProc& log);
  static std::vector<std::string> ExtraLines(const std::vector<std::string>& program,
                                             const std::vector<std::string>& snippet,
                                             const std::vector<std::string>& history);

 public slots:
  void AskGemini();
  void InsertAnswer();
  void ClearHistory();
  // While a request runs, ends it; otherwise closes with Cancel.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Prepare();
  void SetBusy(bool busy);
  void LoadModels();
  std::string CodeText() const;
  void ShowMessage(const std::string& text);

  GeminiService& client_;
  EditorAccess& editor_;
  std::filesystem::path aiFolder_;
  TLogProc log_;
  Settings settings_;
  Libraries libraries_;
  std::vector<std::string> history_;
  std::vector<std::string> snippet_;
  bool busy_ = false;

  QComboBox* modelCombo_;
  QComboBox* modeCombo_;
  QPushButton* askButton_;
  QPlainTextEdit* promptEdit_;
  QPlainTextEdit* codeEdit_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
  QToolButton* clearHistoryButton_;
  QLabel* processing_;
};
