#pragma once
// The ready-to-show record of one item of the tournament lobby: a tournament (from its status)
// or a promotional event. It gathers the localised titles, image names, the three headline
// prize texts, the rule texts, the costs, the player's rank text and a display state, so every
// tournament screen reads the same values, and it carries the player's actions on a finished
// tournament: claim, tell the server it is completed, dismiss. The statistics manager owns the
// entries and rebuilds them for the lobby.
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <vector>

namespace Zazi::RivoriApp {

class TournamentEvent;
class TournamentStatus;

class TournamentEntry {
public:
    using TextList = std::vector<kelvstl::string, kelvstl::allocator<kelvstl::string>>;
    using IdList = std::vector<int32_t, kelvstl::allocator<int32_t>>;

    // Display states.
    static constexpr int32_t kStateOpen = 0;
    static constexpr int32_t kStateResultsPending = 1;
    static constexpr int32_t kStateLocked = 2;
    static constexpr int32_t kStateRunning = 3;
    static constexpr int32_t kStateFinished = 4;
    static constexpr int32_t kStateFinishedInMedals = 5;
    static constexpr int32_t kStateExpired = 6;
    static constexpr int32_t kStateEvent = 7;
    // Groups of the lobby's order.
    static constexpr int32_t kGroupJoined = 1;
    static constexpr int32_t kGroupNotJoined = 2;
    // Statistics a claim reports, and the coin credit's reason.
    static constexpr int32_t kStatTournamentsWon = 36;
    static constexpr int32_t kStatTournamentStanding = 37;
    static constexpr int32_t kReasonTournamentPrize = 18;
    static constexpr const char* kNoPrizeText = "*No Prize*";

    TournamentEntry() = default;

    // Refreshes the status and fills every field from it and its tournament; null: nothing.
    void FillFromStatus(TournamentStatus* status);
    void Refresh() { FillFromStatus(mStatus); }
    // An event's lobby item (state 7, no status); null: nothing.
    void FillFromEvent(const TournamentEvent* event);

    // (end - server time) x 1000; negative after the end.
    int64_t GetMillisecondsLeft() const;
    kelvstl::string FormatTimeLeft() const;
    kelvstl::string FormatTimeSinceEnd() const;
    const kelvstl::string& GetIcon() const { return mIcon; }
    const kelvstl::string& GetRankText() const { return mRankText; }
    const kelvstl::string& GetTitle() const { return mTitle; }
    const kelvstl::string& GetRawName() const { return mRawName; }
    const kelvstl::string& GetStripText() const { return mStripText; }
    int32_t GetState() const { return mState; }
    // Empty, or 0, without a status or tournament.
    kelvstl::string GetTournamentName() const;
    int32_t GetTotalPlayers() const;
    // The coins of the prize for the player's standing; 0 when none.
    int32_t GetPrizeForStanding() const;
    // The price as the current language writes it short, every digit kept (1.5K, 1,5 тыс., 1,500).
    kelvstl::string FormatEntryCost() const { return FormatCost(mEntryCost); }
    kelvstl::string FormatReplayCost() const { return FormatCost(mReplayCost); }
    static kelvstl::string FormatCost(int32_t cost);

    // A finished tournament's prize: reports the win and the standing, credits the coins and
    // sends the completed update. Only for a status in state 5, and only once per status.
    void Claim();
    // Queues the completed update for a status in state 5 or 6 and sends it at once; false
    // (nothing sent) otherwise.
    bool SendCompleted();
    // For a status in state 5: the completed update, then the status goes from the statistics
    // manager's list and this entry forgets it.
    void Dismiss();

    kelvstl::string mSpareText;
    int64_t mEndTime = 0;
    kelvstl::string mIcon;
    kelvstl::string mBgIcon;
    kelvstl::string mGoldPrizeText = "10,000";
    kelvstl::string mSilverPrizeText = "4,000";
    kelvstl::string mBronzePrizeText = "1,000";
    TextList mRuleTexts;
    TextList mRuleLongTexts;
    kelvstl::string mRankText = "3";
    kelvstl::string mTitle = "Title";
    kelvstl::string mRawName;
    kelvstl::string mStripText;
    kelvstl::string mBannerText;
    int32_t mState = kStateOpen;
    // Null for event entries. Borrowed from the statistics manager.
    TournamentStatus* mStatus = nullptr;
    kelvstl::string mInGameBg;
    kelvstl::string mInGameBgFrenzy;
    kelvstl::string mTaskTitle;
    kelvstl::string mTaskDesc;
    bool mIsRetro = false;
    bool mIsFinished = false;
    bool mIsJoined = false;
    bool mInMedalRange = false;
    int32_t mEnergyCost = 4;
    bool mHasPrize = false;
    int32_t mRequirementValue = 0;
    int32_t mEntryCostType = 1;
    int32_t mEntryCost = 0;
    int32_t mReplayCostType = 1;
    int32_t mReplayCost = 0;
    int32_t mTieBreakTimeSecs = 0;
    int32_t mGroup = -1;
    bool mIsHoliday = false;
    kelvstl::string mResultsText;
    kelvstl::string mStandingPrizeText;
    IdList mRequiredPowerUpIds;

private:
    void FillPrizeTexts();
};

} // namespace Zazi::RivoriApp
