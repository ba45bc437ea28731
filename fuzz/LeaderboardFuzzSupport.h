#pragma once
// The single-player leaderboard as the fuzz targets drive it: the data store with the containers
// a board reads, the manager told that an answer arrived, both boards rebuilt from the stored
// answer and every lookup the screens make, then everything taken down for the next input. Every
// row's reward is one the amount rule lets through, and a claimed row has nothing left to pay.
#include "data/json/JsonUtil.h"
#include "fuzz/FuzzSupport.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/results/SinglePlayerLeaderboardManager.h"
#include "screens/results/leaderboard/SPLeaderboard.h"
#include "screens/results/leaderboard/SinglePlayerLeaderboardJsonHelper.h"
#include "server/CommandManager.h"
#include "server/GetPlayerProfileCommand.h"

#include <cstdlib>

namespace LeaderboardFuzz {

using namespace Zazi::RivoriApp;

// The containers besides the coefficients that a board reads, and the player record.
inline void AddPlayerContainers() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"GameplayCoefficients"));
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"DeviceSettings"));
    UserProfile::GetInstance()->GetNetworkUserProfile()->EnsurePlayerData();
}

inline void RebuildAndLookUp(Zazi::Json::JsonDomNode* answer) {
    SinglePlayerLeaderboardManager* manager = SinglePlayerLeaderboardManager::GetInstance();
    manager->HandleMessage(NARC::GetSinglePlayerLeaderboardCommand::kMessageAnswered, answer);
    for (int32_t kind : {kCurrentLeaderboard, kPreviousLeaderboard}) {
        SPLeaderboard* board = manager->GetLeaderboard(kind);
        board->Load(UserProfile::GetInstance()->GetSPLeaderboardResponse());
        board->AddServerEntries(answer);
        board->GetEntryAbovePlayer();
        board->GetRankForScore(board->GetScore());
        for (const char* box : {"Gold", "Silver", "Bronze", "MysteryBox_1"}) board->GetMysteryBoxRewards(box);
        for (int32_t friends = -1; friends <= 12; ++friends) board->GetCoefficients().GetFacebookMultiplier(friends);
        const int64_t coins = Zazi::Json::OutsideAmount::Ceiling(Zazi::Json::OutsideAmount::Kind::kCoins);
        for (int32_t i = 0; i < board->GetEntryCount(); ++i) {
            const SPLeaderboard::EntryPtr row = board->GetEntry(i);
            row->GetDisplayName();
            FuzzSupport::CheckGrant(0, row->mCoinReward, coins);
            if (!row->mRewardClaimable) continue;
            board->ClaimRowReward(row.get());
            if (row->mRewardClaimable || row->mCoinReward != 0) std::abort();
        }
    }
    manager->CollectPassedFriends();
    manager->GetMaxWaitTimeMs();
    Zazi::GameFoundation::GameMessaging::GetServer()->ProcessQueue();
}

inline void TearDown() {
    SinglePlayerLeaderboardManager::DestroyInstance();
    NARC::CommandManager::DestroyInstance();
    UserProfile::DestroyInstance();
    Profile::LevelingManager::DestroyInstance();
    TimeManager::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
}

} // namespace LeaderboardFuzz
