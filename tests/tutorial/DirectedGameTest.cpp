// The in-game tutorial over a headless game: the first game the welcome started is directed
// piece by piece (which ghosts hide, which one alone pulses and takes taps; at one-touch nothing
// but that placement moves the piece), the buttons come back after the seventh piece, and its
// end leaves the game; a game after it is not directed and opens the menus; a game the welcome
// did not start is not directed either.
#include "game/core/AISimpleMoveSelector.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/GameTypes.h"
#include "game/core/GroupMatrix.h"
#include "game/core/MoveRecord.h"
#include "game/core/OneInputControlGhost.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelDescription.h"
#include "game/core/QuadrelManager.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/play/HeadlessGameRunner.h"
#include "game/play/HeadlessPlayers.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "tutorial/GamePlayScript.h"
#include "support/GameDataScope.h"
#include "support/RecordingHandler.h"
#include "support/UnlockRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;
using Zazi::RivoriApp::Scripting::GamePlay::GamePlayScript;
using Zazi::VududaDezor::FervoGameSession;

constexpr int64_t kMaxFrames = 20000;

// What the script told the ghost choices for one piece.
struct PieceSteering {
    std::set<int32_t> hidden;
    int32_t highlighted = -1;
    bool allShown = false;
    bool clickableAgain = false;
    // The cells the engine kept open to taps while the piece fell.
    std::set<int32_t> openColumns;
    std::set<int32_t> openRows;
};

class DirectedGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        if (!Zazi::GameFoundation::GameTimeSystem::GetInstance()) {
            ASSERT_TRUE(Zazi::GameFoundation::GameTimeSystem::CreateInstance());
            mOwnsTime = true;
        }
        mSession.SetGameMode(FervoGameSession::kGameModeSinglePlayer);
    }
    void TearDown() override {
        RivoriTelemetryCoordinator::DestroyInstance();
        UserProfile::DestroyInstance();
        TimeManager::DestroyInstance();
        if (mOwnsTime) Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
    }
    static NetworkUserProfile* Record(const std::vector<int>& unlocks) { return TestSupport::LoadRecordWithUnlocks(unlocks); }
    static int32_t FloorRow(Zazi::VududaDezor::FervoEngine& engine) {
        int32_t row = 0;
        while (row < 10 && !engine.GetMatrix()->IsCellFree(0, row)) ++row;
        return row;
    }

    // The welcome's directed first game at the given control, seed 7, started under its script:
    // the game-play state starts the script before the game, so the game is restarted under it, as
    // the pause menu's restart does, so that the start's announcement directs it.
    void StartDirectedGame(HeadlessGameRunner& runner, GamePlayScript& script) {
        using namespace Zazi::RivoriCore;
        ASSERT_TRUE(runner.Begin(7));
        script.SetEngine(runner.GetEngine());
        script.Start();
        ASSERT_TRUE(script.IsDirectedGame());
        runner.SendAction(kMsgActionResetEngine, nullptr);
        runner.SendActionValue(kMsgActionStartGame, 7);
        runner.SendAction(kMsgActionResumePlay, nullptr);
        ASSERT_TRUE(runner.GetEngine()->IsDirectedMode());
    }
    // The record, the tutorial's data file and the session of that game, at the given control.
    void PrepareDirectedGame(bool oneTouch) {
        ASSERT_NE(Record({}), nullptr);
        // The prepared board and pieces, which the application loads with its data files.
        ASSERT_TRUE(JsonSettingsStore::GetInstance()->Load(u"Coefficients/Tutorial.json"));
        mSession.SetDirectedTutorialNext(true);
        mSession.SetUsingOneInput(oneTouch);
    }

    // A swipe game of seed 7 played until its first piece falls; that piece's manager.
    Zazi::RivoriCore::QuadrelManager* StartSwipeGameToItsFirstPiece(HeadlessGameRunner& runner) {
        mSession.SetUsingOneInput(false);
        EXPECT_TRUE(runner.Begin(7));
        Zazi::RivoriCore::QuadrelManager* pieces = runner.GetEngine()->GetQuadrelManager();
        for (int frame = 0; frame < 600 && !pieces->GetCurrent(); ++frame) runner.Step();
        return pieces;
    }

    // Plays a whole headless game under the script; the steering of each piece is kept by its
    // number, and the game messages the script sent by id.
    void Play(uint32_t seed) {
        HeadlessDropPlayer player(seed);
        HeadlessGameRunner runner(&mSession, &player);
        ASSERT_TRUE(runner.Begin(seed));
        Zazi::Messaging::Server* engine = Zazi::RivoriCore::EngineMessaging::GetServer();
        Zazi::Messaging::Server* game = Zazi::GameFoundation::GameMessaging::GetServer();
        ASSERT_NE(engine, nullptr);
        ASSERT_NE(game, nullptr);
        // The steering is kept under the piece it is for: the one whose generation was announced
        // last, counted here (heard before the script hears it), not by the engine's own count
        // the script reads.
        int32_t announced = 0;
        TestSupport::RecordingHandler generated('n');
        // The cells a piece left open are read when the next piece is announced, before the
        // script sets that piece's.
        generated.SetAction([&](TestSupport::RecordingHandler&, uint32_t, void*) {
            if (announced > 0) {
                PieceSteering& piece = mPieces[announced];
                for (int32_t column = 0; column < Zazi::RivoriCore::RivoriCore::kBlockColumns; ++column)
                    if (!runner.GetEngine()->IsColumnBlocked(column)) piece.openColumns.insert(column);
                for (int32_t row = 0; row < Zazi::RivoriCore::RivoriCore::kBlockRows; ++row)
                    if (!runner.GetEngine()->IsRowBlocked(row)) piece.openRows.insert(row);
            }
            ++announced;
        });
        engine->AddHandler(&generated, Zazi::RivoriCore::kMsgStateGenerateEntered, false, 1000);
        // The piece during which the frenzy began.
        TestSupport::RecordingHandler frenzy('f');
        frenzy.SetAction([&](TestSupport::RecordingHandler&, uint32_t, void*) {
            if (mFrenzyPiece == 0) mFrenzyPiece = announced;
        });
        engine->AddHandler(&frenzy, GamePlayScript::kMsgFrenzyBegins, false, 1000);
        TestSupport::RecordingHandler ghosts('g');
        ghosts.SetAction([&](TestSupport::RecordingHandler&, uint32_t id, void* data) {
            PieceSteering& piece = mPieces[announced];
            const int32_t value = data ? *static_cast<const int32_t*>(data) : 0;
            if (id == GamePlayScript::kMsgUnmarkGhost) piece.hidden.insert(value);
            if (id == GamePlayScript::kMsgMarkGhosts && value < 1) {
                piece.hidden.clear();
                piece.allShown = true;
            }
            if (id == GamePlayScript::kMsgHighlightGhost) piece.highlighted = *static_cast<const uint8_t*>(data);
            if (id == GamePlayScript::kMsgClearHighlight) piece.clickableAgain = true;
        });
        for (uint32_t id : {GamePlayScript::kMsgUnmarkGhost, GamePlayScript::kMsgMarkGhosts, GamePlayScript::kMsgHighlightGhost,
                            GamePlayScript::kMsgClearHighlight})
            engine->AddHandler(&ghosts, id, false, 1000);
        TestSupport::RecordingHandler sent('s');
        sent.SetAction([&](TestSupport::RecordingHandler&, uint32_t id, void*) { ++mGameSent[id]; });
        for (uint32_t id : {GamePlayScript::kMsgLeaveGame, GamePlayScript::kMsgCycleOn, GamePlayScript::kMsgHoldOn})
            game->AddHandler(&sent, id, false, 1000);

        mScript = std::make_unique<GamePlayScript>(nullptr, nullptr, nullptr, nullptr, nullptr);
        mScript->SetEngine(runner.GetEngine());
        mScript->Start();
        for (int64_t frame = 0; frame < kMaxFrames && runner.Step(); ++frame) {
        }
        EXPECT_TRUE(runner.IsOver());
        // The game-play state's end of the first game: the unlocks, then the tutorial's end.
        if (!mUnlocks.IsUnlocked(GamePlayScript::kUnlockDirectedGameDone)) {
            UserProfile::GetInstance()->GetNetworkUserProfile()->AddUnlock(GamePlayScript::kUnlockDirectedGameDone);
        }
        mFinished = mScript->FinishFirstGame();
        mScript.reset();
        for (uint32_t id : {GamePlayScript::kMsgUnmarkGhost, GamePlayScript::kMsgMarkGhosts, GamePlayScript::kMsgHighlightGhost,
                            GamePlayScript::kMsgClearHighlight})
            engine->RemoveHandler(&ghosts, id);
        engine->RemoveHandler(&generated, Zazi::RivoriCore::kMsgStateGenerateEntered);
        engine->RemoveHandler(&frenzy, GamePlayScript::kMsgFrenzyBegins);
        for (uint32_t id : {GamePlayScript::kMsgLeaveGame, GamePlayScript::kMsgCycleOn, GamePlayScript::kMsgHoldOn})
            game->RemoveHandler(&sent, id);
        runner.End();
    }

    TestSupport::GameDataScope mData;
    FervoGameSession mSession;
    bool mOwnsTime = false;
    std::unique_ptr<GamePlayScript> mScript;
    std::map<int32_t, PieceSteering> mPieces;
    std::map<uint32_t, int> mGameSent;
    bool mFinished = false;
    int32_t mFrenzyPiece = 0;
    struct NoUnlocks {
        bool IsUnlocked(int32_t) const { return false; }
    } mUnlocks;
};

TEST_F(DirectedGameTest, TheWelcomesFirstGameIsDirectedPieceByPieceAndItsEndLeavesTheGame) {
    NetworkUserProfile* player = Record({});
    ASSERT_NE(player, nullptr);
    mSession.SetDirectedTutorialNext(true);
    Play(7);
    EXPECT_FALSE(mSession.IsDirectedTutorialNext()) << "the mark is taken by the game it directs";
    struct Expected {
        int32_t piece;
        std::set<int32_t> hidden;
        int32_t highlighted;
        std::set<int32_t> openColumns;
        std::set<int32_t> openRows;
    };
    // The open columns and rows: those the glowing placement covers on the prepared board.
    const Expected table[] = {{1, {0, 2, 3}, 1, {3}, {3, 4, 5, 6}}, {2, {0, 2}, 1, {4, 5, 6}, {3, 4}},
                              {3, {0, 2}, 1, {4, 5, 6}, {4, 5}},    {4, {1, 2}, 0, {0, 1, 2}, {2, 3}},
                              {5, {0, 1}, 2, {7, 8, 9}, {2, 3}},    {6, {1, 2}, 0, {1, 2}, {2, 3}}};
    for (const Expected& row : table) {
        SCOPED_TRACE("piece " + std::to_string(row.piece));
        ASSERT_TRUE(mPieces.count(row.piece));
        EXPECT_EQ(mPieces[row.piece].hidden, row.hidden);
        EXPECT_EQ(mPieces[row.piece].highlighted, row.highlighted);
        EXPECT_FALSE(mPieces[row.piece].clickableAgain);
        EXPECT_EQ(mPieces[row.piece].openColumns, row.openColumns);
        EXPECT_EQ(mPieces[row.piece].openRows, row.openRows);
    }
    // A swipe game whose seven pieces left the frenzy unbegun steers the next ones on, one ghost
    // showing each one's place, until the frenzy begins or the last steered piece.
    int32_t free = GamePlayScript::kDirectedPieces + 1;
    if (!mSession.IsUsingOneInput() && (mFrenzyPiece == 0 || mFrenzyPiece >= GamePlayScript::kDirectedPieces)) {
        free = mFrenzyPiece == 0 ? GamePlayScript::kLastDirectedPiece + 1 : std::max(free, mFrenzyPiece + 1);
        for (int32_t steered = GamePlayScript::kDirectedPieces + 1; steered < free; ++steered) {
            SCOPED_TRACE("steered piece " + std::to_string(steered));
            ASSERT_TRUE(mPieces.count(steered));
            EXPECT_EQ(mPieces[steered].hidden, (std::set<int32_t>{1, 2, 3}));
            EXPECT_EQ(mPieces[steered].highlighted, 0);
            EXPECT_EQ(mPieces[steered].openColumns.size(), 10u) << "a swipe piece goes anywhere";
        }
    }
    // Past the directed pieces every ghost shows and takes taps, and the buttons come back.
    SCOPED_TRACE("piece " + std::to_string(free));
    ASSERT_TRUE(mPieces.count(free));
    EXPECT_TRUE(mPieces[free].hidden.empty());
    EXPECT_TRUE(mPieces[free].allShown);
    EXPECT_TRUE(mPieces[free].clickableAgain);
    EXPECT_EQ(mPieces[free].openColumns.size(), 10u) << "every cell open again";
    EXPECT_EQ(mPieces[free].openRows.size(), 20u);
    EXPECT_GE(mGameSent[GamePlayScript::kMsgCycleOn], 1);
    EXPECT_GE(mGameSent[GamePlayScript::kMsgHoldOn], 1);
    // Without an overlay to celebrate on, the end leaves the game at once.
    EXPECT_TRUE(mFinished);
    EXPECT_EQ(mGameSent[GamePlayScript::kMsgLeaveGame], 1);
    EXPECT_FALSE(player->IsUnlocked(GamePlayScript::kUnlockMenus)) << "the directed game does not open the menus";
}

// In swipe play a directed piece's place is the landing of the falling piece that covers its open
// cells exactly, found on the board as it stands. Where pieces placed elsewhere have changed the
// board, it is the landing of the same shape (as many columns and rows) nearest the open columns,
// then the open rows; without a landing of that shape there is no place to show. The step asked
// of the piece follows it: turn it until it has the place's shape, shift it over the place, drop
// it. Here the first piece, an O, over a floor of two full rows with a hole two cells wide.
TEST_F(DirectedGameTest, ADirectedPiecesPlaceIsItsLandingOnItsOpenCellsAndTheStepsLeadThere) {
    NetworkUserProfile* player = Record({});
    ASSERT_NE(player, nullptr);
    HeadlessGameRunner runner(&mSession, nullptr);
    Zazi::RivoriCore::QuadrelManager* pieces = StartSwipeGameToItsFirstPiece(runner);
    ASSERT_NE(pieces->GetCurrent(), nullptr);
    Zazi::VududaDezor::FervoEngine* engine = runner.GetEngine();
    // The first piece of seed 7 is an O.
    ASSERT_EQ(pieces->GetCurrentKind(), 0);
    // The game's start board cleared; its floor is the lowest row a piece may take.
    engine->GetMatrix()->Clear();
    const int32_t floor = FloorRow(*engine);
    for (int32_t row = floor; row < floor + 2; ++row)
        for (int32_t column = 0; column < 10; ++column)
            if (column != 7 && column != 8) ASSERT_NE(engine->GetMatrix()->CreateInGroup(1, column, row, 1), nullptr);
    using Cells = std::set<std::pair<int32_t, int32_t>>;
    const Cells hole{{7, floor}, {7, floor + 1}, {8, floor}, {8, floor + 1}};
    struct Case {
        const char* name;
        int32_t columns[3];
        int32_t rows[4];
        // Empty: no place.
        Cells place;
    };
    const Case cases[] = {
        {"the hole", {7, 8, -1}, {floor, floor + 1, -1, -1}, hole},
        {"the hole, a row too many", {7, 8, -1}, {floor, floor + 1, floor + 2, -1}, {}},
        {"a column of it alone", {8, -1, -1}, {floor, floor + 1, -1, -1}, {}},
        {"the hole's columns, rows over it", {7, 8, -1}, {floor + 3, floor + 4, -1, -1}, hole},
        {"cells filled since, on the full floor", {2, 3, -1}, {floor, floor + 1, -1, -1},
         {{2, floor + 2}, {2, floor + 3}, {3, floor + 2}, {3, floor + 3}}},
        {"cells hanging over the full floor", {2, 3, -1}, {floor + 5, floor + 6, -1, -1},
         {{2, floor + 2}, {2, floor + 3}, {3, floor + 2}, {3, floor + 3}}},
        {"nothing open", {-1, -1, -1}, {-1, -1, -1, -1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GamePlayScript::DirectedPlacement place = GamePlayScript::FindDirectedPlacement(*engine, c.columns, c.rows);
        EXPECT_EQ(place.mValid, !c.place.empty());
        Cells found;
        for (int32_t i = 0; place.mValid && i < 4; ++i) found.insert({place.mCells[2 * i], place.mCells[2 * i + 1]});
        EXPECT_EQ(found, c.place);
        if (!place.mValid) EXPECT_EQ(GamePlayScript::NextSwipeStep(*engine, place), GamePlayScript::kSwipeStepNone);
    }
    const int32_t columns[3] = {7, 8, -1};
    const int32_t rows[4] = {floor, floor + 1, -1, -1};
    const GamePlayScript::DirectedPlacement place = GamePlayScript::FindDirectedPlacement(*engine, columns, rows);
    ASSERT_TRUE(place.mValid);
    // An O has its shape in every turn: it is asked to shift, step by step, then to drop.
    EXPECT_EQ(GamePlayScript::NextSwipeStep(*engine, place), GamePlayScript::kSwipeStepShift);
    runner.SendActionValue(Zazi::RivoriCore::kMsgActionRotate, 0);
    EXPECT_EQ(GamePlayScript::NextSwipeStep(*engine, place), GamePlayScript::kSwipeStepShift) << "turned, an O keeps its shape";
    int32_t shifts = 0;
    while (shifts < 10 && GamePlayScript::NextSwipeStep(*engine, place) == GamePlayScript::kSwipeStepShift) {
        runner.SendActionValue(Zazi::RivoriCore::kMsgActionShift, Zazi::RivoriCore::kDirectionRight);
        ++shifts;
    }
    EXPECT_EQ(GamePlayScript::NextSwipeStep(*engine, place), GamePlayScript::kSwipeStepDrop);
    EXPECT_EQ(pieces->CurrentGetExtent(Zazi::RivoriCore::kDirectionLeft), 7) << "over the hole after " << shifts << " shifts";
    runner.SendActionValue(Zazi::RivoriCore::kMsgActionShift, Zazi::RivoriCore::kDirectionRight);
    EXPECT_EQ(GamePlayScript::NextSwipeStep(*engine, place), GamePlayScript::kSwipeStepShift) << "one column past it";
    runner.End();
}

// An I that lies flat is asked to turn before anything else, and once upright, to shift.
TEST_F(DirectedGameTest, APieceOfAnotherShapeThanItsPlaceIsAskedToTurnFirst) {
    NetworkUserProfile* player = Record({});
    ASSERT_NE(player, nullptr);
    HeadlessGameRunner runner(&mSession, nullptr);
    Zazi::RivoriCore::QuadrelManager* pieces = StartSwipeGameToItsFirstPiece(runner);
    ASSERT_NE(pieces->GetCurrent(), nullptr);
    Zazi::VududaDezor::FervoEngine* engine = runner.GetEngine();
    pieces->SetCurrent(Zazi::RivoriCore::QuadrelDescription::Plain(1));
    ASSERT_TRUE(pieces->SpawnCurrent());
    ASSERT_NE(pieces->GetCurrent(), nullptr);
    ASSERT_EQ(pieces->CurrentGetExtent(Zazi::RivoriCore::kDirectionUp), pieces->CurrentGetExtent(Zazi::RivoriCore::kDirectionDown))
        << "the I spawns flat";
    // The place: upright in column 0 on the floor of the cleared board.
    engine->GetMatrix()->Clear();
    const int32_t floor = FloorRow(*engine);
    const int32_t columns[3] = {0, -1, -1};
    const int32_t rows[4] = {floor, floor + 1, floor + 2, floor + 3};
    const GamePlayScript::DirectedPlacement place = GamePlayScript::FindDirectedPlacement(*engine, columns, rows);
    ASSERT_TRUE(place.mValid);
    EXPECT_EQ(GamePlayScript::NextSwipeStep(*engine, place), GamePlayScript::kSwipeStepTurn);
    runner.SendActionValue(Zazi::RivoriCore::kMsgActionRotate, 0);
    EXPECT_EQ(GamePlayScript::NextSwipeStep(*engine, place), GamePlayScript::kSwipeStepShift);
    for (int move = 0; move < 10; ++move) runner.SendActionValue(Zazi::RivoriCore::kMsgActionShift, Zazi::RivoriCore::kDirectionLeft);
    EXPECT_EQ(GamePlayScript::NextSwipeStep(*engine, place), GamePlayScript::kSwipeStepDrop);
    runner.End();
}

// Where two turns of a piece cover the place's columns and as many rows, the place is the one
// that leaves no gap under it; and a landing above the shown rows is the last choice, after any
// inside them however far. Here a T over the cleared board.
TEST_F(DirectedGameTest, OfTheLandingsOfThePlacesShapeThePlaceLeavesNoGapAndLiesInTheShownRows) {
    using namespace Zazi::RivoriCore;
    NetworkUserProfile* player = Record({});
    ASSERT_NE(player, nullptr);
    HeadlessGameRunner runner(&mSession, nullptr);
    QuadrelManager* pieces = StartSwipeGameToItsFirstPiece(runner);
    ASSERT_NE(pieces->GetCurrent(), nullptr);
    Zazi::VududaDezor::FervoEngine* engine = runner.GetEngine();
    pieces->SetCurrent(QuadrelDescription::Plain(kQuadrelT));
    ASSERT_TRUE(pieces->SpawnCurrent());
    engine->GetMatrix()->Clear();
    const int32_t floor = FloorRow(*engine);
    using Cells = std::set<std::pair<int32_t, int32_t>>;
    struct Case {
        const char* name;
        Cells filled;
        int32_t columns[3];
        int32_t rows[4];
        Cells place;
    };
    // Columns 0 to 2 filled to the top of the shown rows.
    Cells wall;
    for (int32_t column = 0; column < 3; ++column)
        for (int32_t row = floor; row <= kTopVisibleRow; ++row) wall.insert({column, row});
    const Case cases[] = {
        // Upright, the T would stand on the two cells with a gap under its middle.
        {"two cells with a gap between", {{4, floor}, {6, floor}}, {4, 5, 6}, {floor + 5, floor + 6, -1, -1},
         {{5, floor}, {4, floor + 1}, {5, floor + 1}, {6, floor + 1}}},
        {"the columns walled up to the top", wall, {0, 1, 2}, {floor, floor + 1, -1, -1},
         {{3, floor}, {4, floor}, {5, floor}, {4, floor + 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->GetMatrix()->Clear();
        for (const auto& [column, row] : c.filled) ASSERT_NE(engine->GetMatrix()->CreateInGroup(1, column, row, 1), nullptr);
        const GamePlayScript::DirectedPlacement place = GamePlayScript::FindDirectedPlacement(*engine, c.columns, c.rows);
        ASSERT_TRUE(place.mValid);
        Cells found;
        for (int32_t i = 0; i < 4; ++i) found.insert({place.mCells[2 * i], place.mCells[2 * i + 1]});
        EXPECT_EQ(found, c.place);
    }
    runner.End();
}

// A swipe player who drops the first directed piece where it spawns, off its place, has changed
// the board the next pieces were to go on. Each later directed piece still has its place: the
// glowing ghost is offered there, over free cells inside the shown rows, and the piece, steered
// step by step as its texts ask, comes to stand over it.
TEST_F(DirectedGameTest, InSwipePlayAPieceDroppedOffItsPlaceLeavesEachLaterPieceAPlaceToGo) {
    using namespace Zazi::RivoriCore;
    PrepareDirectedGame(false);
    HeadlessGameRunner runner(&mSession, nullptr);
    GamePlayScript script(nullptr, nullptr, nullptr, nullptr, nullptr);
    StartDirectedGame(runner, script);
    if (HasFatalFailure()) return;
    Zazi::VududaDezor::FervoEngine* engine = runner.GetEngine();
    // The placements offered to the ghosts, by slot.
    std::map<int32_t, OneInputControlGhost> offered;
    TestSupport::RecordingHandler offers('o');
    offers.SetAction([&](TestSupport::RecordingHandler&, uint32_t, void* data) {
        if (const auto* ghost = static_cast<const OneInputControlGhost*>(data)) offered[ghost->mIndex] = *ghost;
    });
    EngineMessaging::GetServer()->AddHandler(&offers, kMsgOneTouchChoiceOffered, false, 1000);
    QuadrelManager* pieces = engine->GetQuadrelManager();
    GroupMatrix* board = engine->GetMatrix();
    const auto landOnce = [&](int32_t piece) {
        runner.SendActionValue(kMsgActionHardDrop, 0);
        for (int step = 0; step < 600 && pieces->GetCurrent() && engine->mPiecesGenerated == piece; ++step) runner.Step();
    };
    std::set<int32_t> placed;
    std::set<int32_t> placeless;
    int64_t now = 0;
    for (int64_t frame = 0; frame < kMaxFrames && runner.Step() && engine->mPiecesGenerated <= GamePlayScript::kDirectedPieces;
         ++frame) {
        script.Update(now += 16, 16);
        const int32_t piece = engine->mPiecesGenerated;
        if (placed.count(piece) || engine->GetState() != stateFalling || !pieces->GetCurrent() || !pieces->GetCurrent()->IsPlaced())
            continue;
        SCOPED_TRACE("piece " + std::to_string(piece));
        placed.insert(piece);
        // The first piece goes down where it spawns; a seventh that comes in a frenzy has no
        // place of its own.
        if (piece == 1 || (engine->GetFrenzy() && engine->GetFrenzy()->IsActive())) {
            landOnce(piece);
            continue;
        }
        const GamePlayScript::DirectedPlacement target = script.GetSwipeTarget();
        if (!target.mValid) {
            placeless.insert(piece);
            landOnce(piece);
            continue;
        }
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t column = target.mCells[2 * i];
            const int32_t row = target.mCells[2 * i + 1];
            EXPECT_TRUE(board->IsCellFree(column, row)) << "the place covers filled cell " << column << "," << row;
            EXPECT_LE(row, kTopVisibleRow) << "the place lies above the shown rows";
        }
        ASSERT_TRUE(offered.count(script.GetPulseGhost())) << "no glowing ghost offered";
        const OneInputControlGhost& glow = offered[script.GetPulseGhost()];
        EXPECT_EQ(glow.mColumn, target.mColumn);
        EXPECT_EQ(glow.mRow, target.mRow);
        EXPECT_EQ(glow.mOrientation, target.mOrientation);
        GamePlayScript::SwipeStep step = GamePlayScript::NextSwipeStep(*engine, target);
        for (int move = 0; move < 20 && step != GamePlayScript::kSwipeStepDrop && step != GamePlayScript::kSwipeStepNone; ++move) {
            if (step == GamePlayScript::kSwipeStepTurn) {
                runner.SendActionValue(kMsgActionRotate, 0);
            } else {
                int32_t leftmost = target.mCells[0];
                for (int32_t i = 1; i < 4; ++i) leftmost = std::min(leftmost, target.mCells[2 * i]);
                runner.SendActionValue(kMsgActionShift, pieces->CurrentGetExtent(kDirectionLeft) < leftmost ? kDirectionRight : kDirectionLeft);
            }
            step = GamePlayScript::NextSwipeStep(*engine, target);
        }
        // Dropped from there, the piece lands on its place.
        ASSERT_EQ(step, GamePlayScript::kSwipeStepDrop) << "the steps lead over the place";
        landOnce(piece);
    }
    EngineMessaging::GetServer()->RemoveHandler(&offers, kMsgOneTouchChoiceOffered);
    EXPECT_EQ(placed, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7})) << "every directed piece came";
    std::string missing;
    for (int32_t each : placeless) missing += " " + std::to_string(each);
    EXPECT_TRUE(placeless.empty()) << "pieces without a place to show:" << missing;
    runner.End();
}

// At one-touch a directed piece takes only its glowing placement: a player who presses the
// steering keys first (turn, shift either way, soft and hard drop, hold, as the keys and the
// swipe gestures send them) leaves the piece where it waits, and the glowing placement then
// places it. Were any of them taken, the piece would land elsewhere, the prepared board would be
// lost, and the next pieces' placements would glow over filled cells, where no tap or digit takes
// them.
TEST_F(DirectedGameTest, AtOneTouchADirectedPieceTakesOnlyItsGlowingPlacementWhateverIsPressedFirst) {
    using namespace Zazi::RivoriCore;
    PrepareDirectedGame(true);
    HeadlessGameRunner runner(&mSession, nullptr);
    GamePlayScript script(nullptr, nullptr, nullptr, nullptr, nullptr);
    StartDirectedGame(runner, script);
    if (HasFatalFailure()) return;
    Zazi::VududaDezor::FervoEngine* engine = runner.GetEngine();
    QuadrelManager* pieces = engine->GetQuadrelManager();
    GroupMatrix* board = engine->GetMatrix();
    struct Press {
        uint32_t id;
        int32_t value;
    };
    const Press presses[] = {{kMsgActionRotate, 0},          {kMsgActionRotate, 1},   {kMsgActionShift, kDirectionLeft},
                             {kMsgActionShift, kDirectionRight}, {kMsgActionSoftDrop, 0}, {kMsgActionSoftDrop, 1},
                             {kMsgActionHold, -1},           {kMsgActionHardDrop, 0}};
    using Cells = std::array<std::pair<int32_t, int32_t>, Quadrel::kCellCount>;
    const auto cellsOf = [](const Quadrel& piece, int32_t column, int32_t row, int32_t orientation) {
        Cells cells{};
        for (int32_t i = 0; i < Quadrel::kCellCount; ++i) {
            const CellPosition offset = piece.GetCellOffset(orientation, i);
            cells[static_cast<size_t>(i)] = {column + offset.mColumn, row + offset.mRow};
        }
        return cells;
    };
    std::set<int32_t> placed;
    for (int64_t frame = 0; frame < kMaxFrames && runner.Step() && engine->mPiecesGenerated <= GamePlayScript::kDirectedPieces;
         ++frame) {
        const int32_t piece = engine->mPiecesGenerated;
        const int32_t glowing = script.GetPulseGhost();
        if (placed.count(piece) || glowing < 0 || engine->GetState() != stateFalling || !pieces->GetCurrent()) continue;
        SCOPED_TRACE("piece " + std::to_string(piece));
        ASSERT_TRUE(engine->IsDirectedMode());
        const MoveRecord* glow = engine->GetMoveSelector()->GetChoice(glowing);
        ASSERT_TRUE(glow && glow->mShown) << "the glowing placement is on offer";
        const Cells target = cellsOf(*pieces->GetCurrent(), glow->mColumn, glow->mRow, glow->mOrientation);
        // The glow is over open, empty cells: a tap there and the digit drawn on it take it.
        for (const auto& [column, row] : target) {
            EXPECT_FALSE(engine->IsColumnBlocked(column) || engine->IsRowBlocked(row)) << "cell " << column << "," << row << " is closed";
            EXPECT_TRUE(board->IsCellFree(column, row)) << "the glow covers filled cell " << column << "," << row;
        }
        const int32_t kind = pieces->GetCurrentKind();
        const Cells before = cellsOf(*pieces->GetCurrent(), 0, 0, pieces->GetCurrent()->GetOrientation());
        int32_t columnBefore = pieces->CurrentGetExtent(kDirectionLeft);
        int32_t rowBefore = pieces->CurrentGetExtent(kDirectionDown);
        for (const Press& press : presses) {
            runner.SendActionValue(press.id, press.value);
            runner.Step();
            ASSERT_NE(pieces->GetCurrent(), nullptr) << "action " << press.id << " placed the piece";
            EXPECT_EQ(pieces->GetCurrentKind(), kind) << "action " << press.id << " changed the piece";
            EXPECT_EQ(cellsOf(*pieces->GetCurrent(), 0, 0, pieces->GetCurrent()->GetOrientation()), before)
                << "action " << press.id << " turned the piece";
            EXPECT_EQ(pieces->CurrentGetExtent(kDirectionLeft), columnBefore) << "action " << press.id << " shifted the piece";
            EXPECT_EQ(pieces->CurrentGetExtent(kDirectionDown), rowBefore) << "action " << press.id << " moved the piece down";
            columnBefore = pieces->CurrentGetExtent(kDirectionLeft);
            rowBefore = pieces->CurrentGetExtent(kDirectionDown);
        }
        runner.SendActionValue(kMsgActionOneTouchChoose, glowing);
        for (int step = 0; step < 600 && pieces->GetCurrent() && engine->mPiecesGenerated == piece; ++step) runner.Step();
        for (const auto& [column, row] : target)
            EXPECT_FALSE(board->IsCellFree(column, row)) << "the piece did not land on its glow's cell " << column << "," << row;
        placed.insert(piece);
    }
    EXPECT_EQ(placed, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7})) << "every directed piece glowed and was placed by its glow";
    runner.End();
}

TEST_F(DirectedGameTest, AGameAfterTheDirectedOneOrNotStartedByTheWelcomeIsNotDirected) {
    struct Case {
        const char* name;
        std::vector<int> unlocks;
        bool welcomeStarted;
        bool opensMenus;
    };
    // In this order: each case adds its unlocks to the same player.
    const Case cases[] = {
        {"a first game the welcome did not start", {}, false, false},
        {"a first game after the main menu's first visit", {GamePlayScript::kUnlockDirectedGameStarted}, false, false},
        {"after the directed game, even marked", {GamePlayScript::kUnlockDirectedGameDone}, true, true},
    };
    NetworkUserProfile* player = Record({});
    ASSERT_NE(player, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int id : c.unlocks) player->AddUnlock(id);
        mSession.SetDirectedTutorialNext(c.welcomeStarted);
        mPieces.clear();
        mGameSent.clear();
        HeadlessDropPlayer drop(3);
        HeadlessGameRunner runner(&mSession, &drop);
        ASSERT_TRUE(runner.Begin(3));
        GamePlayScript script(nullptr, nullptr, nullptr, nullptr, nullptr);
        script.SetEngine(runner.GetEngine());
        script.Start();
        EXPECT_FALSE(script.IsDirectedGame());
        EXPECT_EQ(player->IsUnlocked(GamePlayScript::kUnlockMenus), c.opensMenus);
        for (int frame = 0; frame < 600 && runner.Step(); ++frame) {
        }
        EXPECT_EQ(script.GetPulseGhost(), -1) << "no ghost pulses";
        EXPECT_FALSE(script.FinishFirstGame()) << "the game ends as any other";
        runner.End();
    }
}

} // namespace
