// The single-player leaderboard answer, read the way the game reads it: the input is the
// "obj" of a getSinglePlayerLeaderboard answer; the manager stores it and rebuilds both boards
// from it over coefficients with twelve offline characters, then the screens' lookups run.
#include "fuzz/LeaderboardFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace Zazi::RivoriApp;
namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

constexpr const char16_t* kCoefficients = uR"({"MaxWaitTimeMsForLeaderboardUpdate":1000,
"OfflineCharacters":[{"characterId":1,"name":"a","combos":{"powerupIds":[1,2,3],"finisherId":4}},{"characterId":2},{"characterId":3},
{"characterId":4},{"characterId":5},{"characterId":6},{"characterId":7},{"characterId":8},{"characterId":9},{"characterId":10},
{"characterId":11},{"characterId":12}],
"WEEKDAY":{"Bands":[{"MinScore":0,"MaxScore":100000,"Band":1,"ScoreChallengeMultiplier":1.5,
"ResetMysteryBoxReward":[{"name":"MysteryBox_1","rewards":[{"type":"coins","uId":0,"quantity":5}]}]}],
"FacebookMultiplier":[1,2],"BaseScoreChallenge":[900,800,700,600,500,400,300,200,100,50],
"BaseRankUpReward":[1,2,3],"BaseResetReward":[5,4,3],"DefaultRankUpReward":2}})";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzSupport::UseScratchHomeAndMessageServer();
    LeaderboardFuzz::AddPlayerContainers();
    JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(kCoefficients, u"SinglePlayerLeaderboardData"));

    JsonUtil::JsonDocument document;
    JsonUtil::LoadDocumentFromBuffer(&document, data, size, true);
    LeaderboardFuzz::RebuildAndLookUp(JsonUtil::GetRootObject(&document));
    LeaderboardFuzz::TearDown();
    return 0;
}
