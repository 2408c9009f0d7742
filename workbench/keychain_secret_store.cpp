#include "workbench/keychain_secret_store.h"

#include <qt6keychain/keychain.h>
#include <QEventLoop>
#include <QTimer>
#include <memory>

namespace {

// Reading waits for its job in a local event loop (the window is not shown
// yet), bounded so that a hanging secret service cannot block for ever.
constexpr int kReadTimeoutMs = 15000;
// Writing runs in the background; the store may first ask the user to unlock
// it, so the answer is awaited longer.
constexpr int kWriteTimeoutMs = 120000;
constexpr char kNoAnswer[] = "the secret store did not answer";

bool RunJob(QKeychain::Job& job, std::string* error) {
  QEventLoop loop;
  bool finished = false;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(kReadTimeoutMs, &loop, &QEventLoop::quit);
  job.start();
  if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!finished) {
    if (error) *error = kNoAnswer;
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

  void Write(const std::string& name, const std::string& value, WriteDone done) override {
    const QString service = QString::fromStdString(service_);
    QKeychain::Job* job = nullptr;
    if (value.empty()) {
      job = new QKeychain::DeletePasswordJob(service, &jobs_);
    } else {
      auto* write = new QKeychain::WritePasswordJob(service, &jobs_);
      write->setBinaryData(QByteArray(value.data(), static_cast<qsizetype>(value.size())));
      job = write;
    }
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(QString::fromStdString(name));
    // The answer or the time-out, whichever comes first, ends the write;
    // done is always called from the event loop, never from here.
    auto answered = std::make_shared<bool>(false);
    const bool removing = value.empty();
    QObject::connect(
        job, &QKeychain::Job::finished, job,
        [job, done, answered, removing] {
          if (*answered) return;
          *answered = true;
          const QKeychain::Error e = job->error();
          // Nothing stored is as good as removed.
          if (e == QKeychain::NoError || (removing && e == QKeychain::EntryNotFound)) done(true, {});
          else
            done(false, job->errorString().toStdString());
          job->deleteLater();
        },
        Qt::QueuedConnection);
    QTimer::singleShot(kWriteTimeoutMs, job, [job, done, answered] {
      if (*answered) return;
      *answered = true;
      done(false, kNoAnswer);
      job->deleteLater();
    });
    job->start();
  }

 private:
  std::string service_;
  QObject jobs_;  // the running writes; they end with the store
};

}  // namespace

std::unique_ptr<SecretStore> MakeKeychainSecretStore(const std::string& service) {
  return std::make_unique<KeychainSecretStore>(service);
}
