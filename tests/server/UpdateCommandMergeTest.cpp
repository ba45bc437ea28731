// The update commands in the queue: a later command of a type merging into the waiting one by
// its class's rule, and every field of a saved command coming back after a restart.
#include "UpdateCommandsFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace ServerTesting {
namespace {

// Tail that the expected text of an updatePlayerStats record carries after its own fields: three
// groups that stay present though empty. The closing brace is not part of it, so each user appends
// one.
constexpr char kMergeGroups[] = R"("LevelData":{},"SinglePlayerGame":{},"DailyChallengeData":{})";

// Kind 'd' adds a delta; anything else sets an absolute value. A null label skips SetInfo, which
// is how the rows get a record whose half of the merged Info is empty.
UpdatePlayerStatsCommand* StatsOf(const char* name, char kind, int32_t value, const char* label) {
    auto* command = UpdateCommands::Make<UpdatePlayerStatsCommand>();
    // The lookup result is used unchecked, so the name must be one this command has as a 32-bit
    // field. The 64-bit fields are reached through FindStatField64 instead.
    if (kind == 'd') command->FindStatField(name, 0)->AddDelta(value);
    else command->FindStatField(name, 0)->SetAbsolute(value);
    if (label) command->SetInfo(label, UpdatePlayerStatsCommand::kReasonNone);
    return command;
}

UpdatePlayerInventoryCommand* InventoryOf(int32_t helper, int32_t amount) {
    auto* command = UpdateCommands::Make<UpdatePlayerInventoryCommand>();
    command->AddQuantity(helper, amount);
    return command;
}

// The sign of the id carries meaning: 5 is an unlock gained and -5 the same unlock taken back, and
// the merge keeps the two as separate entries.
UpdatePlayerUnlocksCommand* UnlockOf(int32_t id) {
    auto* command = UpdateCommands::Make<UpdatePlayerUnlocksCommand>();
    command->AddUnlockId(id);
    return command;
}

// The display name counts when repeats are dropped. Adding type 1, "fb-1", "Ann" twice leaves one
// entry, but the same id with "Anna" is listed as a second user.
UpdatePlayerWeeklyDataCommand* WeeklyOf(int32_t type, const char* id, const char* name) {
    auto* command = UpdateCommands::Make<UpdatePlayerWeeklyDataCommand>();
    command->AddUser(type, id, name);
    return command;
}

// Zeros are set explicitly rather than left out, because a value that was set is written even when
// it is 0: the expected text holds "abs" 0 for both State and Value.
UpdatePlayerGoalDataCommand* GoalResetOf(int32_t goal) {
    auto* command = UpdateCommands::Make<UpdatePlayerGoalDataCommand>();
    command->SetState(goal, 0);
    command->SetValue(goal, 0);
    return command;
}

// Mixes both kinds of value on purpose. The used spin is a delta, so two merged commands give -1 +
// -1 = -2, while squares and streak are absolute and the later command's numbers replace the
// earlier ones.
UseFreeSpinCommand* SpinOf(int32_t squares, int32_t streak) {
    auto* command = UpdateCommands::Make<UseFreeSpinCommand>();
    command->mUsedSpins.AddDelta(-1);
    command->mBonusSquares.SetAbsolute(squares);
    command->mSpinsInStreak.SetAbsolute(streak);
    return command;
}

// Commands with one id merge by keeping the larger of each number: values 900 and 700 leave 900,
// mini targets 1 and 5 leave 5. A completion can therefore pass 0 and 0 without wiping a result. A
// different id waits as its own command, and "completed" is written only when true.
UpdateTournamentCommand* TournamentOf(int64_t id, int32_t value, int32_t mini, bool completed) {
    auto* command = UpdateCommands::Make<UpdateTournamentCommand>();
    command->mTournamentId = id;
    command->mValue = value;
    command->mMiniTargetScore = mini;
    command->mCompleted = completed;
    return command;
}

// Fills a single field per command, so the merge has to gather three commands into one. Any name
// other than "Seed" or "Score" lands in mMaxRankClaimed, so a misspelt field does not fail here.
UpdateSinglePlayerLeaderboardCommand* LeaderboardOf(const char* field, int64_t value) {
    auto* command = UpdateCommands::Make<UpdateSinglePlayerLeaderboardCommand>();
    // Wrapping the name in std::string makes == compare the characters; two const char pointers
    // would compare addresses. Only the seed keeps all 64 bits, as the other two are cast to
    // int32_t.
    if (std::string(field) == "Seed") command->mSeed.SetAbsolute(value);
    else if (std::string(field) == "Score") command->mScore.SetAbsolute(static_cast<int32_t>(value));
    else command->mMaxRankClaimed.SetAbsolute(static_cast<int32_t>(value));
    return command;
}

// The type decides whether two uploads merge. An empty value is left out of the written object and
// does not replace a waiting one: "t-1" followed by "" stays "t-1", while the later record takes
// over.
StoreGameDataCommand* UploadOf(const char* type, const char* value, const char* record) {
    auto* command = UpdateCommands::Make<StoreGameDataCommand>();
    command->mType.SetText(type);
    command->mValue.SetText(value);
    command->mGameData.SetText(record);
    return command;
}

// The reward id is the merge key: a second claim for 11 disappears into the first, while a claim
// for 12 queues beside it.
AckGlobalRewardClaimCommand* ClaimOf(int64_t reward) {
    auto* command = UpdateCommands::Make<AckGlobalRewardClaimCommand>();
    command->mRewardId = reward;
    return command;
}

// Although the time is set as an absolute value, a later reset does not overwrite it. With -1
// waiting, a reset carrying 5 is absorbed and -1 is what remains.
ResetDailyBonusBoardCommand* BoardResetOf(int64_t time) {
    auto* command = UpdateCommands::Make<ResetDailyBonusBoardCommand>();
    command->mPremiumBoardTime.SetAbsolute(time);
    return command;
}

// A waiting link swallows a later one even when the id differs, so "fb-1" then "fb-2" leaves
// "fb-1". The unset username and display name are still written, as empty strings.
LinkToFacebookIdCommand* LinkOf(const char* id) {
    auto* command = UpdateCommands::Make<LinkToFacebookIdCommand>();
    command->mSocialNetworkId = id;
    return command;
}

// The update type also selects which fields of each side are written. A finish leaves out score,
// trophies and game data, so a test that needs those must change the type afterwards.
UpdateBattleCommand* BattleOf(const char* id) {
    auto* command = UpdateCommands::Make<UpdateBattleCommand>();
    command->mBattle.mBattleId = id;
    command->mUpdateType = kBattleUpdateFinish;
    return command;
}

// An empty name and icon 0 stand for "not given" when merging. Icon 6 with no name, followed by
// "Bo" with icon 0, ends as "Bo" with icon 6.
UpdatePlayerAvatarInfoCommand* AvatarOf(const char* name, int32_t icon) {
    auto* command = UpdateCommands::Make<UpdatePlayerAvatarInfoCommand>();
    command->SetAvatarName(name);
    command->mAvatarIconId = icon;
    return command;
}

// One merge case. mQueued holds builders, not commands, so nothing is created until the row runs.
// mObjects is the text of the commands of mType still waiting, in queue order and joined by " | "
// when they did not merge into one.
struct MergeRow {
    const char* mName;
    int32_t mType;
    std::vector<UpdateCommands::Builder> mQueued;
    std::string mObjects;
};

TEST_F(UpdateCommands, ALaterCommandMergesIntoTheWaitingOneByItsClassRule) {
    BackendSettings::Reset();
    // A std::string copy, because + cannot join a string literal to a char array.
    const std::string groups = kMergeGroups;
    // In the record rows two deltas add up (3 + 2 = 5), and a delta meeting an absolute value in
    // either order gives an absolute sum: 5 then 100 is 105, 30 then 2 is 32. Info joins both
    // labels with a colon, a missing one counting as empty, hence ":Set" and ":". List entries
    // pair up by id: helper 4 gets 1 + 3 = 4 while helper 8 keeps its 1.
    const MergeRow rows[] = {
        {"record, delta and delta", 10007,
         {[] { return StatsOf("Spins", 'd', 3, "AddSpins"); }, [] { return StatsOf("Spins", 'd', 2, "AddSpins"); }},
         R"({"Spins":{"type":"delta","value":5},"Info":"AddSpins:AddSpins",)" + groups + "}"},
        {"record, delta then absolute", 10007,
         {[] { return StatsOf("Coins", 'd', 5, nullptr); }, [] { return StatsOf("Coins", 'a', 100, "Set"); }},
         R"({"Coins":{"type":"abs","value":105},"Info":":Set",)" + groups + "}"},
        {"record, absolute then delta", 10007,
         {[] { return StatsOf("Age", 'a', 30, nullptr); }, [] { return StatsOf("Age", 'd', 2, nullptr); }},
         R"({"Age":{"type":"abs","value":32},"Info":":",)" + groups + "}"},
        {"lifetime, totals add up", 10011,
         {[] {
              auto* c = Make<UpdatePlayerLifetimeCommand>();
              c->FindStatField("NumGames", 0)->AddDelta(1);
              return c;
          },
          [] {
              // NumGames is in both commands and sums to 2; TSpins exists only in the later one
              // and must be carried over. The expected text puts TSpins first, so the written
              // order does not follow the order of these calls.
              auto* c = Make<UpdatePlayerLifetimeCommand>();
              c->FindStatField("NumGames", 0)->AddDelta(1);
              c->FindStatField("TSpins", 0)->AddDelta(2);
              return c;
          }},
         R"({"TSpins":{"type":"delta","value":2},"NumGames":{"type":"delta","value":2}})"},
        {"inventory, one helper and another", 10009,
         {[] { return InventoryOf(4, 1); }, [] { return InventoryOf(8, 1); }, [] { return InventoryOf(4, 3); }},
         R"({"HelperInventory":[{"Id":4,"Quantity":{"type":"delta","value":4}},{"Id":8,"Quantity":{"type":"delta","value":1}}]})"},
        {"unlocks, gained then taken back", 10010, {[] { return UnlockOf(5); }, [] { return UnlockOf(-5); }, [] { return UnlockOf(5); }},
         R"({"Unlocks":[{"Id":5},{"Id":-5}]})"},
        {"weekly users, the same player once", 10021,
         {[] { return WeeklyOf(1, "fb-1", "Ann"); }, [] { return WeeklyOf(1, "fb-1", "Ann"); }, [] { return WeeklyOf(1, "fb-1", "Anna"); }},
         R"({"POWUserIds":[{"socialNetworkType":1,"socialNetworkId":"fb-1","displayName":"Ann"},)"
         R"({"socialNetworkType":1,"socialNetworkId":"fb-1","displayName":"Anna"}]})"},
        {"avatar, icon then name", 10024, {[] { return AvatarOf("", 6); }, [] { return AvatarOf("Bo", 0); }},
         R"({"AvatarName":"Bo","AvatarIconId":6})"},
        {"goals, a daily reset of three", 10019, {[] { return GoalResetOf(1); }, [] { return GoalResetOf(2); }, [] { return GoalResetOf(3); }},
         R"({"GoalData":[{"Id":1,"State":{"type":"abs","value":0},"Value":{"type":"abs","value":0}},)"
         R"({"Id":2,"State":{"type":"abs","value":0},"Value":{"type":"abs","value":0}},)"
         R"({"Id":3,"State":{"type":"abs","value":0},"Value":{"type":"abs","value":0}}]})"},
        {"spins, two before a batch", 10015, {[] { return SpinOf(5, 1); }, [] { return SpinOf(4, 2); }},
         R"({"BonusSquares":{"type":"abs","value":4},"SpinsInStreak":{"type":"abs","value":2},"usedSpins":{"type":"delta","value":-2}})"},
        {"tournament, a best result then the completion", 10025,
         {[] { return TournamentOf(7, 900, 3, false); }, [] { return TournamentOf(7, 0, 0, true); }},
         R"({"tournamentId":7,"value":900,"miniTargetScore":3,"completed":true})"},
        {"tournament, the larger value stays", 10025, {[] { return TournamentOf(7, 900, 1, false); }, [] { return TournamentOf(7, 700, 5, false); }},
         R"({"tournamentId":7,"value":900,"miniTargetScore":5})"},
        {"tournament, two tournaments", 10025, {[] { return TournamentOf(7, 900, 0, false); }, [] { return TournamentOf(8, 100, 0, false); }},
         R"({"tournamentId":7,"value":900,"miniTargetScore":0} | {"tournamentId":8,"value":100,"miniTargetScore":0})"},
        {"leaderboard, a seed then a score", 10001,
         {[] { return LeaderboardOf("Seed", INT64_C(3000000000)); }, [] { return LeaderboardOf("Score", 1200); },
          [] { return LeaderboardOf("MaxRankClaimed", 2); }},
         R"({"Seed":{"type":"abs","value":3000000000},"MaxRankClaimed":{"type":"abs","value":2},"Score":{"type":"abs","value":1200},)"
         R"("friendFacebookIds":[]})"},
        {"uploads of one kind merge", 10028, {[] { return UploadOf("tournament", "t-1", "{}"); }, [] { return UploadOf("tournament", "", "{\"a\":1}"); }},
         R"({"value":"t-1","type":"tournament","gameData":"{\"a\":1}"})"},
        {"uploads of two kinds stay apart", 10028, {[] { return UploadOf("tournament", "t-1", "{}"); }, [] { return UploadOf("solo", "", "{}"); }},
         R"({"value":"t-1","type":"tournament","gameData":"{}"} | {"type":"solo","gameData":"{}"})"},
        {"claims of one reward, the first absorbs", 10045, {[] { return ClaimOf(11); }, [] { return ClaimOf(11); }}, R"({"rewardId":11})"},
        {"claims of two rewards stay apart", 10045, {[] { return ClaimOf(11); }, [] { return ClaimOf(12); }},
         R"({"rewardId":11} | {"rewardId":12})"},
        {"board resets, the first absorbs", 10016, {[] { return BoardResetOf(-1); }, [] { return BoardResetOf(5); }}, R"({"PremiumBoardTime":-1})"},
        {"social links, the first absorbs", 10006, {[] { return LinkOf("fb-1"); }, [] { return LinkOf("fb-2"); }},
         R"({"socialNetworkId":"fb-1","username":"","displayName":""})"},
        {"battle updates never merge", 10037, {[] { return BattleOf("b-1"); }, [] { return BattleOf("b-2"); }},
         R"({"battleId":"b-1","updateBattleType":"FINISH_BATTLE","myBattleRecord":{"rivoriId":""},"oppBattleRecord":{"rivoriId":"","bot":false},)"
         R"("friend":false,"rematch":false} | {"battleId":"b-2","updateBattleType":"FINISH_BATTLE","myBattleRecord":{"rivoriId":""},)"
         R"("oppBattleRecord":{"rivoriId":"","bot":false},"friend":false,"rematch":false})"},
    };
    for (const MergeRow& row : rows) {
        // Several rows share a type, for example 10007 and 10025. Without this, a command left by
        // one row would take in the next row's commands and spoil its expected text.
        ClearQueue();
        // Order matters: the first command built becomes the waiting one, and the later ones are
        // merged into it or queued behind it.
        for (const UpdateCommands::Builder& build : row.mQueued) Commands()->AddCommand(build());
        // The whole text is compared, so field order and left-out fields are checked too. EXPECT
        // lets the remaining rows run after a mismatch, and the row name tells which one failed.
        EXPECT_EQ(QueuedObjects(row.mType), row.mObjects) << row.mName;
    }
}

TEST_F(UpdateCommands, ACommandInFlightTakesNoLaterChange) {
    GiveToken();
    // The reply has to be lined up before the sweep and step below send the command.
    mGame.mAnswers.push_back(FakeCommandHandler::Answer{200, "", 0, -1});
    Commands()->AddCommand(SpinOf(5, 1));
    Sweeper()->SweepNow();
    Step();
    // Guards the premise. If the first spin were still waiting, the second would simply merge into
    // it and the check below would be about something else.
    ASSERT_NE(Commands()->FindInFlight(UseFreeSpinCommand::kTypeId), nullptr);
    Commands()->AddCommand(SpinOf(4, 2));
    // Only waiting commands are listed here. usedSpins of -1 shows that the second spin stands
    // alone; -2 would mean it had been combined with the one already sent.
    EXPECT_EQ(QueuedObjects(UseFreeSpinCommand::kTypeId),
              R"({"BonusSquares":{"type":"abs","value":4},"SpinsInStreak":{"type":"abs","value":2},"usedSpins":{"type":"delta","value":-1}})")
        << "a second command waits for a later batch";
}

// Every persistent class, filled in full, comes back from the saved queue as it went in.
TEST_F(UpdateCommands, ASavedCommandComesBackWithEveryField) {
    BackendSettings::Reset();
    // Holds no expected text: what the queue shows before the restart is the reference for what it
    // shows afterwards.
    struct Row {
        const char* mName;
        int32_t mType;
        UpdateCommands::Builder mBuild;
    };
    // All rows sit in the queue together, so each needs a type of its own. A second row of the
    // same type could merge into the first and change its object after the reference text was
    // taken.
    const Row rows[] = {
        {"record", 10007,
         [] {
             // No label is given because labels do not survive a restart; with one, the text
             // before and after would differ.
             auto* c = StatsOf("Coins", 'd', 5, nullptr);
             c->FindStatField("XpToNextLevel", 0)->SetAbsolute(90);
             c->FindStatField("GamesPlayed", 0)->AddDelta(1);
             // This value and the negative one below lie outside the 32-bit range, so saving or
             // reading them through an int32_t would show up as a changed number. One is absolute
             // and one a delta, covering both kinds.
             c->FindStatField64("DailyChallengeId", 0)->SetAbsolute(INT64_C(5000000000));
             c->FindStatField64("FTUEDailyChallengeExpiryTime", 0)->AddDelta(INT64_C(-6000000000));
             c->FindStatField("DCFTUESetsCompleted", 0)->SetAbsolute(2);
             return c;
         }},
        {"lifetime", 10011, [] {
             auto* c = Make<UpdatePlayerLifetimeCommand>();
             c->FindStatField("NumDroppedQuadrels", 0)->AddDelta(40);
             c->FindStatField("Rivori", 0)->AddDelta(1);
             return c;
         }},
        {"best game", 10008, [] {
             auto* c = Make<UpdatePlayerBestGameCommand>();
             c->FindStatField("Score", 0)->SetAbsolute(77);
             return c;
         }},
        {"spender data", 10018, [] {
             auto* c = Make<UpdatePlayerSpenderDataCommand>();
             c->FindStatField("AmtSpent", 0)->SetAbsolute(499);
             // Too large for 32 bits, which makes a narrowed date visible. The row also covers a
             // text field next to the numeric ones.
             c->FindStatField64("LastPurchaseDate", 0)->SetAbsolute(INT64_C(1700000000123));
             c->FindTextField("SellId")->SetText("sku.1");
             return c;
         }},
        {"inventory", 10009, [] { return InventoryOf(4, 3); }},
        {"helper uses", 10012, [] {
             auto* c = Make<UpdatePlayerLifetimeHelpersCommand>();
             c->AddUses(2, 1);
             c->SetUses(3, 9);
             return c;
         }},
        {"characters", 10017, [] {
             auto* c = Make<UpdatePlayerOfflineLeaderboardCharacterCommand>();
             c->GetEntry(6);
             return c;
         }},
        {"goals", 10019, [] {
             // Goal 1 carries only state and value, goal 2 only completions and a date, so entries
             // with different sets of fields must both come back.
             auto* c = GoalResetOf(1);
             c->AddCompletions(2, 1);
             c->SetCompletionDate(2, 99);
             return c;
         }},
        {"unlocks", 10010, [] {
             auto* c = UnlockOf(5);
             c->AddUnlockId(-7);
             return c;
         }},
        {"weekly users", 10021, [] { return WeeklyOf(1, "fb-1", "Ann"); }},
        {"avatar", 10024, [] { return AvatarOf("Bo", 6); }},
        {"spin", 10015, [] {
             // The largest int32_t, to check the top of the range through the saved form.
             auto* c = SpinOf(2147483647, 3);
             c->mUpgradedBonusSquares.SetAbsolute(1);
             return c;
         }},
        {"tournament", 10025, [] { return TournamentOf(INT64_C(8000000000), 900, 4, true); }},
        {"leaderboard", 10001, [] {
             auto* c = LeaderboardOf("Seed", INT64_C(3000000000));
             c->mScore.SetAbsolute(10);
             c->AddFriendId("fb-9");
             return c;
         }},
        {"upload", 10028, [] {
             // The record is JSON held inside a JSON string, so its quotes must be escaped when
             // saved and unescaped once when read.
             auto* c = UploadOf("battle", "42", "{\"watchVersion\":4}");
             c->mRivoriId.SetText("r-1");
             return c;
         }},
        {"reward claim", 10045, [] { return ClaimOf(INT64_C(9000000011)); }},
        {"board reset", 10016, [] { return BoardResetOf(INT64_C(86400000)); }},
        {"battle", 10037, [] {
             auto* c = BattleOf("b-7");
             // BattleOf sets the finish type, which does not write the scores, trophies and game
             // data filled in below. With the initiate type they are part of the compared text.
             c->mUpdateType = kBattleUpdateInitiate;
             // The braces fill members in their declared order, so reordering or inserting members
             // in BattleUpdateSide shifts what each value here means.
             c->mBattle.mMine = BattleUpdateSide{"r-1", 500, 20, "{\"seed\":4}", -1, -1, false, ""};
             c->mBattle.mOpponent = BattleUpdateSide{"r-2", 600, 30, "g2", -1, -1, true, ""};
             c->mBattle.mRematch = true;
             return c;
         }},
    };
    // Filled in row order, so before[i] belongs to rows[i] in the loop after the restart.
    std::vector<std::string> before;
    for (const Row& row : rows) {
        Commands()->AddCommand(row.mBuild());
        before.push_back(QueuedObjects(row.mType));
    }
    // Nothing else runs between queueing and the restart, so any saving that AddCommand does not
    // do itself has to happen in this step.
    Step();
    Restart();
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(QueuedObjects(rows[i].mType), before[i]) << rows[i].mName;
    // The loop above compares two texts and would also pass if both lacked the field. This makes
    // sure the used spin is really there.
    EXPECT_EQ(QueuedObjects(10015).find("usedSpins") != std::string::npos, true) << "a saved spin is not sent empty";
}

// The count survives the restart, so 3 + 2 gives 5, but the label does not. The restored command
// adds an empty half to Info, giving ":AddSpins" where an unbroken session gives
// "AddSpins:AddSpins".
TEST_F(UpdateCommands, ARestoredRecordLosesItsLabelsAndMergesWithALeadingColon) {
    BackendSettings::Reset();
    Commands()->AddCommand(StatsOf("Spins", 'd', 3, "AddSpins"));
    Step();
    Restart();
    Commands()->AddCommand(StatsOf("Spins", 'd', 2, "AddSpins"));
    EXPECT_EQ(QueuedObjects(10007), R"({"Spins":{"type":"delta","value":5},"Info":":AddSpins",)" + std::string(kMergeGroups) + "}");
}

// mSaved is one element of the saved queue, with the command's name under "cmd" and its fields
// under "obj". mObject is what the command built from it writes back.
struct RestoreRow {
    const char* mName;
    std::string mSaved;
    std::string mObject;
};

// Builds each command straight from saved text and never queues it, so no merge rule applies and
// only the reading is tested.
TEST_F(UpdateCommands, SavedElementsAreReadByTheirOwnRules) {
    // Reading differs from merging: repeated unlocks 5, 5, -5 all stay, yet friends "a", "b", "a"
    // become "a", "b". A battle type must match in full but in any case; an unknown one leaves the
    // INITIATE_BATTLE a new command starts with. A missing reward id reads as 0. When editing the
    // \x escapes, note that they swallow any hex digits that follow directly.
    const RestoreRow rows[] = {
        {"unlocks restored exactly, repeats included", R"({"cmd":"updatePlayerUnlocks","obj":{"Unlocks":[{"Id":5},{"Id":5},{"Id":-5}]}})",
         R"({"Unlocks":[{"Id":5},{"Id":5},{"Id":-5}]})"},
        {"battle type ignoring case", R"({"cmd":"updateBattle","obj":{"updateBattleType":"send_taunt","oppBattleRecord":{"tauntId":3}}})",
         R"({"battleId":"","updateBattleType":"SEND_TAUNT","myBattleRecord":{"rivoriId":""},"oppBattleRecord":{"rivoriId":"","tauntId":3,"bot":false},)"
         R"("friend":false,"rematch":false})"},
        {"battle type with a letter too many keeps the made one", R"({"cmd":"updateBattle","obj":{"updateBattleType":"SEND_TAUNTS"}})",
         R"({"battleId":"","updateBattleType":"INITIATE_BATTLE","myBattleRecord":{"rivoriId":"","score":-1,"trophies":-1,"gameData":""},)"
         R"("oppBattleRecord":{"rivoriId":"","score":-1,"trophies":-1,"gameData":"","bot":false},"friend":false,"rematch":false})"},
        {"a battle result by its name", R"({"cmd":"updateBattle","obj":{"updateBattleType":"CLAIM_REWARD","myBattleRecord":{"battleResult":"OPP_TIMEDOUT"}}})",
         R"({"battleId":"","updateBattleType":"CLAIM_REWARD","myBattleRecord":{"rivoriId":"","battleResult":"OPP_TIMEDOUT"},)"
         R"("oppBattleRecord":{"rivoriId":"","battleResult":"INVALID","bot":false},"friend":false,"rematch":false})"},
        {"a friend listed twice is read once",
         R"({"cmd":"updateSinglePlayerLeaderboard","obj":{"Score":{"type":"abs","value":3},"friendFacebookIds":["a","b","a"]}})",
         R"({"Score":{"type":"abs","value":3},"friendFacebookIds":["a","b"]})"},
        {"a reward claim without its id", R"({"cmd":"ackGlobalRewardClaim","obj":{}})", R"({"rewardId":0})"},
        {"a social link is not saved, but reads back",
          "{\"cmd\":\"linkFacebookId\",\"obj\":{\"socialNetworkId\":\"fb-1\",\"username\":\"Zo\xc3\xab\",\"displayName\":\"D\"}}",
         "{\"socialNetworkId\":\"fb-1\",\"username\":\"Zo\xc3\xab\",\"displayName\":\"D\"}"},
        {"a social link's emoji reads back whole",
          "{\"cmd\":\"linkFacebookId\",\"obj\":{\"socialNetworkId\":\"fb-1\",\"username\":\"Sam \xF0\x9F\x98\x80\",\"displayName\":\"D\"}}",
         "{\"socialNetworkId\":\"fb-1\",\"username\":\"Sam \xF0\x9F\x98\x80\",\"displayName\":\"D\"}"},
    };
    for (const RestoreRow& row : rows) {
        // Declared inside the loop body so that the parsed element stays alive while the name and
        // the command are read from it.
        AnswerNode saved(row.mSaved);
        kelvstl::string name;
        Zazi::GameFoundation::JsonUtil::GetString(Zazi::GameFoundation::JsonUtil::GetMember(saved.Get(), "cmd"), name);
        // The saved name picks the class through its id, and the whole element is passed on, not
        // just "obj".
        CommandBase* command = Commands()->CreateCommand(Commands()->GetCommandId(name.c_str()), saved.Get());
        // ASSERT rather than EXPECT, since the next line dereferences the pointer. A failure here
        // ends the test and skips the remaining rows.
        ASSERT_NE(command, nullptr) << row.mName;
        EXPECT_EQ(TestSupport::CommandObject(*command), row.mObject) << row.mName;
        // This command was never handed to the queue, so the test frees it. The EXPECT above does
        // not return on a mismatch, so this line is still reached.
        delete command;
    }
}

} // namespace
} // namespace ServerTesting
