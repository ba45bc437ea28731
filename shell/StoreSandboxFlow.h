#pragma once
// The store's local sandbox as the application sets it up: the operator's setting that chooses
// it and names its catalogue, and the confirmation popup every sandbox purchase asks the player
// through, marked as a sandbox. Without the setting the store stays the Linux default.
namespace Zazi::RivoriApp {

// The environment variable naming the sandbox's catalogue file (ours ships as
// assets/Assets/Sandbox/StoreSandbox.json); unset, the store cannot be reached.
inline constexpr const char* kStoreSandboxVariable = "VUDUDA_STORE_SANDBOX";

// The SDK's store settings the variable answers: "VantaStoreProvider" ("sandbox") and
// "VantaSandboxCatalogue" (the file); null for every other key and without the variable.
const char* StoreSandboxSetting(const char* key);
// True while the variable is set: the sandbox's receipts are then checked on this machine,
// never posted to a game server, which would not know its key.
bool StoreSandboxChosen();
// Installs the confirmation popup on the sandbox store, when the store is the sandbox.
void InstallStoreSandboxConfirmation();

} // namespace Zazi::RivoriApp
