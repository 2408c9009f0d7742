// Replies of the AI service -> the client's reply handling (the JSON parser
// and what it picks out), through a transport that hands back the input as
// the reply: the first byte is the HTTP status class, the second the
// transport's error code, the rest the body.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "workbench/ai/gemini_client.h"

namespace {
// Replies of the service are a few KiB of JSON.
constexpr size_t kMaxInput = 64 * 1024;

class ReplyTransport : public HttpTransport {
 public:
  explicit ReplyTransport(HttpResult result) : result_(std::move(result)) {}
  HttpResult Post(const HttpRequest&) override { return result_; }
  void Abort() override {}

 private:
  HttpResult result_;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return -1;
  fuzz::ScratchRun run;
  fuzz::Input in(data, size);
  const uint8_t status = in.Byte();
  HttpResult result;
  result.status = status < 0x80 ? 200 : (status & 0x40 ? 400 : 0);
  result.error = in.Byte() & 7;
  result.errorText = "transport error";
  const std::string_view body = in.Rest();
  result.body = QByteArray(body.data(), static_cast<qsizetype>(body.size()));

  GeminiClient client({fuzz::Scratch::Get() / "ai", fuzz::Scratch::Get() / "LatestPrompt.txt"},
                      std::make_unique<ReplyTransport>(result));
  client.Init("KEY", "https://h.example/v1/models/", "m1");
  try {
    client.Generate({"PROMPT"});
  } catch (const GeminiApiError&) {
  }
  return 0;
}
