// The bonus board on the backend's clock: the per-tick countdowns, the derivation of the board's
// state, the reset of the board, free spins, the premium board and its preview, the spin packs,
// the local notes, and every game message the manager hears.
#include "screens/bonus/BonusFervoManager.h"

#include "app/TextFormatting.h"
#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/DateTime.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/bonus/BonusFervoPrizeVm.h"
#include "server/AckGlobalRewardClaimCommand.h"
#include "server/UseFreeSpinCommand.h"
#include "services/ads/NotificationManager.h"
#include "services/store/ShopItemManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstring>

namespace Zazi::RivoriApp {

namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

// The time keys of the player data, moments the backend gave. One that is absent (a new player,
// or a second install whose record came without it) or out of the moments' range (a broken save
// or answer) is never due: the board is the server's, and a reset here would hand the player
// squares already claimed elsewhere. The server is asked for the board instead, once.
constexpr int64_t kNeverDue = INT64_MAX;

int64_t MomentOrNever(const char16_t* key) {
    const int64_t moment = BonusFervoManager::Player()->GetPlayerDataInt64Or(key, -1);
    return moment >= 0 && moment <= Json::OutsideAmount::Ceiling(Json::OutsideAmount::Kind::kMilliseconds) ? moment : kNeverDue;
}

int64_t NextBoardResetTime() { return MomentOrNever(u"NextBoardResetTime"); }
int64_t NextFreeSpinTime() { return MomentOrNever(u"NextFreeSpinTime"); }

// Times come from the backend and the data: their differences are held to the 64-bit range
// instead of wrapping round.
int64_t MsBetween(int64_t later, int64_t earlier) {
    int64_t difference = 0;
    if (!__builtin_sub_overflow(later, earlier, &difference)) return difference;
    return later < earlier ? INT64_MIN : INT64_MAX;
}

} // namespace

// ---- Ticks and countdowns -------------------------------------------------------------------

void BonusFervoManager::Update(int64_t, int32_t) {
    if (!RefreshTimers()) return;
    if (mBoardState != BoardState::ResetPending && mResetEnabled && mMsUntilBoardReset <= 0) StartReset();
    AskForUnknownTimes();
    if (mMsUntilFreeSpin < 0 && mNoSpins && !mFreeSpinRequested) {
        mFreeSpinRequested = true;
        RequestFreeSpin();
    }
}

bool BonusFervoManager::RefreshTimers() {
    TimeManager* time = TimeManager::GetInstance();
    if (!time->IsSynchronised()) return false;
    const int64_t now = time->GetSyncedServerTime();
    if (mBoardState != BoardState::ResetPending) {
        mMsUntilBoardReset = MsBetween(NextBoardResetTime(), now);
        JsonSettingsStore::GetInstance()->TryGetBool(u"BonusBoards.ResetEnabled", mResetEnabled);
    }
    // The free-spin countdown waits while a request is out.
    if (mFreeSpinRequested) return true;
    NetworkUserProfile* player = Player();
    const int32_t spins = player->GetSpins();
    const int64_t nextFreeSpin = NextFreeSpinTime();
    mMsUntilFreeSpin = MsBetween(nextFreeSpin, now);
    mNoSpins = spins < 1;
    if (spins > mSpinCount) {
        mSpinCount = spins;
        Send(kMessageSpinCountRose, spins > 0 ? 1 : 0);
    }
    mSpinCount = spins;
    return true;
}

// ---- The board's state ----------------------------------------------------------------------

void BonusFervoManager::RefreshBoardState(BoardState state) {
    if (state != BoardState::None) {
        mBoardState = state;
        return;
    }
    if (mBoardState == BoardState::ResetPending || !RefreshTimers()) return;
    if (mMsUntilBoardReset <= 0) {
        // With resets off a passed reset time changes nothing: the state stays as it was.
        if (mResetEnabled) StartReset();
        return;
    }
    mBoardState = IsPremiumBoardActive() ? BoardState::Premium : BoardState::Normal;
    RebuildAvailableSquares();
    LoadAllSquares();
    Send(mBoardState == BoardState::Premium ? kMessagePremiumBoardReady : kMessageNormalBoardReady, 0);
}

bool BonusFervoManager::IsPremiumBoardActive() {
    NetworkUserProfile* player = Player();
    const int64_t start = player->GetPlayerDataInt64Or(u"PremiumBoardStartTime", -1);
    if (start == -1) return false;
    if (start > 0 && mMsUntilBoardReset > 0) return true;
    player->SetPremiumBoardStartTime(-1);
    return false;
}

void BonusFervoManager::StartReset() {
    mBoardState = BoardState::ResetPending;
    Send(NetworkUserProfile::kMessageBonusBoardReset, 0);
    ResetBoard();
}

void BonusFervoManager::ResetBoard() {
    NetworkUserProfile* player = Player();
    player->SetBonusSquares(kFreshBoardMask);
    player->SetSpinsInStreak(0);
    player->SetUpgradedBonusSquares(0);
    mUpgradeProgress = 0.0f;
    SaveSettings();
    PlayerCommand command(PlayerCommand::kBoardReset);
    command.SetAbsolute("PremiumBoardTime", -1);
    QueuePlayerCommand(command);
    SweepPlayerCommandsNow();
    mCurrentSquare = -1;
}

void BonusFervoManager::AskForUnknownTimes() {
    if (!mBoardTimeAsked && mResetEnabled && mBoardState != BoardState::ResetPending && NextBoardResetTime() == kNeverDue) {
        mBoardTimeAsked = true;
        PlayerCommand command(PlayerCommand::kBoardReset);
        command.SetAbsolute("PremiumBoardTime", -1);
        QueuePlayerCommand(command);
        SweepPlayerCommandsNow();
    }
    if (!mFreeSpinTimeAsked && mNoSpins && !mFreeSpinRequested && NextFreeSpinTime() == kNeverDue) {
        mFreeSpinTimeAsked = true;
        mFreeSpinRequested = true;
        RequestFreeSpin();
    }
}

void BonusFervoManager::RequestFreeSpin() {
    QueuePlayerCommand(PlayerCommand(NARC::AwardFreeSpinCommand::kTypeId));
    SweepPlayerCommandsNow();
}

// ---- Spin packs -----------------------------------------------------------------------------

void BonusFervoManager::LoadSpinPacks() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    ShopItemManager* shop = ShopItemManager::GetInstance();
    for (int32_t n = 1; n <= kSpinPackCount; ++n) {
        char key[64];
        std::snprintf(key, sizeof key, "GameDesignerCoefficients.BonusBoardSpinPack%d", n);
        kelvstl::string id;
        store->TryGetString(key, id);
        mSpinPacks[static_cast<size_t>(n - 1)] = shop->FindItemByName(id, false);
    }
    mSpinPacksLookedUp = true;
    const kelvstl::string premiumId = store->GetString(u"GameDesignerCoefficients.PremiumBoardPack");
    if (premiumId.empty()) return;
    mPremiumBoardPack = shop->FindItemByName(premiumId, false);
    Send(kMessageSpinPacksFound, 0);
}

// ---- Local notes ----------------------------------------------------------------------------

void BonusFervoManager::ScheduleFreeSpinNote(int64_t delayMs) {
    if (delayMs <= 0) return;
    Zazi::Brasq::LocalNotificationData note;
    note.mAlertBody = GetLocalizedText("STRID_CORE_PUSHNOTE_BONUSEARNED").c_str();
    note.mAlertAction = GetLocalizedText("STRID_CORE_TUTORIAL_PLAYTUTORIAL").c_str();
    note.mBadgeNumber = 1;
    Zazi::StdC::DateTime date;
    TimeManager::GetInstance()->GetNowDateTime(date);
    date.AddToField(Zazi::StdC::DateTime::kFieldSecond, delayMs / 1000);
    NotificationManager::GetInstance()->ScheduleDailySpinNote(note, date);
}

void BonusFervoManager::SchedulePremiumBoardNote() {
    if (!IsPremiumBoardActive()) return;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Json::JsonDomObject* entry =
        JsonUtil::GetArrayObject(store->GetArray(u"LocalPushNotes.PremiumBoard.pushNotes", nullptr, true), 0);
    if (!entry) return;
    // A note without its texts is not worth showing; a missing badge is none and a missing lead
    // time fires the note at the reset itself.
    kelvstl::string body;
    kelvstl::string alert;
    if (!JsonUtil::GetString(JsonUtil::GetMember(entry, "body"), body) || body.empty() ||
        !JsonUtil::GetString(JsonUtil::GetMember(entry, "alert"), alert) || alert.empty())
        return;
    Zazi::Brasq::LocalNotificationData note;
    note.mAlertBody = GetLocalizedText(body.c_str()).c_str();
    note.mAlertAction = GetLocalizedText(alert.c_str()).c_str();
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(entry, "iconBadgeNumber"), INT32_MIN, INT32_MAX, note.mBadgeNumber, "iconBadgeNumber");
    // The note's lead before the reset, a duration the time rule passes (one it refuses is none).
    int64_t lead = 0;
    Zazi::Json::OutsideAmount::ReadTime(JsonUtil::GetMember(entry, "time"), Zazi::Json::OutsideAmount::Kind::kMilliseconds, lead, "premium board note lead");
    if (NextBoardResetTime() == kNeverDue) return;
    int64_t delay = MsBetween(NextBoardResetTime(), lead);
    if (delay <= 0) return;
    delay = MsBetween(delay, TimeManager::GetServerTime() * 1000);
    if (delay <= 0) return;
    Zazi::StdC::DateTime date;
    TimeManager::GetInstance()->GetNowDateTime(date);
    date.AddToField(Zazi::StdC::DateTime::kFieldSecond, delay / 1000);
    NotificationManager::GetInstance()->SchedulePremiumBoardNote(note, date);
}

// ---- Messages -------------------------------------------------------------------------------

bool BonusFervoManager::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case TimeManager::kMessageSynchronisedChanged:
    case NetworkUserProfile::kMessageProfileReplaced:
        if (mBoardState == BoardState::None) RefreshBoardState(BoardState::None);
        break;
    case kMessagePreparePrize: PreparePrize(); break;
    case kMessageClaimPrize:
        // The popup names the square it shows; a claim of another square, or a second claim of
        // the same one, takes nothing.
        if (reinterpret_cast<intptr_t>(data) == mCurrentSquare && ClaimCurrentSquare()) {
            LogSpinTelemetry();
            mPrizeVm->GrantPrizes();
        }
        break;
    case kMessageVideoWatched: OnVideoWatched(static_cast<int32_t>(reinterpret_cast<intptr_t>(data))); break;
    case kMessagePremiumBoardReady:
        Player()->AddUnlock(kUnlockPremiumBoard);
        SchedulePremiumBoardNote();
        Send(kMessagePremiumBoardSetUp, 0);
        break;
    case kMessagePreviewRequest: OnPreviewRequest(data != nullptr); break;
    case RivoriTelemetryCoordinator::kMsgStoreItemsDownloaded: LoadSpinPacks(); break;
    case JsonSettingsStore::kMessageContainerReplaced: OnContainerReplaced(static_cast<const char*>(data)); break;
    case NARC::AwardFreeSpinCommand::kMessageAwarded:
    case NARC::UseFreeSpinCommand::kMessageSpinApplied: OnSpinAnswered(); break;
    case NARC::AwardFreeSpinCommand::kMessageAwardFailed:
    case NARC::UseFreeSpinCommand::kMessageSpinFailed: mFreeSpinRequested = false; break;
    case NARC::ResetDailyBonusBoardCommand::kMessageReset:
        if (!(mBoardState == BoardState::PremiumPreview && !IsPremiumBoardActive())) {
            mBoardState = BoardState::None;
            RefreshBoardState(BoardState::None);
        }
        SaveSettings();
        break;
    default: break;
    }
    return false;
}

void BonusFervoManager::OnPreviewRequest(bool on) {
    if (on)
        RefreshBoardState(BoardState::PremiumPreview);
    else
        RefreshBoardState(mBoardState == BoardState::ResetPending ? BoardState::ResetPending : BoardState::Normal);
    LoadAllSquares();
    Send(kMessagePreviewToggled, on ? 1 : 0);
}

void BonusFervoManager::OnContainerReplaced(const char* name) {
    if (!name || std::strcmp(name, "BonusBoards") != 0) return;
    const bool override = JsonSettingsStore::GetInstance()->GetBool(u"BonusBoards.OverridePremiumBoard");
    if (IsPremiumBoardActive() && !override) return;
    mBoardState = BoardState::ResetPending;
    Send(NetworkUserProfile::kMessageBonusBoardReset, 0);
    mBoardState = BoardState::None;
    RefreshBoardState(BoardState::None);
}

void BonusFervoManager::OnSpinAnswered() {
    NetworkUserProfile* player = Player();
    if (player->GetSpins() < 1 && NextFreeSpinTime() != kNeverDue)
        ScheduleFreeSpinNote(MsBetween(NextFreeSpinTime(), TimeManager::GetInstance()->GetSyncedServerTime()));
    else
        NotificationManager::GetInstance()->CancelDailySpinNote();
    mFreeSpinRequested = false;
}

} // namespace Zazi::RivoriApp
