/*
 * Posts one request over Qt Network and waits for it in a nested event loop. While it waits, the
 * running reply is kept in running_, so Abort, called from an event handler, can end it. The
 * reply's status, error, origin of a cancel and body are copied into an HttpResult before the
 * reply is deleted.
 */
#include "workbench/ai/http_transport.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

HttpResult QtHttpTransport::Post(const HttpRequest& request) {
  QNetworkAccessManager manager;
  if (options_.noProxy) manager.setProxy(QNetworkProxy::NoProxy);

  QNetworkRequest req(request.url);
  for (const auto& [name, value] : request.headers) req.setRawHeader(name, value);
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
  if (!options_.extraCaCertificates.isEmpty()) {
    QList<QSslCertificate> cas = ssl.caCertificates();
    cas += options_.extraCaCertificates;
    ssl.setCaCertificates(cas);
  }
  req.setSslConfiguration(ssl);
  // Same scheme, host and port only: the key header never follows a
  // redirect elsewhere, and never to plain http.
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
  req.setTransferTimeout(options_.timeoutMs);

  // Reset before sending, so an Abort from an earlier request does not mark this one as cancelled.
  abortRequested_ = false;
  QNetworkReply* reply = manager.post(req, request.body);
  running_ = reply;
  // A reply that has already finished skips the loop, which would otherwise wait for a finished
  // signal that has already come.
  if (!reply->isFinished()) {
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  // Cleared before the reply is deleted below, so a later Abort never reaches a deleted reply.
  running_ = nullptr;

  HttpResult result;
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid()) result.status = status.toInt();
  result.error = reply->error();
  result.errorText = reply->errorString();
  // Both Abort and the transfer timeout end the reply with OperationCanceledError, and
  // abortRequested_ is what tells the two apart.
  if (reply->error() == QNetworkReply::OperationCanceledError) {
    result.cancelled = abortRequested_;
    result.timedOut = !abortRequested_;
  }
  result.body = reply->readAll();
  delete reply;
  return result;
}

void QtHttpTransport::Abort() {
  abortRequested_ = true;
  if (running_) running_->abort();
}
