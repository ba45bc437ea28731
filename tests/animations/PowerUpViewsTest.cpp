// The bomb, blockade and amplifier views against a real engine, the board kit over a recording
// driver, and game time ticked by the test in 30 ms steps.
#include "animations/CoPowerUpAnimationView.h"
#include "animations/views/AmplifierAnimationView.h"
#include "animations/views/BlockadeAnimationView.h"
#include "animations/views/BombAnimationView.h"
#include "animations/views/ChimeAnimationView.h"
#include "animations/views/Crusher8x8AnimationView.h"
#include "animations/views/PowerUpHUDView.h"
#include "animations/views/SingleChimeAnimationView.h"
#include "animations/views/SingleExplodeAnimationView.h"
#include "animations/views/ViewSounds.h"
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/core/EngineMessages.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/powerups/PowerUpAmplifier.h"
#include "game/powerups/PowerUpBomb.h"
#include "game/powerups/PowerUpChime.h"
#include "game/powerups/PowerUpCrusher8x8.h"
#include "runtime/MessageServer.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "support/BoardMeshFixture.h"
#include "support/BoardPicture.h"
#include "support/BuiltEngineFixture.h"
#include "support/FakeAnimator.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace GameMessaging = Zazi::GameFoundation::GameMessaging;
using Zazi::GameFoundation::GameTimeSystem;
using Zazi::RivoriApp::AmplifierAnimationView;
using Zazi::RivoriApp::BlockadeAnimationView;
using Zazi::RivoriApp::BombAnimationView;
namespace EngineMessaging = Zazi::RivoriCore::EngineMessaging;
using Zazi::RivoriCore::Mino;
using Zazi::VududaDezor::MatrixAnimatorDetails;
namespace Vd = Zazi::VududaDezor;

// What the views say on both servers, in order.
class ViewTraffic : public Zazi::Messaging::IHandler {
public:
    // Every id that arrives is appended to mIds, and four of them also have their payload copied
    // into a typed list. The void pointer is cast on the strength of the id alone, so a branch
    // must name the same payload type that the sender of that id passes.
    bool HandleMessage(unsigned int id, void* data) override {
        mIds.push_back(id);
        if (id == Vd::kMsgEffectCellReached) {
            // The cell is copied out instead of keeping the pointer, because a payload may live on
            // the sender's stack, as the cells sent by the tests below do.
            const auto* cell = static_cast<const Vd::CellPayload*>(data);
            mCells.emplace_back(cell->mColumn, cell->mRow);
        } else if (id == Zazi::RivoriCore::kMsgScoreAnimationResult) {
            mPopUps.push_back(*static_cast<const Zazi::RivoriCore::ScoreAnimationResult*>(data));
        } else if (id == Zazi::RivoriApp::ViewSounds::kMsgPlay) {
            mSounds.emplace_back(static_cast<const char*>(data));
        } else if (id == Zazi::RivoriApp::ViewSounds::kMsgStop) {
            mStops.emplace_back(static_cast<const char*>(data));
        }
        return false;
    }
    // The comparison gives a bool that adds 0 or 1, so the ids 5, 7, 5 make Count(5) return 2. An
    // id that SetUp does not subscribe to would give 0 here even if it was sent.
    int Count(uint32_t id) const {
        int n = 0;
        for (uint32_t seen : mIds) n += seen == id;
        return n;
    }
    // Counts plays by exact name. Stops are kept apart in mStops, so a sound played once and then
    // stopped still counts as 1.
    int CountSound(const std::string& name) const {
        int n = 0;
        for (const std::string& sound : mSounds) n += sound == name;
        return n;
    }
    std::vector<uint32_t> mIds;
    // Column first, row second, in the order of arrival. The bomb test relies on that order, since
    // it cuts the list into ticks by remembering the size before each one.
    std::vector<std::pair<int32_t, int32_t>> mCells;
    std::vector<Zazi::RivoriCore::ScoreAnimationResult> mPopUps;
    std::vector<std::string> mSounds;
    std::vector<std::string> mStops;
};

// Holds one view at a time in mView, drives it with a clock of its own in mNow, and judges it
// through mTraffic, the picture on the board and the view's getters. The tests send requests over
// the engine's message server as the game would, then call Tick until the animator's Finish has
// been counted.
class PowerUpViewsTest : public TestSupport::BuiltEngineFixture {
protected:
    void SetUp() override {
        TestSupport::BuiltEngineFixture::SetUp();
        // A fatal failure here ends SetUp, and GoogleTest then skips the body of the test, so no
        // view is made without its meshes.
        ASSERT_TRUE(mScope.mMeshesWritten);
        mScope.PrepareScreen(0);
        for (int32_t layer : {15, 40, 42, 44, 50, 84, 87, 208}) Zazi::RivoriApp::MeshManager::GetInstance()->SetLayer(layer, 2, 0, true, true);
        // Ten columns match the loops over columns 0 to 9 in the tests and the ten-wide block of
        // the crusher.
        Zazi::RivoriApp::Layout::SetMatrixColumns(10);
        ASSERT_TRUE(GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator()));
        ASSERT_TRUE(GameTimeSystem::CreateInstance());
        // Game time starts at 0, as mNow does, so the first Tick brings it to 30 ms and the two
        // clocks agree from then on.
        GameTimeSystem::GetInstance()->Update(0, 1);
        Build();
        // These ids are the ones mTraffic hears from the engine's server. A test that wants to
        // count another engine message has to add it to this list first.
        for (uint32_t id : {uint32_t{Vd::kMsgEffectCellReached}, uint32_t{Vd::kMsgEffectEngineWait},
                            uint32_t{Vd::kMsgEffectEngineGravitate}, uint32_t{Zazi::RivoriCore::kMsgActionStartTimer},
                            uint32_t{Zazi::RivoriCore::kMsgScoreAnimationResult},
                            uint32_t{Zazi::RivoriCore::kMsgScorePopUpStyle}, uint32_t{Zazi::RivoriCore::kMsgSkipNextScorePopUp}})
            EngineMessaging::GetServer()->AddHandler(&mTraffic, id, false, -10);
        GameMessaging::GetServer()->AddHandler(&mTraffic, Zazi::RivoriApp::ViewSounds::kMsgPlay, false, 0);
        GameMessaging::GetServer()->AddHandler(&mTraffic, Zazi::RivoriApp::ViewSounds::kMsgStop, false, 0);
    }
    // The view goes first, while the message servers and the time system it may be registered with
    // still exist. The recorder is taken off the game server before that server is destroyed, and
    // the base fixture is torn down after both.
    void TearDown() override {
        if (mView) {
            mView->Deactivate();
            mView->Release();
            mView.reset();
        }
        GameMessaging::GetServer()->RemoveHandlerFromAll(&mTraffic);
        GameTimeSystem::DestroyInstance();
        GameMessaging::DestroyServer();
        TestSupport::BuiltEngineFixture::TearDown();
        Zazi::RivoriApp::MeshManager::DestroyInstance();
        Zazi::RivoriApp::RuntimeFeatureSet::DestroyInstance();
        // The display size is static state of DeviceInfo, so it is put back to the default to keep
        // a change from reaching the next test in the same process.
        Zazi::RivoriApp::DeviceInfo::SetDisplaySize(Zazi::RivoriApp::DeviceInfo::kDefaultDisplayWidth,
                                                    Zazi::RivoriApp::DeviceInfo::kDefaultDisplayHeight);
    }

    // Builds a view, hands it to mView and brings it to life with Init, then Activate. The
    // reference stays valid until mView is reset. A test that calls this a second time must
    // deactivate, release and reset the old view itself, since the reset here would delete it
    // without those steps.
    template <class View>
    View& Make() {
        auto* view = new View(mEngine.get(), nullptr);
        // Ownership passes before Init runs, so TearDown finds the view in mView whatever happens
        // in the steps that follow.
        mView.reset(view);
        view->Init();
        view->Activate();
        return *view;
    }
    // One 30 ms step of game time.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // The absolute time and the step handed over have to agree, so mNow moves on first.
            // Tick(20), for example, makes twenty separate updates and adds 600 ms; it is not one
            // long step of that length.
            mNow += GameTimeSystem::kTickMs;
            GameTimeSystem::GetInstance()->Update(mNow, GameTimeSystem::kTickMs);
        }
    }
    Zazi::RivoriCore::GroupMatrix& Matrix() { return *mEngine->GetMatrix(); }
    // A cell where CreateAt gives no mino is passed over in silence. Tests that need the mino read
    // it back with GetMino afterwards.
    void Fill(int32_t column, int32_t row, int32_t colour = 2) {
        if (Mino* mino = Matrix().CreateAt(Mino::kKindNormal, column, row)) mino->mColour = colour;
    }
    // The parameter is the base class on purpose: the address that becomes a void pointer is then
    // that of the MatrixAnimatorBase part, whatever class derives from it. The send is finished
    // when this returns, which is why tests check the view straight after it without a tick.
    static void Request(Vd::MatrixAnimatorBase& animator) {
        EngineMessaging::Send(Vd::kMsgEffectRequestView, &animator);
    }

    // Members are destroyed in reverse order, so the mesh scope, declared first, outlives the
    // recorder and the view below it.
    TestSupport::BoardMeshScope mScope;
    ViewTraffic mTraffic;
    // Owns the view under test, whether it comes from Make or, as in the HUD tests, from a plain
    // new. TearDown deactivates and releases whatever is still here.
    std::unique_ptr<Zazi::RivoriApp::BasePowerUpAnimationView> mView;
    int64_t mNow = 0;
};

// A bomb whose band is columns [left, right], triggered at (column, row); it counts its ends.
class CountingBomb : public Vd::PowerUpBomb {
public:
    // Builds a power-up of type 4, the type for which the factory makes a bomb view. The band is
    // written straight into the members, so the test decides its width and does not depend on how
    // the power-up would work it out.
    CountingBomb(Vd::IEffectEngine* engine, int32_t column, int32_t row, int32_t left, int32_t right)
        : PowerUpBomb(1, engine, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindPowerUp, 4)) {
        mDetails.AddCell(column, row);
        mLeftColumn = left;
        mRightColumn = right;
    }
    // Does not call the base, so an end is counted and has no further effect on the engine. A
    // second Finish for the same run shows up as 2.
    void Finish() override { ++mFinishes; }
    int mFinishes = 0;
};

TEST_F(PowerUpViewsTest, BombSpreadsDownAndUpOneRowEachWayPerStepAndWaitsForThePops) {
    // Rows 0..3 filled in columns 2..6; the bomb goes off on row 1.
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 10; ++column) Fill(column, row, column % 6);
    // The band covers columns 3 to 5, while all ten columns are filled. A pop that strayed outside
    // the band would therefore have a mino to hit and would fail the column checks in the loop.
    CountingBomb bomb(mEngine.get(), 4, 1, 3, 5);
    BombAnimationView& view = Make<BombAnimationView>();
    Request(bomb);
    ASSERT_TRUE(view.IsStarted());
    EXPECT_EQ(mTraffic.Count(Vd::kMsgEffectEngineWait), 2) << "the view and its burst hold the engine";
    EXPECT_EQ(mTraffic.CountSound(BombAnimationView::kSound), 1);

    // Each entry: the rows popped by one tick.
    std::vector<std::vector<int32_t>> rowsPerStep;
    int ticks = 0;
    // The limit of 200 ticks is 6 seconds of game time. It turns a bomb that does not end into a
    // failed assertion after the loop instead of a hang.
    while (bomb.mFinishes == 0 && ticks < 200) {
        const size_t before = mTraffic.mCells.size();
        Tick();
        ++ticks;
        // Most ticks fall between two steps of the blast and pop nothing. Leaving them out keeps
        // one entry per step in rowsPerStep, whatever the time between steps.
        if (mTraffic.mCells.size() == before) continue;
        std::vector<int32_t> rows;
        for (size_t i = before; i < mTraffic.mCells.size(); ++i) {
            const int32_t row = mTraffic.mCells[i].second;
            // Neighbouring repeats are folded together: cells in rows 1, 1, 1, 2, 2, 2 become {1,
            // 2}. Cells that jumped back and forth between the rows would give {1, 2, 1, 2} and
            // fail, so the order within a step is tested too.
            if (rows.empty() || rows.back() != row) rows.push_back(row);
            EXPECT_GE(mTraffic.mCells[i].first, 3);
            EXPECT_LE(mTraffic.mCells[i].first, 5);
        }
        rowsPerStep.push_back(rows);
        // The pops of this step are on screen until they have swollen and gone.
        EXPECT_EQ(view.GetQuadsInUse(), static_cast<int32_t>(mTraffic.mCells.size() - before));
        EXPECT_TRUE(view.GetQuad(0).IsShown());
    }
    ASSERT_EQ(bomb.mFinishes, 1);
    // Row 1 and row 2, then row 0 and row 3 (the top of the stack); nothing above it.
    const std::vector<std::vector<int32_t>> expected = {{1, 2}, {0, 3}};
    EXPECT_EQ(rowsPerStep, expected);
    EXPECT_EQ(mTraffic.Count(Zazi::RivoriCore::kMsgActionStartTimer) >= 1, true);
    // The minos above are told to drop once for the whole blast, not once for each of its two
    // steps.
    EXPECT_EQ(mTraffic.Count(Vd::kMsgEffectEngineGravitate), 1);
    EXPECT_FALSE(view.IsRegistered()) << "the view leaves game time with its end";
    const size_t cells = mTraffic.mCells.size();
    // Five more ticks after the end show that a finished view neither pops further cells nor
    // finishes the bomb a second time.
    Tick(5);
    EXPECT_EQ(mTraffic.mCells.size(), cells);
    EXPECT_EQ(bomb.mFinishes, 1);
}

// Covers two limits of the pops: the number of quads that can be in use together, and their
// standing still while the engine is halted.
TEST_F(PowerUpViewsTest, BombPopsAtMostFortyMinosInOneStepAndFreezesWhileTheEngineHalts) {
    CountingBomb bomb(mEngine.get(), 4, 0, 3, 5);
    BombAnimationView& view = Make<BombAnimationView>();
    Request(bomb);
    // The cells are sent by hand and without a tick between them, so all 45 arrive within one
    // step. They run row by row: i = 44 is column 4, row 4. The matrix is not filled in this test.
    for (int i = 0; i < 45; ++i) {
        Vd::CellPayload cell{i % 10, i / 10};
        EngineMessaging::Send(Vd::kMsgEffectCellReached, &cell);
    }
    EXPECT_EQ(view.GetQuadsInUse(), BombAnimationView::kQuadCount) << "messages past the fortieth are ignored";

    mEngine->HandleAction(Zazi::RivoriCore::kMsgActionFinishingPlayMode, nullptr);
    // Twenty ticks are 600 ms of game time, in which the quads in use must not change and the bomb
    // must not end.
    Tick(20);
    EXPECT_EQ(view.GetQuadsInUse(), BombAnimationView::kQuadCount) << "nothing moves while halted";
    EXPECT_EQ(bomb.mFinishes, 0);
    // Going back to play mode must let the same run finish: all the quads are given back and the
    // bomb ends once, with nothing lost to the halt.
    mEngine->SetPlayMode(Zazi::RivoriCore::kPlayModePlaying);
    for (int i = 0; i < 100 && bomb.mFinishes == 0; ++i) Tick();
    EXPECT_EQ(bomb.mFinishes, 1);
    EXPECT_EQ(view.GetQuadsInUse(), 0);
}

TEST_F(PowerUpViewsTest, BlockadeTailsFollowTheFallingMinosAndTheImpactSoundsOnce) {
    BlockadeAnimationView& view = Make<BlockadeAnimationView>();
    // A fake animator is enough here, because the test steers the view through the falling flags
    // of the minos in the matrix and needs just the type, 6, and a count of the ends.
    TestSupport::FakeAnimator blockade(MatrixAnimatorDetails::kKindPowerUp, 6);
    // Column 3 gets two falling minos under one tail, as tails are asked for by column. Column 7
    // gets a higher one, and column 5 one in row 1, which is too low to have a tail.
    Fill(3, 12);
    Fill(3, 9);
    Fill(7, 15);
    Fill(5, 1);
    for (auto [column, row] : {std::pair{3, 12}, std::pair{3, 9}, std::pair{7, 15}, std::pair{5, 1}})
        Matrix().GetMino(column, row)->SetFlag(Zazi::RivoriCore::kFlagFalling, true);
    Request(blockade);
    EXPECT_EQ(mTraffic.CountSound("SFX_Meteor_Falling_Sound"), 1);
    Tick();
    EXPECT_TRUE(view.GetTail(3).IsShown());
    EXPECT_TRUE(view.GetTail(7).IsShown());
    EXPECT_FALSE(view.GetTail(5).IsShown()) << "a mino in row 1 counts as landed";
    EXPECT_FALSE(view.GetTail(0).IsShown());
    const float upperTail = view.GetTail(7).GetY();
    // Screen y grows downwards, so the mino in row 15 must have the smaller y compared with the
    // one in row 12. The one pixel leaves room for rounding.
    EXPECT_LT(view.GetTail(7).GetY(), view.GetTail(3).GetY() + 1.0f) << "the higher mino's tail is higher";
    (void)upperTail;

    // Column 3 lands: the first tail to go plays the impact; column 7's landing plays nothing.
    Matrix().GetMino(3, 12)->SetFlag(Zazi::RivoriCore::kFlagFalling, false);
    // Both minos of column 3 have to stop before the tick, so that nothing in the column falls any
    // more when the view looks at it.
    Matrix().GetMino(3, 9)->SetFlag(Zazi::RivoriCore::kFlagFalling, false);
    Tick();
    EXPECT_FALSE(view.GetTail(3).IsShown());
    EXPECT_EQ(mTraffic.CountSound("SFX_Avalanche_Large_Impact"), 1);
    EXPECT_EQ(blockade.mFinishes, 0);
    Matrix().GetMino(7, 15)->SetFlag(Zazi::RivoriCore::kFlagFalling, false);
    Tick();
    EXPECT_EQ(mTraffic.CountSound("SFX_Avalanche_Large_Impact"), 1);
    EXPECT_EQ(blockade.mFinishes, 1) << "the tick that sees nothing falling completes the blockade";
    EXPECT_FALSE(view.IsRegistered());
}

TEST_F(PowerUpViewsTest, BlockadeWithoutAnyFallingMinoCompletesAfterItsWait) {
    BlockadeAnimationView& view = Make<BlockadeAnimationView>();
    TestSupport::FakeAnimator blockade(MatrixAnimatorDetails::kKindPowerUp, 6);
    Request(blockade);
    // The division rounds down, and the two ticks added later make up for it. Were the timeout
    // 1000 ms, this would be 33: after 32 ticks, at 960 ms, the blockade must still be held, and
    // after 34, at 1020 ms, it must have ended.
    const int waitTicks = BlockadeAnimationView::kNoFallTimeoutMs / GameTimeSystem::kTickMs;
    Tick(waitTicks - 1);
    EXPECT_EQ(blockade.mFinishes, 0) << "the bars may still be on their way";
    Tick(2);
    EXPECT_EQ(blockade.mFinishes, 1) << "a blockade whose bars never fall is not held for good";
    EXPECT_FALSE(view.IsRegistered());
}

class ShowingAmplifier : public Vd::PowerUpAmplifier {
public:
    // Type 12 is the one the factory answers with an amplifier view. The total to display is set
    // directly, so no lines need to be scored to obtain it.
    ShowingAmplifier(Vd::IEffectEngine* engine, int32_t column, int32_t row, int32_t total)
        : PowerUpAmplifier(2, engine, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindPowerUp, 12)) {
        mDetails.mFromLineClear = true;
        mDetails.AddCell(column, row);
        mDisplayTotal = total;
    }
    void Finish() override { ++mFinishes; }
    int mFinishes = 0;
};

TEST_F(PowerUpViewsTest, AmplifierRingsItsBonusAndSweepsBothBarsOutBeforeItEnds) {
    AmplifierAnimationView& view = Make<AmplifierAnimationView>();
    ShowingAmplifier amplifier(mEngine.get(), 4, 17, 600);
    Request(amplifier);
    // Fatal, because the loop below takes this number for granted: the total of 600 is shared out
    // as six pop-ups of 100 points each.
    ASSERT_EQ(mTraffic.mPopUps.size(), 6u) << "six pop-ups without the tuning key";
    Zazi::RivoriApp::Layout::CellPoint centre;
    // All the pop-ups are placed around the centre of the cell given to the amplifier, column 4
    // and row 17.
    Zazi::RivoriApp::Layout::GetCellCenter(centre, 4.0f, 17.0f);
    for (size_t i = 0; i < mTraffic.mPopUps.size(); ++i) {
        int32_t dx = 0, dy = 0;
        AmplifierAnimationView::GetItemOffset(static_cast<int32_t>(i), dx, dy);
        EXPECT_EQ(mTraffic.mPopUps[i].mPoints, 100);
        EXPECT_EQ(mTraffic.mPopUps[i].mAddToScore, 0) << "the amplifier has scored already";
        // GetItemOffset gives unscaled offsets, so the content scale is applied to the offset
        // alone before it is added to the centre, which is already in screen units.
        EXPECT_FLOAT_EQ(mTraffic.mPopUps[i].mX, static_cast<float>(centre.x) + Zazi::RivoriApp::Layout::ApplyContentScale(dx));
        EXPECT_FLOAT_EQ(mTraffic.mPopUps[i].mY, static_cast<float>(centre.y) + Zazi::RivoriApp::Layout::ApplyContentScale(dy));
    }
    EXPECT_EQ(mTraffic.Count(Zazi::RivoriCore::kMsgScorePopUpStyle), 6);
    EXPECT_EQ(mTraffic.Count(Zazi::RivoriCore::kMsgSkipNextScorePopUp), 1);
    EXPECT_EQ(mTraffic.CountSound(AmplifierAnimationView::kSound), 6);

    Tick();
    EXPECT_TRUE(view.GetBar(AmplifierAnimationView::kRisingBar).IsShown());
    EXPECT_TRUE(view.GetBar(AmplifierAnimationView::kFallingBar).IsShown());
    // The smaller y is higher on the screen, so after the first step the rising bar already lies
    // above the falling one.
    EXPECT_LT(view.GetBar(AmplifierAnimationView::kRisingBar).GetY(), view.GetBar(AmplifierAnimationView::kFallingBar).GetY());
    // Row 17: the rising pair leaves after four steps, the falling pair only after nineteen.
    Tick(4);
    EXPECT_FALSE(view.GetBar(AmplifierAnimationView::kRisingBar).IsShown());
    EXPECT_TRUE(view.GetBar(AmplifierAnimationView::kFallingBar).IsShown());
    EXPECT_EQ(amplifier.mFinishes, 0);
    // The end has to wait for the slower pair of bars. The sweep step is read after the loop to
    // show that the falling pair was given its nineteen steps.
    for (int i = 0; i < 60 && amplifier.mFinishes == 0; ++i) Tick();
    EXPECT_EQ(amplifier.mFinishes, 1);
    EXPECT_GE(view.GetSweepStep(), 19);
    EXPECT_FALSE(view.IsRegistered());
}

TEST_F(PowerUpViewsTest, AmplifierItemOffsetsAndASecondRequestEndTheFirst) {
    int32_t dx = 0, dy = 0;
    // Index 11 is the twelfth item, with an offset to the left of the cell and below it in screen
    // terms. The values are the bare ones, before the content scale.
    AmplifierAnimationView::GetItemOffset(11, dx, dy);
    EXPECT_EQ(dx, -80);
    EXPECT_EQ(dy, 44);
    AmplifierAnimationView::GetItemOffset(15, dx, dy);
    EXPECT_EQ(dx, 0) << "the sixteenth and later sit on the cell centre";
    EXPECT_EQ(dy, 0);

    Make<AmplifierAnimationView>();
    ShowingAmplifier first(mEngine.get(), 2, 5, 60);
    ShowingAmplifier second(mEngine.get(), 3, 6, 60);
    Request(first);
    // The view plays for one amplifier at a time. When a new request arrives it must finish the
    // old animator at once, without a tick, or that animator would be left waiting for an end that
    // does not come.
    Request(second);
    EXPECT_EQ(first.mFinishes, 1);
    EXPECT_EQ(second.mFinishes, 0);
}

TEST_F(PowerUpViewsTest, ExplosionIsDoneOnceItsLastQuadHasGone) {
    // The burst is a local and not held by mView, so this test has to release it itself at the
    // end.
    Zazi::RivoriApp::SingleExplodeAnimationView burst;
    burst.Init();
    burst.Activate();
    burst.Update(0, 30);
    EXPECT_TRUE(burst.IsDone()) << "an idle burst is done";
    burst.Start(100.0f, 100.0f);
    EXPECT_FALSE(burst.IsDone());
    int ticks = 0;
    // Each round moves game time on and then updates the burst by hand with the same time and
    // step. The last quad is gone after 132 + 297 = 429 ms, which is more than 14 ticks of 30 ms,
    // so at least 15 rounds are needed; the limit of 40 is 1200 ms.
    while (!burst.IsDone() && ticks < 40) {
        Tick();
        burst.Update(mNow, GameTimeSystem::kTickMs);
        ++ticks;
    }
    // The third quad shows from 132 ms for 297 ms.
    EXPECT_GE(ticks * GameTimeSystem::kTickMs, 132 + 297);
    EXPECT_LT(ticks, 40);
    // Hidden as it plays, as the game's end hides the board's views: it shows nothing more.
    burst.Start(100.0f, 100.0f);
    Tick(2);
    burst.Update(mNow, GameTimeSystem::kTickMs);
    // Something has to be on the board before Hide, or finding the board empty afterwards would
    // prove nothing.
    ASSERT_FALSE(TestSupport::BoardPicture().empty());
    burst.Hide();
    EXPECT_TRUE(TestSupport::BoardPicture().empty());
    burst.Release();
}

TEST_F(PowerUpViewsTest, TheFactoryMakesTheBuiltViewsForTheirTypes) {
    Zazi::RivoriApp::CoPowerUpAnimationView factory(mEngine.get(), nullptr);
    // Pairs a type number with a test for the class expected. The lambdas capture nothing, so they
    // convert to plain function pointers.
    struct Case {
        int32_t type;
        bool (*isBuilt)(Zazi::RivoriApp::BasePowerUpAnimationView*);
    };
    const Case cases[] = {
        {4, [](Zazi::RivoriApp::BasePowerUpAnimationView* v) { return dynamic_cast<BombAnimationView*>(v) != nullptr; }},
        {6, [](Zazi::RivoriApp::BasePowerUpAnimationView* v) { return dynamic_cast<BlockadeAnimationView*>(v) != nullptr; }},
        {12, [](Zazi::RivoriApp::BasePowerUpAnimationView* v) { return dynamic_cast<AmplifierAnimationView*>(v) != nullptr; }},
        {11, [](Zazi::RivoriApp::BasePowerUpAnimationView* v) {
             return dynamic_cast<Zazi::RivoriApp::Crusher8x8AnimationView*>(v) != nullptr;
         }},
        {29, [](Zazi::RivoriApp::BasePowerUpAnimationView* v) {
             return dynamic_cast<Zazi::RivoriApp::ChimeAnimationView*>(v) != nullptr;
         }},
    };
    for (const Case& c : cases) {
        // The pointer is not deleted here. The test leaves the views to the factory and ends with
        // a single Release of it.
        Zazi::RivoriApp::BasePowerUpAnimationView* view = factory.MakePowerUpView(c.type);
        ASSERT_NE(view, nullptr) << c.type;
        EXPECT_TRUE(c.isBuilt(view)) << c.type;
        EXPECT_EQ(view->GetTypeId(), c.type);
        TestSupport::FakeAnimator animator(MatrixAnimatorDetails::kKindPowerUp, c.type);
        // Asked after the view for the type has been made, with an animator of the same type, so
        // that making a view and taking its requests are shown to go together.
        EXPECT_TRUE(factory.TakesRequest(&animator)) << c.type;
    }
    // The Pellin vortex has its view too: no power-up is left to the driver by a stand-in.
    TestSupport::FakeAnimator pellin(MatrixAnimatorDetails::kKindPowerUp, 37);
    Zazi::RivoriApp::BasePowerUpAnimationView* view = factory.MakePowerUpView(37);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetTypeId(), 37);
    EXPECT_TRUE(factory.TakesRequest(&pellin));
    factory.Release();
}

class CountingChime : public Vd::PowerUpChime {
public:
    // The band index is set directly and stands for the number of bands paid for, so no chime has
    // to be played through the engine to reach it.
    CountingChime(Vd::IEffectEngine* engine, int32_t bands)
        : PowerUpChime(3, engine, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindPowerUp, 29)) {
        mBandIndex = bands;
    }
    void Finish() override { ++mFinishes; }
    int mFinishes = 0;
};

TEST_F(PowerUpViewsTest, ChimePlaysOneTrailPerPaidBandAtMostFourAndWaitsOnlyForTheLast) {
    struct Case {
        int32_t bands;
        int32_t trails;
    };
    // The number of trails is the number of bands held between 1 and 4: nine bands still give four
    // trails, and none at all still gives one, so that there is a last trail to wait for.
    for (const Case c : {Case{1, 1}, Case{3, 3}, Case{4, 4}, Case{9, 4}, Case{0, 1}}) {
        Zazi::RivoriApp::ChimeAnimationView& view = Make<Zazi::RivoriApp::ChimeAnimationView>();
        CountingChime chime(mEngine.get(), c.bands);
        Request(chime);
        ASSERT_TRUE(view.IsStarted());
        EXPECT_EQ(view.GetChimeCount(), c.trails) << c.bands << " bands";
        bool started[Zazi::RivoriApp::ChimeAnimationView::kTrailCount] = {};
        bool laterStartedBeforeEarlierFinished = false;
        int ticks = 0;
        while (chime.mFinishes == 0 && ticks < 1000) {
            Tick();
            ++ticks;
            for (int32_t i = 0; i < Zazi::RivoriApp::ChimeAnimationView::kTrailCount; ++i) {
                // The trails are sampled once per tick, after the update, so a start is noticed at
                // the end of the tick in which it happened.
                const bool playing = view.GetTrail(i)->GetState() != Zazi::RivoriApp::SingleChimeAnimationView::kIdle;
                // Looks at the moment a trail is first seen playing. If the one before it has not
                // finished by then, the two overlap, which is what tells a staggered start from
                // trails played strictly one after another.
                if (playing && !started[i] && i > 0 && !view.GetTrail(i - 1)->IsFinished())
                    laterStartedBeforeEarlierFinished = true;
                // Once set, the flag stays set, so a trail that has played and gone back to idle
                // still counts as started.
                started[i] = started[i] || playing;
            }
        }
        EXPECT_EQ(chime.mFinishes, 1) << c.bands << " bands";
        for (int32_t i = 0; i < Zazi::RivoriApp::ChimeAnimationView::kTrailCount; ++i)
            EXPECT_EQ(started[i], i < c.trails) << "trail " << i << " with " << c.bands << " bands";
        EXPECT_TRUE(view.GetTrail(c.trails - 1)->IsFinished()) << "the last trail is waited for";
        if (c.trails > 1) EXPECT_TRUE(laterStartedBeforeEarlierFinished) << "a trail sets off when the one before lets it";
        EXPECT_EQ(view.GetPhase(), Zazi::RivoriApp::ChimeAnimationView::kIdle);
        EXPECT_FALSE(view.IsRegistered());
        // The view is taken down inside the round, because the next round calls Make again and
        // because the chime it served is a local that goes away here.
        mView->Deactivate();
        mView->Release();
        mView.reset();
    }
}

using Zazi::RivoriApp::Crusher8x8AnimationView;

TEST_F(PowerUpViewsTest, CrusherTuningIsHeldToWhatTheViewCanDraw) {
    struct Case {
        int32_t rows, columns, releaseRow;
        int32_t wantRows, wantColumns, wantReleaseRow;
    };
    // A release row out of range falls back to the default 18, not to the nearest legal row: 24
    // gives 18 and not 23, and -3 gives 18 and not 0. Rows and columns, in contrast, are cut to
    // the nearest value that fits.
    const Case cases[] = {
        {1, 10, 18, 1, 10, 18},  // the defaults
        {8, 10, 18, 5, 10, 18},  // fifty quads hold five rows of ten
        {8, 8, 18, 6, 8, 18},    // or six rows of eight
        {3, 14, 18, 3, 10, 18},  // the matrix has ten columns
        {2, 0, 18, 2, 1, 18},    // a block has at least one column
        {1, 10, 24, 1, 10, 18},  // a release row of 24 leaves no fall: the default instead
        {1, 10, 23, 1, 10, 23},
        {1, 10, -3, 1, 10, 18},
    };
    for (const Case& c : cases) {
        Crusher8x8AnimationView::Tuning tuning;
        tuning.mRows = c.rows;
        tuning.mColumns = c.columns;
        tuning.mReleaseRow = c.releaseRow;
        const Crusher8x8AnimationView::Tuning bound = Crusher8x8AnimationView::Bound(tuning);
        EXPECT_EQ(bound.mRows, c.wantRows) << c.rows << "x" << c.columns;
        EXPECT_EQ(bound.mColumns, c.wantColumns) << c.rows << "x" << c.columns;
        EXPECT_EQ(bound.mReleaseRow, c.wantReleaseRow) << c.releaseRow;
        // Holds for each case whatever the wanted values say: 5 rows of 10 use 50 quads and 6 rows
        // of 8 use 48. A larger product would leave cells of the block without a quad to draw
        // them.
        EXPECT_LE(bound.mRows * bound.mColumns, Crusher8x8AnimationView::kBlockQuadCount);
    }
}

class CountingCrusher : public Vd::PowerUpCrusher8x8 {
public:
    // Type 11 is the crusher's. The two edge minos that the sparks test asks for come from the
    // base class.
    explicit CountingCrusher(Vd::IEffectEngine* engine)
        : PowerUpCrusher8x8(4, engine, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindPowerUp, 11)) {}
    void Finish() override { ++mFinishes; }
    int mFinishes = 0;
};

// Follows one crusher through its phases in order: lowering, opening, grinding and the end. Each
// loop runs until the phase changes or a limit is reached, and the checks after it say what that
// phase must have left behind.
TEST_F(PowerUpViewsTest, CrusherLowersSmashesDropsAndEndsAfterEveryColumnHasLanded) {
    // A stack up to row 21 in column 0, so that the lowering block has rows to smash.
    for (int32_t row = 0; row < 22; ++row) Fill(0, row);
    Crusher8x8AnimationView& view = Make<Crusher8x8AnimationView>();
    CountingCrusher crusher(mEngine.get());
    Request(crusher);
    ASSERT_TRUE(view.IsActive());
    EXPECT_EQ(mTraffic.CountSound("SFX_Crusher_Activation"), 1);
    Tick();
    ASSERT_EQ(view.GetPhase(), Crusher8x8AnimationView::kLowering);
    // Six rows lie between row 24 and the release row 18, so a fall step is 1000 / 6 = 166 ms in
    // whole milliseconds.
    EXPECT_EQ(view.GetFallStepMs(), 1000 / (24 - 18));
    const float cell = static_cast<float>(Zazi::RivoriApp::Layout::GetCellSize());
    EXPECT_FLOAT_EQ(view.GetBlockQuad(0).GetWidth(), static_cast<float>(Zazi::RivoriApp::Layout::GetBlockSize()))
        << "a block quad is one cell while it comes down";
    EXPECT_FLOAT_EQ(view.GetBlockQuad(0).GetHeight(), cell);
    // The quads are numbered along the row, so 9 is the last of the single row of ten and 10 would
    // begin a second one.
    EXPECT_TRUE(view.GetBlockQuad(9).IsShown());
    EXPECT_FALSE(view.GetBlockQuad(10).IsShown()) << "one row of ten by default";

    // The lowering: the sound 600 ms before its end, a row smashed per fall step while it moves.
    int loweringSoundAt = -1;
    int elapsed = 0;
    std::vector<int32_t> smashedRows;
    while (view.GetPhase() == Crusher8x8AnimationView::kLowering && elapsed < 5000) {
        // Taken before the tick, so that a change can be matched to the row it belongs to.
        const int before = view.GetRowsSmashed();
        Tick();
        elapsed += GameTimeSystem::kTickMs;
        if (loweringSoundAt < 0 && mTraffic.CountSound("SFX_Crusher_CraneLowering") > 0) loweringSoundAt = elapsed;
        // Rows are smashed from row 23 downwards, so the next one is 23 minus the number already
        // done. The tick before this loop has smashed row 23 itself, which is why the first row
        // recorded here is 23 - 1 = 22.
        if (view.GetRowsSmashed() != before) smashedRows.push_back(24 - 1 - before);
    }
    // The elapsed time is counted in steps of 30 ms from the tick that began the lowering: 390 is
    // still short of 400, so 420 is the first value that reaches it.
    EXPECT_EQ(loweringSoundAt, 420) << "the first tick at or past 400 ms into the lowering";
    ASSERT_GE(smashedRows.size(), 4u);
    EXPECT_EQ(smashedRows[0], 22);
    EXPECT_EQ(smashedRows[1], 21);
    // Row 21 is the top of the stack filled in column 0, so this cell did hold a mino before the
    // block came down.
    EXPECT_EQ(Matrix().GetMino(0, 21), nullptr) << "the smashed cells are crushed";
    EXPECT_EQ(mTraffic.CountSound("SFX_Crusher_Unclamp"), 1);
    EXPECT_GE(elapsed, 1000 + 2000) << "the clamps open after the lowering and the release wait";

    // The clamps open, the block drops into the matrix as minos and grinds down.
    for (int i = 0; i < 40 && view.GetPhase() == Crusher8x8AnimationView::kOpening; ++i) Tick();
    ASSERT_GE(view.GetPhase(), Crusher8x8AnimationView::kGrinding);
    EXPECT_FALSE(view.GetBlockQuad(0).IsShown());
    ASSERT_NE(Matrix().GetMino(5, 18), nullptr) << "the block is minos of the matrix now";
    EXPECT_EQ(Matrix().GetMino(5, 18)->mColour, Vd::PowerUpCrusher8x8::kBlockColour);
    EXPECT_EQ(mTraffic.CountSound("SFX_Crusher_Grind"), 1);

    // Nine columns land: still grinding; the tenth ends it on the next tick.
    for (int32_t column = 0; column < 9; ++column) {
        Vd::CellPayload cell{column, 3};
        // Landings are reported by the test itself, one message for each column, so the end does
        // not depend on how fast the minos would really fall.
        EngineMessaging::Send(Vd::kMsgEffectCellChanged, &cell);
    }
    Tick(3);
    EXPECT_EQ(crusher.mFinishes, 0);
    EXPECT_EQ(view.GetColumnsLanded(), 9);
    Vd::CellPayload last{9, 3};
    EngineMessaging::Send(Vd::kMsgEffectCellChanged, &last);
    // The tenth landing does not end the crusher inside the message. The finish comes with the
    // next tick, so the animator is not finished while a message is still being handled.
    EXPECT_EQ(crusher.mFinishes, 0);
    EXPECT_EQ(mTraffic.CountSound("SFX_Crusher_Collision"), 1) << "the collision sounds once per start";
    Tick();
    EXPECT_EQ(crusher.mFinishes, 1);
    EXPECT_FALSE(view.IsActive());
    EXPECT_FALSE(view.IsRegistered());
    // The count is taken after the end and compared with itself, since the test is about a late
    // report adding nothing, not about how often the sound was played during the run.
    const int destroys = mTraffic.CountSound("SFX_Crusher_Destroy");
    EngineMessaging::Send(Vd::kMsgEffectCellChanged, &last);
    EXPECT_EQ(mTraffic.CountSound("SFX_Crusher_Destroy"), destroys) << "reports after the end are ignored";
}

TEST_F(PowerUpViewsTest, TheCrushersSparksGoOutAsItsEdgesLandAndTheGrindStopsWithTheLast) {
    Crusher8x8AnimationView& view = Make<Crusher8x8AnimationView>();
    CountingCrusher crusher(mEngine.get());
    Request(crusher);
    for (int i = 0; i < 400 && view.GetPhase() < Crusher8x8AnimationView::kGrinding; ++i) Tick();
    ASSERT_EQ(view.GetPhase(), Crusher8x8AnimationView::kGrinding);
    ASSERT_TRUE(view.GetSparks(false).IsVisible());
    ASSERT_TRUE(view.GetSparks(true).IsVisible());
    // Reports a mino as landed in the cell where it is found now, as the block may have moved
    // since it was put into the matrix. A failed assertion leaves this lambda and not the test,
    // which GoogleTest allows because the lambda returns nothing.
    auto land = [&](Mino* mino) {
        ASSERT_NE(mino, nullptr);
        const Zazi::RivoriCore::CellPosition at = Matrix().FindMino(mino);
        Vd::CellPayload cell{at.mColumn, at.mRow};
        EngineMessaging::Send(Vd::kMsgEffectCellChanged, &cell);
    };

    // The left edge lands while the block grinds: its sparks go, the right edge's grind on.
    land(crusher.GetLeftCrusher());
    // The argument picks the edge: false is the left one, true the right one.
    EXPECT_FALSE(view.GetSparks(false).IsVisible());
    EXPECT_TRUE(view.GetSparks(true).IsVisible());
    Tick();
    EXPECT_TRUE(mTraffic.mStops.empty()) << "one edge still grinds";

    // The crane leaves; the right edge lands meanwhile, and with no sparks left the grind stops.
    for (int i = 0; i < 400 && view.GetPhase() == Crusher8x8AnimationView::kGrinding; ++i) Tick();
    ASSERT_EQ(view.GetPhase(), Crusher8x8AnimationView::kLeaving);
    land(crusher.GetRightCrusher());
    EXPECT_FALSE(view.GetSparks(true).IsVisible());
    Tick();
    // The stop must come once, after both sets of sparks are out, although the edges landed in
    // different phases.
    EXPECT_EQ(std::count(mTraffic.mStops.begin(), mTraffic.mStops.end(), "SFX_Crusher_Grind"), 1);
}

// Two views are alive together here, and each must start from zero and count for itself.
TEST_F(PowerUpViewsTest, EachCrusherViewCountsItsOwnColumns) {
    Crusher8x8AnimationView& first = Make<Crusher8x8AnimationView>();
    CountingCrusher crusher(mEngine.get());
    Request(crusher);
    for (int32_t column = 0; column < 4; ++column) {
        Vd::CellPayload cell{column, 3};
        EngineMessaging::Send(Vd::kMsgEffectCellChanged, &cell);
    }
    EXPECT_EQ(first.GetColumnsLanded(), 4);
    Crusher8x8AnimationView second(mEngine.get(), nullptr);
    second.Init();
    second.Activate();
    CountingCrusher other(mEngine.get());
    // The second view is called directly and not through the server, so its request and its cell
    // do not go to the first view by way of this test.
    second.HandleMessage(Vd::kMsgEffectRequestView, &other);
    EXPECT_EQ(second.GetColumnsLanded(), 0) << "a counter shared between views would start at four";
    Vd::CellPayload cell{0, 3};
    second.HandleMessage(Vd::kMsgEffectCellChanged, &cell);
    EXPECT_EQ(second.GetColumnsLanded(), 1);
    // This view is a local that mView does not know of, so TearDown will not take care of it.
    second.Deactivate();
    second.Release();
}

} // namespace

namespace {

using Zazi::RivoriApp::PowerUpHUDSlotView;
using Zazi::RivoriApp::PowerUpHUDView;

// A game without equipped power-ups shows no row of empty frames above the matrix.
TEST_F(PowerUpViewsTest, TheHudRowShowsNothingWhenNoPowerUpIsEquipped) {
    // The row draws on layers that SetUp does not prepare, so they are set up here before the row
    // is made and initialised.
    Zazi::RivoriApp::MeshManager* meshes = Zazi::RivoriApp::MeshManager::GetInstance();
    for (int32_t layer : {PowerUpHUDSlotView::kBeamLayer, PowerUpHUDSlotView::kOverlayLayer, PowerUpHUDSlotView::kIconLayer,
                          PowerUpHUDSlotView::kFrameLayer, 88})
        meshes->SetLayer(layer, 2, 0, true, true);
    auto* row = new PowerUpHUDView(mEngine.get(), nullptr);
    // From here on the row belongs to mView, and TearDown deactivates, releases and deletes it.
    mView.reset(row);
    row->Init();
    row->Activate();
    row->Open();
    for (int32_t k = 0; k < 3; ++k) {
        ASSERT_NE(row->GetSlot(k), nullptr);
        EXPECT_FALSE(row->GetSlot(k)->GetFrame().IsShown()) << "slot " << k;
        EXPECT_FALSE(row->GetSlot(k)->GetIcon().IsShown()) << "slot " << k;
    }
    // Hiding the row must not bring out the empty frames either.
    row->Hide();
    for (int32_t k = 0; k < 3; ++k) EXPECT_FALSE(row->GetSlot(k)->GetFrame().IsShown()) << "slot " << k << " after a reset";
}

// The row of equipped power-ups: the added ids fill its first slots in order, each slot placed
// two cells from the next, the unused slot an empty frame; a piece whose first mino carries a
// slot's power-up fires that slot's beam at the piece, which flashes the screen, enlarges the
// slot and ends after its 150 ms, while the other slots stay still.
TEST_F(PowerUpViewsTest, TheHudRowShowsTheEquippedPowerUpsAndTheirSlotFiresAtAPieceCarryingOne) {
    Zazi::RivoriApp::MeshManager* meshes = Zazi::RivoriApp::MeshManager::GetInstance();
    for (int32_t layer : {PowerUpHUDSlotView::kBeamLayer, PowerUpHUDSlotView::kOverlayLayer, PowerUpHUDSlotView::kIconLayer,
                          PowerUpHUDSlotView::kFrameLayer, 88})
        meshes->SetLayer(layer, 2, 0, true, true);
    auto* row = new PowerUpHUDView(mEngine.get(), nullptr);
    mView.reset(row);
    row->Init();
    row->Activate();
    // The ids are added before Open, and the order of adding decides the slots: 4 goes to the
    // first and 12 to the second.
    EXPECT_TRUE(row->AddPowerUpId(4));
    EXPECT_TRUE(row->AddPowerUpId(12));
    row->Open();
    const int32_t cell = Zazi::RivoriApp::Layout::GetCellSize();
    const int32_t centre = Zazi::RivoriApp::Layout::GetCenterX();
    // -1 stands for a slot without a power-up, which keeps its frame but shows no icon.
    const int32_t ids[] = {4, 12, -1};
    for (int32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        PowerUpHUDSlotView* slot = row->GetSlot(k);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->GetPowerUpId(), ids[k]);
        // With k from 0 to 2 the offset is -2, 0 and +2 cells, so the middle slot sits on the
        // centre of the screen.
        EXPECT_EQ(slot->GetSlotX(), centre + cell * (2 * k - 2));
        EXPECT_LT(slot->GetSlotY(), Zazi::RivoriApp::Layout::GetMatrixTopEdgeY()) << "the row lies above the matrix";
        EXPECT_TRUE(slot->GetFrame().IsShown());
        EXPECT_EQ(slot->GetIcon().IsShown(), ids[k] != -1);
        EXPECT_FLOAT_EQ(slot->GetFrame().GetX(), static_cast<float>(slot->GetSlotX()));
        EXPECT_FALSE(slot->GetBeam().IsShown());
    }
    EXPECT_FALSE(PowerUpHUDSlotView::IconImage(4).empty());
    EXPECT_EQ(std::string(PowerUpHUDSlotView::IconImage(1).c_str()), "helper_time.tga");
    EXPECT_EQ(std::string(PowerUpHUDSlotView::IconImage(18).c_str()), "helper_time_alt");
    // The fourth slot exists as an object, so the call gives one back, but its index stays -1 and
    // it is not drawn.
    EXPECT_EQ(row->GetSlot(3)->GetSlotIndex(), -1);
    EXPECT_FALSE(row->GetSlot(3)->GetFrame().IsShown()) << "slots past the third are never placed";

    // The first piece, its first mino given the first slot's power-up.
    uint32_t seed = 7;
    mEngine->HandleAction(Zazi::RivoriCore::kMsgActionStartGame, &seed);
    mEngine->HandleAction(Zazi::RivoriCore::kMsgActionResumePlay, nullptr);
    int64_t engineNow = 0;
    // The engine runs on a clock of its own in 16 ms steps, apart from mNow, so the row's
    // animations do not move while the first piece is being brought in. The limit of 3000 steps is
    // 48 seconds.
    for (int i = 0; i < 3000 && !mEngine->GetQuadrelManager()->GetCurrent(); ++i) mEngine->Update(engineNow += 16, 16);
    Zazi::RivoriCore::Quadrel* piece = mEngine->GetQuadrelManager()->GetCurrent();
    ASSERT_NE(piece, nullptr);
    // The same id as in the first slot, which is how the piece and the slot are matched.
    piece->GetMino(0)->mPowerUpType = 4;
    piece->GetMino(0)->mGroupId = 1;
    // The message triggers the slot at once; the beam itself is started by the next tick.
    EngineMessaging::Send(Zazi::RivoriCore::kMsgGenericFallingEntered);
    PowerUpHUDSlotView& fired = *row->GetSlot(0);
    EXPECT_EQ(fired.GetState(), PowerUpHUDSlotView::kTriggered);
    EXPECT_EQ(row->GetSlot(1)->GetState(), PowerUpHUDSlotView::kIdle);
    // Measured before the tick, because the tick enlarges the icon and the later checks compare
    // against its resting size.
    const float iconSize = fired.GetIcon().GetWidth();
    Tick();
    EXPECT_EQ(fired.GetState(), PowerUpHUDSlotView::kBeamRunning);
    EXPECT_TRUE(fired.GetBeam().IsShown());
    EXPECT_TRUE(fired.GetOverlay().IsShown());
    EXPECT_NEAR(fired.GetIcon().GetWidth(), iconSize * 1.25f, 1.0f);
    // The beam reaches from the slot to the piece: its length is the distance to a mino.
    EXPECT_GT(fired.GetBeam().GetHeight(), static_cast<float>(cell));
    int32_t frames = 0;
    int32_t lastFrame = fired.GetChargeFrame();
    // Starts at 1 to include the tick above that set the beam going.
    int ticks = 1;
    while (fired.GetState() != PowerUpHUDSlotView::kIdle && ticks < 50) {
        Tick();
        ++ticks;
        // Counts changes and not the frames themselves. Four changes with frames held to 1 to 4
        // mean that the cycle has come round to a frame it showed before.
        if (fired.GetChargeFrame() != lastFrame) ++frames;
        lastFrame = fired.GetChargeFrame();
        EXPECT_GE(lastFrame, 1);
        EXPECT_LE(lastFrame, 4);
    }
    EXPECT_EQ(fired.GetState(), PowerUpHUDSlotView::kIdle);
    EXPECT_EQ(ticks, 8) << "the start, 180 ms of beam in 30 ms ticks until past 150 ms, then one tick to settle";
    EXPECT_GE(frames, 4) << "the beam cycles its frames";
    EXPECT_FALSE(fired.GetBeam().IsShown());
    EXPECT_FALSE(fired.GetOverlay().IsShown());
    EXPECT_NEAR(fired.GetIcon().GetWidth(), iconSize, 1.0f);
    EXPECT_EQ(row->GetSlot(1)->GetState(), PowerUpHUDSlotView::kIdle);

    // A piece without the power-up leaves the slot still.
    piece->GetMino(0)->mPowerUpType = -1;
    EngineMessaging::Send(Zazi::RivoriCore::kMsgGenericFallingEntered);
    EXPECT_EQ(fired.GetState(), PowerUpHUDSlotView::kIdle);
    // Closing must also take the slot off game time, not just the row.
    row->Close(false);
    EXPECT_FALSE(fired.IsRegistered());
}

// ---- Hidden and halted ----

// Each view hidden in the middle of its run shows none of it any more and takes no more game
// time; the crusher, halted with the engine while it grinds, stands still and goes on after.
TEST_F(PowerUpViewsTest, EachViewHiddenMidRunShowsNothingMoreAndTheCrusherStandsStillWhileHalted) {
    using TestSupport::BoardPicture;
    const auto nothingShown = [] { return BoardPicture().empty(); };
    // Runs a view for some ticks, checks that it shows something, hides it and then checks twice
    // that it is cleared: at once, and after 600 ms in which a view still running would draw
    // itself again. What counts as cleared is passed in, because the bomb leaves the quads of its
    // burst on the board.
    auto hide = [&](const char* name, Zazi::RivoriApp::BasePowerUpAnimationView& view, int ticksIn,
                    const std::function<bool()>& cleared) {
        SCOPED_TRACE(name);
        Tick(ticksIn);
        // On failure this returns from the lambda only, so the view is then not hidden and the
        // test goes on with the checks after the call.
        ASSERT_FALSE(BoardPicture().empty()) << "shown mid-run";
        view.Hide();
        EXPECT_TRUE(cleared()) << "hidden, it shows none of its run";
        Tick(20);
        EXPECT_TRUE(cleared()) << "nor after";
    };
    // Called last in each block, while the animator, a local of the block, is still alive. The
    // runs here are cut short, so the view has to go before the animator it was playing for.
    auto drop = [&] {
        mView->Deactivate();
        mView->Release();
        mView.reset();
    };
    {
        for (int32_t row = 0; row < 4; ++row)
            for (int32_t column = 0; column < 10; ++column) Fill(column, row, column % 6);
        CountingBomb bomb(mEngine.get(), 4, 1, 3, 5);
        BombAnimationView& view = Make<BombAnimationView>();
        Request(bomb);
        hide("bomb", view, 2, [&] {
            // Its burst is the explosion's own child view, which ends by itself.
            for (int32_t i = 0; i < BombAnimationView::kQuadCount; ++i) {
                if (view.GetQuad(i).IsShown()) return false;
            }
            return true;
        });
        EXPECT_FALSE(view.IsRegistered());
        // The matrix is shared by all the blocks, so each one clears its minos before the next
        // view is made.
        for (int32_t row = 0; row < 4; ++row)
            for (int32_t column = 0; column < 10; ++column) Matrix().DestroyAt(column, row);
        drop();
    }
    {
        BlockadeAnimationView& view = Make<BlockadeAnimationView>();
        TestSupport::FakeAnimator blockade(MatrixAnimatorDetails::kKindPowerUp, 6);
        Fill(3, 12);
        // Without a falling mino there would be no tail, and the check that something is shown
        // mid-run would fail.
        Matrix().GetMino(3, 12)->SetFlag(Zazi::RivoriCore::kFlagFalling, true);
        Request(blockade);
        hide("blockade", view, 1, nothingShown);
        EXPECT_FALSE(view.IsRegistered());
        Matrix().DestroyAt(3, 12);
        drop();
    }
    {
        AmplifierAnimationView& view = Make<AmplifierAnimationView>();
        ShowingAmplifier amplifier(mEngine.get(), 4, 17, 600);
        Request(amplifier);
        hide("amplifier", view, 2, nothingShown);
        EXPECT_FALSE(view.IsRegistered());
        // Hiding is not ending: the amplifier is left unfinished and nobody is told that its run
        // is over.
        EXPECT_EQ(amplifier.mFinishes, 0);
        drop();
    }
    {
        Zazi::RivoriApp::ChimeAnimationView& view = Make<Zazi::RivoriApp::ChimeAnimationView>();
        for (int32_t row = 0; row < 10; ++row) Fill(4, row);
        CountingChime chime(mEngine.get(), 3);
        Request(chime);
        hide("chime", view, 10, nothingShown);
        // Each trail is registered with game time by itself, so it is not enough to look at the
        // parent view.
        for (int32_t i = 0; i < view.GetChimeCount(); ++i) EXPECT_FALSE(view.GetTrail(i)->IsRegistered()) << i;
        for (int32_t row = 0; row < 10; ++row) Matrix().DestroyAt(4, row);
        drop();
    }
    {
        for (int32_t row = 0; row < 22; ++row) Fill(0, row);
        Crusher8x8AnimationView& view = Make<Crusher8x8AnimationView>();
        CountingCrusher crusher(mEngine.get());
        Request(crusher);
        for (int i = 0; i < 400 && view.GetPhase() != Crusher8x8AnimationView::kGrinding; ++i) Tick();
        ASSERT_EQ(view.GetPhase(), Crusher8x8AnimationView::kGrinding);
        // Two ticks into the grinding, so that the picture kept for comparison has the sparks in
        // it.
        Tick(2);
        const std::vector<std::vector<float>> grinding = BoardPicture();
        ASSERT_FALSE(grinding.empty());
        GameTimeSystem* time = GameTimeSystem::GetInstance();
        // The number of entries before the halt, against which the drop afterwards is measured.
        const uint32_t takingTime = time->GetEntryCount();
        mEngine->HandleAction(Zazi::RivoriCore::kMsgActionFinishingPlayMode, nullptr);
        Tick(2);  // the time system lets go of what left it at its next tick
        const std::vector<std::vector<float>> halted = BoardPicture();
        EXPECT_LT(time->GetEntryCount(), takingTime) << "its parts take no game time while halted";
        EXPECT_TRUE(halted.size() < grinding.size()) << "the sparks go out";
        // 1.2 seconds of halted time. The whole picture is compared, positions included, so a
        // single quad that crept on would show.
        Tick(40);
        EXPECT_EQ(BoardPicture(), halted) << "nothing moves while halted";
        EXPECT_EQ(view.GetPhase(), Crusher8x8AnimationView::kGrinding);
        mEngine->SetPlayMode(Zazi::RivoriCore::kPlayModePlaying);
        Tick(2);
        EXPECT_GT(time->GetEntryCount(), 1u) << "and take it again after";
        // Just the number of shown pieces is compared with the picture from before the halt, since
        // the block moves on once play resumes and the positions need not match.
        EXPECT_EQ(TestSupport::ShownFragments(BoardPicture()).size(), grinding.size()) << "the sparks are lit again";
        hide("crusher", view, 1, nothingShown);
        EXPECT_FALSE(view.IsRegistered());
        // The crusher was halted, resumed and hidden, and none of these may count as its end.
        EXPECT_EQ(crusher.mFinishes, 0);
    }
}

} // namespace
