#pragma once
// The single-player leaderboard on the command layer of a fresh player record: the coefficient
// file written by the test (bands, base lists and a chosen number of offline characters), the
// leaderboard unlocked, a network probe that says online or offline, and the manager made afresh.
#include "../../server/ServerFixture.h"

#include "data/json/JsonUtil.h"
#include "platform/NetworkStatus.h"
#include "support/ScriptedNetwork.h"
#include "screens/results/SinglePlayerLeaderboardManager.h"
#include "screens/results/leaderboard/SPLeaderboard.h"
#include "screens/results/leaderboard/SinglePlayerLeaderboardJsonHelper.h"

#include <string>

namespace LeaderboardTesting {

using namespace Zazi::RivoriApp;

// Three bands: 0-999 (band 1, with every multiplier and box 1), 1000-5000 (band 2, no
// multipliers, boxes 1 and 2 of its own), 5000-9000 (band 3, overlapping band 2 at 5000).
inline std::string LeaderboardSection() {
    return R"({"Bands":[
 {"MinScore":0,"MaxScore":999,"Band":1,"ScoreChallengeMultiplier":1,"RankUpRewardMultiplier":2,"ResetRewardMultiplier":0.5,
  "ResetMysteryBoxReward":[{"name":"MysteryBox_1","rewards":[{"type":"coins","uId":0,"quantity":100},null]},
                           {"name":"MysteryBox_1","rewards":[{"type":"coins","uId":0,"quantity":999}]}]},
 {"MinScore":1000,"MaxScore":5000,"Band":2,
  "ResetMysteryBoxReward":[{"name":"MysteryBox_2","rewards":[{"type":"powerup","uId":5,"quantity":2}]}]},
 {"MinScore":5000,"MaxScore":9000,"Band":3,"ScoreChallengeMultiplier":3,"RankUpRewardMultiplier":3,"ResetRewardMultiplier":3}],
 "FacebookMultiplier":[1.5,2,"x",4],
 "BaseScoreChallenge":[1000,900,800,700,600,500,400,300,200,100,50,25],
 "BaseRankUpReward":[10,20,30,40,50],
 "BaseResetReward":[100,90,80,70,60,50,40,30,20,10],
 "DefaultRankUpReward":7,
 "LeaderboardTitle":"STRID_CORE_GENERIC_FACEBOOKPLAY"})";
}

inline std::string OfflineCharacters(int count) {
    std::string list = "[";
    for (int i = 0; i < count; ++i) {
        if (i) list += ",";
        const std::string id = std::to_string(100 + i);
        list += R"({"characterId":)" + id + R"(,"name":"Bot)" + id + R"(","unlockTaunt":"taunt)" + id + R"(","imageName":"bot)" + id +
                R"(.png","combos":{"powerupIds":[1,2,3],"finisherId":9}})";
    }
    return list + "]";
}

class LeaderboardFixture : public ServerTesting::ServerFixture {
protected:
    void SetUp() override {
        TestSupport::gScriptedNetworkOnline = true;
        ZaziMNetworkUtil::SetInterfaceProbe(&TestSupport::ProbeScriptedNetwork);
        ServerFixture::SetUp();
        // A screen test before this one may have left the manager (the main menu's panel reaches
        // it), with a request of its own still in flight.
        SinglePlayerLeaderboardManager::DestroyInstance();
        SetCoefficients(12);
        mProfile->AddUnlock(NetworkUserProfile::kUnlockSinglePlayerLeaderboard);
        for (uint32_t id : {SinglePlayerLeaderboardManager::kMessageLeaderboardsRebuilt, SinglePlayerLeaderboardManager::kMessageLeaderboardRefreshing}) {
            mServer->AddHandler(&mBoardMessages, id);
        }
    }
    void TearDown() override {
        SinglePlayerLeaderboardManager::DestroyInstance();
        for (uint32_t id : {SinglePlayerLeaderboardManager::kMessageLeaderboardsRebuilt, SinglePlayerLeaderboardManager::kMessageLeaderboardRefreshing}) {
            mServer->RemoveHandler(&mBoardMessages, id);
        }
        ServerFixture::TearDown();
        ZaziMNetworkUtil::SetInterfaceProbe(nullptr);
    }
    // The coefficient file with the given number of offline characters (no list at all for -1).
    static void SetCoefficients(int characters, const std::string& section = LeaderboardSection()) {
        std::string text = R"({"MaxWaitTimeMsForLeaderboardUpdate":60000,"WEEKDAY":)" + section;
        if (characters >= 0) text += R"(,"OfflineCharacters":)" + OfflineCharacters(characters);
        text += "}";
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        if (store->FindContainer(u"SinglePlayerLeaderboardData")) {
            ASSERT_TRUE(store->ReplaceContainerFromText(u"SinglePlayerLeaderboardData", std::u16string(text.begin(), text.end()).c_str()));
        } else {
            const std::u16string wide(text.begin(), text.end());
            AddContainer(u"SinglePlayerLeaderboardData", wide.c_str());
        }
    }
    // Stores the server's answer "obj" as the game keeps it (the player's scores, seeds and
    // average past scores of both weeks live in it).
    static void StoreAnswer(const std::string& obj) {
        Zazi::GameFoundation::JsonUtil::JsonDocument document;
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, obj.data(), obj.size(), true);
        UserProfile::GetInstance()->StoreSPLeaderboardResponse(Zazi::GameFoundation::JsonUtil::GetRootObject(&document));
    }
    // An answer without rows: this week's score, seed and average past score.
    static std::string Week(int32_t score, int64_t seed, int32_t average, const std::string& more = "") {
        return R"({"currentSPLBScore":{"Score":)" + std::to_string(score) + R"(,"Seed":)" + std::to_string(seed) +
               R"(,"AvgPastScore":)" + std::to_string(average) + "}" + more + "}";
    }
    static SinglePlayerLeaderboardManager* Manager() { return SinglePlayerLeaderboardManager::GetInstance(); }
    static SPLeaderboard* Current() { return Manager()->GetLeaderboard(kCurrentLeaderboard); }
    int BoardMessages(uint32_t id) const {
        int count = 0;
        for (const auto& call : mBoardLog) count += call.mId == id ? 1 : 0;
        return count;
    }

    TestSupport::RecordingHandler::Log mBoardLog;
    TestSupport::RecordingHandler mBoardMessages{'b', &mBoardLog};
};

} // namespace LeaderboardTesting
