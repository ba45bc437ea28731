/*
 * Answers the SDK's store settings from one environment variable and gives the sandbox store its
 * confirmation popup. Nothing is cached: each question reads the variable again.
 */
#include "shell/StoreSandboxFlow.h"

#include "app/TextFormatting.h"
#include "sdk/store/VantaStoreProvider.h"
#include "shell/SandboxPopup.h"
#include "sdk/store/VantaStoreSandbox.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace Zazi::RivoriApp {

namespace {

void AskSandboxPlayer(const Vanta::VantaStoreProduct& product, std::function<void(bool)> reply) {
    std::string content = product.mTitle;
    if (!product.mFormattedPrice.empty()) content += "\n" + product.mFormattedPrice;
    content += std::string("\n\n") + GetLocalizedText("STRID_CORE_STORE_SANDBOX_NOTE").c_str();
    AskInSandboxPopup("STRID_CORE_STORE_SANDBOX_TITLE", content, "STRID_CORE_GENERIC_BUY", "STRID_CORE_GENERIC_CANCEL", std::move(reply));
}

const char* SandboxFile() {
    const char* file = std::getenv(kStoreSandboxVariable);
    // Set but empty counts as unset, so both give null and the sandbox is not chosen.
    return file && *file ? file : nullptr;
}

} // namespace

bool StoreSandboxChosen() { return SandboxFile() != nullptr; }

const char* StoreSandboxSetting(const char* key) {
    const char* file = SandboxFile();
    if (!key || !file) return nullptr;
    if (std::strcmp(key, Vanta::kVantaStoreProviderSetting) == 0) return "sandbox";
    // This points into the environment itself, so it holds only until the variable is changed.
    if (std::strcmp(key, Vanta::VantaStoreSandbox::kCatalogueSetting) == 0) return file;
    return nullptr;
}

void InstallStoreSandboxConfirmation() {
    auto sandbox = std::dynamic_pointer_cast<Vanta::VantaStoreSandbox>(Vanta::VantaStoreProvider::current());
    // The cast gives null for no provider or another kind, so this must run once the sandbox is
    // the current provider; earlier it installs nothing.
    if (sandbox) sandbox->setConfirmer(&AskSandboxPlayer);
}

} // namespace Zazi::RivoriApp
