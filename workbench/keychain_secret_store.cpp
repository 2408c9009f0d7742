#include "workbench/keychain_secret_store.h"

#include <qt6keychain/keychain.h>
#include <QEventLoop>
#include <QTimer>

namespace {

// Keychain jobs are asynchronous; each call waits for its job in a local
// event loop, bounded so that a hanging secret service cannot block for ever.
constexpr int kJobTimeoutMs = 15000;

bool RunJob(QKeychain::Job& job, std::string* error) {
  QEventLoop loop;
  bool finished = false;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(kJobTimeoutMs, &loop, &QEventLoop::quit);
  job.start();
  if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!finished) {
    if (error) *error = "the secret store did not answer";
    return false;
  }
  if (job.error() != QKeychain::NoError) {
    if (error) *error = job.errorString().toStdString();
    return false;
  }
  return true;
}

class KeychainSecretStore : public SecretStore {
 public:
  explicit KeychainSecretStore(std::string service) : service_(std::move(service)) {}

  std::optional<std::string> Read(const std::string& name, std::string* error) override {
    QKeychain::ReadPasswordJob job(QString::fromStdString(service_));
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(QString::fromStdString(name));
    if (!RunJob(job, error)) return std::nullopt;
    QByteArray data = job.binaryData();
    return std::string(data.constData(), static_cast<size_t>(data.size()));
  }

  bool Write(const std::string& name, const std::string& value, std::string* error) override {
    if (value.empty()) {
      QKeychain::DeletePasswordJob job(QString::fromStdString(service_));
      job.setAutoDelete(false);
      job.setInsecureFallback(false);
      job.setKey(QString::fromStdString(name));
      std::string err;
      if (RunJob(job, &err)) return true;
      // Nothing stored is as good as deleted.
      if (job.error() == QKeychain::EntryNotFound) return true;
      if (error) *error = err;
      return false;
    }
    QKeychain::WritePasswordJob job(QString::fromStdString(service_));
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(QString::fromStdString(name));
    job.setBinaryData(QByteArray(value.data(), static_cast<qsizetype>(value.size())));
    return RunJob(job, error);
  }

 private:
  std::string service_;
};

}  // namespace

std::unique_ptr<SecretStore> MakeKeychainSecretStore(const std::string& service) {
  return std::make_unique<KeychainSecretStore>(service);
}
