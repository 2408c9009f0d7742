/*
 * Implements the generateContent client: Init stores key, address and model, and AskWithContext
 * builds one long prompt from context files, extra lines, code and the user's prompt and may save
 * it to a file. Generate then posts it through the HttpTransport and returns the reply text as
 * lines. Failures go through Fail, which stores a redacted message in lastError_ and throws
 * GeminiApiError; AskWithContext then leaves that message as the only line of code before
 * rethrowing.
 */
#include "workbench/ai/gemini_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkReply>
#include <QStandardPaths>
#include <system_error>

#include "common/file_util.h"
#include "common/text.h"

namespace t = gemini_texts;

namespace {

std::string Latin1(const QString& s) { return s.toLatin1().toStdString(); }

// Every line followed by a line break, as a text list's whole text is.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
  to.insert(to.end(), lines.begin(), lines.end());
}

bool ProtocolError(int error) {
  return error >= QNetworkReply::ProtocolUnknownError && error <= QNetworkReply::ProtocolFailure;
}

bool RedirectRefused(int error) {
  return error == QNetworkReply::InsecureRedirectError || error == QNetworkReply::TooManyRedirectsError;
}

}  // namespace

GeminiClient::GeminiClient(Options options, std::unique_ptr<HttpTransport> transport)
    : options_(std::move(options)), transport_(std::move(transport)) {}

std::filesystem::path GeminiClient::DefaultPromptFile() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (dir.isEmpty()) return {};
  return std::filesystem::path(dir.toStdString()) / t::kPromptFile;
}

void GeminiClient::Init(const std::string& key, const std::string& url, const std::string& model) {
  key_ = key;
  url_ = url;
  model_ = model;
  // A name read from a file with CR LF line ends keeps its CR otherwise.
  while (!model_.empty() && model_.back() == '\r') model_.pop_back();
  const std::string upper = UpperAscii(model_);
  // Preview and Gemma models (any case) and names containing "-001" are sent to the v1beta path:
  // ".../v1/models/" becomes ".../v1beta/models/", and only the first "/v1/" is replaced.
  if (upper.find("PREVIEW") != std::string::npos || upper.find("GEMMA") != std::string::npos ||
      model_.find("-001") != std::string::npos) {
    const size_t at = url_.find("/v1/");
    if (at != std::string::npos) url_.replace(at, 4, "/v1beta/");
  }
}

void GeminiClient::Abort() {
  if (transport_) transport_->Abort();
}

std::string GeminiClient::Redact(std::string text) const {
  if (key_.empty()) return text;
  // The key is also masked in its percent-encoded form, in case it appears inside an address in an
  // error text.
  const std::string encoded = QUrl::toPercentEncoding(QString::fromLatin1(key_)).toStdString();
  for (const std::string& secret : {key_, encoded}) {
    // The search resumes after the three inserted characters, so the mask itself is never searched
    // again.
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
      text.replace(at, secret.size(), "***");
  }
  return text;
}

void GeminiClient::Fail(const std::string& message) {
  lastError_ = Redact(message);
  throw GeminiApiError(lastError_);
}

QUrl GeminiClient::RequestUrl() {
  const QUrl base(QString::fromLatin1(url_), QUrl::StrictMode);
  // Only an https address with a host and no query or fragment is accepted.
  if (!base.isValid() || base.scheme() != "https" || base.host().isEmpty() || base.hasQuery() || base.hasFragment())
    Fail(t::kNotHttps + url_);
  if (model_.empty()) Fail(t::kNoModel);
  for (unsigned char c : model_) {
    // Control characters, space, DEL and the delimiters / ? # are refused so the model name stays
    // a single path segment.
    if (c <= ' ' || c == 0x7F || c == '/' || c == '?' || c == '#') Fail(t::kBadModel + ("\"" + model_ + "\""));
  }
  QUrl url = base;
  // The model is appended directly to the base path: "/v1beta/models/" with model "gemini-pro"
  // gives "/v1beta/models/gemini-pro:generateContent".
  url.setPath(base.path(QUrl::FullyDecoded) + QString::fromLatin1(model_) + ":generateContent", QUrl::DecodedMode);
  return url;
}

QJsonObject GeminiClient::BuildRequest(const std::string& prompt) {
  QJsonObject part{{"text", QString::fromLatin1(prompt)}};
  QJsonObject content{{"parts", QJsonArray{part}}};
  // Shape: {"contents":[{"parts":[{"text":prompt}]}]}.
  return QJsonObject{{"contents", QJsonArray{content}}};
}

std::string GeminiClient::ParseReply(const QByteArray& reply) {
  if (TrimCtl(reply.toStdString()).empty()) Fail(t::kEmptyResponse);
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(reply, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    // The user sees the bare parser message; the raised error says where it came from.
    lastError_ = Redact(Latin1(parseError.errorString()));
    throw GeminiApiError(t::kParseError + lastError_);
  }
  const QJsonObject root = doc.object();
  // Missing keys or indices yield an undefined value instead of throwing, so a reply without
  // candidates falls through to the error checks.
  const QJsonValue text = root["candidates"][0]["content"]["parts"][0]["text"];
  if (text.isString()) return Latin1(text.toString());
  const QJsonValue message = root["error"]["message"];
  // An error object's message is reported; any other JSON without text ends in the no-content
  // failure.
  if (!message.isUndefined() && !message.isNull()) Fail(t::kApiError + Latin1(message.toVariant().toString()));
  Fail(t::kNoContent);
}

std::vector<std::string> GeminiClient::Generate(const std::vector<std::string>& prompt) {
  lastError_.clear();
  HttpRequest request;
  request.url = RequestUrl();
  for (unsigned char c : key_) {
    // Control characters in the key would break the header line, so they are refused before
    // anything is sent.
    if (c < ' ' || c == 0x7F) Fail(t::kBadKey);
  }
  request.body = QJsonDocument(BuildRequest(JoinLines(prompt))).toJson(QJsonDocument::Compact);
  // The key travels in a header, never in the address (addresses end up in
  // error texts, proxy and server logs).
  request.headers = {{"Content-Type", "application/json"}, {t::kKeyHeader, QByteArray::fromStdString(key_)}};

  const HttpResult result = transport_->Post(request);
  // A cancel, a timeout or a refused redirect fails first; other transport errors count only when
  // no HTTP status arrived.
  if (result.cancelled) Fail(t::kCancelled);
  if (result.timedOut) Fail(std::string(t::kNetworkError) + t::kTimedOut);
  if (RedirectRefused(result.error)) Fail(t::kNetworkError + Latin1(result.errorText));
  // A reply with a status is judged by its body: the service explains its
  // 4xx and 5xx answers in "error.message".
  if (result.status == 0 && result.error != QNetworkReply::NoError) {
    if (ProtocolError(result.error)) Fail(t::kHttpError + Latin1(result.errorText));
    Fail(t::kNetworkError + Latin1(result.errorText));
  }
  return SplitLines(ParseReply(result.body));
}

void GeminiClient::AskWithContext(const std::vector<std::string>& prompt, const std::vector<std::string>& contextNames,
                                  const std::vector<std::string>& extra, std::vector<std::string>& code) {
  lastError_.clear();
  try {
    std::vector<std::string> full;
    for (const auto& name : contextNames) {
      const std::filesystem::path file = options_.contextDir / name;
      std::error_code ec;
      // Context files that do not exist are skipped silently; one that exists but cannot be read
      // stops the request.
      if (!std::filesystem::exists(file, ec)) continue;
      std::string bytes;
      if (!ReadFileBytes(file, bytes)) Fail("Can't read file " + file.string());
      Append(full, SplitLines(bytes));
    }
    Append(full, extra);
    // The end-of-context marker, set between blank lines, separates the background text from the
    // code and prompt.
    Append(full, {"", t::kEndOfContext, ""});
    if (!code.empty()) {
      full.push_back("<CODE>");
      Append(full, code);
      Append(full, {"</CODE>", ""});
    }
    // Until the reply arrives, code holds the contacting text; success and failure both replace
    // it.
    code = {t::kContacting};
    full.push_back("<PROMPT>");
    Append(full, prompt);
    full.push_back("</PROMPT>");

    // An empty promptFile turns saving off; otherwise the folder is created first and a failed
    // write stops the request.
    if (!options_.promptFile.empty()) {
      std::error_code ec;
      std::filesystem::create_directories(options_.promptFile.parent_path(), ec);
      std::string error;
      if (!TryWriteFileAtomic(options_.promptFile, JoinLines(full), &error)) Fail(error);
    }
    code = Generate(full);
    // Generate cleared lastError_ and did not fail, so after success this appends an empty line.
    code.push_back(lastError_);
  } catch (const GeminiApiError&) {
    // The caller's code receives the redacted error text before the exception moves on.
    code = {lastError_};
    throw;
  }
}
