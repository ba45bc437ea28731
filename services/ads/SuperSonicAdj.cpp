/*
 * Decides when a rewarded video or the offer wall may be offered, starts it, and turns the
 * network's answers into coins, helper uses and messages for the screens. The Load methods read
 * the settings store into global switches and a flag per placement; the CanShow queries combine
 * these with the live connection and the last reported video availability. Global switches must be
 * loaded first, because the counted placements test them. Showing an ad creates the award poller
 * before calling the network, whose events come back through mSdk. Offer-wall credits arrive
 * separately, as a message that HandleMessage passes to CreditOfferWall. The Count methods keep
 * the counters that the next Load call judges.
 */
#include "services/ads/SuperSonicAdj.h"

#include "services/ads/SuperSonicAwards.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include "audio/AudioManager.h"
#include "game/powerups/FervoHelperManager.h"
#include "platform/NetworkStatus.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Zazi::RivoriApp {

namespace {

// The platform word of every key.
constexpr const char* kPlatformWord = "IOS";
// Prefixes are completed at run time with the platform, usually the spender group, and the
// setting's name, as in AdManager.SuperSonicWatchAnAdForEnergy.IOS.SpenderValues.MinLevel. They
// are looked up literally, so changing a letter here cuts the link to the stored setting.
constexpr const char* kMultiplierPrefix = "AdManager.SuperSonicWatchAnAdForCoinsMultipier";
constexpr const char* kCoverFlowPrefix = "AdManager.SuperSonicWatchAnAdForCoins";
constexpr const char* kNeedMoreCoinsPrefix = "AdManager.SuperSonicWatchAnAdForCoinsOnNeedMoreCoins";
constexpr const char* kEnergyPrefix = "AdManager.SuperSonicWatchAnAdForEnergy";
constexpr const char* kHelpersPrefix = "AdManager.SuperSonicWatchAnAdForHelpers";
constexpr const char* kBonusBoardPrefix = "AdManager.SuperSonicWatchAnAdForBonusFervo";
constexpr const char* kRetryPrefix = "AdManager.SuperSonicWatchAnAdForDCRetry";
// Already ends with the platform and a dot, so setting names are appended directly, unlike with
// the placement prefixes above.
constexpr const char* kGlobalPrefix = "AdManager.SuperSonicGlobalSwitch.IOS.";

// The window start and the total are shared by the counted placements, so an offer at one
// placement uses up the allowance of the others.
constexpr const char* kWindowStartKey = "DeviceSettings.FirstTimeSeenWatchAnAd";
constexpr const char* kTotalKey = "DeviceSettings.NumTimesWatchAnAdSurfaced";
constexpr const char* kMultiplierCounter = "DeviceSettings.NumTimesWatchAnAdSurfacedForCoinsMultiplierSurfaced";
constexpr const char* kCoverFlowCounter = "DeviceSettings.NumTimesWatchAnAdSurfacedForCoinsOnCoverFlow";
constexpr const char* kNeedMoreCoinsCounter = "DeviceSettings.NumTimesWatchAnAdSurfacedForCoinsOnNeedMoreCoins";
constexpr const char* kEnergyCounter = "DeviceSettings.NumTimesWatchAnAdSurfacedForEnergyOnPopUp";
constexpr const char* kHelpersCounter = "DeviceSettings.NumTimesWatchAnAdSurfacedForHelpersSurfaced";
constexpr const char* kRetryCounter = "DeviceSettings.NumTimesWatchAnAdSurfacedForDCRetry";
// Set when a coin video from the lobby is rewarded; LoadCountedPlacement reads it to decide
// whether the global maximum also binds the cover flow.
constexpr const char* kSquareVideoKey = "DeviceSettings.HasSeenZaziSquareVideoAdOnCoverFlow";

// Null until the application sets it; a video requested offline then ends without any popup.
SuperSonicAdj::NoInternetPopup sNoInternetPopup = nullptr;

// Copies each char into one 16-bit unit, which is correct for ASCII only. The keys built here are
// all ASCII.
std::u16string WideKey(const std::string& key) { return std::u16string(key.begin(), key.end()); }

// The value starts as false, so a flag the store does not fill in reads as off: a missing kill
// switch stops nothing, while a missing ActiveFor flag blocks its placement.
bool ReadFlag(const std::string& key) {
    bool value = false;
    JsonSettingsStore::GetInstance()->TryGetBool(key.c_str(), value);
    return value;
}

// The fallback is loaded into the variable before the read, so it survives when the store writes
// nothing. LoadCountedPlacement relies on this to fall back to the global maximum.
int32_t ReadInt32(const std::string& key, int32_t absent = 0) {
    int32_t value = absent;
    JsonSettingsStore::GetInstance()->ReadField(key.c_str(), INT32_MIN, INT32_MAX, value);
    return value;
}

// A coin balance the player's is compared with (never granted): any balance at or above 0.
int64_t ReadBalance(const std::string& key) {
    // With no stored value the limit stays 0. As an upper limit that shuts out any player who owns
    // coins; as a lower limit it lets every balance from 0 up through.
    int64_t value = 0;
    Json::OutsideAmount::ReadField(JsonSettingsStore::GetInstance()->FindNode(WideKey(key).c_str(), nullptr, true), int64_t{0}, INT64_MAX,
                                   value, "a coin balance to surface at");
    return value;
}

void WriteInt32(const char* key, int32_t value) { JsonSettingsStore::GetInstance()->SetInt(WideKey(key).c_str(), value); }

// Seconds of the synchronised server time (0 before the first synchronisation).
int64_t WindowNow() {
    const int64_t ms = TimeManager::HasInstance() ? TimeManager::GetInstance()->GetSyncedServerTime() : 0;
    return static_cast<int64_t>(static_cast<float>(ms) / 1000.0f);
}

// Any technology other than the fast one counts as slow, including values this code does not know.
bool SlowRadio() { return ZaziMNetworkUtil::GetRadioTechnology() != Zazi::Network::kRadioFast; }

// The house-ad sandbox plays on this machine: it needs no connection.
bool Online() {
    // The flag is reached through a pointer that may be null; that reads as offline unless the
    // sandbox provider is in use.
    const bool* online = StatsLinks::Get().mCommandManagerOnline;
    return (online && *online) || SupersoniciOS::Shared().IsLocalSandbox();
}

void SaveDeviceSettingsEncrypted() { UserProfile::SaveDeviceSettings(); }

// Adds one to a counter, creating it at 1.
void CountUp(const char* key) { WriteInt32(key, ReadInt32(key) + 1); }

} // namespace

// One counted placement's keys and what it is judged on.
struct SuperSonicAdj::Placement {
    // The loaders fill this struct by position, so the order of the fields must match their brace
    // lists.
    const char* mPrefix;
    // The counter judged against the placement's maximum (the need-more-coins placement is
    // judged on the helpers' counter, with the coins multiplier's maximum).
    const char* mJudgedCounter;
    // Prefix under which MaxViewsAllowed is looked up. It is separate from mPrefix so that a
    // placement can borrow another one's limit.
    const char* mMaxViewsPrefix;
    // Selects the cover flow's own view limit in place of MaxViewsAllowed, and its looser
    // treatment of the global maximum.
    bool mCoverFlow;
};

void SuperSonicAdj::SetNoInternetPopup(NoInternetPopup popup) { sNoInternetPopup = popup; }

SuperSonicAdj::SuperSonicAdj() {
    mSdk.SetListener(this);
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        // The registration check keeps the handler from being added twice, which could deliver one
        // award message twice.
        if (!server->IsHandlerRegistered(this, kMsgOfferWallAwards)) server->AddHandler(this, kMsgOfferWallAwards, false, 0);
        mListening = true;
    }
    // This order matters: LoadCountedPlacement returns false at once while the region and
    // spender-group switches still hold their initial false.
    LoadGlobalSwitches();
    LoadPlacementSettings();
}

SuperSonicAdj::~SuperSonicAdj() {
    // The poller is stopped before the reference from StartAwards is dropped, because a reference
    // held elsewhere could keep the object alive after Release.
    if (mAwards) {
        mAwards->Stop();
        mAwards->Release();
        mAwards = nullptr;
    }
    if (mListening) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandler(this, kMsgOfferWallAwards);
    }
}

void SuperSonicAdj::Init(const char* clientVersion) {
    // Later calls do nothing, even if the first ran before a profile existed and so sent "0" as
    // the user id.
    if (mInitialised) return;
    mInitialised = true;
    NetworkUserProfile* player = CurrentNetworkProfile();
    mSdk.SetUserId(player ? player->GetRivoriId().c_str() : "0");
    // The network's key is deployment configuration, never part of the build; it is not logged.
    const char* key = std::getenv("VUDUDA_REWARDED_VIDEO_APP_KEY");
    mSdk.SetApplicationKey(key ? key : "");
    mSdk.SetClientVersion(clientVersion ? clientVersion : "");
    // Comes after the three setters, because the provider may read those values and answer within
    // this very call.
    mSdk.Initialize();
}

void SuperSonicAdj::Send(uint32_t id, void* data) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, data);
}

// Creates the poller on the first show and keeps it for later ones. The reference taken here
// belongs to this object and is released in the destructor.
void SuperSonicAdj::StartAwards() {
    if (mAwards) return;
    mAwards = new SuperSonicAwards();
    mAwards->AddRef();
}

// ---- Showing ------------------------------------------------------------------------------------

void SuperSonicAdj::ShowRewardedVideo(const char* placement) {
    // Only the connection is tested here. Whether the placement may offer a video is for the
    // caller to ask beforehand through the matching CanShow method.
    if (!Online()) {
        if (sNoInternetPopup) sNoInternetPopup();
        return;
    }
    // The messages go out before the network is called, because it may answer within the call;
    // otherwise the closed message could overtake the shown one.
    Send(kMsgAdOnScreen);
    StartAwards();
    Send(kMsgAdShown);
    mSdk.ShowRewardedVideo(placement);
}

void SuperSonicAdj::ShowOfferWall() {
    Send(kMsgAdOnScreen);
    StartAwards();
    Send(kMsgAdShown);
    mSdk.ShowOfferWall();
    if (RivoriTelemetryCoordinator* telemetry = RivoriTelemetryCoordinator::GetInstance()) telemetry->LogEvent40026();
}

// ---- Availability -------------------------------------------------------------------------------

bool SuperSonicAdj::PassesCommonTests(bool slowRadioMatters, bool flag) const {
    if (!Online()) return false;
    if (slowRadioMatters && SlowRadio()) return false;
    return mActiveForRegion && mActiveForSpenderGroup && !mKillSuperSonicForAll && mVideoAvailable && flag;
}

// Helpers and energy pass false for the radio test, so they can be offered on a slow connection;
// the other placements cannot.
bool SuperSonicAdj::CanShowVideoForHelpers() const { return PassesCommonTests(false, mHelpersActive); }
bool SuperSonicAdj::CanShowVideoForNeedMoreCoins() const { return PassesCommonTests(true, mNeedMoreCoinsActive); }
bool SuperSonicAdj::CanShowVideoForEnergy() const { return PassesCommonTests(false, mEnergyActive); }
bool SuperSonicAdj::CanShowVideoForCoins() const { return PassesCommonTests(true, mCoverFlowCoinsActive); }
bool SuperSonicAdj::CanShowVideoForDailyChallengeRetry() const { return PassesCommonTests(true, mDailyChallengeRetryActive); }
bool SuperSonicAdj::CanShowVideoForBonusBoard() const { return PassesCommonTests(true, mBonusBoardActive); }

// Adds a ceiling on the coins earned in the game. With a ceiling of 500, a game that earned 500
// still qualifies and one that earned 501 does not.
bool SuperSonicAdj::CanShowVideoForCoinsMultiplier(int32_t coins) const {
    if (!PassesCommonTests(true, mCoinsMultiplierActive)) return false;
    const std::string key = std::string(kMultiplierPrefix) + "." + kPlatformWord + "." + (IsSpender() ? "SpenderValues" : "NonSpenderValues") +
                            ".MaxCoinsEarnedInGame";
    return coins <= ReadInt32(key);
}

bool SuperSonicAdj::CanShowOfferWall() {
    if (IsOfferWallKilled() || !mSdk.IsOfferWallEnabled()) return false;
    return Online();
}

// Both bounds are inclusive: with 10 and 100, an amount of 10 or 100 is returned as is, while 9
// and 101 give 0. Negative amounts are refused even under a negative minimum. Before the bounds
// are loaded both are 0, so nothing is credited.
int32_t SuperSonicAdj::CoinCreditFor(int32_t amount) const {
    if (amount < mMinThresholdForCoinCredit || amount > mMaxThresholdForCoinCredit || amount < 0) return 0;
    return amount;
}

// ---- The network's events -----------------------------------------------------------------------

void SuperSonicAdj::OnVideoClosed() {
    Send(kMsgVideoEnded);
    Send(kMsgAdClosed);
    if (AudioManager::HasInstance()) AudioManager::GetInstance()->Resume();
}

void SuperSonicAdj::OnOfferWallClosed() {
    Send(kMsgVideoEnded);
    Send(kMsgAdClosed);
    Send(kMsgAdClosed);
    if (AudioManager::HasInstance()) AudioManager::GetInstance()->Resume();
}

void SuperSonicAdj::OnAdStateChanged(int state) { Send(state == 1 ? kMsgAdClosed : kMsgAdShown); }

// The reward name picks the branch, and any name not listed, including null, is treated as coins.
// The Load calls inside the branches refresh that placement's offer flag; their result does not
// decide the award.
void SuperSonicAdj::OnVideoRewarded(int amount, const char* rewardName) {
    if (mAwards) mAwards->WakeUp();
    const std::string name = rewardName ? rewardName : "";
    NetworkUserProfile* player = CurrentNetworkProfile();
    RivoriTelemetryCoordinator* telemetry = RivoriTelemetryCoordinator::GetInstance();
    kelvstl::string label;
    int32_t logged = amount;
    if (name == "Powerup") {
        LoadHelpersSettings();
        FervoHelperManager* helpers = FervoHelperManager::GetInstance();
        // Each step depends on the one before: no chosen helper, an unknown helper or a missing
        // profile leaves entry null, and then no uses are granted and no helper message is sent.
        VududaDezor::FervoHelper* helper = mHelperToAward >= 0 && helpers ? helpers->FindByDefinition(mHelperToAward) : nullptr;
        VududaDezor::FervoHelperInventory* entry = helper && player ? player->GetHelperInventory(mHelperToAward, true) : nullptr;
        // The ad network names the uses: held to the amount rule, a refused or empty award gives none.
        int32_t uses = 0;
        if (entry && Json::OutsideAmount::Gain(amount, Json::OutsideAmount::Kind::kHelperUses, uses, "rewarded video helper uses") && uses > 0) {
            entry->AddQuantity(uses);
            // The id itself is packed into the pointer-sized payload, so a receiver must convert
            // it back to an integer and never dereference it.
            Send(kMsgHelperRewarded, reinterpret_cast<void*>(static_cast<intptr_t>(mHelperToAward)));
            if (telemetry) {
                kelvstl::vector<CurrencyItem> items;
                items.push_back(CurrencyItem{0, mHelperToAward, uses});
                telemetry->LogCurrencyChange(items, kReasonVideoCoins, -1);
            }
            label = "PU Selection";
        }
    } else if (name == "Coin_Multiplier") {
        LoadCoinsMultiplierSettings();
        Messaging::MessageBasicRC<1> multiplier(amount);
        multiplier.AddRef();
        // The payload travels as void*, so it is first converted to the IMessageRC base; the
        // receiver must cast back to exactly that type.
        Send(kMsgCoinsMultiplierRewarded, static_cast<Messaging::IMessageRC*>(&multiplier));
        label = "Wrap Screen 2X Coins";
    } else if (name == "Energy") {
        LoadEnergySettings();
        Send(kMsgEnergyRewarded, reinterpret_cast<void*>(static_cast<intptr_t>(amount)));
        label = "Out of Energy";
    } else if (name == "DC_RETRY") {
        Send(kMsgRetryVideoRewarded);
        // OnVideoClosed sends this message too, so its handlers must cope with getting it twice
        // for one rewarded video.
        Send(kMsgVideoEnded);
        label = "DC Retry";
    } else if (name == "BonusFervoElement") {
        LoadBonusBoardSettings();
        Send(kMsgBonusBoardRewarded, reinterpret_cast<void*>(static_cast<intptr_t>(amount)));
        Send(kMsgVideoEnded);
        label = "Bonus Fervo";
    } else {
        LoadNeedMoreCoinsSettings();
        LoadCoverFlowCoinsSettings();
        // Computed once and then used for the grant, the message and the telemetry, so a refused
        // amount appears as 0 in each of them.
        const int32_t credit = CoinCreditFor(amount);
        if (credit == 0 && amount != 0) std::fprintf(stderr, "rewarded video: a coin reward of %d is outside the configured bounds; refused\n", amount);
        if (credit > 0 && player) player->AddCoins(credit, kReasonVideoCoins, kelvstl::string());
        if (mFromOutOfCoinsPopup) {
            label = "Out of Coins";
        } else {
            label = "Main Lobby";
            // From here on the cover flow also obeys the global maximum; see LoadCountedPlacement.
            SetSeenSquareVideoAdOnCoverFlow(true);
        }
        // Also sent after a refusal, with 0 as the data, so receivers must accept a zero credit.
        Send(kMsgCoinsRewarded, reinterpret_cast<void*>(static_cast<intptr_t>(credit)));
        logged = credit;
    }
    // Reached from every branch, so a video whose reward was refused still counts as watched, is
    // logged and triggers a save.
    Send(kMsgVideoWatched);
    if (telemetry) telemetry->LogEvent3659(kelvstl::string("SuperSonic"), label, logged, player ? player->CoinCount() : 0);
    if (UserProfile* profile = UserProfile::GetInstance()) profile->SaveSettings();
}

bool SuperSonicAdj::HandleMessage(uint32_t id, void* data) {
    if (id == kMsgOfferWallAwards && data) {
        // The void* is cast to IMessageRC first, because that is the type such payloads are posted
        // as; the dynamic cast then yields null for a message of another class, which is ignored.
        auto* awards = dynamic_cast<SuperSonicAwards*>(static_cast<Messaging::IMessageRC*>(data));
        if (awards) CreditOfferWall(*awards);
    }
    return true;
}

void SuperSonicAdj::CreditOfferWall(SuperSonicAwards& awards) {
    // Once a positive amount has been taken, each path below must mark it exactly once as credited
    // or refused. With bounds of 5 and 200, a credit of 250 is marked refused and the balance
    // stays as it was.
    int32_t amount = awards.TakeCoins();
    if (amount < 1) return;
    // A credit outside the configured bounds is refused, never replaced by another amount.
    if (amount > mMaxThresholdForCoinCredit || amount < mMinThresholdForCoinCredit) {
        std::fprintf(stderr, "rewarded video: an offer-wall credit of %d is outside the configured bounds; refused\n", amount);
        awards.MarkTakenRefused();
        return;
    }
    if (NetworkUserProfile* player = CurrentNetworkProfile()) {
        player->AddCoins(amount, kReasonOfferWallCoins, kelvstl::string());
        awards.MarkTakenCredited();
    } else {
        awards.MarkTakenRefused();
        return;
    }
    // Unlike the video rewards, this sends the address of a local, valid only until this method
    // returns. Receivers must copy the number and not keep the pointer.
    Send(kMsgOfferWallCredited, &amount);
}

// ---- Placement settings -------------------------------------------------------------------------

bool SuperSonicAdj::IsSpender() const {
    NetworkUserProfile* player = CurrentNetworkProfile();
    return player && player->GetAmountSpent() > mAmountAboveWhichSpender;
}

void SuperSonicAdj::LoadGlobalSwitches() {
    const std::string g = kGlobalPrefix;
    // Must be read before the spender-group switch below, because IsSpender compares against it.
    mAmountAboveWhichSpender = ReadInt32(g + "AmountAboveWhichSpender");
    mKillSuperSonicForAll = ReadFlag(g + "KillSuperSonicForALL");
    mActiveForRegion = ReadFlag(g + (FervoHelperManager::IsNorthAmericaBuild() ? "ActiveForNA" : "ActiveForROW"));
    mActiveForSpenderGroup = ReadFlag(g + (IsSpender() ? "ActiveForSpenders" : "ActiveForNonSpenders"));
    mEnergyToBeAwardedOnPopup = ReadInt32(g + "EnergyToBeAwardedOnPopup");
    mCoinsToBeAwardedOnPopup = ReadInt32(g + "CoinsToBeAwardedOnPopup");
    mMaxThresholdForCoinCredit = ReadInt32(g + "MaxThresholdForCoinCredit");
    mMinThresholdForCoinCredit = ReadInt32(g + "MinThresholdForCoinCredit");
}

// Tests a placement's own kill switch, region and spender group. The global switches are separate
// and are tested by the callers or by PassesCommonTests.
bool SuperSonicAdj::PassesSwitches(const char* prefix) const {
    const std::string p = std::string(prefix) + "." + kPlatformWord;
    if (ReadFlag(p + ".KillSwitch")) return false;
    if (!ReadFlag(p + (FervoHelperManager::IsNorthAmericaBuild() ? ".ActiveForNA" : ".ActiveForROW"))) return false;
    return ReadFlag(p + (IsSpender() ? ".ActiveForSpenders" : ".ActiveForNonSpenders"));
}

// Runs the gates from the switches through the player's progress and coins to the view limits, and
// returns whether the placement may offer a video. It is not const because asking about the window
// can start one.
bool SuperSonicAdj::LoadCountedPlacement(const Placement& placement) {
    if (!mActiveForRegion || !mActiveForSpenderGroup || mKillSuperSonicForAll) return false;
    const std::string group = std::string(".") + kPlatformWord + "." + (IsSpender() ? "SpenderValues" : "NonSpenderValues");
    const std::string values = std::string(placement.mPrefix) + group;
    if (!PassesSwitches(placement.mPrefix)) return false;
    NetworkUserProfile* player = CurrentNetworkProfile();
    if (!player) return false;
    // The index counts from 0 and the setting from 1: with a minimum level of 10, index 9 passes
    // and 8 does not. Widening first keeps the addition from overflowing.
    if (static_cast<int64_t>(player->GetLevelIndex()) + 1 < ReadInt32(values + ".MinLevel")) return false;
    if (player->GetLifetimeGameCount() < ReadInt32(values + ".MinNoOfGamesRequired")) return false;
    const int64_t coins = player->CoinCount();
    // Both ends are inclusive: with limits of 100 and 500, balances of 100 and 500 pass, while 99
    // and 501 fail.
    if (coins < ReadBalance(values + ".MinCoinBalance")) return false;
    if (coins > ReadBalance(values + ".MaxCoinBalanceToSurface")) return false;
    // Once the window is over its counters are stale, so the view limits are skipped. The counters
    // are cleared when CountVideoOfferSurfaced next runs.
    if (IsWatchAnAdWindowOver()) return true;
    // The global maximum, unless the placement names its own.
    const int32_t globalMax = ReadInt32(std::string(kGlobalPrefix) + "MaxViewsAllowed");
    const int32_t total = ReadInt32(kTotalKey);
    if (placement.mCoverFlow) {
        const int32_t coverFlowMax = ReadInt32(values + ".NumberOfViewsBeforeSwitchingToOfferwall");
        if (ReadInt32(kCoverFlowCounter) >= coverFlowMax) return false;
        // Reaching the global maximum is not enough to stop the cover flow. With a total of 5 out
        // of 5 and 1 of its own 3 views used, it is still offered until the square video has been
        // seen.
        return !(total >= globalMax && HasSeenSquareVideoAdOnCoverFlow());
    }
    if (total >= globalMax) return false;
    const int32_t placementMax = ReadInt32(std::string(placement.mMaxViewsPrefix) + group + ".MaxViewsAllowed", globalMax);
    return ReadInt32(placement.mJudgedCounter) < placementMax;
}

// This loader and the four after it store a verdict for the CanShow queries. Counting an offer
// does not update the flag, so a limit just reached takes effect at the next load.
void SuperSonicAdj::LoadCoinsMultiplierSettings() {
    mCoinsMultiplierActive = LoadCountedPlacement({kMultiplierPrefix, kMultiplierCounter, kMultiplierPrefix, false});
}
void SuperSonicAdj::LoadCoverFlowCoinsSettings() {
    mCoverFlowCoinsActive = LoadCountedPlacement({kCoverFlowPrefix, kCoverFlowCounter, kCoverFlowPrefix, true});
}
void SuperSonicAdj::LoadNeedMoreCoinsSettings() {
    mNeedMoreCoinsActive = LoadCountedPlacement({kNeedMoreCoinsPrefix, kHelpersCounter, kMultiplierPrefix, false});
}
void SuperSonicAdj::LoadEnergySettings() {
    mEnergyActive = LoadCountedPlacement({kEnergyPrefix, kEnergyCounter, kEnergyPrefix, false});
}
void SuperSonicAdj::LoadHelpersSettings() {
    mHelpersActive = LoadCountedPlacement({kHelpersPrefix, kHelpersCounter, kHelpersPrefix, false});
}

// Not bound to the window, the counters, the level or the games played: besides the switches, only
// an upper coin balance matters. The flag is cleared first so that an early return leaves it off.
void SuperSonicAdj::LoadBonusBoardSettings() {
    mBonusBoardActive = false;
    if (!PassesSwitches(kBonusBoardPrefix)) return;
    NetworkUserProfile* player = CurrentNetworkProfile();
    const std::string values = std::string(kBonusBoardPrefix) + "." + kPlatformWord + "." + (IsSpender() ? "SpenderValues" : "NonSpenderValues");
    mBonusBoardActive = player && player->CoinCount() <= ReadBalance(values + ".CoinBalanceToSurface");
}

void SuperSonicAdj::LoadDailyChallengeRetrySettings(int32_t challenge) {
    mDailyChallengeRetryActive = false;
    if (!mActiveForRegion || !mActiveForSpenderGroup || mKillSuperSonicForAll || !PassesSwitches(kRetryPrefix)) return;
    NetworkUserProfile* player = CurrentNetworkProfile();
    if (!player) return;
    const std::string values = std::string(kRetryPrefix) + "." + kPlatformWord + "." + (IsSpender() ? "SpenderValues" : "NonSpenderValues");
    // The balance is compared only when this flag is set, and the setting is an upper limit: a
    // player with more coins gets no retry offer.
    if (ReadFlag(std::string(kRetryPrefix) + "." + kPlatformWord + ".CheckForMinCoinBalance") &&
        player->CoinCount() > ReadBalance(values + ".CoinBalanceToSurface")) {
        return;
    }
    // The limit depends on the challenge: 3 reads MaxViewsAllowedForChallenge3. If that limit is
    // 2, counts of 0 and 1 allow the offer and 2 ends it.
    mDailyChallengeRetryActive = ReadInt32(kRetryCounter) < ReadInt32(values + ".MaxViewsAllowedForChallenge" + std::to_string(challenge));
}

// The daily-challenge retry is left out because it needs a challenge number; its flag stays false
// until its own loader is called.
void SuperSonicAdj::LoadPlacementSettings() {
    LoadCoinsMultiplierSettings();
    LoadCoverFlowCoinsSettings();
    LoadNeedMoreCoinsSettings();
    LoadEnergySettings();
    LoadHelpersSettings();
    LoadBonusBoardSettings();
}

// ---- Counters -----------------------------------------------------------------------------------

bool SuperSonicAdj::IsWatchAnAdWindowOver() {
    int64_t start = 0;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // A saved start the time rule refuses is a window long over.
    if (Json::JsonDomNode* saved = store->FindNode(WideKey(kWindowStartKey).c_str(), nullptr, true)) {
        // The elapsed time is tested only if the saved start was accepted. With a start of 1000, a
        // current time of 1599 is still inside the window and 1600 is over.
        return !Json::OutsideAmount::ReadTime(saved, Json::OutsideAmount::Kind::kSeconds, start, "video window start") ||
               WindowNow() - start >= kWatchAnAdWindowSeconds;
    }
    store->SetInt64(WideKey(kWindowStartKey).c_str(), WindowNow());
    return false;
}

// Start and counters are reset together, so old counts are never judged within a new window. The
// retry counter is not in the list, as its limit does not depend on the window.
void SuperSonicAdj::ResetWatchAnAdCounters() {
    JsonSettingsStore::GetInstance()->SetInt64(WideKey(kWindowStartKey).c_str(), WindowNow());
    for (const char* key : {kTotalKey, kEnergyCounter, kCoverFlowCounter, kNeedMoreCoinsCounter, kMultiplierCounter, kHelpersCounter}) {
        WriteInt32(key, 0);
    }
}

// An offer that finds the window over opens the next one with every listed counter at 0 and is not
// counted itself.
void SuperSonicAdj::CountVideoOfferSurfaced() {
    if (IsWatchAnAdWindowOver()) {
        ResetWatchAnAdCounters();
        return;
    }
    CountUp(kTotalKey);
    SaveDeviceSettingsEncrypted();
}

namespace {
// Does not restart an expired window, and leaves the counter alone in that case.
// CountVideoOfferSurfaced does the restart, so it has to run first for the placement's offer to
// count in the new window.
void CountPlacementOffer(SuperSonicAdj& manager, const char* key) {
    if (manager.IsWatchAnAdWindowOver()) return;
    CountUp(key);
    SaveDeviceSettingsEncrypted();
}
} // namespace

void SuperSonicAdj::CountHelpersOfferSurfaced() { CountPlacementOffer(*this, kHelpersCounter); }
void SuperSonicAdj::CountMultiplierOfferSurfaced() { CountPlacementOffer(*this, kMultiplierCounter); }
void SuperSonicAdj::CountNeedMoreCoinsOfferSurfaced() { CountPlacementOffer(*this, kNeedMoreCoinsCounter); }
void SuperSonicAdj::CountCoverFlowCoinsOfferSurfaced() { CountPlacementOffer(*this, kCoverFlowCounter); }
void SuperSonicAdj::CountEnergyOfferSurfaced() { CountPlacementOffer(*this, kEnergyCounter); }

void SuperSonicAdj::CountDailyChallengeRetryOfferSurfaced() {
    int32_t count = 0;
    // The result of the read separates a stored count, which is raised by one, from a missing one,
    // which starts at 1.
    if (JsonSettingsStore::GetInstance()->ReadField(kRetryCounter, INT32_MIN, INT32_MAX, count)) {
        WriteInt32(kRetryCounter, count + 1);
        SaveDeviceSettingsEncrypted();
    } else {
        WriteInt32(kRetryCounter, 1);
    }
}

bool SuperSonicAdj::HasSeenSquareVideoAdOnCoverFlow() const { return ReadFlag(kSquareVideoKey); }

void SuperSonicAdj::SetSeenSquareVideoAdOnCoverFlow(bool seen) { JsonSettingsStore::GetInstance()->SetBool(WideKey(kSquareVideoKey).c_str(), seen); }

bool SuperSonicAdj::IsOfferWallKilled() const { return ReadFlag(std::string("Admanager.") + kPlatformWord + ".KillOfferWall"); }

} // namespace Zazi::RivoriApp
