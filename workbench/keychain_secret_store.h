#pragma once
// The desktop's secret service (through QtKeychain) as the workbench's
// secret store.
#include <memory>
#include <string>

#include "workbench/model/secret_store.h"

// The secret store under the given service name. No insecure fallback:
// without a secret service every call fails.
std::unique_ptr<SecretStore> MakeKeychainSecretStore(const std::string& service);
