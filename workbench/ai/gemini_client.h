#pragma once
// The client of the Gemini "generateContent" service: one prompt out, the
// generated text back, and the assembly of the programming assistant's prompt
// from context files, the program, the code in question and the request.
// Texts are 8-bit (Latin-1) byte strings; the service speaks UTF-8 JSON.
#include <QJsonObject>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "workbench/ai/http_transport.h"

// Every failure of the client; carries only its message.
class GeminiApiError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the assistant dialog needs of the client (tests pass a fake).
class GeminiService {
 public:
  virtual ~GeminiService() = default;
  virtual void Init(const std::string& key, const std::string& url, const std::string& model) = 0;
  // Builds the full prompt, saves it and asks the service. On success code
  // holds the answer's lines and one empty line; on failure code holds the
  // error as its only line and GeminiApiError is raised.
  virtual void AskWithContext(const std::vector<std::string>& prompt, const std::vector<std::string>& contextNames,
                              const std::vector<std::string>& extra, std::vector<std::string>& code) = 0;
  // Ends a running request early (called while AskWithContext waits).
  virtual void Abort() = 0;
  virtual void Done() = 0;
};

namespace gemini_texts {
inline constexpr char kContacting[] = "Contacting GEMINI...";
inline constexpr char kEndOfContext[] = "=== end of context ===";
inline constexpr char kHttpError[] = "HTTP-Error: ";
inline constexpr char kNetworkError[] = "A Network- or Systemerror occurred: ";
inline constexpr char kEmptyResponse[] = "API returned empty response.";
inline constexpr char kApiError[] = "API Error: ";
inline constexpr char kNoContent[] = "No valid content in API-response.";
inline constexpr char kParseError[] = "Error when parsing JSON-reply: ";
inline constexpr char kTimedOut[] = "The service did not answer in time.";
inline constexpr char kCancelled[] = "The request was cancelled.";
inline constexpr char kNotHttps[] = "The Gemini URL must be an https:// address without query or fragment: ";
inline constexpr char kNoModel[] = "No Gemini model is chosen.";
inline constexpr char kBadModel[] = "Invalid Gemini model name: ";
inline constexpr char kBadKey[] = "The Gemini API key contains invalid characters.";
inline constexpr char kPromptFile[] = "LatestPrompt.txt";
inline constexpr char kKeyHeader[] = "x-goog-api-key";
}  // namespace gemini_texts

class GeminiClient : public GeminiService {
 public:
  struct Options {
    // Where the context files are looked up (the program folder's lib/ai).
    std::filesystem::path contextDir;
    // Where the full prompt of the last request is written.
    std::filesystem::path promptFile;
  };
  GeminiClient(Options options, std::unique_ptr<HttpTransport> transport);

  // The per-user file for the last prompt: LatestPrompt.txt in the
  // application's data folder.
  static std::filesystem::path DefaultPromptFile();

  // Stores the key, the base address and the model. Models whose name holds
  // "PREVIEW" or "GEMMA" (any case) or "-001" are served under "/v1beta/":
  // the first "/v1/" of the address is changed.
  void Init(const std::string& key, const std::string& url, const std::string& model) override;
  void Done() override {}
  void Abort() override;
  // Sends the lines of prompt and returns the generated text's lines.
  std::vector<std::string> Generate(const std::vector<std::string>& prompt);
  void AskWithContext(const std::vector<std::string>& prompt, const std::vector<std::string>& contextNames,
                      const std::vector<std::string>& extra, std::vector<std::string>& code) override;

  static QJsonObject BuildRequest(const std::string& prompt);
  // The generated text of a reply body; raises GeminiApiError and sets
  // LastError() on failure.
  std::string ParseReply(const QByteArray& reply);

  // The message of the last failure, for the user; empty after a success.
  const std::string& LastError() const { return lastError_; }
  // The stored base address (after the v1beta rule).
  const std::string& BaseUrl() const { return url_; }

 private:
  [[noreturn]] void Fail(const std::string& message);
  QUrl RequestUrl();
  std::string Redact(std::string text) const;

  Options options_;
  std::unique_ptr<HttpTransport> transport_;
  std::string key_, url_, model_;
  std::string lastError_;
};
