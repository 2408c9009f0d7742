#pragma once
// The HTTP exchange of the AI client, behind a small interface so that the
// client's logic can be tested without sockets.
#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <utility>

struct HttpRequest {
  QUrl url;
  QList<std::pair<QByteArray, QByteArray>> headers;
  QByteArray body;
};

struct HttpResult {
  // The HTTP status of the reply; 0 when no status arrived.
  int status = 0;
  // QNetworkReply::NetworkError of the exchange (0 when none).
  int error = 0;
  // The transport's description of the error (may hold the address).
  QString errorText;
  // The request was ended by Abort(), or by the transfer timeout.
  bool cancelled = false;
  bool timedOut = false;
  QByteArray body;
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Sends a POST and waits for its end, serving the event loop meanwhile.
  virtual HttpResult Post(const HttpRequest& request) = 0;
  // Ends a running Post early (from an event handler run while it waits).
  virtual void Abort() = 0;
};

// The transport over Qt Network: certificate and host-name verification on,
// redirects only to the same origin, a transfer timeout, and a fresh
// connection manager per request so no connection is ever reused across
// different trust settings.
class QtHttpTransport : public HttpTransport {
 public:
  struct Options {
    // Trusted in addition to the system's certificate authorities (tests).
    QList<QSslCertificate> extraCaCertificates;
    // No data for this long ends the request.
    int timeoutMs = 120000;
    // Bypass any proxy (tests on machines with proxy settings).
    bool noProxy = false;
  };
  QtHttpTransport() = default;
  explicit QtHttpTransport(Options options) : options_(std::move(options)) {}
  HttpResult Post(const HttpRequest& request) override;
  void Abort() override;

 private:
  Options options_;
  class QNetworkReply* running_ = nullptr;
  bool abortRequested_ = false;
};
