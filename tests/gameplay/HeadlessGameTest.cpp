/*
 * Plays whole games from a seed through HeadlessGameRunner and compares what comes out: events,
 * scores, boards and message ids. A runner joins a session to a player object, or to no player
 * when a recording supplies the moves. It is begun, stepped until Step returns false and ended
 * before its result is read; Run does the same in one call. Tests that play twice on the fixture's
 * session also depend on one run leaving nothing behind that changes the next.
 */
#include "gameplay/HeadlessGameRunner.h"

#include "support/GameDataScope.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/ActionLogReader.h"
#include "game/core/ActionLogWriter.h"
#include "game/fervo/FervoRecorder.h"
#include "game/core/GameSession.h"
#include "game/core/EngineMessages.h"
#include "game/powerups/FervoHelper.h"
#include "gameplay/HeadlessGame.h"
#include "runtime/MessageServer.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/core/RivoriScore.h"
#include "data/savegame/SGEntry.h"
#include "profile/player/SaveFileUpdaterV1.h"
#include "profile/store/JsonSettingsStore.h"

#include <gtest/gtest.h>

using namespace Zazi::RivoriApp;
using Zazi::VududaDezor::FervoGameSession;

namespace {

// A 120-second game at 16 ms frames, with room for the end sequence.
constexpr int64_t kMaxFrames = 20000;

// GoogleTest builds a new fixture for each test, so a mode or state set on mSession in one test
// does not reach another. mData is declared before mSession, so the game data is constructed first
// and destroyed last.
class HeadlessGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        mSession.SetGameMode(0);
    }

    // Player and game get the same seed, so one number stands for the whole run. The limit of
    // 20000 frames at 16 ms is 320 seconds of game time, far more than the 120 seconds of play.
    HeadlessGameResult Play(uint32_t seed) {
        HeadlessDropPlayer player(seed);
        HeadlessGameRunner runner(&mSession, &player);
        return runner.Run(seed, kMaxFrames);
    }

    TestSupport::GameDataScope mData;
    FervoGameSession mSession;
};

// Stops at the first match and gives false for an empty list. It says nothing about where in the
// game the event came.
bool HasEvent(const HeadlessGameResult& result, HeadlessGameEvent::Kind kind) {
    for (const HeadlessGameEvent& event : result.mEvents) {
        if (event.mKind == kind) return true;
    }
    return false;
}

TEST_F(HeadlessGameTest, RunsFromTheRainToGameOver) {
    const HeadlessGameResult result = Play(1234);
    EXPECT_TRUE(result.mFinished);
    EXPECT_GT(result.mPieces, 10);
    // Fatal, because front() and back() below are undefined on an empty vector.
    ASSERT_FALSE(result.mEvents.empty());
    EXPECT_EQ(HeadlessGameEvent::kRainBegins, result.mEvents.front().mKind);
    EXPECT_TRUE(HasEvent(result, HeadlessGameEvent::kRainEnds));
    EXPECT_TRUE(HasEvent(result, HeadlessGameEvent::kLastHurrah));
    EXPECT_EQ(HeadlessGameEvent::kGameOver, result.mEvents.back().mKind);
}

TEST_F(HeadlessGameTest, SameSeedPlaysTheSameGame) {
    const HeadlessGameResult first = Play(77);
    const HeadlessGameResult second = Play(77);
    EXPECT_EQ(first.mScore, second.mScore);
    EXPECT_EQ(first.mLines, second.mLines);
    EXPECT_EQ(first.mPieces, second.mPieces);
    EXPECT_EQ(first.mFrames, second.mFrames);
    // Fatal, so that the loop below, bounded by the first list, cannot index past the end of the
    // second.
    ASSERT_EQ(first.mEvents.size(), second.mEvents.size());
    for (size_t i = 0; i < first.mEvents.size(); ++i) {
        EXPECT_EQ(first.mEvents[i].mKind, second.mEvents[i].mKind) << i;
        EXPECT_EQ(first.mEvents[i].mTimeMs, second.mEvents[i].mTimeMs) << i;
    }
}

} // namespace

namespace {

// A save tree with the shipped layout, as the application has it before a game is saved.
class SavedGameTest : public HeadlessGameTest {
protected:
    // The base SetUp runs first because the game data and session must be ready. The updater then
    // builds the group layout in the empty tree, and the lookup for the engine group depends on
    // that layout.
    void SetUp() override {
        HeadlessGameTest::SetUp();
        Zazi::RivoriApp::SaveFileUpdaterV1 layout;
        ASSERT_EQ(1, layout.Update(&mRoot));
        mEngineGroup = mRoot.FindGroup(u"SavedGames")->FindGroup(u"Marathon")->FindGroup(u"Engine");
        ASSERT_NE(nullptr, mEngineGroup);
    }

    Zazi::SGSystem::SGFieldGroup mRoot{u"Root", nullptr};
    // Points at a group found under mRoot and is not freed here; it is usable from SetUp until
    // mRoot goes.
    Zazi::SGSystem::SGFieldGroup* mEngineGroup = nullptr;
};

// Plays one game to its end, saving on the way, then resumes a second runner from that save and
// expects the same totals and board. The save must not disturb the game it is taken from, since
// that same game supplies the expected values.
TEST_F(SavedGameTest, AGameResumedFromItsSaveFinishesLikeTheUninterruptedOne) {
    constexpr uint32_t kSeed = 4242;
    for (int64_t saveAt : {40, 400, 2500, 6000}) {
        SCOPED_TRACE(saveAt);
        HeadlessDropPlayer player(kSeed);
        HeadlessGameRunner whole(&mSession, &player);
        ASSERT_TRUE(whole.Begin(kSeed));
        // Takes at least saveAt steps, then carries on until the runner is quiescent. With saveAt
        // 40 and a runner that is busy after 40 steps, step 41 follows, and so on. A game that
        // ends before a save point is reached fails here.
        for (int64_t frame = 0; frame < saveAt || !whole.IsQuiescent(); ++frame) ASSERT_TRUE(whole.Step());
        ASSERT_TRUE(whole.Save(mEngineGroup));
        while (whole.Step()) {
        }
        whole.End();
        const HeadlessGameResult& a = whole.GetResult();
        ASSERT_TRUE(a.mFinished);

        // A new player with the same seed, which has made none of the moves before the save. The
        // comparison holds only if it still plays the rest as the first player did.
        HeadlessDropPlayer secondPlayer(kSeed);
        HeadlessGameRunner resumed(&mSession, &secondPlayer);
        ASSERT_TRUE(resumed.Begin(kSeed, mEngineGroup));
        while (resumed.Step()) {
        }
        resumed.End();
        const HeadlessGameResult& b = resumed.GetResult();
        ASSERT_TRUE(b.mFinished);
        // These are totals for the whole game, so they match only if the counts reached before the
        // save are restored with it.
        EXPECT_EQ(a.mScore, b.mScore);
        EXPECT_EQ(a.mLines, b.mLines);
        EXPECT_EQ(a.mPieces, b.mPieces);
        EXPECT_EQ(a.mFinalBoard, b.mFinalBoard);
        // Two empty boards would compare equal, so this makes sure that there was a board to
        // compare.
        EXPECT_FALSE(a.mFinalBoard.empty());
    }
}

} // namespace

namespace {

class OneTouchGameTest : public HeadlessGameTest {
protected:
    void SetUp() override {
        HeadlessGameTest::SetUp();
        mSession.SetUsingOneInput(true);
    }

    // This player takes no seed of its own, so the runner's seed is the one input that varies
    // between games. SetUp has already switched the session to one input.
    HeadlessGameResult PlayOneTouch(uint32_t seed) {
        HeadlessOneTouchPlayer player;
        HeadlessGameRunner runner(&mSession, &player);
        return runner.Run(seed, kMaxFrames);
    }
};

TEST_F(OneTouchGameTest, TheComputerAtTheOneTouchControlClearsLinesAndFinishes) {
    const HeadlessGameResult first = PlayOneTouch(31);
    EXPECT_TRUE(first.mFinished);
    EXPECT_GT(first.mLines, 10);
    EXPECT_GT(first.mScore, 0);
    EXPECT_EQ(HeadlessGameEvent::kGameOver, first.mEvents.back().mKind);

    const HeadlessGameResult second = PlayOneTouch(31);
    EXPECT_EQ(first.mScore, second.mScore);
    EXPECT_EQ(first.mLines, second.mLines);
    EXPECT_EQ(first.mFinalBoard, second.mFinalBoard);
}

} // namespace

namespace {

// Counts matches over the whole list, for checks where HasEvent is too weak, such as exactly one
// game over.
int CountEvents(const HeadlessGameResult& result, HeadlessGameEvent::Kind kind) {
    int count = 0;
    for (const HeadlessGameEvent& event : result.mEvents) count += event.mKind == kind ? 1 : 0;
    return count;
}

// A short frenzy and a golden rain, so that one game passes through every phase.
TEST_F(OneTouchGameTest, AGameWithGoldAndASmallFrenzyGoesThroughEveryPhase) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // The settings are changed before the game is played. The Existing call has to return true, so
    // the test stops here if the frenzy size cannot be set.
    ASSERT_TRUE(store->SetIntExisting(u"CoreMechanicsCoefficients.FrenzySize", 4));
    store->AddContainer(new JsonSettingsStore::Container(u"{\"Unlocks\": [1022]}", u"PlayerData"));
    mSession.SetGameMode(5);
    // Looks at the low byte alone: a value of 0x100 would count as zero here.
    ASSERT_NE(0, mSession.GetGoldGame() & 0xFF) << "the all-golden mode needs the golden-mino unlock";

    const HeadlessGameResult result = PlayOneTouch(8);
    EXPECT_TRUE(result.mFinished);
    EXPECT_GT(CountEvents(result, HeadlessGameEvent::kGoldenMino), 0);
    EXPECT_GT(CountEvents(result, HeadlessGameEvent::kFrenzyBegins), 0);
    EXPECT_GT(CountEvents(result, HeadlessGameEvent::kFrenzyEnds), 0);
    EXPECT_EQ(1, CountEvents(result, HeadlessGameEvent::kLastHurrah));
    EXPECT_EQ(1, CountEvents(result, HeadlessGameEvent::kTimeUp));
    EXPECT_EQ(1, CountEvents(result, HeadlessGameEvent::kGameOver));
    // The phases come in their order: rain, play (with its frenzies), last hurrah, end.
    ASSERT_FALSE(result.mEvents.empty());
    EXPECT_EQ(HeadlessGameEvent::kRainBegins, result.mEvents.front().mKind);
    // Negative means that no last hurrah has been seen yet. Once one is seen at, say, 120000 ms, a
    // later frenzy in the list fails the check, because 120000 is not below 0. This relies on the
    // order of the list, not on comparing times.
    int64_t lastHurrah = -1;
    for (const HeadlessGameEvent& event : result.mEvents) {
        if (event.mKind == HeadlessGameEvent::kLastHurrah) lastHurrah = event.mTimeMs;
        if (event.mKind == HeadlessGameEvent::kFrenzyBegins) {
            EXPECT_LT(lastHurrah, 0) << "no frenzy starts after the end";
        }
    }
}

} // namespace

namespace {

// A game played at the one-touch control and recorded by the engine's event recorder, then
// watched from its recording in a fresh engine.
TEST_F(OneTouchGameTest, AWatchedRecordingReachesTheSameBoardAndScore) {
    constexpr uint32_t kSeed = 77;
    HeadlessOneTouchPlayer player;
    HeadlessGameRunner live(&mSession, &player);
    ASSERT_TRUE(live.Begin(kSeed));
    while (live.Step()) {
    }
    Zazi::VududaDezor::FervoRecorder::Text text;
    // Read from the engine's recorder after the last step but before End, while the game is still
    // open.
    ASSERT_TRUE(live.GetEngine()->GetRecorder()->BuildEventText(text));
    live.End();
    const HeadlessGameResult& played = live.GetResult();
    ASSERT_TRUE(played.mFinished);
    ASSERT_FALSE(played.mBoardAtTimeUp.empty());

    Zazi::VududaDezor::FervoGameSession watching;
    watching.SetGameMode(2);
    watching.SetUsingOneInput(true);
    // The temporary string adds the terminating null that c_str() needs, and it lives until this
    // call returns.
    watching.SetRecordingText(std::string(text.begin(), text.end()).c_str());
    // No player is given, so the moves have to come from the recording text.
    HeadlessGameRunner replay(&watching, nullptr);
    ASSERT_TRUE(replay.Begin(kSeed));
    while (replay.Step()) {
    }
    replay.End();
    const HeadlessGameResult& watched = replay.GetResult();
    EXPECT_TRUE(watched.mFinished);
    EXPECT_EQ(played.mPieces, watched.mPieces);
    EXPECT_EQ(played.mBoardAtTimeUp, watched.mBoardAtTimeUp);
    // The two start values differ on purpose: if neither game reported time up, -1 against -2
    // would fail instead of passing as equal. The checks for a negative score below keep the first
    // time-up event.
    int32_t playedScore = -1;
    int32_t watchedScore = -2;
    // Up to the end of play; a watched game offers no last-chance finisher afterwards.
    for (const HeadlessGameEvent& event : played.mEvents) {
        if (event.mKind == HeadlessGameEvent::kTimeUp && playedScore < 0) playedScore = event.mScore;
    }
    for (const HeadlessGameEvent& event : watched.mEvents) {
        if (event.mKind == HeadlessGameEvent::kTimeUp && watchedScore < 0) watchedScore = event.mScore;
    }
    EXPECT_EQ(playedScore, watchedScore);
}

} // namespace

namespace {

// The same game through the controller chain: recorded as an action log, then played back from
// that log in a fresh engine with nobody at the controls.
TEST_F(OneTouchGameTest, AnActionLogPlayedBackGivesTheSameGame) {
    // Set before Begin, so that the game is logged from its start.
    mSession.SetState(Zazi::RivoriCore::GameSession::kStateRecord);
    HeadlessOneTouchPlayer player;
    HeadlessGameRunner recording(&mSession, &player);
    ASSERT_TRUE(recording.Begin(505));
    while (recording.Step()) {
    }
    recording.End();
    const HeadlessGameResult& played = recording.GetResult();
    ASSERT_TRUE(played.mFinished);
    Zazi::RivoriCore::ActionLogWriter* log = mSession.GetRecordBuffer();
    ASSERT_GT(log->GetRecordCount(), 10);

    Zazi::VududaDezor::FervoGameSession playback;
    playback.SetGameMode(0);
    playback.SetUsingOneInput(true);
    playback.SetState(Zazi::RivoriCore::GameSession::kStatePlayback);
    // The bytes come from the buffer of mSession, which is still alive while the second session
    // plays.
    ASSERT_TRUE(playback.GetPlaybackStream()->Fill(log->GetData(), log->GetSize()));
    HeadlessGameRunner replay(&playback, nullptr);
    // The seed comes from the log, not from the caller.
    ASSERT_TRUE(replay.Begin(999));
    while (replay.Step()) {
    }
    replay.End();
    const HeadlessGameResult& replayed = replay.GetResult();
    EXPECT_TRUE(replayed.mFinished);
    EXPECT_EQ(played.mScore, replayed.mScore);
    EXPECT_EQ(played.mLines, replayed.mLines);
    EXPECT_EQ(played.mPieces, replayed.mPieces);
    EXPECT_EQ(played.mFinalBoard, replayed.mFinalBoard);
}

} // namespace

namespace {

// Everything the engine says during a game, in order.
class MessageTrace : public Zazi::Messaging::IHandler {
public:
    // Both ranges include their last id: 203 ids in the first and 22 in the second. The server is
    // fetched here, so it must exist before this is called.
    void Attach() {
        Zazi::Messaging::Server* server = Zazi::RivoriCore::EngineMessaging::GetServer();
        for (uint32_t id = 1000; id <= 1202; ++id) server->AddHandler(this, id);
        for (uint32_t id = 60000; id <= 60021; ++id) server->AddHandler(this, id);
    }
    bool HandleMessage(unsigned int id, void*) override {
        mIds.push_back(id);
        return false;
    }
    std::vector<uint32_t> mIds;
};

// Attaches the trace after Begin, so messages sent during Begin are not in the list. Begin is
// checked with EXPECT because the fatal macros need a function that returns void.
std::vector<uint32_t> TraceOfGame(Zazi::VududaDezor::FervoGameSession& session, uint32_t seed) {
    SetUpHeadlessSession(session);
    HeadlessOneTouchPlayer player;
    HeadlessGameRunner runner(&session, &player);
    MessageTrace trace;
    EXPECT_TRUE(runner.Begin(seed));
    trace.Attach();
    while (runner.Step()) {
    }
    runner.End();
    return trace.mIds;
}

// Returns ids.size() when nothing is found, also when from is past the end. In {7, 9, 7}, looking
// for 7 from 1 gives 2, and looking for 8 gives 3.
size_t IndexOf(const std::vector<uint32_t>& ids, uint32_t id, size_t from = 0) {
    for (size_t i = from; i < ids.size(); ++i) {
        if (ids[i] == id) return i;
    }
    return ids.size();
}

TEST_F(HeadlessGameTest, TheMessageTraceOfAGameIsFixedByItsSeedAndEndsInOrder) {
    const std::vector<uint32_t> first = TraceOfGame(mSession, 2024);
    const std::vector<uint32_t> second = TraceOfGame(mSession, 2024);
    ASSERT_GT(first.size(), 1000u);
    EXPECT_TRUE(first == second) << "the same seed gives the same messages in the same order";

    // The end: last hurrah, time up, the finisher offer, the finisher, game over.
    const size_t lastHurrah = IndexOf(first, Zazi::RivoriCore::kMsgEndSequenceBegins);
    const size_t timeUp = IndexOf(first, Zazi::RivoriCore::kMsgEndSequenceNoTimeLeft, lastHurrah);
    const size_t offer = IndexOf(first, Zazi::RivoriCore::kMsgFinisherRequest, timeUp);
    const size_t started = IndexOf(first, Zazi::RivoriCore::kMsgFinisherStarted, offer);
    const size_t over = IndexOf(first, Zazi::RivoriCore::kMsgGameOver, started);
    EXPECT_LT(lastHurrah, timeUp);
    EXPECT_LT(timeUp, offer);
    EXPECT_LT(offer, started);
    EXPECT_LT(started, over);
    EXPECT_EQ(first.size(), IndexOf(first, Zazi::RivoriCore::kMsgGameOver, over + 1)) << "one game over";
}

TEST_F(HeadlessGameTest, TheSelectedFinisherPlaysAtTheEnd) {
    SetUpHeadlessSession(mSession);
    ASSERT_NE(nullptr, mSession.GetSelectedFinisher());
    const int32_t selected = mSession.GetSelectedFinisher()->GetFinisherId();
    HeadlessOneTouchPlayer player;
    HeadlessGameRunner runner(&mSession, &player);
    const HeadlessGameResult result = runner.Run(12, kMaxFrames);
    EXPECT_TRUE(result.mFinished);
    // Keeps the first finisher that started; later ones in the same game are ignored.
    int32_t firstFinisher = -1;
    for (const HeadlessGameEvent& event : result.mEvents) {
        if (event.mKind == HeadlessGameEvent::kFinisherStarted && firstFinisher < 0) firstFinisher = event.mValue;
    }
    EXPECT_EQ(selected, firstFinisher);
}

} // namespace

