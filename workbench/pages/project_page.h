#pragma once
// The "Project" page: the program's files, the build parameters, the
// packages and user library, the three Integration scripts with their Auto
// boxes and the post-processing command. It shows a ProjectSettings and
// gives back what the user made of it.
#include <QScrollArea>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "workbench/integration/integration_script.h"
#include "workbench/model/project_settings.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSlider;

class ProjectPage : public QScrollArea {
  Q_OBJECT
 public:
  explicit ProjectPage(QWidget* parent = nullptr);

  // The packages found in the program's "lib" folder, unticked.
  void setPackages(const std::vector<std::string>& names);
  // Shows the settings of a project (the cartridge values are not on the page).
  void showSettings(const ProjectSettings& p);
  // The page's values (the cartridge values left default).
  ProjectSettings settings() const;
  // The file names of a program named anew.
  void showFileNames(const std::string& sxbFile, const std::string& projectFile, const std::string& xbTextFile,
                     const std::string& crossRefFile, const std::string& charSetFile, const std::string& programFile,
                     const std::string& mergeFile);
  // For a new program: the file fields, library and command emptied, the
  // numbering and verbosity back to their start values, the scripts empty.
  void clearForNew();

  std::string sxbFile() const;
  std::string projectFile() const;
  std::string xbTextFile() const;
  std::string programFile() const;
  std::string mergeFile() const;
  std::string charSetFile() const;
  // The log's verbosity (0 to 5).
  int verbosity() const;
  // The static AORG chosen for debugging, empty for relocatable code.
  std::string assemblerOrigin() const;

  // The PROGRAM and MERGE names are checked against the TI's file names
  // under this convention.
  void setFileNameConvention(int convention);
  // The Integration group is shown while an emulator target is chosen.
  void showIntegration(bool visible);
  // Default scripts for the double-click into an empty script and for empty
  // scripts at saving.
  void setDefaultScripts(std::function<std::vector<std::string>(IntegrationAction)> source);
  void fillEmptyScripts();
  void replaceScriptsByDefaults();
  std::vector<std::string> script(IntegrationAction action) const;
  // The first ticked Auto box (Load, Run, Compile).
  std::optional<IntegrationAction> autoAction() const;

 signals:
  // The package list lost the keyboard focus (its ticks may have changed).
  void packageListLeft();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void checkName(QLineEdit* edit);
  void fillDefaultScript(IntegrationAction action);
  QPlainTextEdit* scriptEdit(IntegrationAction action) const;
  QCheckBox* autoBox(IntegrationAction action) const;

  QLineEdit* sxbEdit_ = nullptr;
  QLineEdit* xbTextEdit_ = nullptr;
  QLineEdit* programEdit_ = nullptr;
  QCheckBox* writeProgramBox_ = nullptr;
  QLineEdit* mergeEdit_ = nullptr;
  QCheckBox* writeMergeBox_ = nullptr;
  QLineEdit* crossRefEdit_ = nullptr;
  QLineEdit* charSetEdit_ = nullptr;
  QLineEdit* projectEdit_ = nullptr;
  QLineEdit* startLineEdit_ = nullptr;
  QLineEdit* incrementEdit_ = nullptr;
  QLineEdit* gosubLineEdit_ = nullptr;
  QLineEdit* subLineEdit_ = nullptr;
  QComboBox* memBaseBox_ = nullptr;
  QComboBox* headerBox_ = nullptr;
  QCheckBox* tiBasicBox_ = nullptr;
  QCheckBox* debugLinesBox_ = nullptr;
  QComboBox* originBox_ = nullptr;
  QSlider* verbositySlider_ = nullptr;
  QListWidget* packageList_ = nullptr;
  QLineEdit* userLibraryEdit_ = nullptr;
  QCheckBox* standardLibraryBox_ = nullptr;
  QCheckBox* lowerCaseLinkBox_ = nullptr;
  QGroupBox* integrationGroup_ = nullptr;
  QPlainTextEdit* loadScriptEdit_ = nullptr;
  QPlainTextEdit* runScriptEdit_ = nullptr;
  QPlainTextEdit* compileScriptEdit_ = nullptr;
  QCheckBox* autoLoadBox_ = nullptr;
  QCheckBox* autoRunBox_ = nullptr;
  QCheckBox* autoCompileBox_ = nullptr;
  QLineEdit* commandEdit_ = nullptr;
  QCheckBox* commandActiveBox_ = nullptr;
  int fileNameConvention_ = 1;
  std::function<std::vector<std::string>(IntegrationAction)> defaultScripts_;
};
