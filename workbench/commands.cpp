/*
 * Builds the window's menus from one static command table and sends each item's trigger to a bound
 * handler. createMenus makes one disabled QAction per table row, stores it by id and connects it
 * to run. bind stores a handler for an id and enables that id's action. run passes the handler to
 * the Runner given at construction. A handler bound before createMenus is stored, but the action
 * created afterwards starts disabled.
 */
#include "workbench/commands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

const std::vector<CommandSpec>& CommandTable() {
  using C = Command;
  using P = CommandPlace;
  // A function-local static, built on the first call and shared afterwards, with rows in menu
  // order within each place. The trailing booleans are separatorBefore and hidden. Highlight and
  // Preferences get a separator before them, and Special Function is added but never shown. The
  // Recent rows carry no caption.
  static const std::vector<CommandSpec> table = {
      {C::kNew, P::kFile, "New", "Ctrl+N", "MenuNew"},
      {C::kOpen, P::kFile, "Open", "Ctrl+O", "MenuOpen"},
      {C::kRecent1, P::kRecent, "", "", "Recent1"},
      {C::kRecent2, P::kRecent, "", "", "Recent2"},
      {C::kRecent3, P::kRecent, "", "", "Recent3"},
      {C::kRecent4, P::kRecent, "", "", "Recent4"},
      {C::kImport, P::kFile, "Import", "", "MenuImport"},
      {C::kSave, P::kFile, "Save", "Ctrl+S", "MenuSave"},
      {C::kSaveAs, P::kFile, "Save as", "", "MnSaveAs"},
      {C::kExit, P::kFile, "Exit", "Ctrl+E", "MenuExit"},
      {C::kFind, P::kEdit, "Find", "Ctrl+F", "MnFind"},
      {C::kFindNext, P::kEdit, "Find Next", "F3", "MnFindNext"},
      {C::kReplace, P::kEdit, "Replace", "Ctrl+R", "MnReplace"},
      {C::kReplaceIdentifier, P::kEdit, "Replace Identifier", "", "MnRepIdent"},
      {C::kHighlight, P::kEdit, "Highlight", "", "MnHighlight", true},
      {C::kUppercase, P::kEdit, "&Uppercase Beautifier", "Ctrl+U", "MnBeauty"},
      {C::kToggleComment, P::kEdit, "Toggle Comment", "Ctrl+T", "MnComment"},
      {C::kUndo, P::kEdit, "Undo", "", "MenuUndo"},
      {C::kPreferences, P::kEdit, "Preferences", "", "MenuPref", true},
      {C::kSpecialFunction, P::kEdit, "Special Function", "", "MnSpecial", false, true},
      {C::kHexToBin, P::kUtil, "Hex to BIN$", "", "MnHexBin"},
      {C::kEditTiFiles, P::kUtil, "Edit TIFILES", "", "MnTiFilesEdit"},
      {C::kCartPatch, P::kUtil, "Cart patching", "", "MenuCart"},
      {C::kBuild, P::kExport, "Build Project", "Ctrl+B", "MenuBuild"},
      {C::kSxbToXb, P::kExport, "SXB to XB", "", "MenuSXBtoXB"},
      {C::kTokenize, P::kExport, "Tokenize", "", "MenuTokenize"},
      {C::kTIdBit, P::kExport, "TIdBit", "", "MenuTIdBit"},
      {C::kSourceAsHtml, P::kExport, "Source as HTML ", "", "MnHTML"},
      {C::kManual, P::kHelp, "Manual", "", "MenuHelpManual"},
      {C::kWebsite, P::kHelp, "Website", "", "MenuHelpWebsite"},
      {C::kAbout, P::kHelp, "About Quorvel", "", "MenuHelpAbout"},
      {C::kGeminiAssistant, P::kEditorPopup, "Gemini Assistant", "", "MenuItemGemini"},
      {C::kSaveLog, P::kLogPopup, "Save Log", "", "MenuItemLogSave"},
      {C::kClearLog, P::kLogPopup, "Clear Log", "", "MenuItemLogClear"},
  };
  return table;
}

Commands::Commands(QObject* parent, Runner runner) : QObject(parent), runner_(std::move(runner)) {}

void Commands::createMenus(QMenuBar* bar, const std::map<CommandPlace, QMenu*>& popups) {
  // The caller's pop-up menus seed a copy of the map, and the menu bar's own menus are added to
  // that copy.
  std::map<CommandPlace, QMenu*> menus = popups;
  menus[CommandPlace::kFile] = bar->addMenu("File");
  menus[CommandPlace::kEdit] = bar->addMenu("Edit");
  menus[CommandPlace::kUtil] = bar->addMenu("Util");
  menus[CommandPlace::kExport] = bar->addMenu("Export");
  // "Help" on the right of the menu bar.
  auto* helpBar = new QMenuBar(bar);
  menus[CommandPlace::kHelp] = helpBar->addMenu("Help");
  bar->setCornerWidget(helpBar, Qt::TopRightCorner);
  for (const CommandSpec& c : CommandTable()) {
    // The Open Recent submenu is made under File when the first Recent row comes up, unless the
    // caller already supplied a kRecent menu.
    if (c.place == CommandPlace::kRecent && !menus.count(CommandPlace::kRecent))
      menus[CommandPlace::kRecent] = menus[CommandPlace::kFile]->addMenu("Open Recent");
    // at throws std::out_of_range for a place with no menu, so popups must hold the kEditorPopup
    // and kLogPopup menus.
    QMenu* menu = menus.at(c.place);
    if (c.separatorBefore) menu->addSeparator();
    QAction* a = menu->addAction(c.caption);
    a->setObjectName(c.objectName);
    // An empty shortcut string sets no key sequence.
    if (*c.shortcut) a->setShortcut(QKeySequence(c.shortcut));
    if (c.hidden) a->setVisible(false);
    // Every item starts disabled, and only bind enables it.
    a->setEnabled(false);
    const Command id = c.id;
    connect(a, &QAction::triggered, this, [this, id] { run(id); });
    actions_[c.id] = a;
  }
}

void Commands::bind(Command id, std::function<void()> handler) {
  // Binding an id again replaces its earlier handler.
  handlers_[id] = std::move(handler);
  setEnabled(id, true);
}

void Commands::setEnabled(Command id, bool enabled) {
  // Does nothing for an id that has no action yet, as happens before createMenus.
  if (QAction* a = action(id)) a->setEnabled(enabled);
}

QAction* Commands::action(Command id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

void Commands::run(Command id) {
  // An id with no bound handler does nothing.
  auto it = handlers_.find(id);
  if (it == handlers_.end()) return;
  // The handler is copied before it runs, so a handler that rebinds its own id does not destroy
  // the function it is executing.
  const std::function<void()> handler = it->second;
  runner_(handler);
}
