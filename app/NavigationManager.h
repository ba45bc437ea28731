#pragma once
// The history of visited screens: it watches the application state machine's navigation
// messages on the game server and answers the back message by sending the previous screen's
// message again. It never consumes a message, so the state machine acts on each of them too.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class NavigationManager : public GameFoundation::Singleton<NavigationManager>, public Messaging::IHandler {
public:
    static constexpr int32_t kMsgBack = 190;
    static constexpr int32_t kMainMenu = 21;

    NavigationManager() = default;
    // Leaves the game server, so that no message reaches a deleted manager.
    ~NavigationManager() override;
    NavigationManager(const NavigationManager&) = delete;
    NavigationManager& operator=(const NavigationManager&) = delete;

    bool HandleMessage(unsigned int id, void* data) override;
    // Ids 11 to 245 and 353 on the game server.
    virtual void Subscribe();
    virtual void Unsubscribe();
    virtual void PushHistory(int32_t id);

    int32_t GetCurrent() const { return mCurrent; }
    const kelvstl::vector<int32_t>& GetHistory() const { return mHistory; }

private:
    kelvstl::vector<int32_t> mHistory;
    int32_t mCurrent = kMainMenu;
};

// The English description of a coin-award reason; empty for an unknown code.
kelvstl::string GetTelemetryReasonName(int32_t code);

} // namespace Zazi::RivoriApp
