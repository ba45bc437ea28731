// The small power-up views (time add, rewind, frost bite, line savings, insta-frenzy, the chime's
// dragon trail, the sparkles and the Flying Vuxo) against a real engine, power-ups of their real
// classes that count what their view asks of them, and game time ticked by the test.
#include "animations/views/FlyingVuxoAnimationView.h"
#include "animations/views/FrenzyAnimationView.h"
#include "animations/views/FrostBiteAnimationView.h"
#include "animations/views/LineSavingsTrevalleAnimationView.h"
#include "animations/views/RewindAnimationView.h"
#include "animations/views/SingleChimeAnimationView.h"
#include "animations/views/SparkleAnimationView.h"
#include "animations/views/TimeAddAnimationView.h"
#include "animations/views/AmplifierAnimationView.h"
#include "board/Layout.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/FervoMatrix.h"
#include "game/core/GameTypes.h"
#include "game/core/Mino.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/powerups/PowerUpChime.h"
#include "game/powerups/PowerUpFlyingVuxo.h"
#include "game/powerups/PowerUpFrenzy.h"
#include "game/powerups/PowerUpFrostBite.h"
#include "game/powerups/PowerUpTimeAdd.h"
#include "runtime/GameMessaging.h"
#include "support/BoardAnimationFixture.h"
#include "support/BoardPicture.h"
#include "support/FakeAnimator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace RA = Zazi::RivoriApp;
namespace VD = Zazi::VududaDezor;
namespace RC = Zazi::RivoriCore;
using VD::MatrixAnimatorDetails;

// The engine messages the views send, in order, with the one-byte flag of the timer's.
class SmallViewTraffic : public Zazi::Messaging::IHandler {
public:
    // Count returns 0 for an id that is not listed here, whatever the views send, so a test that
    // looks for another message must add it first.
    static constexpr uint32_t kIds[] = {VD::kMsgEffectEngineWait,      VD::kMsgEffectEngineGravitate,
                                        VD::kMsgEffectEngineEliminate, RC::kMsgActionStartTimer,
                                        RC::kMsgMatrixChanged,         RC::kMsgTimerShowTime,
                                        RC::kMsgTimerShowFillGlow,     RC::kMsgScoreAnimationResult,
                                        RC::kMsgScorePopUpStyle,       VD::kMsgEffectCellReached};

    SmallViewTraffic() {
        for (uint32_t id : kIds) RC::EngineMessaging::GetServer()->AddHandler(this, id, false, -10);
    }
    // The handler sits under ten ids, so it is removed from all of them at once. The server is
    // tested for null before it is used.
    ~SmallViewTraffic() override {
        if (Zazi::Messaging::Server* server = RC::EngineMessaging::GetServer()) server->RemoveHandlerFromAll(this);
    }
    // The id alone decides how data is cast, and for ids without a branch here data is not
    // touched. Payloads are copied during the call because a sender may pass the address of a
    // local, as the tests below do with their cells.
    bool HandleMessage(unsigned int id, void* data) override {
        mIds.push_back(id);
        if (id == RC::kMsgTimerShowTime) mFlashes.push_back(*static_cast<const uint8_t*>(data));
        if (id == RC::kMsgScoreAnimationResult) mPopUps.push_back(*static_cast<const RC::ScoreAnimationResult*>(data));
        if (id == VD::kMsgEffectCellReached) {
            const auto* cell = static_cast<const VD::CellPayload*>(data);
            mCells.emplace_back(cell->mColumn, cell->mRow);
        }
        return false;
    }
    int Count(uint32_t id) const {
        int n = 0;
        for (uint32_t seen : mIds) n += seen == id;
        return n;
    }
    std::vector<uint32_t> mIds;
    std::vector<uint8_t> mFlashes;
    std::vector<RC::ScoreAnimationResult> mPopUps;
    std::vector<std::pair<int32_t, int32_t>> mCells;
};

using TestSupport::BoardPicture;

// Holds one view at a time and the record of its messages, on top of the base fixture's engine,
// sounds and ticks. A test calls Make, hands the view an animator through RequestView and ticks
// until that animator is finished.
class SmallPowerUpViewsTest : public TestSupport::BoardAnimationFixture {
protected:
    // The view goes first and the base fixture last, because the view was built on the engine that
    // the base provides. mView is null here when the test made no view or has already dropped it.
    void TearDown() override {
        if (mView) {
            mView->Deactivate();
            mView->Release();
            mView.reset();
        }
        mTraffic.reset();
        TestSupport::BoardAnimationFixture::TearDown();
    }
    // Call Drop before making a second view in the same test, since reset alone neither
    // deactivates nor releases the earlier one. The traffic record is created after Activate, so a
    // first view's set-up messages are not in it; a record that already exists is kept with all
    // its entries.
    template <class View, class... Args>
    View& Make(Args... args) {
        auto* view = new View(mEngine.get(), nullptr, args...);
        mView.reset(view);
        view->Init();
        view->Activate();
        if (!mTraffic) mTraffic = std::make_unique<SmallViewTraffic>();
        return *view;
    }
    // Needs a view in mView. References returned by Make dangle afterwards.
    void Drop() {
        mView->Deactivate();
        mView->Release();
        mView.reset();
    }
    VD::FervoMatrix& Matrix() { return *mEngine->GetFervoMatrix(); }
    // Returns null, with no colour set, when the matrix creates no mino for the cell.
    RC::Mino* Fill(int32_t column, int32_t row, int32_t colour = 2) {
        RC::Mino* mino = Matrix().CreateAt(RC::Mino::kKindNormal, column, row);
        if (mino) mino->mColour = colour;
        return mino;
    }
    // The ids sent from index on, in order.
    std::vector<uint32_t> IdsFrom(size_t index) const {
        // The index is a size of mIds noted earlier, so it may equal the present size, which gives
        // an empty list, but must not exceed it.
        return std::vector<uint32_t>(mTraffic->mIds.begin() + static_cast<std::ptrdiff_t>(index), mTraffic->mIds.end());
    }
    // Counts from the last time mTicks was set to 0. A tick is 30 ms, so 17 ticks give 510.
    int32_t ElapsedMs() const { return mTicks * kTickMs; }

    std::unique_ptr<RA::BasePowerUpAnimationView> mView;
    std::unique_ptr<SmallViewTraffic> mTraffic;
};

// ---- Time add and rewind ----

class CountingTimeAdd : public VD::PowerUpTimeAdd {
public:
    CountingTimeAdd(VD::IEffectEngine* engine, int32_t type)
        : PowerUpTimeAdd(1, engine, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindPowerUp, type)) {}
    // The base versions are not called, so a request to add a second changes this counter and not
    // the game's time.
    void AddSecond() override { ++mSeconds; }
    void Finish() override { ++mFinishes; }
    int mSeconds = 0;
    int mFinishes = 0;
};

TEST_F(SmallPowerUpViewsTest, TimeAddAddsASecondOnEveryOtherFlashAndEndsOneTickAfterTheLast) {
    struct Case {
        int32_t type;
        int seconds;
        int endMs;
    };
    // The end times follow from the flashes. Six seconds need 11 flashes after the start's (1, 0,
    // 1 ... 1), the last at 11 * 60 = 660 ms, and the end comes one 30 ms tick later at 690. Nine
    // seconds need 17: 17 * 60 + 30 = 1050.
    for (const Case c : {Case{1, 6, 690}, Case{18, 9, 1050}}) {
        RA::TimeAddAnimationView& view = Make<RA::TimeAddAnimationView>(c.type);
        mTicks = 0;
        CountingTimeAdd timeAdd(mEngine.get(), c.type);
        // The sound count runs on from the first case to the second, so it is compared with its
        // value before the request.
        const int sounds = mSounds.CountPlayed(RA::TimeAddAnimationView::kSound);
        RequestView(&timeAdd);
        ASSERT_TRUE(view.IsStarted()) << c.type;
        EXPECT_EQ(mSounds.CountPlayed(RA::TimeAddAnimationView::kSound), sounds + 1);
        ASSERT_EQ(mTraffic->mFlashes.size(), 1u);
        EXPECT_EQ(mTraffic->mFlashes[0], 0) << "the highlight starts hidden";
        const int ticks = TickUntil([&] { return timeAdd.mFinishes > 0; }, 100);
        EXPECT_EQ(ticks * kTickMs, c.endMs) << c.type;
        EXPECT_EQ(timeAdd.mSeconds, c.seconds) << c.type;
        // The start's 0, then 1, 0, 1 ... once every 60 ms, a second with every 1.
        ASSERT_EQ(mTraffic->mFlashes.size(), static_cast<size_t>(1 + 2 * c.seconds - 1)) << c.type;
        for (size_t i = 1; i < mTraffic->mFlashes.size(); ++i) EXPECT_EQ(mTraffic->mFlashes[i], i % 2) << i;
        EXPECT_EQ(mTraffic->Count(RC::kMsgTimerShowFillGlow), 2) << "the overlay is hidden at the start and the end";
        EXPECT_FALSE(view.IsRegistered());
        // Further ticks show that no second is added once the power-up has been told to finish.
        Tick(5);
        EXPECT_EQ(timeAdd.mSeconds, c.seconds);
        // Make keeps an existing record, so without this reset the second case would begin with
        // the first one's 12 flashes and fail the size check above.
        mTraffic.reset();
        Drop();
    }
}

TEST_F(SmallPowerUpViewsTest, ASecondTimeAddInTheSameGameIsNoLongerHeldToTheShortestRun) {
    RA::TimeAddAnimationView& view = Make<RA::TimeAddAnimationView>(RA::TimeAddAnimationView::kTypeId);
    CountingTimeAdd first(mEngine.get(), 1);
    RequestView(&first);
    TickUntil([&] { return first.mFinishes > 0; }, 100);
    CountingTimeAdd second(mEngine.get(), 1);
    RequestView(&second);
    const int ticks = TickUntil([&] { return second.mFinishes > 0; }, 100);
    EXPECT_EQ(second.mSeconds, 6);
    EXPECT_LT(ticks * kTickMs, 690) << "the carried-over time lets it end after its last second";
    // Six and not twelve: the steps are counted per run, although the elapsed time carries over
    // from the first.
    EXPECT_EQ(view.GetStepsAdded(), 6);

    // A view made for one kind leaves the other kind's request alone.
    CountingTimeAdd longer(mEngine.get(), 18);
    EXPECT_FALSE(view.Accepts(&longer));
    // This one has the type number 1 of the requests played above but is a finisher, so the kind
    // has to be compared as well as the type.
    TestSupport::FakeAnimator other(MatrixAnimatorDetails::kKindFinisher, 1);
    EXPECT_FALSE(view.Accepts(&other));
}

TEST_F(SmallPowerUpViewsTest, RewindPlaysItsSoundsAndLetsTheFinisherGoOnAfterOnePointSixSeconds) {
    RA::RewindAnimationView& view = Make<RA::RewindAnimationView>();
    TestSupport::FakeAnimator rewind(MatrixAnimatorDetails::kKindFinisher, 2);
    RequestView(&rewind);
    ASSERT_TRUE(view.IsStarted());
    EXPECT_EQ(mSounds.CountPlayed(RA::RewindAnimationView::kEntrySound), 1);
    mTicks = 0;
    const int mainAt = TickUntil([&] { return mSounds.CountPlayed(RA::RewindAnimationView::kMainSound) > 0; }, 100);
    // With 30 ms ticks, 33 of them make 990 ms, which is still short, and the 34th gives 1020.
    EXPECT_EQ(mainAt * kTickMs, 1020) << "the first tick past 999 ms";
    // Started again while still playing: the timing restarts, the entry is not heard again.
    RequestView(&rewind);
    EXPECT_EQ(mSounds.CountPlayed(RA::RewindAnimationView::kEntrySound), 1);
    const int endAt = TickUntil([&] { return rewind.mFinishes > 0; }, 100);
    // The 53rd tick after the restart stands at 1590 ms and the 54th at 1620. Had the timing not
    // restarted, the end would have come about a second earlier.
    EXPECT_EQ(endAt * kTickMs, 1620) << "the first tick past 1599 ms of the restarted run";
    // Once before the restart and once in the restarted run, unlike the entry sound.
    EXPECT_EQ(mSounds.CountPlayed(RA::RewindAnimationView::kMainSound), 2);
    EXPECT_FALSE(view.IsRegistered());
}

// ---- Frost bite and line savings ----

// An ice power-up of either kind whose cells the test fills; it counts its end and where the
// view's traffic stood then.
template <class Base>
class CountingIce : public Base {
public:
    // The traffic record is borrowed and may be null, in which case mIdsAtFinish stays 0. The
    // matrix is set here because Freeze works on it. Members of Base are reached through this-> as
    // Base is a template parameter.
    CountingIce(VD::FervoEngine* engine, int32_t type, const SmallViewTraffic* traffic)
        : Base(1, engine, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindPowerUp, type)), mTraffic(traffic) {
        this->mMatrix = engine->GetFervoMatrix();
    }
    // Hidden minos in every empty cell of the bottom rows, as the power-up lays them.
    void Freeze(int32_t rows) {
        for (int32_t row = 0; row < rows; ++row) {
            for (int32_t column = 0; column < this->mMatrix->GetWidth(); ++column) {
                // Filled cells are skipped and not listed. On a board ten wide, two rows with two
                // minos already in them give 20 - 2 = 18 placed cells.
                if (this->mMatrix->GetMino(column, row)) continue;
                RC::Mino* ice = this->mMatrix->CreateAt(RC::Mino::kKindGarbage, column, row);
                ice->mVisible = false;
                // The list is appended to, so a test that freezes a second time has to clear
                // mPlacedCells first.
                this->mPlacedCells.push_back({column, row});
            }
        }
    }
    void Finish() override {
        ++mFinishes;
        // If this number equals the size of mIds after the run, no recorded message followed the
        // end.
        mIdsAtFinish = mTraffic ? mTraffic->mIds.size() : 0;
    }
    const SmallViewTraffic* mTraffic;
    int mFinishes = 0;
    size_t mIdsAtFinish = 0;
};
using CountingFrostBite = CountingIce<VD::PowerUpFrostBite>;
using CountingLineSavings = CountingIce<VD::PowerUpLineSavingsTrevalle>;

TEST_F(SmallPowerUpViewsTest, FrostBiteBlowsCracksBurstsAndClosesWithEliminateTimerAndGravitationInOrder) {
    RA::FrostBiteAnimationView& view = Make<RA::FrostBiteAnimationView>();
    Fill(0, 0);
    Fill(3, 1);
    CountingFrostBite ice(mEngine.get(), 27, mTraffic.get());
    ice.Freeze(2);
    ASSERT_EQ(ice.mPlacedCells.size(), 18u);
    // Taken after the board is laid, so the comparison below covers just the messages of this run.
    const size_t before = mTraffic->mIds.size();
    RequestView(&ice);
    EXPECT_EQ(mSounds.CountPlayed(RA::FrostBiteAnimationView::kBreezeSound), 1);
    EXPECT_EQ(mTraffic->Count(VD::kMsgEffectEngineWait), 0) << "the power-up has held the engine";
    EXPECT_TRUE(view.GetWind().IsShown());

    std::vector<int32_t> phases;
    int copiesAt = -1;
    // The tick limit, 300 * 30 ms = 9 s, turns a run that does not end into a failed check instead
    // of an endless loop.
    while (ice.mFinishes == 0 && mTicks < 300) {
        Tick();
        // A phase is noted when it differs from the last one noted, so the list shows the order of
        // phases and not their lengths. The closing 0 is the phase seen after the tick in which
        // the run ended.
        if (phases.empty() || phases.back() != view.GetPhase()) phases.push_back(view.GetPhase());
        if (copiesAt < 0 && view.GetFrostPool().GetUsedCount() > 0) copiesAt = view.GetPhase();
    }
    ASSERT_EQ(ice.mFinishes, 1);
    EXPECT_EQ(phases, (std::vector<int32_t>{1, 2, 3, 4, 5, 0}));
    EXPECT_EQ(copiesAt, RA::FrostBiteAnimationView::kSecondCrack) << "the copies grow as the ice first cracks";
    EXPECT_EQ(mSounds.CountPlayed(RA::FrostBiteAnimationView::kBurstSound), 1);
    // The comparison is with the whole list from the request on, so an extra, missing or swapped
    // message among the recorded ids fails it.
    const std::vector<uint32_t> closing = {VD::kMsgEffectEngineEliminate, RC::kMsgActionStartTimer,
                                           VD::kMsgEffectEngineGravitate};
    ASSERT_EQ(ice.mIdsAtFinish, mTraffic->mIds.size()) << "the power-up hears of the end after the messages";
    EXPECT_EQ(IdsFrom(before), closing);
    // Freeze made these minos invisible, so it is the run that has shown them.
    for (const auto& [column, row] : ice.mPlacedCells) EXPECT_TRUE(Matrix().GetMino(column, row)->mVisible) << column;
    EXPECT_EQ(view.GetFrostPool().GetFreeCount(), RA::FrostBiteAnimationView::kFrostQuadCount);
    EXPECT_FALSE(view.GetFlash().IsShown());
    EXPECT_FALSE(view.IsRegistered());
}

TEST_F(SmallPowerUpViewsTest, IcePoolsNeverRunDryOverManyResetsAndRunsAndTakeNoMoreThanTheyHold) {
    // Five full rows of ice, reset as soon as the copies show, thirty times; then one run with
    // more listed cells than the pool holds.
    RA::FrostBiteAnimationView& frost = Make<RA::FrostBiteAnimationView>();
    CountingFrostBite ice(mEngine.get(), 27, nullptr);
    ice.Freeze(5);
    ASSERT_EQ(ice.mPlacedCells.size(), 50u);
    // Thirty runs of 50 copies ask for 1500 quads in all, so quads that were not given back would
    // soon make the used count fall short of 50.
    for (int run = 0; run < 30; ++run) {
        RequestView(&ice);
        ASSERT_GE(TickUntil([&] { return frost.GetFrostPool().GetUsedCount() > 0; }, 200), 0) << run;
        EXPECT_EQ(frost.GetFrostPool().GetUsedCount(), 50) << run;
        // The copies must be back in the pool as soon as this message has been sent, with no tick
        // in between. The Finish below then closes the run before the next request.
        RC::EngineMessaging::Send(RC::kMsgEndSequenceClearBlockers);
        EXPECT_EQ(frost.GetFrostPool().GetFreeCount(), RA::FrostBiteAnimationView::kFrostQuadCount) << run;
        frost.Finish();
    }
    while (ice.mPlacedCells.size() < 260) ice.mPlacedCells.push_back({4, 4});
    RequestView(&ice);
    TickUntil([&] { return frost.GetFrostPool().GetUsedCount() > 0; }, 200);
    EXPECT_EQ(frost.GetFrostPool().GetUsedCount(), RA::FrostBiteAnimationView::kFrostQuadCount);
    EXPECT_EQ(frost.GetFrostPool().GetFreeCount(), 0);
    // A run that was short of quads must still reach its end and return all it took.
    TickUntil([&] { return !frost.IsStarted(); }, 200);
    EXPECT_EQ(frost.GetFrostPool().GetFreeCount(), RA::FrostBiteAnimationView::kFrostQuadCount);
    Drop();

    RA::LineSavingsTrevalleAnimationView& savings = Make<RA::LineSavingsTrevalleAnimationView>();
    CountingLineSavings saved(mEngine.get(), 28, nullptr);
    saved.mPlacedCells = ice.mPlacedCells;
    // Cuts the list back to the first 50 entries, the real cells, and drops the repeated ones.
    saved.mPlacedCells.resize(50);
    for (int run = 0; run < 30; ++run) {
        RequestView(&saved);
        ASSERT_GE(TickUntil([&] { return savings.GetWhitePool().GetUsedCount() > 0; }, 200), 0) << run;
        EXPECT_EQ(savings.GetWhitePool().GetUsedCount(), 50) << run;
        // The quads come back through Hide here, where the frost bite gave them up on a message.
        savings.Hide();
        EXPECT_EQ(savings.GetWhitePool().GetFreeCount(), RA::LineSavingsTrevalleAnimationView::kWhiteQuadCount) << run;
        savings.Finish();
    }
}

TEST_F(SmallPowerUpViewsTest, LineSavingsLaysItsBricksCirclesFliesOffAndShowsTheFilledMinos) {
    RA::LineSavingsTrevalleAnimationView& view = Make<RA::LineSavingsTrevalleAnimationView>();
    // One filled cell of the ten leaves nine to freeze, hence the nine white copies expected
    // below.
    Fill(2, 0);
    CountingLineSavings saved(mEngine.get(), 28, mTraffic.get());
    saved.Freeze(1);
    const size_t before = mTraffic->mIds.size();
    RequestView(&saved);
    EXPECT_EQ(mSounds.CountPlayed(RA::LineSavingsTrevalleAnimationView::kSound), 1);
    EXPECT_TRUE(view.GetMascot().IsShown());
    EXPECT_FALSE(view.GetBrick(0).IsShown());
    std::vector<int32_t> phases;
    int bricksDoneAt = -1;
    std::vector<int32_t> frames;
    while (saved.mFinishes == 0 && mTicks < 400) {
        Tick();
        if (phases.empty() || phases.back() != view.GetPhase()) phases.push_back(view.GetPhase());
        if (frames.empty() || frames.back() != view.GetFrame()) frames.push_back(view.GetFrame());
        // Runs once, at the first tick that finds the row complete. It has to look then, as the
        // copies and bricks are gone again by the end of the run.
        if (bricksDoneAt < 0 && view.AreBricksDone()) {
            bricksDoneAt = mTicks;
            for (int32_t i = 0; i < RA::LineSavingsTrevalleAnimationView::kBrickCount; ++i)
                EXPECT_TRUE(view.GetBrick(i).IsShown()) << i;
            EXPECT_EQ(view.GetWhitePool().GetUsedCount(), 9) << "a white copy on each filled cell";
            EXPECT_EQ(view.GetPhase(), RA::LineSavingsTrevalleAnimationView::kCircle);
        }
    }
    ASSERT_EQ(saved.mFinishes, 1);
    // A brick every second tick (35 ms), the row done after the sixth.
    EXPECT_EQ(bricksDoneAt, 12);
    EXPECT_EQ(phases.front(), RA::LineSavingsTrevalleAnimationView::kFlyIn);
    // The fly-off is looked for anywhere in the list, as the phase after the last tick need not be
    // that one.
    EXPECT_NE(std::find(phases.begin(), phases.end(), RA::LineSavingsTrevalleAnimationView::kFlyOff), phases.end());
    // With fewer than four frames the whole list is compared, which fails the check without
    // stepping past its end.
    EXPECT_EQ(frames.size() > 3 ? std::vector<int32_t>(frames.begin(), frames.begin() + 4) : frames,
              (std::vector<int32_t>{1, 2, 3, 1})) << "the flame and laser flicker through three frames";
    EXPECT_EQ(IdsFrom(before), (std::vector<uint32_t>{RC::kMsgMatrixChanged, RC::kMsgActionStartTimer,
                                                       VD::kMsgEffectEngineGravitate}));
    for (const auto& [column, row] : saved.mPlacedCells) EXPECT_TRUE(Matrix().GetMino(column, row)->mVisible);
    EXPECT_FALSE(view.GetBrick(0).IsShown()) << "nothing of the view stays over the board";
    EXPECT_EQ(view.GetWhitePool().GetFreeCount(), RA::LineSavingsTrevalleAnimationView::kWhiteQuadCount);
}

// ---- Insta-frenzy ----

class CountingFrenzy : public VD::PowerUpFrenzy {
public:
    explicit CountingFrenzy(VD::IEffectEngine* engine)
        : PowerUpFrenzy(1, engine, Details()) {
        // The rows to convert are set by hand, so the view finds a range without the power-up
        // working one out.
        mFirstRow = kFirstConvertedRow;
        mLastRow = kLastConvertedRow;
    }
    // Static because it is called in the initialiser of the base class, before the members of this
    // object exist.
    static MatrixAnimatorDetails Details() {
        MatrixAnimatorDetails details(MatrixAnimatorDetails::kKindPowerUp, 19);
        details.AddCell(0, 0);
        return details;
    }
    void Finish() override { ++mFinishes; }
    int mFinishes = 0;
};

TEST_F(SmallPowerUpViewsTest, InstaFrenzyConvertsColumnPairsFromTheOutsideInPoppingEachCellAndEndsAfterItsFrenzy) {
    for (int32_t row = 0; row < 5; ++row)
        for (int32_t column = 0; column < 10; ++column) Fill(column, row, column % 6);
    // The view is made after the board is filled, and the record of messages after the view.
    RA::FrenzyAnimationView& view = Make<RA::FrenzyAnimationView>();
    CountingFrenzy frenzy(mEngine.get());
    RequestView(&frenzy);
    EXPECT_EQ(mTraffic->Count(VD::kMsgEffectEngineWait), 1);
    EXPECT_EQ(mSounds.CountPlayed(RA::FrenzyAnimationView::kSound), 1);
    EXPECT_TRUE(view.GetSparkle(false).IsShown());
    std::vector<std::pair<int32_t, int32_t>> pairs;
    std::vector<int32_t> leftFrames;
    const int32_t gravitateBefore = mTraffic->Count(VD::kMsgEffectEngineGravitate);
    // Each turn compares the number of converted cells before and after one tick, so a step of the
    // conversion is checked in the tick in which it happens.
    while (frenzy.mFinishes == 0 && mTicks < 200) {
        const size_t cells = mTraffic->mCells.size();
        Tick();
        leftFrames.push_back(view.GetLeftFrame());
        if (mTraffic->mCells.size() == cells) continue;
        EXPECT_EQ(mTraffic->mCells.size() - cells, 10u) << "two columns of five rows";
        EXPECT_EQ(view.GetPopsShown(), 10) << "one pop per converted cell";
        // The first and the last cell reported in a step give its two columns. The first step
        // reports column 0 first and column 9 last, which makes the pair {0, 9}.
        pairs.emplace_back(mTraffic->mCells[cells].first, mTraffic->mCells.back().first);
    }
    ASSERT_EQ(frenzy.mFinishes, 1);
    EXPECT_EQ(pairs, (std::vector<std::pair<int32_t, int32_t>>{{0, 9}, {1, 8}, {2, 7}, {3, 6}, {4, 5}}));
    // The 51st tick: 50 * 30 = 1500 ms starts the frenzy and one more tick makes 1530.
    EXPECT_EQ(mTicks * kTickMs, 1530) << "the frenzy at 1.5 s, the end one tick later";
    // The mino at column 3 was filled with colour 3 % 6 = 3, and the conversion has replaced that.
    EXPECT_EQ(Matrix().GetMino(3, 2)->mColour, VD::PowerUpFrenzy::kConvertedColour);
    EXPECT_EQ(mTraffic->Count(VD::kMsgEffectEngineGravitate), gravitateBefore + 1);
    EXPECT_TRUE(mEngine->GetFrenzy()->IsActive()) << "the power-up started the frenzy";
    EXPECT_FALSE(view.GetSparkle(false).IsShown());
    // One frame a tick, twelve frames round.
    ASSERT_GE(leftFrames.size(), 13u);
    // The next frame is the previous one modulo 12, plus 1: frame 5 gives 6 and frame 12 gives 1.
    // Thirteen entries cover one full round.
    for (size_t i = 1; i < 13; ++i) EXPECT_EQ(leftFrames[i], leftFrames[i - 1] % 12 + 1) << i;
}

TEST_F(SmallPowerUpViewsTest, InstaFrenzyShowsNoMorePopsThanItHasQuadsAndStopsPoppingWhenReset) {
    RA::FrenzyAnimationView& view = Make<RA::FrenzyAnimationView>();
    CountingFrenzy frenzy(mEngine.get());
    RequestView(&frenzy);
    // The cells are sent by hand with no tick in between, so no pop can end and free its quad. The
    // index becomes a cell by tens: 12 is column 2, row 1.
    for (int i = 0; i < 25; ++i) {
        VD::CellPayload cell{i % 10, i / 10};
        RC::EngineMessaging::Send(VD::kMsgEffectCellReached, &cell);
    }
    EXPECT_EQ(view.GetPopsShown(), RA::FrenzyAnimationView::kPopCount);
    EXPECT_EQ(view.GetSkippedPops(), 5) << "the conversions past the twentieth pop show none";
    // The last of the twenty is in use, so the limit is reached and not just counted.
    EXPECT_TRUE(view.GetPop(19).IsShown());

    // Reset in the middle of a run, with all twenty pops showing.
    RC::EngineMessaging::Send(RC::kMsgEndSequenceClearBlockers);
    EXPECT_FALSE(view.GetPop(0).IsShown());
    EXPECT_FALSE(view.IsRegistered());
    const int gravitate = mTraffic->Count(VD::kMsgEffectEngineGravitate);
    // 80 ticks are 2400 ms, well past the 1530 ms at which a run left alone would have ended.
    Tick(80);
    EXPECT_EQ(frenzy.mFinishes, 0);
    EXPECT_EQ(mTraffic->Count(VD::kMsgEffectEngineGravitate), gravitate) << "a reset run sends no end";
    // A conversion reported after the reset must not bring a pop back.
    VD::CellPayload late{1, 1};
    RC::EngineMessaging::Send(VD::kMsgEffectCellReached, &late);
    EXPECT_EQ(view.GetPopsShown(), 0) << "no pops once reset";
}

// ---- The chime's dragon trail ----

class ChimeBands : public VD::PowerUpChime {
public:
    ChimeBands(VD::IEffectEngine* engine, int32_t items)
        : PowerUpChime(1, engine, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindPowerUp, 29)) {
        mScoreItems = items;
        // Band 0 scores 1000, band 1 scores 750 and so on down by 250, so a trail that reads the
        // wrong band shows a different number of points.
        for (int32_t band = 0; band < kBandCount; ++band) mBandScores[band] = 1000 - 250 * band;
    }
};

// Tests a single trail without its parent. The trail lives in mTrail, since its constructor takes
// the engine and a band index, which does not fit Make.
class DragonTrailTest : public SmallPowerUpViewsTest {
protected:
    RA::SingleChimeAnimationView& Trail(int32_t index) {
        mTrail = std::make_unique<RA::SingleChimeAnimationView>(mEngine.get(), index);
        mTrail->Init();
        mTrail->Activate();
        if (!mTraffic) mTraffic = std::make_unique<SmallViewTraffic>();
        return *mTrail;
    }
    // The trail goes before the base TearDown, because it was built on the engine as well.
    void TearDown() override {
        if (mTrail) mTrail->Release();
        mTrail.reset();
        SmallPowerUpViewsTest::TearDown();
    }
    // Whether a point is the centre of a cell that holds a mino.
    bool OverMino(float x, float y) {
        for (int32_t row = 0; row < Matrix().GetHeight(); ++row) {
            for (int32_t column = 0; column < Matrix().GetWidth(); ++column) {
                RA::Layout::CellPoint centre;
                RA::Layout::GetCellCenter(centre, static_cast<float>(column), static_cast<float>(row));
                if (centre.x == static_cast<int32_t>(x) && centre.y == static_cast<int32_t>(y))
                    return Matrix().GetMino(column, row) != nullptr;
            }
        }
        return false;
    }
    std::unique_ptr<RA::SingleChimeAnimationView> mTrail;
};

TEST_F(DragonTrailTest, SparklesGlitterOnlyOverTheBandsMinosAndTheBurstSharesThePoints) {
    // Band 0 (rows 0-4) holds minos in columns 3 and 7 only.
    for (int32_t row = 0; row < 5; ++row) {
        Fill(3, row);
        Fill(7, row);
    }
    Fill(5, 9);
    RA::SingleChimeAnimationView& trail = Trail(0);
    ChimeBands chime(mEngine.get(), 5);
    trail.Start(&chime, false);
    EXPECT_EQ(trail.GetPoints(), 1000);
    int shown = 0;
    bool startedNext = false;
    bool trailDone = false;
    while (!trail.IsFinished() && mTicks < 300) {
        Tick();
        // These two are latched because they hold for part of the flight and may be false again
        // when the loop ends.
        startedNext = startedNext || trail.MayNextStart();
        trailDone = trailDone || trail.IsTrailDone();
        for (int32_t i = 0; i < RA::SingleChimeAnimationView::kSparkleCount; ++i) {
            if (!trail.GetSparkle(i).IsShown()) continue;
            // Counted so that the test cannot pass merely because no sparkle was ever shown and
            // checked.
            ++shown;
            EXPECT_TRUE(OverMino(trail.GetSparkle(i).GetLocalX(), trail.GetSparkle(i).GetLocalY())) << "tick " << mTicks;
        }
    }
    ASSERT_TRUE(trail.IsFinished());
    EXPECT_TRUE(trailDone) << "the chevrons ran past the band before the dragon left";
    EXPECT_EQ(trail.GetTrailColumn(), -1) << "the trail is reset once its dragon has gone";
    EXPECT_GT(shown, 0);
    EXPECT_TRUE(startedNext) << "a trail that is not the lead lets the next start while it waits";
    ASSERT_EQ(mTraffic->mPopUps.size(), 5u);
    EXPECT_EQ(mTraffic->Count(RC::kMsgScorePopUpStyle), 5);
    RA::Layout::CellPoint left, right;
    // Band 0 covers rows 0 to 4 and the board ten columns, so the middle of the band lies in row
    // 2, halfway between the centres of columns 4 and 5.
    RA::Layout::GetCellCenter(left, 4.0f, 2.0f);
    RA::Layout::GetCellCenter(right, 5.0f, 2.0f);
    for (size_t k = 0; k < 5; ++k) {
        int32_t dx = 0, dy = 0;
        RA::AmplifierAnimationView::GetItemOffset(static_cast<int32_t>(k), dx, dy);
        // The band's 1000 points are shared among the 5 items: 1000 / 5 = 200.
        EXPECT_EQ(mTraffic->mPopUps[k].mPoints, 200);
        EXPECT_EQ(mTraffic->mPopUps[k].mAddToScore, 0);
        EXPECT_EQ(mTraffic->mPopUps[k].mForce, 1);
        // The pop-ups must come in item order, as the k-th is compared with the k-th offset. The
        // offset is scaled to the content before it is added to the middle of the band.
        EXPECT_FLOAT_EQ(mTraffic->mPopUps[k].mX, static_cast<float>((left.x + right.x) / 2) + RA::Layout::ApplyContentScale(dx));
        EXPECT_FLOAT_EQ(mTraffic->mPopUps[k].mY, static_cast<float>((left.y + right.y) / 2) + RA::Layout::ApplyContentScale(dy));
    }
    EXPECT_FALSE(trail.IsRegistered()) << "the trail leaves game time once its dragon has gone";
    EXPECT_TRUE(trail.IsFinished()) << "and keeps its finished flag for the parent";
}

TEST_F(DragonTrailTest, OddTrailsFlyLeftOverTheirOwnBandAndAnEmptyBandOrNoCountShowsNothing) {
    Fill(4, 2);  // band 0 only
    RA::SingleChimeAnimationView& trail = Trail(1);
    // Row 7 is the middle of band 1, rows 5 to 9. Column 10 is one past the right edge, where a
    // trail flying left begins; trail 0 rests at -1, one before the left edge.
    EXPECT_EQ(trail.GetTrailRow(), 7);
    EXPECT_EQ(trail.GetTrailColumn(), 10);
    ChimeBands chime(mEngine.get(), 0);
    trail.Start(&chime, false);
    int shown = 0;
    float lastX = trail.GetX();
    bool movedLeft = true;
    bool burst = false;
    while (!trail.IsFinished() && mTicks < 300) {
        Tick();
        burst = burst || trail.IsBurstDone();
        for (int32_t i = 0; i < RA::SingleChimeAnimationView::kSparkleCount; ++i) shown += trail.GetSparkle(i).IsShown();
        // A move to the right is allowed in the idle state, so that the trail may be put back to
        // its place once the flight is over.
        if (trail.GetX() > lastX && trail.GetState() != RA::SingleChimeAnimationView::kIdle) movedLeft = false;
        lastX = trail.GetX();
    }
    ASSERT_TRUE(trail.IsFinished());
    EXPECT_TRUE(movedLeft);
    EXPECT_EQ(shown, 0) << "band 1 holds no mino";
    // An empty band and a count of none still let the burst and the flight run to their end, so
    // the trail does not get stuck.
    EXPECT_TRUE(burst);
    EXPECT_TRUE(mTraffic->mPopUps.empty()) << "a count of none sends no pop-up";
}

TEST_F(DragonTrailTest, TheLeadHoldsOnceAndATrailNotStartedStaysOutOfGameTimeOnResume) {
    RA::SingleChimeAnimationView& trail = Trail(0);
    ChimeBands chime(mEngine.get(), 5);
    // Resume must not register a trail that was idle when it was paused.
    trail.Pause();
    trail.Resume();
    EXPECT_FALSE(trail.IsRegistered()) << "an idle trail is not stepped";
    Tick(10);
    EXPECT_EQ(trail.GetTrailColumn(), -1) << "its sparkles have not moved";

    trail.Start(&chime, true);
    int holds = 0;
    int previous = trail.GetState();
    bool mayStartBeforeHold = false;
    while (!trail.IsFinished() && mTicks < 400) {
        Tick();
        // Counts entries into the hold and not the ticks spent there, by comparing with the state
        // of the tick before.
        if (trail.GetState() == RA::SingleChimeAnimationView::kHolding && previous != RA::SingleChimeAnimationView::kHolding) ++holds;
        // The hold is counted on the line above first, so permission given in the very tick in
        // which the hold begins is not taken as early.
        if (holds == 0 && trail.MayNextStart()) mayStartBeforeHold = true;
        previous = trail.GetState();
    }
    EXPECT_EQ(holds, 1);
    EXPECT_FALSE(mayStartBeforeHold) << "the lead lets the next trail go only while holding";
    // The lead role ends with the run, so the next Start decides it afresh.
    EXPECT_FALSE(trail.IsLead());

    // Hidden in flight, as the game's end hides the board's views: the dragon goes at once.
    trail.Start(&chime, false);
    // 600 ms is enough to have the dragon on the board, which the check below confirms before Hide
    // is tried.
    Tick(20);
    ASSERT_FALSE(TestSupport::BoardPicture().empty()) << "in flight";
    trail.Hide();
    EXPECT_TRUE(TestSupport::BoardPicture().empty());
    EXPECT_EQ(trail.GetState(), RA::SingleChimeAnimationView::kIdle);
    EXPECT_FALSE(trail.IsRegistered());
}

// ---- Sparkles ----

TEST_F(SmallPowerUpViewsTest, SparklesStayInTheirAreaFreezeWhilePausedAndAnEmptyAreaPlacesNone) {
    // Made directly and not through Make, since this view takes no engine. The test therefore has
    // to release it itself at the end.
    RA::SparkleAnimationView sparkle;
    sparkle.Init();
    sparkle.Activate();
    sparkle.Start(100.7f, 200.2f, 50.0f, 40.0f, 300);
    EXPECT_FALSE(sparkle.IsFree());
    // The position is cut to whole pixels, 100.7 to 100, so the area runs from 100 up to but not
    // including 150 across, and from 200 up to 240 down.
    EXPECT_EQ(sparkle.GetX(), 100);
    auto inside = [&] {
        for (int32_t i = 0; i < RA::SparkleAnimationView::kSparkleCount; ++i) {
            RA::UI::UrlQuad& quad = sparkle.GetSparkle(i);
            // A hidden quad counts as outside, so the check asks for all sparkles to be shown as
            // well as placed correctly.
            if (!quad.IsShown()) return false;
            if (quad.GetLocalX() < 100.0f || quad.GetLocalX() >= 150.0f) return false;
            if (quad.GetLocalY() < 200.0f || quad.GetLocalY() >= 240.0f) return false;
        }
        return true;
    };
    EXPECT_TRUE(inside());
    Tick(4);
    EXPECT_TRUE(inside()) << "sparkles move on only inside their area";
    sparkle.Pause();
    const int32_t elapsed = sparkle.GetElapsedMs();
    // 600 ms, twice the whole duration, would have ended the run had the time not stood still.
    Tick(20);
    EXPECT_EQ(sparkle.GetElapsedMs(), elapsed) << "the time stands while paused";
    EXPECT_FALSE(sparkle.IsFree());
    sparkle.Resume();
    // Another 300 ms covers whatever was left of the run after the pause.
    Tick(10);
    EXPECT_FALSE(sparkle.GetSparkle(0).IsShown());
    EXPECT_FALSE(sparkle.IsRegistered());

    // Zero width, zero height and a negative width: a random place cannot be picked in any of
    // them.
    for (const auto& [width, height] : {std::pair{0.0f, 40.0f}, std::pair{50.0f, 0.0f}, std::pair{-3.0f, 10.0f}}) {
        sparkle.Start(10.0f, 10.0f, width, height, 90);
        for (int32_t i = 0; i < RA::SparkleAnimationView::kSparkleCount; ++i) EXPECT_FALSE(sparkle.GetSparkle(i).IsShown());
        // Two ticks make 60 of the 90 ms, still inside the run, and two more make 120, past its
        // end.
        Tick(2);
        EXPECT_FALSE(sparkle.GetSparkle(0).IsShown());
        Tick(2);
        EXPECT_TRUE(sparkle.IsFree()) << "the time runs out as for any area";
    }

    // Hidden while it glitters: every sparkle goes and it takes no more game time.
    sparkle.Start(100.0f, 200.0f, 50.0f, 40.0f, 300);
    Tick(2);
    ASSERT_TRUE(sparkle.GetSparkle(0).IsShown());
    sparkle.Hide();
    for (int32_t i = 0; i < RA::SparkleAnimationView::kSparkleCount; ++i) EXPECT_FALSE(sparkle.GetSparkle(i).IsShown()) << i;
    EXPECT_FALSE(sparkle.IsRegistered());
    sparkle.Release();
}

// ---- Flying Vuxo ----

class CountingVuxo : public VD::PowerUpFlyingVuxo {
public:
    explicit CountingVuxo(VD::IEffectEngine* engine)
        : PowerUpFlyingVuxo(1, engine, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindPowerUp, 25)) {}
    // Counts the end without calling the base, so the power-up's own ending does not run.
    void Finish() override { ++mFinishes; }
    int mFinishes = 0;
};

TEST_F(SmallPowerUpViewsTest, FlyingVuxoGlidesSwaysAndLeavesWhileTheLogoPulsesAndTheSparklesPlay) {
    RA::FlyingVuxoAnimationView& view = Make<RA::FlyingVuxoAnimationView>();
    CountingVuxo vuxo(mEngine.get());
    RequestView(&vuxo);
    ASSERT_TRUE(view.IsStarted());
    EXPECT_EQ(mSounds.CountPlayed(RA::FlyingVuxoAnimationView::kLoweringSound), 1);
    EXPECT_TRUE(view.GetMascot().IsShown());
    for (int32_t i = 0; i < RA::FlyingVuxoAnimationView::kTagCount; ++i) EXPECT_TRUE(view.GetTag(i).IsShown());
    int swayAt = -1, logoHiddenAt = -1, sparkleAt = -1;
    while (vuxo.mFinishes == 0 && mTicks < 300) {
        Tick();
        // The three times keep the first tick at which their condition holds, with -1 for not yet.
        if (swayAt < 0 && view.GetPhase() == RA::FlyingVuxoAnimationView::kSwaying) swayAt = ElapsedMs();
        if (sparkleAt < 0 && !view.GetSparkle()->IsFree()) sparkleAt = ElapsedMs();
        // The step must be above 0, or the logo's hidden state before it first opens would be
        // taken for its leaving.
        if (logoHiddenAt < 0 && view.GetLogoStep() > 0 && !view.GetLogo().IsShown()) logoHiddenAt = ElapsedMs();
    }
    ASSERT_EQ(vuxo.mFinishes, 1);
    EXPECT_GE(swayAt, 500);
    EXPECT_LE(swayAt, 560) << "the glide in takes 500 ms";
    // The glide in, the sway and the glide out make 2800 ms. The upper limit allows four more
    // ticks of 30 ms, since a phase changes on a tick and can overrun its length.
    EXPECT_GE(ElapsedMs(), 500 + 1800 + 500);
    EXPECT_LE(ElapsedMs(), 500 + 1800 + 500 + 120);
    EXPECT_EQ(sparkleAt, 30) << "the logo flips open, with its sparkles, on the first tick";
    EXPECT_EQ(view.GetSparkle()->GetDurationMs(), RA::FlyingVuxoAnimationView::kSparkleMs);
    // 2300 ms is the end of the sway, 500 + 1800, so the logo closes during the glide out.
    EXPECT_GT(logoHiddenAt, 2300);
    EXPECT_LT(logoHiddenAt, ElapsedMs()) << "the logo is gone before the mascot has left";
    EXPECT_EQ(mSounds.CountPlayed(RA::FlyingVuxoAnimationView::kWipeOnSound), 1);
    EXPECT_EQ(mSounds.CountPlayed(RA::FlyingVuxoAnimationView::kWipeOffSound), 1);
    for (int32_t i = 0; i < RA::FlyingVuxoAnimationView::kTagCount; ++i) EXPECT_FALSE(view.GetTag(i).IsShown());
    EXPECT_FALSE(view.IsRegistered());
}

TEST_F(SmallPowerUpViewsTest, FlyingVuxosTagsDriftDownWithTheGravitationUnderWay) {
    RA::FlyingVuxoAnimationView& view = Make<RA::FlyingVuxoAnimationView>();
    CountingVuxo vuxo(mEngine.get());
    RequestView(&vuxo);
    Tick(2);
    // The tags are at rest first, so the later shift can come from the gravitation alone.
    const float still = view.GetTag(0).GetLocalY();
    Tick();
    ASSERT_FLOAT_EQ(view.GetTag(0).GetLocalY(), still) << "no gravitation, no drift";

    // A mino with a hole under it starts a gravitation whose row step is a part gone.
    Fill(4, 6);
    // The state is called directly to leave the engine part of the way through a row step, with no
    // need to play up to it.
    mEngine->OnStateGravitation(0, 30);
    const int32_t step = mEngine->GetGravitationTimePerRow();
    const int32_t timer = mEngine->GetGravitationTimer();
    ASSERT_GT(step, 0);
    // With a remainder of 0 the expected shift would be 0, and the test would prove nothing.
    ASSERT_GT(timer % step, 0);
    // The part of the row step that is gone, as a share of a cell in whole pixels. A timer of 130
    // with a step of 100 and a cell of 40 would give 30 / 100 * 40 = 12.
    const int32_t shift = static_cast<int32_t>(static_cast<float>(timer % step) / static_cast<float>(step) *
                                               static_cast<float>(RA::Layout::GetCellSize()));
    ASSERT_GT(shift, 0);
    float before[RA::FlyingVuxoAnimationView::kTagCount];
    for (int32_t i = 0; i < RA::FlyingVuxoAnimationView::kTagCount; ++i) before[i] = view.GetTag(i).GetLocalY();
    // A single tick, because the expected shift was worked out from the timer as it stood before
    // it.
    Tick();
    for (int32_t i = 0; i < RA::FlyingVuxoAnimationView::kTagCount; ++i)
        EXPECT_FLOAT_EQ(view.GetTag(i).GetLocalY() - before[i], static_cast<float>(shift)) << i;
}

TEST_F(SmallPowerUpViewsTest, FlyingVuxoTakesATagAwayWhenAMarkedMinoOfItsColumnsLands) {
    RA::FlyingVuxoAnimationView& view = Make<RA::FlyingVuxoAnimationView>();
    CountingVuxo vuxo(mEngine.get());
    RequestView(&vuxo);
    // The flag must be set before the landing is sent, as the view looks at the mino in the cell
    // when the message arrives.
    auto marked = [&](int32_t column, int32_t row) {
        RC::Mino* mino = Fill(column, row);
        mino->SetFlag(RC::kFlagLandingTrail, true);
        return mino;
    };
    auto land = [](int32_t column, int32_t row) {
        RC::CellPosition cell{column, row};
        RC::EngineMessaging::Send(RC::kMsgMinoLanded, &cell);
    };
    RC::Mino* first = marked(0, 0);
    Fill(2, 0);
    land(0, 0);
    land(2, 0);
    // Nothing was placed in this cell, so the view has to cope with a landing for which the matrix
    // has no mino.
    land(8, 8);
    EXPECT_TRUE(view.IsTagShown(0) && view.IsTagShown(1) && view.IsTagShown(2))
        << "column 0, an unmarked mino and an empty cell take no tag";
    EXPECT_FALSE(first->GetFlag(RC::kFlagLandingTrail)) << "the mark is cleared all the same";
    marked(1, 1);
    land(1, 1);
    EXPECT_FALSE(view.IsTagShown(0));
    EXPECT_FALSE(view.GetTag(0).IsShown());
    // Columns 1 and 2 both belong to tag 0, which is already gone, so the other two tags must
    // stay.
    RC::Mino* again = marked(2, 1);
    land(2, 1);
    EXPECT_FALSE(again->GetFlag(RC::kFlagLandingTrail)) << "a second marked mino of the range is still unmarked";
    EXPECT_TRUE(view.IsTagShown(1) && view.IsTagShown(2));
    // Column 5 belongs to tag 1 and column 9 to tag 2.
    marked(5, 0);
    land(5, 0);
    marked(9, 0);
    land(9, 0);
    EXPECT_FALSE(view.IsTagShown(1));
    EXPECT_FALSE(view.IsTagShown(2));
}

// ---- Halted and hidden ----

// Each view halted with the engine in the middle of its run: what it shows stays where it is, shown,
// however long the halt; after it the run goes on to its end. Hidden in the middle of a second run,
// it shows none of that run (the insta-frenzy keeps its sparkle columns) and leaves game time.
TEST_F(SmallPowerUpViewsTest, EachViewStandsStillWhileTheEngineHaltsGoesOnAfterAndShowsNothingOnceHidden) {
    const auto nothingShown = [] { return BoardPicture().empty(); };
    // Generic in the view and the animator, so the four blocks below share one sequence. A failed
    // ASSERT leaves this lambda and not the test, so the remaining views are still tried.
    auto check = [&](const char* name, auto& view, auto& animator, int ticksIn,
                     const std::function<void()>& prepare, const std::function<bool()>& cleared) {
        SCOPED_TRACE(name);
        // The board and the animator are set up again before each of the two runs, since the first
        // run changes them.
        prepare();
        RequestView(&animator);
        ASSERT_TRUE(view.IsStarted());
        Tick(ticksIn);
        const std::vector<std::vector<float>> running = BoardPicture();
        ASSERT_FALSE(running.empty());
        Zazi::GameFoundation::GameTimeSystem* time = Zazi::GameFoundation::GameTimeSystem::GetInstance();
        // Counts all entries of the time system, so the checks on it compare more and fewer rather
        // than exact numbers.
        const uint32_t takingTime = time->GetEntryCount();
        Halt();
        Tick();
        const std::vector<std::vector<float>> halted = BoardPicture();
        // Compares just what is shown, since positions may still differ by the tick that was
        // played. The picture taken here is the one that must not change during the rest of the
        // halt.
        EXPECT_EQ(TestSupport::ShownFragments(halted), TestSupport::ShownFragments(running)) << "what was shown stays shown";
        Tick();  // the time system lets go of what left it at its next tick
        const uint32_t haltedTakingTime = time->GetEntryCount();
        EXPECT_LT(haltedTakingTime, takingTime) << "and its parts take no game time";
        Tick(40);
        EXPECT_EQ(BoardPicture(), halted) << "nothing moves while halted";
        EXPECT_EQ(animator.mFinishes, 0);
        Unhalt();
        Tick(2);
        EXPECT_GT(time->GetEntryCount(), haltedTakingTime) << "its parts take game time again after the halt";
        bool moved = false;
        // Up to ten ticks are allowed, because a view may wait several ticks between two visible
        // changes.
        for (int tick = 0; tick < 10 && !moved; ++tick) {
            Tick();
            moved = BoardPicture() != halted;
        }
        EXPECT_TRUE(moved) << "it moves on after the halt";
        EXPECT_GT(TickUntil([&] { return animator.mFinishes > 0; }, 400), 0) << "and ends its run";

        prepare();
        RequestView(&animator);
        // The same number of ticks into the run as before, so Hide catches the view while it is
        // showing something.
        Tick(ticksIn);
        ASSERT_FALSE(BoardPicture().empty());
        view.Hide();
        // What counts as cleared is passed in, because the insta-frenzy leaves its sparkle columns
        // and the board does not become empty.
        EXPECT_TRUE(cleared()) << "hidden, it shows none of its run";
        EXPECT_FALSE(view.IsRegistered());
        const std::vector<std::vector<float>> hidden = BoardPicture();
        Tick(20);
        EXPECT_EQ(BoardPicture(), hidden) << "nor moves on";
        // The view is gone before the power-up, which is a local of the calling block and is
        // destroyed when that block ends.
        Drop();
    };
    {
        RA::FlyingVuxoAnimationView& view = Make<RA::FlyingVuxoAnimationView>();
        CountingVuxo vuxo(mEngine.get());
        check("flying vuxo", view, vuxo, 8, [] {}, nothingShown);
    }
    {
        RA::FrenzyAnimationView& view = Make<RA::FrenzyAnimationView>();
        CountingFrenzy frenzy(mEngine.get());
        // After 12 ticks the conversion of the filled rows is under way, long before the end at
        // 1530 ms.
        check("insta-frenzy", view, frenzy, 12, [&] {
            for (int32_t row = 0; row < 5; ++row)
                for (int32_t column = 0; column < 10; ++column) Fill(column, row, column % 6);
        }, [&] {
            for (int32_t i = 0; i < RA::FrenzyAnimationView::kPopCount; ++i) {
                if (view.GetPop(i).IsShown()) return false;
            }
            // The count has to be 0 along with the hidden quads, so the next run can start from
            // the first pop.
            return view.GetPopsShown() == 0;
        });
    }
    {
        RA::FrostBiteAnimationView& view = Make<RA::FrostBiteAnimationView>();
        CountingFrostBite ice(mEngine.get(), 27, nullptr);
        check("frost bite", view, ice, 30, [&] {
            Fill(0, 0);
            // Freeze appends to the list, so without this the second run would also carry the
            // cells of the first.
            ice.mPlacedCells.clear();
            ice.Freeze(2);
        }, nothingShown);
    }
    {
        RA::LineSavingsTrevalleAnimationView& view = Make<RA::LineSavingsTrevalleAnimationView>();
        CountingLineSavings saved(mEngine.get(), 28, nullptr);
        // Stopped at 14 ticks, just after the twelfth, by which the row of bricks is complete, so
        // bricks, white copies and mascot all have to stand still and later disappear.
        check("line savings", view, saved, 14, [&] {
            Fill(2, 0);
            saved.mPlacedCells.clear();
            saved.Freeze(1);
        }, nothingShown);
    }
}

} // namespace
