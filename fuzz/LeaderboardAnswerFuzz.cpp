// The single-player leaderboard answer, read the way the game reads it: the input is the
// "obj" of a getSinglePlayerLeaderboard answer; the manager stores it and rebuilds both boards
// from it over coefficients with twelve offline characters, then the screens' lookups run.
#include "fuzz/FuzzSupport.h"
#include "data/json/JsonUtil.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/results/SinglePlayerLeaderboardManager.h"
#include "screens/results/leaderboard/SPLeaderboard.h"
#include "server/CommandManager.h"
#include "server/GetPlayerProfileCommand.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace Zazi::RivoriApp;
namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

// Feeds one backend answer through the leaderboard code in a single pass: settings and player
// record are set up, the input is parsed, the manager handles it, and each board is rebuilt and
// queried. The singletons are shared state and are destroyed after every input, while the scratch
// home and the message server stay for the whole process. These fixed coefficients give the boards
// a single score band, 0 to 100000, so what varies between runs is the answer.
constexpr const char16_t* kCoefficients = uR"({"MaxWaitTimeMsForLeaderboardUpdate":1000,
"OfflineCharacters":[{"characterId":1,"name":"a","combos":{"powerupIds":[1,2,3],"finisherId":4}},{"characterId":2},{"characterId":3},
{"characterId":4},{"characterId":5},{"characterId":6},{"characterId":7},{"characterId":8},{"characterId":9},{"characterId":10},
{"characterId":11},{"characterId":12}],
"WEEKDAY":{"Bands":[{"MinScore":0,"MaxScore":100000,"Band":1,"ScoreChallengeMultiplier":1.5,
"ResetMysteryBoxReward":[{"name":"MysteryBox_1","rewards":[{"type":"coins","uId":0,"quantity":5}]}]}],
"FacebookMultiplier":[1,2],"BaseScoreChallenge":[900,800,700,600,500,400,300,200,100,50],
"BaseRankUpReward":[1,2,3],"BaseResetReward":[5,4,3],"DefaultRankUpReward":2}})";

// The teardown leaves the message server standing, so the flag keeps a later input from creating a
// second one.
void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    FuzzSupport::UseScratchHome();
    Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    StartOnce();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // The store is destroyed at the end of each run, so its containers have to be added again for
    // every input.
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"GameplayCoefficients"));
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"DeviceSettings"));
    store->AddContainer(new JsonSettingsStore::Container(kCoefficients, u"SinglePlayerLeaderboardData"));
    UserProfile::GetInstance()->GetNetworkUserProfile()->EnsurePlayerData();

    JsonUtil::JsonDocument document;
    // The result is not tested, so text that fails to parse still goes on to the manager and the
    // boards. The document lives on this frame and so outlasts the singletons that are handed its
    // nodes.
    JsonUtil::LoadDocumentFromBuffer(&document, data, size, true);
    Zazi::Json::JsonDomNode* answer = JsonUtil::GetRootObject(&document);
    SinglePlayerLeaderboardManager* manager = SinglePlayerLeaderboardManager::GetInstance();
    // Called directly rather than posted, so the answer has been handled before the boards below
    // are loaded from the profile's stored response.
    manager->HandleMessage(NARC::GetSinglePlayerLeaderboardCommand::kMessageAnswered, answer);
    for (int32_t kind : {kCurrentLeaderboard, kPreviousLeaderboard}) {
        SPLeaderboard* board = manager->GetLeaderboard(kind);
        board->Load(UserProfile::GetInstance()->GetSPLeaderboardResponse());
        board->AddServerEntries(answer);
        board->GetEntryAbovePlayer();
        board->GetRankForScore(board->GetScore());
        // This is the box named in the band of kCoefficients, so the lookup has a name it can
        // match.
        board->GetMysteryBoxRewards("MysteryBox_1");
        // The row is used without a null test: every index below the count must give an entry.
        for (int32_t i = 0; i < board->GetEntryCount(); ++i) board->GetEntry(i)->GetDisplayName();
    }
    manager->CollectPassedFriends();
    // Delivers what is still queued while its receivers exist; the server outlives this input, so
    // a message left behind could reach the next one.
    Zazi::GameFoundation::GameMessaging::GetServer()->ProcessQueue();

    // The board manager goes first and the settings store last, so none of the others is destroyed
    // after the settings are gone.
    SinglePlayerLeaderboardManager::DestroyInstance();
    NARC::CommandManager::DestroyInstance();
    UserProfile::DestroyInstance();
    Profile::LevelingManager::DestroyInstance();
    TimeManager::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    return 0;
}
