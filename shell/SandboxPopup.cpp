#include "shell/SandboxPopup.h"

#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/framework/PaloSceneManager.h"
#include "sdk/core/VantaMainRunLoop.h"

#include <memory>

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kSandboxYesIntention = "sandboxYes";
constexpr const char* kSandboxNoIntention = "sandboxNo";

// One question's answer, given once: a popup closed without a choice answers no as its record
// goes, so that the sandbox never waits for an answer that cannot come.
class SandboxAnswer {
public:
    explicit SandboxAnswer(std::function<void(bool)> reply) : mReply(std::move(reply)) {}
    ~SandboxAnswer() { Give(false); }
    SandboxAnswer(const SandboxAnswer&) = delete;
    SandboxAnswer& operator=(const SandboxAnswer&) = delete;

    void Give(bool yes) {
        if (!mReply) return;
        std::function<void(bool)> reply = std::move(mReply);
        mReply = nullptr;
        // Answered from the main loop's next turn, outside the popup's own handling.
        Vanta::VantaMainRunLoop::scheduleTimer(0.0, false, [reply, yes] { reply(yes); });
    }

private:
    std::function<void(bool)> mReply;
};

} // namespace

void AskInSandboxPopup(const char* headerId, const std::string& content, const char* yesId, const char* noId,
                       std::function<void(bool)> reply) {
    auto answer = std::make_shared<SandboxAnswer>(std::move(reply));
    if (!PaloSceneManager::HasInstance()) return;  // nobody to ask: the answer is no
    PaloGenericPopUpButtonInfo* buttons = PaloGenericPopUpButtonInfo::Create();
    buttons->SetYesButton(kelvstl::string(yesId), false, kelvstl::string(kSandboxYesIntention));
    buttons->SetNoButton(kelvstl::string(noId), false, kelvstl::string(kSandboxNoIntention));
    PaloGenericPopUpInfo* info = PaloGenericPopUpInfo::Create();
    info->SetButtonInfo(buttons);
    info->SetHeader(kelvstl::string(headerId), false);
    info->SetContent(kelvstl::string(content.c_str()), true);
    info->mCallback = [answer](const kelvstl::string& intention) { answer->Give(intention == kSandboxYesIntention); };
    PaloSceneManager::GetInstance()->ShowViewByName(kelvstl::string(PaloSceneGenericPopup::kViewName), info);
}

} // namespace Zazi::RivoriApp
