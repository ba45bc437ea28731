/*
 * Turns a tournament status or a tournament event into the texts, costs and state that a lobby
 * entry shows, and carries out the player's claim and dismissal. FillFromStatus keeps the status
 * pointer, and the later queries, Claim and Dismiss work through it. Payment and completion are
 * marked on the status rather than on the entry, so they survive a refill from the same status.
 * Dismiss gives the status up, after which the tournament queries return empty or 0.
 */
#include "profile/player/TournamentEntry.h"

#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/OutsideText.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentEvent.h"
#include "profile/player/TournamentStatus.h"

#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

// A missing prize gives an empty text, while a prize of amount 0 still goes through the number
// formatting.
kelvstl::string EntryPrizeText(const PrizeInstance* prize) {
    return prize ? TournamentNumber(prize->mAmount) : kelvstl::string();
}

bool StandingInRange(const PrizeInstance* prize, int32_t standing) {
    return prize && prize->mMinPosition <= standing && standing <= prize->mMaxPosition;
}

const Tournament* TournamentOf(const TournamentStatus* status) { return status ? status->mTournament : nullptr; }

} // namespace

// The headline prizes: the first place's, the second place's and the one that follows the second
// place's range. A tournament without prizes shows the no-prize text three times; one with only
// some of these ranges leaves the missing ones' texts empty, and without a second-place range
// there is no range to follow, so the third text is empty too.
void TournamentEntry::FillPrizeTexts() {
    // Needs mStatus and its tournament to be set; FillFromStatus checks both before it calls this.
    const Tournament& tournament = *mStatus->mTournament;
    const bool finished = mStatus->mState == TournamentStatus::kStateEnded;
    const int32_t standing = tournament.mStanding;
    if (tournament.mPrizes.empty()) {
        mGoldPrizeText = mSilverPrizeText = mBronzePrizeText = kNoPrizeText;
        return;
    }
    const PrizeInstance* gold = tournament.FindPrizeForPosition(1);
    const PrizeInstance* silver = tournament.FindPrizeForPosition(2);
    // With a second-place range of 2 to 10 this looks up position 11.
    const PrizeInstance* bronze = silver ? tournament.FindPrizeForPosition(silver->mMaxPosition + 1) : nullptr;
    mGoldPrizeText = EntryPrizeText(gold);
    mSilverPrizeText = EntryPrizeText(silver);
    mBronzePrizeText = EntryPrizeText(bronze);
    for (const PrizeInstance* prize : {gold, silver, bronze}) {
        // Only ever set here, never cleared, so the caller must reset it first. Example: a final
        // standing of 7 lies in a silver range of 2 to 10 and sets it.
        if (finished && StandingInRange(prize, standing)) mInMedalRange = true;
    }
}

void TournamentEntry::FillFromStatus(TournamentStatus* status) {
    if (!status) return;
    mStatus = status;
    // Comes before any read of the status, so that the state and the tournament used below are the
    // refreshed ones.
    status->Refresh();
    mSpareText.clear();
    const Tournament* tournament = status->mTournament;
    // The status is already kept at this point, but the other fields still hold what an earlier
    // fill left.
    if (!tournament) return;
    mEndTime = tournament->mEndTime;
    mRawName = tournament->mName;
    mIcon = tournament->mIcon;
    mBgIcon = tournament->mBgIcon;
    mInGameBg = tournament->mInGameBg;
    mInGameBgFrenzy = tournament->mInGameBgFrenzy;
    mTaskTitle = TournamentString(tournament->mTaskTitle.c_str());
    mTaskDesc = TournamentString(tournament->mTaskDesc.c_str());
    // Must come before FillPrizeTexts, or a medal from an earlier fill would stay.
    mInMedalRange = false;
    mIsHoliday = tournament->mTournamentMode == Tournament::kModeHoliday;
    mIsRetro = tournament->mTournamentMode == Tournament::kModeRetro;
    FillPrizeTexts();
    mStandingPrizeText.clear();
    mIsFinished = false;
    const Requirement* first = tournament->mRequirements.GetAt(0);
    // A tournament open to everyone has no requirement; 0 keeps the lobby's order of the others.
    mRequirementValue = first ? first->mValue : 0;
    switch (status->mState) {
    case TournamentStatus::kStateNotJoined:
        mState = tournament->MeetsRequirements() ? kStateOpen : kStateLocked;
        // Before joining there is no rank to show, so the rank text carries the value of the first
        // requirement.
        mRankText = TournamentNumber(mRequirementValue);
        break;
    case TournamentStatus::kStateJoined:
        mRankText = TournamentOrdinal(tournament->mStanding);
        mState = kStateRunning;
        break;
    case TournamentStatus::kStateEnded: {
        mIsFinished = true;
        const PrizeInstance* prize = tournament->FindPrizeForPosition(tournament->mStanding);
        // Open only while the status has not been paid, so a refill after a claim does not offer
        // the prize again.
        mHasPrize = prize && !status->mPrizePaid;
        if (prize) mStandingPrizeText = TournamentNumber(prize->mAmount);
        // Relies on the medal flag that FillPrizeTexts has just worked out.
        mState = mInMedalRange ? kStateFinishedInMedals : kStateFinished;
        mRankText = TournamentOrdinal(tournament->mStanding);
        // The rank text goes into the template, so it has to be made first.
        mResultsText = TournamentTemplate("STRID_CORE_TUTORIAL_TOURNAMENTRESULTS", mRankText);
        break;
    }
    default: break;
    }
    mIsJoined = status->IsJoined();
    // A joined player pays the replay energy, anyone else the first-play energy.
    mEnergyCost = mIsJoined ? tournament->mReplayEnergy : tournament->mPlayEnergy;
    mEntryCostType = tournament->mEntryCostType;
    mEntryCost = tournament->mEntryCost;
    mReplayCostType = tournament->mReplayCostType;
    mReplayCost = tournament->mReplayCost;
    mTieBreakTimeSecs = tournament->mTieBreakTimeSecs;
    // The name as a card draws it: localised (the server may name a string id), then cut.
    mTitle = OutsideText::Bounded(TournamentString(tournament->mName.c_str()), OutsideText::kNameCharacters, "tournament name");
    mBannerText = TournamentString(tournament->mBannerText.c_str());
    mRuleTexts = tournament->mRuleTexts;
    mRuleLongTexts = tournament->mRuleLongTexts;
    mRequiredPowerUpIds = tournament->mRequiredPowerUpIds;
    // A finished tournament stays with the joined ones even when IsJoined says no.
    mGroup = mIsJoined || mIsFinished ? kGroupJoined : kGroupNotJoined;
}

// Leaves mStatus alone and reads only the event, which is not kept after the call.
void TournamentEntry::FillFromEvent(const TournamentEvent* event) {
    if (!event) return;
    mRawName = event->mName;
    mIcon = event->mIcon;
    mBgIcon = event->mBgImage;
    mEndTime = event->mEndTime;
    mState = kStateEvent;
    mTitle = OutsideText::Bounded(TournamentString(event->mName.c_str()), OutsideText::kNameCharacters, "tournament event name");
    mStripText = TournamentString(event->mStripText.c_str());
}

// Negative once the end has passed. With an end of 1000, server second 990 gives 10000 and 1005
// gives -5000, which FormatTimeSinceEnd turns into 5000.
int64_t TournamentEntry::GetMillisecondsLeft() const { return (mEndTime - TimeManager::GetServerTime()) * 1000; }

kelvstl::string TournamentEntry::FormatTimeLeft() const { return TournamentDuration(GetMillisecondsLeft()); }

kelvstl::string TournamentEntry::FormatTimeSinceEnd() const { return TournamentDuration(-GetMillisecondsLeft()); }

kelvstl::string TournamentEntry::GetTournamentName() const {
    const Tournament* tournament = TournamentOf(mStatus);
    return tournament ? tournament->mName : kelvstl::string();
}

int32_t TournamentEntry::GetTotalPlayers() const {
    const Tournament* tournament = TournamentOf(mStatus);
    return tournament ? tournament->mTotalPlayers : 0;
}

int32_t TournamentEntry::GetPrizeForStanding() const {
    const Tournament* tournament = TournamentOf(mStatus);
    // A standing of 0 finds no prize, so an unranked player gets 0.
    const PrizeInstance* prize = tournament ? tournament->FindPrizeForPosition(tournament->mStanding) : nullptr;
    return prize ? prize->mAmount : 0;
}

kelvstl::string TournamentEntry::FormatCost(int32_t cost) { return TournamentPrice(cost); }

// Pays the prize of an ended tournament once. The checks come first, then the state change, the
// statistics and the coins; the payment is then noted on the status and with StatsManager before
// the completion is sent.
void TournamentEntry::Claim() {
    const Tournament* tournament = TournamentOf(mStatus);
    if (!tournament || mStatus->mState != TournamentStatus::kStateEnded) return;
    // A prize inside the medal ranges keeps the status ended until it is dismissed, so the
    // status remembers the payment: a second claim would credit the coins again. A status made
    // again from a later answer still finds the payment with the player record.
    if (mStatus->mPrizePaid || StatsManager::IsTournamentPrizePaid(tournament->mTournamentId)) {
        // Copies a payment known only to StatsManager onto this status, so that a later fill sees
        // it too.
        mStatus->mPrizePaid = true;
        mHasPrize = false;
        return;
    }
    // Outside the medals the claim finishes the entry: the state leaves ended, and a further Claim
    // or Dismiss returns at its state check.
    if (!mInMedalRange) mStatus->mState = TournamentStatus::kStateCollected;
    mHasPrize = false;
    int32_t amount = 0;
    Json::OutsideAmount::Gain(GetPrizeForStanding(), Json::OutsideAmount::Kind::kCoins, amount, "tournament prize");
    if (StatsManager::HasInstance()) {
        StatsManager* stats = StatsManager::GetInstance();
        // The win is counted only for first place, the standing for every paid claim, even one
        // with an amount of 0.
        if (tournament->mStanding == 1) stats->OnTournamentEventChecked(kStatTournamentsWon, 1);
        stats->OnTournamentEvent(kStatTournamentStanding, tournament->mStanding);
    }
    if (amount != 0) {
        if (NetworkUserProfile* profile = CurrentNetworkProfile()) profile->AddCoins(amount, kReasonTournamentPrize, kelvstl::string());
    }
    mStatus->mPrizePaid = true;
    StatsManager::RememberTournamentPrizePaid(tournament->mTournamentId);
    // Works after either outcome above, because SendCompleted accepts both ended and collected.
    SendCompleted();
}

// Queues the completion command at most once per status. Returns false without a tournament,
// before the end, or when it was already sent.
bool TournamentEntry::SendCompleted() {
    const Tournament* tournament = TournamentOf(mStatus);
    if (!tournament) return false;
    if (mStatus->mState != TournamentStatus::kStateEnded && mStatus->mState != TournamentStatus::kStateCollected) return false;
    if (mStatus->mCompletionSent) return false;
    // Marked before the command is queued, so a call that arrives during the sweep cannot queue a
    // second one.
    mStatus->mCompletionSent = true;
    PlayerCommand command(PlayerCommand::kUpdateTournament);
    command.SetAbsolute("tournamentId", tournament->mTournamentId);
    command.SetAbsolute("value", 0);
    command.SetAbsolute("miniTargetScore", 0);
    command.SetAbsolute("completed", 1);
    QueuePlayerCommand(command);
    // Starts the sweep right after queueing, so the command must already be in the queue.
    SweepPlayerCommandsNow();
    return true;
}

void TournamentEntry::Dismiss() {
    if (!mStatus || mStatus->mState != TournamentStatus::kStateEnded) return;
    // Must run while mStatus is still set, since it reads the tournament through it. After a claim
    // it sends nothing more; without one, the completion goes out here and no prize is paid.
    SendCompleted();
    TournamentStatus* status = mStatus;
    // Cleared before the deletion, so the entry never points at a deleted status.
    mStatus = nullptr;
    if (StatsManager::HasInstance()) StatsManager::GetInstance()->DeleteTournamentStatus(status);
}

} // namespace Zazi::RivoriApp
