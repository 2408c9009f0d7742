// The command table: every row becomes a menu item with its control name,
// caption and shortcut; a command is enabled once a handler is bound, and
// its item then runs the handler through the window's guard.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "gui_support.h"
#include "workbench/commands.h"

TEST(Commands, EveryRowIsAMenuItem) {
  WorkbenchFixture fx;
  MainWindow& f = fx.Start();
  for (const CommandSpec& c : CommandTable()) {
    QAction* a = f.commands().action(c.id);
    ASSERT_NE(a, nullptr) << c.objectName;
    EXPECT_EQ(a, A(f, c.objectName));
    if (c.place != CommandPlace::kRecent) EXPECT_EQ(a->text().toStdString(), c.caption);
    EXPECT_EQ(a->shortcut().toString().toStdString(), c.shortcut) << c.objectName;
    // Open Recent shows only the entries that name a file.
    const bool shown = c.place == CommandPlace::kRecent ? !a->text().isEmpty() : !c.hidden;
    EXPECT_EQ(a->isVisible(), shown) << c.objectName;
  }
  // File, Edit, Util, Export on the bar; Help in its corner.
  QStringList menus;
  for (QAction* m : f.menuBar()->actions()) menus << m->text();
  EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&Util", "&Export"}));
  auto* corner = qobject_cast<QMenuBar*>(f.menuBar()->cornerWidget(Qt::TopRightCorner));
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->actions().front()->text(), "&Help");
}

TEST(Commands, EnabledWhenBound) {
  WorkbenchFixture fx;
  MainWindow& f = fx.Start();
  for (Command c : {Command::kNew, Command::kImport, Command::kBuild, Command::kTIdBit, Command::kSaveLog,
                    Command::kGeminiAssistant})
    EXPECT_TRUE(f.commands().action(c)->isEnabled());

  // A tool's command: bound, enabled, and run by its item; an exception
  // ends it with a message box.
  int runs = 0;
  f.commands().bind(Command::kHexToBin, [&] {
    ++runs;
    throw std::runtime_error("tool failed");
  });
  EXPECT_TRUE(A(f, "MnHexBin")->isEnabled());
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  A(f, "MnHexBin")->trigger();
  EXPECT_EQ(runs, 1);
  ASSERT_EQ(d.texts.size(), 1u);
  EXPECT_EQ(d.texts[0], "tool failed");
}
