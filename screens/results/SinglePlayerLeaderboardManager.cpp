/*
 * Keeps this week's and last week's single-player leaderboards up to date and drives what depends
 * on them: the weekly reset popup, the rank before the last game and the telemetry. RequestUpdate
 * decides whether to ask the server; the answer comes back through HandleMessage, is stored in the
 * user profile and goes to LoadLeaderboards, which fills the boards and posts that they were
 * rebuilt. Offline, or after a failure with an empty board, the stored response takes the same
 * path. The settings store holds the update time, the previous rank and score, and the pending
 * end-of-game flag.
 */
#include "screens/results/SinglePlayerLeaderboardManager.h"

#include "data/json/JsonDomNode.h"
#include "game/core/RivoriRand.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/results/leaderboard/SPLeaderboard.h"
#include "server/CloudSaveMessages.h"
#include "server/CommandBase.h"
#include "server/CommandManager.h"
#include "server/CommandSweeperBase.h"
#include "server/GetPlayerProfileCommand.h"
#include "server/StoreGameDataCommand.h"
#include "server/UpdateTournamentCommand.h"
#include "server/AckGlobalRewardClaimCommand.h"
#include "services/social/SocialNetworkWrapper.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <algorithm>
#include <cstdlib>

namespace Zazi::RivoriApp {

namespace {

using NARC::CommandManager;

constexpr const char16_t* kLastUpdateKey = u"DeviceSettings.lastLeaderboardUpdateTimestamp";
constexpr const char16_t* kMaxWaitKey = u"SinglePlayerLeaderboardData.MaxWaitTimeMsForLeaderboardUpdate";
constexpr const char16_t* kPreviousRankKey = u"DeviceSettings.SPLBUserPreviousRank";
// The previous rank and score belong to the player whose id is saved under kUserIdKey;
// PreviousValue compares that id before it trusts them.
constexpr const char16_t* kPreviousScoreKey = u"DeviceSettings.SPLBUserPreviousScore";
constexpr const char16_t* kEndGamePendingKey = u"DeviceSettings.SPLBEndGameEventPending";
constexpr const char16_t* kTopShownKey = u"DeviceSettings.TopSingleplayerLeaderboardShown";
constexpr const char16_t* kUserIdKey = u"DeviceSettings.UserId";
constexpr const char16_t* kWeeklyWrapKey = u"CoreMechanicsCoefficients.IsWeeklyWrapEnabled";
// A plain single-player game.
constexpr int32_t kGameModeSinglePlayer = 0;

// The constructor and destructor both walk this list, so a new case in HandleMessage also needs
// its id here or it is never delivered.
constexpr uint32_t kHandledMessages[] = {
    NetworkUserProfile::kMessageProfileReplaced,
    NetworkUserProfile::kMessageProfileEdited,
    NARC::GetSinglePlayerLeaderboardCommand::kMessageAnswered,
    NARC::SinglePlayerLeaderboardQuery::kMessageFailed,
    NARC::CommandSweeperBase::kMessageGameServerAnswered,
    NARC::GetGameDataCommand::kMessageLoadedQuiet,
    PaloSceneManager::kMsgLeaveForResults,
    CommandManager::kMessageGameStarting,
    SinglePlayerLeaderboardManager::kMessageFriendsLoaded,
    SinglePlayerLeaderboardManager::kMessageSocialSessionClosed,
    CloudSave::kMsgDownloadAccepted,
};

JsonSettingsStore* Store() { return JsonSettingsStore::GetInstance(); }
UserProfile* LeaderboardUserProfile() { return UserProfile::GetInstance(); }
NetworkUserProfile* Network() { return LeaderboardUserProfile()->GetNetworkUserProfile(); }

void Post(uint32_t id) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessagePost(id);
}

int64_t SyncedServerTime() { return TimeManager::GetInstance()->GetSyncedServerTime(); }

} // namespace

bool SinglePlayerLeaderboardManager::IsSocialLoggedIn() {
    return SocialNetworkWrapper::HasInstance() && SocialNetworkWrapper::GetInstance()->IsLoggedIn();
}

SinglePlayerLeaderboardManager::SinglePlayerLeaderboardManager()
    : mCurrent(new SPLeaderboard(kCurrentLeaderboard)), mPrevious(new SPLeaderboard(kPreviousLeaderboard)) {
    // Handlers are added only if the message server exists at this moment; without it the manager
    // gets no answers.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (uint32_t id : kHandledMessages) server->AddHandler(this, id);
    }
}

SinglePlayerLeaderboardManager::~SinglePlayerLeaderboardManager() {
    // The next run asks the server afresh, whatever the throttle says.
    if (Store() && Store()->FindContainer(u"DeviceSettings")) Store()->SetInt64(kLastUpdateKey, 0);
    // Handlers go before the boards are deleted, so no message can reach a handler that would use
    // a freed board.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (uint32_t id : kHandledMessages) server->RemoveHandler(this, id);
    }
    delete mCurrent;
    delete mPrevious;
}

// The manager keeps ownership of the board it returns; an unknown kind gives null.
SPLeaderboard* SinglePlayerLeaderboardManager::GetLeaderboard(int32_t kind) const {
    if (kind == kCurrentLeaderboard) return mCurrent;
    if (kind == kPreviousLeaderboard) return mPrevious;
    return nullptr;
}

// Without force, a request is held back while the week has not passed its reset and the last
// update is recent. With a longest wait of 60000 ms, an update 30000 ms ago holds it back and one
// 60000 ms ago does not. Force skips both tests, but not the unlock check or the check for a
// request already in flight.
void SinglePlayerLeaderboardManager::RequestUpdate(bool force) {
    if (!Network()->IsUnlocked(NetworkUserProfile::kUnlockSinglePlayerLeaderboard)) return;
    const int64_t now = SyncedServerTime();
    // The last update is a saved moment: one the time rule refuses is an update long ago.
    int64_t last = GetLastUpdateTimestamp();
    if (!Json::OutsideAmount::Time(last, Json::OutsideAmount::Kind::kMilliseconds, last, "leaderboard update")) last = 0;
    const int64_t elapsed = now - last;
    if (!force && now <= LeaderboardUserProfile()->GetSPLeaderboardNextReset() && elapsed < GetMaxWaitTimeMs()) {
        // No answer will come to trigger anything, so the held-back call is used to offer the
        // reset popup.
        ShowResetPopupIfDue();
        return;
    }
    // Only an empty board counts as loading; a board with rows stays in use while the new answer
    // is fetched.
    if (mCurrent->GetEntryCount() == 0) {
        mLoading = true;
        Post(kMessageLeaderboardRefreshing);
    }
    CommandManager* commands = CommandManager::GetInstance();
    // This branch comes before the timestamp is written, so an offline call does not start the
    // throttle and the next one may ask again.
    if (!commands->IsOnline()) {
        mLoading = false;
        ReloadFromStoredResponse();
        return;
    }
    SetLastUpdateTimestamp(now);
    // The friends list joins the request once a social session can sign in; until then nobody
    // is logged in and the request goes out at once.
    if (mRequestInFlight && TimeManager::GetDeviceTimeSeconds() - mRequestQueuedAt < kRequestTimeLimitSeconds) return;
    commands->CreateAndAddCommand(NARC::GetSinglePlayerLeaderboardCommand::kTypeId);
    commands->SweepNow();
    // Cleared by the answer or by the query's failure. If neither comes, the time limit above lets
    // a new request out.
    mRequestInFlight = true;
    mRequestQueuedAt = TimeManager::GetDeviceTimeSeconds();
}

// The order matters. Telemetry and the passed friends both compare the new board with the rank
// from before the game, so they must run before that rank is overwritten at the end.
// SendEndGameTelemetry also clears the pending flag, without which the unforced store would do
// nothing.
void SinglePlayerLeaderboardManager::LoadLeaderboards(Json::JsonDomNode* response) {
    // Last week's board is kept whatever screen is up when the answer comes: the popup that shows
    // it opens later, over the menu.
    if (IsLastWeekToShow()) mPrevious->Load(response);
    mCurrent->Load(response);
    Post(kMessageLeaderboardsRebuilt);
    if (IsEndGameEventPending()) {
        SendEndGameTelemetry();
        CollectPassedFriends();
    }
    // The score is put back unchanged; what changes is its rank, worked out again on the new
    // board.
    StorePreviousRankAndScore(GetPreviousScore(), false);
}

void SinglePlayerLeaderboardManager::ReloadFromStoredResponse() { LoadLeaderboards(LeaderboardUserProfile()->GetSPLeaderboardResponse()); }

bool SinglePlayerLeaderboardManager::IsWeeklyWrapDue() {
    // The view is tested first because IsLastWeekToShow can acknowledge the reset, which this path
    // should do only on the menu.
    if (!PaloSceneManager::HasInstance() || PaloSceneManager::GetInstance()->GetActiveViewName() != kMenuView) return false;
    return IsLastWeekToShow();
}

// Not a pure query: when a reset is waiting but last week's score is 0, it clears the reset and
// sends the acknowledgement before answering false.
bool SinglePlayerLeaderboardManager::IsLastWeekToShow() {
    bool enabled = true;
    Store()->TryGetBool(kWeeklyWrapKey, enabled);
    if (!enabled) return false;
    if (!Network()->IsUnlocked(NetworkUserProfile::kUnlockSinglePlayerLeaderboard)) return false;
    if (!LeaderboardUserProfile()->GetSPLeaderboardReset()) return false;
    if (LeaderboardUserProfile()->GetSPLeaderboardPreviousScore() > 0) return true;
    // Nothing to show for a week the player did not play: the reset is acknowledged at once.
    AcknowledgeReset();
    return false;
}

// The local flag is cleared without waiting for the server, so the checks that read it stop
// reporting a reset at once. Saving last writes the cleared flag out.
void SinglePlayerLeaderboardManager::AcknowledgeReset() {
    LeaderboardUserProfile()->SetSPLeaderboardReset(false);
    CommandManager::GetInstance()->CreateAndAddCommand(NARC::AckSinglePlayerLeaderboardReset::kTypeId);
    CommandManager::GetInstance()->SweepNow();
    LeaderboardUserProfile()->SaveSettings();
}

void SinglePlayerLeaderboardManager::ShowResetPopupIfDue() {
    // A popup asked for while the scene manager loads a state is dropped: it is asked for again
    // once the load ends (the leaderboard panel's update asks while this is pending).
    mResetPopupPending = PaloSceneManager::HasInstance() && PaloSceneManager::GetInstance()->GetStateSwitchPhase() != 0;
    if (mResetPopupPending) return;
    if (!IsWeeklyWrapDue()) return;
    if (PaloSceneManager::GetInstance()->IsViewOpen(kResetPopup)) return;
    // The popup needs last week's rows. Without them this call shows nothing and fetches instead;
    // LoadLeaderboards fills the previous board while the reset is still unacknowledged. The
    // forced request cannot come back here, because only the throttled branch calls this method.
    if (mPrevious->GetEntryCount() == 0) {
        RequestUpdate(true);
        return;
    }
    PaloSceneManager::GetInstance()->ShowViewByName(kelvstl::string(kResetPopup), nullptr);
    Store()->SetBool(kTopShownKey, false);
}

bool SinglePlayerLeaderboardManager::IsWeekRunning() {
    // Both parts are needed: the week is over once its end time passes, even before the server has
    // reported the reset, and a reported reset counts until it is acknowledged. The exact moment
    // of the reset still belongs to the week.
    return !LeaderboardUserProfile()->GetSPLeaderboardReset() && LeaderboardUserProfile()->GetSPLeaderboardNextReset() >= SyncedServerTime();
}

void SinglePlayerLeaderboardManager::SetMaxRankClaimed(int32_t rank) {
    LeaderboardUserProfile()->SetSPLeaderboardMaxRankClaimed(rank);
    CommandManager* commands = CommandManager::GetInstance();
    auto* update = dynamic_cast<NARC::UpdateSinglePlayerLeaderboardCommand*>(commands->CreateCommand(NARC::UpdateSinglePlayerLeaderboardCommand::kTypeId));
    // The profile already has the new rank, so if the command cannot be created the local value
    // still holds and is saved below.
    if (update) {
        update->mMaxRankClaimed.SetAbsolute(rank);
        commands->AddCommand(update);
        commands->SweepAllNow();
    }
    LeaderboardUserProfile()->SaveSettings();
}

// The generator starts from the device time in whole seconds, so two calls within one second start
// it alike. The resulting seed goes to the profile, the server command and the current board,
// which must agree on it.
int64_t SinglePlayerLeaderboardManager::GenerateSeed() {
    RivoriCore::RivoriRand random(static_cast<uint32_t>(TimeManager::GetDeviceTimeSeconds()));
    random.Next();
    const int64_t seed = static_cast<int64_t>(random.GetSeed());
    LeaderboardUserProfile()->SetSPLeaderboardSeed(seed);
    CommandManager* commands = CommandManager::GetInstance();
    auto* update = dynamic_cast<NARC::UpdateSinglePlayerLeaderboardCommand*>(commands->CreateCommand(NARC::UpdateSinglePlayerLeaderboardCommand::kTypeId));
    if (update) {
        update->mSeed.SetAbsolute(seed);
        // The command is only added; unlike SetMaxRankClaimed, no sweep is asked for here.
        commands->AddCommand(update);
    }
    mCurrent->SetSeed(seed);
    return seed;
}

// The stored value while it belongs to the player on this device; otherwise the player's row
// gives it, and it is stored for this player.
int32_t SinglePlayerLeaderboardManager::PreviousValue(const char16_t* key, bool rank) {
    if (Store()->GetString(kUserIdKey) == Network()->GetRivoriId()) return Store()->GetField(key, INT32_MIN, INT32_MAX);
    SPLeaderboard::EntryPtr player = mCurrent->GetPlayerEntry();
    // Without a row there is nothing to store, so 0 is returned and the saved id stays as it was.
    if (!player) return 0;
    const int32_t value = rank ? player->mRank : player->mPrimaryValue;
    Store()->SetString(kUserIdKey, Network()->GetRivoriId().c_str());
    Store()->SetInt(key, value);
    LeaderboardUserProfile()->SaveSettings();
    return value;
}

int32_t SinglePlayerLeaderboardManager::GetPreviousScore() { return PreviousValue(kPreviousScoreKey, false); }

int32_t SinglePlayerLeaderboardManager::GetPreviousRank() { return PreviousValue(kPreviousRankKey, true); }

// While an end-of-game event is pending, an unforced call leaves the old values alone, since the
// telemetry still has to compare against them.
void SinglePlayerLeaderboardManager::StorePreviousRankAndScore(int32_t score, bool force) {
    if (!force && IsEndGameEventPending()) return;
    Store()->SetString(kUserIdKey, Network()->GetRivoriId().c_str());
    // The larger rank number is kept: a score that ranks 5 with a claimed rank of 8 stores 8.
    const int32_t rank = std::max(mCurrent->GetRankForScore(score), LeaderboardUserProfile()->GetSPLeaderboardMaxRankClaimed());
    Store()->SetInt(kPreviousRankKey, rank);
    Store()->SetInt(kPreviousScoreKey, score);
    LeaderboardUserProfile()->SaveSettings();
}

void SinglePlayerLeaderboardManager::SetEndGameEventPending(bool value) { Store()->SetBool(kEndGamePendingKey, value); }

bool SinglePlayerLeaderboardManager::IsEndGameEventPending() {
    bool pending = false;
    Store()->TryGetBool(kEndGamePendingKey, pending);
    return pending;
}

// Rebuilds the list of friends the player overtook in the last game. Going from rank 8 to rank 5
// collects the friends now at 6, 7 and 8: the old rank is included, the new one is the player's
// own.
void SinglePlayerLeaderboardManager::CollectPassedFriends() {
    mPassedFriendIds.clear();
    const int32_t previousRank = GetPreviousRank();
    SPLeaderboard::EntryPtr player = mCurrent->GetPlayerEntry();
    const int32_t newRank = player ? player->mRank : 0;
    const auto& entries = mCurrent->GetEntries();
    // Walks the board from its end, so the ids are listed in the reverse of the board's order.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const auto& entry = *it;
        if (entry->mEntryKind == kEntryPlayer && newRank < entry->mRank && entry->mRank <= previousRank) mPassedFriendIds.push_back(entry->mPlayerId);
    }
    // The pass-up notification goes out through the social session, which cannot sign in yet.
}

void SinglePlayerLeaderboardManager::SendEndGameTelemetry() {
    const int32_t previousScore = GetPreviousScore();
    const int32_t previousRank = GetPreviousRank();
    SPLeaderboard::EntryPtr player = mCurrent->GetPlayerEntry();
    const int32_t newRank = player ? player->mRank : 0;
    int32_t friendsPassed = 0;
    int32_t charactersPassed = 0;
    // Passing is counted only when both ranks are known (0 stands for no row) and the rank
    // improved. From 8 to 5, rows 6 to 8 count, split into friends and offline characters; other
    // kinds of row are ignored.
    if (mCurrent->GetEntryCount() > 0 && newRank > 0 && previousRank > 0 && newRank < previousRank) {
        for (const auto& entry : mCurrent->GetEntries()) {
            if (entry->mRank <= newRank || entry->mRank > previousRank) continue;
            if (entry->mEntryKind == kEntryPlayer) ++friendsPassed;
            else if (entry->mEntryKind == kEntryOfflineCharacter) ++charactersPassed;
        }
    }
    if (RivoriTelemetryCoordinator::HasInstance()) {
        RivoriTelemetryCoordinator::GetInstance()->LogEvent3654(previousRank, newRank, IsSocialLoggedIn() ? 1 : 0, charactersPassed,
                                                                friendsPassed, previousScore, Network()->GetMarathonStats().mLastScore);
    }
    // Cleared even when no telemetry coordinator exists; otherwise the event would stay pending
    // and block every unforced store of the previous rank.
    SetEndGameEventPending(false);
}

void SinglePlayerLeaderboardManager::SendLeaderboardViewTelemetry() {
    if (!RivoriTelemetryCoordinator::HasInstance()) return;
    SPLeaderboard::EntryPtr player = mCurrent->GetPlayerEntry();
    RivoriTelemetryCoordinator::GetInstance()->LogEvent3653(mClaimableRewardCount, player ? player->mRank : 0, mCurrent->CountFriendsWithScore(),
                                                            mCurrent->CountRankedEntries());
}

void SinglePlayerLeaderboardManager::SendResetTelemetry() {
    if (!RivoriTelemetryCoordinator::HasInstance()) return;
    SPLeaderboard::EntryPtr player = mPrevious->GetPlayerEntry();
    RivoriTelemetryCoordinator::GetInstance()->LogEvent3655(mPrevious->CountFriendsWithScore(), player ? player->mRank : 0,
                                                            player ? player->mPrimaryValue : 0);
}

void SinglePlayerLeaderboardManager::RefreshPlayerAvatar() {
    if (SPLeaderboard::EntryPtr player = mCurrent->GetPlayerEntry()) player->mPlayerId = Network()->GetPlayerDataAvatarIconId();
}

void SinglePlayerLeaderboardManager::SetLastUpdateTimestamp(int64_t time) { Store()->SetInt64(kLastUpdateKey, time); }

// A saved moment, or the downloaded longest wait: one the time rule refuses is 0.
int64_t SinglePlayerLeaderboardManager::GetLastUpdateTimestamp() {
    int64_t value = 0;
    Store()->ReadTime(kLastUpdateKey, Json::OutsideAmount::Kind::kMilliseconds, value);
    return value;
}

int64_t SinglePlayerLeaderboardManager::GetMaxWaitTimeMs() {
    int64_t value = 0;
    Store()->ReadTime(kMaxWaitKey, Json::OutsideAmount::Kind::kMilliseconds, value);
    return value;
}

// RequestUpdate marks loading only for an empty board, so the flag is set here to cover a board
// with rows too. Offline, RequestUpdate clears it again before the refresh message is posted.
void SinglePlayerLeaderboardManager::RefreshForced() {
    mLoading = true;
    RequestUpdate(true);
    Post(kMessageLeaderboardRefreshing);
}

// The combo of the player to beat, from the game data that arrived for that row.
void SinglePlayerLeaderboardManager::ApplyLoadedCombos() {
    // The row to beat is one rank above: a player at 5 fills the row at 4.
    SPLeaderboard::EntryPtr row = mCurrent->GetEntryByRank(mCurrent->GetPlayerRank() - 1);
    if (!row || mCurrent->GetPlayerRank() < 0) return;
    // Set before the helpers are looked up, so the row counts as loaded even when none of the ids
    // is known.
    row->mCombosLoaded = true;
    FervoHelperManager* helpers = FervoHelperManager::HasInstance() ? FervoHelperManager::GetInstance() : nullptr;
    // Counts power-ups only: ids for a power-up, a finisher and another power-up fill slots 0 and
    // 1, and the finisher takes no slot. Unknown ids are skipped without leaving a gap.
    uint32_t slot = 0;
    for (int32_t id : Network()->GetLoadedGameHelpers()) {
        VududaDezor::FervoHelper* helper = helpers ? helpers->FindByDefinition(id) : nullptr;
        if (!helper) continue;
        if (helper->IsFinisher()) {
            row->mFinisherId = id;
        } else if (helper->IsPowerUp()) {
            row->SetPowerUpId(id, slot++);
        }
    }
}

bool SinglePlayerLeaderboardManager::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case NARC::GetGameDataCommand::kMessageLoadedQuiet:
        if (data) ApplyLoadedCombos();
        break;
    // Only arms a flag. The refresh waits for the profile to be replaced, and a replacement
    // without an accepted download does not refresh.
    case CloudSave::kMsgDownloadAccepted: mCloudDownloadAccepted = true; break;
    // The edit-profile screen announces the saved picture: the player's own row shows it.
    case NetworkUserProfile::kMessageProfileEdited: RefreshPlayerAvatar(); break;
    case kMessageFriendsLoaded:
    case kMessageSocialSessionClosed: RefreshForced(); break;
    case NetworkUserProfile::kMessageProfileReplaced:
        if (mCloudDownloadAccepted) {
            mCloudDownloadAccepted = false;
            RefreshForced();
        }
        break;
    case NARC::GetSinglePlayerLeaderboardCommand::kMessageAnswered: {
        auto* response = static_cast<Json::JsonDomNode*>(data);
        // The throttle now counts from the answer instead of from the request.
        SetLastUpdateTimestamp(SyncedServerTime());
        // Both flags are cleared before the boards load, because LoadLeaderboards posts the
        // rebuilt message and those who read it should find the wait over.
        mLoading = false;
        mRequestInFlight = false;
        LeaderboardUserProfile()->StoreSPLeaderboardResponse(response);
        LeaderboardUserProfile()->SaveSettings();
        LoadLeaderboards(response);
        break;
    }
    case NARC::CommandSweeperBase::kMessageGameServerAnswered:
        // A post that failed while the board's request still waits in the queue behind it: the
        // request goes with a later post, but the wait ends now, as the request's own failure
        // would end it; a server that never answers would otherwise hold the panel for ever.
        if (reinterpret_cast<intptr_t>(data) == 0 || !mLoading) break;
        // If the board's request is itself in flight, the wait is left to its own answer or
        // failure. Otherwise it is still queued, so mRequestInFlight stays set and RequestUpdate
        // does not add a second one within the time limit.
        if (CommandManager::GetInstance()->FindInFlight(NARC::GetSinglePlayerLeaderboardCommand::kTypeId)) break;
        mLoading = false;
        // An empty board falls back to the stored response; one with rows keeps them and only
        // announces that the loading state changed.
        if (mCurrent->GetEntryCount() == 0) ReloadFromStoredResponse();
        else Post(kMessageLeaderboardRefreshing);
        break;
    case NARC::SinglePlayerLeaderboardQuery::kMessageFailed:
        mRequestInFlight = false;
        mLoading = false;
        if (mCurrent->GetEntryCount() == 0) ReloadFromStoredResponse();
        else Post(kMessageLeaderboardRefreshing);
        break;
    case CommandManager::kMessageGameStarting:
        if (StatsManager::GetGameMode() == kGameModeSinglePlayer) SendLeaderboardViewTelemetry();
        break;
    case PaloSceneManager::kMsgLeaveForResults:
        if (StatsManager::GetGameMode() == kGameModeSinglePlayer) {
            // Must come before the request: offline, RequestUpdate loads the stored response
            // within the call, and LoadLeaderboards looks at this flag.
            SetEndGameEventPending(true);
            RequestUpdate(true);
        } else {
            // Other game modes do not touch this board's score, so the normal throttle applies.
            RequestUpdate(false);
        }
        break;
    default: break;
    }
    return true;
}

} // namespace Zazi::RivoriApp
