/*
 * Turns a command's type id into its table row, its name or a new command object, and a name back
 * into its id. The constant table kCommands answers the questions about ids and names, while the
 * switch in Make knows which class belongs to which id, so a new command needs an entry in both.
 * Objects are built along two paths: CreateCommand starts from an id and an optional stored node,
 * CreateFromDescription from a change in the player record, and the second falls back on Make.
 * Init must run for the factory to be registered, and the destructor takes that registration back.
 */
#include "server/AppEngineCommandFactory.h"

#include "profile/player/PlayerCommand.h"
#include "server/AckGlobalRewardClaimCommand.h"
#include "server/CheckFileVersionsCommand.h"
#include "server/CommandManager.h"
#include "server/DownloadFilesCommand.h"
#include "server/GetAllBattlesCommand.h"
#include "server/GetPlayerProfileCommand.h"
#include "server/LinkToFacebookIdCommand.h"
#include "server/RefundInterruptedGameCommand.h"
#include "server/StoreGameDataCommand.h"
#include "server/UpdateBattleCommand.h"
#include "server/UpdatePlayerInventoryCommand.h"
#include "server/UpdatePlayerStatsCommand.h"
#include "server/UpdateTournamentCommand.h"
#include "server/UseFreeSpinCommand.h"
#include "server/ValidateRivoriIdCommand.h"

#include <cstring>

namespace Zazi::RivoriApp::NARC {

namespace {

using Rule = AppEngineCommandFactory::MergeRule;
// The letters all equal true and the underscore false, so the three flag columns of the table can
// be read at a glance. The compiler cannot tell one letter from another: only the column decides
// what a flag means, so keep each letter in its own column when adding a row.
constexpr bool R = true;
constexpr bool P = true;
constexpr bool M = true;
constexpr bool _ = false;

// Names go out letter for letter as the backend knows them.
constexpr AppEngineCommandFactory::Entry kCommands[] = {
    {10000, "checkFileVersions", R, P, M, Rule::kOwn},
    {10001, "updateSinglePlayerLeaderboard", R, P, M, Rule::kOwn},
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
    {10046, "refundInterruptedGame", R, P, M, Rule::kOwn},
};
// FindEntry reaches a row by subtraction, so a missing or extra row would shift the answers for
// the ids behind it or let the index run past the end. The assert compares only the number of rows
// with the id range; it does not see two swapped rows, so a new row has to be put at its id's
// place by hand. The rows run from 10000 to 10046, which makes 47.
static_assert(sizeof(kCommands) / sizeof(kCommands[0]) ==
                  AppEngineCommandFactory::kLastTypeId - AppEngineCommandFactory::kFirstTypeId + 1,
              "one table row per type id, in order");

} // namespace

// Safe to run on a factory that was never initialised, since the flag is still unset and nothing
// is withdrawn.
AppEngineCommandFactory::~AppEngineCommandFactory() {
    // The manager is asked for only while it exists, because at shutdown it may be gone before
    // this factory. While it does live, the factory has to be withdrawn here, or the manager could
    // be left with a pointer to a destroyed object.
    if (mRegistered && CommandManager::HasInstance()) CommandManager::GetInstance()->UnregisterFactory(this);
}

// Call this once the factory is meant to serve commands; the other methods read no state of the
// object and do not depend on it.
void AppEngineCommandFactory::Init() {
    Register();
    // Set after Register, as the destructor's only sign that there is a registration to undo.
    mRegistered = true;
}

// Constant-time lookup with no search: the id's distance from the first id is the row's index.
// With the table starting at 10000, id 10016 gives index 16, the row "boardReset". The pointer
// refers to the constant table, so it stays valid for the whole run and must not be freed.
const AppEngineCommandFactory::Entry* AppEngineCommandFactory::FindEntry(int32_t typeId) {
    // Both ends belong to the range. The check must come before the subtraction is used, since an
    // id from outside, such as 9999, would otherwise give index -1.
    if (typeId < kFirstTypeId || typeId > kLastTypeId) return nullptr;
    return &kCommands[typeId - kFirstTypeId];
}

// Never returns null: an id outside the table gives an empty text, so the result can be used as a
// C string without a check. The text is a literal and needs no freeing.
const char* AppEngineCommandFactory::GetCommandName(int32_t typeId) {
    const Entry* entry = FindEntry(typeId);
    return entry ? entry->mName : "";
}

// The reverse of GetCommandName, found by walking the table from the start, so it costs up to one
// comparison per row.
int32_t AppEngineCommandFactory::GetCommandId(const char* name) {
    // strcmp must not be given a null pointer, so a null name is answered like an unknown one.
    if (!name) return -1;
    for (const Entry& entry : kCommands) {
        // The match is exact, including upper and lower case: "ackSPLBReset" gives 10042, while
        // "acksplbreset" gives -1.
        if (std::strcmp(entry.mName, name) == 0) return entry.mTypeId;
    }
    // No row has a negative id, so -1 cannot be mistaken for a command.
    return -1;
}

namespace {

// A command of the class, filled from the player record's description of a change.
template <typename Command>
CommandBase* MakeDescribed(const PlayerCommand& description) {
    // The pointer keeps the concrete type so that the class's own ApplyDescription is called; it
    // need not be virtual, and in ResetDailyBonusBoardCommand it is not. The caller receives the
    // new object as a plain CommandBase pointer and has to take charge of it.
    auto* command = new Command();
    command->ApplyDescription(description);
    return command;
}

} // namespace

// Builds the command in its default state, for example an AckGlobalRewardClaimCommand with reward
// id 0; filling it is left to the caller. Two classes with the same kTypeId would give duplicate
// case labels and fail to compile, but a class left out of the switch is noticed only at run time,
// by the null result.
CommandBase* AppEngineCommandFactory::Make(int32_t typeId) {
    switch (typeId) {
    case CheckFileVersionsCommand::kTypeId: return new CheckFileVersionsCommand();
    case ValidateRivoriIdCommand::kTypeId: return new ValidateRivoriIdCommand();
    case UpdateSinglePlayerLeaderboardCommand::kTypeId: return new UpdateSinglePlayerLeaderboardCommand();
    case LinkToFacebookIdCommand::kTypeId: return new LinkToFacebookIdCommand();
    case UpdatePlayerStatsCommand::kTypeId: return new UpdatePlayerStatsCommand();
    case UpdatePlayerBestGameCommand::kTypeId: return new UpdatePlayerBestGameCommand();
    case UpdatePlayerInventoryCommand::kTypeId: return new UpdatePlayerInventoryCommand();
    case UpdatePlayerUnlocksCommand::kTypeId: return new UpdatePlayerUnlocksCommand();
    case UpdatePlayerLifetimeCommand::kTypeId: return new UpdatePlayerLifetimeCommand();
    case UpdatePlayerLifetimeHelpersCommand::kTypeId: return new UpdatePlayerLifetimeHelpersCommand();
    case LinkToMobileIdCommand::kTypeId: return new LinkToMobileIdCommand();
    case AwardFreeSpinCommand::kTypeId: return new AwardFreeSpinCommand();
    case UseFreeSpinCommand::kTypeId: return new UseFreeSpinCommand();
    case ResetDailyBonusBoardCommand::kTypeId: return new ResetDailyBonusBoardCommand();
    case UpdatePlayerOfflineLeaderboardCharacterCommand::kTypeId: return new UpdatePlayerOfflineLeaderboardCharacterCommand();
    case UpdatePlayerSpenderDataCommand::kTypeId: return new UpdatePlayerSpenderDataCommand();
    case UpdatePlayerGoalDataCommand::kTypeId: return new UpdatePlayerGoalDataCommand();
    case UpdatePlayerWeeklyDataCommand::kTypeId: return new UpdatePlayerWeeklyDataCommand();
    case UpdatePlayerAvatarInfoCommand::kTypeId: return new UpdatePlayerAvatarInfoCommand();
    case UpdateTournamentCommand::kTypeId: return new UpdateTournamentCommand();
    case StoreGameDataCommand::kTypeId: return new StoreGameDataCommand();
    case GetGameDataCommand::kTypeId: return new GetGameDataCommand();
    case UpdateBattleCommand::kTypeId: return new UpdateBattleCommand();
    case UpdateBattleQuestDataCommand::kTypeId: return new UpdateBattleQuestDataCommand();
    case AckTierChangeCommand::kTypeId: return new AckTierChangeCommand();
    case AckSinglePlayerLeaderboardReset::kTypeId: return new AckSinglePlayerLeaderboardReset();
    case AckGlobalRewardClaimCommand::kTypeId: return new AckGlobalRewardClaimCommand();
    case RefundInterruptedGameCommand::kTypeId: return new RefundInterruptedGameCommand();
    case GetPlayerProfileCommand::kTypeId: return new GetPlayerProfileCommand();
    case GetDailyChallengeCommand::kTypeId: return new GetDailyChallengeCommand();
    case GetAllTournamentsCommand::kTypeId: return new GetAllTournamentsCommand();
    case GetTopTournamentDetailsCommand::kTypeId: return new GetTopTournamentDetailsCommand();
    case GetTournamentDetailsCommand::kTypeId: return new GetTournamentDetailsCommand();
    case GetKillSwitchDetailsCommand::kTypeId: return new GetKillSwitchDetailsCommand();
    case GetGlobalRewardsCommand::kTypeId: return new GetGlobalRewardsCommand();
    case GetSinglePlayerLeaderboardCommand::kTypeId: return new GetSinglePlayerLeaderboardCommand();
    case GetLastSinglePlayerLeaderboardCommand::kTypeId: return new GetLastSinglePlayerLeaderboardCommand();
    case GetAllBattlesCommand::kTypeId: return new GetAllBattlesCommand();
    case GetCurrentBattlesCommand::kTypeId: return new GetCurrentBattlesCommand();
    case GetHistoryBattlesCommand::kTypeId: return new GetHistoryBattlesCommand();
    case FindBattleOpponentsCommand::kTypeId: return new FindBattleOpponentsCommand();
    case FindKnownBattleOpponentsCommand::kTypeId: return new FindKnownBattleOpponentsCommand();
    case FilterFriendsPlayingBattlesCommand::kTypeId: return new FilterFriendsPlayingBattlesCommand();
    case FindBubbleNotificationsCommand::kTypeId: return new FindBubbleNotificationsCommand();
    case GetBattleLeaderBoardCommand::kTypeId: return new GetBattleLeaderBoardCommand();
    case GetBattleTiersTopPlayersCommand::kTypeId: return new GetBattleTiersTopPlayersCommand();
    case DownloadFilesCommand::kTypeId: return new DownloadFilesCommand();
    default: break;
    }
    return nullptr;
}

// With a null node the command comes back as Make built it; with a node it takes back what was
// saved. For type 10045 and a node whose saved "rewardId" is 77, the result is an acknowledgement
// of reward 77.
CommandBase* AppEngineCommandFactory::CreateCommand(int32_t typeId, Json::JsonDomNode* node) {
    CommandBase* command = Make(typeId);
    // An unknown id has produced no object, so the node is then left unread and null is returned.
    // ReadFromStore is virtual, so each class picks out its own fields.
    if (command && node) command->ReadFromStore(node);
    return command;
}

// The route for changes made to the player record: the description's type selects the class, and
// the description then supplies its values. The result can be null, so callers have to check it.
CommandBase* AppEngineCommandFactory::CreateFromDescription(const PlayerCommand& description) {
    const Entry* entry = FindEntry(description.GetType());
    // The row itself is not used further; the lookup serves as a range check that turns away types
    // outside the table before an object is built.
    if (!entry) return nullptr;
    // A class that takes values from the description must be listed here. If it is forgotten, the
    // code still compiles, but the type falls through to Make and the command goes out with
    // default values. Type 10016, for instance, is listed and so receives the PremiumBoardTime
    // field, whereas 10014 is not and comes out as a plain AwardFreeSpinCommand.
    switch (description.GetType()) {
    case UpdateSinglePlayerLeaderboardCommand::kTypeId: return MakeDescribed<UpdateSinglePlayerLeaderboardCommand>(description);
    case LinkToFacebookIdCommand::kTypeId: return MakeDescribed<LinkToFacebookIdCommand>(description);
    case UpdatePlayerStatsCommand::kTypeId: return MakeDescribed<UpdatePlayerStatsCommand>(description);
    case UpdatePlayerBestGameCommand::kTypeId: return MakeDescribed<UpdatePlayerBestGameCommand>(description);
    case UpdatePlayerInventoryCommand::kTypeId: return MakeDescribed<UpdatePlayerInventoryCommand>(description);
    case UpdatePlayerUnlocksCommand::kTypeId: return MakeDescribed<UpdatePlayerUnlocksCommand>(description);
    case UpdatePlayerLifetimeCommand::kTypeId: return MakeDescribed<UpdatePlayerLifetimeCommand>(description);
    case UpdatePlayerLifetimeHelpersCommand::kTypeId: return MakeDescribed<UpdatePlayerLifetimeHelpersCommand>(description);
    case UseFreeSpinCommand::kTypeId: return MakeDescribed<UseFreeSpinCommand>(description);
    case ResetDailyBonusBoardCommand::kTypeId: return MakeDescribed<ResetDailyBonusBoardCommand>(description);
    case UpdatePlayerOfflineLeaderboardCharacterCommand::kTypeId: return MakeDescribed<UpdatePlayerOfflineLeaderboardCharacterCommand>(description);
    case UpdatePlayerSpenderDataCommand::kTypeId: return MakeDescribed<UpdatePlayerSpenderDataCommand>(description);
    case UpdatePlayerGoalDataCommand::kTypeId: return MakeDescribed<UpdatePlayerGoalDataCommand>(description);
    case UpdatePlayerWeeklyDataCommand::kTypeId: return MakeDescribed<UpdatePlayerWeeklyDataCommand>(description);
    case UpdatePlayerAvatarInfoCommand::kTypeId: return MakeDescribed<UpdatePlayerAvatarInfoCommand>(description);
    case UpdateTournamentCommand::kTypeId: return MakeDescribed<UpdateTournamentCommand>(description);
    case StoreGameDataCommand::kTypeId: return MakeDescribed<StoreGameDataCommand>(description);
    case GetGameDataCommand::kTypeId: return MakeDescribed<GetGameDataCommand>(description);
    default: break;
    }
    // Commands that carry nothing of the description.
    return Make(description.GetType());
}

} // namespace Zazi::RivoriApp::NARC
