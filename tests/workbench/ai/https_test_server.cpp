/*
 * Provides a throwaway PKI and an HTTPS server for the client tests. TestCerts runs the openssl
 * command in a temporary folder once per process to make a test CA and two server certificates
 * signed by it. HttpsTestServer listens on loopback with a chosen certificate and calls Accept
 * when connections are pending. Accept buffers each socket's bytes until a full request has
 * arrived, then parses it, appends it to requests and writes the canned reply, unless that reply
 * is marked silent.
 */
#include "https_test_server.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>
#include <memory>

namespace {

// Waits up to 60 s. Returns false if openssl cannot be started, crashes or exits with a non-zero
// code, and records stderr and Qt's error text as a test failure. Callers chain the calls with &&
// so the first failure stops the rest.
bool RunOpenssl(const QString& dir, const QStringList& args) {
  QProcess p;
  p.setWorkingDirectory(dir);
  p.start("openssl", args);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << "openssl " << args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString()
                  << p.errorString().toStdString();
    return false;
  }
  return true;
}

// When the file cannot be opened, the returned bytes are empty, so the certificate or key built
// from them is null.
QByteArray ReadFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "cannot read " << path.toStdString();
  return f.readAll();
}

void WriteFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) ADD_FAILURE() << "cannot write " << path.toStdString();
  f.write(data);
}

// A server certificate signed by the test CA for the given alternative names.
bool MakeServerCert(const QString& dir, const QString& name, const QString& cn, const QByteArray& altNames) {
  // The extension file supplies the alternative names and the server-auth usage. The first call
  // makes an unencrypted P-256 key and a request; the second has the CA sign it for two days,
  // creating the serial file on first use.
  WriteFile(dir + "/" + name + ".ext", "subjectAltName=" + altNames + "\nextendedKeyUsage=serverAuth\n");
  return RunOpenssl(dir, {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                          name + ".key", "-out", name + ".csr", "-subj", "/CN=" + cn}) &&
         RunOpenssl(dir, {"x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                          "-out", name + ".pem", "-days", "2", "-extfile", name + ".ext"});
}

TestCertificates Generate() {
  TestCertificates certs;
  QTemporaryDir tmp;
  const QString dir = tmp.path();
  const bool ok =
      RunOpenssl(dir, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                       "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Quorvel Test CA", "-addext",
                       "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) &&
      MakeServerCert(dir, "srv", "127.0.0.1", "IP:127.0.0.1,DNS:localhost") &&
      MakeServerCert(dir, "other", "other.test", "DNS:other.test");
  // On any failed step the returned certificates and keys stay null, which TestCerts and the
  // fixture's SetUp report.
  if (!ok) return certs;
  certs.ca = QSslCertificate(ReadFile(dir + "/ca.pem"));
  certs.server = QSslCertificate(ReadFile(dir + "/srv.pem"));
  certs.serverKey = QSslKey(ReadFile(dir + "/srv.key"), QSsl::Ec);
  certs.other = QSslCertificate(ReadFile(dir + "/other.pem"));
  certs.otherKey = QSslKey(ReadFile(dir + "/other.key"), QSsl::Ec);
  return certs;
}

}  // namespace

const TestCertificates& TestCerts() {
  // Built on the first call only. The checks below run on every call, so each test that asks fails
  // when generation failed.
  static const TestCertificates certs = Generate();
  EXPECT_FALSE(certs.ca.isNull());
  EXPECT_FALSE(certs.serverKey.isNull());
  return certs;
}

HttpsTestServer::HttpsTestServer(const QSslCertificate& cert, const QSslKey& key) {
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.setLocalCertificate(cert);
  config.setPrivateKey(key);
  // The server asks for no client certificate.
  config.setPeerVerifyMode(QSslSocket::VerifyNone);  // no client certificates
  server_.setSslConfiguration(config);
  connect(&server_, &QTcpServer::pendingConnectionAvailable, this, &HttpsTestServer::Accept);
  // Port 0 lets the system pick a free port; port() reads it back.
  EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0)) << server_.errorString().toStdString();
}

void HttpsTestServer::Accept() {
  // Drains every pending connection, not just one per signal.
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    // One buffer per connection, shared by the lambda, so bytes from several readyRead signals add
    // up to one request.
    auto buffer = std::make_shared<QByteArray>();
    // The socket deletes itself once the client or disconnectFromHost closes it.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
      *buffer += socket->readAll();
      // Nothing is parsed until the blank line that ends the headers has arrived.
      const qsizetype end = buffer->indexOf("\r\n\r\n");
      if (end < 0) return;
      Request r;
      // Lines are split on '\n', and trimming drops the '\r' left at each end.
      const QList<QByteArray> lines = buffer->left(end).split('\n');
      const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
      r.method = first.value(0);
      r.target = first.value(1);
      for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Names are lower-cased. A repeated header keeps its last value, and a line without ':' or
        // starting with one is skipped.
        if (colon > 0) r.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
      }
      // A missing Content-Length counts as 0. For example, headers ending at index 100 with length
      // 20 need 124 buffered bytes before the body is taken.
      const qsizetype length = r.headers.value("content-length", "0").toLongLong();
      if (buffer->size() < end + 4 + length) return;
      r.body = buffer->mid(end + 4, length);
      // Cleared so later bytes on this connection would start a new request. Each reply closes the
      // connection anyway.
      buffer->clear();
      requests.push_back(r);
      // A silent reply still records the request but leaves the socket open and unanswered, so the
      // client runs into its timeout.
      if (reply.silent) return;
      QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " " + reply.reason + "\r\n";
      out += "Content-Type: application/json; charset=UTF-8\r\n";
      out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
      out += "Connection: close\r\n";
      for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
      // Extra headers such as a redirect's Location go after the fixed ones.
      out += "\r\n" + reply.body;
      socket->write(out);
      // Closes after the written reply has been sent, as required by the Connection: close header
      // above.
      socket->disconnectFromHost();
    });
  }
}
