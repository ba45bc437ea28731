#pragma once
// Where every store transaction ends on the game's side: the store's outcome messages reach it
// on the game message server. The application owns the one instance and registers it at
// start-up.
#include "runtime/IHandler.h"

#include <cstdint>

namespace Zazi::RivoriApp {

// Stand-in until the store subsystem lands: it registers for the outcome messages and keeps the restore-popup request; grants, restores and popups are not built.
class RivoriServiceMessageListener : public Messaging::IHandler {
public:
    // Game messages of the store's outcomes; the restored purchase's is the store callbacks' own.
    // Payload non-null: show the coming restore result; null: do not.
    static constexpr uint32_t kMsgRestorePopupRequest = 532;
    static constexpr uint32_t kMsgRestoreFinished = 533;
    static constexpr uint32_t kMsgRestoreFinishedEmpty = 534;
    static constexpr uint32_t kMsgLatePurchaseCompleted = 588;
    static constexpr uint32_t kMsgPurchaseCompleted = 590;
    static constexpr uint32_t kMsgPurchaseFailed = 591;

    RivoriServiceMessageListener() = default;
    ~RivoriServiceMessageListener() override;
    RivoriServiceMessageListener(const RivoriServiceMessageListener&) = delete;
    RivoriServiceMessageListener& operator=(const RivoriServiceMessageListener&) = delete;

    // On the game server for the seven outcome messages; again is harmless.
    void Register();
    void Unregister();
    bool IsRegistered() const { return mRegistered; }

    bool HandleMessage(unsigned int id, void* data) override;
    bool IsRestorePopupRequested() const { return mRestorePopup; }

private:
    bool mRegistered = false;
    bool mRestorePopup = false;
};

} // namespace Zazi::RivoriApp
