#include "shell/StoreSandboxFlow.h"

#include "app/TextFormatting.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/framework/PaloSceneManager.h"
#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/store/VantaStoreProvider.h"
#include "sdk/store/VantaStoreSandbox.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kSandboxBuyIntention = "sandboxBuy";
constexpr const char* kSandboxCancelIntention = "sandboxCancel";

// One purchase's answer, given once: a popup closed without a choice (its close button, the
// back key, a popup dropped unshown) cancels the purchase as its record goes, so that the
// store never waits for an answer that cannot come.
class SandboxAnswer {
public:
    explicit SandboxAnswer(std::function<void(bool)> reply) : mReply(std::move(reply)) {}
    ~SandboxAnswer() { Give(false); }
    SandboxAnswer(const SandboxAnswer&) = delete;
    SandboxAnswer& operator=(const SandboxAnswer&) = delete;

    void Give(bool confirmed) {
        if (!mReply) return;
        std::function<void(bool)> reply = std::move(mReply);
        mReply = nullptr;
        // Answered from the main loop's next turn, outside the popup's own handling.
        Vanta::VantaMainRunLoop::scheduleTimer(0.0, false, [reply, confirmed] { reply(confirmed); });
    }

private:
    std::function<void(bool)> mReply;
};

void AskSandboxPlayer(const Vanta::VantaStoreProduct& product, std::function<void(bool)> reply) {
    auto answer = std::make_shared<SandboxAnswer>(std::move(reply));
    if (!PaloSceneManager::HasInstance()) return;  // nobody to ask: the answer cancels
    std::string content = product.mTitle;
    if (!product.mFormattedPrice.empty()) content += "\n" + product.mFormattedPrice;
    content += std::string("\n\n") + GetLocalizedText("STRID_CORE_STORE_SANDBOX_NOTE").c_str();
    PaloGenericPopUpButtonInfo* buttons = PaloGenericPopUpButtonInfo::Create();
    buttons->SetYesButton(kelvstl::string("STRID_CORE_GENERIC_BUY"), false, kelvstl::string(kSandboxBuyIntention));
    buttons->SetNoButton(kelvstl::string("STRID_CORE_GENERIC_CANCEL"), false, kelvstl::string(kSandboxCancelIntention));
    PaloGenericPopUpInfo* info = PaloGenericPopUpInfo::Create();
    info->SetButtonInfo(buttons);
    info->SetHeader(kelvstl::string("STRID_CORE_STORE_SANDBOX_TITLE"), false);
    info->SetContent(kelvstl::string(content.c_str()), true);
    info->mCallback = [answer](kelvstl::string intention) { answer->Give(intention == kSandboxBuyIntention); };
    PaloSceneManager::GetInstance()->ShowViewByName(kelvstl::string(PaloSceneGenericPopup::kViewName), info);
}

const char* SandboxFile() {
    const char* file = std::getenv(kStoreSandboxVariable);
    return file && *file ? file : nullptr;
}

} // namespace

bool StoreSandboxChosen() { return SandboxFile() != nullptr; }

const char* StoreSandboxSetting(const char* key) {
    const char* file = SandboxFile();
    if (!key || !file) return nullptr;
    if (std::strcmp(key, Vanta::kVantaStoreProviderSetting) == 0) return "sandbox";
    if (std::strcmp(key, Vanta::VantaStoreSandbox::kCatalogueSetting) == 0) return file;
    return nullptr;
}

void InstallStoreSandboxConfirmation() {
    auto sandbox = std::dynamic_pointer_cast<Vanta::VantaStoreSandbox>(Vanta::VantaStoreProvider::current());
    if (sandbox) sandbox->setConfirmer(&AskSandboxPlayer);
}

} // namespace Zazi::RivoriApp
