#pragma once
// The bonus board's world for one test: the shipped game data, a player, a message server that
// records what the board sends, a command queue that records what it queues, the telemetry it
// logs, a server clock the test sets, and a fixed seed clock so that every draw replays.
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "screens/bonus/BonusFervoManager.h"
#include "screens/bonus/BonusFervoPrizeVm.h"
#include "services/ads/NotificationManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "support/GameDataScope.h"
#include "support/PlayerRecordDoubles.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace BonusBoardTesting {

// One look of a board entry: its weight, telemetry name and prizes (each "type" and "quantity").
struct Look {
    int32_t mWeight = 10;
    std::string mName = "Square";
    std::vector<std::pair<std::string, int64_t>> mPrizes = {{"coins", 100}};
    // The claim popup may offer a video that multiplies the prize.
    bool mEnableZazi2 = true;
};

struct Entry {
    int32_t mUpgradeWeight = 1;
    Look mDefault;
    Look mUpgraded;
    Look mPremium;
};

inline std::string LookJson(const Look& look) {
    std::string json = "{\"weight\": " + std::to_string(look.mWeight) + ", \"telemetryName\": \"" + look.mName +
                       "\", \"image\": \"Square.png\", \"enableZazi2\": " +
                       (look.mEnableZazi2 ? "true" : "false") + ", \"prizes\": [";
    for (size_t i = 0; i < look.mPrizes.size(); ++i) {
        if (i) json += ", ";
        json += "{\"type\": \"" + look.mPrizes[i].first + "\", \"quantity\": " + std::to_string(look.mPrizes[i].second) + "}";
    }
    return json + "]}";
}

// A "BonusBoards" container of one board with these entries, and the spin thresholds.
inline std::string BoardJson(const std::vector<Entry>& entries, const std::vector<int32_t>& thresholds = {},
                             const std::string& extra = "") {
    std::string json = "{\"boards\": [{\"boardEntries\": [";
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i) json += ", ";
        json += "{\"upgradeWeight\": " + std::to_string(entries[i].mUpgradeWeight) + ", \"default\": " +
                LookJson(entries[i].mDefault) + ", \"upgraded\": " + LookJson(entries[i].mUpgraded) +
                ", \"premium\": " + LookJson(entries[i].mPremium) + "}";
    }
    json += "]}]";
    if (!thresholds.empty()) {
        json += ", \"SpinInfo\": [";
        for (size_t i = 0; i < thresholds.size(); ++i)
            json += (i ? ", " : "") + std::string("{\"NextUpgradeSpinThreshold\": ") + std::to_string(thresholds[i]) + "}";
        json += "]";
    }
    return json + extra + "}";
}

// 25 entries whose default, upgraded and premium looks are named "D<i>", "U<i>" and "P<i>".
inline std::vector<Entry> NamedEntries() {
    std::vector<Entry> entries(25);
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].mDefault.mName = "D" + std::to_string(i);
        entries[i].mUpgraded.mName = "U" + std::to_string(i);
        entries[i].mPremium.mName = "P" + std::to_string(i);
    }
    return entries;
}

class SentEvents : public Zazi::RivoriApp::ITelemetryEventSink {
public:
    void LogTelemetryEvent(int32_t id, const Zazi::RivoriApp::TelemetryPairList& pairs) override {
        std::vector<std::string> texts;
        for (size_t i = 0; i < pairs.size() && i < 3; ++i) texts.emplace_back(pairs[i].mText.c_str());
        mEvents.push_back({id, texts});
    }
    std::vector<std::pair<int32_t, std::vector<std::string>>> mEvents;
};

class BonusBoardFixture : public ::testing::Test {
protected:
    using Manager = Zazi::RivoriApp::BonusFervoManager;
    // Server time of the tests' "now", in milliseconds.
    static constexpr int64_t kNow = 1700000000000;
    static constexpr int64_t kHour = 3600000;

    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        ASSERT_TRUE(Zazi::GameFoundation::GameTimeSystem::CreateInstance());
        Zazi::GameFoundation::GameMessaging::CreateServer(nullptr);
        mServer = Zazi::GameFoundation::GameMessaging::GetServer();
        Zazi::RivoriApp::TimeManager::SetClock(&mClock);
        Zazi::RivoriApp::IPlayerCommandQueue::Set(&mCommands);
        Zazi::RivoriApp::RivoriTelemetryCoordinator::SetEventSink(&mTelemetry);
        sSeed = 12345;
        // Each read moves on by a large odd step, as a nanosecond clock does between draws
        // (neighbouring seeds roll alike), so that repeated draws differ but replay.
        Manager::SetSeedClock([] {
            const uint64_t seed = sSeed;
            sSeed = (sSeed + 1234567891u) % 2000000000u;
            return seed;
        });
        Player()->EnsurePlayerData();
        // The board resets tomorrow and the next free spin is an hour away unless a test says so.
        Player()->SetNextBoardResetTime(kNow + 24 * kHour);
        Player()->SetNextFreeSpinTime(kNow + kHour);
        for (uint32_t id : {488u, 495u, 496u, 502u, 503u, 504u, 506u, 970u}) mServer->AddHandler(&mWatcher, id);
    }

    void TearDown() override {
        mServer->RemoveHandlerFromAll(&mWatcher);
        Manager::DestroyInstance();
        Zazi::RivoriApp::NotificationManager::DestroyInstance();
        Zazi::RivoriApp::RivoriTelemetryCoordinator::DestroyInstance();
        Zazi::RivoriApp::RivoriTelemetryCoordinator::SetEventSink(nullptr);
        Manager::SetSeedClock(nullptr);
        Zazi::RivoriApp::IPlayerCommandQueue::Set(nullptr);
        Zazi::RivoriApp::TimeManager::GetInstance()->ClearServerTime();
        Zazi::RivoriApp::TimeManager::SetClock(nullptr);
        Zazi::RivoriApp::StatsManager::DestroyInstance();
        // The wallet counters point at the player record.
        Zazi::RivoriApp::PlayerWalletCounters::DestroyInstance();
        Zazi::RivoriApp::UserProfile::DestroyInstance();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
        Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
    }

    static void PutBoards(const std::string& json) {
        const std::u16string wide(json.begin(), json.end());
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"BonusBoards"));
    }
    static void SyncServerTime(int64_t ms) { Zazi::RivoriApp::TimeManager::GetInstance()->SetServerTime(ms); }

    // The manager started as the application starts it, on a board of these entries.
    Manager* StartBoard(const std::vector<Entry>& entries, const std::vector<int32_t>& thresholds = {},
                        const std::string& extra = "") {
        PutBoards(BoardJson(entries, thresholds, extra));
        Manager* manager = Manager::GetInstance();
        manager->Init();
        return manager;
    }
    // Synchronised at kNow and derived: a Normal board unless the data says otherwise.
    Manager* StartSyncedBoard(const std::vector<Entry>& entries, const std::vector<int32_t>& thresholds = {},
                              const std::string& extra = "") {
        SyncServerTime(kNow);
        return StartBoard(entries, thresholds, extra);
    }

    void Send(uint32_t id, intptr_t payload = 0) { mServer->MessageSend(id, reinterpret_cast<void*>(payload)); }
    void SendNamed(uint32_t id, const char* text) { mServer->MessageSend(id, const_cast<char*>(text)); }

    // Lands a spin on `index` (made the only unclaimed-and-current square) and claims it, the way
    // the board and the popup do: 484, then 493 with the square.
    void SpinOn(Manager* manager, int32_t index) {
        for (int step = 0; step < 10000 && manager->GetCurrentSquare() != index; ++step) manager->DrawSquare();
        ASSERT_EQ(manager->GetCurrentSquare(), index) << "no draw landed on square " << index;
        Send(Manager::kMessagePreparePrize);
        Send(Manager::kMessageClaimPrize, index);
    }

    Zazi::RivoriApp::NetworkUserProfile* Player() {
        return Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    }
    int32_t PlayerInt(const char16_t* key) { return Player()->GetPlayerDataIntOr(key, -1); }
    int CountHeard(uint32_t id) const {
        int count = 0;
        for (const auto& call : mLog) count += call.mId == id ? 1 : 0;
        return count;
    }
    std::vector<intptr_t> PayloadsOf(uint32_t id) const {
        std::vector<intptr_t> payloads;
        for (const auto& call : mLog)
            if (call.mId == id) payloads.push_back(reinterpret_cast<intptr_t>(call.mData));
        return payloads;
    }
    const Zazi::RivoriApp::PlayerCommand::Field* LastField(int32_t type, const char* name) const {
        for (auto it = mCommands.mCommands.rbegin(); it != mCommands.mCommands.rend(); ++it)
            if (it->GetType() == type) return it->FindField(name);
        return nullptr;
    }

    static inline uint64_t sSeed = 0;
    TestSupport::GameDataScope mData;
    TestSupport::MovableClock mClock;
    TestSupport::RecordingCommandQueue mCommands;
    SentEvents mTelemetry;
    Zazi::Messaging::Server* mServer = nullptr;
    TestSupport::RecordingHandler::Log mLog;
    TestSupport::RecordingHandler mWatcher{'w', &mLog};
};

} // namespace BonusBoardTesting
