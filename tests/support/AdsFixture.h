#pragma once
// The ads on a fresh data root: the data store with the ad settings each test writes (an empty
// AdManager container to start with: no ads), a player record, the game's message server and
// game time, the scene manager's view stack, the command manager's online flag, a clock the test
// sets, the scripted ad networks, and the telemetry events and game messages recorded.
#include "services/ads/AdsManager.h"
#include "services/ads/GoogleMobileAds.h"
#include "services/ads/GoogleMobileAdsWrapper.h"
#include "services/ads/InterstitialAdconfigHelper.h"
#include "services/ads/VideoAdAdapter.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include "data/json/JsonDomNode.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/IHandler.h"
#include "runtime/MessageServer.h"
#include "support/ScratchHome.h"
#include "support/ScriptedAdProvider.h"
#include "support/StatsDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace AdsTesting {

using Zazi::RivoriApp::Ads::AdsManager;
using Zazi::RivoriApp::Ads::FrequencyBracket;
using Zazi::RivoriApp::Ads::InterstitialAdconfigHelper;

// The messages of the ads as the rest of the game hears them, in order, with their data word.
class AdMessages : public Zazi::Messaging::IHandler {
public:
    static constexpr uint32_t kIds[] = {341, 556, 558, 719, 720, 721, 722};

    bool HandleMessage(unsigned int id, void* data) override {
        mLog.emplace_back(id, static_cast<int64_t>(reinterpret_cast<intptr_t>(data)));
        return false;
    }
    std::vector<uint32_t> Ids() const {
        std::vector<uint32_t> ids;
        for (const auto& entry : mLog) ids.push_back(entry.first);
        return ids;
    }
    int Count(uint32_t id) const {
        int count = 0;
        for (const auto& entry : mLog) count += entry.first == id;
        return count;
    }
    // The data word of the last message of that id (-1 when none came).
    int64_t Last(uint32_t id) const {
        for (auto it = mLog.rbegin(); it != mLog.rend(); ++it) {
            if (it->first == id) return it->second;
        }
        return -1;
    }

    std::vector<std::pair<uint32_t, int64_t>> mLog;
};

class CapturedAdTelemetry : public Zazi::RivoriApp::ITelemetryEventSink {
public:
    void LogTelemetryEvent(int32_t id, const Zazi::RivoriApp::TelemetryPairList& pairs) override {
        std::vector<std::string> texts;
        for (const auto& pair : pairs) texts.emplace_back(pair.mText.c_str());
        mEvents.emplace_back(id, texts);
    }
    int Count(int32_t id) const {
        int count = 0;
        for (const auto& event : mEvents) count += event.first == id;
        return count;
    }
    std::vector<std::pair<int32_t, std::vector<std::string>>> mEvents;
};

inline uint64_t gAdTestNow = 1000000;
inline uint64_t AdTestClock() { return gAdTestNow; }

class AdsFixture : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(mHome.Enter("vududa-ads"));

        mMessages.mLog.clear();
        mTelemetry.mEvents.clear();
        mCreatedTimeSystem = Zazi::GameFoundation::GameTimeSystem::CreateInstance();
        mCreatedServer = Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator());
        mServer = Zazi::GameFoundation::GameMessaging::GetServer();
        ASSERT_NE(mServer, nullptr);
        // Ahead of every other handler, so that the log holds the messages in the order they were sent.
        for (uint32_t id : AdMessages::kIds) mServer->AddHandler(&mMessages, id, false, 100);

        for (const char16_t* name : {u"AdManager", u"DeviceSettings", u"Killswitches", u"GameplayCoefficients", u"LevelingAwards"}) {
            Store()->AddContainer(new JsonSettingsStore::Container(u"{}", name));
        }
        Zazi::RivoriApp::Profile::LevelingManager::GetInstance();
        mProfile = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
        mProfile->EnsurePlayerData();

        Zazi::RivoriApp::StatsLinks::Get().mCommandManagerOnline = &mOnline;
        Zazi::RivoriApp::RivoriTelemetryCoordinator::SetEventSink(&mTelemetry);
        gAdTestNow = 1000000;
        InterstitialAdconfigHelper::SetClock(&AdTestClock);
        FrequencyBracket::Get() = FrequencyBracket();
        GoogleMobileAds::DestroyShared();
    }

    void TearDown() override {
        if (AdsManager::HasInstance()) AdsManager::GetInstance()->Shutdown();
        AdsManager::DestroyInstance();
        VideoAdAdapter::DestroyInstance();
        GoogleMobileAdsWrapper::DestroyInstance();
        GoogleMobileAds::DestroyShared();
        mNetworks.reset();
        FrequencyBracket::Get() = FrequencyBracket();
        InterstitialAdconfigHelper::SetClock(nullptr);
        Zazi::RivoriApp::RivoriTelemetryCoordinator::SetEventSink(nullptr);
        Zazi::RivoriApp::RivoriTelemetryCoordinator::DestroyInstance();
        Zazi::RivoriApp::StatsLinks::Get().mCommandManagerOnline = nullptr;
        Zazi::RivoriApp::UserProfile::DestroyInstance();
        Zazi::RivoriApp::Profile::LevelingManager::DestroyInstance();
        JsonSettingsStore::DestroyInstance();
        if (mServer) {
            for (uint32_t id : AdMessages::kIds) mServer->RemoveHandler(&mMessages, id);
        }
        if (mCreatedServer) Zazi::GameFoundation::GameMessaging::DestroyServer();
        if (mCreatedTimeSystem) Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
        mHome.Leave();
    }

    static JsonSettingsStore* Store() { return JsonSettingsStore::GetInstance(); }

    // A player who sees ads wherever the settings let them: level 100, online, no purchase,
    // the server's switch on.
    void AllowAds() {
        SetLevel(100);
        SetBool("AdManager.IsAdvertisingEnabledByServer", true);
        mOnline = true;
    }
    void SetLevel(int32_t level) {
        SetInt("PlayerData.LevelData.Level", level);
        SetInt("PlayerData.LevelData.XpToNextLevel", 1000);
    }
    // A placement (interstitials) or view (banners) that may show ads, with its unit id.
    void OpenPlacement(const std::string& type, const std::string& name, const std::string& unitId) {
        SetBool("AdManager.iOS." + type + "." + name + ".Kill", false);
        SetString("AdManager.iOS." + type + "." + name + ".UnitId", unitId);
    }
    // The setters make the objects the key walks through.
    static void SetBool(const std::string& key, bool value) { Store()->SetBool(Path(key).c_str(), value); }
    static void SetInt(const std::string& key, int32_t value) { Store()->SetInt(Path(key).c_str(), value); }
    static void SetInt64(const std::string& key, int64_t value) { Store()->SetInt64(Path(key).c_str(), value); }
    static void SetString(const std::string& key, const std::string& value) {
        Store()->SetString(Path(key).c_str(), value.c_str());
    }
    static std::u16string Path(const std::string& key) {
        // The container is the first component; each later one but the last is an object.
        for (size_t dot = key.find('.', key.find('.') + 1); dot != std::string::npos; dot = key.find('.', dot + 1)) {
            const std::u16string prefix = Wide(key.substr(0, dot));
            if (!Store()->GetObject(prefix.c_str(), nullptr, true)) Store()->CreateObject(prefix.c_str());
        }
        return Wide(key);
    }
    static std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }
    // Replaces the AdManager container by the JSON text.
    static void SetAdSettings(const char16_t* text) {
        Store()->AddContainer(new JsonSettingsStore::Container(text, u"AdManager"));
    }

    void Send(uint32_t id, intptr_t word = 0) { mServer->MessageSend(id, reinterpret_cast<void*>(word)); }

    TestSupport::ScratchHome mHome;
    bool mCreatedTimeSystem = false;
    bool mCreatedServer = false;
    bool mOnline = false;
    Zazi::Messaging::Server* mServer = nullptr;
    Zazi::RivoriApp::NetworkUserProfile* mProfile = nullptr;
    AdMessages mMessages;
    CapturedAdTelemetry mTelemetry;
    TestSupport::FakeSceneViews mScenes;
    // The scripted ad networks in place of the no-fill one, from the first use on.
    TestSupport::ScriptedAdProvider& Networks() {
        if (!mNetworks) mNetworks = std::make_unique<TestSupport::ScriptedAdProvider>();
        return *mNetworks;
    }
    std::unique_ptr<TestSupport::ScriptedAdProvider> mNetworks;
    Zazi::RivoriApp::Ads::BannerAdConfigHelper mBanner;
};

} // namespace AdsTesting
