#pragma once
// The "Char" page: the pixel editor for character and sprite patterns over
// the workspace's character sets. The grid, grouping and table rules live in
// PatternModel; this page draws them and turns mouse, keys and timers into
// calls.
//
// The grid is stored into the character sets by a one-second synchronisation
// that runs while the page is shown. Whoever changes the character sets
// behind the page (New, project load) stops it with pauseSync() for the whole
// command, then calls charSetsReset() and resumeSync(); whoever reads them
// (project save) calls syncNow() first.
#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "common/log.h"
#include "language/charset.h"
#include "tools/pattern_model.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QSlider;
class QTabBar;
class QTableWidget;
class QTimer;
class QToolButton;
class CharPage;

// The grid image: draws the shown area of the model and paints with the mouse.
class PixelGridView : public QWidget {
  Q_OBJECT
 public:
  explicit PixelGridView(CharPage& page);
  int cellSize() const { return cellSize_; }
  void setCellSize(int size);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  CharPage& page_;
  int cellSize_ = 25;
};

// One entry of the colour boxes: the TMS9918A colours.
struct TiColor {
  const char* name;
  QRgb rgb;
};
// "  1 Transparent" (only in the background box) to "16 White".
extern const TiColor TiColorPalette[16];

class CharPage : public QWidget {
  Q_OBJECT
 public:
  CharPage(CharSetStore& store, TLogProc log, QWidget* parent = nullptr);
  ~CharPage() override;

  PatternModel& model() { return model_; }

  // After the character sets were reset or loaded: empties the hex line,
  // rebuilds the table and selects its first row, without storing the grid.
  void charSetsReset();
  // Where the file dialogs of the page start (the user's files, not the
  // folder the program runs in).
  void setFileFolder(std::function<QString()> folder) { fileFolder_ = std::move(folder); }
  // One run of the synchronisation, what the one-second timer does: reads
  // the hex line into the grid when it is the source (else shows the grid in
  // it), then stores every shown block into the character sets.
  void syncNow();
  // Stop and restart the synchronisation; calls nest.
  void pauseSync();
  void resumeSync();
  // One step of the animation.
  void animationTick();
  bool hexEditMode() const { return hexEditMode_; }
  // Chooses a character as a click on its table row does; rows count from 1
  // below the title (the table's header), as PatternModel::CodeOfRow does.
  void selectTableRow(int row) { selectCode(row, true); }

  // Font and character-set files of the shown set.
  void loadFont() { fontCommand(true, 32); }
  void loadCharset() { fontCommand(true, 0); }
  void dumpFont() { fontCommand(false, 32); }
  void dumpCharset() { fontCommand(false, 0); }

  // Colours of set and clear pixels.
  QColor foreground() const { return fgColor_; }
  QColor background() const { return bgColor_; }

  // Widgets, named by their role (objectName: the control's name).
  QTabBar* setTabs = nullptr;                // TabControl1
  QTableWidget* table = nullptr;             // ctab
  QMenu* tableMenu = nullptr;                // PopupMenuChar
  QScrollArea* gridArea = nullptr;
  PixelGridView* grid = nullptr;             // CharEd
  QLabel* preview = nullptr;                 // ImPreview
  QGroupBox* groupingBox = nullptr;          // rgCharSize
  QButtonGroup* groupingButtons = nullptr;
  QComboBox* colsBox = nullptr;              // cbCol
  QComboBox* rowsBox = nullptr;              // cbRow
  QToolButton* gridButton = nullptr;         // tbGrid
  QPushButton* eraseButton = nullptr;        // BtnErase
  QToolButton* upButton = nullptr;           // sbUp
  QToolButton* downButton = nullptr;         // sbDown
  QToolButton* leftButton = nullptr;         // sbLeft
  QToolButton* rightButton = nullptr;        // sbRight
  QToolButton* flipVButton = nullptr;        // sbMirrorV
  QToolButton* flipHButton = nullptr;        // sbMirrorH
  QToolButton* rotLeftButton = nullptr;      // sbRotLeft
  QToolButton* rotRightButton = nullptr;     // sbRotRight
  QToolButton* invertButton = nullptr;       // sbInvert
  QGroupBox* hexBox = nullptr;               // GroupBox3
  QLineEdit* hexLine = nullptr;              // hexstr
  QToolButton* copyButton = nullptr;         // sbCopy
  QToolButton* pasteButton = nullptr;        // sbPaste
  QComboBox* fgBox = nullptr;                // ColorBoxFG
  QComboBox* bgBox = nullptr;                // ColorBoxBG
  QPushButton* bgImageButton = nullptr;      // bbBgImage
  QGroupBox* animationBox = nullptr;         // gbAnimation
  QLabel* animationImage = nullptr;          // ImageAni
  QToolButton* playButton = nullptr;         // sbPlay
  QSlider* speedSlider = nullptr;            // TrackBarAni
  QLabel* speedLabel = nullptr;              // lbAniSpeed
  QTimer* hexTimer = nullptr;                // TimerHex
  QTimer* animationTimer = nullptr;          // TimerAnimation

  const QImage& previewImage() const { return previewImage_; }
  bool backgroundImageLoaded() const { return !backgroundImage_.isNull(); }

 protected:
  // Hooks for the dialogs, so that tests can answer them. A file chooser
  // returns nothing when cancelled.
  virtual std::optional<QString> chooseOpenFile(const QString& filter);
  virtual std::optional<QString> chooseSaveFile(const QString& title);
  virtual std::optional<QString> chooseImageFile();
  virtual bool askYesNo(const QString& caption, const QString& text);
  virtual void showInfo(const QString& caption, const QString& text);
  virtual void showError(const QString& text);

  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class PixelGridView;
  friend class CharTableDelegate;

  void buildUi();
  void guarded(const std::function<void()>& handler);
  // Grid and preview.
  void resizeEditor();
  void redraw();
  void renderPreview();
  QColor pixelColor(bool on) const { return on ? fgColor_ : bgColor_; }
  void drawCell(QPainter& p, int x, int y, int size) const;
  // Mouse on the grid, in grid pixels.
  void gridPressed(int x, int y, PatternModel::PaintButton button);
  void gridMoved(int x, int y);
  void gridReleased();
  // The synchronisation timer.
  bool syncAllowed() const;
  void restartHexTimer();
  void readHexLineOnce();  // leaves the hex line: reads it when it is the source
  void updateTableRows(const std::vector<int>& codes);
  // Set tabs, table and grouping.
  void setTabChanged(int index);
  void rebuildTable();
  void selectCode(int row, bool storeFirst);
  void groupingChanged(const std::function<bool()>& change, bool stopAnimation);
  void syncControls();
  void applyAnimationRule();
  void editingStarted();
  void editingFinished();
  void validateEntry(int row, QString& text);
  // Colours, picture, animation, files.
  void colorChanged();
  void backgroundImageClicked();
  void playClicked();
  void setAnimationRunning(bool on);
  void fontCommand(bool load, int firstCode);
  void setHexEditMode(bool on);
  void reloadFromStore();

  CharSetStore& store_;
  TLogProc log_;
  PatternModel model_;
  QColor fgColor_;
  QColor bgColor_;
  QImage previewImage_;
  QImage backgroundImage_;
  bool hexEditMode_ = false;
  bool cellEditing_ = false;
  int pauseCount_ = 0;
  int animationFrame_ = 0;
  bool updatingControls_ = false;
  std::function<QString()> fileFolder_;
};

// Stops the page's synchronisation for a scope: for the whole of a command
// that changes or reads the character sets behind the page.
class CharSyncPause {
 public:
  explicit CharSyncPause(CharPage& page) : page_(page) { page_.pauseSync(); }
  ~CharSyncPause() { page_.resumeSync(); }
  CharSyncPause(const CharSyncPause&) = delete;
  CharSyncPause& operator=(const CharSyncPause&) = delete;

 private:
  CharPage& page_;
};
