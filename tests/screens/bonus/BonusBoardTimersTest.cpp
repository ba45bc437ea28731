// The board on the backend's clock, moved by the test: countdowns, the reset, free spins, the
// spin count, the state derivation, the premium board and its preview, data reloads and notes.
#include "screens/bonus/BonusBoardFixture.h"
#include "data/json/OutsideAmount.h"

#include <climits>
#include <string_view>
#include "server/AckGlobalRewardClaimCommand.h"
#include "services/store/ShopItemManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "server/UseFreeSpinCommand.h"
#include "support/NotificationModuleScope.h"

namespace BonusBoardTesting {
namespace {

using Zazi::RivoriApp::BoardState;
using Zazi::RivoriApp::NotificationManager;
using Zazi::RivoriApp::PlayerCommand;
using Zazi::RivoriApp::SquareKind;
namespace NARC = Zazi::RivoriApp::NARC;

constexpr int32_t kAwardFreeSpin = NARC::AwardFreeSpinCommand::kTypeId;

// The tests mostly write the player's record first and start the board afterwards, because the
// start already derives the board state from that record.
class BonusBoardTimersTest : public BonusBoardFixture {
protected:
    // One game-time tick at server time `ms`.
    void TickAt(Manager* manager, int64_t ms) {
        // The clock has to move before Update runs, so that the tick sees the new time. The
        // countdowns follow the server time and not the 30 given to Update: a jump from kNow +
        // 1000 to kNow + 4970 in a single tick still leaves the right remainder.
        SyncServerTime(ms);
        manager->Update(0, 30);
    }
};

// StartBoard, unlike StartSyncedBoard, leaves the clock without a server time. Until one arrives
// both countdown getters answer -1 and the state stays None, even with a stored reset time of 0
// that a careless comparison would take for long past.
TEST_F(BonusBoardTimersTest, WithoutServerTimeNothingIsCountedOrDerivedUntilItArrives) {
    Player()->SetNextBoardResetTime(0);
    Manager* manager = StartBoard(NamedEntries());
    for (int tick = 0; tick < 3; ++tick) manager->Update(0, 30);
    EXPECT_EQ(manager->GetBoardState(), BoardState::None);
    EXPECT_EQ(manager->GetMsUntilBoardReset(), -1);
    EXPECT_EQ(manager->GetMsUntilFreeSpin(), -1);
    EXPECT_TRUE(mCommands.mCommands.empty());
    // The time manager announces the first synchronisation (269); the reset is long due.
    Player()->SetNextBoardResetTime(kNow + kHour);
    // No Update follows this line, so the synchronisation alone must derive the board. The new
    // reset time is stored before it for that reason. At kNow the countdown is then exactly one
    // hour.
    SyncServerTime(kNow);
    EXPECT_EQ(manager->GetBoardState(), BoardState::Normal);
    EXPECT_EQ(CountHeard(496), 1);
    EXPECT_EQ(manager->GetMsUntilBoardReset(), kHour);
}

TEST_F(BonusBoardTimersTest, TheBoardResetsOnceAtTheFirstTickAtItsResetTime) {
    Player()->SetNextBoardResetTime(kNow + 5000);
    Manager* manager = StartSyncedBoard(NamedEntries());
    ASSERT_EQ(manager->GetBoardState(), BoardState::Normal);
    // The second tick stops just short of the moment: 5000 - 4970 leaves 30 ms, and nothing may be
    // sent yet.
    for (int64_t t : {kNow + 1000, kNow + 4970}) TickAt(manager, t);
    EXPECT_EQ(mCommands.CountOfType(PlayerCommand::kBoardReset), 0);
    EXPECT_EQ(manager->GetMsUntilBoardReset(), 30);
    // The boundary counts as due: with 0 ms left the reset happens on this tick, not on the next
    // one.
    TickAt(manager, kNow + 5000);
    EXPECT_EQ(manager->GetBoardState(), BoardState::ResetPending);
    // The stored reset time is still in the past during these ticks. ResetPending is what keeps
    // them from sending a second command while the answer is out.
    for (int64_t t : {kNow + 5030, kNow + 60000}) TickAt(manager, t);
    EXPECT_EQ(CountHeard(495), 1);
    EXPECT_EQ(mCommands.CountOfType(PlayerCommand::kBoardReset), 1);
    // These three values are already rewritten in the player's record before the server has
    // answered.
    EXPECT_EQ(PlayerInt(u"BonusSquares"), Manager::kFreshBoardMask);
    EXPECT_EQ(PlayerInt(u"SpinsInStreak"), 0);
    EXPECT_EQ(PlayerInt(u"UpgradedBonusSquares"), 0);
    // The answer brings the next reset time; the board is derived again.
    Player()->SetNextBoardResetTime(kNow + 24 * kHour);
    // The handler derives the board from the player's record, so the new reset time has to be
    // stored before this message goes out. With the old one the moment would still be past.
    Send(NARC::ResetDailyBonusBoardCommand::kMessageReset);
    EXPECT_EQ(manager->GetBoardState(), BoardState::Normal);
    EXPECT_EQ(manager->GetAvailableSquares().size(), 25u);
}

// The reset time is already 1 ms past when the board starts. With ResetEnabled false no command
// goes out, and the state stays None instead of becoming Normal or ResetPending.
TEST_F(BonusBoardTimersTest, WithResetsOffAPassedResetTimeChangesNothing) {
    Player()->SetNextBoardResetTime(kNow - 1);
    Manager* manager = StartSyncedBoard(NamedEntries(), {}, R"(, "ResetEnabled": false)");
    for (int64_t t : {kNow, kNow + 30}) TickAt(manager, t);
    EXPECT_FALSE(manager->IsResetEnabled());
    EXPECT_EQ(manager->GetBoardState(), BoardState::None);
    EXPECT_EQ(mCommands.CountOfType(PlayerCommand::kBoardReset), 0);
}

TEST_F(BonusBoardTimersTest, ADueFreeSpinIsAskedForOnceUntilItsAnswer) {
    Player()->SetSpins(0);
    Player()->SetNextFreeSpinTime(kNow - 1000);
    Manager* manager = StartSyncedBoard(NamedEntries());
    // The request flag is set by the first due tick and holds back the later ones, so three ticks
    // give one command. The countdown keeps its value from kNow, -1000, where a running one would
    // read -1060 at the last tick.
    for (int64_t t : {kNow, kNow + 30, kNow + 60}) TickAt(manager, t);
    EXPECT_EQ(mCommands.CountOfType(kAwardFreeSpin), 1);
    EXPECT_TRUE(manager->IsFreeSpinRequested());
    EXPECT_EQ(manager->GetMsUntilFreeSpin(), -1000) << "the countdown waits while the request is out";
    // The failure message just drops the flag. The repeat comes from the next tick, which finds
    // the same free-spin time still due.
    Send(NARC::AwardFreeSpinCommand::kMessageAwardFailed);
    EXPECT_FALSE(manager->IsFreeSpinRequested());
    TickAt(manager, kNow + 90);
    EXPECT_EQ(mCommands.CountOfType(kAwardFreeSpin), 2) << "a failed request is asked again";
    // The answer gives a spin and the next free-spin time.
    Player()->SetSpins(1);
    Player()->SetNextFreeSpinTime(kNow + kHour);
    // Spins and the next time are stored before the answer is sent, as the manager reads them from
    // the player's record. The ticks after it then count down from the new time, leaving one hour
    // less 150 ms at the last.
    Send(NARC::AwardFreeSpinCommand::kMessageAwarded);
    for (int64_t t : {kNow + 120, kNow + 150}) TickAt(manager, t);
    EXPECT_EQ(mCommands.CountOfType(kAwardFreeSpin), 2);
    EXPECT_EQ(manager->GetMsUntilFreeSpin(), kHour - 150);
}

TEST_F(BonusBoardTimersTest, OnlyARiseOfTheSpinCountIsAnnounced) {
    struct Row {
        int32_t mSpins;
        std::vector<intptr_t> mHeard;
    };
    // The rows run on one board, so each is compared with the row before: 2 to 1 falls, 1 to 1
    // stays, 1 to 3 rises, 3 to 0 falls. The payload is 1 for a rise of two as well, so it does
    // not carry the size of the rise.
    const Row rows[] = {{2, {1}}, {1, {}}, {1, {}}, {3, {1}}, {0, {}}};
    Manager* manager = StartSyncedBoard(NamedEntries());
    int64_t t = kNow;
    for (const Row& row : rows) {
        // Clearing the log here ties the payloads checked below to this row's tick.
        mLog.clear();
        Player()->SetSpins(row.mSpins);
        TickAt(manager, t += 30);
        EXPECT_EQ(PayloadsOf(970), row.mHeard) << row.mSpins;
        EXPECT_EQ(manager->GetSpinCount(), row.mSpins);
        // The cached count must follow falls too. Were it left at 2 after the fall to 1, a later
        // rise back to 2 would go unannounced.
        EXPECT_EQ(manager->GetCachedSpinCount(), row.mSpins);
    }
}

// A reset or free-spin time that is absent (a new player, or a second install whose record came
// without it) or out of the moments' range is never due: the board the player holds is not reset,
// so no square claimed elsewhere is offered again, and nothing is rewritten. The server is asked
// for the board, or for a free spin, once, and decides.
TEST_F(BonusBoardTimersTest, AMissingOrOutOfRangeMomentIsNeverDue) {
    // The two extreme values also guard the arithmetic: with a positive server time, INT64_MIN
    // minus now does not fit in 64 bits. The last row lies one past the largest moment accepted,
    // so it tests the edge of the range itself.
    const struct {
        const char* mWhat;
        bool mPresent;
        int64_t mMoment;
    } rows[] = {
        {"absent", false, 0},
        {"minus one", true, -1},
        {"the lowest", true, INT64_MIN},
        {"the largest", true, INT64_MAX},
        {"past the moments' ceiling", true, Zazi::Json::OutsideAmount::Ceiling(Zazi::Json::OutsideAmount::Kind::kMilliseconds) + 1},
    };
    for (const auto& row : rows) {
        // Every row runs twice, once with the odd value in the reset time and once in the
        // free-spin time. The other time is a day ahead, so a command of the other type would be a
        // mistake.
        for (const bool board : {true, false}) {
            const char16_t* key = board ? u"NextBoardResetTime" : u"NextFreeSpinTime";
            Player()->SetSpins(0);
            // 0x15 sets bits 0, 2 and 4. A local reset would write kFreshBoardMask over it, which
            // the check further down would notice.
            Player()->SetBonusSquares(0x15);
            // The other time is known and far off.
            Player()->SetNextBoardResetTime(kNow + 24 * kHour);
            Player()->SetNextFreeSpinTime(kNow + 24 * kHour);
            // The setters above have just stored both times, so the absent case must take the
            // member out again. The loop goes on until RemoveMember reports nothing left to
            // remove.
            if (row.mPresent) Player()->SetPlayerDataInt64(key, row.mMoment);
            else while (JsonSettingsStore::GetInstance()->RemoveMember(board ? "NextBoardResetTime" : "NextFreeSpinTime",
                                                                        JsonSettingsStore::GetInstance()->GetRoot(u"PlayerData"))) {}
            mCommands.mCommands.clear();
            mLog.clear();
            Manager* manager = StartSyncedBoard(NamedEntries());
            // The two ticks lie almost two hours apart, so a request repeated after some waiting
            // time would be counted as well.
            for (int64_t t : {kNow + 30, kNow + 2 * kHour}) TickAt(manager, t);
            // The server answers without a time: it is not asked again.
            Send(board ? NARC::ResetDailyBonusBoardCommand::kMessageReset : NARC::AwardFreeSpinCommand::kMessageAwarded);
            for (int64_t t : {kNow + 2 * kHour + 30, kNow + 3 * kHour}) TickAt(manager, t);
            const std::string what = std::string(row.mWhat) + (board ? " reset time" : " free-spin time");
            EXPECT_EQ(mCommands.CountOfType(PlayerCommand::kBoardReset), board ? 1 : 0) << what;
            EXPECT_EQ(mCommands.CountOfType(kAwardFreeSpin), board ? 0 : 1) << what;
            EXPECT_EQ(CountHeard(495), 0) << what << ": no reset here";
            EXPECT_EQ(PlayerInt(u"BonusSquares"), 0x15) << what;
            EXPECT_NE(manager->GetBoardState(), BoardState::ResetPending) << what;
            // The fallback 99 tells a missing member from a stored one: the absent row must still
            // read 99, which shows that no time was written in its place.
            EXPECT_EQ(Player()->GetPlayerDataInt64Or(key, 99), row.mPresent ? row.mMoment : 99) << what;
            // The manager is a singleton, and without this the next round would start with the
            // request flags of this one.
            Manager::DestroyInstance();
        }
    }
}

// The start time lies an hour back, which makes the premium board active from the start. Its
// derivation is heard as 502, where a normal board gives 496, and all 25 squares change kind with
// it.
TEST_F(BonusBoardTimersTest, AnActivePremiumBoardIsDerivedAndSetUp) {
    Player()->SetPlayerDataInt64(u"PremiumBoardStartTime", kNow - kHour);
    Manager* manager = StartSyncedBoard(NamedEntries());
    EXPECT_EQ(manager->GetBoardState(), BoardState::Premium);
    EXPECT_EQ(CountHeard(502), 1);
    EXPECT_EQ(CountHeard(503), 1);
    EXPECT_TRUE(Player()->IsUnlocked(Manager::kUnlockPremiumBoard));
    for (int32_t i = 0; i < 25; ++i) EXPECT_EQ(manager->GetSquare(i).mKind, SquareKind::Premium) << i;
    EXPECT_FLOAT_EQ(manager->RefreshUpgradeProgress(), 1.0f) << "no upgrades on a premium board";
}

TEST_F(BonusBoardTimersTest, APremiumStartTimeNotBeforeTheResetIsCleared) {
    struct Row {
        const char* mName;
        int64_t mStart;
        int64_t mReset;
        bool mActive;
        int64_t mStored;
    };
    // The start time is kept when it is set and the reset still lies ahead. A zero start, or one
    // whose reset has passed, is rewritten to -1, the value that stands for no premium board.
    const Row rows[] = {{"running", kNow - 10, kNow + kHour, true, kNow - 10},
                        {"none", -1, kNow + kHour, false, -1},
                        {"zero", 0, kNow + kHour, false, -1},
                        {"reset passed", kNow - 10, kNow - 1, false, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        Player()->SetPlayerDataInt64(u"PremiumBoardStartTime", row.mStart);
        Player()->SetNextBoardResetTime(row.mReset);
        SyncServerTime(kNow);
        Manager* manager = Manager::GetInstance();
        // RefreshTimers is called directly, with no board started, so the clearing has to come
        // from the timers and not from deriving the board. The server time must be set before it.
        manager->RefreshTimers();
        EXPECT_EQ(manager->IsPremiumBoardActive(), row.mActive);
        EXPECT_EQ(Player()->GetPlayerDataInt64Or(u"PremiumBoardStartTime", 99), row.mStored);
        Manager::DestroyInstance();
    }
}

TEST_F(BonusBoardTimersTest, APreviewShowsThePremiumLookAndEndsOnTheNormalBoard) {
    Manager* manager = StartSyncedBoard(NamedEntries());
    // A payload of 1 opens the preview. The state becomes PremiumPreview, apart from Premium,
    // while the squares take their premium kind and name: D4 turns into P4.
    Send(Manager::kMessagePreviewRequest, 1);
    EXPECT_EQ(manager->GetBoardState(), BoardState::PremiumPreview);
    EXPECT_EQ(manager->GetSquare(4).mKind, SquareKind::Premium);
    EXPECT_EQ(std::string(manager->GetSquare(4).mTelemetryName.c_str()), "P4");
    // A null payload ends the preview. It is passed on as 0, which gives the pair 1, 0 under
    // message 504.
    mServer->MessageSend(Manager::kMessagePreviewRequest, nullptr);
    EXPECT_EQ(manager->GetBoardState(), BoardState::Normal);
    EXPECT_EQ(manager->GetSquare(4).mKind, SquareKind::Default);
    EXPECT_EQ(std::string(manager->GetSquare(4).mTelemetryName.c_str()), "D4");
    EXPECT_EQ(PayloadsOf(504), (std::vector<intptr_t>{1, 0}));
}

TEST_F(BonusBoardTimersTest, AReloadedBoardIsDerivedAgainUnlessItWouldEndAPremiumBoard) {
    struct Row {
        const char* mName;
        bool mPremium;
        const char* mOverride;
        bool mDerived;
    };
    // The override matters just when a premium board is running: without it the reload leaves that
    // board as it is, and with it the board is derived again and is still premium.
    const Row rows[] = {{"normal board", false, "", true},
                        {"premium board", true, R"(, "OverridePremiumBoard": false)", false},
                        {"premium board, overridden", true, R"(, "OverridePremiumBoard": true)", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        Player()->SetPlayerDataInt64(u"PremiumBoardStartTime", row.mPremium ? kNow - kHour : -1);
        Manager* manager = StartSyncedBoard(NamedEntries(), {}, row.mOverride);
        const BoardState before = manager->GetBoardState();
        // The start has already derived the board once. Its messages are dropped so that the
        // counts below belong to the reload.
        mLog.clear();
        // The download brings a board whose squares are named anew.
        std::vector<Entry> entries = NamedEntries();
        // Both looks get the new name, so square 0 shows it whichever kind the board has.
        entries[0].mDefault.mName = entries[0].mPremium.mName = "New";
        PutBoards(BoardJson(entries, {}, row.mOverride));
        // Two containers are announced, yet the board must be derived once, not once for each
        // message.
        SendNamed(JsonSettingsStore::kMessageContainerReplaced, "BonusBoards");
        SendNamed(JsonSettingsStore::kMessageContainerReplaced, "Goals");
        EXPECT_EQ(CountHeard(495), row.mDerived ? 1 : 0);
        EXPECT_EQ(CountHeard(row.mPremium ? 502 : 496), row.mDerived ? 1 : 0);
        EXPECT_EQ(manager->GetBoardState(), before);
        // The comparison result is itself compared with mDerived: a board that was not derived
        // again must still show the old name.
        EXPECT_EQ(std::string(manager->GetSquare(0).mTelemetryName.c_str()) == "New", row.mDerived);
        Manager::DestroyInstance();
    }
}

TEST_F(BonusBoardTimersTest, TheFreeSpinNoteFollowsTheSpinAnswers) {
    Player()->SetSpins(0);
    Player()->SetNextFreeSpinTime(kNow + 90 * 60000);
    TestSupport::NotificationModuleScope notes;
    // The board must be running to hear the spin answers, though the test never calls it directly.
    Manager* manager = StartSyncedBoard(NamedEntries());
    (void)manager;
    // No spins are left and the next free one is 90 minutes away, so this answer schedules the
    // note for that moment: 90 * 60000 ms in the record, 90 * 60 s in the expected date.
    Send(NARC::UseFreeSpinCommand::kMessageSpinApplied);
    const auto pending = notes.Pending();
    ASSERT_EQ(pending.count(NotificationManager::kIdDailySpin), 1u);
    EXPECT_EQ(pending.at(NotificationManager::kIdDailySpin).mBadgeNumber, 1);
    EXPECT_FALSE(pending.at(NotificationManager::kIdDailySpin).mAlertBody.empty());
    Zazi::StdC::DateTime due;
    Zazi::RivoriApp::TimeManager::GetInstance()->GetNowDateTime(due);
    due.AddToField(Zazi::StdC::DateTime::kFieldSecond, 90 * 60);
    EXPECT_EQ(notes.FireTime(NotificationManager::kIdDailySpin), notes.Text(due));
    // With a spin in hand the pending note goes.
    Player()->SetSpins(2);
    Send(NARC::AwardFreeSpinCommand::kMessageAwarded);
    EXPECT_FALSE(notes.IsPending(NotificationManager::kIdDailySpin));
}

TEST_F(BonusBoardTimersTest, ThePremiumBoardNoteFiresItsLeadTimeBeforeTheReset) {
    const std::string note =
        R"({"PremiumBoard": {"pushNotes": [{"body": "STRID_CORE_PUSHNOTE_BONUSEARNED", "alert": "STRID_CORE_TUTORIAL_PLAYTUTORIAL",
            "iconBadgeNumber": 2, "time": 3600000}]}})";
    struct Row {
        const char* mName;
        int64_t mReset;
        bool mScheduled;
    };
    // The note's lead time is 3600000 ms, one hour. With three hours left it fires in two. With
    // half an hour left its moment would lie 30 minutes in the past, so nothing is scheduled.
    const Row rows[] = {{"three hours left", kNow + 3 * kHour, true}, {"half an hour left", kNow + kHour / 2, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        // Widening character by character is enough here because the text is plain ASCII.
        const std::u16string wide(note.begin(), note.end());
        // The container, the start time and the reset time must be in place before
        // StartSyncedBoard, since the note is scheduled during the start.
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"LocalPushNotes"));
        Player()->SetPlayerDataInt64(u"PremiumBoardStartTime", kNow - kHour);
        Player()->SetNextBoardResetTime(row.mReset);
        TestSupport::NotificationModuleScope notes;
        StartSyncedBoard(NamedEntries());
        const auto pending = notes.Pending();
        EXPECT_EQ(pending.count(NotificationManager::kIdPremiumBoard), row.mScheduled ? 1u : 0u);
        if (row.mScheduled) {
            EXPECT_EQ(pending.at(NotificationManager::kIdPremiumBoard).mBadgeNumber, 2);
            Zazi::StdC::DateTime due;
            Zazi::RivoriApp::TimeManager::GetInstance()->GetNowDateTime(due);
            due.AddToField(Zazi::StdC::DateTime::kFieldSecond, 2 * 3600);
            EXPECT_EQ(notes.FireTime(NotificationManager::kIdPremiumBoard), notes.Text(due));
        }
        Manager::DestroyInstance();
        // The notification manager goes too, so the next row begins without the note settings or
        // pending notes of this one.
        NotificationManager::DestroyInstance();
    }
}

TEST_F(BonusBoardTimersTest, TheStoresItemsGiveTheSpinPacksAndThePremiumBoardsPackTheirShopItems) {
    Manager* manager = StartSyncedBoard(NamedEntries());
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // The coefficients count packs from 1 and GetSpinPack from 0, so SpinPack1 is found at index 0
    // and SpinPack3 at index 2. The gap at index 1 must stay null and not be closed up.
    ASSERT_TRUE(store->SetString(u"GameDesignerCoefficients.BonusBoardSpinPack1", "Spins small"));
    ASSERT_TRUE(store->SetString(u"GameDesignerCoefficients.BonusBoardSpinPack3", "Spins large"));
    ASSERT_TRUE(store->SetString(u"GameDesignerCoefficients.PremiumBoardPack", "Premium board"));
    store->AddContainer(new JsonSettingsStore::Container(uR"({"products": [
        {"name": "Spins Small", "productId_iosNA": 5, "available": 1, "prizes": [{"type": "spins", "reward": 5}]},
        {"name": "Spins large", "productId_iosNA": 6, "available": 1, "prizes": [{"type": "spins", "reward": 50}]},
        {"name": "Premium board", "productId_iosNA": 7, "available": 1, "prizes": [{"type": "unlock", "rewardId": 1}]}]})",
                                                         u"ShopItems"));
    // The shop reads its items from the ShopItems container, so Load has to come after
    // AddContainer and before the message that makes the board look for its packs.
    Zazi::RivoriApp::ShopItemManager::GetInstance()->Load();
    // The start may already have sent this message, so the checks compare against the count taken
    // here.
    const int found = CountHeard(Manager::kMessageSpinPacksFound);

    // The store's items arrive: each pack named in the coefficients is found by its name.
    Send(Zazi::RivoriApp::RivoriTelemetryCoordinator::kMsgStoreItemsDownloaded);
    ASSERT_NE(manager->GetSpinPack(0), nullptr);
    EXPECT_EQ(manager->GetSpinPack(0)->GetName(), "Spins Small") << "names match whatever their case";
    EXPECT_EQ(manager->GetSpinPack(1), nullptr) << "no pack is named for the second";
    ASSERT_NE(manager->GetSpinPack(2), nullptr);
    EXPECT_EQ(manager->GetSpinPack(2)->GetName(), "Spins large");
    ASSERT_NE(manager->GetPremiumBoardPack(), nullptr);
    EXPECT_EQ(manager->GetPremiumBoardPack()->GetName(), "Premium board");
    EXPECT_EQ(CountHeard(Manager::kMessageSpinPacksFound), found + 1) << "the spin buttons hear of them";

    // Without a premium board's pack the buttons are not told.
    ASSERT_TRUE(store->SetString(u"GameDesignerCoefficients.PremiumBoardPack", ""));
    ASSERT_TRUE(store->SetString(u"GameDesignerCoefficients.BonusBoardSpinPack1", "No such item"));
    // The packs are looked up afresh on this message. The pack found earlier for index 0 must give
    // way to null and not linger under the changed name.
    Send(Zazi::RivoriApp::RivoriTelemetryCoordinator::kMsgStoreItemsDownloaded);
    EXPECT_EQ(manager->GetSpinPack(0), nullptr) << "a name the shop does not sell finds nothing";
    EXPECT_EQ(CountHeard(Manager::kMessageSpinPacksFound), found + 1);
    // The shop's items live in a singleton and would otherwise still be there for the next test.
    Zazi::RivoriApp::ShopItemManager::DestroyInstance();
}

TEST_F(BonusBoardTimersTest, ShutdownLeavesTheMessagesAndGameTime) {
    Manager* manager = StartSyncedBoard(NamedEntries());
    ASSERT_TRUE(manager->IsRegistered());
    // Shutdown ends the registrations and lets go of the prize VM but does not destroy the
    // manager, so its getters can still be called below.
    manager->Shutdown();
    EXPECT_FALSE(manager->IsRegistered());
    EXPECT_EQ(manager->GetPrizeVm(), nullptr);
    for (uint32_t id : {484u, 493u, 505u, 791u, 972u, 841u})
        EXPECT_FALSE(mServer->IsHandlerRegistered(manager, id)) << id;
    // On a running board this request would switch the state to PremiumPreview. Staying Normal
    // shows that the message no longer reaches the manager.
    Send(Manager::kMessagePreviewRequest, 1);
    EXPECT_EQ(manager->GetBoardState(), BoardState::Normal);
}

} // namespace
} // namespace BonusBoardTesting
