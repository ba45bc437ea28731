// The update and acknowledgement commands on the wire: what each setter makes the command write,
// byte for byte.
#include "UpdateCommandsFixture.h"

#include <gtest/gtest.h>

namespace ServerTesting {
namespace {

// Ending shared by the stats records below that set no grouped field: the three groups are written
// as empty objects even then. It has no closing brace, so a row adds "}" after it.
constexpr char kNoGroups[] = R"("LevelData":{},"SinglePlayerGame":{},"DailyChallengeData":{})";

// One command and the text it must give. The builder runs in the loop at the end of the test, so a
// command exists only while its own row is checked. The text starts at "cmd" and has no outer
// braces. It is a std::string because some rows join kNoGroups to a literal.
struct WireRow {
    const char* mName;
    UpdateCommands::Builder mBuild;
    std::string mWire;
};

// Several builders call the setters in another order than the expected text shows, so a passing
// row proves that the order comes from the command and not from the calls. A new field needs its
// place in that order checked here.
TEST_F(UpdateCommands, EachCommandWritesItsFieldsInItsOwnOrder) {
    const WireRow rows[] = {
        {"record, nothing set", [] { return Make<UpdatePlayerStatsCommand>(); },
         std::string(R"("cmd":"updatePlayerBase","obj":{)") + kNoGroups + "}"},
        {"record, a spin grant",
         [] {
             auto* c = Make<UpdatePlayerStatsCommand>();
             c->FindStatField("Spins", 0)->AddDelta(3);
             // With kReasonNone the label stands alone as "AddSpins". Info comes after the plain
             // fields and before the groups.
             c->SetInfo("AddSpins", UpdatePlayerStatsCommand::kReasonNone);
             return c;
         },
         std::string(R"("cmd":"updatePlayerBase","obj":{"Spins":{"type":"delta","value":3},"Info":"AddSpins",)") + kNoGroups + "}"},
        {"record, groups, wide values and texts",
         [] {
             // No SetInfo here, so no "Info" member is expected. The setters are shuffled on
             // purpose: lastChallengeDate is set before Coins, but Coins is written first.
             auto* c = Make<UpdatePlayerStatsCommand>();
             c->FindStatField("lastChallengeDate", 0)->SetAbsolute(17);
             c->FindStatField("Coins", 0)->AddDelta(-4);
             // Grouped fields are found by their bare name and written inside their group: this
             // one and Level go into LevelData, CoinsEarned into SinglePlayerGame.
             c->FindStatField("XpToNextLevel", 0)->SetAbsolute(90);
             c->FindStatField("Level", 0)->AddDelta(1);
             c->FindStatField("CoinsEarned", 0)->AddDelta(12);
             // Wider than 32 bits: cut to its low half, 6000000000 would arrive as 1705032704.
             c->FindStatField64("FTUEDailyChallengeExpiryTime", 0)->SetAbsolute(INT64_C(6000000000));
             c->FindStatField64("DailyChallengeId", 0)->SetAbsolute(INT64_C(5000000000));
             // A 32-bit field between two 64-bit ones of the same group. It is written between
             // them too, so both widths share one order within DailyChallengeData.
             c->FindStatField("PowerUpPace", 0)->SetAbsolute(7);
             c->FindTextField("DeviceModel")->SetText("m");
             c->FindTextField("VentrixID")->SetText("v");
             return c;
         },
         R"("cmd":"updatePlayerBase","obj":{"Coins":{"type":"delta","value":-4},"lastChallengeDate":{"type":"abs","value":17},)"
         R"("VentrixID":"v","DeviceModel":"m","LevelData":{"Level":{"type":"delta","value":1},"XpToNextLevel":{"type":"abs","value":90}},)"
         R"("SinglePlayerGame":{"CoinsEarned":{"type":"delta","value":12}},"DailyChallengeData":{"DailyChallengeId":{"type":"abs","value":5000000000},)"
         R"("PowerUpPace":{"type":"abs","value":7},"FTUEDailyChallengeExpiryTime":{"type":"abs","value":6000000000}}})"},
        {"lifetime, nothing set", [] { return Make<UpdatePlayerLifetimeCommand>(); }, R"("cmd":"updateLifetime","obj":{})"},
        {"lifetime, a game",
         [] {
             auto* c = Make<UpdatePlayerLifetimeCommand>();
             // NumGames is set first and written second. Unlike the stats record, this command has
             // no groups, and with nothing set its object is empty.
             c->FindStatField("NumGames", 0)->AddDelta(1);
             c->FindStatField("Score", 0)->AddDelta(900);
             return c;
         },
         R"("cmd":"updateLifetime","obj":{"Score":{"type":"delta","value":900},"NumGames":{"type":"delta","value":1}})"},
        {"best game",
         [] {
             auto* c = Make<UpdatePlayerBestGameCommand>();
             c->FindStatField("SinglePlayerScore", 0)->SetAbsolute(5);
             return c;
         },
         R"("cmd":"updateBestGame","obj":{"SinglePlayerScore":{"type":"abs","value":5}})"},
        {"spender data",
         [] {
             auto* c = Make<UpdatePlayerSpenderDataCommand>();
             // The four setters run in exactly the reverse of the written order, from SellId back
             // to AmtSpent.
             c->FindTextField("SellId")->SetText("sku.1");
             c->FindStatField64("LastPurchaseDate", 0)->SetAbsolute(INT64_C(1700000000123));
             c->FindStatField("NumPurchases", 0)->SetAbsolute(1);
             c->FindStatField("AmtSpent", 0)->SetAbsolute(499);
             return c;
         },
         R"("cmd":"updateSpenderData","obj":{"AmtSpent":{"type":"abs","value":499},"NumPurchases":{"type":"abs","value":1},)"
         R"("LastPurchaseDate":{"type":"abs","value":1700000000123},"SellId":"sku.1"})"},
        {"inventory",
         [] {
             auto* c = Make<UpdatePlayerInventoryCommand>();
             // List entries keep the order of the calls: id 7 stays ahead of id 3, with no sorting
             // by id. Quantities are deltas, so -1 takes one away.
             c->AddQuantity(7, 2);
             c->AddQuantity(3, -1);
             return c;
         },
         R"("cmd":"updatePlayerHelperInventory","obj":{"HelperInventory":[{"Id":7,"Quantity":{"type":"delta","value":2}},)"
         R"({"Id":3,"Quantity":{"type":"delta","value":-1}}]})"},
        {"helper uses",
         [] {
             auto* c = Make<UpdatePlayerLifetimeHelpersCommand>();
             // Uses are sent as an absolute count, 12 in total, where the inventory row above
             // sends changes.
             c->SetUses(4, 12);
             return c;
         },
         R"("cmd":"updateLifetimeHelpers","obj":{"Helpers":[{"Id":4,"NumUses":{"type":"abs","value":12}}]})"},
        {"goals",
         [] {
             auto* c = Make<UpdatePlayerGoalDataCommand>();
             // Four calls with id 9 fill one entry of GoalData instead of adding four. Only the
             // completions go out as a delta; the other three are absolute.
             c->SetCompletionDate(9, 100);
             c->AddCompletions(9, 1);
             c->SetValue(9, 3);
             c->SetState(9, 2);
             return c;
         },
         R"("cmd":"updateGoalData","obj":{"GoalData":[{"Id":9,"State":{"type":"abs","value":2},"Value":{"type":"abs","value":3},)"
         R"("Completions":{"type":"delta","value":1},"CompletionDate":{"type":"abs","value":100}}]})"},
        {"characters, empty list", [] { return Make<UpdatePlayerOfflineLeaderboardCharacterCommand>(); },
         R"("cmd":"updateOfflineLeaderboardCharacter","obj":{"Characters":[]})"},
        {"unlocks, gained and taken back",
         [] {
             auto* c = Make<UpdatePlayerUnlocksCommand>();
             c->AddUnlockId(5);
             // Taking an unlock back adds the negative id and leaves the 5 in the list. The third
             // call repeats an id already listed and adds nothing, so two entries remain.
             c->AddUnlockId(-5);
             c->AddUnlockId(5);
             return c;
         },
         R"("cmd":"updatePlayerUnlocks","obj":{"Unlocks":[{"Id":5},{"Id":-5}]})"},
        {"weekly users, empty texts written",
         [] {
             auto* c = Make<UpdatePlayerWeeklyDataCommand>();
             // A user's empty texts are written as "", not left out as unset texts are in other
             // commands, so an entry has its three members in any case.
             c->AddUser(0, "", "");
             return c;
         },
         R"("cmd":"updateWeeklyData","obj":{"POWUserIds":[{"socialNetworkType":0,"socialNetworkId":"","displayName":""}]})"},
        {"avatar, icon alone",
         [] {
             auto* c = Make<UpdatePlayerAvatarInfoCommand>();
             // The icon is a bare number without "type" and "value". The name was not set and is
             // left out.
             c->mAvatarIconId = 6;
             return c;
         },
         R"("cmd":"updateAvatarInfo","obj":{"AvatarIconId":6})"},
        {"spin, used spins alone",
         [] {
             auto* c = Make<UseFreeSpinCommand>();
             c->mUsedSpins.AddDelta(-1);
             return c;
         },
         R"("cmd":"useSpin","obj":{"usedSpins":{"type":"delta","value":-1}})"},
        {"spin, the board after it, used spins last",
         [] {
             auto* c = Make<UseFreeSpinCommand>();
             // Set first, written last. In the row above, the three board fields were not set and
             // do not appear at all.
             c->mUsedSpins.AddDelta(-1);
             c->mSpinsInStreak.SetAbsolute(2);
             // An absolute 0 is still written: what counts is whether the field was set, not its
             // value.
             c->mUpgradedBonusSquares.SetAbsolute(0);
             // The largest int32 value must come through digit for digit.
             c->mBonusSquares.SetAbsolute(2147483647);
             return c;
         },
         R"("cmd":"useSpin","obj":{"BonusSquares":{"type":"abs","value":2147483647},"UpgradedBonusSquares":{"type":"abs","value":0},)"
         R"("SpinsInStreak":{"type":"abs","value":2},"usedSpins":{"type":"delta","value":-1}})"},
        {"tournament, a best result",
         [] {
             auto* c = Make<UpdateTournamentCommand>();
             c->mTournamentId = INT64_C(8000000000);
             c->mValue = 900;
             // A mini target score of -1 drops the member from the text. The next row leaves the
             // field alone and gets "miniTargetScore":0, so 0 and -1 are not the same here.
             c->mMiniTargetScore = -1;
             return c;
         },
         R"("cmd":"updateTournament","obj":{"tournamentId":8000000000,"value":900})"},
        {"tournament, a completion",
         [] {
             auto* c = Make<UpdateTournamentCommand>();
             c->mTournamentId = 7;
             // "completed" shows up once it is true; the row above leaves the flag alone and has
             // no such member. The value was not set either, but is written as 0.
             c->mCompleted = true;
             return c;
         },
         R"("cmd":"updateTournament","obj":{"tournamentId":7,"value":0,"miniTargetScore":0,"completed":true})"},
        {"leaderboard, a score and no friends",
         [] {
             auto* c = Make<UpdateSinglePlayerLeaderboardCommand>();
             // The friend list is written even when it is empty, as [], while Seed and
             // MaxRankClaimed are left out because they were not set.
             c->mScore.SetAbsolute(1200);
             return c;
         },
         R"("cmd":"updateSinglePlayerLeaderboard","obj":{"Score":{"type":"abs","value":1200},"friendFacebookIds":[]})"},
        {"leaderboard, a seed",
         [] {
             auto* c = Make<UpdateSinglePlayerLeaderboardCommand>();
             // 4000000000 is above the int32 maximum of 2147483647, so the seed needs the wider
             // field.
             c->mSeed.SetAbsolute(INT64_C(4000000000));
             c->mMaxRankClaimed.SetAbsolute(3);
             return c;
         },
         R"("cmd":"updateSinglePlayerLeaderboard","obj":{"Seed":{"type":"abs","value":4000000000},"MaxRankClaimed":{"type":"abs","value":3},)"
         R"("friendFacebookIds":[]})"},
        {"reward claim",
         [] {
             auto* c = Make<AckGlobalRewardClaimCommand>();
             // The id is wider than 32 bits and is written as a bare number.
             c->mRewardId = INT64_C(9000000011);
             return c;
         },
         R"("cmd":"ackGlobalRewardClaim","obj":{"rewardId":9000000011})"},
        {"leaderboard reset", [] { return Make<AckSinglePlayerLeaderboardReset>(); }, R"("cmd":"ackSPLBReset","obj":{})"},
        {"tier change", [] { return Make<AckTierChangeCommand>(); }, R"("cmd":"ackTierChange","obj":{})"},
        {"free spin", [] { return Make<AwardFreeSpinCommand>(); }, R"("cmd":"awardFreeSpin","obj":{})"},
        {"board reset, unset", [] { return Make<ResetDailyBonusBoardCommand>(); }, R"("cmd":"boardReset","obj":{"PremiumBoardTime":0})"},
        {"board reset by the bonus board, a plain number",
         [] {
             auto* c = Make<ResetDailyBonusBoardCommand>();
             // Set through SetAbsolute, yet written as a bare number, and as 0 when unset. The
             // command passes -1 on as it is; a negative time is turned down earlier, by the
             // record's ResetDailyBonusBoard.
             c->mPremiumBoardTime.SetAbsolute(-1);
             return c;
         },
         R"("cmd":"boardReset","obj":{"PremiumBoardTime":-1})"},
        {"social link, letters outside ASCII",
         [] {
             auto* c = Make<LinkToFacebookIdCommand>();
             // UTF-16 goes in and UTF-8 comes out: U+00EB becomes C3 AB and U+4E2D becomes E4 B8
             // AD. The expected text is an ordinary literal because a raw one would not read the
             // \x escapes.
             c->mUsername = u"Zo\u00eb";
             c->mDisplayName = u"\u4e2d";
             c->mSocialNetworkId = "fb-1";
             return c;
         },
         "\"cmd\":\"linkFacebookId\",\"obj\":{\"socialNetworkId\":\"fb-1\",\"username\":\"Zo\xc3\xab\",\"displayName\":\"\xe4\xb8\xad\"}"},
        {"social link, a name with an emoji and a lone half",
         [] {
             auto* c = Make<LinkToFacebookIdCommand>();
             // U+1F600 takes two UTF-16 units, which must be joined into the four bytes F0 9F 98
             // 80 and not converted one by one.
             c->mUsername = u"Sam \U0001F600";
             c->mDisplayName = u"x\xD83D";
             c->mSocialNetworkId = "fb-1";
             return c;
         },
         "\"cmd\":\"linkFacebookId\",\"obj\":{\"socialNetworkId\":\"fb-1\",\"username\":\"Sam \xF0\x9F\x98\x80\",\"displayName\":\"x\xEF\xBF\xBD\"}"},
        {"game record, empty value left out",
         [] {
             auto* c = Make<StoreGameDataCommand>();
             // The game data is itself JSON but travels as a text, so its quotes are escaped.
             // mValue is not set, and "value" is missing from the object.
             c->mGameData.SetText("{\"watchVersion\":4}");
             c->mType.SetText("tournament");
             c->mRivoriId.SetText("r-1");
             return c;
         },
         R"("cmd":"storeGameData","obj":{"rivoriId":"r-1","type":"tournament","gameData":"{\"watchVersion\":4}"})"},
        {"game fetch",
         [] {
             auto* c = Make<GetGameDataCommand>();
             c->mType.SetText("battle");
             c->mValue.SetText("42");
             c->mRivoriId.SetText("r-2");
             return c;
         },
         R"("cmd":"getGameData","obj":{"rivoriId":"r-2","value":"42","type":"battle"})"},
        {"quest, none known", [] { return Make<UpdateBattleQuestDataCommand>(); }, R"("cmd":"amendBattleQuest","obj":{})"},
    };
    // Wire deletes the command after writing it, so a row must build a new one and keep no pointer
    // to it. EXPECT_EQ lets the remaining rows run after a failure, and the row's name tells which
    // one failed.
    for (const WireRow& row : rows) EXPECT_EQ(Wire(row.mBuild()), row.mWire) << row.mName;
}

// The command is given no values of its own: the user id comes from the profile and the bundle id
// from the device info, both at the moment of writing.
TEST_F(UpdateCommands, TheMobileLinkReadsItsValuesWhenItIsWritten) {
    ValidateRivoriIdCommand::DeviceInfo device;
    device.mBundleId = "com.example.game";
    ValidateRivoriIdCommand::SetDeviceInfo(device);
    auto* link = Make<LinkToMobileIdCommand>();
    // Set after the command was made. A command that copied the id when it was created would not
    // have "m-1".
    mProfile->SetZaziMobileUserId("m-1");
    const std::string wire = Wire(link);
    // The device info is shared by the whole class, so it is emptied again for the tests that
    // follow.
    ValidateRivoriIdCommand::SetDeviceInfo(ValidateRivoriIdCommand::DeviceInfo());
    // The language is whatever the profile reports, so the expected text is put together from the
    // same call. A null code counts as an empty text.
    const char* language = Zazi::RivoriApp::UserProfile::GetInstance()->GetLanguageCode();
    EXPECT_EQ(wire, std::string(R"("cmd":"linkVentrixIds","obj":{"zaziMobileUserId":"m-1","bundleId":"com.example.game","language":")") +
                        (language ? language : "") + "\"}");
}

// The command asks the quest source for its state when it is written, so the batch carries the
// newest state and not the one from when the command was queued.
TEST_F(UpdateCommands, TheQuestIsReadWhenTheBatchIsWritten) {
    // Static, so that the source below can read it without a capture and sees later changes to it.
    static BattleQuestState quest;
    quest.mId = 31;
    quest.mStatus = 2;
    quest.mUniqueOpponentIds = {"o-1", "o-2"};
    // The source fills the state passed to it and returns true to say that there is a quest to
    // send.
    UpdateBattleQuestDataCommand::SetQuestSource([](BattleQuestState& out) {
        out = quest;
        return true;
    });
    auto* command = Make<UpdateBattleQuestDataCommand>();
    // The command already exists when the status goes from 2 to 3; the expected 3 shows that
    // nothing was copied earlier.
    quest.mStatus = 3;
    const std::string wire = Wire(command);
    // The source outlives this test unless it is taken out, and a later quest command would then
    // send this quest.
    UpdateBattleQuestDataCommand::SetQuestSource(nullptr);
    EXPECT_EQ(wire, R"("cmd":"amendBattleQuest","obj":{"id":31,"status":3,"uniqueOppIds":[{"id":"o-1"},{"id":"o-2"}]})");
}

// Writing the command fills its friend list from the profile, up to MaxFriendsToServer entries,
// and keeps the ids that were added by hand.
TEST_F(UpdateCommands, TheLeaderboardSendsTheFriendsUpToTheConfiguredCount) {
    // 200 friends, f0 to f199: more than the limits of 150 and 3 and fewer than 500, so both the
    // limit and the number of friends get to decide.
    for (int i = 0; i < 200; ++i) {
        mProfile->AddFriend(Zazi::RivoriApp::PlayerIdentity::FriendEntry{true, kelvstl::string(("f" + std::to_string(i)).c_str()), kelvstl::string("n")});
    }
    struct Row {
        const char16_t* mCoefficients;
        size_t mSent;
    };
    // Without the key the limit is 150. With 500 the list ends at 200, because the profile has no
    // more friends.
    const Row rows[] = {{u"{}", 150}, {u"{\"MaxFriendsToServer\": 3}", 3}, {u"{\"MaxFriendsToServer\": 500}", 200}};
    for (const Row& row : rows) {
        AddContainer(u"FacebookCoefficients", row.mCoefficients);
        auto* command = Make<UpdateSinglePlayerLeaderboardCommand>();
        // This id keeps the first place. With a limit of 3 the list becomes f1, f0, f2: the
        // profile's own f1 is skipped and does not use up a place.
        command->AddFriendId("f1");
        // Called for its effect on the list; the text is not needed.
        TestSupport::CommandWire(*command);
        EXPECT_EQ(command->GetFriendIds().size(), row.mSent) << "a listed friend is not listed twice";
        EXPECT_EQ(command->GetFriendIds()[0], "f1");
        // Index 2 is read only when the row expects at least three entries.
        if (row.mSent > 2) EXPECT_EQ(command->GetFriendIds()[2], "f2") << "in the profile's order";
        // Deleted here and not through Wire, because the list is examined after the writing.
        delete command;
    }
}

// One update type and the object it must write, braces included. mFriend is a column of its own
// because it also decides whether trophies are sent.
struct BattleRow {
    const char* mName;
    int32_t mType;
    bool mFriend;
    const char* mObject;
};

// The rows fill both sides with the same values, so a member missing from a row was left out by
// the update type. Initiating sends score and game data of both sides, plus trophies unless it is
// a friend battle; accepting sends the player's own score and game data; claiming sends the
// results; a sent taunt carries the opponent's tauntId. The others send just the ids and flags.
TEST_F(UpdateCommands, ABattleUpdateWritesTheMembersOfItsType) {
    const BattleRow rows[] = {
        {"initiate", kBattleUpdateInitiate, false,
         R"({"battleId":"b-1","updateBattleType":"INITIATE_BATTLE","myBattleRecord":{"rivoriId":"r-1","score":500,"trophies":20,"gameData":"g1"},)"
         R"("oppBattleRecord":{"rivoriId":"r-2","score":-1,"trophies":30,"gameData":"g2","bot":true},"friend":false,"rematch":true})"},
        {"initiate a friend battle", kBattleUpdateInitiate, true,
         R"({"battleId":"b-1","updateBattleType":"INITIATE_BATTLE","myBattleRecord":{"rivoriId":"r-1","score":500,"gameData":"g1"},)"
         R"("oppBattleRecord":{"rivoriId":"r-2","score":-1,"gameData":"g2","bot":true},"friend":true,"rematch":true})"},
        {"accept", kBattleUpdateAccept, false,
         R"({"battleId":"b-1","updateBattleType":"ACCEPT_BATTLE","myBattleRecord":{"rivoriId":"r-1","score":500,"gameData":"g1"},)"
         R"("oppBattleRecord":{"rivoriId":"r-2","bot":true},"friend":false,"rematch":true})"},
        {"claim", kBattleUpdateClaimReward, false,
         R"({"battleId":"b-1","updateBattleType":"CLAIM_REWARD","myBattleRecord":{"rivoriId":"r-1","battleResult":"WIN"},)"
         R"("oppBattleRecord":{"rivoriId":"r-2","battleResult":"INVALID","bot":true},"friend":false,"rematch":true})"},
        {"finish", kBattleUpdateFinish, false,
         R"({"battleId":"b-1","updateBattleType":"FINISH_BATTLE","myBattleRecord":{"rivoriId":"r-1"},)"
         R"("oppBattleRecord":{"rivoriId":"r-2","bot":true},"friend":false,"rematch":true})"},
        {"send taunt", kBattleUpdateSendTaunt, false,
         R"({"battleId":"b-1","updateBattleType":"SEND_TAUNT","myBattleRecord":{"rivoriId":"r-1"},)"
         R"("oppBattleRecord":{"rivoriId":"r-2","tauntId":4,"bot":true},"friend":false,"rematch":true})"},
        {"read taunt", kBattleUpdateReadTaunt, false,
         R"({"battleId":"b-1","updateBattleType":"READ_TAUNT","myBattleRecord":{"rivoriId":"r-1"},)"
         R"("oppBattleRecord":{"rivoriId":"r-2","bot":true},"friend":false,"rematch":true})"},
    };
    for (const BattleRow& row : rows) {
        auto* update = Make<UpdateBattleCommand>();
        update->mUpdateType = row.mType;
        update->mBattle.mBattleId = "b-1";
        update->mBattle.mFriend = row.mFriend;
        update->mBattle.mRematch = true;
        // Filled by position, so a new member in the middle of BattleUpdateSide would shift these
        // values. The 0 is written as "WIN" when claiming. The 9 and "me" appear in no row, and a
        // false bot flag is left out.
        update->mBattle.mMine = BattleUpdateSide{"r-1", 500, 20, "g1", 0, 9, false, "me"};
        // The score of -1 is written as it is when initiating. The 7 comes out as "INVALID", the 4
        // is the tauntId, and the true bot flag appears in each row.
        update->mBattle.mOpponent = BattleUpdateSide{"r-2", -1, 30, "g2", 7, 4, true, "them"};
        EXPECT_EQ(TestSupport::CommandObject(*update), row.mObject) << row.mName;
        delete update;
    }
}

} // namespace
} // namespace ServerTesting
