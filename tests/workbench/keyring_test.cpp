// The AI key in a real secret store: a gnome-keyring-daemon started for this
// test inside the test run's own D-Bus session, with an empty password and
// its keyrings in a private folder.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <optional>

#include "common/ini_file.h"
#include "gui_support.h"
#include "workbench/keychain_secret_store.h"

namespace fs = std::filesystem;

namespace {
// Starts the daemon; an empty text when it runs, else why not.
std::string StartKeyring(const fs::path& home) {
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) return "no D-Bus session";
  QString daemon = QStandardPaths::findExecutable("gnome-keyring-daemon");
  if (daemon.isEmpty()) return "gnome-keyring-daemon not installed";
  fs::create_directories(home / "data");
  fs::create_directories(home / "runtime");
  fs::permissions(home / "runtime", fs::perms::owner_all);
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString((home / "runtime").string()));
  env.insert("HOME", QString::fromStdString(home.string()));
  p.setProcessEnvironment(env);
  p.start(daemon, {"--daemonize", "--unlock", "--components=secrets"});
  if (!p.waitForStarted(5000)) return "gnome-keyring-daemon does not start";
  p.write("\n");  // the empty password, one line
  p.closeWriteChannel();
  if (!p.waitForFinished(10000) || p.exitCode() != 0) return "gnome-keyring-daemon failed";
  return {};
}

// Writes through the store and waits for its answer; the answer never comes
// before Write returns.
bool WriteAndWait(SecretStore& store, const std::string& name, const std::string& value, std::string* error) {
  struct Answer {
    std::optional<bool> ok;
    std::string error;
  };
  auto answer = std::make_shared<Answer>();
  store.Write(name, value, [answer](bool ok, const std::string& e) {
    answer->ok = ok;
    answer->error = e;
  });
  EXPECT_FALSE(answer->ok.has_value());
  QTest::qWaitFor([&] { return answer->ok.has_value(); }, 30000);
  if (error) *error = answer->ok ? answer->error : "no answer";
  return answer->ok.value_or(false);
}
}  // namespace

TEST(Keyring, KeyStoredEncryptedAndReadBack) {
  TempDir home;
  std::string why = StartKeyring(home.path());
  if (!why.empty()) GTEST_SKIP() << why;
  auto store = MakeKeychainSecretStore("QuorvelTest");
  std::string err;
  if (!WriteAndWait(*store, "probe", "x", &err)) GTEST_SKIP() << "secret service not usable: " << err;
  EXPECT_TRUE(WriteAndWait(*store, "probe", "", &err)) << err;

  const std::string key = "AIzaTestKey-0123456789";
  {
    WorkbenchFixture fx;
    fx.store = store.get();
    MainWindow& f = fx.Start();
    f.appSettings().geminiKey = key;
    ASSERT_TRUE(fx.Close());
    std::string ini = ReadAll(fx.ini());
    EXPECT_EQ(ini.find(key), std::string::npos) << ini;
    EXPECT_NE(IniFile(fx.ini()).ReadString("Gemini", "API-Key"), "");
    auto stored = store->Read("Gemini/API-Key", &err);
    ASSERT_TRUE(stored.has_value()) << err;
    EXPECT_EQ(*stored, key);
    // The next start reads it back from the store.
    fx.form.reset();
    MainWindow& g = fx.Start();
    EXPECT_EQ(g.appSettings().geminiKey, key);
    EXPECT_EQ(W<QPlainTextEdit>(g, "Log")->toPlainText().toStdString().find(key), std::string::npos);
    // Clearing the key removes it from the store.
    g.appSettings().geminiKey.clear();
    ASSERT_TRUE(fx.Close());
    EXPECT_FALSE(store->Read("Gemini/API-Key", &err).has_value());
  }
}
