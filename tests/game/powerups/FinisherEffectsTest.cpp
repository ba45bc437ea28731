// The finishers on a real engine: started by the engine's finisher action, played to their end
// by the headless views on game time, released by the manager, and compared with golden boards.
#include "game/core/RivoriCore.h"
#include "game/core/EngineMessages.h"
#include "game/fervo/FervoEngine.h"
#include "game/core/Rules.h"
#include "game/play/FervoEngineBuilder.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/FervoMatrix.h"
#include "game/core/FervoScore.h"
#include "game/core/Mino.h"
#include "game/powerups/WildCardBag.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FinisherDonira.h"
#include "game/powerups/FinisherInversion.h"
#include "game/powerups/FinisherMinoTree.h"
#include "game/powerups/FinisherPicture.h"
#include "game/powerups/FinisherPopcorn.h"
#include "game/powerups/FinisherRewind.h"
#include "game/powerups/FinisherSponsered.h"
#include "game/powerups/FinisherSuperNova.h"
#include "game/powerups/HeadlessViewDriver.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "game/powerups/FervoHelperManager.h"
#include "support/BoardText.h"
#include "support/GameDataScope.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Zazi::VududaDezor;
using Zazi::GameFoundation::GameTimeSystem;
using Zazi::RivoriCore::Mino;
using TestSupport::BoardToText;
using TestSupport::FillBoard;
using TestSupport::RecordingHandler;
namespace EngineMessaging = Zazi::RivoriCore::EngineMessaging;
namespace RC = Zazi::RivoriCore;

using Board = std::vector<std::string>;

// One simulated frame. RunUntilReleased's default limit of 60000 ms therefore allows 2000 frames
// before a finisher counts as stuck.
constexpr int32_t kFinisherFrameMs = 30;
// The garbage mino's cell is empty in kStartBoard, so FillStartBoard can add it after the text
// board is laid. It separates code that touches normal minos only from code that touches every
// mino.
constexpr int32_t kGarbageColumn = 9;
constexpr int32_t kGarbageRow = 1;

// Every case starts from this board (top row first, bottom row 0): 20 normal minos and one
// garbage mino of colour 7 at (9, 1).
const Board kStartBoard = {
    "3.........",
    "12....5...",
    "0123.456..",
    "01234560.1",
};

// The start board as it reads back, garbage included.
const Board kStartBoardRead = {
    "3.........",
    "12....5...",
    "0123.456.7",
    "01234560.1",
};

// Boards list their highest row first, so the rows of the upper part have to come before those of
// the lower part.
Board Stack(const Board& top, const Board& bottom) {
    Board rows = top;
    rows.insert(rows.end(), bottom.begin(), bottom.end());
    return rows;
}

Board Repeat(const std::string& row, int count) { return Board(static_cast<size_t>(count), row); }

using TestSupport::CountMinos;

// A game engine built from the shipped data with the start board, its finishers played by the
// headless views on game time; each frame ticks game time and then lets the manager purge, as
// the engine's update does first.
class FinisherFixture : public ::testing::Test {
protected:
    // Game time and the message server must exist before a test builds an engine, and the recorder
    // is added here so that it also hears what is sent while the engine is built. The id loop
    // includes both ends; StartFinisher depends on kMsgEffectRequestView being among the recorded
    // ids.
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        ASSERT_TRUE(GameTimeSystem::CreateInstance());
        ASSERT_TRUE(EngineMessaging::CreateServer());
        for (uint32_t id = kMsgEffectEngineWait; id <= kMsgEffectRequestView; ++id)
            EngineMessaging::GetServer()->AddHandler(&mRecorder, id);
        mSession.SetGameMode(0);
    }

    // The order matters. The driver works on the engine's animator manager, so it goes first.
    // Destroying the engine destroys any finisher still playing, and that finisher takes itself
    // off game time, so game time has to outlive the engine.
    void TearDown() override {
        mDriver.reset();
        mEngine.reset();
        EngineMessaging::DestroyServer();
        GameTimeSystem::DestroyInstance();
    }

    // The fixture owns the engine, and the driver sends its actions back to it. A test that builds
    // more than once resets the driver and then the engine beforehand; otherwise the old engine
    // would be destroyed here while the old driver still referred to its manager.
    FervoEngine& Build() {
        mEngine.reset(FervoEngineBuilder().Build(&mSession));
        mDriver = std::make_unique<HeadlessViewDriver>(mEngine->GetAnimatorManager(), true);
        mDriver->SetActionReceiver(mEngine.get());
        FillStartBoard(*Matrix());
        return *mEngine;
    }

    // The garbage mino goes in separately with group -1 and gets its colour by hand, which makes
    // 21 minos in all. A failed assertion here leaves this helper only; the calling test runs on.
    static void FillStartBoard(RC::GroupMatrix& matrix) {
        ASSERT_TRUE(FillBoard(matrix, kStartBoard));
        Mino* garbage = matrix.CreateInGroup(Mino::kKindGarbage, kGarbageColumn, kGarbageRow, -1);
        ASSERT_NE(nullptr, garbage);
        garbage->mColour = 7;
    }

    FervoMatrix* Matrix() const { return mEngine->GetFervoMatrix(); }
    MatrixAnimatorManager* Manager() const { return mEngine->GetAnimatorManager(); }

    // The engine's finisher action, as the end-of-game layer sends it; the finisher it made.
    MatrixAnimatorBase* StartFinisher(int32_t id) {
        // The log grows over the whole test, across several starts and rebuilt engines. Searching
        // from the size it had before the action finds the finisher made by this call and not an
        // earlier one.
        const size_t before = mLog.size();
        mEngine->HandleAction(RC::kMsgActionFinisherChosen, &id);
        for (size_t i = before; i < mLog.size(); ++i) {
            // The message carries the new animator as an untyped pointer, so the cast is right
            // only if the sender passed a MatrixAnimatorBase pointer. The finisher belongs to the
            // manager; callers just borrow it.
            if (mLog[i].mId == kMsgEffectRequestView) return static_cast<MatrixAnimatorBase*>(mLog[i].mData);
        }
        // Reached when the action made no finisher that asked for a view. Callers assert on null
        // before they use the result.
        return nullptr;
    }

    // Does not call the engine's own Update, so state changes seen after a run come from the
    // finisher's messages and actions. A test that needs the engine to step as well, such as the
    // rain test, calls Update itself.
    void Frame() {
        mNow += kFinisherFrameMs;
        GameTimeSystem::GetInstance()->Update(mNow, kFinisherFrameMs);
        Manager()->PurgeStopped(mNow, kFinisherFrameMs);
    }

    // Frames until the manager has released the animator; false when it is still alive then.
    bool RunUntilReleased(const MatrixAnimatorBase* animator, int32_t maxMs = 60000) {
        // The animator may already be gone, so its pointer is only handed to IsLive and never
        // followed. The check comes before each frame, and once more after the loop because the
        // last frame may have been the one that released it.
        for (int32_t used = 0; used < maxMs; used += kFinisherFrameMs) {
            if (!Manager()->IsLive(animator)) return true;
            Frame();
        }
        return !Manager()->IsLive(animator);
    }

    std::vector<uint32_t> EffectMessages() const {
        std::vector<uint32_t> ids;
        for (const RecordingHandler::Call& call : mLog) ids.push_back(call.mId);
        return ids;
    }

    // Members are destroyed in reverse order: the driver goes before the engine, and the recorder
    // before the log it writes to. mNow runs on when an engine is rebuilt within a test, so game
    // time never jumps back.
    TestSupport::GameDataScope mData;
    FervoGameSession mSession;
    std::unique_ptr<FervoEngine> mEngine;
    std::unique_ptr<HeadlessViewDriver> mDriver;
    RecordingHandler::Log mLog;
    RecordingHandler mRecorder{'f', &mLog};
    int64_t mNow = 0;
};

// ---- Every finisher, start to release -----------------------------------------------------

struct FinisherCase {
    // Becomes part of the test's name through the generator in the instantiation, so it may hold
    // only letters, digits and underscores and must be unique in the table.
    const char* mName;
    int32_t mId;
    // The board when the finisher has ended, top row first down to row 0; nothing above it.
    Board mGolden;
    // The effect messages in order: what Activate sends, what happens while it plays, what
    // Finish sends.
    std::vector<uint32_t> mMessages;
    // The engine's state once the finisher has ended (its last action), or -2 to leave it.
    int32_t mStateAfter;
    // Runs after the start board is laid and before the finisher starts; null when the case needs
    // nothing more than that board.
    void (*mPrepare)(FervoEngine& engine);
};

const Board kRewindBoard = {"45........", "6677..12.."};

// Fills the saved board and not the live one. The live matrix keeps the start board until the
// rewind restores from the checkpoint, so finding kRewindBoard in the matrix proves the restore
// took place.
void PrepareRewind(FervoEngine& engine) {
    // The board the engine saved at its best moment, with the wild card's rotation.
    ASSERT_TRUE(FillBoard(*engine.GetCheckpoints().GetBoardB(), kRewindBoard));
    // Three bag entries and the index of the next one. They differ from one another so that a
    // mixed-up order would show when the bag is read back.
    engine.GetCheckpoints().SetRotationB({3, 7, 12}, 2);
}

// The exact complement of kStartBoardRead over rows 0 to 19. Row 0 was 01234560.1, with its one
// hole at column 8, so just column 8 is filled now; the sixteen rows that were empty are full. The
// garbage at (9, 1) counts as occupied and leaves a hole too.
const Board kInvertedBoard = Stack(Repeat("5555555555", 16), {
    ".555555555",
    "..5555.555",
    "....5...5.",
    "........5.",
});

const Board kGiftTree = {
    "....%.....",
    "....4.....",
    "...056....",
    "..2555M...",
    "...535....",
    "..45550...",
    ".655H552..",
    "..5M535...",
    ".$555554..",
    "05565255M.",
    "....3.....",
    "....3.....",
    "41..3..26.",
    "11.08..22.",
    "...88.....",
};

const Board kBirthdayCake = {
    "..8.2.8...",
    "..8.8.8...",
    "..8.8.8...",
    ".2222222..",
    ".8828888..",
    ".2222222..",
    "111111111.",
    "2G8G8G2G8.",
    "111111111.",
};

// Nothing of the start board is left, not even its garbage at (9, 1): this picture replaces the
// board, where the power shower's picture is laid over it.
const Board kSuperNova = {
    "3...0...3.",
    ".3..0..3..",
    "..3.0.3...",
    "...H0H....",
    "000080000.",
    "...H0H....",
    "..3.0.3...",
    ".3..0..3..",
    "3...0...3.",
};

// The picture is laid over the start board. Where it has a mino it wins: (6, 0) goes from 6 to 4,
// and (8, 1), empty before, becomes 4. Where it has none the old mino stays, such as the garbage 7
// at (9, 1).
const Board kPowerShowerOverStart = {
    "...IIII...",
    "..IIIIII..",
    "....II....",
    ".4..4...4.",
    "3..4..4...",
    "42...45.4.",
    "0143.45647",
    "01234540.1",
};

// Four rows of kernels (I) under the start board, eight waves of pops leaving popcorn (J).
const Board kPopcorn = {
    "..........",
    "..........",
    "..........",
    ".......6..",
    ".......0..",
    "......5JJ.",
    "......5JJ7",
    ".....46JJ1",
    ".2...5JJIJ",
    "31.3.IJJIJ",
    "11234JIJJJ",
    "0J2JIJIIJJ",
    "0JJIJJJIJI",
    "JJJJIJJJIJ",
    "IJIJJJJJJI",
    "JIJIIJJIJJ",
    "JIIJJJIJJI",
    "JJIJJIJJIJ",
    "IJJIJIJJJJ",
    "IIJIJIIJJJ",
    "IIIJIJJIJI",
};

// The last message goes with the state the engine ends in: 60004 with stateGravitation, 60005 with
// stateCompletion, 60006 with stateEliminate. PowerShower sends neither the opening 60003 nor one
// of these, and so leaves the state alone. Id 1, the rain, is not in the table because it needs
// the engine's Update; it has its own test below.
const FinisherCase kFinisherCases[] = {
    {"Inversion", 0, kInvertedBoard, {60003, 60015, 60004}, RC::stateGravitation, nullptr},
    {"Rewind", 2, kRewindBoard, {60003, 60012, 60015, 60013, 60006}, RC::stateEliminate, &PrepareRewind},
    {"Sponsered", 3, {".........7", ".........."}, {60003, 60012, 60015, 60013, 60005}, RC::stateCompletion, nullptr},
    {"Donira", 4, {".........7", ".........."}, {60003, 60015, 60013, 60005}, RC::stateCompletion, nullptr},
    {"MinoTree", 5, kGiftTree, {60003, 60012, 60015, 60013, 60006}, RC::stateEliminate, nullptr},
    {"Popcorn", 6, kPopcorn, {60003, 60012, 60015, 60013, 60006}, RC::stateEliminate, nullptr},
    {"BirthdayCake", 7, kBirthdayCake, {60003, 60012, 60015, 60013, 60006}, RC::stateEliminate, nullptr},
    {"PowerShower", 8, kPowerShowerOverStart, {60012, 60015, 60013}, -2, nullptr},
    {"SuperNova", 9, kSuperNova, {60003, 60012, 60015, 60013, 60006}, RC::stateEliminate, nullptr},
};

class FinisherRunTest : public FinisherFixture, public ::testing::WithParamInterface<FinisherCase> {};

// Nobody steps the finisher by hand here: the headless view plays it and ends it, and the
// manager's purge then releases it. The test checks the messages, the final state and the whole
// matrix.
TEST_P(FinisherRunTest, PlaysFromTheEngineActionToItsReleaseAndLeavesTheGoldenBoard) {
    const FinisherCase& c = GetParam();
    FervoEngine& engine = Build();
    if (c.mPrepare) c.mPrepare(engine);
    // Read after the preparation and before the start, since PowerShower is expected to leave
    // exactly this state behind.
    const int32_t stateBefore = engine.GetState();

    MatrixAnimatorBase* finisher = StartFinisher(c.mId);
    ASSERT_NE(nullptr, finisher);
    EXPECT_EQ(MatrixAnimatorDetails::kKindFinisher, finisher->GetKind());
    EXPECT_EQ(c.mId, finisher->GetTypeId());
    EXPECT_TRUE(mDriver->IsPlaying(finisher));

    // From here on the finisher has been destroyed, so nothing below may use the pointer except as
    // a value.
    ASSERT_TRUE(RunUntilReleased(finisher)) << "the finisher never ended or was never released";
    EXPECT_EQ(0, mDriver->GetPlayingCount());
    EXPECT_EQ(c.mMessages, EffectMessages());
    EXPECT_EQ(c.mStateAfter == -2 ? stateBefore : c.mStateAfter, engine.GetState());

    // BoardToText covers just as many rows as the golden board has, so a stray mino higher up
    // would go unnoticed there. The loop below counts those; the sum must be zero.
    const int32_t rows = static_cast<int32_t>(c.mGolden.size());
    EXPECT_EQ(c.mGolden, BoardToText(*Matrix(), rows));
    int32_t above = 0;
    for (int32_t row = rows; row < Matrix()->GetHeight(); ++row) {
        for (int32_t column = 0; column < Matrix()->GetWidth(); ++column) above += Matrix()->GetMino(column, row) ? 1 : 0;
    }
    EXPECT_EQ(0, above) << "minos above the golden board";
    // Finishers hide minos while their views stand in for them. A mino left invisible would still
    // be in the matrix and would match the golden text, so visibility is checked apart from it.
    for (int32_t row = 0; row < Matrix()->GetHeight(); ++row) {
        for (int32_t column = 0; column < Matrix()->GetWidth(); ++column) {
            const Mino* mino = Matrix()->GetMino(column, row);
            EXPECT_TRUE(!mino || mino->mVisible) << "hidden mino left at " << column << ", " << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FinisherEffects, FinisherRunTest, ::testing::ValuesIn(kFinisherCases),
                         [](const ::testing::TestParamInfo<FinisherCase>& info) { return info.param.mName; });

// The rain is the engine's own: the storm view lets the engine rain 330 ms after the start,
// holds it for its lightning once the rain has landed and lets it go again.
TEST_F(FinisherFixture, MinoRainPacesTheEngineThroughItsRain) {
    FervoEngine& engine = Build();
    MatrixAnimatorBase* finisher = StartFinisher(1);
    ASSERT_NE(nullptr, finisher);
    EXPECT_EQ(engine.GetRules()->mFinisherRainSize, engine.GetRain().GetTotal());
    EXPECT_EQ(-1, engine.GetRain().GetExcludedColumn()) << "the finisher's rain leaves no column free";
    bool released = false;
    // The finisher paces the rain but the engine drops it, so the engine is updated in every frame
    // after game time and the purge. Without that call the rain would not fall.
    for (int32_t used = 0; used < 60000 && !released; used += kFinisherFrameMs) {
        Frame();
        engine.Update(mNow, kFinisherFrameMs);
        released = !Manager()->IsLive(finisher);
    }
    ASSERT_TRUE(released);
    // The pair 60003, 60004 comes twice: one wait before the rain starts and a second one for the
    // lightning after it has landed.
    EXPECT_EQ((std::vector<uint32_t>{60003, 60015, 60004, 60003, 60004}), EffectMessages());
    EXPECT_EQ(engine.GetRain().GetTotal(), engine.GetRain().GetPlaced());
    // Placed equal to total would also hold for a rain of zero minos, so this makes sure that some
    // really fell.
    EXPECT_GT(engine.GetRain().GetPlaced(), 0);
}

// ---- What the runs leave besides the board ------------------------------------------------

class FinisherEffectsTest : public FinisherFixture {};

// Twenty frames are 600 ms, short enough that all four finishers are still alive when the engine
// goes. The same server and game time serve every round of the loop, so anything a destroyed
// finisher left registered would be called in the frames that follow.
TEST_F(FinisherEffectsTest, AFinisherStillPlayingWhenTheGameIsTornDownGoesWithTheEngine) {
    for (const int32_t id : {2, 5, 6, 9}) {
        SCOPED_TRACE(id);
        Build();
        MatrixAnimatorBase* finisher = StartFinisher(id);
        ASSERT_NE(nullptr, finisher);
        for (int frame = 0; frame < 20; ++frame) Frame();
        ASSERT_TRUE(Manager()->IsLive(finisher));
        mDriver.reset();
        mEngine.reset();
        // Game time goes on without the finisher: it left game time when it was destroyed.
        for (int frame = 0; frame < 5; ++frame) {
            // Frame cannot be used here, because it also purges through the manager and that went
            // with the engine.
            mNow += kFinisherFrameMs;
            GameTimeSystem::GetInstance()->Update(mNow, kFinisherFrameMs);
        }
    }
}

TEST_F(FinisherEffectsTest, RewindRestoresTheWildCardRotationAndArmsTheRestoredPowerUps) {
    FervoEngine& engine = Build();
    PrepareRewind(engine);
    // Set to true beforehand so that the false read at the end shows that the rewind cleared it
    // and not that it was never set.
    engine.GetEndSequence().SetSpecialsCleared(true);
    MatrixAnimatorBase* rewind = StartFinisher(2);
    ASSERT_NE(nullptr, rewind);
    ASSERT_TRUE(RunUntilReleased(rewind));
    const WildCardBag* bag = Manager()->GetWildCardBag();
    EXPECT_EQ(3, bag->GetEntry(0));
    EXPECT_EQ(7, bag->GetEntry(1));
    EXPECT_EQ(12, bag->GetEntry(2));
    EXPECT_EQ(2, bag->GetIndex());
    EXPECT_TRUE(engine.GetCheckpoints().WillDetonateOnRewind());
    EXPECT_FALSE(engine.GetEndSequence().AreSpecialsCleared());
}

TEST_F(FinisherEffectsTest, RewindHoldsStillWhileThePlayModeIsFinishing) {
    FervoEngine& engine = Build();
    PrepareRewind(engine);
    // Built directly and not through the manager, so no view or purge steps it and each Update
    // below is the only time it sees. As a local it is destroyed before TearDown takes the engine
    // away.
    FinisherRewind rewind(0, &engine, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindFinisher, 2));
    engine.SetPlayMode(RC::kPlayModeFinishing);
    // Far more than the 1000 ms the fall needs. While the mode is finishing the time is dropped,
    // not saved up, so the phase clock stays at 0.
    rewind.Update(0, 5000);
    EXPECT_TRUE(rewind.mRewinding);
    EXPECT_EQ(0, rewind.mPhaseMs);
    EXPECT_EQ(kStartBoardRead, BoardToText(*Matrix(), 4)) << "nothing restored yet";

    engine.SetPlayMode(RC::kPlayModeEnded);
    // The comparison is strict: at exactly 1000 ms the board is still falling. The next single
    // millisecond makes it 1001, which restores the board and sets the phase clock back to 0.
    rewind.Update(0, 1000);
    EXPECT_TRUE(rewind.mRewinding) << "rewinds only once the fall has passed 1000 ms";
    rewind.Update(0, 1);
    EXPECT_FALSE(rewind.mRewinding);
    EXPECT_EQ(0, rewind.mPhaseMs);
    EXPECT_EQ(kRewindBoard, BoardToText(*Matrix(), 2));
    // The restored minos rise from 20 units below within 600 ms.
    EXPECT_FLOAT_EQ(-20.0f, rewind.GetMinoOffset(3, 0).mY);
}

TEST_F(FinisherEffectsTest, BonusIsTheBonusScoreTimesTheMultiplierAndNeverWraps) {
    FervoEngine& engine = Build();
    auto* score = dynamic_cast<RC::FervoScore*>(engine.GetScore());
    ASSERT_NE(nullptr, score);
    // With a multiplier of 3 each finisher pays 30000, a bonus score of 10000 times 3, and the two
    // together raise the points by 60000. In the last check 1073741823 times 3 is 3221225469, more
    // than an int32_t can hold, so the result must stop at 2147483647.
    score->SetMultiplier(3, true);
    const int32_t before = score->GetPoints();

    FinisherDonira donira(0, &engine, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindFinisher, 4));
    EXPECT_EQ(30000, donira.AddBonusScore());
    FinisherSponsered sponsor(1, &engine, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindFinisher, 3));
    EXPECT_EQ(30000, sponsor.AddBonusScore());
    EXPECT_EQ(before + 60000, score->GetPoints());
    EXPECT_TRUE(sponsor.GetBackgroundName().empty());

    // A bonus from data times the multiplier saturates instead of turning negative.
    EXPECT_EQ(INT32_MAX, FinisherSponsered::PayBonus(&engine, INT32_MAX / 2));
}

struct ClearingCase {
    const char* mName;
    int32_t mId;
    // The clearing happens once the clock is greater than this value, not when it is equal.
    int32_t mClearAfterMs;
};

class BoardClearingTest : public FinisherFixture, public ::testing::WithParamInterface<ClearingCase> {};

// Stepped exactly to the delay, then one millisecond past it, to pin the moment of clearing. All
// 21 minos are there before; afterwards the garbage alone remains.
TEST_P(BoardClearingTest, ClearsTheNormalMinosOnceWhenItsClockPassesTheDelay) {
    const ClearingCase& c = GetParam();
    FervoEngine& engine = Build();
    MatrixAnimatorBase* finisher = StartFinisher(c.mId);
    ASSERT_NE(nullptr, finisher);
    mDriver->Reset(); // no view: the finisher is stepped by hand

    finisher->Update(0, c.mClearAfterMs);
    EXPECT_EQ(21, CountMinos(*Matrix())) << "the clock has not passed the delay";
    finisher->Update(0, 1);
    EXPECT_EQ(1, CountMinos(*Matrix()));
    ASSERT_NE(nullptr, Matrix()->GetMino(kGarbageColumn, kGarbageRow)) << "garbage survives";
    EXPECT_FALSE(finisher->IsRegistered()) << "off game time after clearing";

    // A fresh normal mino would be swept away if the finisher cleared again. The 10000 ms that
    // follow are well past both delays, so two minos, this one and the garbage, must remain.
    Matrix()->CreateAt(Mino::kKindNormal, 0, 0)->mColour = 1;
    for (int32_t ms = 0; ms < 10000; ms += kFinisherFrameMs) Frame();
    EXPECT_EQ(2, CountMinos(*Matrix())) << "the board is cleared once";
    // With the view removed nothing ends the finisher, so the test does it by hand. It is still
    // alive at this point because the purge releases an animator only after it has stopped.
    finisher->Finish();
    EXPECT_EQ(RC::stateCompletion, engine.GetState());
}

INSTANTIATE_TEST_SUITE_P(FinisherEffects, BoardClearingTest,
                         ::testing::Values(ClearingCase{"Sponsered", 3, 1000}, ClearingCase{"Donira", 4, 3500}),
                         [](const ::testing::TestParamInfo<ClearingCase>& info) { return info.param.mName; });

// Calls the cell operations directly on a finisher that was never activated, so the colours seen
// are the ones FillCell gives: 1 at (3, 5) and 0 at (0, 0).
TEST_F(FinisherEffectsTest, InversionCellsAreGarbageColouredByTheirCell) {
    FervoEngine& engine = Build();
    FinisherInversion inversion(0, &engine, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindFinisher, 0));
    inversion.FillCell(3, 5);
    const Mino* mino = Matrix()->GetMino(3, 5);
    ASSERT_NE(nullptr, mino);
    EXPECT_EQ(Mino::kKindGarbage, mino->GetKind());
    EXPECT_EQ(1, mino->mColour);
    // Filling an occupied cell replaces its mino through the matrix.
    inversion.FillCell(0, 0);
    EXPECT_EQ(0, Matrix()->GetMino(0, 0)->mColour);
    EXPECT_EQ(Mino::kKindGarbage, Matrix()->GetMino(0, 0)->GetKind());

    // Cells outside the matrix, on the right, below and on the left, and an empty cell inside it
    // must all be ignored: the number of minos stays the same.
    const int32_t count = CountMinos(*Matrix());
    inversion.FillCell(Matrix()->GetWidth(), 0);
    inversion.FillCell(0, -1);
    inversion.ClearCell(5, 10);
    inversion.ClearCell(-1, 0);
    EXPECT_EQ(count, CountMinos(*Matrix()));
    inversion.ClearCell(3, 5);
    EXPECT_EQ(nullptr, Matrix()->GetMino(3, 5));
}

// ---- Pictures -----------------------------------------------------------------------------

// The (column, row) cells of the picture tagged with the letter.
std::vector<std::pair<int32_t, int32_t>> TaggedCells(const MinoPatternData& pattern, char tag) {
    // Returns an empty list when the picture has no cell with the tag, so a caller that loops over
    // the result should first make sure that there is something to check.
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (const MinoPatternTag& t : pattern.mTags) {
        if (t.mTag == tag) cells.emplace_back(t.mColumn, t.mRow);
    }
    return cells;
}

class PictureTest : public FinisherFixture {};

struct PaintCase {
    int32_t mTypeId;
    int32_t mStep;
    char mTag;
    int32_t mColour;
};

// The rows with a negative step show that stepping below zero still picks a colour from the
// palette: -1 gives 3 for the tree's tag 1, and the cake's tag a is 2 at step 3 as well as at -3.
TEST_F(PictureTest, LightStepsColourTheTaggedCellsFromThePalette) {
    FervoEngine& engine = Build();
    const PaintCase cases[] = {
        {5, 7, '1', 0}, {5, 7, '7', 43}, {5, 7, '9', 65}, {5, 0, '6', 3}, {5, -1, '1', 3}, // tree
        {7, 3, 'a', 2}, {7, 3, 'b', 8},  {7, -3, 'a', 2},                               // cake
    };
    for (const PaintCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.mTypeId << " step " << c.mStep << " tag " << c.mTag);
        const MatrixAnimatorDetails details(MatrixAnimatorDetails::kKindFinisher, c.mTypeId);
        std::unique_ptr<FinisherMinoTree> picture(c.mTypeId == 7 ? new FinisherBirthdayCake(0, &engine, details)
                                                                 : new FinisherMinoTree(0, &engine, details));
        ASSERT_TRUE(FinisherPicture::Load(picture->mPattern, picture->GetPictureName()));
        // Painting recolours minos that are already in the matrix, so the picture has to be laid
        // first. One engine serves every case, and each case lays its own picture again before it
        // paints.
        FinisherPicture::Lay(&engine, picture->mPattern, true);
        picture->PaintPattern(c.mStep);
        const auto cells = TaggedCells(picture->mPattern, c.mTag);
        ASSERT_FALSE(cells.empty());
        for (const auto& [column, row] : cells) EXPECT_EQ(c.mColour, Matrix()->GetMino(column, row)->mColour);
    }
}

TEST_F(PictureTest, PatternPowerUpsGoOnTheCellsOfTheFilledSlotsOnly) {
    auto* helpers = Zazi::RivoriApp::FervoHelperManager::GetInstance();
    struct Case {
        const char* mName;
        FervoHelper* mSlots[3];
        bool mPlaced;
        std::vector<int32_t> mTypesOnABC; // power-up type on the a, b and c cells, -1 none
    };
    const Case cases[] = {
        {"no slot", {nullptr, nullptr, nullptr}, false, {-1, -1, -1}},
        {"slot 2 only", {nullptr, nullptr, helpers->FindPowerUp(4)}, true, {-1, -1, 4}},
        {"all slots", {helpers->FindPowerUp(0), helpers->FindPowerUp(17), helpers->FindPowerUp(9)}, true, {0, 17, 9}},
        // A slot holding something that is no power-up must not plant the power-up of that id.
        {"finisher in a slot", {helpers->FindFinisher(5), nullptr, nullptr}, false, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // The session outlives the engines built in this loop, so the choice of the previous case
        // has to be cleared before the next one is made.
        mSession.ClearChosenPowerUps();
        for (int32_t slot = 0; slot < 3; ++slot) {
            // The session accepts the finisher as well, as this assertion shows. It is therefore
            // PlacePatternPowerUps that must tell a power-up from another helper and return false.
            if (c.mSlots[slot]) {
                ASSERT_TRUE(mSession.SetChosenPowerUp(c.mSlots[slot], slot));
            }
        }
        FervoEngine& engine = Build();
        FinisherMinoTree tree(0, &engine, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindFinisher, 5));
        ASSERT_TRUE(FinisherPicture::Load(tree.mPattern, u"GiftTree"));
        FinisherPicture::Lay(&engine, tree.mPattern, true);
        EXPECT_EQ(c.mPlaced, tree.PlacePatternPowerUps());
        const char tags[3] = {'a', 'b', 'c'};
        // Slot 0 belongs to the cells tagged a, slot 1 to b and slot 2 to c. With power-up 4 in
        // slot 2 alone, the c cells carry type 4 while the a and b cells stay at -1. A cell that
        // got a power-up also has a count of 1 and colour 6.
        for (int32_t i = 0; i < 3; ++i) {
            for (const auto& [column, row] : TaggedCells(tree.mPattern, tags[i])) {
                const Mino* mino = Matrix()->GetMino(column, row);
                ASSERT_NE(nullptr, mino);
                EXPECT_EQ(c.mTypesOnABC[static_cast<size_t>(i)], mino->mPowerUpType) << tags[i];
                if (c.mTypesOnABC[static_cast<size_t>(i)] >= 0) {
                    EXPECT_EQ(1, mino->mPowerUpCount);
                    EXPECT_EQ(6, mino->mColour);
                }
            }
        }
        mDriver.reset();
        mEngine.reset();
    }
}

TEST_F(PictureTest, TreeOffsetsFollowThePhase) {
    FervoEngine& engine = Build();
    FinisherMinoTree tree(0, &engine, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindFinisher, 5));
    // The phase is set by hand, so the offset can be read at a chosen moment without playing up to
    // it. At 300 ms the picture is still 10 units away from its cells, vertically only.
    tree.mPhase = FinisherMinoTree::kPhasePictureEnters;
    tree.mPhaseMs = 300;
    EXPECT_FLOAT_EQ(0.0f, tree.GetMinoOffset(4, 7).mX);
    EXPECT_FLOAT_EQ(10.0f, tree.GetMinoOffset(4, 7).mY);
    // The phase clock still stands at 300 here, so the zero offset comes from the phase and not
    // from the time.
    tree.mPhase = FinisherMinoTree::kPhaseSettled;
    EXPECT_FLOAT_EQ(0.0f, tree.GetMinoOffset(4, 7).mY);
    tree.mPhase = FinisherMinoTree::kPhaseBoardFalls;
    tree.mPhaseMs = 0;
    EXPECT_FLOAT_EQ(-0.7f, tree.GetMinoOffset(6, 12).mY) << "the column's stagger at the start of the fall";
}

TEST_F(PictureTest, SuperNovaLaysItsPictureOnceAtTheFirstUpdateOfStage64) {
    FervoEngine& engine = Build();
    FinisherSuperNova nova(0, &engine, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindFinisher, 9));
    ASSERT_TRUE(FinisherPicture::Load(nova.mPattern, u"SuperNova"));
    // Any stage before the picture's: the update only adds its 100 ms to the elapsed time and
    // leaves the start board alone.
    nova.mStage = 32;
    nova.Update(0, 100);
    EXPECT_EQ(kStartBoardRead, BoardToText(*Matrix(), 4));
    EXPECT_EQ(100, nova.GetElapsedMs());

    // The update that lays the picture also sets the elapsed time back to 0, so its own 30 ms are
    // not counted. The next update counts from there and ends at 30.
    nova.mStage = FinisherSuperNova::kPictureStage;
    nova.Update(0, 30);
    EXPECT_TRUE(nova.mPictureLaid);
    EXPECT_EQ(0, nova.GetElapsedMs());
    EXPECT_EQ(kSuperNova, BoardToText(*Matrix(), 9));

    // The picture has a mino in this corner, so a second laying would bring it back.
    Matrix()->DestroyAt(0, 0);
    nova.Update(0, 30);
    EXPECT_EQ(nullptr, Matrix()->GetMino(0, 0)) << "not laid a second time";
    EXPECT_EQ(30, nova.GetElapsedMs());
}

// The super nova lays its picture in the matrix itself: the modifier it lends the board's view
// while it plays leaves every mino in its cell, before the picture and after it.
TEST_F(PictureTest, SuperNovaLendsTheBoardAModifierThatMovesNoMino) {
    Build();
    MatrixAnimatorBase* nova = StartFinisher(9);
    ASSERT_NE(nullptr, nova);
    IMatrixModifier* lent = nullptr;
    for (const RecordingHandler::Call& call : mLog) {
        // The untyped pointer must have been sent as an IMatrixModifier, since a cast from void
        // cannot adjust the address between base classes. Comparing it with the dynamic_cast of
        // the same object catches a sender that passed another base.
        if (call.mId == kMsgEffectLendModifier) lent = static_cast<IMatrixModifier*>(call.mData);
    }
    ASSERT_EQ(dynamic_cast<IMatrixModifier*>(nova), lent);
    // Counts the cells of the whole matrix whose offset is not exactly zero, empty cells included.
    // It reads through the lent pointer, as the board's view would.
    const auto moved = [&] {
        int32_t count = 0;
        for (int32_t row = 0; row < Matrix()->GetHeight(); ++row) {
            for (int32_t column = 0; column < Matrix()->GetWidth(); ++column) {
                const MinoOffset offset = lent->GetMinoOffset(column, row);
                count += offset.mX != 0.0f || offset.mY != 0.0f;
            }
        }
        return count;
    };
    EXPECT_EQ(0, moved());
    // Jumps straight to the picture's stage, so that a single update lays it and the second count
    // sees the finished picture.
    static_cast<FinisherSuperNova*>(nova)->mStage = FinisherSuperNova::kPictureStage;
    nova->Update(0, 30);
    ASSERT_TRUE(static_cast<FinisherSuperNova*>(nova)->mPictureLaid);
    EXPECT_EQ(0, moved()) << "with the picture laid";
}

TEST_F(PictureTest, PowerShowerMarksTheMinosOfItsBCellsAndKeepsTheEngineGoing) {
    FervoEngine& engine = Build();
    const int32_t stateBefore = engine.GetState();
    MatrixAnimatorBase* shower = StartFinisher(8);
    ASSERT_NE(nullptr, shower);
    EXPECT_EQ(stateBefore, engine.GetState());

    MinoPatternData picture;
    ASSERT_TRUE(FinisherPicture::Load(picture, u"PowerShower"));
    int32_t marked = 0;
    // Empty cells are skipped, so a b cell that failed to get its mino would not fail in the loop;
    // it would make the total fall short of 12 instead.
    for (int32_t row = 0; row < 20; ++row) {
        for (int32_t column = 0; column < Matrix()->GetWidth(); ++column) {
            const Mino* mino = Matrix()->GetMino(column, row);
            if (!mino) continue;
            const bool isB = picture.GetColor(column, row) == 'b';
            EXPECT_EQ(isB ? 1 : 0, mino->mMarker) << column << ", " << row;
            marked += isB ? 1 : 0;
        }
    }
    EXPECT_EQ(12, marked);
    // This finisher does not end the game: none is left pending, and the last hurrah is still to
    // come.
    EXPECT_EQ(-1, engine.GetEndSequence().GetPendingFinisherId());
    EXPECT_FALSE(engine.GetEndSequence().IsLastHurrahDone());
}

// ---- Popcorn ------------------------------------------------------------------------------

TEST(FinisherPopcornRules, BudgetAndWaveSizes) {
    // Each pair of entries sits on both sides of a limit: up to 10 minos give 18, up to 30 give
    // 24, up to 60 give 32, up to 120 give 44, and more give 56.
    const std::pair<int32_t, int32_t> budgets[] = {{0, 18},  {10, 18}, {11, 24}, {25, 24}, {30, 24},
                                                   {31, 32}, {60, 32}, {61, 44}, {120, 44}, {121, 56}};
    for (const auto& [minos, budget] : budgets) EXPECT_EQ(budget, FinisherPopcorn::GetBudget(minos)) << minos;

    // Steps 0 to 2 and step 7 ask for 1, 2, 3 and 1 kernels under both budgets. Steps 3 to 6 grow
    // with the budget: 2, 4, 8 and 7 for 24 against 6, 10, 20 and 16 for 56. From step 8 on
    // nothing more pops.
    const int32_t wavesOf24[] = {1, 2, 3, 2, 4, 8, 7, 1, 0, 0};
    for (int32_t step = 0; step < 10; ++step) EXPECT_EQ(wavesOf24[step], FinisherPopcorn::GetWaveSize(step, 24)) << step;
    const int32_t wavesOf56[] = {1, 2, 3, 6, 10, 20, 16, 1};
    for (int32_t step = 0; step < 8; ++step) EXPECT_EQ(wavesOf56[step], FinisherPopcorn::GetWaveSize(step, 56)) << step;
}

class PopcornTest : public FinisherFixture {
protected:
    // A popcorn finisher on the engine, not activated: the tests lay their own kernels.
    std::unique_ptr<FinisherPopcorn> MakePopcorn() {
        return std::make_unique<FinisherPopcorn>(0, mEngine.get(),
                                                 MatrixAnimatorDetails(MatrixAnimatorDetails::kKindFinisher, 6));
    }
    // Kernels are garbage minos told apart by their colour, hence the default kind. The tests
    // clear the matrix first, so the cell is free and the new mino can be used at once.
    void Put(int32_t column, int32_t row, int32_t colour, int32_t kind = Mino::kKindGarbage) {
        Matrix()->CreateInGroup(kind, column, row, -1)->mColour = colour;
    }
};

TEST_F(PopcornTest, TheSameBoardChoosesTheSameKernels) {
    Build();
    Matrix()->Clear();
    // Ten kernels for a wave of eight, so there is a real choice to make; the normal mino above
    // them is no candidate.
    for (int32_t column = 0; column < 10; ++column) Put(column, 0, FinisherPopcorn::kKernelColour);
    Put(2, 1, 3, Mino::kKindNormal);

    auto first = MakePopcorn();
    first->mStep = 5; // a wave of several kernels
    first->mBudget = 24;
    const FinisherPopcorn::CellList chosen = first->PopStep();
    ASSERT_EQ(8u, chosen.size());
    // PopStep hides the kernels it picks and remembers them in mPopping. Both are undone so that
    // the second finisher starts from the same board as the first.
    for (Mino* kernel : first->mPopping) kernel->mVisible = true;
    first->mPopping.clear();

    auto second = MakePopcorn();
    second->mStep = 5;
    second->mBudget = 24;
    const FinisherPopcorn::CellList again = second->PopStep();
    // The order has to agree as well as the set, because the cells are compared index by index.
    ASSERT_EQ(chosen.size(), again.size());
    for (size_t i = 0; i < chosen.size(); ++i) {
        EXPECT_EQ(chosen[i].mColumn, again[i].mColumn);
        EXPECT_EQ(chosen[i].mRow, again[i].mRow);
        EXPECT_FALSE(Matrix()->GetMino(again[i].mColumn, again[i].mRow)->mVisible) << "chosen kernels hide";
    }
    second->Finish();
    for (const FinisherPopcorn::Cell& cell : again)
        EXPECT_TRUE(Matrix()->GetMino(cell.mColumn, cell.mRow)->mVisible) << "no kernel stays hidden";
}

// Row 20 itself still counts. The wave wants three kernels and finds one that qualifies, so it
// returns that one instead of reaching higher or failing.
TEST_F(PopcornTest, KernelsAboveRow20AreNeverChosen) {
    Build();
    Matrix()->Clear();
    Put(0, 21, FinisherPopcorn::kKernelColour);
    Put(5, 30, FinisherPopcorn::kKernelColour);
    Put(3, 20, FinisherPopcorn::kKernelColour);
    auto popcorn = MakePopcorn();
    popcorn->mStep = 2; // three wanted
    const FinisherPopcorn::CellList chosen = popcorn->PopStep();
    ASSERT_EQ(1u, chosen.size());
    EXPECT_EQ(3, chosen[0].mColumn);
    EXPECT_EQ(20, chosen[0].mRow);
}

struct PopCase {
    const char* mName;
    int32_t mColumn;
    int32_t mRow;
    Board mGolden; // rows 0 to 4
};

// In the middle case, popping (4, 1) leaves that cell's own mino, puts popcorn above it at (4, 2)
// and moves the 2 up to row 3. Columns 3 and 5 get their popcorn at row 1 itself and move up from
// there. At an edge only the neighbour inside the matrix is pushed, and a cell that cannot pop
// leaves the board as it was.
TEST_F(PopcornTest, APopPushesTheColumnAboveAndTheNeighboursInsideTheMatrix) {
    // Kernels (I) in row 0, plain minos 1 and 2 stacked above each.
    const Board start = {
        "..........",
        "..........",
        "2222222222",
        "1111111111",
        "IIIIIIIIII",
    };
    const PopCase cases[] = {
        {"left edge", 0, 0, {"..........", "22........", "1122222222", "JI11111111", "IJIIIIIIII"}},
        {"right edge", 9, 0, {"..........", "........22", "2222222211", "11111111IJ", "IIIIIIIIJI"}},
        {"middle", 4, 1, {"..........", "...222....", "2221J12222", "111J1J1111", "IIIIIIIIII"}},
        {"outside the matrix", 12, 0, start},
        {"above row 20", 4, 21, start},
        {"negative column", -3, 0, start},
    };
    for (const PopCase& c : cases) {
        SCOPED_TRACE(c.mName);
        Build();
        Matrix()->Clear();
        ASSERT_TRUE(FillBoard(*Matrix(), start, Mino::kKindGarbage));
        for (int32_t column = 0; column < 10; ++column) Matrix()->GetMino(column, 0)->mColour = FinisherPopcorn::kKernelColour;
        auto popcorn = MakePopcorn();
        popcorn->Pop(c.mColumn, c.mRow);
        EXPECT_EQ(c.mGolden, BoardToText(*Matrix(), 5));
        // The popcorn finisher refers to the engine, so it goes before the driver and the engine
        // do.
        popcorn.reset();
        mDriver.reset();
        mEngine.reset();
    }
}

TEST_F(PopcornTest, AChosenKernelPushedOffTheTopIsForgotten) {
    Build();
    Matrix()->Clear();
    const int32_t top = Matrix()->GetHeight() - 1;
    // The column is full up to the top row, so one push is enough to drive its highest mino, the
    // kernel, out of the matrix.
    for (int32_t row = 0; row <= top; ++row) Put(5, row, row == top ? FinisherPopcorn::kKernelColour : 2);
    Put(4, 10, FinisherPopcorn::kKernelColour);
    auto popcorn = MakePopcorn();
    // Hides and lists the kernel by hand, as PopStep does for a chosen one, so that the pop below
    // meets a kernel that is still waiting.
    Mino* topKernel = Matrix()->GetMino(5, top);
    topKernel->mVisible = false;
    popcorn->mPopping.push_back(topKernel);

    popcorn->Pop(4, 10); // pushes column 5 from row 10: its top mino leaves the board
    EXPECT_TRUE(popcorn->GetPopping().empty());
    EXPECT_EQ(FinisherPopcorn::kPopcornColour, Matrix()->GetMino(5, 10)->mColour);
    // A cell outside the matrix is ignored. Finish then shows the kernels still listed, so an
    // entry kept for the mino that was pushed off would be used after that mino had gone.
    popcorn->Pop(-1, -1);
    popcorn->Finish();
}

} // namespace
