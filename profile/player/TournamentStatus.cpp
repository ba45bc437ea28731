#include "profile/player/TournamentStatus.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/Tournament.h"

#include <unordered_map>

namespace Zazi::RivoriApp {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

TournamentStatus::TournamentStatus(Tournament* tournament) : mTournament(tournament) { Refresh(); }

TournamentStatus::~TournamentStatus() { ClearStandings(); }

void TournamentStatus::Refresh() {
    if (!mTournament || !mTournament->HasStanding()) {
        mState = kStateNotJoined;
    } else if (mTournament->HasEnded()) {
        if (mState != kStateCollected) mState = kStateEnded;
    } else {
        mState = kStateJoined;
    }
    mShownState = mState;
}

void TournamentStatus::SetScore(int32_t score) {
    if (score == mCurrentScore) return;
    mCurrentScore = score;
    if (score > mBestScore) mBestScore = score;
    if (score > 0 && mState == kStateNotJoined) mState = kStateJoined;
}

// A score is a sum of a game's counts; it stays at the largest value rather than wrap.
void TournamentStatus::AddScore(int32_t delta) { SetScore(SaturatingAdd(mCurrentScore, delta)); }

void TournamentStatus::ResetForRound(int32_t best) {
    mBestScore = best;
    SetScore(0);
    mCurrentMiniTargetScore = 0;
}

void TournamentStatus::ClearStandings() {
    for (TournamentStanding* row : mStandings) delete row;
    mStandings.clear();
    mDetailsLoaded = false;
    mTiedCount = 0;
    mOwnRow = nullptr;
    mRivalRow = nullptr;
}

void TournamentStatus::FillStandings(Json::JsonDomNode* standings) {
    int32_t ownScore = 0;
    int32_t ownPosition = -1;
    if (standings && standings->mKind == Json::JsonDomNode::kKindArray) {
        const auto& elements = standings->AsJsonDomArray()->mElements;
        NetworkUserProfile* profile = CurrentNetworkProfile();
        const kelvstl::string me = profile ? profile->GetRivoriId() : kelvstl::string();
        for (size_t i = 0; i < elements.size(); ++i) {
            // Past the rows a list shows, only the player's own row is kept: an answer of any
            // length costs one row each for the first ones and a look at the id of the others.
            if (i >= kMaxRows) {
                kelvstl::string id;
                if (me.empty() || ownPosition != -1 || !JsonUtil::GetString(JsonUtil::GetMember(elements[i], "rivoriId"), id) || id != me) continue;
            }
            auto* row = new TournamentStanding();
            row->ReadFromJson(elements[i], mTournament);
            row->mIndex = static_cast<int32_t>(i);
            if (row->mIsMe && ownPosition == -1) {
                if (mTournament) {
                    // A row without a rank the rule passes keeps the rank the record gave.
                    if (row->mStanding > 0) mTournament->mStanding = row->mStanding;
                    mTournament->mValue = row->mValue;
                    mTournament->mMiniTargetScore = row->mMiniTargetScore;
                }
                ownPosition = row->mStanding;
                ownScore = row->mValue;
            }
            mStandings.push_back(row);
        }
    }
    ScanTies(ownScore, ownPosition);
}

void TournamentStatus::ScanTies(int32_t score, int32_t position) {
    mOwnRow = nullptr;
    mRivalRow = nullptr;
    bool passedOwn = false;
    for (TournamentStanding* row : mStandings) {
        if (row->mIsMe && !mOwnRow) {
            mOwnRow = row;
            passedOwn = true;
            continue;
        }
        if (row->mValue != score) continue;
        ++mTiedCount;
        // The last tied row above the player, or, with none above, the first one below; a row
        // sharing the player's position is never the rival.
        if (position >= 1 && row->mStanding != position && (!mRivalRow || !passedOwn)) mRivalRow = row;
    }
    // Counted once per score, so a long answer costs one pass, not one per pair of rows.
    std::unordered_map<int32_t, int32_t> rowsPerScore;
    for (const TournamentStanding* row : mStandings) ++rowsPerScore[row->mValue];
    for (TournamentStanding* row : mStandings) row->mIsTied = rowsPerScore[row->mValue] > 1;
}

const TournamentStanding* TournamentStatus::FindOwnRow() const {
    for (const TournamentStanding* row : mStandings) {
        if (row->mIsMe) return row;
    }
    return nullptr;
}

bool TournamentStatus::HasOwnRowWithScore() const {
    const TournamentStanding* own = FindOwnRow();
    return own && own->mValue > 0;
}

TournamentStatus::GameCost TournamentStatus::NextGameCost() const {
    if (!mTournament) return {};
    const bool replay = IsJoined();
    return {replay ? mTournament->mReplayCostType : mTournament->mEntryCostType, replay ? mTournament->mReplayCost : mTournament->mEntryCost};
}

bool TournamentStatus::HasTieBreakRival() const { return mTiedCount > 0 && mImprovedBest && mOwnRow && mRivalRow; }

} // namespace Zazi::RivoriApp
