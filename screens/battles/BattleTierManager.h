#pragma once
// The battle tiers: the tier table and the quest reward weights, loaded from their two
// coefficient files at start-up; tier keys (tier name, "-", sub-tier number) turned into tier
// and sub-tier numbers; the kind of tier change the player has just had, the view that shows
// a change, its acknowledgement to the server; and the top players of each tier. The server
// decides a player's tier, the client only names, orders and shows tiers. Main thread only.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"
#include "screens/battles/BattleTier.h"
#include "screens/framework/BubbleNotificationManager.h"

#include <cstdint>
#include <memory>

namespace Zazi::RivoriApp {

enum BattleTierChange : int32_t {
    kBattleTierChangeNone = 0,
    kBattleTierChangeTierDown = 1,
    kBattleTierChangeTierUp = 2,
    kBattleTierChangeSubTierUp = 3,
    kBattleTierChangeSubTierDown = 4,
};

class BattleTierManager : public Messaging::IHandler,
                          public Zazi::GameFoundation::Singleton<BattleTierManager>,
                          public BubbleNotificationManager::IBattleTierChanges {
public:
    // Check for a tier change and open the view that shows it.
    static constexpr uint32_t kMsgCheckTierChange = 347;
    static constexpr uint32_t kMsgTiersLoaded = 905;
    // The battle-leaderboard tutorial is done: a change opens the tier information.
    static constexpr int32_t kUnlockBattleLeaderboardTutorial = 1135;
    // Top players are kept for tiers 1 to 5, at positions 0 to kTopPlayerPositionLimit.
    static constexpr int32_t kTopPlayerTiers = 5;
    static constexpr int32_t kTopPlayerPositionLimit = 3;

    struct TierKey {
        int32_t mTier = 0;
        int32_t mSubTier = 0;
    };

    BattleTierManager();
    ~BattleTierManager() override;
    BattleTierManager(const BattleTierManager&) = delete;
    BattleTierManager& operator=(const BattleTierManager&) = delete;

    // Loads the tiers and the quest weights and listens for the tier-change check.
    void Init();
    void Shutdown();
    // 347 checks for a tier change; every id answers false.
    bool HandleMessage(unsigned int id, void* data) override;

    void LoadTiers();
    void LoadQuestWeights();

    BattleTier* FindTier(int32_t index) const;
    // The first tier with exactly that name, or null (always for an empty name).
    BattleTier* FindTierByName(const kelvstl::string& name) const;
    int32_t GetTierCount() const { return static_cast<int32_t>(mTiers.size()); }
    // The index of the tier the key's name part names; -1 when none.
    int32_t GetTierIndex(const kelvstl::string& tierKey) const;
    // Tier index and sub-tier number of the key; both 0 when the tier is unknown.
    TierKey ParseTierKey(const kelvstl::string& tierKey) const;
    // The change from the profile's "PrevTier" to its "Tier" (a BattleTierChange).
    int32_t GetTierChange() const override;
    void UpdateDisplayedTierChange();
    void SetDisplayedTierChange(int32_t from, int32_t to);
    int32_t GetFromTierIndex() const { return mFromTierIndex; }
    int32_t GetToTierIndex() const { return mToTierIndex; }
    // Queues ackTierChange and asks for it to go out at once.
    void AckTierChange();

    // Appends each tier's top players from a getBattleTiersTopPlayers reply, ordered by rank.
    void ReadTopPlayers(Json::JsonDomNode* reply);
    // Null for a position outside 0..3, a tier outside 1..5, or past the end of the list.
    const BattleTierTopPlayer* GetTopPlayer(int32_t position, int32_t tierIndex) const;
    void ClearTopPlayers(int32_t tierIndex);

private:
    // The name part (before the first "-") and the number after it.
    static void SplitKey(const kelvstl::string& tierKey, kelvstl::string& name, int32_t& number);
    int32_t CurrentTierIndex() const;
    int32_t PreviousTierIndex() const;

    kelvstl::vector<std::unique_ptr<BattleTier>> mTiers;
    int32_t mFromTierIndex = 0;
    int32_t mToTierIndex = 0;
    // Tiers 1 to 5 at [0] to [4]; made by Init.
    std::unique_ptr<kelvstl::vector<BattleTierTopPlayer>[]> mTopPlayers;
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
