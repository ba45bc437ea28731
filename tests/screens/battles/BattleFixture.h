/*
 * Gives battle tests their canned data and a fixture that starts and stops the code under test.
 * BattleFixture's SetUp lays down the network state, player record and two weight containers;
 * StartManagers, called by a test afterwards, creates the managers that use them. BattleJson turns
 * a BattleState into the text of one battle and BattleArray joins several into a list, so a test
 * varies only the fields that matter to it. The managers and the social wrapper are singletons
 * that outlive a test object, which is why TearDown destroys them one by one before the base
 * fixture goes down.
 */
#pragma once
// The battles on the command layer of a player record: the local player "42" (avatar "Ana",
// icon 7, level 5, tier SILVER-2 after BRONZE-3), the tier and quest weight files, the network
// online, and canned battle replies built by code: one battle in each state a list shows.
#include "../../server/UpdateCommandsFixture.h"

#include "platform/NetworkStatus.h"
#include "support/ScriptedNetwork.h"
#include "screens/battles/Battle.h"
#include "screens/battles/BattleLeaderBoardManager.h"
#include "screens/battles/BattleLists.h"
#include "screens/battles/BattleTierManager.h"
#include "screens/battles/DailyBattleQuestManager.h"
#include "services/social/SocialNetworkProvider.h"
#include "services/social/SocialNetworkWrapper.h"
#include "support/ScriptedSocialProvider.h"

#include <string>
#include <vector>

namespace BattleTesting {

using namespace Zazi::RivoriApp;
using ServerTesting::AnswerNode;

// Tiers 0..3: WOOD, BRONZE, SILVER, GOLD; BRONZE and SILVER with quest rewards.
inline constexpr const char16_t* kBattleTiers = uR"({"battleTiers":[
 {"index":0,"name":"WOOD","locString":"STRID_TIER_WOOD","subBattleTiers":[{"subIndex":1,"gainingPoint":0,"losingPoint":-1}]},
 {"index":1,"name":"BRONZE","locString":"STRID_TIER_BRONZE","subBattleTiers":[
   {"subIndex":1,"gainingPoint":100,"losingPoint":90},{"subIndex":2,"gainingPoint":200,"losingPoint":190},
   {"subIndex":3,"gainingPoint":300,"losingPoint":290}]},
 {"index":2,"name":"SILVER","locString":"STRID_TIER_SILVER","subBattleTiers":[{"subIndex":1,"gainingPoint":400},{"subIndex":2,"gainingPoint":500}]},
 {"index":3,"name":"GOLD","locString":"STRID_TIER_GOLD"}]})";

// The rows cover the odd cases of a draw: power-up 12 has weight 0 between two of weight 5, BRONZE
// gives coins with no drawn reward, and PLATINUM is a name that kBattleTiers doesn't contain.
inline constexpr const char16_t* kQuestWeights = uR"({"battleTierQuestWeights":[
 {"name":"SILVER","GuaranteedCoins":250,"numRewards":3,"PowerUpWeight":3,"FinisherWeight":1,
  "FinisherTypes":[{"finisherUid":901,"count":1,"weight":5}],
  "PoweUpTypes":[{"powerUpUid":11,"count":2,"weight":5},{"powerUpUid":12,"count":3,"weight":0},{"powerUpUid":13,"count":1,"weight":5}]},
 {"name":"BRONZE","GuaranteedCoins":100,"numRewards":0},
 {"name":"PLATINUM","GuaranteedCoins":999}]})";

// The reward object of a record or of "fbRewards".
inline std::string Rewards(int32_t winCoins, int32_t winTrophies, int32_t lossCoins, int32_t drawTrophies) {
    // The draw branch spells its type in lower case while win and loss use upper case, so one
    // object covers both spellings. Rewards(50, 20, 5, 4) reads as 50 coins and 20 trophies for a
    // win, 5 coins for a loss and 4 trophies for a draw.
    return R"({"win":{"items":[{"type":"COINS","value":)" + std::to_string(winCoins) + R"(},{"type":"TROPHIES","value":)" +
           std::to_string(winTrophies) + R"(}]},"loss":{"items":[{"type":"COINS","value":)" + std::to_string(lossCoins) +
           R"(}]},"draw":{"items":[{"type":"trophies","value":)" + std::to_string(drawTrophies) + "}]}}";
}

// One battle of a list reply as the server sends it. The local side names another player and
// avatar than the local player, which the reader must not take.
struct BattleState {
    // A label for the test's own table; BattleJson doesn't write it into the reply.
    const char* mName;
    std::string mBattleId;
    std::string mOpponent;
    int32_t mMyScore;
    int32_t mTheirScore;
    // Null leaves the key out of the record altogether, which is a different reply from one with
    // an empty string. The same holds for mMyResult.
    const char* mMyAction;
    const char* mMyResult;
    int64_t mPlayTimeout;
    int64_t mHisExpTime;
};

// Texts are pasted in without escaping, so ids and actions must hold no quotes or backslashes. An
// opponent "7" becomes rivoriId "7" with avatarName "Opp7" and empty social fields. In these raw
// strings the backslashes of gameData reach the JSON text, which makes it a string that itself
// holds JSON, not a nested object.
inline std::string BattleJson(const BattleState& state) {
    std::string my = R"({"rivoriId":"999","avatarName":"Impostor","avatarIconId":3,"level":77,"tier":"GOLD-1","score":)" +
                     std::to_string(state.mMyScore) + R"(,"trophies":410,"totalBattles":12,"wins":5,"canTaunt":true,)"
                     R"("lastTauntSentTime":1700000000000,"tauntId":-1,"gameData":"{\"seed\":77}","pbTrophies":3,)";
    if (state.mMyAction) my += std::string(R"("battleAction":")") + state.mMyAction + R"(",)";
    if (state.mMyResult) my += std::string(R"("battleResult":")") + state.mMyResult + R"(",)";
    my += R"("rewards":)" + Rewards(50, 20, 5, 4) + "}";
    const std::string opp = R"({"rivoriId":")" + state.mOpponent + R"(","userName":"","facebookId":"","avatarName":"Opp)" + state.mOpponent +
                            R"(","avatarIconId":2,"level":9,"bot":false,"tier":"BRONZE-2","score":)" + std::to_string(state.mTheirScore) +
                            R"(,"trophies":300,"tauntId":1,"gameData":"{\"seed\":4242}"})";
    return R"({"battleId":")" + state.mBattleId + R"(","myBattleRecord":)" + my + R"(,"oppBattleRecord":)" + opp +
           R"(,"friend":false,"rematch":false,"playTimeout":)" + std::to_string(state.mPlayTimeout) + R"(,"resultTimeout":45000,"hisExpTime":)" +
           std::to_string(state.mHisExpTime) + "}";
}

// The opening bracket alone has length 1, so the comma test is false for the first battle only. No
// states give "[]", a valid empty list.
inline std::string BattleArray(const std::vector<BattleState>& states) {
    std::string array = "[";
    for (const BattleState& state : states) array += (array.size() > 1 ? "," : "") + BattleJson(state);
    return array + "]";
}

class BattleFixture : public ServerTesting::ServerFixture {
protected:
    void SetUp() override {
        // The network is scripted online before the base set-up runs, so whatever that starts
        // already finds a connection.
        TestSupport::gScriptedNetworkOnline = true;
        ZaziMNetworkUtil::SetInterfaceProbe(&TestSupport::ProbeScriptedNetwork);
        ServerFixture::SetUp();
        SetPlayerData(uR"({"RivoriId":"42","AvatarName":"Ana","AvatarIconId":7,"Tier":"SILVER-2","PrevTier":"BRONZE-3",
                           "LevelData":{"Level":5,"XpToNextLevel":10}})");
        AddContainer(u"BattleTiers", kBattleTiers);
        AddContainer(u"DailyBattleQuestWeights", kQuestWeights);
        // These three are not members of the fixture, so a value set by one test would still be
        // there in the next without this reset.
        FtueBotId.clear();
        MaxBattlesReachedFlag = false;
        ScoreLimitForDrawReward = 0;
    }
    void TearDown() override {
        ClearActiveBattle();
        ClearBattleList(&mList);
        DailyBattleQuestManager::DestroyInstance();
        BattleLeaderBoardManager::DestroyInstance();
        BattleTierManager::DestroyInstance();
        SocialNetworkWrapper::DestroyInstance();
        // The wrapper goes first, then the provider is unregistered: the provider is the member
        // mSocial, and the registered pointer must not outlast this object.
        Zazi::RivoriApp::SetSocialNetworkProvider(nullptr);
        ServerFixture::TearDown();
        ZaziMNetworkUtil::SetInterfaceProbe(nullptr);
    }
    // The application's start-up order of the three managers.
    static void StartManagers() {
        // Call this after SetUp has added the tier and weight containers, as BattleLeaderboards
        // does.
        DailyBattleQuestManager::GetInstance()->Init();
        BattleTierManager::GetInstance()->Init();
        BattleLeaderBoardManager::GetInstance()->Init();
    }
    struct BattleFriend {
        std::string mId;
        std::string mName;
        bool mInstalled = false;
    };
    // Signs the player in through the scripted social network, with these friends.
    void SetFriends(const std::vector<BattleFriend>& friends) {
        std::vector<TestSupport::ScriptedSocialProvider::SocialValue> entries;
        for (const BattleFriend& entry : friends)
            entries.push_back(TestSupport::ScriptedSocialProvider::Friend(entry.mId, entry.mName, entry.mInstalled));
        mSocial.mLoginOutcome = Zazi::RivoriApp::ISocialNetworkProvider::LoginOutcome::kGranted;
        mSocial.mFriendPages = {TestSupport::ScriptedSocialProvider::Page(entries)};
        // Rewinding the page counter lets a test call SetFriends twice and have the new page
        // served from the start.
        mSocial.mPagesServed = 0;
        Zazi::RivoriApp::SetSocialNetworkProvider(&mSocial);
        // A wrapper left from an earlier call is dropped, so the login below begins from a new
        // instance with the provider just registered.
        SocialNetworkWrapper::DestroyInstance();
        SocialNetworkWrapper::GetInstance()->Init();
        SocialNetworkWrapper::GetInstance()->Login();
    }
    static kelvstl::string Key(const char* text) { return kelvstl::string(text); }

    BattleList mList;
    TestSupport::ScriptedSocialProvider mSocial;
};

} // namespace BattleTesting
