#pragma once
// Whether the main menu shows a notification bubble on the buttons that lead to something new:
// the bonus board, the statistics, the inbox and the battles lobby. The manager keeps no state:
// every answer is worked out on request from the managers that own the data. The bonus board and
// the battles live above the screen framework, so they hand in their part when they are created.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class BubbleNotificationManager : public Zazi::GameFoundation::Singleton<BubbleNotificationManager>, public Messaging::IHandler {
public:
    // The player's spins as the bonus board last read them, and whether a board is loaded to
    // spin on.
    class IBonusBoardSpins {
    public:
        virtual ~IBonusBoardSpins() = default;
        virtual int32_t GetCachedSpinCount() const = 0;
        virtual bool IsBoardLoaded() const = 0;
    };
    // The battle-tier change (see kTierUp and kSubTierUp).
    class IBattleTierChanges {
    public:
        virtual ~IBattleTierChanges() = default;
        virtual int32_t GetTierChange() const = 0;
    };
    // Tier changes that earn a bubble: a higher tier, or a higher sub-tier in the same tier.
    static constexpr int32_t kTierUp = 2;
    static constexpr int32_t kSubTierUp = 3;

    // Not owned; null unregisters. Without a source its bubble does not show.
    static void SetBonusBoardSpins(const IBonusBoardSpins* source);
    static void SetBattleTierChanges(const IBattleTierChanges* source);

    void Init() {}
    void Shutdown() {}
    // The manager listens for no message.
    bool HandleMessage(unsigned int, void*) override { return true; }

    bool HasBonusBoardBubble() const;
    // A bonus board is loaded (false without one registered).
    static bool IsBonusBoardLoaded();
    // A challenge or an achievement whose reward waits to be claimed.
    bool HasStatsBubble() const;
    // An unread inbox message while the command manager was online when last refreshed.
    bool HasInboxBubble() const;
    bool HasBattlesBubble() const;
};

} // namespace Zazi::RivoriApp
