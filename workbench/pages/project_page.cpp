/*
 * Builds the scrollable Project page from five group boxes and maps a ProjectSettings onto its
 * controls and back: showSettings writes the fields, and settings() reads them into a fresh
 * ProjectSettings. The three Integration scripts and their Auto boxes are reached through
 * scriptEdit and autoBox by IntegrationAction, so one loop over the actions covers load, run and
 * compile alike. Default scripts come from the function given to setDefaultScripts and fill only
 * empty scripts, either on a double-click or through fillEmptyScripts. One event filter routes
 * wheel turns over unfocused controls to the page's scroll bar, reports focus leaving the package
 * list and spreads that list into columns.
 */
#include "workbench/pages/project_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "workbench/model/project_rules.h"
#include "workbench/widgets/qt_text.h"
#include "workbench/widgets/widgets.h"

namespace {

// Marks the controls that take the wheel only with the focus.
const char* const kWheelOnFocus = "wheelOnFocus";

// Tool tips for the verbosity slider, indexed by its value 0 to 5.
const char* const kLevelNames[] = {"Error",   "Warning",      "Information",
                                   "Verbose", "Very Verbose", "Unbelievable Verbose"};

// A named line edit; the tool tip is set only when one is given.
QLineEdit* FileNameEdit(const char* objectName, const char* toolTip = nullptr) {
  auto* e = new QLineEdit;
  e->setObjectName(objectName);
  if (toolTip) e->setToolTip(toolTip);
  return e;
}

QCheckBox* CheckBox(const char* objectName, const char* caption, bool checked = false) {
  auto* b = new QCheckBox(caption);
  b->setObjectName(objectName);
  b->setChecked(checked);
  return b;
}

// A field of at most n digits, blanks around them allowed.
QLineEdit* DigitsEdit(const char* objectName, int n, const char* value) {
  auto* e = new QLineEdit(value);
  e->setObjectName(objectName);
  e->setMaxLength(n);
  // The pattern is built from n: for n = 5 it is blanks, zero to five digits, blanks. setMaxLength
  // also caps the whole field, blanks included, at n characters. The validator is parented to the
  // edit and so lives as long as it.
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(QString(" *[0-9]{0,%1} *").arg(n)), e));
  e->setFixedWidth(80);
  return e;
}

// A named combo box whose entries keep the given order, so an index stored by settings() means the
// same entry here.
QComboBox* Choice(const char* objectName, const QStringList& items) {
  auto* c = new QComboBox;
  c->setObjectName(objectName);
  c->addItems(items);
  return c;
}

// Every file field takes names in through ShownName and gives them out through FileName, so
// getters and settings() never return the raw edit text.
void SetName(QLineEdit* e, const std::string& name) { e->setText(ShownName(name)); }
std::string NameOf(const QLineEdit* e) { return FileName(e->text()); }

}  // namespace

ProjectPage::ProjectPage(QWidget* parent) : QScrollArea(parent) {
  setObjectName("TabSheet4");
  // The inner page follows the viewport's size instead of keeping its own size hint.
  setWidgetResizable(true);
  auto* page = new QWidget;
  auto* lay = new QVBoxLayout(page);

  auto* files = new QGroupBox("Files ");
  auto* fg = new QGridLayout(files);
  int row = 0;
  // addFile fills the next grid row with the caption, the edit (wrapped by FileNameRow when browse
  // is true) and an optional check box. Because row is captured by reference, consecutive calls
  // fill rows 0, 1, 2 and so on.
  auto addFile = [&](const char* caption, QLineEdit* edit, QCheckBox* box, bool browse) {
    fg->addWidget(new QLabel(caption), row, 0);
    fg->addWidget(browse ? FileNameRow(edit, files) : edit, row, 1);
    if (box) fg->addWidget(box, row, 2);
    ++row;
  };
  sxbEdit_ = FileNameEdit("EdFileSXB", "Use File / Open to change primary file.");
  sxbEdit_->setReadOnly(true);
  addFile("Structured XB ", sxbEdit_, nullptr, false);
  xbTextEdit_ = FileNameEdit("EdFileXBtxt", "PC Text File of your Extended Basic Program.");
  addFile("Extended Basic Text", xbTextEdit_, nullptr, true);
  programEdit_ = FileNameEdit("EdFileXB",
                              "Machine-readable Extended Basic Program to store in a FIAD Disk or transfer to the TI.");
  writeProgramBox_ = CheckBox("cbtkn", "Write on Build", true);
  addFile("Extended Basic Token", programEdit_, writeProgramBox_, true);
  mergeEdit_ = FileNameEdit("EdFileXBM", "MERGE file for an outside XB compiler.");
  writeMergeBox_ = CheckBox("cbMrg", "Write on Build", true);
  addFile("Extended Basic Merge", mergeEdit_, writeMergeBox_, true);
  crossRefEdit_ = FileNameEdit("EdFileVXR");
  addFile("Variable X-Ref", crossRefEdit_, nullptr, true);
  charSetEdit_ = FileNameEdit("EdFileCSet");
  addFile("Char Definitions", charSetEdit_, nullptr, true);
  projectEdit_ = FileNameEdit("EdFilePrj", "Project File associated with the SXB-Program");
  projectEdit_->setReadOnly(true);
  addFile("Quorvel Project", projectEdit_, nullptr, false);
  // Column 1, the name fields, takes all spare width.
  fg->setColumnStretch(1, 1);
  // Each change to the PROGRAM or MERGE name runs checkName again, so the red colour and the hint
  // follow the typing.
  connect(programEdit_, &QLineEdit::textChanged, this, [this] { checkName(programEdit_); });
  connect(mergeEdit_, &QLineEdit::textChanged, this, [this] { checkName(mergeEdit_); });
  lay->addWidget(files);

  auto* params = new QGroupBox("Parameters ");
  auto* pf = new QFormLayout(params);
  // Start values are 100, 10, 20000 and 30000; clearForNew restores only the first two.
  startLineEdit_ = DigitsEdit("MaskEdit1", 5, "100");
  pf->addRow("Start Line Number", startLineEdit_);
  incrementEdit_ = DigitsEdit("MaskEdit2", 4, "10");
  pf->addRow("Increment", incrementEdit_);
  gosubLineEdit_ = DigitsEdit("MaskEdit3", 5, "20000");
  pf->addRow("Generated GOSUB", gosubLineEdit_);
  subLineEdit_ = DigitsEdit("MaskEdit4", 5, "30000");
  pf->addRow("SUB Routines", subLineEdit_);
  // showSettings finds the stored memBase among these texts, and settings() stores the chosen
  // text.
  memBaseBox_ = Choice("cbMemBase", {"auto", "IV254", "Files(3)", "Files(2)", "Files(1)", "Files(0)"});
  pf->addRow("Memory Base", memBaseBox_);
  // Stored by index: 0 for TIFILES, 1 for V9T9.
  headerBox_ = Choice("cbFormat", {"TIFILES", "V9T9"});
  pf->addRow("File Header", headerBox_);
  tiBasicBox_ = CheckBox("cbTiBas", "");
  pf->addRow("TI BASIC", tiBasicBox_);
  debugLinesBox_ = CheckBox("cbDebug", " include debug lines", true);
  pf->addRow("Options", debugLinesBox_);
  originBox_ = Choice("cbAORG", {"Relocatable ASM Code", "AORG >B000", "AORG >C000", "AORG >D000"});
  originBox_->setToolTip("Only set a static AORG for debugging (not saved)");
  pf->addRow("", originBox_);
  verbositySlider_ = new QSlider(Qt::Horizontal);
  verbositySlider_->setObjectName("TrackBarVerbose");
  // Six positions, 0 to 5, one for each kLevelNames entry. A page step of 1 makes a click beside
  // the handle move by one level.
  verbositySlider_->setRange(0, 5);
  verbositySlider_->setTickPosition(QSlider::TicksAbove);
  verbositySlider_->setPageStep(1);
  verbositySlider_->setValue(2);
  verbositySlider_->setFixedWidth(150);
  verbositySlider_->setToolTip("Verbose");
  connect(verbositySlider_, &QSlider::valueChanged, this, [this](int v) {
    // The bound check keeps the index inside kLevelNames' six entries.
    if (v >= 0 && v <= 5) verbositySlider_->setToolTip(kLevelNames[v]);
  });
  pf->addRow("Log-File Verbosity", verbositySlider_);
  lay->addWidget(params);

  auto* libs = new QGroupBox("Libraries ");
  auto* ll = new QVBoxLayout(libs);
  packageList_ = new QListWidget;
  packageList_->setObjectName("clbLib");
  // Left-to-right flow with wrapping lays the packages out as a grid; eventFilter sets the cell
  // size on each resize.
  packageList_->setFlow(QListView::LeftToRight);
  packageList_->setWrapping(true);
  packageList_->setResizeMode(QListView::Adjust);
  packageList_->setMinimumHeight(60);
  // The page watches this list for FocusOut, which emits packageListLeft, and for Resize, which
  // sets the column width.
  packageList_->installEventFilter(this);
  ll->addWidget(packageList_);
  auto* lf = new QFormLayout;
  userLibraryEdit_ = FileNameEdit("EdFileLib", "Use your own Library with SUB routines");
  lf->addRow("User Library", FileNameRow(userLibraryEdit_, libs));
  ll->addLayout(lf);
  standardLibraryBox_ = CheckBox("cbStandardLib", "Standard Library", true);
  ll->addWidget(standardLibraryBox_);
  lowerCaseLinkBox_ = CheckBox("cbLcLink", "Lowercase LINK");
  lowerCaseLinkBox_->setToolTip(
      "Uses lowercase in CALL LINK for compiling with an assembler library from an Extension Package");
  ll->addWidget(lowerCaseLinkBox_);
  lay->addWidget(libs);

  integrationGroup_ = new QGroupBox("Integration ");
  integrationGroup_->setObjectName("GroupBoxIntegration");
  auto* ig = new QGridLayout(integrationGroup_);
  loadScriptEdit_ = new QPlainTextEdit;
  loadScriptEdit_->setObjectName("MemoIntLoad");
  runScriptEdit_ = new QPlainTextEdit;
  runScriptEdit_->setObjectName("MemoIntRun");
  compileScriptEdit_ = new QPlainTextEdit;
  compileScriptEdit_->setObjectName("MemoIntCompile");
  autoLoadBox_ = CheckBox("CBIntAutoLoad", "Auto-Load");
  autoRunBox_ = CheckBox("CBIntAutoRun", "Auto-Run");
  autoCompileBox_ = CheckBox("CBIntAutoCompile", "Auto-Compile");
  const IntegrationAction actions[] = {IntegrationAction::kLoad, IntegrationAction::kRun, IntegrationAction::kCompile};
  const char* const headings[] = {"Load", "Run", "Compile"};
  int col = 0;
  for (IntegrationAction a : actions) {
    QPlainTextEdit* m = scriptEdit(a);
    m->setFixedHeight(110);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A double-click into a script's viewport calls fillDefaultScript for that script's action.
    m->viewport()->installEventFilter(new DoubleClickFilter(m, [this, a] { fillDefaultScript(a); }));
    ig->addWidget(new QLabel(headings[col]), 0, col);
    ig->addWidget(m, 1, col);
    ig->addWidget(autoBox(a), 2, col);
    ig->setColumnStretch(col, 1);  // three scripts of equal width
    ++col;
    // The Auto boxes exclude each other, also when a project file ticks more.
    connect(autoBox(a), &QCheckBox::toggled, this, [this, a, actions](bool on) {
      // Unticking leaves the others alone, so having none ticked is allowed. Ticking Run, for
      // example, unticks Load and Compile. Those unticks run this handler again with on false, and
      // it returns at once.
      if (!on) return;
      for (IntegrationAction other : actions)
        if (other != a) autoBox(other)->setChecked(false);
    });
  }
  // Hidden until showIntegration(true).
  integrationGroup_->setVisible(false);
  lay->addWidget(integrationGroup_);

  auto* post = new QGroupBox("Post-Processing");
  auto* ph = new QHBoxLayout(post);
  ph->addWidget(new QLabel("Command"));
  commandEdit_ = new QLineEdit;
  commandEdit_->setObjectName("EdCommand");
  commandEdit_->setToolTip("Enter a command to be executed after the build process has been completed successfully.");
  ph->addWidget(commandEdit_, 1);
  commandActiveBox_ = CheckBox("cbCommand", "Active ");
  ph->addWidget(commandActiveBox_);
  lay->addWidget(post);
  lay->addStretch();

  // The wheel scrolls the page; a choice, number or slider takes it only
  // when it has the focus (and the wheel alone never gives it the focus).
  QList<QWidget*> wheelTakers;
  // findChildren searches the whole page, so every combo box, spin box and slider built above is
  // caught.
  for (auto* w : page->findChildren<QComboBox*>()) wheelTakers << w;
  for (auto* w : page->findChildren<QAbstractSpinBox*>()) wheelTakers << w;
  for (auto* w : page->findChildren<QSlider*>()) wheelTakers << w;
  for (QWidget* w : wheelTakers) {
    // Both StrongFocus (focus by tab or click only) and the property that eventFilter tests are
    // needed for the wheel rule.
    w->setFocusPolicy(Qt::StrongFocus);
    w->setProperty(kWheelOnFocus, true);
    w->installEventFilter(this);
  }

  setWidget(page);
}

// The two named cases return their edits; kCompile and any other value fall through to the compile
// edit, so a pointer set in the constructor is always returned.
QPlainTextEdit* ProjectPage::scriptEdit(IntegrationAction action) const {
  switch (action) {
    case IntegrationAction::kLoad: return loadScriptEdit_;
    case IntegrationAction::kRun: return runScriptEdit_;
    case IntegrationAction::kCompile: break;
  }
  return compileScriptEdit_;
}

QCheckBox* ProjectPage::autoBox(IntegrationAction action) const {
  switch (action) {
    case IntegrationAction::kLoad: return autoLoadBox_;
    case IntegrationAction::kRun: return autoRunBox_;
    case IntegrationAction::kCompile: break;
  }
  return autoCompileBox_;
}

// Replaces all items. Each new item is checkable and unticked, and showSettings later ticks those
// named in the project's package value.
void ProjectPage::setPackages(const std::vector<std::string>& names) {
  packageList_->clear();
  for (const auto& p : names) {
    auto* item = new QListWidgetItem(Q(p), packageList_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

void ProjectPage::showSettings(const ProjectSettings& p) {
  SetName(xbTextEdit_, p.xbTextFile);
  SetName(programEdit_, p.programFile);
  SetName(mergeEdit_, p.mergeFile);
  SetName(crossRefEdit_, p.crossRefFile);
  SetName(charSetEdit_, p.charSetFile);
  writeProgramBox_->setChecked(p.writeProgram);
  writeMergeBox_->setChecked(p.writeMerge);
  startLineEdit_->setText(Q(p.lineStart));
  incrementEdit_->setText(Q(p.lineIncrement));
  gosubLineEdit_->setText(Q(p.gosubStart));
  subLineEdit_->setText(Q(p.subStart));
  // findText returns -1 when the stored memBase matches none of the six entries. That leaves no
  // current item, and settings() then stores an empty currentText().
  memBaseBox_->setCurrentIndex(memBaseBox_->findText(Q(p.memBase), Qt::MatchExactly));
  tiBasicBox_->setChecked(p.tiBasic);
  debugLinesBox_->setChecked(p.debugLines);
  // QSlider clamps to 0..5, so a stored verbosity outside that range shows at the nearest end.
  verbositySlider_->setValue(p.verbosity);
  // An index outside the two formats clears the selection (-1) instead of picking one, and
  // settings() then returns -1.
  headerBox_->setCurrentIndex(p.headerFormat >= 0 && p.headerFormat < headerBox_->count() ? p.headerFormat : -1);
  SetName(userLibraryEdit_, p.userLibrary);
  standardLibraryBox_->setChecked(p.standardLibrary);
  lowerCaseLinkBox_->setChecked(p.lowerCaseLink);
  // Only packages already listed by setPackages can be ticked; names in p.packages without a list
  // item are not shown.
  for (int i = 0; i < packageList_->count(); ++i) {
    QListWidgetItem* it = packageList_->item(i);
    it->setCheckState(LibsValueHas(p.packages, S(it->text())) ? Qt::Checked : Qt::Unchecked);
  }
  commandEdit_->setText(Q(p.command));
  commandActiveBox_->setChecked(p.commandActive);
  // Each action is paired with its stored script so one loop sets the memo and Auto box for all
  // three. The Auto boxes' toggled handlers run during this loop, so the last ticked one wins:
  // with Run and Compile both stored as auto, Run is ticked, then Compile unticks it, leaving
  // Compile alone.
  const std::pair<IntegrationAction, const IntegrationScriptSettings*> scripts[] = {
      {IntegrationAction::kLoad, &p.loadScript},
      {IntegrationAction::kRun, &p.runScript},
      {IntegrationAction::kCompile, &p.compileScript}};
  for (const auto& [action, s] : scripts) {
    SetMemoLines(scriptEdit(action), s->lines);
    autoBox(action)->setChecked(s->autoRun);
  }
}

ProjectSettings ProjectPage::settings() const {
  ProjectSettings p;
  // showSettings never writes sxbEdit_ or projectEdit_; those come only from showFileNames, and
  // this reads whatever they show.
  p.sxbFile = NameOf(sxbEdit_);
  p.xbTextFile = NameOf(xbTextEdit_);
  p.programFile = NameOf(programEdit_);
  p.mergeFile = NameOf(mergeEdit_);
  p.crossRefFile = NameOf(crossRefEdit_);
  p.charSetFile = NameOf(charSetEdit_);
  p.writeProgram = writeProgramBox_->isChecked();
  p.writeMerge = writeMergeBox_->isChecked();
  p.lineStart = S(startLineEdit_->text());
  p.lineIncrement = S(incrementEdit_->text());
  p.gosubStart = S(gosubLineEdit_->text());
  p.subStart = S(subLineEdit_->text());
  p.memBase = S(memBaseBox_->currentText());
  p.tiBasic = tiBasicBox_->isChecked();
  p.debugLines = debugLinesBox_->isChecked();
  p.verbosity = verbositySlider_->value();
  p.headerFormat = headerBox_->currentIndex();
  p.userLibrary = NameOf(userLibraryEdit_);
  p.standardLibrary = standardLibraryBox_->isChecked();
  p.lowerCaseLink = lowerCaseLinkBox_->isChecked();
  // Ticked item texts, in list order, go through BuildLibsValue, the counterpart of the
  // LibsValueHas test in showSettings.
  std::vector<std::string> ticked;
  for (int i = 0; i < packageList_->count(); ++i)
    if (packageList_->item(i)->checkState() == Qt::Checked) ticked.push_back(S(packageList_->item(i)->text()));
  p.packages = BuildLibsValue(ticked);
  p.command = S(commandEdit_->text());
  p.commandActive = commandActiveBox_->isChecked();
  p.loadScript = {MemoLines(loadScriptEdit_), autoLoadBox_->isChecked()};
  p.runScript = {MemoLines(runScriptEdit_), autoRunBox_->isChecked()};
  p.compileScript = {MemoLines(compileScriptEdit_), autoCompileBox_->isChecked()};
  return p;
}

// Also sets the two read-only fields. The textChanged connections check the PROGRAM and MERGE
// names again as they change.
void ProjectPage::showFileNames(const std::string& sxbFile, const std::string& projectFile,
                                const std::string& xbTextFile, const std::string& crossRefFile,
                                const std::string& charSetFile, const std::string& programFile,
                                const std::string& mergeFile) {
  SetName(sxbEdit_, sxbFile);
  SetName(projectEdit_, projectFile);
  SetName(xbTextEdit_, xbTextFile);
  SetName(crossRefEdit_, crossRefFile);
  SetName(charSetEdit_, charSetFile);
  SetName(programEdit_, programFile);
  SetName(mergeEdit_, mergeFile);
}

// Check boxes, memory base, GOSUB and SUB lines, package ticks and Auto boxes keep their values;
// the header goes back to its first entry.
void ProjectPage::clearForNew() {
  for (QLineEdit* e : {sxbEdit_, projectEdit_, xbTextEdit_, programEdit_, mergeEdit_, crossRefEdit_, charSetEdit_,
                       userLibraryEdit_, commandEdit_})
    e->clear();
  headerBox_->setCurrentIndex(0);
  for (auto* m : {loadScriptEdit_, runScriptEdit_, compileScriptEdit_}) m->clear();
  startLineEdit_->setText("100");
  incrementEdit_->setText("10");
  verbositySlider_->setValue(2);
}

std::string ProjectPage::sxbFile() const { return NameOf(sxbEdit_); }
std::string ProjectPage::projectFile() const { return NameOf(projectEdit_); }
std::string ProjectPage::xbTextFile() const { return NameOf(xbTextEdit_); }
std::string ProjectPage::programFile() const { return NameOf(programEdit_); }
std::string ProjectPage::mergeFile() const { return NameOf(mergeEdit_); }
std::string ProjectPage::charSetFile() const { return NameOf(charSetEdit_); }
int ProjectPage::verbosity() const { return verbositySlider_->value(); }

// Index 0 is relocatable code and yields an empty string; any other index gives the shown text,
// for example AORG >C000.
std::string ProjectPage::assemblerOrigin() const {
  return originBox_->currentIndex() > 0 ? S(originBox_->currentText()) : std::string();
}

// Takes effect at the next checkName, which runs on the next edit of a name or the next showEvent.
void ProjectPage::setFileNameConvention(int convention) { fileNameConvention_ = convention; }
void ProjectPage::showIntegration(bool visible) { integrationGroup_->setVisible(visible); }

// An empty function makes fillDefaultScript do nothing.
void ProjectPage::setDefaultScripts(std::function<std::vector<std::string>(IntegrationAction)> source) {
  defaultScripts_ = std::move(source);
}

void ProjectPage::fillDefaultScript(IntegrationAction action) {
  // A script with any line, even an empty one, is left alone.
  QPlainTextEdit* memo = scriptEdit(action);
  // Also returns when no default source has been set.
  if (!memo->document()->isEmpty() || !defaultScripts_) return;
  SetMemoLines(memo, defaultScripts_(action));
}

void ProjectPage::fillEmptyScripts() {
  for (IntegrationAction a : {IntegrationAction::kLoad, IntegrationAction::kRun, IntegrationAction::kCompile})
    fillDefaultScript(a);
}

// Clearing first makes every script empty, so fillEmptyScripts then fills all three.
void ProjectPage::replaceScriptsByDefaults() {
  for (auto* m : {loadScriptEdit_, runScriptEdit_, compileScriptEdit_}) m->clear();
  fillEmptyScripts();
}

// The lines exactly as MemoLines reads them, with no defaults filled in.
std::vector<std::string> ProjectPage::script(IntegrationAction action) const { return MemoLines(scriptEdit(action)); }

std::optional<IntegrationAction> ProjectPage::autoAction() const {
  for (IntegrationAction a : {IntegrationAction::kLoad, IntegrationAction::kRun, IntegrationAction::kCompile})
    if (autoBox(a)->isChecked()) return a;
  return std::nullopt;
}

void ProjectPage::checkName(QLineEdit* edit) {
  // An empty hint means the name passes. Otherwise the text turns red and the hint becomes the
  // tool tip; the property nameWrong records the result either way.
  std::string hint = TiFileNameProblem(NameOf(edit), fileNameConvention_);
  QPalette pal = edit->palette();
  pal.setColor(QPalette::Text, hint.empty() ? Qt::black : Qt::red);
  edit->setPalette(pal);
  edit->setToolTip(Q(hint));
  edit->setProperty("nameWrong", !hint.empty());
}

// The check runs on every show, so a convention changed while the page was hidden is applied
// before the names are seen.
void ProjectPage::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  checkName(programEdit_);
  checkName(mergeEdit_);
}

bool ProjectPage::eventFilter(QObject* watched, QEvent* event) {
  // Only marked controls are redirected, and only while they lack focus. The event goes to the
  // page's vertical scroll bar and is swallowed by returning true, so the control's value does not
  // change.
  if (event->type() == QEvent::Wheel && watched->property(kWheelOnFocus).toBool()) {
    // qobject_cast rules out a non-widget before hasFocus is called.
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && !w->hasFocus()) {
      QCoreApplication::sendEvent(verticalScrollBar(), event);
      return true;
    }
  }
  // Leaving the list for another control; a dialog or another window taking
  // the focus for a while is no leaving.
  if (watched == packageList_ && event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) emit packageListLeft();
  }
  if (watched == packageList_ && event->type() == QEvent::Resize) {
    // One column per full 250 px of list width, at least one. For example, a 760 px list gives 3
    // columns, each a third of the viewport wide, and rows one font line plus 6 px tall.
    int cols = packageList_->width() / 250;
    if (cols < 1) cols = 1;
    packageList_->setGridSize(
        QSize(packageList_->viewport()->width() / cols, packageList_->fontMetrics().height() + 6));
  }
  // Events not swallowed above, including the FocusOut and Resize just handled, go on to
  // QScrollArea's filter.
  return QScrollArea::eventFilter(watched, event);
}
