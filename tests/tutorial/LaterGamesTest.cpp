// The in-game tutorial of the games after the directed one, over a headless game: which module a
// game runs (the second game, the cycle or the hold introduction, none) by the player's progress
// and the tutorial's game numbers; the second game's end recording the basic tutorial as done;
// the frenzy prompt and its kill switch; and the prompts of the first set-off laser and golden
// mino, once each, held back by their switches and game counts.
#include "app/KillSwitches.h"
#include "game/core/EngineMessages.h"
#include "runtime/GameMessaging.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/play/HeadlessGameRunner.h"
#include "game/play/HeadlessPlayers.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "tutorial/GamePlayScript.h"
#include "support/GameDataScope.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;
using Zazi::RivoriApp::Scripting::GamePlay::GamePlayScript;
using Zazi::VududaDezor::FervoGameSession;
using Module = GamePlayScript::Module;

// The tutorial funnel's steps, by name.
class LaterGameSteps : public ITelemetryEventSink {
public:
    // Keeps the text of an event's first pair. The check for an empty list comes before pairs[0]
    // is read.
    void LogTelemetryEvent(int32_t id, const TelemetryPairList& pairs) override {
        // A step reports itself as an A/B test's step while a tutorial switch is set.
        const bool step = id == RivoriTelemetryCoordinator::kEventFtueStep || id == RivoriTelemetryCoordinator::kEventFtueAbTest;
        if (step && !pairs.empty()) steps.emplace_back(pairs[0].mText.c_str());
    }
    // rfind with position 0 can match at the start of the text alone, so "03B" finds a step that
    // begins with it but not one that has it further on.
    bool Has(const std::string& prefix) const {
        for (const std::string& step : steps) {
            if (step.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }
    // Grows for the whole test. Tests that go through rows clear it at the start of each row, or a
    // step from an earlier row would count for a later one.
    std::vector<std::string> steps;
};

// Widens char by char, which is right for ASCII text such as the JSON built below, but would not
// decode UTF-8.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Player writes the saved data, Begin starts a game and a script that read it, and a test then
// plays the game or sends engine messages by hand. Player has to come first, since the script
// picks its module when it starts.
class LaterGamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        // The time system may already exist. It is created when missing, and mOwnsTime makes
        // TearDown destroy it in that case alone.
        if (!Zazi::GameFoundation::GameTimeSystem::GetInstance()) {
            ASSERT_TRUE(Zazi::GameFoundation::GameTimeSystem::CreateInstance());
            mOwnsTime = true;
        }
        mSession.SetGameMode(FervoGameSession::kGameModeSinglePlayer);
        // Set before the coordinator is fetched on the next line, so the sink is in place for
        // whatever that instance reports.
        RivoriTelemetryCoordinator::SetEventSink(&mSteps);
        (void)RivoriTelemetryCoordinator::GetInstance();
    }
    void TearDown() override {
        // The script was given the runner's engine, so it goes before the runner does.
        mScript.reset();
        if (mRunner) mRunner->End();
        mRunner.reset();
        // The sink is a member of this fixture. The pointer has to be cleared before the fixture
        // is gone, or a later event would reach a destroyed object.
        RivoriTelemetryCoordinator::SetEventSink(nullptr);
        RivoriTelemetryCoordinator::DestroyInstance();
        UserProfile::DestroyInstance();
        TimeManager::DestroyInstance();
        if (mOwnsTime) Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
    }
    // A player of these unlocks and lifetime games, the tutorial's game numbers (-1: absent) and
    // its kill-switch mask.
    static NetworkUserProfile* Player(const std::vector<int>& unlocks, int games, int cycleGame = -1, int holdGame = -1,
                                      int switches = 0, int goldenGames = 0) {
        // Unlocks {1022} and 1 game give NumGames 1 and an Unlocks list with the single entry Id
        // 1022.
        std::string player = "{\"GameStats\": {\"Lifetime\": {\"NumGames\": " + std::to_string(games) + "}}, \"Unlocks\": [";
        for (size_t i = 0; i < unlocks.size(); ++i) player += (i ? ", " : "") + std::string("{\"Id\": ") + std::to_string(unlocks[i]) + "}";
        player += "]}";
        std::string tutorial = "{\"FTUE_3_5\": {\"GamesForGoldenMinoTutorial\": " + std::to_string(goldenGames) + "}";
        // A negative number leaves the key out altogether, so a row can tell an absent number from
        // a 0.
        if (cycleGame >= 0) tutorial += ", \"NumberOfGamesForCycleUnlock\": " + std::to_string(cycleGame);
        if (holdGame >= 0) tutorial += ", \"NumberOfGamesForHoldUnlock\": " + std::to_string(holdGame);
        tutorial += "}";
        // The switches are one integer used as a bit mask: 1 << 7 is written as 128.
        const std::string device = "{\"ABTestingKillswitches\": {\"FTUE_3_5\": " + std::to_string(switches) + "}}";
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        // Tests call this once a row without emptying the store, so each row counts on these
        // containers taking the place of the last row's.
        store->AddContainer(new JsonSettingsStore::Container(Wide(player).c_str(), u"PlayerData"));
        store->AddContainer(new JsonSettingsStore::Container(Wide(tutorial).c_str(), u"Tutorial"));
        store->AddContainer(new JsonSettingsStore::Container(Wide(device).c_str(), u"DeviceSettings"));
        return UserProfile::GetInstance()->GetNetworkUserProfile();
    }
    // A headless game begun under a fresh script.
    void Begin(uint32_t seed = 5) {
        // Taken down in the order script, then runner, because the old script still points at the
        // old runner's engine.
        mScript.reset();
        if (mRunner) mRunner->End();
        // This assignment destroys the previous drop player, which the old runner was built on.
        // That is why the old game is ended on the line before.
        mDrop = std::make_unique<HeadlessDropPlayer>(seed);
        mRunner = std::make_unique<HeadlessGameRunner>(&mSession, mDrop.get());
        ASSERT_TRUE(mRunner->Begin(seed));
        // Made after the game has begun, because the engine it is handed comes from the running
        // game. Start comes last, once the engine is set.
        mScript = std::make_unique<GamePlayScript>(nullptr, nullptr, nullptr, nullptr, nullptr);
        mScript->SetEngine(mRunner->GetEngine());
        mScript->Start();
    }
    void PlayToTheEnd() {
        // The frame limit turns a game that never ends into a failed assertion below instead of a
        // test that hangs.
        for (int frame = 0; frame < 20000 && mRunner->Step(); ++frame) {
        }
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // its own checks.
        ASSERT_TRUE(mRunner->IsOver());
    }
    // Announces a power-up as set off without playing up to one. The details live on the stack, so
    // a handler may use them during the send but must not keep the pointer.
    static void SetOff(int32_t typeId) {
        Zazi::VududaDezor::MatrixAnimatorDetails details(Zazi::VududaDezor::MatrixAnimatorDetails::kKindPowerUp, typeId);
        Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgPowerUpActivated, &details);
    }

    // Members are destroyed in reverse order. The runner holds plain pointers to the session and
    // the drop player, so it is declared after both and goes before them.
    TestSupport::GameDataScope mData;
    FervoGameSession mSession;
    bool mOwnsTime = false;
    LaterGameSteps mSteps;
    std::unique_ptr<HeadlessDropPlayer> mDrop;
    std::unique_ptr<HeadlessGameRunner> mRunner;
    std::unique_ptr<GamePlayScript> mScript;
};

struct ModuleRow {
    const char* what;
    std::vector<int> unlocks;
    // games counts the games already played, while cycleGame and holdGame name the game to come.
    // With 4 played, a cycleGame of 5 matches the game now starting; with 5 played it no longer
    // does.
    int games, cycleGame, holdGame;
    Module module;
    // Whether the script listens for power-ups set off, which it does while a laser or golden mino
    // prompt may still come.
    bool watchesSetOffs;
};

// The hold row follows the same count as the cycle rows: 6 games played and a hold number of 7.
// When both numbers name the same game, the cycle wins and the hold introduction does not run in
// that game.
TEST_F(LaterGamesTest, EachGameRunsTheModuleThePlayersProgressCallsFor) {
    const ModuleRow rows[] = {
        {"the game after the directed one", {1022}, 1, -1, -1, Module::kModuleSecondGame, true},
        {"the cycle game", {1022, 1025, 1141}, 4, 5, -1, Module::kModuleCycle, false},
        {"the hold game", {1022, 1025, 1141}, 6, 5, 7, Module::kModuleHold, false},
        {"both on one game: the cycle only", {1022, 1025, 1141}, 4, 5, 5, Module::kModuleCycle, false},
        {"the cycle already introduced", {1022, 1025, 1141, 1157}, 4, 5, -1, Module::kModuleNone, false},
        {"not the cycle's game", {1022, 1025, 1141}, 5, 5, -1, Module::kModuleNone, false},
        {"no game numbers at all", {1022, 1025, 1141}, 4, -1, -1, Module::kModuleNone, false},
        {"the golden mino's prompt still to come", {1022, 1025}, 9, -1, -1, Module::kModuleNone, true},
        {"the directed game not played", {}, 0, -1, -1, Module::kModuleNone, false},
    };
    for (const ModuleRow& row : rows) {
        NetworkUserProfile* player = Player(row.unlocks, row.games, row.cycleGame, row.holdGame);
        Begin();
        EXPECT_EQ(mScript->GetModule(), row.module) << row.what;
        EXPECT_EQ(mScript->IsWatchingPowerUps(), row.watchesSetOffs) << row.what;
        // Each row with unlocks includes 1022, so a non-empty list stands for a game after the
        // directed one.
        EXPECT_EQ(player->IsUnlocked(GamePlayScript::kUnlockMenus), !row.unlocks.empty()) << row.what << ": a later game opens the menus";
    }
}

TEST_F(LaterGamesTest, TheSecondGamesEndRecordsTheBasicTutorialAsDone) {
    NetworkUserProfile* player = Player({1022}, 1);
    Begin();
    ASSERT_EQ(mScript->GetModule(), Module::kModuleSecondGame);
    // Checked before play, so that finding the unlock afterwards shows that this game recorded it.
    EXPECT_FALSE(player->IsUnlocked(GamePlayScript::kUnlockBasicTutorialDone));
    PlayToTheEnd();
    // The frenzy prompt's unlock is expected too, whether or not the frenzy filled during this
    // game, because the end of the game records it.
    for (int32_t id : {GamePlayScript::kUnlockSecondGameDone, GamePlayScript::kUnlockBasicTutorialDone, GamePlayScript::kUnlockFrenzyPromptShown})
        EXPECT_TRUE(player->IsUnlocked(id)) << id;
    // The next game runs the second game's module no more.
    Begin();
    // Player is not called again in between, so the new script reads the profile as the finished
    // game left it.
    EXPECT_NE(mScript->GetModule(), Module::kModuleSecondGame);
}

struct FrenzyRow {
    const char* what;
    // Bit mask of tutorial kill switches. Bit 7 holds the frenzy prompt back; bit 2 is set in a
    // row to show that another switch does not.
    int switches;
    bool prompted;
};

TEST_F(LaterGamesTest, TheFrenzyPromptComesWithTheFirstFillingUnlessItsSwitchIsSet) {
    const FrenzyRow rows[] = {
        {"no switch", 0, true},
        {"the frenzy's switch (bit 7)", 1 << 7, false},
        {"another switch", 1 << 2, true},
    };
    for (const FrenzyRow& row : rows) {
        mSteps.steps.clear();
        NetworkUserProfile* player = Player({1022}, 1, -1, -1, row.switches);
        // Makes sure that the mask written by Player has reached KillSwitches. Otherwise the row
        // with bit 7 would be testing an ordinary game.
        ASSERT_EQ(KillSwitches::AnyFtueFlagSet(), row.switches != 0);
        Begin();
        // The payload is one byte of 0, and the message is sent by hand so that the test need not
        // play until the frenzy fills.
        uint8_t question = 0;
        Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgGameEngineQuestion, &question);
        // With bit 2 set the step is reported under the A/B test's event instead of the usual one.
        // The sink accepts both, so the row can expect the same "03B".
        EXPECT_EQ(mSteps.Has("03B"), row.prompted) << row.what;
        EXPECT_EQ(player->IsUnlocked(GamePlayScript::kUnlockFrenzyPromptShown), row.prompted) << row.what;
        // The end of the game records the prompt even when its switch held it back, so the unlock
        // means that the matter is closed, not that the player saw the prompt.
        Zazi::RivoriCore::EngineMessaging::Send(GamePlayScript::kMsgGameOver, nullptr);
        EXPECT_TRUE(player->IsUnlocked(GamePlayScript::kUnlockFrenzyPromptShown)) << row.what << ": recorded at the end in any case";
    }
}

struct FirstPieceRow {
    const char* what;
    std::vector<int> unlocks;
    int games, cycleGame, holdGame;
    uint32_t message;  // what the module's first-piece rule sends
    int32_t powerUp;   // the power-up chosen for the game, 0 for none
    // A row with false still names the message, so that the test can listen for it and find that
    // it does not come.
    bool sent;         // whether the rule sends it with the first piece
};

// Two counters tell when the rule fires. One counts pieces, the other notes that count when the
// rule's message first arrives: 1 means with the first piece, 2 means a piece late, 0 means not at
// all.
TEST_F(LaterGamesTest, TheFirstPiecesPromptComesWithTheFirstPiece) {
    const FirstPieceRow rows[] = {
        {"the second game's power-up start", {1022}, 1, -1, -1, GamePlayScript::kMsgShowTutorialPopup, 103, true},
        {"no power-up start in a second game without one", {1022}, 1, -1, -1, GamePlayScript::kMsgShowTutorialPopup, 0, false},
        {"the cycle introduction's arrow, every ghost choice hidden", {1022, 1025, 1141}, 4, 5, -1, GamePlayScript::kMsgUnmarkGhost, 0, true},
        {"the hold introduction's arrow, every ghost choice hidden", {1022, 1025, 1141}, 6, 5, 7, GamePlayScript::kMsgUnmarkGhost, 0, true},
    };
    for (const FirstPieceRow& row : rows) {
        Player(row.unlocks, row.games, row.cycleGame, row.holdGame);
        // The session serves all the rows. Without this, power-up 103 of the first row would still
        // be chosen in the second, which expects none.
        mSession.ClearChosenPowerUps();
        if (row.powerUp) {
            Zazi::VududaDezor::FervoHelper* helper = FervoHelperManager::GetInstance()->FindByDefinition(row.powerUp);
            // Stops here if the helper is unknown, since the next line hands the pointer to the
            // session.
            ASSERT_NE(helper, nullptr) << row.what;
            ASSERT_TRUE(mSession.SetChosenPowerUp(helper, 0)) << row.what;
        }
        Begin();
        // The engine's server is the running game's.
        Zazi::Messaging::Server* engine = Zazi::RivoriCore::EngineMessaging::GetServer();
        Zazi::Messaging::Server* game = Zazi::GameFoundation::GameMessaging::GetServer();
        ASSERT_NE(engine, nullptr);
        ASSERT_NE(game, nullptr);
        // The pieces announced so far, heard ahead of the script; and the piece that was being
        // announced when the rule's message first came.
        int announced = 0;
        int heardWith = 0;
        TestSupport::RecordingHandler generated('n');
        generated.SetAction([&](TestSupport::RecordingHandler&, uint32_t, void*) { ++announced; });
        TestSupport::RecordingHandler sent('s');
        sent.SetAction([&](TestSupport::RecordingHandler&, uint32_t, void*) {
            // Keeps the first arrival alone. A repeat of the message during the second piece would
            // otherwise overwrite 1 with 2.
            if (!heardWith) heardWith = announced;
        });
        engine->AddHandler(&generated, Zazi::RivoriCore::kMsgStateGenerateEntered, false, 1000);
        // Listens on both servers, because the rows' messages need not come over the same one.
        // Hearing one twice does no harm, as the first arrival is what counts.
        game->AddHandler(&sent, row.message, false, 1000);
        engine->AddHandler(&sent, row.message, false, 1000);
        // Runs on to the second piece so that a late message is still seen, and checks the count
        // before stepping so that the game stops there. The limit of 2000 frames keeps a stuck
        // game from hanging the test.
        for (int frame = 0; frame < 2000 && announced < 2 && mRunner->Step(); ++frame) {
        }
        // The handlers are locals of this row. The servers hold their addresses, so they have to
        // be taken off before the row ends.
        engine->RemoveHandlerFromAll(&generated);
        engine->RemoveHandlerFromAll(&sent);
        game->RemoveHandlerFromAll(&sent);
        // Without this check a game that produced no piece would leave heardWith at 0 and let the
        // row that expects no message pass for the wrong reason.
        EXPECT_EQ(announced, 2) << row.what << ": two pieces come";
        EXPECT_EQ(heardWith, row.sent ? 1 : 0) << row.what;
    }
    mSession.ClearChosenPowerUps();
}

struct SetOffRow {
    const char* what;
    std::vector<int> unlocks;
    // goldenGames is the number of games to be played before the golden mino's prompt. The rows
    // show that it counts while a tutorial switch is set: with 4, a player of 3 games gets nothing
    // and a player of 4 gets the prompt; with no switch set, 9 does not hold back a player of 3
    // games.
    int games, switches, goldenGames;
    int32_t typeId;
    const char* step;  // the funnel step reported, or "" for none
    bool goldenRecorded;
};

TEST_F(LaterGamesTest, TheFirstLaserAndTheFirstGoldenMinoGetTheirPrompts) {
    const SetOffRow rows[] = {
        {"the laser in the second game", {1022}, 1, 0, 0, GamePlayScript::kPowerUpLasers, "04C", false},
        {"the laser in a later game", {1022, 1025}, 3, 0, 0, GamePlayScript::kPowerUpLasers, "", false},
        {"the laser's switch (bit 6)", {1022}, 1, 1 << 6, 0, GamePlayScript::kPowerUpLasers, "", false},
        {"the first golden mino, in any game", {1022, 1025}, 3, 0, 9, GamePlayScript::kPowerUpGoldenMino, "04B", true},
        {"a golden mino after the first", {1022, 1025, 1141}, 3, 0, 0, GamePlayScript::kPowerUpGoldenMino, "", true},
        {"a switch set: not before its game count", {1022, 1025}, 3, 1 << 2, 4, GamePlayScript::kPowerUpGoldenMino, "", false},
        {"a switch set: from its game count on", {1022, 1025}, 4, 1 << 2, 4, GamePlayScript::kPowerUpGoldenMino, "04B", true},
        {"the golden mino's switch (bit 5)", {1022, 1025}, 9, 1 << 5, 0, GamePlayScript::kPowerUpGoldenMino, "", false},
        {"another power-up", {1022}, 1, 0, 0, 4, "", false},
    };
    for (const SetOffRow& row : rows) {
        mSteps.steps.clear();
        NetworkUserProfile* player = Player(row.unlocks, row.games, -1, -1, row.switches, row.goldenGames);
        Begin();
        SetOff(row.typeId);
        // The first character of step tells a row that expects a step from one that expects none.
        // Checking for both steps also catches the wrong prompt where none should come.
        EXPECT_EQ(mSteps.Has("04C") || mSteps.Has("04B"), *row.step != 0) << row.what;
        if (*row.step) EXPECT_TRUE(mSteps.Has(row.step)) << row.what;
        // For the player who had the golden prompt before, this is true from the loaded unlocks,
        // although no step is reported.
        EXPECT_EQ(player->IsUnlocked(GamePlayScript::kUnlockGoldenMinoPromptShown), row.goldenRecorded) << row.what;
    }
}

TEST_F(LaterGamesTest, TheGoldenMinosPromptComesOnceEver) {
    NetworkUserProfile* player = Player({1022, 1025}, 3);
    Begin();
    SetOff(GamePlayScript::kPowerUpGoldenMino);
    ASSERT_TRUE(player->IsUnlocked(GamePlayScript::kUnlockGoldenMinoPromptShown));
    // Drops the first prompt's step, so that the check after the second set-off sees that one
    // alone.
    mSteps.steps.clear();
    SetOff(GamePlayScript::kPowerUpGoldenMino);
    EXPECT_FALSE(mSteps.Has("04B")) << "not twice in a game";
    Begin();
    // This player is past the second game, where the laser's prompt belongs, and the golden mino's
    // is now recorded, so nothing is left to watch for.
    EXPECT_FALSE(mScript->IsWatchingPowerUps()) << "nor in a later one";
}

} // namespace
