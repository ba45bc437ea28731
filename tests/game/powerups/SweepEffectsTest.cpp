// The sweeping row overwriters (box sweep, charging rams, bulldozer) and the slide-left
// compaction, played on a whole engine with their headless views.
#include "game/core/RivoriCore.h"
#include "game/core/EngineMessages.h"
#include "game/fervo/FervoEngine.h"
#include "game/play/FervoEngineBuilder.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/core/MinoGroup.h"
#include "game/powerups/EffectFamilies.h"
#include "game/powerups/HeadlessViewDriver.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "game/powerups/MatrixAnimatorFactory.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "game/powerups/PowerUpAllLeft.h"
#include "game/powerups/PowerUpBoxClearTrevalle.h"
#include "game/powerups/PowerUpChargingRams.h"
#include "game/powerups/PowerUpMotavo.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "support/BoardText.h"
#include "support/GameDataScope.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Zazi::VududaDezor;
namespace RC = Zazi::RivoriCore;
namespace EngineMessaging = Zazi::RivoriCore::EngineMessaging;
using Board = std::vector<std::string>;
using Params = std::vector<std::pair<const char16_t*, int32_t>>;
using Zazi::GameFoundation::GameTimeSystem;
using TestSupport::BoardToText;
using TestSupport::FillBoard;
using TestSupport::RecordingHandler;

// Run advances in whole frames of this length, so a requested time is rounded up: Run(300) plays
// 19 frames, which is 304 ms.
constexpr int32_t kSweepFrameMs = 16;
constexpr int32_t kGarbageKind = 1;

// Keeps the leftmost columns of every row and drops the rest. A row already shorter than the width
// is kept whole, because substr stops at the end of the string.
Board NarrowBoard(const Board& board, size_t width) {
    Board narrow;
    for (const std::string& row : board) narrow.push_back(row.substr(0, width));
    return narrow;
}

// A whole game engine on the shipped data, its effects created by the manager from a triggered
// power-up mino and activated as in the Completion state, its views played on game time, and
// the effects' engine actions carried back to the engine.
class SweepEffectsTest : public ::testing::Test {
protected:
    // A failed ASSERT here leaves SetUp early and gtest skips the test body, but TearDown still
    // runs, so it has to cope with a fixture that is only partly set up.
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        ASSERT_TRUE(EngineMessaging::CreateServer());
        // Remembers whether this fixture made the game time instance. TearDown destroys it only in
        // that case, so an instance that existed before is left in place.
        mMadeGameTime = GameTimeSystem::CreateInstance();
        ASSERT_NE(nullptr, GameTimeSystem::GetInstance());
        // The recorder listens to all messages from before the first engine exists, so it also
        // hears what building an engine sends. Build clears the log for that reason.
        EngineMessaging::GetServer()->AddHandler(&mRecorder, Zazi::Messaging::Server::kAllMessagesId);
        mSession.SetGameMode(0);
    }

    // The driver and engine go first, while the message server and game time they run on still
    // exist. Left to the member destructors, they would outlive both.
    void TearDown() override {
        TakeDown();
        if (mMadeGameTime) GameTimeSystem::DestroyInstance();
        EngineMessaging::DestroyServer();
    }

    // The driver holds the engine's animator manager and has the engine as its action receiver, so
    // it must be released before the engine. Resetting empty pointers does nothing, so this may be
    // called at any time, including before the first Build.
    void TakeDown() {
        mDriver.reset();
        mEngine.reset();
    }

    // Replaces the whole engine, so one test can run many cases without leftovers. Every matrix
    // reference, effect pointer and modifier reference from an earlier Build is dead after this
    // call.
    FervoMatrix& Build(int32_t width) {
        TakeDown();
        // The builder hands over a raw pointer and mEngine takes ownership of it. The session is
        // only lent, so it has to outlive the engine.
        mEngine.reset(FervoEngineBuilder().Build(&mSession));
        mDriver = std::make_unique<HeadlessViewDriver>(mEngine->GetAnimatorManager(), true);
        mDriver->SetActionReceiver(mEngine.get());
        FervoMatrix& matrix = *mEngine->GetFervoMatrix();
        matrix.Clear();
        if (matrix.GetWidth() != width) matrix.Resize(width, matrix.GetHeight());
        // Cleared last, so that Ids and Count see only what happens after the board was prepared,
        // and each case starts counting from zero.
        mLog.clear();
        return matrix;
    }

    MatrixAnimatorManager& Manager() { return *mEngine->GetAnimatorManager(); }

    // Queues the power-up as a mino carrying it would, adjusts its definition, and activates it.
    MatrixAnimatorBase* Fire(int32_t typeId, const Params& params = {}) {
        // The mino is a local that lives only for this call. Its serial is derived from the type,
        // for example 533 for the box sweep and 530 for the rams, so two different types never
        // share one.
        RC::Mino carrier;
        carrier.mPowerUpSerial = 500 + typeId;
        carrier.mPowerUpCount = 1;
        carrier.mPowerUpType = typeId;
        Manager().TriggerPowerUpMino(&carrier, 0, 0, false, false);
        // The queue must be empty before Fire, as exactly one entry is expected. The pointer is
        // taken from the queue now because activation removes the effect from it; the cut piece
        // test counts on that when it finds just the carried power-up queued.
        EXPECT_EQ(1u, Manager().GetQueued().size());
        if (Manager().GetQueued().empty()) return nullptr;
        MatrixAnimatorBase* queued = Manager().GetQueued().back();
        // The definition is the shipped one, shared by every case of a test: it is put back
        // once the effect has read it.
        ::JsonSettingsStore* store = ::JsonSettingsStore::GetInstance();
        Zazi::Json::JsonDomNode* node = queued->GetParamsNode();
        Params shipped;
        // Each override saves the shipped value before writing the new one. List a key only once
        // in params: values are put back in the same order, so a repeated key would end on its
        // first override instead of the shipped value.
        for (const auto& [key, value] : params) {
            EXPECT_NE(nullptr, node);
            if (!node) continue;
            int32_t old = 0;
            EXPECT_TRUE(store->TryGetIntTruncating(key, old, node)) << "the shipped definition has every key we change";
            shipped.push_back({key, old});
            EXPECT_TRUE(store->SetInt(key, value, node));
        }
        // The overrides have to be in the store before this call and may be undone only after it,
        // since activation is when the effect reads its definition.
        EXPECT_EQ(1, Manager().ActivateCompletionEffects(false));
        EXPECT_TRUE(queued->IsActivated());
        for (const auto& [key, value] : shipped) store->SetInt(key, value, node);
        return queued;
    }

    // Drives game time, and through it the views and effects. mNow is not reset by Build, so the
    // clock keeps moving forward across the cases of one test.
    void Run(int32_t ms) {
        for (int32_t spent = 0; spent < ms; spent += kSweepFrameMs) {
            mNow += kSweepFrameMs;
            GameTimeSystem::GetInstance()->Update(mNow, kSweepFrameMs);
        }
    }

    // Plays one frame at a time and checks after each, so the effect is left at most one frame
    // past its stop. The default limit allows 625 frames. Running out of time is returned as false
    // and not reported here, so callers must assert the result.
    bool RunUntilStopped(const MatrixAnimatorBase* effect, int32_t maxMs = 10000) {
        for (int32_t spent = 0; spent < maxMs && !effect->IsStopped(); spent += kSweepFrameMs) Run(kSweepFrameMs);
        return effect->IsStopped();
    }

    // Returns the matching messages in the order they were sent, repeats included; the order of
    // the wanted list has no influence. Naming an id that is missing from the expected result
    // therefore proves that it was not sent.
    std::vector<uint32_t> Ids(std::initializer_list<uint32_t> wanted) const {
        std::vector<uint32_t> ids;
        for (const RecordingHandler::Call& call : mLog) {
            if (std::find(wanted.begin(), wanted.end(), call.mId) != wanted.end()) ids.push_back(call.mId);
        }
        return ids;
    }

    int Count(uint32_t id) const {
        return static_cast<int>(
            std::count_if(mLog.begin(), mLog.end(), [id](const RecordingHandler::Call& call) { return call.mId == id; }));
    }

    TestSupport::GameDataScope mData;
    // Declared before mEngine, which is built on a pointer to it. Members are destroyed in reverse
    // order, so the session outlives the engine.
    FervoGameSession mSession;
    bool mMadeGameTime = false;
    std::unique_ptr<FervoEngine> mEngine;
    std::unique_ptr<HeadlessViewDriver> mDriver;
    // Must stay declared before mRecorder, which is given its address and writes into it.
    RecordingHandler::Log mLog;
    RecordingHandler mRecorder{'r', &mLog};
    int64_t mNow = 0;
};

// Rows 13 down to 0; the stack tops out at row 12.
const Board kSweepBoard = {
    "..........", // 13
    "12..3.....", // 12
    "5.5.5.5.5.", // 11
    "0000.00000", // 10
    "1.21.1.1.1", // 9
    "2222222.22", // 8
    "3.3.3.3.3.", // 7
    "44.4..4.44", // 6
    "5555555.55", // 5
    "6666.66666", // 4
    "0000000.00", // 3
    "1111111.11", // 2
    "22.2222222", // 1
    "3333333.33", // 0
};

// Rows are numbered from the floor but a board lists its top row first, so the index is flipped:
// in a board of 14 rows, row 12 is entry 1 and row 9 is entry 4. The row must be inside the board,
// or the unsigned subtraction wraps. The board is taken by value, so the source stays unchanged.
Board Rewrite(Board board, std::initializer_list<std::pair<int32_t, std::string>> rows) {
    for (const auto& [row, text] : rows) board[board.size() - 1 - static_cast<size_t>(row)] = text;
    return board;
}

// The upper row takes the colour of the left sweep, the lower row that of the right sweep, and the
// centre row is split in the middle between both. These boards are computed at start-up from
// kSweepBoard and must stay below it, as globals in one file are initialised from top to bottom.
const Board kBoxRows = Rewrite(kSweepBoard, {{12, "3333333333"}, {9, "3333344444"}, {6, "4444444444"}});
const Board kBoxRowsNarrow =
    Rewrite(NarrowBoard(kSweepBoard, 8), {{12, "33333333"}, {9, "33334444"}, {6, "44444444"}});
// The three rams rows all look alike because each is run from both ends at once. They are two rows
// apart, and the rows between them keep their minos and holes.
const Board kRamsRows = Rewrite(kSweepBoard, {{11, "6666644444"}, {9, "6666644444"}, {7, "6666644444"}});
const Board kRamsRowsNarrow =
    Rewrite(NarrowBoard(kSweepBoard, 8), {{11, "66664444"}, {9, "66664444"}, {7, "66664444"}});
// The band sits on the top of the stack: rows 11 to 13 for a stack topping out at row 12.
Board Bulldozed(const std::string& row) { return Rewrite(NarrowBoard(kSweepBoard, row.size()), {{13, row}, {12, row}, {11, row}}); }

// Rows 5 down to 0; row 4 is empty, so row 5 is out of reach.
const Board kSlideBoard = {
    "....9.....", // 5
    "..........", // 4
    ".1.2.3.4.5", // 3
    "22222222..", // 2
    "..1..2..34", // 1
    "5.67..8...", // 0
};
// Each row is packed on its own and keeps the order of its minos: ".1.2.3.4.5" becomes
// "12345.....". Row 2 is packed already and does not change.
const Board kSlidBoard = {
    "....9.....", "..........", "12345.....", "22222222..", "1234......", "5678......",
};
// Not simply kSlidBoard cut to eight columns. The cut comes before the slide, so the 3 and 4 in
// columns 8 and 9 of row 1 are gone and only "12" is left to pack.
const Board kSlidBoardNarrow = {
    "....9...", "........", "1234....", "22222222", "12......", "5678....",
};

struct SweepGoldenCase {
    const char* mName;
    int32_t mTypeId;
    // Must match the length of the rows in mBoard and mGolden.
    int32_t mWidth;
    Params mParams;
    Board mBoard;
    Board mGolden;
};

TEST_F(SweepEffectsTest, EachEffectLeavesItsGoldenBoard) {
    // The overrides show how the bulldozer picks its colour: 2 paints the band in colour 2, while
    // 3 selects a rainbow and not colour 3. The rainbow repeats after seven columns, so column 7
    // starts again with the 6 of column 0, in both widths.
    const std::vector<SweepGoldenCase> cases = {
        {"box sweep", 33, 10, {}, kSweepBoard, kBoxRows},
        {"box sweep, narrow", 33, 8, {}, NarrowBoard(kSweepBoard, 8), kBoxRowsNarrow},
        {"charging rams", 30, 10, {}, kSweepBoard, kRamsRows},
        {"charging rams, narrow", 30, 8, {}, NarrowBoard(kSweepBoard, 8), kRamsRowsNarrow},
        {"bulldozer 13", 13, 10, {}, kSweepBoard, Bulldozed("gggggggggg")},
        {"bulldozer 20, narrow", 20, 8, {}, NarrowBoard(kSweepBoard, 8), Bulldozed("gggggggg")},
        {"bulldozer 21, plain colour", 21, 10, {{u"bulldozerMinoColor", 2}}, kSweepBoard, Bulldozed("2222222222")},
        {"bulldozer, rainbow", 13, 10, {{u"bulldozerMinoColor", 3}}, kSweepBoard, Bulldozed("6305142630")},
        {"bulldozer, rainbow, narrow", 13, 8, {{u"bulldozerMinoColor", 3}}, NarrowBoard(kSweepBoard, 8),
         Bulldozed("63051426")},
        {"slide left", 2, 10, {}, kSlideBoard, kSlidBoard},
        {"slide left, narrow", 2, 8, {}, NarrowBoard(kSlideBoard, 8), kSlidBoardNarrow},
    };
    for (const SweepGoldenCase& test : cases) {
        SCOPED_TRACE(test.mName);
        FervoMatrix& matrix = Build(test.mWidth);
        ASSERT_TRUE(FillBoard(matrix, test.mBoard));
        MatrixAnimatorBase* effect = Fire(test.mTypeId, test.mParams);
        ASSERT_NE(nullptr, effect);
        // Activation alone must already hold the engine, before any game time has passed.
        // Otherwise pieces could go on falling into a board that is being rewritten.
        EXPECT_EQ(RC::stateWaiting, mEngine->GetState());
        ASSERT_TRUE(RunUntilStopped(effect));
        EXPECT_EQ(test.mGolden, BoardToText(matrix, static_cast<int32_t>(test.mGolden.size())));
        // The comparison above reads only as many rows as the golden board has, so a stray mino
        // higher up would go unnoticed without this check.
        EXPECT_LT(matrix.GetHighestFilledRow(), static_cast<int32_t>(test.mGolden.size())) << "nothing above it";
        // The effect handed the board back: modifier returned, timer running, engine falling.
        EXPECT_EQ((std::vector<uint32_t>{kMsgEffectTakeModifier, RC::kMsgActionStartTimer, kMsgEffectEngineGravitate}),
                  Ids({kMsgEffectTakeModifier, RC::kMsgActionStartTimer, kMsgEffectEngineGravitate}));
        EXPECT_EQ(RC::stateGravitation, mEngine->GetState());
        EXPECT_EQ(0, Count(kMsgEffectCellReached));
    }
}

TEST_F(SweepEffectsTest, FamilyAnswersForItsOwnIdsOnly) {
    for (int32_t kind : {0, 2}) {
        for (int32_t typeId = 0; typeId < MatrixAnimatorFactory::kPowerUpTypeCount; ++typeId) {
            // A fresh entry for each lookup, so that the creator and view of an accepted id cannot
            // be mistaken for the answer to the next one. Ids that belong to this family under
            // kind 0 must be refused under kind 2.
            EffectEntry entry;
            const bool ours = kind == 0 && std::set<int32_t>{2, 13, 20, 21, 30, 33}.count(typeId) == 1;
            EXPECT_EQ(ours, FindSweepEffect(kind, typeId, entry)) << kind << "/" << typeId;
            EXPECT_EQ(ours, entry.mCreate != nullptr && entry.mView != nullptr) << kind << "/" << typeId;
        }
    }
}

// Which rows a box sweep rewrites, on a stack of colour 7 topping out at row 12.
TEST_F(SweepEffectsTest, BoxSweepRowsFollowItsParameters) {
    struct Case {
        const char* mName;
        Params mParams;
        std::set<int32_t> mRows;
    };
    // The centre row is 9 with the shipped values. The first row on either side lies the gap plus
    // two away: a gap of 2 gives 9 - 4 = 5 and 9 + 4 = 13, and a gap held at 0 gives 7 and 11. For
    // lock row 0 the fallback is min(17, 12) = 12, so the centre is 13 and its neighbours are 10
    // and 16.
    const std::vector<Case> cases = {
        {"shipped", {}, {6, 9, 12}},
        {"an even count loses nothing", {{u"totalNumRows", 4}}, {6, 9, 12}},
        {"one row halves to none", {{u"totalNumRows", 1}}, {}},
        {"three each side", {{u"totalNumRows", 7}}, {4, 6, 9, 12, 14}},
        {"wider gap", {{u"gapBetweenRows", 2}}, {5, 9, 13}},
        {"lowered by rows to overwrite", {{u"numRowsToOverwrite", 3}}, {3, 6, 9}},
        // Lock row 0 means: one above the fallback, min(0 - 2 + 19, top of stack 12).
        {"lock row from the stack", {{u"lockToRow", 0}}, {10, 13, 16}},
        // A negative gap would never leave its row; it counts as no gap.
        {"negative gap", {{u"gapBetweenRows", -1}}, {7, 9, 11}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mName);
        FervoMatrix& matrix = Build(10);
        // Every row gets minos and holes, row 0 for example having holes in columns 0, 4 and 8. No
        // row is full beforehand, and colour 7 cannot be confused with the 3 and 4 that the sweep
        // writes.
        for (int32_t row = 0; row <= 12; ++row) {
            for (int32_t column = 0; column < 10; ++column) {
                if ((column + row) % 4 != 0) matrix.CreateInGroup(0, column, row, -1)->mColour = 7;
            }
        }
        MatrixAnimatorBase* effect = Fire(PowerUpBoxClearTrevalle::kTypeId, test.mParams);
        ASSERT_NE(nullptr, effect);
        ASSERT_TRUE(RunUntilStopped(effect));
        std::set<int32_t> written;
        // Looks through the full height and not just the stack, because some cases write above it,
        // up to row 16.
        for (int32_t row = 0; row < matrix.GetHeight(); ++row) {
            int32_t swept = 0;
            for (int32_t column = 0; column < 10; ++column) {
                const RC::Mino* mino = matrix.GetMino(column, row);
                // An empty cell gives a null mino and counts as not swept. The condition groups as
                // (mino && colour matches) ? 1 : 0.
                swept += mino && (mino->mColour == 3 || mino->mColour == 4) ? 1 : 0;
            }
            if (swept == 10) written.insert(row);
            EXPECT_TRUE(swept == 0 || swept == 10) << "row " << row << " half written";
        }
        EXPECT_EQ(test.mRows, written);
    }
}

TEST_F(SweepEffectsTest, BoxSweepMessagesAndItsViewHandOver) {
    FervoMatrix& matrix = Build(10);
    ASSERT_TRUE(FillBoard(matrix, kSweepBoard));
    // A garbage cell in the centre row becomes a plain mino before it is replaced.
    matrix.CreateInGroup(kGarbageKind, 1, 9, -1);
    auto* box = static_cast<PowerUpBoxClearTrevalle*>(Fire(PowerUpBoxClearTrevalle::kTypeId));
    ASSERT_NE(nullptr, box);
    // The lend is in the filter but not in the expected list: the box sweep borrows the modifier
    // only when its sweep begins, whereas the bulldozer does so on activation.
    EXPECT_EQ((std::vector<uint32_t>{kMsgEffectEngineWait, kMsgEffectRequestView}),
              Ids({kMsgEffectEngineWait, kMsgEffectRequestView, kMsgEffectLendModifier}));
    EXPECT_EQ(9, box->GetCentreRow());

    // Nothing changes until the view's opening is over.
    Run(300);
    // The 304 ms played so far must fall within the opening. A view that opened faster would make
    // this check fail.
    EXPECT_FALSE(box->HasSweepBegun());
    EXPECT_EQ(0, Count(RC::kMsgMatrixChanged));
    ASSERT_TRUE(RunUntilStopped(box));
    EXPECT_TRUE(box->HasHitMino());
    EXPECT_EQ((std::vector<uint32_t>{kMsgEffectEngineWait, kMsgEffectRequestView, kMsgEffectLendModifier,
                                     kMsgEffectTakeModifier, kMsgEffectEngineGravitate}),
              Ids({kMsgEffectEngineWait, kMsgEffectRequestView, kMsgEffectLendModifier, kMsgEffectTakeModifier,
                   kMsgEffectEngineGravitate}));
    // Columns 1 to 8 of the three rows flash a neighbour, the centre row's from both sides.
    EXPECT_EQ(32, Count(kMsgEffectCellChanged));
    EXPECT_EQ(0, Count(kMsgEffectCellReached));
    EXPECT_EQ(kBoxRows, BoardToText(matrix, 14));
    // Column 1 of row 9 is a hole in kSweepBoard, so the garbage cell did not replace another mino
    // there.
    EXPECT_EQ(RC::Mino::kKindNormal, matrix.GetMino(1, 9)->GetKind());
}

TEST_F(SweepEffectsTest, SweepsReportAHitOnlyForMinosTheyFound) {
    struct Case {
        int32_t mTypeId;
        int32_t mRow; // a single mino at column 0 of this row, or -1 for none
        bool mHit;
    };
    // On these boards the box sweep writes rows 6, 9 and 12 and the rams rows 7, 9 and 11, so a
    // mino in row 0 or row 3 is out of their way. The bulldozer on an empty board fills rows 0 to
    // 2, yet minos it wrote itself do not count as a hit.
    for (const Case& test : std::vector<Case>{{33, 0, false}, {33, 12, true}, {33, 9, true}, {30, 3, false},
                                              {30, 11, true}, {13, -1, false}}) {
        SCOPED_TRACE(testing::Message() << test.mTypeId << " row " << test.mRow);
        FervoMatrix& matrix = Build(10);
        if (test.mRow >= 0) matrix.CreateInGroup(0, 0, test.mRow, -1)->mColour = 1;
        MatrixAnimatorBase* effect = Fire(test.mTypeId);
        ASSERT_NE(nullptr, effect);
        ASSERT_TRUE(RunUntilStopped(effect));
        // The casts are unchecked and follow the type id, with the bulldozer taking whatever is
        // left. A new type in the list above needs a branch of its own.
        const bool hit = test.mTypeId == 33   ? static_cast<PowerUpBoxClearTrevalle*>(effect)->HasHitMino()
                         : test.mTypeId == 30 ? static_cast<PowerUpChargingRams*>(effect)->HasHitMino()
                                              : static_cast<PowerUpMotavo*>(effect)->HasHitMino();
        EXPECT_EQ(test.mHit, hit);
    }
}

// The rams driven step by step, as the view and game time would.
TEST_F(SweepEffectsTest, RamsMeetInTheMiddleAndWaitForTheirView) {
    FervoMatrix& matrix = Build(10);
    auto* rams = static_cast<PowerUpChargingRams*>(Fire(PowerUpChargingRams::kTypeId));
    ASSERT_NE(nullptr, rams);
    rams->BeginSweep();
    // The view ends early; the rams still complete their run.
    rams->Finish();
    // Reads five rows starting at row 7, so the text runs from row 11 down to row 7. The outermost
    // cells are written by BeginSweep itself, before any time has passed.
    EXPECT_EQ((Board{"6........4", "..........", "6........4", "..........", "6........4"}),
              BoardToText(matrix, 5, 7));
    // Step 0 filled columns 0 and 9, so four more steps bring the rams to columns 4 and 5, where
    // they meet.
    for (int32_t update = 0; update < 4; ++update) rams->Update(0, PowerUpChargingRams::kStepMs);
    EXPECT_EQ((Board{"6666644444", "..........", "6666644444", "..........", "6666644444"}),
              BoardToText(matrix, 5, 7));
    // All cells are written, but the last pair still needs one step length to slide into place.
    // The run is done only after the fifth update, and the board is handed back one update later.
    EXPECT_FALSE(rams->IsDone());
    rams->Update(0, PowerUpChargingRams::kStepMs);
    EXPECT_TRUE(rams->IsDone());
    EXPECT_FALSE(rams->IsStopped());
    EXPECT_EQ(0, Count(kMsgEffectEngineGravitate));
    rams->Update(0, 1);
    EXPECT_TRUE(rams->IsStopped());
    EXPECT_EQ(1, Count(kMsgEffectEngineGravitate));
    EXPECT_EQ(RC::stateGravitation, mEngine->GetState());
}

TEST_F(SweepEffectsTest, BoxSweepAndRamsStandStillWhileTheGameIsFinishing) {
    for (int32_t typeId : {33, 30}) {
        SCOPED_TRACE(typeId);
        FervoMatrix& matrix = Build(10);
        MatrixAnimatorBase* effect = Fire(typeId);
        ASSERT_NE(nullptr, effect);
        auto* box = typeId == 33 ? static_cast<PowerUpBoxClearTrevalle*>(effect) : nullptr;
        auto* rams = typeId == 30 ? static_cast<PowerUpChargingRams*>(effect) : nullptr;
        // The effect base pointer does not lead to the modifier interface here, so the cast starts
        // from the concrete class. Both arms are cast to give the conditional one type.
        auto* modifier = box ? static_cast<IMatrixModifier*>(box) : static_cast<IMatrixModifier*>(rams);
        box ? box->BeginSweep() : rams->BeginSweep();
        effect->Update(0, 40);
        const Board before = BoardToText(matrix, 20);
        // Row 9 is swept by both effects, so the same cell serves for either. After 40 ms its
        // first mino is still on its way in.
        EXPECT_NE(0.0f, modifier->GetMinoOffset(0, 9).mX);

        mEngine->SetPlayMode(RC::kPlayModeFinishing);
        effect->Update(0, 1000);
        // The 1000 ms are dropped, not stored up: the step clock stays at 40. The offset reads
        // zero meanwhile, so minos are shown at rest in their cells.
        EXPECT_EQ(40, box ? box->mStepElapsedMs : rams->mStepElapsedMs);
        EXPECT_EQ(0, box ? box->mStep : rams->mStep);
        EXPECT_EQ(before, BoardToText(matrix, 20));
        EXPECT_EQ(0.0f, modifier->GetMinoOffset(0, 9).mX);

        mEngine->SetPlayMode(RC::kPlayModePlaying);
        effect->Update(0, 1000);
        // However long the update, it moves the sweep on by a single step. Even 1000 ms leads from
        // step 0 to step 1 and no further.
        EXPECT_EQ(1, box ? box->mStep : rams->mStep);
    }
}

TEST_F(SweepEffectsTest, CellsSlideInFromTheSideOfTheirSweep) {
    Build(10);
    auto* box = static_cast<PowerUpBoxClearTrevalle*>(Fire(PowerUpBoxClearTrevalle::kTypeId));
    ASSERT_NE(nullptr, box);
    box->BeginSweep();
    box->Update(0, 70);     // step 1
    box->Update(0, 35);     // halfway into the next step
    IMatrixModifier& boxFace = *box;
    // A cell starts one column out on the side its sweep comes from and closes in evenly: 35 of 70
    // ms leaves half a column, negative from the left and positive from the right. Only the cells
    // last written have an offset.
    EXPECT_FLOAT_EQ(-0.5f, boxFace.GetMinoOffset(1, 12).mX) << "upper rows come from the left";
    EXPECT_FLOAT_EQ(0.0f, boxFace.GetMinoOffset(2, 12).mX) << "not yet written";
    EXPECT_FLOAT_EQ(0.0f, boxFace.GetMinoOffset(1, 11).mX) << "not a swept row";
    EXPECT_FLOAT_EQ(0.5f, boxFace.GetMinoOffset(8, 6).mX) << "lower rows come from the right";
    // The centre row is still moving its outermost cells while the outer rows are already on their
    // second column.
    EXPECT_FLOAT_EQ(-0.5f, boxFace.GetMinoOffset(0, 9).mX);
    EXPECT_FLOAT_EQ(0.5f, boxFace.GetMinoOffset(9, 9).mX);

    Build(10);
    auto* rams = static_cast<PowerUpChargingRams*>(Fire(PowerUpChargingRams::kTypeId));
    ASSERT_NE(nullptr, rams);
    rams->BeginSweep();
    rams->Update(0, 66);
    IMatrixModifier& ramsFace = *rams;
    EXPECT_FLOAT_EQ(-0.5f, ramsFace.GetMinoOffset(0, 11).mX);
    EXPECT_FLOAT_EQ(0.5f, ramsFace.GetMinoOffset(9, 7).mX);
    EXPECT_FLOAT_EQ(0.0f, ramsFace.GetMinoOffset(0, 8).mX);

    // The bulldozer's band starts on the floor of an empty matrix; its whole band slides.
    Build(10);
    auto* bulldozer = static_cast<PowerUpMotavo*>(Fire(13));
    ASSERT_NE(nullptr, bulldozer);
    // The bulldozer is not started by hand, as its step 0 ran on activation. Half of its 66 ms
    // step has passed here, which leaves the cells half a column out.
    bulldozer->Update(0, 33);
    IMatrixModifier& blade = *bulldozer;
    for (int32_t row : {0, 1, 2}) EXPECT_FLOAT_EQ(-0.5f, blade.GetMinoOffset(0, row).mX) << row;
    EXPECT_FLOAT_EQ(0.0f, blade.GetMinoOffset(0, 3).mX);
    EXPECT_FLOAT_EQ(0.0f, blade.GetMinoOffset(1, 0).mX);
}

TEST_F(SweepEffectsTest, BulldozerEndsWithItsViewEvenMidway) {
    FervoMatrix& matrix = Build(10);
    auto* bulldozer = static_cast<PowerUpMotavo*>(Fire(13));
    ASSERT_NE(nullptr, bulldozer);
    // Step 0 runs at once: the lend comes before the view request.
    EXPECT_EQ((std::vector<uint32_t>{kMsgEffectEngineWait, kMsgEffectLendModifier, kMsgEffectRequestView}),
              Ids({kMsgEffectEngineWait, kMsgEffectLendModifier, kMsgEffectRequestView}));
    EXPECT_EQ(0, Count(kMsgEffectCellChanged)) << "column 0 has no neighbour behind it";
    // 65 ms is one short of a step, and the next millisecond completes it. Column 1 is then
    // written in three rows, and each write flashes the cell behind it, giving three changes.
    bulldozer->Update(0, 65);
    bulldozer->Update(0, 1);
    EXPECT_EQ(3, Count(kMsgEffectCellChanged));
    // Unlike the rams, the bulldozer does not complete its run once the view has ended. What it
    // has written so far stays on the board.
    bulldozer->Finish();
    EXPECT_TRUE(bulldozer->IsStopped());
    EXPECT_EQ((Board{"gg........", "gg........", "gg........"}), BoardToText(matrix, 3));
    EXPECT_EQ((std::vector<uint32_t>{kMsgEffectTakeModifier, RC::kMsgActionStartTimer, kMsgEffectEngineGravitate}),
              Ids({kMsgEffectTakeModifier, RC::kMsgActionStartTimer, kMsgEffectEngineGravitate}));
    // Once stopped, further calls must neither write cells nor release the engine a second time.
    bulldozer->Finish();
    bulldozer->Update(0, 1000);
    EXPECT_EQ(1, Count(kMsgEffectEngineGravitate));
    EXPECT_EQ((Board{"gg........", "gg........", "gg........"}), BoardToText(matrix, 3));
}

TEST_F(SweepEffectsTest, DamagedParametersAreHeldToSaneValues) {
    FervoMatrix& matrix = Build(10);
    // A zero step length, colours no mino has, a huge row count and a far lock row.
    auto* box = static_cast<PowerUpBoxClearTrevalle*>(
        Fire(PowerUpBoxClearTrevalle::kTypeId, {{u"animTimeMinoIn", 0},
                                                {u"minoColorL", 200},
                                                {u"minoColorR", -5},
                                                {u"totalNumRows", 2000000000},
                                                {u"gapBetweenRows", 2000000000}}));
    // Two billion is just below the int32_t limit of 2147483647, so adding two such values would
    // overflow. The row arithmetic has to be limited before it adds anything.
    ASSERT_NE(nullptr, box);
    box->BeginSweep();
    // A step length of zero must not end up as a divisor. The cell begins a full column out, as
    // with any other length.
    EXPECT_FLOAT_EQ(-1.0f, box->GetMinoOffset(0, 9).mX);
    // One update moves at most one step, so a ten column sweep needs several of them even at the
    // shortest step length.
    for (int32_t update = 0; update < 20; ++update) box->Update(0, 1);
    EXPECT_TRUE(box->IsDone());
    // Colours 200 and -5 are replaced by the usual 3 and 4, and the centre row is still row 9
    // despite the huge count and gap.
    EXPECT_EQ("3333344444", BoardToText(matrix, 1, 9).front());

    Build(10);
    auto* rams = static_cast<PowerUpChargingRams*>(
        Fire(PowerUpChargingRams::kTypeId, {{u"gapBetweenRows", -1}, {u"totalNumRows", 2000000000},
                                            {u"lockToRow", -2000000000}}));
    ASSERT_NE(nullptr, rams);
    rams->BeginSweep();
    EXPECT_FLOAT_EQ(0.0f, rams->GetMinoOffset(3, 3).mX);
    EXPECT_EQ(0, rams->GetBaseRow());
}

// The slide-left compaction driven directly: its clock, its offsets and its plan.
class SlideLeftTest : public SweepEffectsTest {
protected:
    // Casting a null result of Fire gives null again, so callers can still test for it.
    PowerUpAllLeft* Slide() { return static_cast<PowerUpAllLeft*>(Fire(PowerUpAllLeft::kTypeId)); }

    // Group -1 starts a new group, and passing the group id of a placed mino adds to that one.
    // Returns null when the matrix creates no mino.
    static RC::Mino* Place(FervoMatrix& matrix, int32_t column, int32_t row, int32_t group, int32_t colour) {
        RC::Mino* mino = matrix.CreateInGroup(0, column, row, group);
        if (mino) mino->mColour = colour;
        return mino;
    }
};

TEST_F(SlideLeftTest, MinosSlideForThreeQuartersOfASecondThenMove) {
    FervoMatrix& matrix = Build(10);
    ASSERT_TRUE(FillBoard(matrix, {"1.23..4..."}));
    PowerUpAllLeft* slide = Slide();
    ASSERT_NE(nullptr, slide);
    EXPECT_EQ((std::vector<uint32_t>{kMsgEffectEngineWait, kMsgEffectLendModifier, kMsgEffectRequestView}),
              Ids({kMsgEffectEngineWait, kMsgEffectLendModifier, kMsgEffectRequestView}));
    // Half of the 750 ms has passed, so each mino has covered half its way: the 4 goes from column
    // 6 to 3 and shows -1.5, the 3 from column 3 to 2 and the 2 from column 2 to 1, which shows
    // -0.5.
    slide->Update(0, 375);
    IMatrixModifier& modifier = *slide;
    EXPECT_FLOAT_EQ(-1.5f, modifier.GetMinoOffset(6, 0).mX);
    EXPECT_FLOAT_EQ(0.0f, modifier.GetMinoOffset(6, 0).mY);
    EXPECT_FLOAT_EQ(-0.5f, modifier.GetMinoOffset(2, 0).mX);
    EXPECT_FLOAT_EQ(0.0f, modifier.GetMinoOffset(0, 0).mX);
    EXPECT_FLOAT_EQ(0.0f, modifier.GetMinoOffset(5, 0).mX);
    EXPECT_EQ(Board{"1.23..4..."}, BoardToText(matrix, 1)) << "nothing moves while it slides";

    // The view's end changes nothing; the slide ends on its own clock.
    slide->Finish();
    // Brings the clock to 749 ms; the single millisecond after it reaches 750 and performs all
    // moves at once.
    slide->Update(0, 374);
    EXPECT_FALSE(slide->IsStopped());
    slide->Update(0, 1);
    EXPECT_TRUE(slide->IsStopped());
    EXPECT_EQ(Board{"1234......"}, BoardToText(matrix, 1));
    EXPECT_TRUE(slide->mMoves.empty());
    EXPECT_EQ(RC::stateGravitation, mEngine->GetState());
    slide->Update(0, 1000);
    EXPECT_EQ(1, Count(kMsgEffectEngineGravitate));
}

TEST_F(SlideLeftTest, OnlyRowsWithHolesBelowTheFirstEmptyRowArePlanned) {
    struct Case {
        const char* mName;
        Board mBoard;
        std::set<int32_t> mRowsWithMoves;
    };
    // Boards list their top row first. Planning goes up from the floor and ends at the first empty
    // row, so an empty floor means no moves at all. Full rows and rows packed to the left have
    // nothing to move but do not end the search.
    const std::vector<Case> cases = {
        {"full and packed rows", {"123.......", "1234567890", "1.1......."}, {0}},
        {"empty floor", {"..1.......", ".........."}, {}},
        {"above an empty row", {".1........", "..........", "..1......."}, {0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mName);
        FervoMatrix& matrix = Build(10);
        ASSERT_TRUE(FillBoard(matrix, test.mBoard));
        PowerUpAllLeft* slide = Slide();
        ASSERT_NE(nullptr, slide);
        std::set<int32_t> rows;
        // The plan exists as soon as the effect is activated, and is read before any update
        // because it is emptied when the slide ends. Minos that stay where they are get no record,
        // hence the strictly negative distance.
        for (const PowerUpAllLeft::MoveRecord& move : slide->mMoves) {
            rows.insert(move.mRow);
            EXPECT_LT(move.mDx, 0);
            EXPECT_EQ(0, move.mDy);
        }
        EXPECT_EQ(test.mRowsWithMoves, rows);
    }
}

TEST_F(SlideLeftTest, APieceWhosePartsSlideApartIsCutAtEveryChange) {
    FervoMatrix& matrix = Build(10);
    // A standing I in column 5 with a different hole to its left in every row, and an O whose
    // two rows slide alike.
    ASSERT_TRUE(FillBoard(matrix, {"1.........", "12........", "123......."}, 0, 0));
    RC::Mino* piece[4] = {};
    // The rows give the four parts different distances: row 0 slides from column 5 to 3, row 1 to
    // 2, row 2 to 1 and row 3 to 0. No two neighbours move alike, so every link has to be cut.
    piece[0] = Place(matrix, 5, 0, -1, 9);
    for (int32_t row = 1; row < 4; ++row) piece[row] = Place(matrix, 5, row, piece[0]->mGroupId, 9);
    ASSERT_EQ(4, matrix.GetGroup(piece[0]->mGroupId)->GetCount());
    piece[0]->mPowerUpSerial = 77;
    piece[0]->mPowerUpCount = 1;
    piece[0]->mPowerUpType = PowerUpBoxClearTrevalle::kTypeId;
    // With one mino at column 4 in both rows, the square moves six columns in each, from 7 and 8
    // to 1 and 2, and so can stay in one piece.
    RC::Mino* square = Place(matrix, 7, 4, -1, 3);
    Place(matrix, 8, 4, square->mGroupId, 3);
    Place(matrix, 7, 5, square->mGroupId, 3);
    Place(matrix, 8, 5, square->mGroupId, 3);
    Place(matrix, 4, 4, -1, 6);
    Place(matrix, 4, 5, -1, 6);

    PowerUpAllLeft* slide = Slide();
    ASSERT_NE(nullptr, slide);
    // Cutting the I off below set off the power-up it carried, and its marks are gone.
    ASSERT_EQ(1u, Manager().GetQueued().size());
    EXPECT_EQ(PowerUpBoxClearTrevalle::kTypeId, Manager().GetQueued().front()->GetTypeId());
    EXPECT_EQ(2, Count(RC::kMsgPowerUpQueued)) << "the slide's own, then the carried one";
    // A count of -1 marks a mino without a power-up. It is checked on all four parts, so that the
    // cut cannot set off the same power-up again.
    for (RC::Mino* mino : piece) EXPECT_EQ(-1, mino->mPowerUpCount);

    ASSERT_TRUE(RunUntilStopped(slide));
    EXPECT_EQ((Board{"633.......", "633.......", "9.........", "19........", "129.......", "1239......"}),
              BoardToText(matrix, 6));
    // Four different group ids, each with a single mino and no links left, show that the parts can
    // fall independently once gravity takes over.
    std::set<int32_t> groups;
    for (RC::Mino* mino : piece) {
        groups.insert(mino->mGroupId);
        EXPECT_EQ(1, matrix.GetGroup(mino->mGroupId)->GetCount());
        for (int32_t direction = 0; direction < RC::kMinoLinkCount; ++direction) EXPECT_FALSE(mino->GetLink(direction));
    }
    EXPECT_EQ(4u, groups.size());
    EXPECT_EQ(4, matrix.GetGroup(square->mGroupId)->GetCount()) << "the square slid as one";
}

TEST_F(SlideLeftTest, AHeldBackMinoIsNeverOverwritten) {
    FervoMatrix& matrix = Build(10);
    ASSERT_TRUE(FillBoard(matrix, {"1.2.3....."}));
    // Without the hold the row would pack to "123". The held mino keeps column 2, so the 3 that
    // would have landed there has to stay in column 4. The hold itself is used up by the time the
    // slide has stopped.
    matrix.GetMino(2, 0)->mHoldBackCount = 1;
    PowerUpAllLeft* slide = Slide();
    ASSERT_NE(nullptr, slide);
    ASSERT_TRUE(RunUntilStopped(slide));
    EXPECT_EQ(Board{"1.2.3....."}, BoardToText(matrix, 1));
    EXPECT_EQ(0, matrix.GetMino(2, 0)->mHoldBackCount);
}

} // namespace
