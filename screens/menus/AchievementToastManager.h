#pragma once
// The queue of achievement and battle-tier toasts: events are collected as they happen anywhere
// in the game and shown one at a time as the popup "Popup_AchievementToast", each only while no
// other popup is open, so that toasts never stack on popups or on each other.
//
// An achievement is queued by its goal's id and its progress record is looked up only when its
// toast opens: the statistics manager may rebuild its records (goals reloaded, player data
// replaced) while a toast waits, and a record kept by pointer would then be gone.
#include "runtime/GameTimeControlled.h"
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"

#include <cstdint>
#include <vector>

namespace Zazi::RivoriApp::ViewControllers::Achievements {

class AchievementToastManager : public GameFoundation::GameTimeControlled,
                                public GameFoundation::Singleton<AchievementToastManager>,
                                public Messaging::IHandler {
public:
    // A goal of the achievement kind completed; the payload is its progress record.
    static constexpr unsigned int kMsgAchievementCompleted = 847;

    struct QueuedToast {
        // 0 an achievement; 1 or 2 a battle tier or star lost.
        int32_t mTierKind = 0;
        // The achievement's goal; 0 for a tier toast.
        int32_t mGoalId = 0;
    };

    ~AchievementToastManager() override;

    void Init();
    void Shutdown();
    bool HandleMessage(unsigned int id, void* data) override;
    // The battles lobby's toast of a tier change (kind 1 or 2).
    void EnqueueTierToast(int32_t kind);
    void Enqueue(const QueuedToast& toast);
    // Opens the front toast once no popup is open.
    void Update(int64_t nowMs, int32_t tickMs) override;

    const std::vector<QueuedToast>& GetQueue() const { return mQueue; }

private:
    std::vector<QueuedToast> mQueue;
    bool mSubscribed = false;
};

} // namespace Zazi::RivoriApp::ViewControllers::Achievements
