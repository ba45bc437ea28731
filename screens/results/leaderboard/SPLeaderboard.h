#pragma once
// One single-player leaderboard as the screens show it: the rows of the current or the previous
// week in display order, its title and the reward and score tables derived from its
// coefficients. The manager rebuilds it in place; the screens only read it.
#include "animations/RewardItem.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"
#include "screens/results/leaderboard/SinglePlayerLeaderboardEntry.h"

#include <cstdint>
#include <memory>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

class SinglePlayerLeaderboardJsonHelper;

class SPLeaderboard {
public:
    using EntryPtr = std::shared_ptr<SinglePlayerLeaderboardEntry>;
    using EntryList = kelvstl::vector<EntryPtr>;
    // Rows of offline characters on every board, when that many are configured.
    static constexpr int32_t kOfflineRows = 10;
    // Ranks of the previous board that keep their rows, and the ranks whose reset reward shows.
    static constexpr int32_t kPreviousBoardRanks = 10;
    static constexpr const char* kPokeText = "STRID_CORE_POKE";
    static constexpr const char* kPreviousTitle = "STRID_CORE_SUMMARY_TWCHAMPS";
    static constexpr const char* kCurrentTitle = "STRID_CORE_GENERIC_FACEBOOKPLAY";

    explicit SPLeaderboard(int32_t kind);
    virtual ~SPLeaderboard();
    SPLeaderboard(const SPLeaderboard&) = delete;
    SPLeaderboard& operator=(const SPLeaderboard&) = delete;

    // Rebuilds every row from the answer (null: the player and the offline characters only).
    void Load(Json::JsonDomNode* response);
    void Clear() { mEntries.clear(); }

    EntryPtr GetEntry(int32_t index) const;
    int32_t GetEntryCount() const { return static_cast<int32_t>(mEntries.size()); }
    const EntryList& GetEntries() const { return mEntries; }
    EntryPtr GetPlayerEntry() const;
    EntryList::const_iterator FindPlayerEntry() const;
    int32_t GetPlayerIndex() const;
    int32_t GetPlayerRank() const;
    EntryPtr GetEntryByRank(int32_t rank) const;
    EntryPtr GetEntryAbovePlayer() const;
    kelvstl::string GetTitle() const { return mTitle; }
    // The player's stored score of this board's week.
    int32_t GetScore() const;
    int32_t CountFriendsWithScore() const;
    int32_t CountRankedEntries() const;
    int32_t GetRankForScore(int32_t score) const;
    kelvstl::vector<RewardItem> GetMysteryBoxRewards(const kelvstl::string& name) const;
    void ClaimRowReward(SinglePlayerLeaderboardEntry* row);
    // Exchanges two rows of the list (the panel's climb moves the player up a row at a time);
    // an index outside the list changes nothing.
    void SwapEntries(int32_t first, int32_t second);

    int32_t GetKind() const { return mKind; }
    int64_t GetSeed() const { return mSeed; }
    void SetSeed(int64_t seed) { mSeed = seed; }
    const SinglePlayerLeaderboardJsonHelper& GetCoefficients() const { return *mCoefficients; }
    const kelvstl::vector<int32_t>& GetScoreChallenges() const { return mScoreChallenges; }
    const kelvstl::vector<int32_t>& GetRankUpRewards() const { return mRankUpRewards; }
    const kelvstl::vector<int32_t>& GetResetRewards() const { return mResetRewards; }
    const kelvstl::vector<uint8_t>& GetOfflineCharacterOrder() const { return mOfflineCharacterOrder; }
    // The same every call on one seed: a signed step of 0.1 between 1.0 and 5.0 in magnitude.
    float GetScoreVariation() const;
    // The friends the server sent (all of them but the local player); public for the tests of the
    // logged-in board, which the desktop cannot sign in to reach.
    void AddServerEntries(Json::JsonDomNode* response);

private:
    void LoadCoefficients(const kelvstl::string& type);
    void SetTitle(const kelvstl::string& type);
    void PickOfflineCharacters();
    void BuildScoreChallenges();
    void BuildRewards(const kelvstl::vector<int32_t>& base, float multiplier, kelvstl::vector<int32_t>& out) const;
    void AddPlayerEntry();
    void AddOfflineCharacters();
    void SortEntries();
    void AssignRewards();
    void TrimPreviousLeaderboard();
    void InsertNextPlayerToBeat();
    void InsertFacebookLoginRow();
    void InsertInviteFriendsRow();
    void AssignRowTypes();
    void ShowPlayerAtPreviousRank();
    EntryPtr MakeSpecialRow(int32_t rowType) const;

    EntryList mEntries;
    int32_t mKind;
    kelvstl::string mTitle;
    SinglePlayerLeaderboardJsonHelper* mCoefficients;
    kelvstl::vector<int32_t> mScoreChallenges;
    kelvstl::vector<int32_t> mRankUpRewards;
    kelvstl::vector<int32_t> mResetRewards;
    kelvstl::vector<uint8_t> mOfflineCharacterOrder;
    int64_t mSeed = 0;
};

} // namespace Zazi::RivoriApp
