// The game event recorder: the fixed-width text of a recorded game, loading a recording from
// elsewhere, the last game's record in the data store, and the undo and rewind snapshots.
#include "game/fervo/FervoRecorder.h"

#include "data/json/JsonDomNode.h"
#include "game/core/EngineMessages.h"
#include "game/fervo/FervoEngine.h"
#include "game/play/FervoEngineBuilder.h"
#include "game/core/FervoFrenzy.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/FervoMatrix.h"
#include "game/fervo/FervoQuadrelQueue.h"
#include "game/core/FervoScore.h"
#include "game/core/GameStatistics.h"
#include "game/core/Mino.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelBag.h"
#include "game/core/QuadrelHold.h"
#include "game/core/QuadrelManager.h"
#include "game/core/RivoriTimer.h"
#include "game/core/Rules.h"
#include "game/core/ScoreCalculator.h"
#include "game/powerups/WildCardBag.h"
#include "game/powerups/FervoGoldBag.h"
#include "game/powerups/FervoPowerUpBag.h"
#include "game/powerups/FervoPowerUpPaceBag.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "support/GameDataScope.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Zazi::RivoriCore;
using namespace Zazi::VududaDezor;
using Zazi::GameFoundation::GameMessaging::GetServer;
using TestSupport::RecordingHandler;

namespace {

// Each byte becomes one UTF-16 unit with no decoding, which is right for ASCII only. The JSON
// passed in by these tests is plain ASCII; a UTF-8 name with accents would come out as several
// wrong characters.
std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The container is created here and handed to the store by raw pointer; the helper keeps no copy
// and does not delete it. The JSON comes in as narrow text and is widened first, while the name
// must already be a char16_t literal.
void SetContainer(const char16_t* name, const std::string& json) {
    JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(Widen(json).c_str(), name));
}

// A refusal comes back as a marker that cannot be mistaken for a recording, since recorded text
// starts with the letter A. The text is read through data() as a C string, so the result stops at
// the first zero character.
std::string TextOf(const FervoRecorder& recorder) {
    FervoRecorder::Text text;
    if (!recorder.BuildEventText(text)) return "<refused>";
    return std::string(text.data());
}

// Compares the whole event, including mExtra, whose meaning depends on the type: the special move
// of a lock, the slot of a hold or the code of a developer command.
bool SameEvent(const GameEvent& a, const GameEvent& b) {
    return a.mType == b.mType && a.mColumn == b.mColumn && a.mRow == b.mRow && a.mRotation == b.mRotation &&
           a.mTime == b.mTime && a.mExtra == b.mExtra;
}

// An engine as the builder makes it for a single-player game, with both message servers.
class RecorderTest : public ::testing::Test {
protected:
    // Both servers must be up before Build() is called, because a recorder registers its handlers
    // with them as soon as it is constructed. Each failed assertion ends the set-up and keeps the
    // test body from running.
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        ASSERT_TRUE(EngineMessaging::CreateServer());
        // The result only decides whether TearDown destroys the server. The next check looks at
        // the server itself, so a false result is accepted as long as a server is there.
        mOwnsGameServer = Zazi::GameFoundation::GameMessaging::CreateServer(nullptr);
        ASSERT_NE(GetServer(), nullptr);
        mSession.SetGameMode(0);
    }

    void TearDown() override {
        // The engine goes first: its recorder takes its handlers off both servers while being
        // destroyed, so the servers have to be there still.
        mEngine.reset();
        EngineMessaging::DestroyServer();
        if (mOwnsGameServer) Zazi::GameFoundation::GameMessaging::DestroyServer();
    }

    // May be called several times in one test. The new engine is built before reset() deletes the
    // old one, so for a moment two engines exist and both recorders are registered. References
    // taken from the earlier engine, such as the one Recorder() gives, are dead afterwards.
    FervoEngine& Build() {
        FervoEngineBuilder builder;
        mEngine.reset(builder.Build(&mSession));
        // Where a started game spawns its pieces.
        mEngine->GetQuadrelManager()->SetSpawnRow(mEngine->GetRules()->mSpawnRow);
        return *mEngine;
    }

    FervoRecorder& Recorder() { return *mEngine->GetRecorder(); }

    // The running time is what events and snapshots are stamped with.
    void SetRunningTime(int32_t ms) {
        // AddTime is given the current total minus the wanted one, so the amount it receives is
        // taken off the total. Going from 100 to 2500 passes -2400; going back from 3000 to 2000
        // passes 1000. The assertion below confirms the result, but on failure it leaves only this
        // helper and the calling test runs on.
        RivoriTimer* timer = mEngine->GetTimer();
        timer->AddTime(timer->GetRunningTotal() - ms, false, true);
        ASSERT_EQ(ms, timer->GetRunningTotal());
    }

    // Spawns a piece of the kind and moves it so its first cell sits at (column, row).
    void PlacePiece(int32_t kind, int32_t column, int32_t row, int32_t orientation) {
        // The state is set to generate before the respawn, so the piece is asked for in the same
        // state whatever the test did earlier.
        mEngine->mState = stateGenerate;
        mEngine->RespawnCurrentPiece(kind);
        Quadrel* piece = mEngine->GetQuadrelManager()->GetCurrent();
        ASSERT_NE(piece, nullptr);
        // SetPlacement takes the row first, while this helper takes the column first. The two
        // assertions catch a swap whenever the values differ, and also confirm that cell 0 lies
        // exactly at the placement for the given kind and rotation.
        piece->SetPlacement(row, column, orientation);
        ASSERT_EQ(column, piece->GetCellColumn(0));
        ASSERT_EQ(row, piece->GetCellRow(0));
    }

    // A lock carries no payload, so the recorder has to read column, row and rotation from the
    // engine's current piece. Place the piece with PlacePiece before sending this.
    void SendLock() { EngineMessaging::Send(kMsgQuadrelLocking, nullptr); }
    // The payload is the address of this function's own parameter, so it is valid only while Send
    // runs. A handler must read the slot at once and not keep the pointer.
    void SendHold(int32_t slot) { EngineMessaging::Send(kMsgQuadrelHeld, &slot); }
    // Unlike the two messages above, this one goes through the game server, and the code travels
    // in the pointer word itself instead of behind an address.
    void SendCommand(int32_t code) { GetServer()->MessageSend(kGameMsgDeveloperCommand, MakePayloadWord(code)); }

    // Members are constructed in this order, so the game data scope exists before the session is
    // created and would outlast it.
    TestSupport::GameDataScope mData;
    FervoGameSession mSession;
    std::unique_ptr<FervoEngine> mEngine;
    bool mOwnsGameServer = false;
};

// ---- Text form ------------------------------------------------------------------------------

TEST_F(RecorderTest, EveryEventBecomesOneTokenOfThirteenCharacters) {
    Build();
    struct Case {
        const char* mWhat;
        std::function<void()> mRecord;
        int32_t mTime;
        const char* mToken;
    };
    // A lock token reads as type, column, two-digit row, rotation, two-character special move and
    // six-digit time: 0, 4, 17, 2, -1, 061234. A command uses the six characters between type and
    // time for its code, so 123 becomes 000123 and -5 becomes -00005, the sign taking one place.
    // The times rise or stay equal down the table, because a recording with falling times is
    // refused.
    const Case cases[] = {
        {"lock in the corner", [this] { PlacePiece(kQuadrelO, 0, 0, 0); SendLock(); }, 0,
         "00000-1000000"},
        {"hold of slot 1", [this] { SendHold(1); }, 5000, "1000001005000"},
        {"lock without special move", [this] { PlacePiece(kQuadrelL, 4, 17, 2); SendLock(); }, 61234,
         "04172-1061234"},
        {"developer command", [this] { SendCommand(123); }, 999999, "2000123999999"},
        {"negative command", [this] { SendCommand(-5); }, 999999, "2-00005999999"},
    };
    std::string expected = "A";
    // The events pile up in one recorder, so the expected text grows by a token per case and is
    // compared once at the end. The length check inside the loop looks at the table itself and
    // names a mistyped token directly.
    for (const Case& c : cases) {
        SetRunningTime(c.mTime);
        c.mRecord();
        expected += c.mToken;
        EXPECT_EQ(std::strlen(c.mToken), 13u) << c.mWhat;
    }
    EXPECT_EQ(expected, TextOf(Recorder()));
}

// The round trip covers the three event types and the edges of the field: column 9, row 39 and
// rotation 3 are the highest values a lock can have on the normal ten by forty matrix.
TEST_F(RecorderTest, RecordedGameReadsBackEventForEvent) {
    Build();
    SetRunningTime(100);
    PlacePiece(kQuadrelT, 3, 5, 1);
    SendLock();
    SetRunningTime(2500);
    SendHold(0);
    SendCommand(131);
    SetRunningTime(70000);
    PlacePiece(kQuadrelI, 9, 39, 3);
    SendLock();
    SendHold(1);
    const FervoRecorder::EventList recorded = Recorder().GetRecordedEvents();
    ASSERT_EQ(5u, recorded.size());
    EXPECT_EQ(GameEvent::kDebugCommand, recorded[2].mType);
    EXPECT_EQ(131, recorded[2].mExtra);

    FervoRecorder::Text text;
    ASSERT_TRUE(Recorder().BuildEventText(text));
    // A second recorder on the same engine does the reading, so what it returns can only come from
    // the text and not from events the first one still holds.
    FervoRecorder reader(mEngine.get());
    ASSERT_TRUE(reader.LoadEventText(text.data()));
    ASSERT_EQ(recorded.size(), reader.GetLoadedEvents().size());
    for (size_t i = 0; i < recorded.size(); ++i) {
        GameEvent current;
        reader.GetCurrentEvent(current);
        EXPECT_TRUE(SameEvent(recorded[i], current)) << "event " << i;
        reader.AdvanceEvent();
    }
    GameEvent end;
    // A made-up type is planted before the call. If reading past the last event left the argument
    // untouched, the 7 would still be there and the check would fail.
    end.mType = 7;
    reader.GetCurrentEvent(end);
    EXPECT_EQ(GameEvent::kNone, end.mType);
}

TEST_F(RecorderTest, TwoTokensLoadAsTwoEventsAndThenTheRecordingEnds) {
    Build();
    // After the version letter the text splits every 13 characters: 04172-1061234 is a lock at
    // 61234 ms and 1000001070000 a hold of slot 1 at 70000 ms. There is no separator, so the fixed
    // width alone tells the tokens apart.
    ASSERT_TRUE(Recorder().LoadEventText("A04172-10612341000001070000"));
    ASSERT_EQ(2u, Recorder().GetLoadedEvents().size());
    GameEvent event;
    Recorder().GetCurrentEvent(event);
    GameEvent lock;
    lock.mType = GameEvent::kLock;
    lock.mColumn = 4;
    lock.mRow = 17;
    lock.mRotation = 2;
    lock.mTime = 61234;
    lock.mExtra = -1;
    EXPECT_TRUE(SameEvent(lock, event));
    Recorder().AdvanceEvent();
    Recorder().AdvanceEvent();
    Recorder().GetCurrentEvent(event);
    EXPECT_EQ(GameEvent::kNone, event.mType);

    EXPECT_TRUE(Recorder().LoadEventText("A")) << "a game without events is a valid recording";
    EXPECT_TRUE(Recorder().GetLoadedEvents().empty());
    // The two advances above had moved the cursor past both events, so zero here shows that a
    // successful load also starts reading from the beginning.
    EXPECT_EQ(0, Recorder().GetCursor());
}

// A recording from elsewhere is checked field by field; one bad field rejects all of it and the
// events loaded before stay as they were.
TEST_F(RecorderTest, CorruptedRecordingIsRejectedWhole) {
    Build();
    ASSERT_TRUE(Recorder().LoadEventText("A04172-1061234"));
    // Moving the cursor to 1 gives the later checks something to lose: a rejected text that still
    // reset the cursor or replaced the list would show up at once.
    Recorder().AdvanceEvent();

    struct Case {
        const char* mWhat;
        std::string mText;
    };
    const std::string first = "04172-1061234";
    // Several cases sit one step beyond a limit: rotation 4 after the highest valid 3, row 40 in a
    // matrix whose rows end at 39, and time 61233 after 61234. The blank in the row matters
    // because common number parsers skip leading blanks and would read 7. The last case puts the
    // bad token third, so a loader that stored events as it went would already have replaced the
    // list.
    const Case cases[] = {
        {"empty", ""},
        {"another version letter", "B" + first},
        {"a token cut short", "A" + first + "100000100700"},
        {"one character too many", "A" + first + "0"},
        {"unknown type", "A" + first + "3000001070000"},
        {"letter in the time", "A" + first + "100000107x000"},
        {"space in the row", "A04 72-1061234"},
        {"rotation 4", "A04174-1061234"},
        {"row beyond the matrix", "A04402-1061234"},
        {"special move 2", "A0417202061234"},
        {"hold slot 2", "A" + first + "1000002070000"},
        {"time running backwards", "A" + first + "1000001061233"},
        {"negative time", "A1000001-00001"},
        {"sign inside a number", "A1000-01000100"},
        {"bad event after good ones", "A" + first + first + "0A172-1061234"},
    };
    // The state is checked after each case, not just at the end. That also lets the cases share
    // one recorder, since each starts from the same single event and cursor 1.
    for (const Case& c : cases) {
        EXPECT_FALSE(Recorder().LoadEventText(c.mText.c_str())) << c.mWhat;
        ASSERT_EQ(1u, Recorder().GetLoadedEvents().size()) << c.mWhat;
        EXPECT_EQ(61234, Recorder().GetLoadedEvents()[0].mTime) << c.mWhat;
        EXPECT_EQ(1, Recorder().GetCursor()) << c.mWhat;
    }
    EXPECT_FALSE(Recorder().LoadEventText(nullptr));
}

TEST_F(RecorderTest, NarrowFieldRejectsLocksBeyondItsColumns) {
    Build();
    // Eight columns number 0 to 7, so column 7 loads and column 8 does not, although 8 is valid on
    // the normal ten-column matrix. The limit therefore has to come from the engine's present
    // matrix and not from a constant.
    FervoMatrix* narrow = new FervoMatrix(8, 40, 8);
    mEngine->AdoptMatrix(narrow);
    EXPECT_TRUE(Recorder().LoadEventText("A07172-1061234"));
    EXPECT_FALSE(Recorder().LoadEventText("A08172-1061234"));
}

// A value that does not fit its field would come out wider and shift every later token; such a
// game is not recorded at all.
TEST_F(RecorderTest, ValuesBeyondTheTextFormRefuseTheRecording) {
    struct Case {
        const char* mWhat;
        int32_t mTime;
        int32_t mCommand;
    };
    // The six-character command field holds -99999 to 999999 and the time field ends at 999999 ms.
    // Each case is the first value past one of these limits: 1000000 has seven digits, and -100000
    // needs seven characters with its sign.
    const Case cases[] = {
        {"command of seven digits", 100, 1000000},
        {"command below -99999", 100, -100000},
        {"time of a million ms", 1000000, 5},
    };
    for (const Case& c : cases) {
        // A fresh engine per case gives an empty recorder; otherwise the bad event of the first
        // case would make the later ones fail for the wrong reason.
        Build();
        SetRunningTime(50);
        // A writable event comes first, so the refusal shows that one value that does not fit
        // discards the good events as well.
        SendCommand(1);
        SetRunningTime(c.mTime);
        SendCommand(c.mCommand);
        // The buffer starts with content, so the empty check proves that a refusal clears the
        // caller's text and does not merely leave it alone.
        FervoRecorder::Text text(1, 'x');
        EXPECT_FALSE(Recorder().BuildEventText(text)) << c.mWhat;
        EXPECT_TRUE(text.empty()) << c.mWhat;
    }

    // A game whose times run backwards (a snapshot restored in play) would not read back either.
    Build();
    // Both times fit their field; only their order, 3000 and then 2000, makes the text refused.
    // This is the same rule the loader applies to time running backwards.
    SetRunningTime(3000);
    SendHold(0);
    SetRunningTime(2000);
    SendHold(0);
    EXPECT_EQ("<refused>", TextOf(Recorder()));
}

// The player places the pieces of a lucky run as any other (the run only narrows the offer to
// one placement); a replay that lacked their locks would put the run's pieces where the next
// recorded pieces went.
TEST_F(RecorderTest, LockOfALuckyRunPieceIsRecordedLikeAnyOther) {
    Build();
    SetRunningTime(700);
    PlacePiece(kQuadrelS, 2, 3, 0);
    QuadrelDescription description = mEngine->GetQuadrelManager()->GetCurrentDescription();
    // The flag is set on a copy of the description, so it has no effect until SetCurrent hands the
    // copy back.
    description.mSpecial = true;
    mEngine->GetQuadrelManager()->SetCurrent(description);
    // The cell is read after SetCurrent and not taken from the arguments of PlacePiece, so the
    // test expects the place the piece has at the moment it locks.
    const int32_t column = mEngine->GetQuadrelManager()->GetCurrent()->GetCellColumn(0);
    const int32_t row = mEngine->GetQuadrelManager()->GetCurrent()->GetCellRow(0);
    SendLock();
    const FervoRecorder::EventList& recorded = Recorder().GetRecordedEvents();
    ASSERT_EQ(1u, recorded.size());
    EXPECT_EQ(GameEvent::kLock, recorded[0].mType);
    EXPECT_EQ(column, recorded[0].mColumn);
    EXPECT_EQ(row, recorded[0].mRow);
    EXPECT_EQ(700, recorded[0].mTime);
}

TEST_F(RecorderTest, RegistersOnlyWhileItLives) {
    Build();
    // Created with new so that the test picks the moment of destruction, between the two groups of
    // checks. The engine's own recorder stays registered throughout, which is why the checks ask
    // about this one handler by address.
    FervoRecorder* recorder = new FervoRecorder(mEngine.get());
    EXPECT_TRUE(EngineMessaging::GetServer()->IsHandlerRegistered(recorder, kMsgQuadrelLocking));
    EXPECT_TRUE(EngineMessaging::GetServer()->IsHandlerRegistered(recorder, kMsgQuadrelHeld));
    EXPECT_TRUE(GetServer()->IsHandlerRegistered(recorder, kGameMsgDeveloperCommand));
    // A message the recorder does not handle must be answered with false.
    EXPECT_FALSE(recorder->HandleMessage(kMsgQuadrelMoved, nullptr));
    delete recorder;
    EXPECT_FALSE(GetServer()->IsHandlerRegistered(recorder, kGameMsgDeveloperCommand));
    EXPECT_FALSE(EngineMessaging::GetServer()->IsHandlerRegistered(recorder, kMsgQuadrelHeld));
}

// ---- The last game's record -----------------------------------------------------------------

const char* const kDeviceSettings = R"({"LastGameRecord": {
    "watchVersion": 0, "seed": 0, "multiplier": 0, "finisher": 0, "extendedNext": 0, "holds": 0,
    "powerups": [{"id": 99}], "wildcardpowerups": [], "size": 0, "data": "old", "rules": {"stale": 1},
    "hasgoldenMinos": 0, "goldbagSize": 0, "goldenMinosInBag": 0, "singlePlayerGamesPlayed": 0}})";

// A missing array gives the single id -1000, so it cannot be confused with an array that exists
// but is empty. Each id is looked up relative to its array element.
std::vector<int32_t> Ids(const char16_t* key) {
    std::vector<int32_t> ids;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Zazi::Json::JsonDomArray* list = store->GetArray(key);
    if (!list) return {-1000};
    for (Zazi::Json::JsonDomNode* element : list->mElements) ids.push_back(store->GetIntTruncating(u"id", element));
    return ids;
}

TEST_F(RecorderTest, EndOfGameWritesTheLastGameRecord) {
    // The record must exist before the save, which fills it in and does not create it. It starts
    // with stale values such as power-up 99 and the text old, so a field the save skipped would be
    // noticed.
    SetContainer(u"DeviceSettings", kDeviceSettings);
    Zazi::RivoriApp::FervoHelperManager* helpers = Zazi::RivoriApp::FervoHelperManager::GetInstance();
    ASSERT_TRUE(mSession.SetChosenPowerUp(helpers->FindPowerUp(4), 0));
    // Slot 1 is left without a power-up. The saved list is still 4, 11 with nothing in between, so
    // empty slots are left out and an entry's position does not give its slot.
    ASSERT_TRUE(mSession.SetChosenPowerUp(helpers->FindPowerUp(11), 2));
    mSession.SetWildcardPowerUpId(0, 7);
    mSession.SetWildcardPowerUpId(1, 8);
    mSession.SetWildcardPowerUpId(2, 9);
    mSession.SetHoldSlotCount(2);
    mSession.SetExtendedNext(true);
    mSession.SetGoldBagSize(6);
    mSession.SetGoldenMinosInBag(2);
    mSession.SetSinglePlayerGamesPlayed(12);
    Build();
    mEngine->GetRand().SetSeed(4242);
    // One draw moves the generator on from its starting point, so a record that stored the running
    // state instead of the seed would not read 4242.
    mEngine->GetRand().Next();
    static_cast<FervoScore*>(mEngine->GetScore())->SetMultiplier(3);
    SetRunningTime(800);
    SendHold(1);
    SendCommand(9999);

    ASSERT_TRUE(Recorder().SaveLastGameRecord());
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    EXPECT_EQ(4, store->GetIntTruncating(u"DeviceSettings.LastGameRecord.watchVersion"));
    EXPECT_EQ(4242, store->GetIntTruncating(u"DeviceSettings.LastGameRecord.seed")) << "the seed the game started from";
    EXPECT_EQ(3, store->GetIntTruncating(u"DeviceSettings.LastGameRecord.multiplier"));
    EXPECT_EQ(-1, store->GetIntTruncating(u"DeviceSettings.LastGameRecord.finisher"));
    EXPECT_EQ(1, store->GetIntTruncating(u"DeviceSettings.LastGameRecord.extendedNext"));
    EXPECT_EQ(2, store->GetIntTruncating(u"DeviceSettings.LastGameRecord.holds"));
    EXPECT_EQ((std::vector<int32_t>{4, 11}), Ids(u"DeviceSettings.LastGameRecord.powerups"));
    EXPECT_EQ((std::vector<int32_t>{7, 8, 9}), Ids(u"DeviceSettings.LastGameRecord.wildcardpowerups"));
    // The size counts events, not characters. The text on the next line has 27 characters: the
    // letter A, the hold 1000001000800 and the command 2009999000800, both at 800 ms.
    EXPECT_EQ(2, store->GetIntTruncating(u"DeviceSettings.LastGameRecord.size"));
    EXPECT_EQ("A10000010008002009999000800", std::string(store->GetString(u"DeviceSettings.LastGameRecord.data").c_str()));
    Zazi::Json::JsonDomObject* rules = store->GetObject(u"DeviceSettings.LastGameRecord.rules");
    ASSERT_NE(rules, nullptr);
    EXPECT_TRUE(rules->mMembers.empty()) << "a game without custom rules leaves the object empty";
    EXPECT_EQ(6, store->GetIntTruncating(u"DeviceSettings.LastGameRecord.goldbagSize"));
    EXPECT_EQ(2, store->GetIntTruncating(u"DeviceSettings.LastGameRecord.goldenMinosInBag"));
    EXPECT_EQ(12, store->GetIntTruncating(u"DeviceSettings.LastGameRecord.singlePlayerGamesPlayed"));
}

// The builder takes the session's finisher into the engine and clears the session's choice, so
// the record asks the engine; a finisher offered at the end is known by having played.
TEST_F(RecorderTest, TheRecordKeepsTheFinisherTheGameWasPlayedWith) {
    std::vector<Zazi::VududaDezor::FervoHelper*> finishers;
    for (Zazi::VududaDezor::FervoHelper* helper : Zazi::RivoriApp::FervoHelperManager::GetInstance()->GetActiveHelpers()) {
        if (helper && helper->IsFinisher()) finishers.push_back(helper);
    }
    // The first two finishers are indexed right below, so the test stops here if the game data
    // offers fewer.
    ASSERT_GE(finishers.size(), 2u);
    const int32_t equippedId = finishers[0]->GetFinisherId();
    const int32_t offeredId = finishers[1]->GetFinisherId();
    struct Case {
        const char* mWhat;
        bool mEquip;
        int32_t mStarted;
        int32_t mExpected;
    };
    // The second case is the reason the engine is asked: no start message arrives, yet the
    // equipped finisher must be saved. In the third nothing is equipped, so the id can only come
    // from the start message. With neither, the record holds -1.
    const Case cases[] = {
        {"equipped and played", true, equippedId, equippedId},
        {"equipped, the game ended before it played", true, -1, equippedId},
        {"none equipped, the last-chance one played", false, offeredId, offeredId},
        {"none at all", false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        SetContainer(u"DeviceSettings", kDeviceSettings);
        // The choice has to be made again in each round, because the Build() below consumes it.
        mSession.SetSelectedFinisher(c.mEquip ? finishers[0] : nullptr);
        Build();
        EXPECT_EQ(nullptr, mSession.GetSelectedFinisher()) << "the engine took it";
        SendHold(0);
        if (c.mStarted != -1) EngineMessaging::Send(Zazi::RivoriCore::kMsgFinisherStarted, Zazi::RivoriCore::MakePayloadWord(c.mStarted));
        ASSERT_TRUE(Recorder().SaveLastGameRecord());
        EXPECT_EQ(c.mExpected, JsonSettingsStore::GetInstance()->GetIntTruncating(u"DeviceSettings.LastGameRecord.finisher"));
    }
}

TEST_F(RecorderTest, UnwritableGameLeavesTheLastRecordAlone) {
    SetContainer(u"DeviceSettings", kDeviceSettings);
    Build();
    SetRunningTime(10);
    // Seven digits do not fit the command field, so the text is refused. The checks that follow
    // show that the refusal comes before the first write: data, size and power-ups keep their old
    // values and no half-updated record is left.
    SendCommand(1234567);
    EXPECT_FALSE(Recorder().SaveLastGameRecord());
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    EXPECT_EQ("old", std::string(store->GetString(u"DeviceSettings.LastGameRecord.data").c_str()));
    EXPECT_EQ(0, store->GetIntTruncating(u"DeviceSettings.LastGameRecord.size"));
    EXPECT_EQ((std::vector<int32_t>{99}), Ids(u"DeviceSettings.LastGameRecord.powerups"));
}

TEST_F(RecorderTest, StoreWithoutTheRecordIsReportedNotCreated) {
    Build();
    // There is an event to save and its text is valid, so the failure can only come from the
    // missing record. The lookup afterwards makes sure the attempt did not create the path.
    SendHold(0);
    EXPECT_FALSE(Recorder().SaveLastGameRecord());
    EXPECT_EQ(nullptr, JsonSettingsStore::GetInstance()->FindNode(u"DeviceSettings.LastGameRecord.data"));
}

// ---- Snapshots ------------------------------------------------------------------------------

// A gold game with power-ups, so every bag the snapshot copies exists and has drawn.
class SnapshotTest : public RecorderTest {
protected:
    // The base set-up comes first because it creates the servers and sets mode 0, which is
    // replaced further down. The session has to be complete before Build(), which makes the engine
    // from it; the bags are then given contents by hand before Fill() tops up the queue.
    void SetUp() override {
        RecorderTest::SetUp();
        SetContainer(u"PlayerData", R"({"Unlocks": [1022]})");
        JsonSettingsStore::GetInstance()->SetIntExisting(u"CoreMechanicsCoefficients.PowerUpBagSize", 6);
        Zazi::RivoriApp::FervoHelperManager* helpers = Zazi::RivoriApp::FervoHelperManager::GetInstance();
        mSession.SetChosenPowerUp(helpers->FindPowerUp(4), 0);
        mSession.SetChosenPowerUp(helpers->FindPowerUp(5), 1);
        mSession.SetGameMode(FervoGameSession::kGameModeAllGolden);
        mSession.SetGoldBagSize(3);
        mSession.SetGoldenMinosInBag(2);
        Build();
        ASSERT_TRUE(mEngine->AreGoldenMinosEnabled());
        Queue().GetPowerUpBag()->Add(4, 3);
        Queue().GetPowerUpBag()->Add(5, 2);
        Queue().GetGoldBag()->Add(36, 1);
        Queue().Fill();
        mEngine->GetFrenzy()->EnableMeter();
    }

    // The cast is unchecked and relies on the builder having given this engine a
    // FervoQuadrelQueue.
    FervoQuadrelQueue& Queue() { return *static_cast<FervoQuadrelQueue*>(mEngine->GetQueue()); }

    // Everything a snapshot promises to bring back, as text, so a difference shows where it is.
    std::string State() {
        // Two states are equal exactly when their texts are, so a part missing here is a part the
        // undo tests do not check. The list of recorded events is left out on purpose of
        // comparison: an undo adds two hold events to it, so it would differ even after a perfect
        // restore.
        std::ostringstream out;
        const FervoMatrix& matrix = *mEngine->GetFervoMatrix();
        out << "matrix";
        for (int32_t row = 0; row < matrix.GetHeight(); ++row) {
            for (int32_t column = 0; column < matrix.GetWidth(); ++column) {
                const Mino* mino = matrix.GetMino(column, row);
                if (!mino) continue;
                out << " (" << column << "," << row << " k" << mino->GetKind() << " c" << mino->mColour << " g"
                    << mino->mGroupId << " p" << mino->mPowerUpSerial << "/" << mino->mPowerUpCount << "/"
                    << mino->mPowerUpType << ")";
            }
        }
        const FervoScore& score = *static_cast<FervoScore*>(mEngine->GetScore());
        out << "\nscore " << score.GetPoints() << " x" << score.GetMultiplier() << " lines "
            << score.GetStatistics()->GetClearedLines() << " b2b " << score.GetBackToBack();
        const FervoFrenzy& frenzy = *mEngine->GetFrenzy();
        out << "\nfrenzy " << frenzy.GetMeter() << " " << frenzy.IsActive() << " " << frenzy.GetMissesLeft() << " "
            << frenzy.GetMissCount() << " " << frenzy.GetGarbageRows();
        out << "\nseed " << mEngine->GetRand().GetSeed();
        const QuadrelBag& bag = *static_cast<QuadrelBag*>(mEngine->GetGenerator());
        out << "\nbag";
        for (int32_t i = 0; i < QuadrelBag::kSize; ++i) out << " " << bag.GetEntry(i);
        out << " @" << bag.GetIndex() << " #" << bag.GetCount();
        for (const FervoPowerUpPaceBag* pace : {Queue().GetPowerUpPaceBag(), Queue().GetGoldPaceBag()}) {
            out << "\npace";
            for (int32_t i = 0; i < pace->GetSize(); ++i) out << " " << pace->GetSlot(i);
            out << " @" << pace->GetIndex() << " hits " << pace->GetHits();
        }
        out << "\npower-ups";
        for (int32_t i = 0; i < FervoPowerUpBag::kSlotCount; ++i) out << " " << Queue().GetPowerUpBag()->GetSlot(i);
        out << " @" << Queue().GetPowerUpBag()->GetIndex();
        out << "\ngold";
        for (int32_t i = 0; i < FervoGoldBag::kSlotCount; ++i) out << " " << Queue().GetGoldBag()->GetSlot(i);
        out << " @" << Queue().GetGoldBag()->GetIndex();
        out << "\nqueue";
        for (int32_t i = 0; i < Queue().GetCount(); ++i) {
            const QuadrelDescription& d = *Queue().GetAt(i);
            out << " " << d.mKind << "/" << d.mPowerUpSerial << "/" << d.mPowerUpType;
        }
        out << "\nholds";
        for (int32_t slot = 0; slot < 2; ++slot) {
            const QuadrelDescription& d = mEngine->GetHold(slot)->GetHeld();
            out << " " << d.mKind << "/" << d.mPowerUpType << "/" << mEngine->GetHold(slot)->CanHold();
        }
        const WildCardBag& wild = *mEngine->GetAnimatorManager()->GetWildCardBag();
        out << "\nwild card " << wild.GetEntry(0) << " " << wild.GetEntry(1) << " " << wild.GetEntry(2) << " @"
            << wild.GetIndex();
        out << "\ntime " << mEngine->GetTimer()->GetRunningTotal() << " cursor " << Recorder().GetCursor();
        return out.str();
    }

    // Plays on in every part the snapshot covers.
    void ChangeEverything() {
        FervoMatrix& matrix = *mEngine->GetFervoMatrix();
        for (int32_t column = 0; column < 10; ++column) matrix.CreateInGroup(Mino::kKindGarbage, column, 0, 1);
        matrix.DestroyAt(2, 1);
        mEngine->GetScore()->AddScore(777, 3);
        static_cast<FervoScore*>(mEngine->GetScore())->SetMultiplier(5);
        mEngine->GetScore()->GetCalculator()->SetBackToBack(ScoreCalculator::kBackToBackActive);
        // The live frenzy counts the clear; the snapshot's copy must not.
        LineClearInfo clear;
        clear.AddClearedRow(0);
        clear.AddClearedRow(1);
        EngineMessaging::Send(kMsgRowsClearedAfterScoring, &clear);
        // Nine pieces are taken so that the queue has to be refilled from the bags, which moves
        // their positions along with the queue's contents.
        for (int32_t i = 0; i < 9; ++i) {
            QuadrelDescription taken;
            Queue().Dequeue(taken);
        }
        mEngine->GetRand().Next();
        mEngine->GetHold(0)->SetHeldKind(kQuadrelJ);
        mEngine->GetAnimatorManager()->GetWildCardBag()->SetEntry(1, 30);
        mEngine->GetAnimatorManager()->GetWildCardBag()->SetIndex(2);
        Recorder().AdvanceEvent();
        SetRunningTime(mEngine->GetTimer()->GetRunningTotal() + 4000);
    }
};

TEST_F(SnapshotTest, UndoBringsBackBoardScoreBagsAndFrenzyExactly) {
    FervoMatrix& matrix = *mEngine->GetFervoMatrix();
    matrix.CreateInGroup(Mino::kKindNormal, 1, 1, 3)->mColour = 4;
    matrix.CreateInGroup(Mino::kKindNormal, 2, 1, 3)->mColour = 4;
    mEngine->PlacePowerUpMino(5, 2, 7);
    mEngine->GetScore()->AddScore(1500, 2);
    mEngine->GetFrenzy()->AddToMeter(6);
    mEngine->GetHold(1)->SetHeldKind(kQuadrelT);
    mEngine->GetAnimatorManager()->GetWildCardBag()->SetEntry(0, 12);
    SetRunningTime(9000);
    const std::string before = State();

    ASSERT_TRUE(Recorder().TakeSnapshot());
    EXPECT_EQ(before, State()) << "taking a snapshot changes nothing";
    ChangeEverything();
    // Guards the test itself: if ChangeEverything had no visible effect, the comparison after the
    // undo would pass without proving anything.
    ASSERT_NE(before, State());

    // False does not mean failure here. The result tells whether another snapshot remains, and the
    // only one has just been used; the state comparison below is what shows that the restore
    // worked.
    EXPECT_FALSE(Recorder().Undo()) << "no snapshot is left";
    EXPECT_EQ(before, State());
    EXPECT_EQ(0, Recorder().GetSnapshotCount());
}

TEST_F(SnapshotTest, RestoredGameDrawsTheSamePiecesAgain) {
    ASSERT_TRUE(Recorder().TakeSnapshot());
    std::vector<std::string> first;
    for (int32_t i = 0; i < 12; ++i) {
        QuadrelDescription d;
        Queue().Dequeue(d);
        first.push_back(std::to_string(d.mKind) + "/" + std::to_string(d.mPowerUpType));
    }
    // The second series can match only if the queue, the bags and the random generator all return
    // to the same point; restoring the queue alone would repeat just the pieces already waiting in
    // it.
    Recorder().Undo();
    for (int32_t i = 0; i < 12; ++i) {
        QuadrelDescription d;
        Queue().Dequeue(d);
        EXPECT_EQ(first[i], std::to_string(d.mKind) + "/" + std::to_string(d.mPowerUpType)) << "piece " << i;
    }
}

TEST_F(SnapshotTest, UndoWithoutSnapshotsChangesNothing) {
    const std::string before = State();
    RecordingHandler::Log log;
    RecordingHandler listener('l', &log);
    for (uint32_t id : {kMsgQuadrelHeld, kMsgSnapshotEvent, kMsgSnapshotRestored})
        EngineMessaging::GetServer()->AddHandler(&listener, id);
    // The result is false here too, just as when the last snapshot is used up, so it cannot show
    // by itself that nothing happened. The unchanged state and the empty message log do that.
    EXPECT_FALSE(Recorder().Undo());
    EXPECT_FALSE(Recorder().Rewind());
    EXPECT_EQ(before, State());
    EXPECT_TRUE(log.empty());
}

TEST_F(SnapshotTest, RestoreTellsTheViewsWhatChanged) {
    SetRunningTime(1000);
    ASSERT_TRUE(Recorder().TakeSnapshot());
    SetRunningTime(1200);
    ASSERT_TRUE(Recorder().TakeSnapshot());
    RecordingHandler::Log log;
    RecordingHandler listener('l', &log);
    for (uint32_t id : {static_cast<uint32_t>(kMsgQuadrelHeld), static_cast<uint32_t>(kMsgSnapshotEvent),
                        static_cast<uint32_t>(kMsgSnapshotRestored), static_cast<uint32_t>(kMsgEffectEngineComplete)})
        EngineMessaging::GetServer()->AddHandler(&listener, id);
    // Counted before the undo, since the recorder's own list grows during it: the restore
    // announces slot 0 and then slot 1, and each notice is recorded as a hold. The list is not
    // rolled back with the game.
    const size_t recordedBefore = Recorder().GetRecordedEvents().size();

    EXPECT_TRUE(Recorder().Undo()) << "one snapshot is left";
    std::vector<uint32_t> ids;
    for (const RecordingHandler::Call& call : log) ids.push_back(call.mId);
    EXPECT_EQ((std::vector<uint32_t>{kMsgQuadrelHeld, kMsgQuadrelHeld, kMsgSnapshotEvent, kMsgSnapshotRestored,
                                     kMsgEffectEngineComplete}),
              ids);
    // The two hold notices reach the recorder too.
    const FervoRecorder::EventList& events = Recorder().GetRecordedEvents();
    ASSERT_EQ(recordedBefore + 2, events.size());
    EXPECT_EQ(0, events[recordedBefore].mExtra);
    EXPECT_EQ(1, events[recordedBefore + 1].mExtra);
}

// Rewind drops snapshots until one lies at least five seconds back, or none are left.
TEST_F(SnapshotTest, RewindGoesBackAtLeastFiveSeconds) {
    struct Case {
        std::vector<int32_t> mTaken;
        int32_t mNow;
        int32_t mRestored;
        int32_t mLeft;
    };
    // Age is measured from the time at which Rewind was called. At 7000 the snapshot of 3000 is
    // 4000 ms old and is dropped, while 2000 is exactly 5000 ms old and is restored, leaving 500
    // and 1000. At 7999 the one of 3000 is 4999 ms old, still too recent. In the last case the
    // only snapshot is 100 ms old but is restored all the same.
    const Case cases[] = {
        {{1000, 3000, 4500}, 6000, 1000, 0},
        {{500, 1000, 2000, 3000}, 7000, 2000, 2},
        {{500, 1000, 2000, 3000}, 7999, 2000, 2},
        {{500, 6000}, 8000, 500, 0},
        {{4000}, 4100, 4000, 0},
    };
    for (const Case& c : cases) {
        // A new engine brings a recorder without snapshots, so the remaining count of one case
        // does not leak into the next.
        Build();
        for (int32_t time : c.mTaken) {
            SetRunningTime(time);
            ASSERT_TRUE(Recorder().TakeSnapshot());
        }
        SetRunningTime(c.mNow);
        EXPECT_EQ(c.mLeft > 0, Recorder().Rewind()) << c.mNow;
        EXPECT_EQ(c.mRestored, mEngine->GetTimer()->GetRunningTotal()) << c.mNow;
        EXPECT_EQ(c.mLeft, Recorder().GetSnapshotCount()) << c.mNow;
    }
}

TEST_F(SnapshotTest, RewindRestoresTheBoardOfTheSnapshotItStopsAt) {
    FervoMatrix& matrix = *mEngine->GetFervoMatrix();
    SetRunningTime(1000);
    // Each stage adds one mino in a new column and 100 points, so the three boards differ and
    // stopping at the wrong snapshot would show in the state.
    matrix.CreateInGroup(Mino::kKindNormal, 0, 0, 0);
    mEngine->GetScore()->AddScore(100, 0);
    ASSERT_TRUE(Recorder().TakeSnapshot());
    const std::string atOneSecond = State();
    SetRunningTime(5000);
    matrix.CreateInGroup(Mino::kKindNormal, 1, 0, 0);
    mEngine->GetScore()->AddScore(100, 0);
    ASSERT_TRUE(Recorder().TakeSnapshot());
    SetRunningTime(7000);
    matrix.CreateInGroup(Mino::kKindNormal, 2, 0, 0);
    mEngine->GetScore()->AddScore(100, 0);

    // At 7000 the snapshot of 5000 is only 2000 ms old, so it is dropped and the one of 1000 is
    // restored. That was the last, hence false.
    EXPECT_FALSE(Recorder().Rewind());
    EXPECT_EQ(atOneSecond, State());
}

} // namespace
