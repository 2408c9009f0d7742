#pragma once
// The per-user secret store that keeps the AI service key encrypted. The
// settings file holds only a reference to the stored secret, never the key.
#include <optional>
#include <string>

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // The secret stored under name; nothing when it is missing or the store
  // cannot be reached (error then says why).
  virtual std::optional<std::string> Read(const std::string& name, std::string* error) = 0;
  // Stores (or, for an empty value, removes) the secret; false when the store
  // cannot be reached.
  virtual bool Write(const std::string& name, const std::string& value, std::string* error) = 0;
};

// The text stored in the settings file in place of the key: a reference to
// the secret store's entry.
inline constexpr char kSecretRefPrefix[] = "secret-store:";

// Log warnings about the AI key.
inline constexpr char kKeyStoreMissing[] =
    "Warning: No secret store available. The Gemini API key is kept for this run only and not saved.";
inline constexpr char kKeyStoreReadFailed[] = "Warning: The Gemini API key could not be read from the secret store.";
