#include "server/AppEngineCommandFactory.h"

#include "profile/player/PlayerCommand.h"
#include "server/CheckFileVersionsCommand.h"
#include "server/CommandManager.h"
#include "server/DescribedCommand.h"
#include "server/ValidateRivoriIdCommand.h"

#include <cstring>

namespace Zazi::RivoriApp::NARC {

namespace {

using Rule = AppEngineCommandFactory::MergeRule;
constexpr bool R = true;
constexpr bool P = true;
constexpr bool M = true;
constexpr bool _ = false;

// Names go out letter for letter as the backend knows them.
constexpr AppEngineCommandFactory::Entry kCommands[] = {
    {10000, "checkFileVersions", R, P, M, Rule::kOwn},
    {10001, "updateSinglePlayerLeaderboard", R, P, M, Rule::kDrop},
    {10002, "getSinglePlayerLeaderboard", R, _, M, Rule::kDrop},
    {10003, "getLastSinglePlayertLeaderboard", _, _, M, Rule::kDrop},
    {10004, "validateGenerateRivoriId", R, _, M, Rule::kDrop},
    {10005, "getPlayerProfile", R, P, M, Rule::kDrop},
    {10006, "linkFacebookId", R, _, M, Rule::kDrop},
    {10007, "updatePlayerBase", R, P, M, Rule::kOwn},
    {10008, "updateBestGame", R, P, M, Rule::kOwn},
    {10009, "updatePlayerHelperInventory", R, P, M, Rule::kOwn},
    {10010, "updatePlayerUnlocks", R, P, M, Rule::kOwn},
    {10011, "updateLifetime", R, P, M, Rule::kOwn},
    {10012, "updateLifetimeHelpers", R, P, M, Rule::kOwn},
    {10013, "linkVentrixIds", R, _, M, Rule::kDrop},
    {10014, "awardFreeSpin", R, _, M, Rule::kDrop},
    {10015, "useSpin", R, P, M, Rule::kOwn},
    {10016, "boardReset", R, P, M, Rule::kDrop},
    {10017, "updateOfflineLeaderboardCharacter", R, P, M, Rule::kOwn},
    {10018, "updateSpenderData", R, P, M, Rule::kOwn},
    {10019, "updateGoalData", R, P, M, Rule::kOwn},
    {10020, "getResourceUri", R, _, M, Rule::kOwn},
    {10021, "updateWeeklyData", R, P, M, Rule::kOwn},
    {10022, "getDailyChallenge", R, _, M, Rule::kDrop},
    {10023, "getAllTournaments", R, _, M, Rule::kDrop},
    {10024, "updateAvatarInfo", R, P, M, Rule::kOwn},
    {10025, "updateTournament", R, P, M, Rule::kOwn},
    {10026, "getTopTournamentDetails", R, _, M, Rule::kOwn},
    {10027, "getTournamentDetails", R, _, M, Rule::kOwn},
    {10028, "storeGameData", R, P, M, Rule::kOwn},
    {10029, "getGameData", R, _, M, Rule::kOwn},
    {10030, "getKillSwitchDetails", R, P, M, Rule::kDrop},
    {10031, "getAllBattles", _, _, M, Rule::kDrop},
    {10032, "getCurrentBattles", _, _, M, Rule::kDrop},
    {10033, "getHistoryBattles", _, _, M, Rule::kDrop},
    {10034, "getBattleLeaderBoard", _, _, _, Rule::kNone},
    {10035, "findBattleOpponents", _, _, M, Rule::kDrop},
    {10036, "reInitiateBattle", R, _, M, Rule::kDrop},
    {10037, "updateBattle", R, P, _, Rule::kNone},
    {10038, "filterFriendsPlayingBattles", _, _, M, Rule::kDrop},
    {10039, "findBubbleNotifications", R, _, M, Rule::kDrop},
    {10040, "amendBattleQuest", R, _, M, Rule::kDrop},
    {10041, "ackTierChange", R, _, M, Rule::kDrop},
    {10042, "ackSPLBReset", R, _, M, Rule::kDrop},
    {10043, "getBattleTiersTopPlayers", _, _, M, Rule::kDrop},
    {10044, "getGlobalRewards", _, _, M, Rule::kDrop},
    {10045, "ackGlobalRewardClaim", R, P, M, Rule::kDrop},
};
static_assert(sizeof(kCommands) / sizeof(kCommands[0]) ==
                  AppEngineCommandFactory::kLastTypeId - AppEngineCommandFactory::kFirstTypeId + 1,
              "one table row per type id, in order");

} // namespace

AppEngineCommandFactory::~AppEngineCommandFactory() {
    if (mRegistered && CommandManager::HasInstance()) CommandManager::GetInstance()->UnregisterFactory(this);
}

void AppEngineCommandFactory::Init() {
    Register();
    mRegistered = true;
}

const AppEngineCommandFactory::Entry* AppEngineCommandFactory::FindEntry(int32_t typeId) {
    if (typeId < kFirstTypeId || typeId > kLastTypeId) return nullptr;
    return &kCommands[typeId - kFirstTypeId];
}

const char* AppEngineCommandFactory::GetCommandName(int32_t typeId) {
    const Entry* entry = FindEntry(typeId);
    return entry ? entry->mName : "";
}

int32_t AppEngineCommandFactory::GetCommandId(const char* name) {
    if (!name) return -1;
    for (const Entry& entry : kCommands) {
        if (std::strcmp(entry.mName, name) == 0) return entry.mTypeId;
    }
    return -1;
}

CommandBase* AppEngineCommandFactory::Make(int32_t typeId) {
    if (typeId == CheckFileVersionsCommand::kTypeId) return new CheckFileVersionsCommand();
    if (typeId == ValidateRivoriIdCommand::kTypeId) return new ValidateRivoriIdCommand();
    const Entry* entry = FindEntry(typeId);
    return entry ? new DescribedCommand(*entry, PlayerCommand(typeId)) : nullptr;
}

CommandBase* AppEngineCommandFactory::CreateCommand(int32_t typeId, Json::JsonDomNode* node) {
    CommandBase* command = Make(typeId);
    if (command && node) command->ReadFromStore(node);
    return command;
}

CommandBase* AppEngineCommandFactory::CreateFromDescription(const PlayerCommand& description) {
    const Entry* entry = FindEntry(description.GetType());
    if (!entry) return nullptr;
    if (description.GetType() == CheckFileVersionsCommand::kTypeId || description.GetType() == ValidateRivoriIdCommand::kTypeId) {
        return Make(description.GetType());
    }
    return new DescribedCommand(*entry, description);
}

} // namespace Zazi::RivoriApp::NARC
