/*
 * Decides whether an interstitial may be shown at the current placement and whether it becomes a
 * video one. CountGameEnded raises the post-game flag and counter, CanShow weighs them against the
 * process-wide FrequencyBracket that LoadFrequencyBracket fills from the settings, and
 * ResetPostGameCounter starts the count again. The video counter is separate: it lives in the
 * UserProfile, is advanced by the same reset, and is compared in TrySwitchToVideoInterstitial. The
 * time of the last check is kept in the JsonSettingsStore.
 */
#include "services/ads/InterstitialAdconfigHelper.h"
#include "data/json/OutsideAmount.h"

#include "app/UtilityFunctions.h"
#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "platform/NetworkStatus.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"

#include <limits>

namespace Zazi::RivoriApp::Ads {

namespace {

InterstitialAdconfigHelper::Clock gAdClock = nullptr;

int64_t NowSeconds() {
    const uint64_t now = gAdClock ? gAdClock() : GetTimeSeconds();
    // The clock is unsigned; a value above the int64 maximum would turn negative in the cast, so
    // it stops at the maximum. Callers can rely on a result of 0 or more.
    return now > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                             : static_cast<int64_t>(now);
}

// Indexed by the InterstitialPlacement value, so the order must follow the enum. The assertion
// below compares the count (24 names for ids 0 to 23) and would not notice two swapped names.
const char* const kPlacementNames[] = {
    "",
    "CoverFlow",
    "SPWrap",
    "BeforeWatch",
    "AfterWatch",
    "DC1RetryOnWrap",
    "DC2RetryOnWrap",
    "DC3RetryOnWrap",
    "SPLBMysteryBoxClaim",
    "TournamentClaim",
    "BonusFervoCenterClaim",
    "BattleTierUpgrade",
    "BattleLobby",
    "BattleRematchWrap",
    "BattleHistoryRematch",
    "BattleLB",
    "DBQClaim",
    "TournamentJoin",
    "TournamentRetryStandings",
    "TournamentRetryWrap",
    "LevelUpClaim",
    "SPLBResetForTopPlayers",
    "Video",
    "FallBack",
};
constexpr int32_t kPlacementCount = static_cast<int32_t>(sizeof(kPlacementNames) / sizeof(kPlacementNames[0]));
static_assert(kPlacementCount == kPlacementFallBack + 1);

} // namespace

FrequencyBracket& FrequencyBracket::Get() {
    static FrequencyBracket bracket;
    return bracket;
}

void InterstitialAdconfigHelper::SetClock(Clock clock) { gAdClock = clock; }

int32_t InterstitialAdconfigHelper::CanShow() {
    int32_t overrideOrCanShow = 0;
    // An override replaces both the game-ended flag and the game count, but none of the gates that
    // follow. Without it, the value stays 0 until a game has ended.
    if (CanOverride()) overrideOrCanShow = 1;
    else if (mCanShowPostGameInterstitial) overrideOrCanShow = CanShowBasedOnGameFrequency() ? 1 : 0;

    const bool refused = IsAllKilled() || !MeetsMinLevel() || IsPlacementKilled() || overrideOrCanShow != 1 ||
                         HasPurchasedRemoveAdUnlock() || !IsAdvertisingEnabledByServer() || LimitContentForUnderAge();
    // These refusals return before the time check, which writes the stored moment, so a refused or
    // offline request leaves that moment as it was.
    if (refused || !IsConnectedToInternet()) return 0;
    return HasTimeBetweenAdsElapsed() ? 0 : 1;
}

bool InterstitialAdconfigHelper::CanOverride() const { return ReadBool(BuildPlacementKey("OverRide"), false); }

bool InterstitialAdconfigHelper::CanShowBasedOnGameFrequency() const {
    // With a frequency of 3, two ended games are not enough and the third is; the answer then
    // stays true until ResetPostGameCounter puts the count back to 0.
    const int32_t frequency = FrequencyBracket::Get().mFrequnciesOfNonVideoPostGameAds;
    // 0 and below switch post-game interstitials off.
    return frequency > 0 && mCurrentFrequency >= frequency;
}

bool InterstitialAdconfigHelper::HasTimeBetweenAdsElapsed() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    const int64_t now = NowSeconds();
    // Both values come from files: a moment the time rule refuses is none (the wait starts now),
    // and the hours are a count, so that their seconds stay well within 64 bits; hours the rule
    // refuses hold the ad back, so that a broken table never shows more of them.
    int64_t last = 0;
    store->ReadTime(u"DeviceSettings.LastAdsShownTime", Json::OutsideAmount::Kind::kSeconds, last);
    int32_t hours = 0;
    const Json::JsonDomNode* hoursNode = store->FindNode(u"AdManager.DurationBetweenNoPostGameAdInHours", nullptr, true);
    const bool hoursRefused = hoursNode && hoursNode->mKind == Json::JsonDomNode::kKindInteger &&
                              !Json::OutsideAmount::ReadGain(hoursNode, Json::OutsideAmount::Kind::kCount, hours, "the hours between ads");
    // Widened before the multiplication: from 596524 hours on, the seconds no longer fit in 32
    // bits. A missing or non-integer node leaves hours at 0, which gives a duration of 0.
    const int64_t duration = int64_t{hours} * 3600;
    if (last == 0) last = now;
    // The previous moment must be read before this write; otherwise the time passed would always
    // come out as 0.
    store->SetInt64(u"DeviceSettings.LastAdsShownTime", now);
    int64_t passed = 0;
    // Since now is never negative, the subtraction can overflow only when last is far below zero;
    // the time passed is then held at the int64 maximum.
    if (__builtin_sub_overflow(now, last, &passed)) {
        passed = last < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return !hoursRefused && passed >= duration;
}

const char* InterstitialAdconfigHelper::GetPlacementName(int32_t placement) {
    return placement > 0 && placement < kPlacementCount ? kPlacementNames[placement] : "";
}

void InterstitialAdconfigHelper::LoadFrequencyBracket() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    NetworkUserProfile* profile = CurrentNetworkProfile();
    int32_t threshold = 0;
    store->ReadGain(u"AdManager.AmountAboveWhichSpender", Json::OutsideAmount::Kind::kPrice, threshold);
    const int64_t spent = profile ? static_cast<int64_t>(profile->GetAmountSpent()) : 0;
    // Strictly above the threshold makes a spender: with a threshold of 500, an amount of 500 uses
    // the non-spender list and 501 the other. Without a profile, the amount and the games are both
    // 0.
    Json::JsonDomArray* list =
        store->GetArray(threshold < spent ? "AdManager.BracketsForSpender" : "AdManager.BracketsForNonSpender");
    if (!list) return;
    const int32_t games = profile ? profile->GetLifetimeGameCount() : 0;
    const int32_t count = GameFoundation::JsonUtil::GetArraySize(list);
    for (int32_t i = 0; i < count; ++i) {
        // An element that is no object reads as one without members.
        Json::JsonDomObject* element = GameFoundation::JsonUtil::GetArrayObject(list, i);
        // Set afresh for each element, so that nothing carries over from the one before. An
        // element without members therefore covers 1 game and up; if it is no object, it still
        // ends the search, and ReadFrequencyBracket leaves the bracket unchanged.
        int32_t from = 1;
        int32_t to = -1;
        if (element) {
            store->ReadField("NumberOfGames_from", INT32_MIN, INT32_MAX, from, element);
            store->ReadField("NumberOfGames_to", INT32_MIN, INT32_MAX, to, element);
        }
        // The lower bound is included and the upper one is not: 10 games miss a bracket from 1 to
        // 10 and fall in the next one from 10. An upper bound of -1 means no end.
        if (from <= games && (games < to || to == -1)) {
            ReadFrequencyBracket(element);
            return;
        }
    }
}

void InterstitialAdconfigHelper::ReadFrequencyBracket(Json::JsonDomNode* object) {
    if (!object) return;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    FrequencyBracket& bracket = FrequencyBracket::Get();
    store->ReadField("NumberOfGames_from", INT32_MIN, INT32_MAX, bracket.mNumberOfGamesFrom, object);
    store->ReadField("NumberOfGames_to", INT32_MIN, INT32_MAX, bracket.mNumberOfGamesTo, object);
    store->ReadField("FrequnciesOfNonVideoPostGameAds", INT32_MIN, INT32_MAX, bracket.mFrequnciesOfNonVideoPostGameAds, object);
    store->ReadField("FrequnciesOfVideoAds", INT32_MIN, INT32_MAX, bracket.mFrequnciesOfVideoAds, object);
}

void InterstitialAdconfigHelper::TrySwitchToVideoInterstitial() {
    // Slow cellular radios get no video.
    if (ZaziMNetworkUtil::GetRadioTechnology() != 1) return;
    if (!CanOverride() && !CanShowBasedOnGameFrequency()) return;
    const bool killed = IsIMAKilled() || IsVideoInterstitialKilled();
    const int32_t frequency = FrequencyBracket::Get().mFrequnciesOfVideoAds;
    // 0 and below switch video interstitials off.
    if (killed || frequency <= 0 || !UserProfile::HasInstance()) return;
    // With a frequency of 3 the stored counter runs 0, 1, 2, 3 and back to 0, so one value in four
    // turns the placement into video. This method does not advance the counter;
    // ResetPostGameCounter does.
    if (frequency <= UserProfile::GetInstance()->GetInterstitialCounter()) {
        mCurrentPlacement = kPlacementVideo;
        SetPlacementName(kelvstl::string(GetPlacementName(kPlacementVideo)));
    }
}

bool InterstitialAdconfigHelper::IsIMAKilled() const {
    kelvstl::string key("Admanager.");
    key += GetPlatform();
    key += ".KillIMA";
    return ReadBool(key, true);
}

bool InterstitialAdconfigHelper::IsVideoInterstitialKilled() const {
    kelvstl::string key("AdManager.");
    key += GetPlatform();
    key += ".Interstitial.Video.Kill";
    return ReadBool(key, true);
}

void InterstitialAdconfigHelper::AdvanceVideoInterstitialCounter() {
    if (!UserProfile::HasInstance()) return;
    UserProfile* user = UserProfile::GetInstance();
    const int32_t frequency = FrequencyBracket::Get().mFrequnciesOfVideoAds;
    const int32_t counter = user->GetInterstitialCounter();
    // The counter runs 0, 1, ..., frequency, 0, ...; a stored value outside that range, and any
    // counter while videos are off, starts again at 0.
    const int32_t next = frequency > 0 && counter >= 0 && counter < frequency ? counter + 1 : 0;
    user->SetInterstitialCounter(next);
    user->SaveSettings();
}

void InterstitialAdconfigHelper::ResetPostGameCounter() {
    mCanShowPostGameInterstitial = false;
    mCurrentFrequency = 0;
    AdvanceVideoInterstitialCounter();
}

bool InterstitialAdconfigHelper::CanCreateFallBackInterstitial() const {
    // The fallback skips the minimum level, the placement's kill switch, the game frequency and
    // the time check, so asking here does not touch the stored moment.
    if (IsAllKilled() || HasPurchasedRemoveAdUnlock() || !IsAdvertisingEnabledByServer() || LimitContentForUnderAge()) {
        return false;
    }
    return IsConnectedToInternet();
}

void InterstitialAdconfigHelper::CountGameEnded() {
    mCanShowPostGameInterstitial = true;
    // Stops at the maximum, because a signed overflow is undefined and a negative count would fail
    // the frequency check.
    if (mCurrentFrequency < std::numeric_limits<int32_t>::max()) ++mCurrentFrequency;
}

} // namespace Zazi::RivoriApp::Ads
