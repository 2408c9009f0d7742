#pragma once
// A small HTTPS server for the AI client's tests: listens on 127.0.0.1, records
// every request and answers each with a canned reply. Certificates come from a
// test CA made with the openssl command at the first use.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <utility>
#include <vector>

struct TestCertificates {
  QSslCertificate ca;
  QSslCertificate server;  // for 127.0.0.1 and localhost
  QSslKey serverKey;
  QSslCertificate other;  // for other.test only
  QSslKey otherKey;
};

// Generates the CA and the two server certificates once per process; a test
// that calls this fails when openssl cannot be run.
const TestCertificates& TestCerts();

class HttpsTestServer : public QObject {
 public:
  struct Reply {
    int status = 200;
    QByteArray reason = "OK";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    bool silent = false;  // never answer
  };
  struct Request {
    QByteArray method;
    QByteArray target;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
  };

  HttpsTestServer(const QSslCertificate& cert, const QSslKey& key);
  quint16 port() const { return server_.serverPort(); }
  QByteArray Origin() const { return "https://127.0.0.1:" + QByteArray::number(port()); }
  void Close() { server_.close(); }

  Reply reply;
  std::vector<Request> requests;

 private:
  void Accept();
  QSslServer server_;
};
