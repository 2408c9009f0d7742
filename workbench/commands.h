#pragma once
// The window's commands as one table: each command has an id, its place
// (a menu of the menu bar, a submenu, or a page's pop-up menu), a caption, a
// shortcut and the control name of its menu item. A command is enabled when
// a handler is bound to it; until then its item shows, disabled.
//
// Adding a command: an id below, a row in the table (commands.cpp), and
// commands.bind(Command::kX, handler) where its module is wired.
#include <QObject>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

enum class Command {
  // File
  kNew,
  kOpen,
  kRecent1,
  kRecent2,
  kRecent3,
  kRecent4,
  kImport,
  kSave,
  kSaveAs,
  kExit,
  // Edit
  kFind,
  kFindNext,
  kReplace,
  kReplaceIdentifier,
  kHighlight,
  kUppercase,
  kToggleComment,
  kUndo,
  kPreferences,
  kSpecialFunction,
  // Util
  kHexToBin,
  kEditTiFiles,
  kCartPatch,
  // Export
  kBuild,
  kSxbToXb,
  kTokenize,
  kTIdBit,
  kSourceAsHtml,
  // Help
  kManual,
  kWebsite,
  kAbout,
  // Pop-up menus of the pages
  kGeminiAssistant,
  kSaveLog,
  kClearLog,
};

// Where a command's item goes.
enum class CommandPlace { kFile, kRecent, kEdit, kUtil, kExport, kHelp, kEditorPopup, kLogPopup };

struct CommandSpec {
  Command id;
  CommandPlace place;
  const char* caption;
  const char* shortcut;    // empty for none
  const char* objectName;  // the menu item's control name
  bool separatorBefore = false;
  bool hidden = false;  // in the menu, but never shown
};

// The table, in menu order.
const std::vector<CommandSpec>& CommandTable();

class Commands : public QObject {
 public:
  // Runs a handler; the window passes its guard that shows an exception's
  // message and ends the command.
  using Runner = std::function<void(const std::function<void()>&)>;
  Commands(QObject* parent, Runner runner);

  // Creates the menus of the menu bar (Help in its right corner) and the
  // items of the pop-up menus.
  void createMenus(QMenuBar* bar, const std::map<CommandPlace, QMenu*>& popups);
  // Binds a handler and enables the command.
  void bind(Command id, std::function<void()> handler);
  void setEnabled(Command id, bool enabled);
  QAction* action(Command id) const;
  // Runs a command as its menu item does.
  void run(Command id);

 private:
  Runner runner_;
  std::map<Command, QAction*> actions_;
  std::map<Command, std::function<void()>> handlers_;
};
