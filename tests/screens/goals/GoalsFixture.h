#pragma once
// The shipped game data, a player profile and a message server, with helpers that put goal and
// daily-challenge containers into the data store the way a download does.
#include "data/json/JsonDomNode.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/goals/GoalManager.h"
#include "support/GameDataScope.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <string>

namespace GoalsTesting {

class GoalsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        Zazi::GameFoundation::GameMessaging::CreateServer(nullptr);
        mServer = Zazi::GameFoundation::GameMessaging::GetServer();
        Player()->EnsurePlayerData();
        for (uint32_t id : {439u, 835u, 847u, 848u, 849u}) mServer->AddHandler(&mWatcher, id);
    }
    void TearDown() override {
        mServer->RemoveHandlerFromAll(&mWatcher);
        Zazi::RivoriApp::GoalManager::DestroyInstance();
        Zazi::RivoriApp::StatsManager::DestroyInstance();
        Zazi::RivoriApp::TimeManager::GetInstance()->ClearServerTime();
        Zazi::RivoriApp::UserProfile::DestroyInstance();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
    }

    // Replaces (or adds) the container of that name with the JSON text.
    static void PutContainer(const char16_t* name, const std::string& json) {
        const std::u16string wide(json.begin(), json.end());
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), name));
    }
    // The first goal record of a "Goals" container holding just this one, read as the manager
    // reads it.
    static Zazi::Json::JsonDomNode* FirstRecord(const char16_t* key) {
        Zazi::Json::JsonDomArray* list = JsonSettingsStore::GetInstance()->GetArray(key, nullptr, true);
        return list && !list->mElements.empty() ? list->mElements[0] : nullptr;
    }

    Zazi::RivoriApp::NetworkUserProfile* Player() { return Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile(); }
    Zazi::RivoriApp::GoalManager* Manager() { return Zazi::RivoriApp::GoalManager::GetInstance(); }

    // The ids the watcher heard, with the payload word of each.
    std::vector<std::pair<uint32_t, intptr_t>> Heard() const {
        std::vector<std::pair<uint32_t, intptr_t>> heard;
        for (const auto& call : mLog) heard.push_back({call.mId, reinterpret_cast<intptr_t>(call.mData)});
        return heard;
    }
    int CountHeard(uint32_t id) const {
        int count = 0;
        for (const auto& call : mLog) count += call.mId == id ? 1 : 0;
        return count;
    }

    TestSupport::GameDataScope mData;
    Zazi::Messaging::Server* mServer = nullptr;
    TestSupport::RecordingHandler::Log mLog;
    TestSupport::RecordingHandler mWatcher{'w', &mLog};
};

} // namespace GoalsTesting
