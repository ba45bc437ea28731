// A battle command's answer, read by every reader the battle screens hand one to: the current,
// history and offered lists, a rematch invitation, friend entries, the daily battle quest, both
// leaderboards, the tiers' top players and an update's confirmed result; then the rules the
// screens apply to what was read, and the sides' game data as the end screen reads it.
#include "data/json/JsonUtil.h"
#include "fuzz/FuzzSupport.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/battles/Battle.h"
#include "screens/battles/BattleLeaderBoardManager.h"
#include "screens/battles/BattleLists.h"
#include "screens/battles/BattleTierManager.h"
#include "screens/battles/DailyBattleQuestManager.h"
#include "screens/battles/PaloLayerBattlesWrapPlayerProfile.h"
#include "screens/battles/PaloSceneWrapBattles.h"
#include "services/social/SocialNetworkProvider.h"
#include "services/social/SocialNetworkWrapper.h"
#include "tests/support/ScriptedSocialProvider.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace Zazi::RivoriApp;
namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

// Indexes 0 to 2 only; the top-player lookups at the end go beyond them on purpose of range, up to
// tier 6.
constexpr const char16_t* kTiers = uR"({"battleTiers":[{"index":0,"name":"WOOD"},{"index":1,"name":"BRONZE"},{"index":2,"name":"SILVER"}]})";
// SILVER is the one tier with quest weights, and it is also the tier stored for the player below,
// so the quest draw has an entry to match.
constexpr const char16_t* kWeights = uR"({"battleTierQuestWeights":[{"name":"SILVER","GuaranteedCoins":5,"numRewards":2,"PowerUpWeight":1,
"FinisherWeight":1,"FinisherTypes":[{"finisherUid":9,"count":1,"weight":1}],"PoweUpTypes":[{"powerUpUid":3,"count":1,"weight":2}]}]})";

void UseBattles(BattleList& list) {
    for (Battle* battle : list) {
        // Results are dropped here and in most calls below: they run for what they read from the
        // battle's fields, which come from the answer.
        battle->GetEnergyCost();
        battle->GetTelemetryKey();
        battle->mOppBattleRecord.GetGameSeed();
        // The end screen reads both sides' game data.
        PaloSceneWrapBattles::GameDataHasFinisher(battle->mMyBattleRecord.mGameData);
        PaloLayerBattlesWrapPlayerProfile::GetFinisherIconPath(battle->mOppBattleRecord, false);
        battle->mOppBattleRecord.GetDisplayName();
        battle->mMyBattleRecord.GetRewardValue(kBattleRewardCoins, battle->mMyBattleRecord.mBattleResult);
        BattleTierManager::GetInstance()->ParseTierKey(battle->mOppBattleRecord.mTier);
        // Deciding the result and preparing a rematch are done on a copy, so the listed battle's
        // own fields stay as they were read for the later use of list[0].
        Battle copy(*battle);
        copy.DecideResult();
        copy.PrepareRematch();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzSupport::UseScratchHomeAndMessageServer();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"DeviceSettings"));
    store->AddContainer(new JsonSettingsStore::Container(kTiers, u"BattleTiers"));
    store->AddContainer(new JsonSettingsStore::Container(kWeights, u"DailyBattleQuestWeights"));
    UserProfile::GetInstance()->GetNetworkUserProfile()->EnsurePlayerData();
    // Names a tier of kTiers with a sub-tier number after the dash, the form ParseTierKey is given
    // elsewhere.
    store->SetString(u"PlayerData.Tier", "SILVER-1");
    // Signed in, with one friend, so that the friends' battles are read too.
    static TestSupport::ScriptedSocialProvider social;
    social.mLoginOutcome = ISocialNetworkProvider::LoginOutcome::kGranted;
    social.mFriendPages = {TestSupport::ScriptedSocialProvider::Page({TestSupport::ScriptedSocialProvider::Friend("fb-1", "Friend", true)})};
    // Without this reset the count left by the previous input would remain, and the single friend
    // page would not be served from the start.
    social.mPagesServed = 0;
    SetSocialNetworkProvider(&social);
    // Any wrapper left from before is dropped first, so the one that logs in is created after the
    // provider has been set.
    SocialNetworkWrapper::DestroyInstance();
    SocialNetworkWrapper::GetInstance()->Init();
    SocialNetworkWrapper::GetInstance()->Login();
    // The managers are initialised after the tier and weight containers are in the store and the
    // player's tier is set.
    DailyBattleQuestManager::GetInstance()->Init();
    BattleTierManager::GetInstance()->Init();
    BattleLeaderBoardManager::GetInstance()->Init();

    JsonUtil::JsonDocument document;
    JsonUtil::LoadDocumentFromBuffer(&document, data, size, true);
    // The root is not checked, so input that holds no JSON object sends a null reply through every
    // reader below.
    Zazi::Json::JsonDomNode* reply = JsonUtil::GetRootObject(&document);
    BattleList list;
    ReadCurrentBattles(reply, &list);
    UseBattles(list);
    ReadHistoryBattles(reply, &list);
    UseBattles(list);
    ReadOfferedOpponents(reply, &list);
    UseBattles(list);
    // A rematch joins the list, so it is exercised with the others and goes to ClearBattleList
    // with them.
    if (Battle* rematch = ReadRematchOpponent(reply)) {
        list.push_back(rematch);
        UseBattles(list);
    }
    Zazi::Json::JsonDomNode* friends = JsonUtil::GetArrayMember(reply, "friends");
    // Bounds the work, since an answer of up to 1 MiB can list many thousands of friends. Each
    // entry is read into a fresh battle, with the whole reply passed along.
    for (int32_t i = 0; i < JsonUtil::GetArraySize(friends) && i < 256; ++i) {
        Battle battle;
        battle.Read(JsonUtil::GetArrayElement(friends, i), kBattleSourceFriend, reply);
    }
    const int64_t coinCeiling = Zazi::Json::OutsideAmount::Ceiling(Zazi::Json::OutsideAmount::Kind::kCoins);
    if (!list.empty()) {
        // A confirmed result pays its coins within the ceiling, once, however often confirmed.
        list[0]->ApplyConfirmedResult(reply);
        FuzzSupport::CheckGrant(0, list[0]->TakeCoinsToCredit(), coinCeiling);
        list[0]->ApplyConfirmedResult(reply);
        // The first take already handed the coins over: if the reply confirms 50, the first take
        // gives 50 and the one after the repeat must give 0. Anything else would pay the same
        // result twice.
        if (list[0]->TakeCoinsToCredit() != 0) std::abort();
    }
    ClearBattleList(&list);

    DailyBattleQuestManager* quest = DailyBattleQuestManager::GetInstance();
    quest->ReadQuest(reply);
    quest->RecordOpponent("opponent");
    // Each drawn reward is held to the coin ceiling, whatever its kind. The quest is read and an
    // opponent recorded before the draw.
    for (const DailyBattleQuestReward* reward : quest->DrawQuestRewards()) FuzzSupport::CheckGrant(0, reward->mAmount, coinCeiling);
    quest->GetQuestTimeLeftMs(0);

    Zazi::Messaging::Server* server = Zazi::GameFoundation::GameMessaging::GetServer();
    // The leaderboard manager gets the reply through the message server, under both of its
    // messages. Its lists are read straight afterwards, without ProcessQueue in between.
    server->MessageSend(BattleLeaderBoardManager::kMsgLeaderboardAnswered, reply);
    server->MessageSend(BattleLeaderBoardManager::kMsgLeaderboardWithWarning, reply);
    for (int32_t type : {BattleLeaderBoardManager::kGlobal, BattleLeaderBoardManager::kTier}) {
        for (const auto& entry : BattleLeaderBoardManager::GetInstance()->GetList(type)->mEntries) {
            entry->GetDisplayName();
            entry->GetPictureName(1);
            BattleTierManager::GetInstance()->ParseTierKey(entry->GetTier());
        }
    }
    BattleTierManager* tiers = BattleTierManager::GetInstance();
    tiers->ReadTopPlayers(reply);
    // Positions -1 to 4 in tiers 0 to 6 make 42 lookups, including a negative position and tiers
    // that kTiers does not define.
    for (int32_t tier = 0; tier <= 6; ++tier) {
        for (int32_t position = -1; position <= 4; ++position) tiers->GetTopPlayer(position, tier);
    }

    // The battle managers and the social wrapper go before the profile and the settings store, so
    // they are destroyed while the data they work with still exists. Destroying them all also
    // gives the next input a fresh start.
    BattleLeaderBoardManager::DestroyInstance();
    BattleTierManager::DestroyInstance();
    DailyBattleQuestManager::DestroyInstance();
    SocialNetworkWrapper::DestroyInstance();
    UserProfile::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    ClearActiveBattle();
    // Handles what is still queued so that it does not reach the next input. The document is still
    // in scope here, so the reply's nodes are alive while the queue runs.
    server->ProcessQueue();
    return 0;
}
