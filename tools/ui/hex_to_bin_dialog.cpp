/*
 * A tool dialog that turns hex text pasted into the upper memo into BIN$ strings in the lower
 * memo. Each clean-up button passes the current input as UTF-16 to a hex_to_bin function and puts
 * the result back through toolStep, which keeps one level of undo. Create BIN$ reads its options
 * from the check boxes and the max-char field and only writes the output memo. A half-second timer
 * polls the cursor in the first input line to show the chosen column range on a label; Remove Cols
 * reads that selection again before it acts. Copy && Close puts the output on the clipboard and
 * accepts the dialog.
 */
#include "tools/ui/hex_to_bin_dialog.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "tools/hex_to_bin.h"

using namespace hex_to_bin;

namespace {
// Converters between QString and the std::u16string that the hex_to_bin functions take and return.
// Both hold UTF-16, so the text passes through without recoding.
std::u16string U16(const QString& s) { return s.toStdU16String(); }
QString Q16(const std::u16string& s) { return QString::fromStdU16String(s); }
}  // namespace

HexToBinDialog::HexToBinDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("FormHex2Bin");
  setWindowTitle("Hex to BIN$");
  auto* root = new QVBoxLayout(this);

  introPanel = new QFrame;
  introPanel->setObjectName("Panel1");
  introPanel->setFrameShape(QFrame::StyledPanel);
  auto* introLayout = new QVBoxLayout(introPanel);
  introText = new QLabel(kIntro);
  introText->setObjectName("StaticText1");
  introText->setWordWrap(true);
  // A double-click on the intro text hides its panel (see eventFilter); showEvent shows it again
  // each time the dialog opens.
  introText->installEventFilter(this);
  introLayout->addWidget(introText);
  root->addWidget(introPanel);

  auto* body = new QHBoxLayout;
  root->addLayout(body, 1);
  auto* memos = new QVBoxLayout;
  body->addLayout(memos, 1);
  input = new QPlainTextEdit;
  input->setObjectName("MemoInput");
  input->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Only the input gets a fixed-width font, so its characters line up in columns, which the column
  // selection on the first line relies on.
  input->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  output = new QPlainTextEdit;
  output->setObjectName("MemoOutput");
  output->setLineWrapMode(QPlainTextEdit::NoWrap);
  memos->addWidget(input, 1);
  memos->addWidget(output, 1);

  auto* tools = new QVBoxLayout;
  body->addLayout(tools);
  cleanButton = new QPushButton("Remove Non-Hex");
  cleanButton->setObjectName("BnClean");
  cleanButton->setToolTip("Remove characters other than 0-9 and A to F / a to f.");
  tools->addWidget(cleanButton);
  auto* cleanGroup = new QGroupBox("Clean-up Parameter");
  auto* cleanLayout = new QVBoxLayout(cleanGroup);
  siblingBox = new QCheckBox("Sibling");
  siblingBox->setObjectName("cbSibling");
  siblingBox->setChecked(true);
  siblingBox->setToolTip("Requires at least one hex neighbor");
  cleanLayout->addWidget(siblingBox);
  tools->addWidget(cleanGroup);
  removeColsLabel = new QLabel("Remove Cols:");
  removeColsLabel->setObjectName("stRemCol");
  removeColsLabel->setToolTip("Select Columns with mouse/keyboard in the first row.");
  removeColsButton = new QPushButton("Remove Cols");
  removeColsButton->setObjectName("BnRemCol");
  removeColsButton->setToolTip("Select colums in the first row of the text");
  tools->addWidget(removeColsLabel);
  tools->addWidget(removeColsButton);
  condenseButton = new QPushButton("Condense Text");
  condenseButton->setObjectName("BnCondense");
  condenseButton->setToolTip("Remove spaces and empty lines.");
  tools->addWidget(condenseButton);

  auto* replaceGroup = new QGroupBox("Replace All");
  auto* replaceLayout = new QGridLayout(replaceGroup);
  replaceFrom = new QLineEdit;
  replaceFrom->setObjectName("EdReplFrom");
  replaceTo = new QLineEdit;
  replaceTo->setObjectName("EdReplTo");
  replaceButton = new QPushButton("Go!");
  replaceButton->setObjectName("BnGoReplace");
  byteListButton = new QToolButton;
  byteListButton->setObjectName("SB1MCshape");
  byteListButton->setText("byte >0X,");
  byteListButton->setToolTip(
      "Byte lists of nibbles: removes \"byte\", runs of eight blanks, \">0\" and \",\" (for >00 to >0F only)");
  replaceLayout->addWidget(new QLabel("From: "), 0, 0);
  replaceLayout->addWidget(replaceFrom, 0, 1);
  replaceLayout->addWidget(new QLabel("To:"), 1, 0);
  replaceLayout->addWidget(replaceTo, 1, 1);
  replaceLayout->addWidget(replaceButton, 2, 1);
  replaceLayout->addWidget(byteListButton, 2, 0);
  tools->addWidget(replaceGroup);

  auto* binGroup = new QGroupBox("BIN$ Parameter");
  auto* binLayout = new QGridLayout(binGroup);
  maxChars = new QLineEdit("96");
  maxChars->setObjectName("MEmax");
  // The validator allows zero to three digits, so an empty field can still be entered;
  // ParseMaxChars decides at Create time whether the value is usable.
  maxChars->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), maxChars));
  maxChars->setToolTip(QString::fromStdString(MaxCharHint(96)));
  binLayout->addWidget(new QLabel("max Char"), 0, 0);
  binLayout->addWidget(maxChars, 0, 1);
  dataBox = new QCheckBox("Data Statements");
  dataBox->setObjectName("CBData");
  dataBox->setChecked(true);
  dataBox->setToolTip("Create DATA Statement");
  ignoreCrlfBox = new QCheckBox("Ignore CRLF");
  ignoreCrlfBox->setObjectName("cbIgnCRLF");
  ignoreCrlfBox->setToolTip("Combine lines by ignoring Carriage Return and Line Feed characters.");
  ignoreTabBox = new QCheckBox("Ignore TAB");
  ignoreTabBox->setObjectName("cbIgnTab");
  uppercaseBox = new QCheckBox("Uppercase");
  uppercaseBox->setObjectName("cbUppercase");
  uppercaseBox->setChecked(true);
  uppercaseBox->setToolTip("Converts HEX characters to upper case.");
  binLayout->addWidget(dataBox, 1, 0, 1, 2);
  binLayout->addWidget(ignoreCrlfBox, 2, 0, 1, 2);
  binLayout->addWidget(ignoreTabBox, 3, 0, 1, 2);
  binLayout->addWidget(uppercaseBox, 4, 0, 1, 2);
  tools->addWidget(binGroup);
  tools->addStretch(1);

  auto* bottom = new QHBoxLayout;
  root->addLayout(bottom);
  createButton = new QPushButton("Create BIN$");
  createButton->setObjectName("BbExec");
  undoButton = new QPushButton("Undo");
  undoButton->setObjectName("BbUndo");
  undoButton->setToolTip("Undo the last step");
  closeButton = new QPushButton("Copy && Close");
  closeButton->setObjectName("BbClose");
  bottom->addWidget(createButton);
  bottom->addWidget(undoButton);
  bottom->addStretch(1);
  bottom->addWidget(closeButton);
  // Push buttons in a QDialog are auto-default, so Enter typed in a line edit would press one of
  // them; turning this off keeps Enter from running Create or Copy && Close.
  for (QPushButton* b : {createButton, undoButton, closeButton, cleanButton, removeColsButton, condenseButton, replaceButton})
    b->setAutoDefault(false);

  selectionTimer = new QTimer(this);
  selectionTimer->setObjectName("TimerSel");
  selectionTimer->setInterval(500);
  // Runs from construction for the whole life of the dialog, also while it is hidden, and drives
  // pollSelection.
  selectionTimer->start();

  connect(selectionTimer, &QTimer::timeout, this, [this] { pollSelection(); });
  connect(createButton, &QPushButton::clicked, this, [this] { createBinStrings(); });
  connect(cleanButton, &QPushButton::clicked, this,
          [this] { toolStep(RemoveNonHex(U16(input->toPlainText()), siblingBox->isChecked())); });
  connect(condenseButton, &QPushButton::clicked, this, [this] { toolStep(CondenseText(U16(input->toPlainText()))); });
  connect(replaceButton, &QPushButton::clicked, this, [this] {
    toolStep(ReplaceAll(U16(input->toPlainText()), U16(replaceFrom->text()), U16(replaceTo->text())));
  });
  connect(byteListButton, &QToolButton::clicked, this, [this] { toolStep(ByteListToHex(U16(input->toPlainText()))); });
  connect(removeColsButton, &QPushButton::clicked, this, [this] { removeColumns(); });
  // Only one step can be undone. undoText_ is not cleared here, so a second Undo restores the same
  // text again; while it is empty (before any tool step in this showing) Undo does nothing.
  connect(undoButton, &QPushButton::clicked, this, [this] {
    if (!undoText_.isEmpty()) input->setPlainText(undoText_);
  });
  connect(closeButton, &QPushButton::clicked, this, [this] {
    QGuiApplication::clipboard()->setText(output->toPlainText());
    accept();
  });
  connect(maxChars, &QLineEdit::textChanged, this, [this](const QString& text) {
    int max = 0;
    // The return value is ignored: the hint is built from whatever ParseMaxChars leaves in max,
    // which starts at 0.
    ParseMaxChars(U16(text), max);
    maxChars->setToolTip(QString::fromStdString(MaxCharHint(max)));
  });
}

void HexToBinDialog::showEvent(QShowEvent* event) {
  introPanel->show();
  // Dropping the undo text on every showing keeps Undo from restoring text from an earlier use of
  // the dialog.
  undoText_.clear();
  QDialog::showEvent(event);
}

bool HexToBinDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == introText && event->type() == QEvent::MouseButtonDblClick) introPanel->hide();
  // The event is not consumed, so the label still receives the double-click after the panel is
  // hidden.
  return QDialog::eventFilter(watched, event);
}

void HexToBinDialog::showError(const QString& text) { QMessageBox::critical(this, "Error", text); }

void HexToBinDialog::createBinStrings() {
  // The output is cleared first, so an invalid max-char value leaves it empty instead of showing
  // the result of an earlier run.
  output->clear();
  BinOptions options;
  if (!ParseMaxChars(U16(maxChars->text()), options.maxChars)) {
    showError(QString("'%1' is not a valid integer value").arg(maxChars->text().trimmed()));
    return;
  }
  options.dataStatements = dataBox->isChecked();
  options.ignoreCrlf = ignoreCrlfBox->isChecked();
  options.ignoreTab = ignoreTabBox->isChecked();
  options.uppercase = uppercaseBox->isChecked();
  output->setPlainText(Q16(CreateBinStrings(U16(input->toPlainText()), options)));
}

void HexToBinDialog::toolStep(const std::u16string& result) {
  // Overwrites the only undo slot, so after two steps Undo goes back just one.
  undoText_ = input->toPlainText();
  input->setPlainText(Q16(result));
}

// Gives the selection as column offsets clamped to the first line and fails when the cursor is not
// in that line. length() counts the block separator, hence the -1: with a first line "ABCD"
// (length 5, lineLength 4), a selection from 1 that runs into the second line to 12 becomes start
// 1, end 4.
bool HexToBinDialog::firstLineSelection(int& start, int& end) const {
  QTextCursor cursor = input->textCursor();
  if (cursor.block().blockNumber() != 0) return false;
  const int lineLength = input->document()->firstBlock().length() - 1;
  start = std::min(cursor.selectionStart(), lineLength);
  end = std::min(cursor.selectionEnd(), lineLength);
  return true;
}

void HexToBinDialog::pollSelection() {
  int start = 0, end = 0;
  // When the cursor is outside the first line the label keeps its last text.
  if (firstLineSelection(start, end)) removeColsLabel->setText(QString::fromStdString(RemoveColsLabel(start, end)));
}

void HexToBinDialog::removeColumns() {
  // The selection as it is now: marks kept from an earlier poll may no
  // longer match the text.
  int start = 0, end = 0;
  // An empty selection (start equal to end) removes nothing and leaves the undo text unchanged.
  if (!firstLineSelection(start, end) || start == end) return;
  toolStep(RemoveColumns(U16(input->toPlainText()), start, end));
}
