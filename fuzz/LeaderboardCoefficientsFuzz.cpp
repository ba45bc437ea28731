// The single-player leaderboard's coefficient file in place of the shipped one (the file can be
// replaced by a download): the data store loads it as the game does, and both boards are rebuilt
// from it over a fixed answer with the screens' lookups.
#include "fuzz/LeaderboardFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

// Both weeks scored, with one row of another player.
constexpr char kAnswer[] = R"({"currentSPLBScore":{"Score":40000,"Seed":12,"AvgPastScore":30000,"MaxRankClaimed":4},)"
                           R"("previousSPLBScore":{"Score":90000,"Seed":7,"AvgPastScore":70000},)"
                           R"("entries":[{"playerId":5,"primaryValue":700,"secondaryValue":800,"displayName":"Ana"}]})";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzSupport::UseScratchHomeAndMessageServer();
    LeaderboardFuzz::AddPlayerContainers();
    const std::u16string path = FuzzSupport::Wide(FuzzSupport::WriteScratchFile("SinglePlayerLeaderboardData.json", data, size));
    JsonSettingsStore::GetInstance()->LoadContainer(path.c_str(), u"", true);

    JsonUtil::JsonDocument document;
    JsonUtil::LoadDocumentFromBuffer(&document, kAnswer, sizeof(kAnswer) - 1, true);
    LeaderboardFuzz::RebuildAndLookUp(JsonUtil::GetRootObject(&document));
    LeaderboardFuzz::TearDown();
    return 0;
}
