#pragma once
// The per-user secret store that keeps the AI service key encrypted. The
// settings file holds only a reference to the stored secret, never the key.
#include <functional>
#include <optional>
#include <string>

class SecretStore {
 public:
  // The end of a write: ok, or false and why.
  using WriteDone = std::function<void(bool ok, const std::string& error)>;
  virtual ~SecretStore() = default;
  // The secret stored under name; nothing when it is missing or the store
  // cannot be reached (error then says why). Waits for the store's answer,
  // for a bounded time.
  virtual std::optional<std::string> Read(const std::string& name, std::string* error) = 0;
  // Starts storing (or, for an empty value, removing) the secret and returns
  // at once: the store may have to ask the user first (an unlock prompt).
  // done runs once, later, from the caller's event loop (never before Write
  // returns): false when the store refused, was cancelled, cannot be reached
  // or gave no answer within a bounded time.
  virtual void Write(const std::string& name, const std::string& value, WriteDone done) = 0;
};

// The text stored in the settings file in place of the key: a reference to
// the secret store's entry.
inline constexpr char kSecretRefPrefix[] = "secret-store:";

// Log warnings about the AI key.
inline constexpr char kKeyStoreMissing[] =
    "Warning: No secret store available. The Gemini API key is kept for this run only and not saved.";
inline constexpr char kKeyStoreReadFailed[] = "Warning: The Gemini API key could not be read from the secret store.";
