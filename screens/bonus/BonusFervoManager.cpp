// The bonus-board manager's objects, start-up and shutdown, and the board's squares: the data it
// reads and how a square is loaded for the board's state.
#include "screens/bonus/BonusFervoManager.h"

#include "app/TextFormatting.h"
#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/Clock.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/bonus/BonusFervoPrizeVm.h"
#include "server/AckGlobalRewardClaimCommand.h"
#include "server/UseFreeSpinCommand.h"
#include "services/store/BonusBoardPrize.h"
#include "services/store/ShopItemData.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

constexpr uint64_t kNanosecondsPerSecond = 1000000000u;

// Shared by every manager, since it is file-level state; null means the system clock is used.
BonusFervoManager::SeedClock sSeedClock = nullptr;

uint64_t SeedClockNow() { return sSeedClock ? sSeedClock() : Zazi::StdC::GetTime(); }

} // namespace

NetworkUserProfile* BonusFervoManager::Player() { return UserProfile::GetInstance()->GetNetworkUserProfile(); }

// The payload is a plain integer carried in the pointer argument, so a handler must cast it back
// and not dereference it. With no message server the message is dropped silently.
void BonusFervoManager::Send(uint32_t id, intptr_t payload) {
    if (Messaging::Server* server = Zazi::GameFoundation::GameMessaging::GetServer())
        server->MessageSend(id, reinterpret_cast<void*>(payload));
}

void BonusFervoManager::SaveSettings() {
    if (!UserProfile::GetInstance()->SaveSettings()) std::fprintf(stderr, "bonus board: the player settings were not saved\n");
}

// Only the first board in the settings is used. The result is null when there is no board, and
// LoadSquareFrom then leaves the squares as they were.
Json::JsonDomArray* BonusFervoManager::BoardEntries() {
    Json::JsonDomArray* boards = JsonSettingsStore::GetInstance()->GetArray(u"BonusBoards.boards", nullptr, true);
    Json::JsonDomObject* board = JsonUtil::GetArrayObject(boards, 0);
    return board ? JsonUtil::GetArrayMember(board, "boardEntries") : nullptr;
}

void BonusFervoManager::SetSeedClock(SeedClock clock) { sSeedClock = clock; }

// Seeds from nanoseconds, so two sources made within the same second normally differ, unlike
// mRandom, which is seeded from whole seconds. The modulo keeps the seed within 32 bits: a clock
// of 5000000123 gives 1000000123 here, while mRandom would get 5.
Zazi::RivoriCore::RivoriRand BonusFervoManager::FreshDrawSource() {
    return Zazi::RivoriCore::RivoriRand(static_cast<uint32_t>(SeedClockNow() % 2000000000u));
}

BonusFervoManager::BonusFervoManager() : mRandom(static_cast<uint32_t>(SeedClockNow() / kNanosecondsPerSecond)) {
    BubbleNotificationManager::SetBonusBoardSpins(this);
}

// The notification manager holds a raw pointer to this object, so it is cleared before the object
// goes. UnregisterMessages does nothing if Shutdown has already run it.
BonusFervoManager::~BonusFervoManager() {
    BubbleNotificationManager::SetBonusBoardSpins(nullptr);
    UnregisterMessages();
}

// ---- Start-up and shutdown ------------------------------------------------------------------

void BonusFervoManager::Init() {
    RegisterMessages();
    // Seeded before the squares are loaded below, because loading draws from mRandom to choose
    // among a square's prizes.
    mRandom.SetSeed(static_cast<uint32_t>(SeedClockNow() / kNanosecondsPerSecond));
    // Square indexes start at 0, so -1 stands for no square.
    mUpgradedSquare = -1;
    mMsUntilFreeSpin = -1;
    mMsUntilBoardReset = -1;
    // LoadSquareFrom reads the board state to pick each square's look, so it has to be reset
    // before LoadAllSquares.
    mBoardState = BoardState::None;
    mResetEnabled = true;
    mNoSpins = false;
    mFreeSpinRequested = false;
    mBoardTimeAsked = false;
    mFreeSpinTimeAsked = false;
    mSpinCount = 0;
    mPrizeVm = std::make_unique<BonusFervoPrizeVm>();
    mUpgradeProgress = 0.0f;
    // Squares are built here only while the list is empty; a later Init keeps the list and the
    // squares it already has.
    if (mAvailableSquares.empty()) {
        RebuildAvailableSquares();
        LoadAllSquares();
    }
    Register();
    // Without synchronised time the refresh is left out here; the handler for
    // kMessageSynchronisedChanged is already registered by this point.
    if (TimeManager::GetInstance()->IsSynchronised()) RefreshBoardState(BoardState::None);
}

// Both registrations are undone before the prize view model is freed, so no message handler can
// run against a released mPrizeVm.
void BonusFervoManager::Shutdown() {
    Unregister();
    UnregisterMessages();
    mPrizeVm.reset();
}

namespace {

// One table drives both adding and removing handlers, so an id put here is registered and
// unregistered alike.
constexpr uint32_t kHeardMessages[] = {
    JsonSettingsStore::kMessageContainerReplaced,
    NetworkUserProfile::kMessageProfileReplaced,
    TimeManager::kMessageSynchronisedChanged,
    RivoriTelemetryCoordinator::kMsgStoreItemsDownloaded,
    BonusFervoManager::kMessagePremiumBoardReady,
    NARC::ResetDailyBonusBoardCommand::kMessageReset,
    BonusFervoManager::kMessagePreviewRequest,
    NARC::AwardFreeSpinCommand::kMessageAwarded,
    NARC::AwardFreeSpinCommand::kMessageAwardFailed,
    NARC::UseFreeSpinCommand::kMessageSpinApplied,
    NARC::UseFreeSpinCommand::kMessageSpinFailed,
    BonusFervoManager::kMessagePreparePrize,
    BonusFervoManager::kMessageClaimPrize,
    BonusFervoManager::kMessageVideoWatched,
};

} // namespace

void BonusFervoManager::RegisterMessages() {
    Messaging::Server* server = Zazi::GameFoundation::GameMessaging::GetServer();
    // The flag makes a second call harmless; without it a repeated Init would add each handler
    // again.
    if (!server || mRegistered) return;
    for (uint32_t id : kHeardMessages) server->AddHandler(this, id, false, 0);
    mRegistered = true;
}

void BonusFervoManager::UnregisterMessages() {
    Messaging::Server* server = Zazi::GameFoundation::GameMessaging::GetServer();
    if (!server || !mRegistered) return;
    for (uint32_t id : kHeardMessages) server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    mRegistered = false;
}

// ---- The board's data -----------------------------------------------------------------------

const BonusSquare& BonusFervoManager::GetSquare(int32_t index) const {
    // An invalid index yields square 0, not an error, so a caller that must tell the two apart has
    // to check the index first.
    return mSquares[IsValidSquareIndex(index) ? static_cast<size_t>(index) : 0];
}

const std::shared_ptr<ShopItemData>& BonusFervoManager::GetSpinPack(int32_t index) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::shared_ptr<ShopItemData> kNone;
    return index >= 0 && index < kSpinPackCount ? mSpinPacks[static_cast<size_t>(index)] : kNone;
}

// A stored 0, or no stored value, reads as an untouched board. A board with nothing left must
// therefore be stored as something other than 0, which SetSquareAvailable takes care of.
int32_t BonusFervoManager::GetBonusSquares() {
    const int32_t mask = Player()->GetPlayerDataIntOr(u"BonusSquares", 0);
    return mask == 0 ? kFreshBoardMask : mask;
}

int32_t BonusFervoManager::GetUpgradedBonusSquares() { return Player()->GetPlayerDataIntOr(u"UpgradedBonusSquares", 0); }

int32_t BonusFervoManager::GetSpinsInStreak() { return Player()->GetPlayerDataIntOr(u"SpinsInStreak", 0); }

bool BonusFervoManager::IsBitSet(int32_t mask, int32_t index) {
    // Shifting a 32-bit value by 32 or more, or by a negative count, is undefined, so those
    // indexes answer false. The unsigned cast keeps bit 31 usable.
    if (index < 0 || index >= 32) return false;
    return (static_cast<uint32_t>(mask) & (1u << index)) != 0;
}

// Both the player's saved mask and the loaded square must agree: a square whose bit is set but
// whose loaded kind is Claimed does not count.
bool BonusFervoManager::IsUnclaimed(int32_t index) const {
    return IsValidSquareIndex(index) && IsBitSet(GetBonusSquares(), index) &&
           mSquares[static_cast<size_t>(index)].mKind != SquareKind::Claimed;
}

// Built from the saved mask alone, in ascending order: a mask of 5 (binary 101) lists squares 0
// and 2. It does not follow later mask changes by itself.
void BonusFervoManager::RebuildAvailableSquares() {
    mAvailableSquares.clear();
    const int32_t mask = GetBonusSquares();
    for (int32_t i = 0; i < kSquareCount; ++i) {
        if (IsBitSet(mask, i)) mAvailableSquares.push_back(i);
    }
}

// Reads the settings and both masks once, so that all squares loaded in one pass are judged by the
// same data. The entries pointer is not owned and is meant for immediate use.
BonusFervoManager::SquareSources BonusFervoManager::ReadSquareSources() {
    SquareSources sources;
    sources.mEntries = BoardEntries();
    sources.mAvailable = GetBonusSquares();
    sources.mUpgraded = GetUpgradedBonusSquares();
    return sources;
}

void BonusFervoManager::LoadAllSquares() {
    const SquareSources sources = ReadSquareSources();
    for (int32_t i = 0; i < kSquareCount; ++i) LoadSquareFrom(i, sources);
}

void BonusFervoManager::LoadSquare(int32_t index) {
    if (IsValidSquareIndex(index)) LoadSquareFrom(index, ReadSquareSources());
}

void BonusFervoManager::LoadSquareFrom(int32_t index, const SquareSources& sources) {
    if (!IsValidSquareIndex(index)) return;
    Json::JsonDomArray* entries = sources.mEntries;
    // With no board data at all the square keeps its old contents, whereas a single missing entry
    // empties it.
    if (!entries) return;
    BonusSquare& square = mSquares[static_cast<size_t>(index)];
    const bool previewing = mBoardState == BoardState::PremiumPreview;
    const bool premium = mBoardState == BoardState::Premium || previewing;
    const bool upgraded = IsBitSet(sources.mUpgraded, index);
    // A missing entry or look loads an empty square.
    Json::JsonDomObject* entry = JsonUtil::GetArrayObject(entries, index);
    // Premium and preview boards take the premium look even for an upgraded square; the upgraded
    // bit matters only on other boards.
    Json::JsonDomNode* definition = JsonUtil::AsObject(
        JsonUtil::GetMember(entry, premium ? "premium" : (upgraded ? "upgraded" : "default")));

    // Reset first so that the weight of the previous look cannot linger when the new one supplies
    // none.
    square.mWeight = 0;
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(definition, "weight"), INT32_MIN, INT32_MAX, square.mWeight, "weight");
    square.mTelemetryName.clear();
    if (!JsonUtil::GetString(JsonUtil::GetMember(definition, "telemetryName"), square.mTelemetryName))
        square.mTelemetryName = BonusSquare::kUnspecifiedAward;
    square.mImage.clear();
    JsonUtil::GetString(JsonUtil::GetMember(definition, "image"), square.mImage);

    square.mPrizes.clear();
    Json::JsonDomArray* prizes = JsonUtil::GetArrayMember(definition, "prizes");
    const int32_t count = JsonUtil::GetArraySize(prizes);
    if (count > 0) {
        // Each load draws again, so reloading a square may change its prize. With three prizes, a
        // draw of 7 picks 7 % 3 = 1, the second one. A single prize is taken without using up a
        // random number.
        const int32_t chosen = count == 1 ? 0 : static_cast<int32_t>(mRandom.Next() % static_cast<uint32_t>(count));
        auto prize = std::make_shared<BonusBoardPrize>();
        prize->Read(JsonUtil::GetArrayElement(prizes, chosen));
        // A prize the amount rule refuses, or of a kind the game does not give, is not offered:
        // the square shows nothing and weighs nothing in the draw.
        if (prize->IsKnownType() && prize->PassesAmountRule()) square.mPrizes.push_back(std::move(prize));
        else square.mWeight = 0;
    }
    // Depends on how many prizes are defined, so it stays true even when the drawn prize was
    // refused above.
    square.mHasRandomPrize = count > 1;
    // Must come after the prize is chosen, as the text is made from the first entry of mPrizes.
    square.mPrizeText = CoinPrizeText(square);

    square.mClaimedKind = -1;
    // A preview ignores the available mask, so squares the player has already claimed are shown as
    // premium too.
    if (previewing) {
        square.mKind = SquareKind::Premium;
    } else if (IsBitSet(sources.mAvailable, index)) {
        square.mKind = mBoardState == BoardState::Premium ? SquareKind::Premium
                       : upgraded                         ? SquareKind::Upgraded
                                                          : SquareKind::Default;
        square.mClaimedKind = static_cast<int32_t>(SquareKind::Default);
    } else {
        square.mKind = SquareKind::Claimed;
        // Keeps the look the claimed square had. The upgraded bit is tested first here, while for
        // an open square the premium board comes first: an upgraded square on a premium board is
        // Premium while open and has Upgraded as its claimed kind.
        square.mClaimedKind = static_cast<int32_t>(upgraded                          ? SquareKind::Upgraded
                                                   : mBoardState == BoardState::Premium ? SquareKind::Premium
                                                                                        : SquareKind::Default);
    }
    square.mEnableZazi2 = false;
    JsonUtil::GetBool(JsonUtil::GetMember(definition, "enableZazi2"), square.mEnableZazi2);
}

// Empty unless the square's first prize is coins, so other prizes carry no text from here.
kelvstl::string BonusFervoManager::CoinPrizeText(const BonusSquare& square) {
    if (square.mPrizes.empty() || !square.mPrizes.front() || !square.mPrizes.front()->IsType("coins"))
        return kelvstl::string();
    // The board shows the low 32 bits of the amount.
    return CoinAmountText(static_cast<int32_t>(static_cast<uint64_t>(square.mPrizes.front()->GetQuantity())));
}

kelvstl::string BonusFervoManager::CoinAmountText(int32_t quantity) {
    return FormatShortNumber(quantity, ShortNumberForm::kSmall);
}

// Lasts until the square is next loaded, which works the text out again from the prize.
void BonusFervoManager::SetSquarePrizeText(int32_t index, const kelvstl::string& text) {
    if (IsValidSquareIndex(index)) mSquares[static_cast<size_t>(index)].mPrizeText = text;
}

// Making a square available changes only the saved mask; its kind stays as it is until LoadSquare
// runs. Neither direction updates mAvailableSquares, which needs RebuildAvailableSquares.
void BonusFervoManager::SetSquareAvailable(int32_t index, bool available) {
    if (!IsValidSquareIndex(index)) return;
    int32_t mask = GetBonusSquares();
    const int32_t bit = static_cast<int32_t>(1u << index);
    if (available) {
        mask |= bit;
    } else {
        BonusSquare& square = mSquares[static_cast<size_t>(index)];
        // Saved before mKind is overwritten, otherwise the look the square was claimed with would
        // be lost.
        square.mClaimedKind = static_cast<int32_t>(square.mKind);
        square.mKind = SquareKind::Claimed;
        // Claiming the last open square, say index 2 with a mask of 4, leaves 4 & ~4 = 0, which
        // GetBonusSquares would read back as kFreshBoardMask.
        mask &= ~bit;
        // Claimed to the last square, the board must not read as untouched.
        if (mask == 0) mask = kClaimedBoardMark;
    }
    Player()->SetBonusSquares(mask);
}

// Changes the kind and the saved bit only. Weight, image and prize remain those of the earlier
// look until the square is loaded again, when the saved bit selects the upgraded definition on a
// board that is not premium.
void BonusFervoManager::MarkSquareUpgraded(int32_t index) {
    if (!IsValidSquareIndex(index)) return;
    BonusSquare& square = mSquares[static_cast<size_t>(index)];
    square.mClaimedKind = static_cast<int32_t>(square.mKind);
    square.mKind = SquareKind::Upgraded;
    Player()->SetUpgradedBonusSquares(GetUpgradedBonusSquares() | static_cast<int32_t>(1u << index));
}

} // namespace Zazi::RivoriApp
