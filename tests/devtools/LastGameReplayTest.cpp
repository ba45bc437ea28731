// The device's last game: saved at the end of a game under "DeviceSettings.LastGameRecord", then
// replayed from there with nobody at the controls to the same board and score.
#include "devtools/LastGameReplay.h"

#include "game/fervo/FervoGameSession.h"
#include "game/play/HeadlessGame.h"
#include "game/play/HeadlessGameRunner.h"
#include "game/play/HeadlessPlayers.h"
#include "game/powerups/FervoHelperManager.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "support/GameDataScope.h"
#include "support/PlayerRecordDoubles.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Zazi::RivoriApp::HeadlessGameResult;
using Zazi::RivoriApp::HeadlessGameRunner;
using Zazi::RivoriApp::LastGameReplay;
using Zazi::RivoriApp::ReplayLastGame;
using Zazi::VududaDezor::FervoGameSession;

// Frame limit for both the played and the replayed game, so one that never ends cannot hang the
// test; mFinished is checked to make sure the game really came to its end.
constexpr int64_t kMostFrames = 20000;

class LastGameReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        // The device-settings defaults: the record's keys, "size" 0.
        Zazi::RivoriApp::UserProfile::GetInstance()->LoadSettings();
        // Screens asked for by the code under test land in this recorder, which lets the refusal
        // test count popups.
        Zazi::RivoriApp::PlayerRecordLinks::Get().mScreens = &mScreens;
    }
    void TearDown() override {
        // The link points at a member of this fixture, so it is cleared before that member goes
        // away.
        Zazi::RivoriApp::PlayerRecordLinks::Get().mScreens = nullptr;
        Zazi::RivoriApp::UserProfile::DestroyInstance();
    }
    // The whole record as text, for comparing it before and after a replay. A missing node gives
    // an empty string, so two equal texts mean something only when a record is known to exist.
    static std::string RecordText() {
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        Zazi::Json::JsonDomNode* record = store->FindNode(u"DeviceSettings.LastGameRecord", nullptr, true);
        return record ? std::string(store->NodeToText(record).c_str()) : std::string();
    }
    // A two-minute game with the command line's power-ups and finisher, saved as the last game.
    HeadlessGameResult PlayAndSave(uint32_t seed) {
        // The session, player and runner are gone when this returns. Besides the result, what is
        // left of the game is the record in the settings store, and that is what the replay has to
        // work from.
        FervoGameSession session;
        Zazi::RivoriApp::SetUpHeadlessSession(session);
        Zazi::RivoriApp::HeadlessOneTouchPlayer player(500);
        HeadlessGameRunner runner(&session, &player);
        // Must be set before Run, because the record is saved at the end of the game.
        runner.SetSavesLastGameRecord(true);
        return runner.Run(seed, kMostFrames);
    }

    TestSupport::GameDataScope mData;
    TestSupport::RecordingScreens mScreens;
};

TEST_F(LastGameReplayTest, TheLastGameReplaysToItsBoardAndScoreAndStaysRecorded) {
    const HeadlessGameResult played = PlayAndSave(11);
    ASSERT_TRUE(played.mFinished);
    // A game without points would make the score comparison below nearly meaningless.
    ASSERT_GT(played.mScore, 0);
    const std::string record = RecordText();

    // A fresh session, so nothing of the first game reaches the replay except through the stored
    // record.
    FervoGameSession session;
    ASSERT_EQ(ReplayLastGame(session, 1), LastGameReplay::kStarted);
    EXPECT_EQ(session.GetGameMode(), 2) << "a replay, which writes no record of its own";
    // There is no player: the moves have to come from the record. Saving is not switched on for
    // this runner either.
    HeadlessGameRunner runner(&session, nullptr);
    // The seed is read back from the session that ReplayLastGame filled, not repeated as 11, so a
    // seed lost on the way through the record would show up as a different game.
    const HeadlessGameResult replayed = runner.Run(static_cast<uint32_t>(session.GetSeed()), kMostFrames);

    EXPECT_TRUE(replayed.mFinished);
    EXPECT_EQ(replayed.mScore, played.mScore);
    EXPECT_EQ(replayed.mLines, played.mLines);
    EXPECT_EQ(replayed.mPieces, played.mPieces);
    // The board is compared at two moments, which tells a replay that strayed before time ran out
    // from one that strayed afterwards.
    EXPECT_EQ(replayed.mBoardAtTimeUp, played.mBoardAtTimeUp);
    EXPECT_EQ(replayed.mFinalBoard, played.mFinalBoard);
    EXPECT_EQ(RecordText(), record) << "the replay leaves the record it played";
}

TEST_F(LastGameReplayTest, NoRecordLeavesTheSessionAlone) {
    // The fixture makes no message server, so the test creates one to count requests for the game
    // scene, and destroys it at the end only if it was created here.
    bool createdServer = Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator());
    TestSupport::RecordingHandler started('s');
    Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&started, Zazi::RivoriApp::kMsgReplayShowGameScene);
    FervoGameSession session;
    // Mode and seed get recognisable values before the call, so any write to the session would be
    // noticed.
    session.SetGameMode(FervoGameSession::kGameModeTournament);
    session.SetSeed(5);
    EXPECT_EQ(ReplayLastGame(session, 1), LastGameReplay::kNoRecord) << "a fresh install";
    EXPECT_EQ(session.GetGameMode(), FervoGameSession::kGameModeTournament);
    EXPECT_EQ(session.GetSeed(), 5);
    EXPECT_EQ(started.GetCallCount(), 0);
    // The handler is a local object, so it has to leave the server before the test returns.
    Zazi::GameFoundation::GameMessaging::GetServer()->RemoveHandler(&started, Zazi::RivoriApp::kMsgReplayShowGameScene);
    if (createdServer) Zazi::GameFoundation::GameMessaging::DestroyServer();
}

TEST_F(LastGameReplayTest, TheModeFlagAndAnUnknownHelperInTheRecord) {
    bool createdServer = Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator());
    TestSupport::RecordingHandler started('s');
    Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&started, Zazi::RivoriApp::kMsgReplayShowGameScene);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // The setter works on keys that already exist, which the defaults loaded in SetUp provide.
    // Their size of 0 counts as no record; 3 is enough for ReplayLastGame to start, and since no
    // game is run here, no recorded moves are needed.
    ASSERT_TRUE(store->SetIntExisting(u"DeviceSettings.LastGameRecord.size", 3));
    ASSERT_TRUE(store->SetIntExisting(u"DeviceSettings.LastGameRecord.seed", 42));
    FervoGameSession session;
    EXPECT_EQ(ReplayLastGame(session, 0), LastGameReplay::kStarted);
    EXPECT_EQ(session.GetGameMode(), FervoGameSession::kGameModeSinglePlayer) << "a flag other than 1";
    EXPECT_EQ(session.GetSeed(), 42);
    EXPECT_EQ(session.GetHoldSlotCount(), 1);
    EXPECT_EQ(started.GetCallCount(), 1) << "the game scene is asked for";

    // A finisher id no definition carries: the game would not be the one recorded.
    ASSERT_EQ(Zazi::RivoriApp::FervoHelperManager::GetInstance()->FindFinisher(9999), nullptr);
    ASSERT_TRUE(store->SetIntExisting(u"DeviceSettings.LastGameRecord.finisher", 9999));
    FervoGameSession other;
    // Neither flag leads to this mode (0 gives single player, 1 gives replay), so finding it
    // unchanged proves that the refusal came before any write to the mode.
    other.SetGameMode(FervoGameSession::kGameModeDailyChallenge);
    EXPECT_EQ(ReplayLastGame(other, 1), LastGameReplay::kRefused);
    EXPECT_EQ(other.GetGameMode(), FervoGameSession::kGameModeDailyChallenge) << "untouched";
    // The refusal shows one popup. As this is the total for the test, the replay that started
    // earlier showed none.
    EXPECT_EQ(mScreens.mPopups.size(), 1u);
    // Still the one request from the first replay: a refused one does not ask for the game scene.
    EXPECT_EQ(started.GetCallCount(), 1);
    Zazi::GameFoundation::GameMessaging::GetServer()->RemoveHandler(&started, Zazi::RivoriApp::kMsgReplayShowGameScene);
    if (createdServer) Zazi::GameFoundation::GameMessaging::DestroyServer();
}

} // namespace
