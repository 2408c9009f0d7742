/*
 * Tests GeminiClient in two ways: with a FakeTransport that records each HttpRequest and returns a
 * fixed HttpResult, and over real TLS against the local HttpsTestServer through QtHttpTransport.
 * The fake-based tests cover several things: the v1 to v1beta address rule, the exact request,
 * which addresses, model names and keys are refused, the message for each reply or exchange
 * failure, and how AskWithContext assembles and saves the prompt. The client is set up with Init
 * and then asked with Generate or AskWithContext. Each failure raises GeminiApiError, and the same
 * text is kept in LastError. The TLS tests record every Qt log message and check that none of
 * them, and no raised message, contains the key.
 */
#include "workbench/ai/gemini_client.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QStandardPaths>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/file_util.h"
#include "https_test_server.h"
#include "tests/common/test_support.h"

namespace t = gemini_texts;
using Lines = std::vector<std::string>;

namespace {

// The key passed to Init in every test. The TLS tests search each logged line, each raised message
// and LastError for this text.
const char kKey[] = "TESTKEY-SECRET";

// Every message Qt logs while a test runs (the key must be in none of them).
std::vector<std::string>& QtLog() {
  // Function-local static, so the capture-less handler below can reach it. qInstallMessageHandler
  // only takes a plain function pointer. SetUp clears it before each TLS test.
  static std::vector<std::string> log;
  return log;
}
// Records the message text only; the type and context are ignored.
void RecordQtMessage(QtMsgType, const QMessageLogContext&, const QString& msg) { QtLog().push_back(msg.toStdString()); }

// A transport that records the request and returns a given result.
class FakeTransport : public HttpTransport {
 public:
  // Returned unchanged by every Post. Each test or the fixture sets it before asking.
  HttpResult result;
  // Every request the client handed over, in order. An empty list proves that a refusal happened
  // before the transport was reached.
  std::vector<HttpRequest> requests;
  HttpResult Post(const HttpRequest& request) override {
    requests.push_back(request);
    return result;
  }
  // Nothing to stop, because Post returns at once.
  void Abort() override {}
};

// Only status and body are set; the error, errorText, timedOut and cancelled fields keep their
// defaults, so this looks like a completed exchange.
HttpResult Reply(int status, const QByteArray& body) {
  HttpResult r;
  r.status = status;
  r.body = body;
  return r;
}

// Builds the smallest successful body, {"candidates":[{"content":{"parts":[{"text":...}]}}]},
// which is the path the client reads the answer text from.
QByteArray Answer(const QString& text) {
  QJsonObject part{{"text", text}};
  QJsonObject root{{"candidates", QJsonArray{QJsonObject{{"content", QJsonObject{{"parts", QJsonArray{part}}}}}}}};
  return QJsonDocument(root).toJson();
}

class ClientWithFake : public ::testing::Test {
 protected:
  // Every fixture test starts from host h.example and model m1, with a 200 reply whose text
  // "a\r\nb\n" Generate splits on both CR LF and LF into {"a","b"}.
  ClientWithFake() {
    auto transport = std::make_unique<FakeTransport>();
    // Raw pointer kept before the move. The client then owns the transport, and the pointer stays
    // valid as long as client lives.
    fake = transport.get();
    // Context files are looked up in dir/ai and the prompt is saved to dir/data/LatestPrompt.txt.
    // The data folder does not exist yet; the save in AskWithContext makes it.
    client = std::make_unique<GeminiClient>(GeminiClient::Options{dir / "ai", dir / "data" / "LatestPrompt.txt"},
                                            std::move(transport));
    // Init only stores the settings. The refusal tests show that the checks run in Generate.
    client->Init(kKey, "https://h.example/v1/models/", "m1");
    fake->result = Reply(200, Answer("a\r\nb\n"));
  }
  // Runs f, which must raise GeminiApiError; returns its message.
  std::string Raised(const std::function<void()>& f) {
    try {
      f();
    } catch (const GeminiApiError& e) {
      return e.what();
    }
    // Reached only when f returned normally. The empty result then fails the caller's comparison
    // too.
    ADD_FAILURE() << "no GeminiApiError";
    return {};
  }
  // Declared before client, so it is destroyed after it. The temporary folder outlives every file
  // access the client makes.
  TempDir dir;
  FakeTransport* fake;
  std::unique_ptr<GeminiClient> client;
};

TEST_F(ClientWithFake, V1BetaRuleTable) {
  struct Case {
    const char* url;
    const char* model;
    const char* stored;
  } cases[] = {
      {"https://h/v1/models/", "gemini-1.5-flash", "https://h/v1/models/"},
      {"https://h/v1/models/", "gemma-3", "https://h/v1beta/models/"},
      {"https://h/v1/models/", "x-preview", "https://h/v1beta/models/"},
      {"https://h/v1/models/", "Gemini-PREVIEW", "https://h/v1beta/models/"},
      {"https://h/v1/models/", "GeMmA", "https://h/v1beta/models/"},
      {"https://h/v1/models/", "text-bison-001", "https://h/v1beta/models/"},
      {"https://h/v1/models/", "text-bison-002", "https://h/v1/models/"},
      {"https://h/V1/models/", "gemma", "https://h/V1/models/"},            // the match is case-exact
      {"https://h/v1/v1/models/", "gemma", "https://h/v1beta/v1/models/"},  // only the first
      {"https://h/v1beta/models/", "gemma", "https://h/v1beta/models/"},
  };
  for (const auto& c : cases) {
    // Init may be called again on the same client; it replaces the previous settings without
    // sending anything.
    client->Init(kKey, c.url, c.model);
    EXPECT_EQ(client->BaseUrl(), c.stored) << c.url << " " << c.model;
  }
}

TEST_F(ClientWithFake, RequestAddressHeadersAndBody) {
  // Each prompt line is followed by "\n" and all lines go out as one text part. The answer keeps
  // no empty line after its final line end.
  EXPECT_EQ(client->Generate({"x\xE9", "y"}), (Lines{"a", "b"}));  // no trailing empty line
  ASSERT_EQ(fake->requests.size(), 1u);
  const HttpRequest& r = fake->requests[0];
  // The request address is the stored base, then the model, then ":generateContent".
  EXPECT_EQ(r.url.toString().toStdString(), "https://h.example/v1/models/m1:generateContent");
  // The prompt byte 0xE9 arrives as its two-byte UTF-8 form, so each prompt byte is taken as one
  // character.
  EXPECT_EQ(r.body.toStdString(), "{\"contents\":[{\"parts\":[{\"text\":\"x\xC3\xA9\\ny\\n\"}]}]}");
  using H = std::pair<QByteArray, QByteArray>;
  // Exactly these two headers, in this order. The key travels only in its own header, never in the
  // address.
  EXPECT_EQ(r.headers, (QList<H>{{"Content-Type", "application/json"}, {"x-goog-api-key", kKey}}));
  // A success leaves LastError empty.
  EXPECT_EQ(client->LastError(), "");
}

// A trailing CR, as left by a model name read from a CR LF file, is dropped before the model is
// checked. Otherwise it would fall under the refusal of blanks below.
TEST_F(ClientWithFake, ModelNameFromCrLfFileIsTrimmed) {
  client->Init(kKey, "https://h.example/v1/models/", "gemini-2.0-flash\r");
  client->Generate({"p"});
  EXPECT_EQ(fake->requests.at(0).url.path().toStdString(), "/v1/models/gemini-2.0-flash:generateContent");
}

TEST_F(ClientWithFake, RefusesAddressesAndNamesThatRewriteTheAddress) {
  struct Case {
    const char* url;
    const char* model;
    std::string message;
  } cases[] = {
      {"http://h.example/v1/models/", "m1", std::string(t::kNotHttps) + "http://h.example/v1/models/"},
      {"ftp://h.example/v1/models/", "m1", std::string(t::kNotHttps) + "ftp://h.example/v1/models/"},
      {"h.example/v1/models/", "m1", std::string(t::kNotHttps) + "h.example/v1/models/"},
      {"https://h.example/v1/models/?x=1", "m1", std::string(t::kNotHttps) + "https://h.example/v1/models/?x=1"},
      {"https://h.example/v1/models/", "", t::kNoModel},
      {"https://h.example/v1/models/", "a/b", std::string(t::kBadModel) + "\"a/b\""},
      {"https://h.example/v1/models/", "a?b", std::string(t::kBadModel) + "\"a?b\""},
      {"https://h.example/v1/models/", "a#b", std::string(t::kBadModel) + "\"a#b\""},
      {"https://h.example/v1/models/", "a b", std::string(t::kBadModel) + "\"a b\""},
      {"https://h.example/v1/models/", "a\tb", std::string(t::kBadModel) + "\"a\tb\""},
  };
  for (const auto& c : cases) {
    client->Init(kKey, c.url, c.model);
    // Init accepts every case; Generate raises and stores the same text in LastError.
    EXPECT_EQ(Raised([&] { client->Generate({"p"}); }), c.message) << c.url << " " << c.model;
    EXPECT_EQ(client->LastError(), c.message);
  }
  // None of the refused cases reached the transport.
  EXPECT_TRUE(fake->requests.empty());
  // A key holding a line break would add a header line of its own. It is refused with kBadKey, and
  // again nothing is sent.
  client->Init("key\r\nX-Injected: 1", "https://h.example/v1/models/", "m1");
  EXPECT_EQ(Raised([&] { client->Generate({"p"}); }), t::kBadKey);
  EXPECT_TRUE(fake->requests.empty());
}

// A body with an "error" object wins whatever the status, even 200, and gives "API Error: " plus
// its message. An empty or blank body gives kEmptyResponse. Valid JSON without text at
// candidates[0].content.parts, including a top-level array, gives kNoContent.
TEST_F(ClientWithFake, ReplyTable) {
  struct Case {
    HttpResult result;
    std::string message;
  } cases[] = {
      {Reply(400, R"({"error":{"code":400,"message":"API key not valid.","status":"INVALID_ARGUMENT"}})"),
       "API Error: API key not valid."},
      {Reply(200, R"({"error":{"message":"bad"}})"), "API Error: bad"},
      {Reply(200, " \r\n"), t::kEmptyResponse},
      {Reply(200, ""), t::kEmptyResponse},
      {Reply(200, R"({"candidates":[]})"), t::kNoContent},
      {Reply(200, R"({"candidates":[{"content":{"parts":[]}}]})"), t::kNoContent},
      {Reply(200, "[1]"), t::kNoContent},
  };
  for (const auto& c : cases) {
    fake->result = c.result;
    EXPECT_EQ(Raised([&] { client->Generate({"p"}); }), c.message) << c.result.body.toStdString();
    EXPECT_EQ(client->LastError(), c.message);
  }
  // Text that is not JSON: the raised error says so, the last error is the
  // parser's bare message, and it is not wrapped again as a network error.
  for (int status : {200, 404, 500}) {
    fake->result = Reply(status, "<html>");
    const std::string message = Raised([&] { client->Generate({"p"}); });
    EXPECT_FALSE(client->LastError().empty());
    EXPECT_EQ(message, t::kParseError + client->LastError()) << status;
  }
}

// Exchanges that end with an error field and no usable body. The error field decides the message,
// so the 307 with InsecureRedirectError is reported like a refused connection.
TEST_F(ClientWithFake, ExchangeFailuresWithoutStatus) {
  HttpResult protocol;
  protocol.error = QNetworkReply::ProtocolFailure;
  // The key sits in a query inside the transport's text. The expected message shows it replaced by
  // "***".
  protocol.errorText = QString("Error transferring https://h/?key=") + kKey + " - bad";
  HttpResult network;
  network.error = QNetworkReply::ConnectionRefusedError;
  network.errorText = "Connection refused";
  HttpResult timedOut;
  timedOut.error = QNetworkReply::OperationCanceledError;
  // A timed-out reply has no errorText. The message is kNetworkError followed by kTimedOut.
  timedOut.timedOut = true;
  HttpResult cancelled;
  cancelled.error = QNetworkReply::OperationCanceledError;
  // A cancelled exchange gives kCancelled on its own, without the network prefix.
  cancelled.cancelled = true;
  HttpResult redirect = Reply(307, "");
  redirect.error = QNetworkReply::InsecureRedirectError;
  redirect.errorText = "Insecure redirect";
  struct Case {
    HttpResult result;
    std::string message;
  } cases[] = {
      {protocol, "HTTP-Error: Error transferring https://h/?key=*** - bad"},
      {network, "A Network- or Systemerror occurred: Connection refused"},
      {timedOut, std::string(t::kNetworkError) + t::kTimedOut},
      {cancelled, t::kCancelled},
      {redirect, "A Network- or Systemerror occurred: Insecure redirect"},
  };
  for (const auto& c : cases) {
    fake->result = c.result;
    EXPECT_EQ(Raised([&] { client->Generate({"p"}); }), c.message);
    EXPECT_EQ(client->LastError(), c.message);
  }
}

// Context files are read from the ai folder in the order given, with CR LF turned into LF. A
// missing file is skipped without error. The program lines follow, then an empty line, the
// end-of-context marker, an empty line and the PROMPT block.
TEST_F(ClientWithFake, AskWithContextAssemblesAndSavesThePrompt) {
  std::filesystem::create_directories(dir / "ai");
  WriteFileAtomic(dir / "ai" / "intro.txt", "I1\r\nI2\r\n");
  WriteFileAtomic(dir / "ai" / "sxb.txt", "S1\n");
  Lines code;
  client->AskWithContext({"do it"}, {"intro.txt", "missing.txt", "sxb.txt"}, {"<Program>", "P", "</Program>"}, code);
  // Unlike Generate, AskWithContext keeps an empty last line after the final "\n" of "a\r\nb\n".
  EXPECT_EQ(code, (Lines{"a", "b", ""}));
  const std::string expected =
      "I1\nI2\nS1\n<Program>\nP\n</Program>\n\n=== end of context ===\n\n<PROMPT>\ndo it\n</PROMPT>\n";
  std::string saved;
  ASSERT_TRUE(ReadFileBytes(dir / "data" / "LatestPrompt.txt", saved));
  // The saved file and the text sent are the same bytes.
  EXPECT_EQ(saved, expected);
  auto sent = QJsonDocument::fromJson(fake->requests.at(0).body)["contents"][0]["parts"][0]["text"].toString();
  EXPECT_EQ(sent.toStdString(), expected);

  // Code in question goes into a CODE block before the request.
  code = {"10 X", "20 Y"};
  client->AskWithContext({"p"}, {}, {}, code);
  ASSERT_TRUE(ReadFileBytes(dir / "data" / "LatestPrompt.txt", saved));
  EXPECT_EQ(saved, "\n=== end of context ===\n\n<CODE>\n10 X\n20 Y\n</CODE>\n\n<PROMPT>\np\n</PROMPT>\n");
}

// On failure the code lines are replaced by one line holding the message, which is also raised.
TEST_F(ClientWithFake, AskWithContextFailureLeavesTheErrorInCode) {
  fake->result = Reply(400, R"({"error":{"message":"x"}})");
  Lines code{"old"};
  EXPECT_EQ(Raised([&] { client->AskWithContext({"p"}, {}, {}, code); }), "API Error: x");
  EXPECT_EQ(code, (Lines{"API Error: x"}));
}

// Both failures happen before sending: the prompt is saved and the context is read before the
// transport is called.
TEST_F(ClientWithFake, FileErrorsShowTheRealErrorAndSendNothing) {
  // The prompt file's folder is a file.
  WriteFileAtomic(dir / "data", "not a folder");
  Lines code{"old"};
  const std::string message = Raised([&] { client->AskWithContext({"p"}, {}, {}, code); });
  EXPECT_NE(message.find("LatestPrompt.txt"), std::string::npos) << message;
  EXPECT_EQ(code, Lines{message});
  EXPECT_EQ(client->LastError(), message);

  // A context file that exists but cannot be read (here: a folder).
  std::filesystem::create_directories(dir / "ai" / "intro.txt");
  const std::string readError = Raised([&] { client->AskWithContext({"p"}, {"intro.txt"}, {}, code); });
  EXPECT_EQ(readError, "Can't read file " + (dir / "ai" / "intro.txt").string());
  EXPECT_EQ(code, Lines{readError});
  EXPECT_TRUE(fake->requests.empty());
}

// Test mode points the standard locations at a test folder, so the check does not depend on the
// user's real data folder. It is switched off again at the end.
TEST(GeminiPromptFile, LivesInThePerUserDataFolder) {
  QStandardPaths::setTestModeEnabled(true);
  const auto file = GeminiClient::DefaultPromptFile();
  EXPECT_EQ(file.filename(), "LatestPrompt.txt");
  EXPECT_EQ(file.parent_path().string(),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString());
  QStandardPaths::setTestModeEnabled(false);
}

// --- Against a local HTTPS server ---

class ClientOverTls : public ::testing::Test {
 protected:
  // TestCerts makes the certificates once per process. ASSERT stops the test here if openssl could
  // not make them. The previous handler is saved for TearDown.
  void SetUp() override {
    QtLog().clear();
    previous_ = qInstallMessageHandler(RecordQtMessage);
    ASSERT_FALSE(TestCerts().server.isNull());
  }
  void TearDown() override {
    // The previous handler is restored first, so the check below runs without the recorder.
    qInstallMessageHandler(previous_);
    for (const auto& line : QtLog()) EXPECT_EQ(line.find(kKey), std::string::npos) << line;
  }
  std::unique_ptr<GeminiClient> Client(bool trustCa = true, int timeoutMs = 5000) {
    QtHttpTransport::Options o;
    if (trustCa) o.extraCaCertificates = {TestCerts().ca};
    o.timeoutMs = timeoutMs;
    o.noProxy = true;
    return std::make_unique<GeminiClient>(GeminiClient::Options{dir.path() / "ai", dir.path() / "LatestPrompt.txt"},
                                          std::make_unique<QtHttpTransport>(o));
  }
  // Sends one request; returns the raised message (empty after a success).
  std::string Ask(GeminiClient& client, quint16 port, const char* model, Lines* answer = nullptr,
                  const char* host = "127.0.0.1") {
    client.Init(kKey, "https://" + std::string(host) + ":" + std::to_string(port) + "/v1/models/", model);
    try {
      // An empty result means success, so callers compare with "" to assert that nothing was
      // raised.
      Lines result = client.Generate({"x\xE9"});
      if (answer) *answer = result;
      return {};
    } catch (const GeminiApiError& e) {
      // Every failure over TLS is checked for the key, in both the raised text and LastError.
      EXPECT_EQ(std::string(e.what()).find(kKey), std::string::npos) << e.what();
      EXPECT_EQ(client.LastError().find(kKey), std::string::npos) << client.LastError();
      return e.what();
    }
  }
  TempDir dir;
  QtMessageHandler previous_ = nullptr;
};

TEST_F(ClientOverTls, SuccessSendsUtf8AndTheKeyOnlyInItsHeader) {
  HttpsTestServer server(TestCerts().server, TestCerts().serverKey);
  // The answer holds U+00E9 and comes back as the single byte 0xE9, the reverse of the prompt's
  // conversion.
  server.reply.body = Answer(QString("A\n") + QChar(0xE9));
  auto client = Client();
  Lines answer;
  EXPECT_EQ(Ask(*client, server.port(), "m1", &answer), "");
  EXPECT_EQ(answer, (Lines{"A", "\xE9"}));
  ASSERT_EQ(server.requests.size(), 1u);
  const auto& r = server.requests[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/v1/models/m1:generateContent");
  // The server lower-cases header names, so lookups use lower case.
  EXPECT_EQ(r.headers.value("content-type"), "application/json");
  EXPECT_EQ(r.headers.value("x-goog-api-key"), kKey);
  EXPECT_EQ(r.body.toStdString(), "{\"contents\":[{\"parts\":[{\"text\":\"x\xC3\xA9\\n\"}]}]}");
  // The key appears only in its header, not in the request target.
  EXPECT_FALSE(r.target.contains(kKey));
}

TEST_F(ClientOverTls, V1BetaModelsUseTheBetaPath) {
  HttpsTestServer server(TestCerts().server, TestCerts().serverKey);
  server.reply.body = Answer("ok");
  auto client = Client();
  // "gemma-x" contains "gemma", so the request goes out on the v1beta path.
  EXPECT_EQ(Ask(*client, server.port(), "gemma-x"), "");
  ASSERT_EQ(server.requests.size(), 1u);
  EXPECT_EQ(server.requests[0].target, "/v1beta/models/gemma-x:generateContent");
}

// The status line does not decide the outcome; the body does, as with the fake transport. An empty
// message marks a body that is not JSON, and the expected text is then kParseError followed by
// LastError.
TEST_F(ClientOverTls, RepliesAreJudgedByTheirBody) {
  struct Case {
    int status;
    QByteArray reason, body;
    std::string message;  // empty: a parse error
  } cases[] = {
      {400, "Bad Request", R"({"error":{"code":400,"message":"API key not valid.","status":"INVALID_ARGUMENT"}})",
       "API Error: API key not valid."},
      {200, "OK", R"({"error":{"message":"bad key"}})", "API Error: bad key"},
      {404, "Not Found", "<html>", ""},
      {500, "Internal Server Error", "oops", ""},
      {200, "OK", "", t::kEmptyResponse},
      {200, "OK", R"({"candidates":[]})", t::kNoContent},
      {200, "OK", "not json", ""},
  };
  HttpsTestServer server(TestCerts().server, TestCerts().serverKey);
  for (const auto& c : cases) {
    server.reply.status = c.status;
    server.reply.reason = c.reason;
    server.reply.body = c.body;
    // A fresh client for each case, so no state carries over between replies.
    auto client = Client();
    const std::string message = Ask(*client, server.port(), "m1");
    if (c.message.empty()) {
      EXPECT_FALSE(client->LastError().empty()) << c.status;
      EXPECT_EQ(message, t::kParseError + client->LastError()) << c.status;
    } else {
      EXPECT_EQ(message, c.message) << c.status;
      EXPECT_EQ(client->LastError(), c.message);
    }
  }
  // Exactly one request per case: no reply caused a retry.
  EXPECT_EQ(server.requests.size(), std::size(cases));
}

// Every refusal message starts with kNetworkError, whatever stopped the exchange.
TEST_F(ClientOverTls, RefusedExchangesAreNetworkErrors) {
  const std::string net = t::kNetworkError;
  {  // Certificate from a CA the client does not trust.
    HttpsTestServer server(TestCerts().server, TestCerts().serverKey);
    auto client = Client(false);
    const std::string m = Ask(*client, server.port(), "m1");
    EXPECT_EQ(m.rfind(net, 0), 0u) << m;
    EXPECT_NE(m.find("SSL"), std::string::npos) << m;
    // The handshake fails before any HTTP is sent, so the server records no request.
    EXPECT_TRUE(server.requests.empty());
  }
  {  // Certificate for another host name.
    HttpsTestServer server(TestCerts().other, TestCerts().otherKey);
    auto client = Client();
    const std::string m = Ask(*client, server.port(), "m1");
    EXPECT_EQ(m.rfind(net, 0), 0u) << m;
    EXPECT_TRUE(server.requests.empty());
  }
  {  // Nobody listens.
    // The port is read from a server that is destroyed at the end of the inner block, so nothing
    // listens on it afterwards.
    quint16 port;
    {
      HttpsTestServer server(TestCerts().server, TestCerts().serverKey);
      port = server.port();
    }
    auto client = Client();
    const std::string m = Ask(*client, port, "m1");
    EXPECT_EQ(m.rfind(net, 0), 0u) << m;
    EXPECT_EQ(client->LastError(), m);
  }
  {  // The server never answers.
    HttpsTestServer server(TestCerts().server, TestCerts().serverKey);
    server.reply.silent = true;
    // Timeout of 1000 ms against a server that records the request but never answers. The message
    // is exactly kNetworkError followed by kTimedOut.
    auto client = Client(true, 1000);
    EXPECT_EQ(Ask(*client, server.port(), "m1"), net + t::kTimedOut);
    EXPECT_EQ(server.requests.size(), 1u);
  }
}

// The redirect target is localhost on another port. Its certificate is valid there, so the refusal
// comes from the change of origin and not from TLS. The other server records nothing.
TEST_F(ClientOverTls, RedirectToAnotherOriginIsNotFollowed) {
  HttpsTestServer other(TestCerts().server, TestCerts().serverKey);
  other.reply.body = Answer("stolen");
  HttpsTestServer server(TestCerts().server, TestCerts().serverKey);
  server.reply.status = 307;
  server.reply.reason = "Temporary Redirect";
  server.reply.headers = {
      {"Location", "https://localhost:" + QByteArray::number(other.port()) + "/v1/models/m1:generateContent"}};
  auto client = Client();
  const std::string m = Ask(*client, server.port(), "m1");
  EXPECT_EQ(m.rfind(t::kNetworkError, 0), 0u) << m;
  EXPECT_EQ(server.requests.size(), 1u);
  EXPECT_TRUE(other.requests.empty());
}

}  // namespace
