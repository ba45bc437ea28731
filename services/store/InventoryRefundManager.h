#pragma once
// Gives the player back what a game cost when that game never reached its end. A game's start
// writes its stake (entry fee, equipped power-ups and finisher, or a gold-rush game) into the
// device settings; a normal end erases it. A stake still there when the main menu next appears
// is given back and listed in the rewards popup, unless the application was inactive when it
// last went away (the player sent it away and it ended there), which drops it.
//
// Each stake carries a serial, and the serial of the last stake paid is kept in the player
// record, saved with the credit itself: a run that ends between the credit and the erasing of
// the record cannot pay the same stake again. With a game server set, the stake is not credited
// from the client's record alone: it is sent to the server, and what the server answers it gives
// back (never more than the record holds) is what is credited.
#include "profile/player/PaloGenericRewardInfo.h"
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

namespace NARC {
struct RefundStake;
}

class InventoryRefundManager : public Messaging::IHandler, public Zazi::GameFoundation::Singleton<InventoryRefundManager> {
public:
    // Game messages heard: a game launched once paid for (916), a finisher taken at a game's end
    // (983), a game's normal end (917, 918), the main menu attached (982). Sent: a gold-rush game
    // was given back (984).
    static constexpr uint32_t kMsgGameLaunched = 916;
    static constexpr uint32_t kMsgGameEnded = 917;
    static constexpr uint32_t kMsgLeftGame = 918;
    static constexpr uint32_t kMsgMainMenuAttached = 982;
    static constexpr uint32_t kMsgFinisherTaken = 983;
    static constexpr uint32_t kMsgGoldRushRefunded = 984;

    // "DeviceSettings.RefundType".
    enum RefundType : int32_t {
        kRefundNone = 0,
        kRefundCoins = 1,
        kRefundEnergy = 2,
        kRefundTickets = 3,
        kRefundGoldRushGame = 4,
        kRefundHelpers = 5,
        kRefundFeeAndHelpers = 6,
    };

    // The tutorial's power-up activation step: before it, nothing is refunded.
    static constexpr int32_t kUnlockPowerUpActivation = 1025;
    // The player record's and the telemetry's reason for a refund.
    static constexpr int32_t kReasonRefund = 30;

    ~InventoryRefundManager() override;
    InventoryRefundManager(const InventoryRefundManager&) = delete;
    InventoryRefundManager& operator=(const InventoryRefundManager&) = delete;

    // Registers for 917, 918, 916, 982 and 983 on the game server, and takes the game server's
    // answers to refund requests.
    void Init();
    void Shutdown();
    bool HandleMessage(unsigned int id, void* data) override;

    // Writes DeviceSettings.AppClosedManually and saves the device settings: true from the
    // moment the application resigns active until it is active again.
    void SetAppClosedManually(bool closed);

    // The steps the messages run, in the order of a game's life.
    void RecordRefund();
    void ClearRefund();
    // Drops the record when the application was left inactive; true when a stake is pending.
    bool CheckPendingRefund();
    void ApplyRefund();
    // The game server's answer to a refund request: granted with what it gives back, or refused.
    void TakeServerAnswer(const NARC::RefundStake& stake, bool granted, Json::JsonDomNode* answer);

    // The entries of the rewards popup not yet handed to it.
    const PaloGenericRewardList& GetRewards() const { return mRewards; }

private:
    friend class Zazi::GameFoundation::Singleton<InventoryRefundManager>;
    InventoryRefundManager() = default;

    // The stake recorded in the device settings.
    NARC::RefundStake ReadStake() const;
    int32_t RecordEquippedHelpers();
    bool IsStakePaid(int64_t serial) const;
    // Credits the stake's parts, no more than the caps; gold rush 0 or 1.
    void Credit(const NARC::RefundStake& stake, int32_t goldRushGames);
    void RefundCoins(int32_t amount);
    void RefundTickets(int32_t amount);
    void RefundEnergy(int32_t amount);
    void RefundHelper(int32_t id);
    void AddRewardEntry(int32_t kind, int32_t amount, int32_t id);
    // Keeps the serial as paid in the player record and saves the record with the credit.
    void MarkPaid(int64_t serial);
    void LogRefundTelemetry();
    void ShowRewards();

    bool mRegistered = false;
    PaloGenericRewardList mRewards;
};

} // namespace Zazi::RivoriApp
