// The ad settings in place of the downloaded ones (the server sends "AdManager.json"): the data
// store loads them as the game does, and the ads manager and its gates answer every question
// they answer in a game over them: the banner decision over several views, every placement,
// the end of games, the frequency brackets, the video switch and its counter, the fall-back.
#include "fuzz/FuzzSupport.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "services/ads/AdsManager.h"
#include "services/ads/GoogleMobileAds.h"
#include "services/ads/GoogleMobileAdsWrapper.h"
#include "services/ads/InterstitialAdconfigHelper.h"
#include "services/ads/SuperSonicAdj.h"
#include "services/ads/VideoAdAdapter.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace Zazi::RivoriApp;

// The views a banner is asked about.
class FuzzedViews : public ISceneViews {
public:
    kelvstl::string GetCurrentSceneName() override { return mView; }
    bool IsViewOpen(const char*) override { return false; }
    void ShowViewByName(const char*, int32_t) override {}
    // Returns a reference into this object, so it must outlive any use of the name; the scene name
    // above is the same string, so both answers agree.
    const kelvstl::string& GetActiveViewName() override { return mView; }
    const kelvstl::string& GetPreviousStateId() const override { return mPrevious; }

    kelvstl::string mView;
    kelvstl::string mPrevious = "SplashState";
};

// The empty last entry covers a moment when no view has a name.
const char* const kViews[] = {"MenuState", "CoverFlow", "Popup_SceneGeneric", "Loading", ""};

// Fills the store with empty containers first, then creates the levelling manager and the player
// data, so that the later writes under PlayerData have a player to land on.
void AddPlayer() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    for (const char16_t* name : {u"DeviceSettings", u"Killswitches", u"GameplayCoefficients", u"LevelingAwards"}) {
        store->AddContainer(new JsonSettingsStore::Container(u"{}", name));
    }
    Profile::LevelingManager::GetInstance();
    UserProfile::GetInstance()->GetNetworkUserProfile()->EnsurePlayerData();
    store->SetInt(u"PlayerData.Age", 30);
}

void AskEverything() {
    Ads::AdsManager* manager = Ads::AdsManager::GetInstance();
    manager->Init();
    FuzzedViews views;
    // A pointer to a local object: it has to be cleared again before this function returns.
    StatsLinks::Get().mScenes = &views;
    manager->HandleMessage(Ads::AdsManager::kMsgLoadFinished, nullptr);
    // Time runs on across the views, 12 ticks of 100 for each, so the fifth view ends at 6000; a
    // new call starts from zero again.
    int64_t now = 0;
    for (const char* view : kViews) {
        views.mView = view;
        for (int tick = 0; tick < 12; ++tick) manager->Update(now += 100, 100);
    }
    // Runs from one below zero to one past kPlacementFallBack, so numbers outside the placements
    // are asked for too.
    for (int32_t placement = -1; placement <= Ads::kPlacementFallBack + 1; ++placement) {
        manager->HandleMessage(Ads::AdsManager::kMsgGameEnded, nullptr);
        manager->ShowInterstitialForPlacement(placement);
        // The second request follows at once, with no game ended in between, so it meets whatever
        // state the first one left.
        manager->ShowInterstitialForPlacement(placement);
    }
    for (uint32_t slot = 0; slot <= 4; ++slot) manager->ShowDailyChallengeRetryInterstitial(slot);
    Ads::InterstitialAdconfigHelper gate;
    // The same gate object is kept for all four rounds, so its counters can build up from one
    // round to the next.
    for (int round = 0; round < 4; ++round) {
        gate.SetPlacementName("SPWrap");
        gate.CountGameEnded();
        gate.TrySwitchToVideoInterstitial();
        gate.AdvanceVideoInterstitialCounter();
        gate.CanCreateFallBackInterstitial();
    }
    manager->Shutdown();
    StatsLinks::Get().mScenes = nullptr;
    // The rewarded videos' switches, placements, counters and credit bounds.
    SuperSonicAdj::DestroyInstance();
    // Made anew after the destroy above, so Init starts on a new object in both passes.
    SuperSonicAdj* videos = SuperSonicAdj::GetInstance();
    videos->Init("1.0");
    for (int round = 0; round < 3; ++round) {
        videos->LoadPlacementSettings();
        // Asks for 1, 2 and 3, while the coin questions below use multiplier amounts of 0, 5000
        // and 10000 and credits of -1, 399 and 799.
        videos->LoadDailyChallengeRetrySettings(round + 1);
        (void)videos->CanShowVideoForCoinsMultiplier(round * 5000);
        (void)videos->CanShowVideoForCoins();
        (void)videos->CanShowVideoForDailyChallengeRetry();
        (void)videos->CanShowOfferWall();
        (void)videos->CoinCreditFor(round * 400 - 1);
        videos->CountVideoOfferSurfaced();
        videos->CountMultiplierOfferSurfaced();
        videos->CountCoverFlowCoinsOfferSurfaced();
        videos->CountDailyChallengeRetryOfferSurfaced();
    }
    SuperSonicAdj::DestroyInstance();
}

// The process handles many inputs in a row, so the singletons are destroyed here to keep one
// input's settings and counters from reaching the next.
void TearDown() {
    Ads::AdsManager::DestroyInstance();
    VideoAdAdapter::DestroyInstance();
    GoogleMobileAdsWrapper::DestroyInstance();
    GoogleMobileAds::DestroyShared();
    // The bracket is reached by reference and has no destroy call here, so it is reset by
    // assigning a default one.
    Ads::FrequencyBracket::Get() = Ads::FrequencyBracket();
    RivoriTelemetryCoordinator::DestroyInstance();
    UserProfile::DestroyInstance();
    Profile::LevelingManager::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
}

} // namespace

// Runs one input through the ads code. Answers are ignored, so a finding shows only as a crash, a
// hang or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    FuzzSupport::UseScratchHomeAndMessageServer();
    // Static, so it is created on the first input that gets here and kept for all later ones;
    // TearDown leaves it alone.
    static const bool timeSystem = Zazi::GameFoundation::GameTimeSystem::CreateInstance();
    (void)timeSystem;
    // Static because StatsLinks keeps its address after this call returns.
    static bool online = true;
    StatsLinks::Get().mCommandManagerOnline = &online;
    AddPlayer();
    // The store loads from a path, so the input is first written to a scratch file under the name
    // the game uses.
    const std::u16string path = FuzzSupport::Wide(FuzzSupport::WriteScratchFile("AdManager.json", data, size));
    JsonSettingsStore::GetInstance()->LoadContainer(path.c_str(), u"", true);
    // Twice: a newcomer, then a spender with many games and a high level.
    AskEverything();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // Written after the first pass, over the same loaded settings, so that rules depending on
    // spending, games played or level can answer differently.
    store->SetInt(u"PlayerData.SpenderData.AmtSpent", 100000);
    store->SetInt(u"PlayerData.GameStats.Lifetime.NumGames", 250);
    store->SetInt(u"PlayerData.LevelData.Level", 150);
    store->SetInt(u"PlayerData.LevelData.XpToNextLevel", 10);
    // The ads manager was shut down but not destroyed, so this pass also runs Init on an instance
    // that has been used before.
    AskEverything();
    TearDown();
    return 0;
}
