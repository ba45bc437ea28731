// The falling, collecting and coin views (golden mino, power shower, wild card, meteor storm,
// July Fourth, mino rain, power-up collection, the lucky seven and triple-I tails), played on
// game time ticked by the test against effects of their real classes.
#include "animations/FireworksLauncher.h"
#include "animations/views/GoldenMinoAnimationView.h"
#include "animations/views/JulyFourthAnimationView.h"
#include "animations/views/Lucky7TailAnimationView.h"
#include "animations/views/MeteorAnimationView.h"
#include "animations/views/MinoRainAnimationView.h"
#include "animations/views/PowerShowerAnimationView.h"
#include "animations/views/PowerUpClearAnimationView.h"
#include "animations/views/TripleITailAnimationView.h"
#include "animations/views/WildCardAnimationView.h"
#include "board/QuadTweeners.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoMatrix.h"
#include "game/core/FervoScore.h"
#include "game/core/GameTypes.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/powerups/FinisherMinoRain.h"
#include "game/powerups/FinisherPowerShower.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/powerups/PowerUpGoldenMino.h"
#include "game/powerups/PowerUpMeteor.h"
#include "game/powerups/PowerUpWildCard.h"
#include "game/powerups/WildCardBag.h"
#include "support/AllocationCounter.h"
#include "support/BoardAnimationFixture.h"
#include "support/BoardPicture.h"
#include "support/HelperStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace RA = Zazi::RivoriApp;
namespace VD = Zazi::VududaDezor;
namespace RC = Zazi::RivoriCore;
using VD::MatrixAnimatorDetails;

// What the views say on both servers: ids in order, with the payloads the tests read.
class FallTraffic : public Zazi::Messaging::IHandler {
public:
    // Count() can answer just for the ids listed here: a test that counts another id has to add it
    // to the list of the right server, or it reads 0 whatever the views send.
    FallTraffic() {
        for (uint32_t id : {uint32_t{VD::kMsgEffectEngineWait}, uint32_t{VD::kMsgEffectEngineGravitate},
                            uint32_t{RC::kMsgScorePopUpStyle}, uint32_t{RC::kMsgScoreAnimationResult}})
            RC::EngineMessaging::GetServer()->AddHandler(this, id, false, -10);
        for (uint32_t id : {uint32_t{RA::SingleGoldenMinoAnimationView::kGameMsgCoinsArrived},
                            uint32_t{RA::SingleWildCardClearAnimationView::kGameMsgSwell},
                            uint32_t{RA::PowerShowerAnimationView::kGameMsgHit}})
            Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(this, id, false, -10);
    }
    // The servers keep the raw pointer given to AddHandler, so the log takes itself off both
    // before it dies. Either server may be null here, hence the checks.
    ~FallTraffic() override {
        if (auto* engine = RC::EngineMessaging::GetServer()) engine->RemoveHandlerFromAll(this);
        if (auto* game = Zazi::GameFoundation::GameMessaging::GetServer()) game->RemoveHandlerFromAll(this);
    }
    // The id is logged before the payload is looked at, so a message with null data still counts
    // but adds no amount. Payload values are copied out, because senders may pass the address of a
    // local, as Land() does.
    bool HandleMessage(unsigned int id, void* data) override {
        mIds.push_back(id);
        if (id == RA::SingleGoldenMinoAnimationView::kGameMsgCoinsArrived && data)
            mCoins.push_back(*static_cast<const int32_t*>(data));
        if (id == RC::kMsgScoreAnimationResult && data)
            mPopUps.push_back(static_cast<const RC::ScoreAnimationResult*>(data)->mPoints);
        return false;
    }
    // The comparison adds 0 or 1 per logged id. The log is not cleared between the runs of a test,
    // so the result covers everything since SetUp.
    int Count(uint32_t id) const {
        int n = 0;
        for (uint32_t seen : mIds) n += seen == id;
        return n;
    }
    // One list for both servers, in order of arrival.
    std::vector<uint32_t> mIds;
    std::vector<int32_t> mCoins;
    std::vector<int32_t> mPopUps;
};

// The fireworks of the July Fourth view, counted instead of drawn.
class CountingLauncher : public RA::IFireworksLauncher {
public:
    // The launcher counts the new view and keeps no pointer to it, so it never deletes it.
    RA::CoBaseView* MakeFireworks() override {
        ++mMade;
        return new RA::CoBaseView();
    }
    // The size of mLaunched is the number of launches, and its entries are the amounts asked for.
    // The view passed in is not looked at.
    void Launch(RA::CoBaseView*, int32_t count) override { mLaunched.push_back(count); }
    int mMade = 0;
    std::vector<int32_t> mLaunched;
};

// A golden mino clear with its cells and reward set by hand, instead of being found on a board.
// The view under test reads the inherited mPositions and mCoins.
class CountingGoldenMino : public VD::PowerUpGoldenMino {
public:
    CountingGoldenMino(VD::IEffectEngine* engine, std::initializer_list<std::pair<int32_t, int32_t>> cells, int32_t coins)
        : PowerUpGoldenMino(1, engine, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindPowerUp, 36)) {
        for (const auto& cell : cells) mPositions.push_back(cell);
        mCoins = coins;
    }
    // The base Finish() is not called. The effect stays as it is and a second call shows up as 2,
    // so a test can tell "ended once" from "ended twice".
    void Finish() override { ++mFinishes; }
    int mFinishes = 0;
};

// The same counting for effects that need no cells. Effect must be constructible from an id, an
// engine and details; kind and type go into the details unchanged, and other fields are set by the
// test.
template <class Effect>
class Counting : public Effect {
public:
    Counting(VD::IEffectEngine* engine, int32_t kind, int32_t type) : Effect(1, engine, MatrixAnimatorDetails(kind, type)) {}
    void Finish() override { ++mFinishes; }
    int mFinishes = 0;
};

// Tests build a view with Make(), hand it an effect with RequestView() and move game time with
// Tick(). Effects are mostly locals of the test body while views live until TearDown, so a run
// should be ended or reset before its effect goes out of scope.
class FallingViewsTest : public TestSupport::BoardAnimationFixture {
protected:
    // FallTraffic registers in its constructor, so it is made after the base set-up and dropped
    // before the base tear-down.
    void SetUp() override {
        TestSupport::BoardAnimationFixture::SetUp();
        mTraffic = std::make_unique<FallTraffic>();
    }
    // Views are taken down last made first, with the steps of Make() undone in reverse: hide,
    // deactivate, release. They are deleted while the traffic log, the launcher pointer, the
    // helper manager and the base fixture's engine are all still in place, so the order of the
    // lines below matters.
    void TearDown() override {
        for (auto it = mViews.rbegin(); it != mViews.rend(); ++it) {
            (*it)->Hide();
            (*it)->Deactivate();
            (*it)->Release();
        }
        mViews.clear();
        mTraffic.reset();
        // The launcher is a global pointer that a test may have set to one of its own locals;
        // clearing it keeps the next test from using it.
        RA::IFireworksLauncher::Set(nullptr);
        RA::FervoHelperManager::DestroyInstance();
        TestSupport::BoardAnimationFixture::TearDown();
    }

    // mViews owns the view from before Init() on, so TearDown finds it even when the test stops
    // early. The reference stays good until then: the vector may grow, but it holds pointers and
    // the view itself does not move.
    template <class View>
    View& Make() {
        auto* view = new View(mEngine.get(), nullptr);
        mViews.emplace_back(view);
        view->Init();
        view->Activate();
        view->Show();
        return *view;
    }
    RC::GroupMatrix& Matrix() { return *mEngine->GetMatrix(); }
    // Null when the matrix creates no mino there. The colour depends on the cell alone, so the
    // same board can be built twice: column 7, row 2 gives 9 % 7 = 2. The falling flag is written
    // either way, and a test "lands" a mino by clearing it in place without moving it.
    RC::Mino* Fill(int32_t column, int32_t row, bool falling = false) {
        RC::Mino* mino = Matrix().CreateAt(RC::Mino::kKindNormal, column, row);
        if (mino) {
            mino->mColour = (column + row) % 7;
            mino->SetFlag(RC::kFlagFalling, falling);
        }
        return mino;
    }
    // The cell is a local, so its address holds only during Send(). Tests also read the effect of
    // a landing on the line after it, so handling has to happen inside the call.
    static void Land(int32_t column, int32_t row) {
        RC::CellPosition cell{column, row};
        RC::EngineMessaging::Send(RC::kMsgMinoLanded, &cell);
    }
    // Sounds played so far, of both kinds of play request.
    int CountSound(const std::string& name) const {
        int n = 0;
        for (const auto& request : mSounds.mRequests) n += (request.mId == 698 || request.mId == 699) && request.mName == name;
        return n;
    }
    // Tick numbers start at 1 and count from the call, not from the start of the test. Sounds
    // played earlier are left out by the count taken before each tick, and two plays in one tick
    // give that tick twice. The ticks are really spent: the caller goes on from where this stops.
    std::vector<int> TicksOfSound(const std::string& name, int ticks) {
        std::vector<int> at;
        for (int t = 1; t <= ticks; ++t) {
            const int before = CountSound(name);
            Tick();
            for (int n = CountSound(name) - before; n > 0; --n) at.push_back(t);
        }
        return at;
    }

    // Held by pointer so that a test can drop the log before its end, as the allocation test does.
    std::unique_ptr<FallTraffic> mTraffic;
    std::vector<std::unique_ptr<RA::BasePowerUpAnimationView>> mViews;
};

// ---- Golden mino ------------------------------------------------------------------------------

TEST_F(FallingViewsTest, GoldenMinoCoinsLeaveEightyMillisecondsApartAndPayOnceWhenTheFirstLands) {
    auto& view = Make<RA::GoldenMinoAnimationView>();
    // Four cells give four coins, while 40 is the reward of the whole clear: it is expected as one
    // payment, not as four of 10.
    CountingGoldenMino golden(mEngine.get(), {{2, 3}, {3, 3}, {4, 3}, {5, 3}}, 40);
    RequestView(&golden);
    ASSERT_TRUE(view.IsStarted());
    RA::SingleGoldenMinoAnimationView* flight = view.GetFlight(0);
    ASSERT_TRUE(flight->IsActive());
    // 80 ms between launches is three 30 ms ticks; the first waits its 80 ms too.
    const std::vector<int> launches = TicksOfSound(RA::SingleGoldenMinoAnimationView::kLaunchSound, 12);
    EXPECT_EQ(launches, (std::vector<int>{3, 6, 9, 12}));
    EXPECT_TRUE(flight->GetCoin(0).IsShown());
    EXPECT_TRUE(mTraffic->mCoins.empty()) << "nothing is paid before a coin lands";

    // Counting begins at tick 12, where TicksOfSound() stopped. With the launch at tick 3 the
    // flight took 12 + landed - 3 ticks; a result of 25, for instance, means 34 ticks, or 1020 ms.
    const int landed = TickUntil([&] { return !mTraffic->mCoins.empty(); }, 100);
    ASSERT_GT(landed, 0);
    // Coin 0 flew 1000 ms from tick 3; it is seen landed on the step after its arc ends.
    EXPECT_GE(12 + landed - 3, TestSupport::TicksFor(1000));
    EXPECT_LE(12 + landed - 3, TestSupport::TicksFor(1000) + 2);
    EXPECT_EQ(mTraffic->mCoins, (std::vector<int32_t>{40}));
    // The last coin leaves nine ticks after the first and lands as much later, so ten ticks are
    // enough for the clear to end.
    TickUntil([&] { return !view.IsStarted(); }, 10);
    EXPECT_EQ(mTraffic->mCoins.size(), 1u) << "745 comes once per clear";
    EXPECT_FALSE(flight->IsActive());
    for (int32_t i = 0; i < RA::SingleGoldenMinoAnimationView::kCoinCount; ++i) EXPECT_FALSE(flight->GetCoin(i).IsShown());
    EXPECT_EQ(golden.mFinishes, 1);
    EXPECT_FALSE(view.IsRegistered());
}

TEST_F(FallingViewsTest, GoldenMinoPaysTheRewardCopiedAtStartAndAnEmptyClearEndsAtOnce) {
    auto& view = Make<RA::GoldenMinoAnimationView>();
    // On the heap so that it can be freed in the middle of the run. The list type is spelled out
    // because make_unique cannot deduce a braced list.
    auto first = std::make_unique<CountingGoldenMino>(mEngine.get(), std::initializer_list<std::pair<int32_t, int32_t>>{{1, 1}}, 25);
    RequestView(first.get());
    Tick();
    CountingGoldenMino second(mEngine.get(), {{6, 2}}, 60);
    RequestView(&second);
    EXPECT_EQ(first->mFinishes, 1) << "the earlier clear is let go when the next one comes";
    // Its owner may now free it: the coins in the air must not read it again.
    first.reset();
    // Both amounts arrive, in the order of the requests, though the first effect is gone: the 25
    // can come only from what the view copied at the start.
    TickUntil([&] { return mTraffic->mCoins.size() == 2; }, 100);
    EXPECT_EQ(mTraffic->mCoins, (std::vector<int32_t>{25, 60}));
    TickUntil([&] { return !view.IsStarted(); }, 10);
    EXPECT_EQ(second.mFinishes, 1);

    CountingGoldenMino empty(mEngine.get(), {}, 10);
    RequestView(&empty);
    Tick();
    EXPECT_EQ(empty.mFinishes, 1) << "a clear without cells has no coin to wait for";
    EXPECT_FALSE(view.IsStarted());
    for (int32_t i = 0; i < RA::GoldenMinoAnimationView::kFlightCount; ++i) EXPECT_FALSE(view.GetFlight(i)->IsActive()) << i;
    // Forty ticks are 1200 ms, more than the 80 ms wait and 1000 ms flight of a first coin. A coin
    // wrongly sent by the empty clear would have paid by now.
    Tick(40);
    EXPECT_EQ(mTraffic->mCoins.size(), 2u);
}

// ---- Power shower -----------------------------------------------------------------------------

TEST_F(FallingViewsTest, PowerShowerLaysOutTheSameSkyForTheSameBoard) {
    struct Sky {
        // Parallel lists with one entry per star. The floats are compared exactly on purpose: the
        // same board has to give the same numbers, not merely close ones.
        std::vector<float> mX, mY, mScale;
        std::vector<int32_t> mDelays;
        bool operator==(const Sky& o) const { return mX == o.mX && mY == o.mY && mScale == o.mScale && mDelays == o.mDelays; }
    };
    // Each call makes a new view, so equal skies cannot come from positions left over in an old
    // one. The checks inside are EXPECT because ASSERT returns without a value and does not
    // compile in a lambda that returns a Sky.
    auto skyOf = [&]() {
        auto& view = Make<RA::PowerShowerAnimationView>();
        Counting<VD::FinisherPowerShower> shower(mEngine.get(), MatrixAnimatorDetails::kKindFinisher, 8);
        RequestView(&shower);
        // The stars are read on the very tick the stage changes, so that they are compared at the
        // same moment of each run.
        Tick(TestSupport::TicksFor(RA::PowerShowerAnimationView::kLaunchAtMs));
        EXPECT_EQ(view.GetStage(), RA::PowerShowerAnimationView::kStars);
        Sky sky;
        for (int32_t i = 0; i < RA::PowerShowerAnimationView::kStarCount; ++i) {
            sky.mX.push_back(view.GetStar(i).GetX());
            sky.mY.push_back(view.GetStar(i).GetY());
            sky.mScale.push_back(view.GetStar(i).GetScaleX());
            sky.mDelays.push_back(view.GetStarDelay(i));
        }
        // The run is cut while shower still exists; the view lives on until TearDown, the effect
        // only to the end of this lambda.
        view.Reset();
        return sky;
    };
    // Eleven minos for the first two skies, then two more in column 7 for the third. Nothing on
    // the board changes between the first two calls.
    for (int32_t column = 0; column < 10; ++column) Fill(column, 0);
    Fill(1, 1);
    const Sky first = skyOf();
    const Sky again = skyOf();
    EXPECT_TRUE(first == again) << "a replay of the board shows the same stars";
    Fill(7, 1);
    Fill(7, 2);
    const Sky other = skyOf();
    EXPECT_FALSE(first == other) << "another board, another sky";
    for (int32_t delay : first.mDelays) {
        EXPECT_GE(delay, 100);
        EXPECT_LE(delay, 3000);
    }
}

TEST_F(FallingViewsTest, PowerShowerBurstsOnEveryOneOfItsTwentyFiveViewsEachFromItsFirstFrame) {
    auto& view = Make<RA::PowerShowerAnimationView>();
    Counting<VD::FinisherPowerShower> shower(mEngine.get(), MatrixAnimatorDetails::kKindFinisher, 8);
    RequestView(&shower);
    // One landing more than there are bursts. Cells run along rows 3 to 5, so the last, i = 25, is
    // column 5, row 5. That extra landing still takes the mark off its mino, and the next-burst
    // index stays at the count instead of running past the array.
    for (int32_t i = 0; i < 26; ++i) {
        RC::Mino* mino = Fill(i % 10, 3 + i / 10);
        ASSERT_NE(mino, nullptr);
        // Set by hand, as no drop has run here. The mark is what makes a landing count: the call
        // on the empty cell further down has none to find.
        mino->mMarker = 1;
        Land(i % 10, 3 + i / 10);
        EXPECT_EQ(mino->mMarker, 0) << "a landing takes the dropped mark";
    }
    EXPECT_TRUE(view.HasHit());
    EXPECT_EQ(view.GetNextCollision(), RA::PowerShowerAnimationView::kCollisionCount);
    for (int32_t i = 0; i < RA::PowerShowerAnimationView::kCollisionCount; ++i)
        EXPECT_FALSE(view.GetCollision(i)->IsIdle()) << "burst " << i << " plays";
    // A cell without a dropped mino plays nothing.
    Land(0, 0);

    // No tick has passed since the landings, so burst 0 is still at the start of its frames and
    // the list below is complete.
    RA::PowerShowerCollisionAnimationView* burst = view.GetCollision(0);
    std::vector<int32_t> frames;
    for (int t = 0; t < 20 && !burst->IsIdle(); ++t) {
        Tick();
        // The tick that hides the burst adds nothing, which makes thirteen entries: frame 0 on
        // tick 1, frame 1 on ticks 2 and 3, and so on to frame 6 on ticks 12 and 13.
        if (burst->GetQuad().IsShown()) frames.push_back(burst->GetFrame());
    }
    EXPECT_TRUE(burst->IsIdle());
    // Every other tick a new frame; frame 7 hides the burst.
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}));
    // No tick follows, so the frame, the visibility and the image all have to be set by Start()
    // itself.
    burst->Start(4, 4);
    EXPECT_EQ(burst->GetFrame(), 0) << "a burst plays again from its first frame";
    EXPECT_TRUE(burst->GetQuad().IsShown());
    EXPECT_EQ(std::string(burst->GetQuad().GetImageName().c_str()), "collision01.tga");
}

TEST_F(FallingViewsTest, PowerShowerWithNoLandingEndsAtTheFirstSettleCheck) {
    auto& view = Make<RA::PowerShowerAnimationView>();
    Counting<VD::FinisherPowerShower> shower(mEngine.get(), MatrixAnimatorDetails::kKindFinisher, 8);
    RequestView(&shower);
    // The sound belongs to the request, before any time has passed.
    EXPECT_EQ(CountSound("SFX_Starfall"), 1);
    EXPECT_EQ(shower.mPhase, 0);
    // The three waits are turned into ticks one by one, as each begins on a tick: 1500 ms is
    // exactly 50 ticks, but 2000 ms is no whole number of them. The limit of 400 ticks is 12
    // seconds, well beyond the expected end.
    const int ended = TickUntil([&] { return shower.mFinishes > 0; }, 400);
    // 1500 ms of aurora, 2000 ms of stars, 2000 ms before the settle check: 5500 ms.
    EXPECT_EQ(ended, TestSupport::TicksFor(1500) + TestSupport::TicksFor(2000) + TestSupport::TicksFor(2000));
    EXPECT_EQ(shower.mPhase, 2);
    EXPECT_EQ(mTraffic->Count(VD::kMsgEffectEngineGravitate), 1) << "the drop's end lets the engine go on";
    EXPECT_EQ(mTraffic->Count(RA::PowerShowerAnimationView::kGameMsgHit), 0) << "no landing, no hit sounds";
    EXPECT_FALSE(view.IsRegistered());
}

// ---- Wild card --------------------------------------------------------------------------------

TEST_F(FallingViewsTest, WildCardRevealsPlayTheirFourSwellsEveryTimeAndTheCardIsLetGoAtOnce) {
    auto& view = Make<RA::WildCardAnimationView>();
    RA::SingleWildCardClearAnimationView* reveal = view.GetReveal(0);
    // The width at rest, taken before the first run. Every later width is divided by it, so it
    // must not be zero.
    const float natural = reveal->GetQuad().GetWidth();
    ASSERT_GT(natural, 0.0f);
    // The same reveal object plays all four runs. A width or tween left over from one run would
    // show in the numbers of the next.
    for (int run = 0; run < 4; ++run) {
        Counting<VD::PowerUpWildCard> card(mEngine.get(), MatrixAnimatorDetails::kKindPowerUp, 26);
        card.mTriggerColumn = 3;
        card.mTriggerRow = 5;
        card.mTargetTypeId = 17;
        RequestView(&card);
        // Read with no tick in between, so the card is finished inside the request. That is why it
        // can be a local of the loop while its reveal plays on.
        EXPECT_EQ(card.mFinishes, 1) << "run " << run << ": the game does not wait for the reveal";
        ASSERT_FALSE(reveal->IsIdle()) << run;
        // Phases of 100 ms are four ticks: swell, settle, swell as the new icon, settle, end.
        std::vector<float> widths;
        int ticks = 0;
        // The cap turns a reveal that never goes idle into a failed check instead of an endless
        // loop. Widths are sampled at the end of each phase, on ticks 4, 8, 12 and 16; tick 17
        // ends the reveal.
        while (!reveal->IsIdle() && ticks < 40) {
            Tick();
            ++ticks;
            if (ticks % 4 == 0) widths.push_back(reveal->GetQuad().GetWidth() / natural);
        }
        EXPECT_TRUE(reveal->IsIdle()) << run;
        EXPECT_EQ(ticks, 17) << run;
        ASSERT_EQ(widths.size(), 4u) << run;
        const float large = RA::SingleWildCardClearAnimationView::kSwell;
        EXPECT_NEAR(widths[0], large, 0.01f) << "run " << run << " swells";
        EXPECT_NEAR(widths[1], 1.0f, 0.01f) << "run " << run << " settles";
        EXPECT_NEAR(widths[2], large, 0.01f) << "run " << run << " swells again";
        EXPECT_NEAR(widths[3], 1.0f, 0.01f) << "run " << run << " settles again";
        EXPECT_FLOAT_EQ(reveal->GetQuad().GetWidth(), natural) << run;
        EXPECT_FALSE(reveal->GetQuad().IsShown());
    }
    // One message per run, not per swell: four runs swell eight times but send four.
    EXPECT_EQ(mTraffic->Count(RA::SingleWildCardClearAnimationView::kGameMsgSwell), 4);
    Tick(2);
    EXPECT_FALSE(view.IsRegistered()) << "all reveals over: the view leaves game time";
}

// ---- Meteor storm and July Fourth -------------------------------------------------------------

TEST_F(FallingViewsTest, MeteorFlameFollowsTheLowestFallingMeteorAndBurstsOnTheStackWhenItLands) {
    auto& view = Make<RA::MeteorAnimationView>();
    // Three settled minos at the bottom and two falling ones far above, in one column. The flame
    // has to pick row 21 from the two falling, and pass over the stack.
    Fill(4, 0);
    Fill(4, 1);
    Fill(4, 2);
    Fill(4, 24, true);
    Fill(4, 21, true);
    Counting<VD::PowerUpMeteor> meteor(mEngine.get(), MatrixAnimatorDetails::kKindPowerUp, 5);
    RequestView(&meteor);
    EXPECT_EQ(CountSound("SFX_Meteor_Falling_Sound"), 1);
    Tick();
    RA::MeteorFall& fall = view.GetFall();
    ASSERT_TRUE(fall.GetFlame(4).IsShown());
    EXPECT_FALSE(fall.GetFlame(3).IsShown());
    RA::Layout::CellPoint lower;
    RA::Layout::GetCellCorner(lower, 4.0f, 21.0f);
    // Within one cell, which still tells row 21 from row 24 three cells away.
    EXPECT_NEAR(fall.GetFlame(4).GetY(), static_cast<float>(lower.y), static_cast<float>(RA::Layout::GetCellSize()))
        << "on the lowest meteor of the column";
    // The meteor stops where it is, at row 21; the test moves nothing down. With row 24 still
    // falling, the column has not landed yet and no impact is due.
    Matrix().GetMino(4, 21)->SetFlag(RC::kFlagFalling, false);
    Tick();
    EXPECT_TRUE(fall.GetFlame(4).IsShown()) << "the flame moves up to the meteor still falling";
    Matrix().GetMino(4, 24)->SetFlag(RC::kFlagFalling, false);
    Tick();
    EXPECT_FALSE(fall.GetFlame(4).IsShown());
    // Two meteors came down but the column counts one impact, on the tick when none of its minos
    // falls any more.
    EXPECT_EQ(fall.GetImpacts(), 1);
    EXPECT_FALSE(view.GetBurst(0)->IsIdle());
    EXPECT_EQ(view.GetBurst(0)->GetColumn(), 4);
    // Row 24 and not 3, because the meteors were stopped in mid-air and the one at row 24 is now
    // the column's highest mino.
    EXPECT_EQ(view.GetBurst(0)->GetRow(), 24) << "on top of the column's stack";
    EXPECT_EQ(CountSound("SFX_Meteor_Small_Impact"), 1);
    EXPECT_GT(TickUntil([&] { return meteor.mFinishes > 0; }, 60), 0);
    EXPECT_FALSE(view.IsRegistered());
}

TEST_F(FallingViewsTest, MeteorRunWithoutAMeteorEndsAndAResetRunLeavesTheNextRunClean) {
    auto& view = Make<RA::MeteorAnimationView>();
    Counting<VD::PowerUpMeteor> empty(mEngine.get(), MatrixAnimatorDetails::kKindPowerUp, 5);
    RequestView(&empty);
    Tick();
    EXPECT_EQ(empty.mFinishes, 1) << "no flame at the first step: nothing to wait for";

    // A run cut by a replay restart in the middle of its fall.
    Fill(2, 25, true);
    Counting<VD::PowerUpMeteor> cut(mEngine.get(), MatrixAnimatorDetails::kKindPowerUp, 5);
    RequestView(&cut);
    Tick();
    ASSERT_TRUE(view.GetFall().GetFlame(2).IsShown());
    // The reset works inside Send(): flames and impacts are checked before another tick.
    RC::EngineMessaging::Send(RC::kMsgEndSequenceClearBlockers);
    EXPECT_FALSE(view.GetFall().GetFlame(2).IsShown());
    EXPECT_FALSE(view.GetFall().AreFlamesShown());
    EXPECT_EQ(view.GetFall().GetImpacts(), 0);

    // The mino at column 2, row 25 was never landed, so this run finds its flame without a new
    // Fill().
    Counting<VD::PowerUpMeteor> next(mEngine.get(), MatrixAnimatorDetails::kKindPowerUp, 5);
    RequestView(&next);
    Tick();
    EXPECT_TRUE(view.GetFall().GetFlame(2).IsShown()) << "the next run shows its flames again";
    Matrix().GetMino(2, 25)->SetFlag(RC::kFlagFalling, false);
    EXPECT_GT(TickUntil([&] { return next.mFinishes > 0; }, 60), 0);
    // This run did have its impact, but the count goes back to zero when the run ends. To see it,
    // read it while the run is on, as the test above does.
    EXPECT_EQ(view.GetFall().GetImpacts(), 0) << "counted afresh for the run after";
}

TEST_F(FallingViewsTest, JulyFourthBannerAndFireworksComeOncePerRunAndAResetPutsTheBannerAway) {
    CountingLauncher launcher;
    // This must come before Make(): the view asks the launcher for its fireworks while it is being
    // set up, which the count of 1 right after it shows.
    RA::IFireworksLauncher::Set(&launcher);
    auto& view = Make<RA::JulyFourthAnimationView>();
    ASSERT_EQ(launcher.mMade, 1);
    ASSERT_NE(view.GetFireworks(), nullptr);
    for (int run = 0; run < 2; ++run) {
        Fill(6, 26, true);
        Fill(7, 27, true);
        Counting<VD::PowerUpJulyFourth> july(mEngine.get(), MatrixAnimatorDetails::kKindPowerUp, 32);
        RequestView(&july);
        EXPECT_TRUE(view.GetBanner().IsShown()) << run;
        EXPECT_TRUE(view.IsBannerTweenRunning());
        // The two minos land one tick apart and in different columns, so the run sees two separate
        // landings and still may launch just once.
        Tick();
        Matrix().GetMino(6, 26)->SetFlag(RC::kFlagFalling, false);
        Tick();
        Matrix().GetMino(7, 27)->SetFlag(RC::kFlagFalling, false);
        ASSERT_GT(TickUntil([&] { return july.mFinishes > 0; }, 80), 0) << run;
        EXPECT_FALSE(view.GetBanner().IsShown()) << "the banner goes with the run's end";
        EXPECT_EQ(launcher.mLaunched.size(), static_cast<size_t>(run + 1)) << "fireworks once per run";
        EXPECT_EQ(CountSound("SFX_StarsNStripes"), run + 1);
        // The landed minos are still on the board. Taking them away lets the next round fill the
        // same cells.
        Matrix().Remove(6, 26);
        Matrix().Remove(7, 27);
    }
    EXPECT_EQ(launcher.mLaunched.front(), RA::JulyFourthAnimationView::kFireworks);

    Fill(1, 30, true);
    Counting<VD::PowerUpJulyFourth> cut(mEngine.get(), MatrixAnimatorDetails::kKindPowerUp, 32);
    RequestView(&cut);
    Tick();
    RC::EngineMessaging::Send(RC::kMsgEndSequenceClearBlockers);
    EXPECT_FALSE(view.GetBanner().IsShown()) << "a reset puts the banner away";
    EXPECT_FALSE(view.IsBannerTweenRunning());
    EXPECT_FALSE(view.GetFall().AreFlamesShown());
    // The mino of the cut run still hangs at column 1, row 30, so the new run has a flame to show
    // in that column.
    Counting<VD::PowerUpJulyFourth> after(mEngine.get(), MatrixAnimatorDetails::kKindPowerUp, 32);
    RequestView(&after);
    EXPECT_TRUE(view.GetBanner().IsShown());
    EXPECT_TRUE(view.IsBannerTweenRunning()) << "the banner pops up again with its own tweens";
    Tick();
    EXPECT_TRUE(view.GetFall().GetFlame(1).IsShown());
}

// ---- Mino rain ----------------------------------------------------------------------------------

TEST_F(FallingViewsTest, MinoRainFlashesThenBoltsAndEndsAfterFiftyFiveSteps) {
    auto& view = Make<RA::MinoRainAnimationView>();
    Counting<VD::FinisherMinoRain> rain(mEngine.get(), MatrixAnimatorDetails::kKindFinisher, 1);
    RequestView(&rain);
    EXPECT_EQ(mTraffic->Count(RC::kMsgScorePopUpStyle), 1);
    EXPECT_EQ(CountSound("SFX_Minorain"), 1);
    EXPECT_TRUE(view.GetDrop(0).IsShown());
    // Called directly, so that the steps can be counted from a known tick instead of from the end
    // of the storm's opening.
    view.StartLightning();
    EXPECT_EQ(mTraffic->Count(VD::kMsgEffectEngineWait), 1);
    Tick(RA::MinoRainAnimationView::kQuietSteps);
    std::vector<int32_t> flash;
    for (int i = 0; i < 10; ++i) {
        Tick();
        // The top byte of the colour is its alpha. Read after each of ten ticks it gives one flash
        // fading through 128 to 0, then three quicker ones of which just the last goes out fully.
        flash.push_back(static_cast<int32_t>(view.GetFlash().GetColor() >> 24));
    }
    EXPECT_EQ(flash, (std::vector<int32_t>{255, 128, 0, 255, 128, 255, 128, 255, 128, 0}));
    Tick();
    EXPECT_EQ(CountSound("SFX_MinoRain_Lighting"), 1);
    // The bolt is drawn at a third of full alpha: 85 of 255.
    EXPECT_EQ(view.GetLightning().GetColor() >> 24, 85u);
    EXPECT_GT(TickUntil([&] { return rain.mFinishes > 0; }, 30), 0);
    EXPECT_EQ(view.GetLightningStep(), 0);
    EXPECT_FALSE(view.IsRegistered());
}

TEST_F(FallingViewsTest, MinoRainThatDropsNothingEndsAndAResetLightningDoesNotCarryOn) {
    auto& view = Make<RA::MinoRainAnimationView>();
    Counting<VD::FinisherMinoRain> dry(mEngine.get(), MatrixAnimatorDetails::kKindFinisher, 1);
    RequestView(&dry);
    // No mino falls on this board. The lightning has to start by itself, which the single wait
    // message below confirms.
    const int ended = TickUntil([&] { return dry.mFinishes > 0; }, 200);
    ASSERT_GT(ended, 0) << "a storm without rain closes by itself";
    EXPECT_EQ(mTraffic->Count(VD::kMsgEffectEngineWait), 1);
    EXPECT_EQ(mTraffic->Count(VD::kMsgEffectEngineGravitate), 2) << "the release at 330 ms and the lightning's end";

    Counting<VD::FinisherMinoRain> cut(mEngine.get(), MatrixAnimatorDetails::kKindFinisher, 1);
    RequestView(&cut);
    // The falling mino is added after the request; it is noticed at the release, one tick after
    // which HasSeenRain() is checked.
    Fill(3, 30, true);
    Tick(TestSupport::TicksFor(RA::MinoRainAnimationView::kReleaseAfterMs) + 1);
    EXPECT_TRUE(view.HasSeenRain());
    view.StartLightning();
    // Stops the lightning after step 40 of its 55, so that a counter which survived the reset
    // would be close to its end.
    Tick(40);
    ASSERT_GT(view.GetLightningStep(), 40);
    RC::EngineMessaging::Send(RC::kMsgEndSequenceClearBlockers);
    EXPECT_EQ(view.GetLightningStep(), 0);
    EXPECT_FALSE(view.HasSeenRain());
    EXPECT_FALSE(view.GetFlash().IsShown());

    Counting<VD::FinisherMinoRain> next(mEngine.get(), MatrixAnimatorDetails::kKindFinisher, 1);
    RequestView(&next);
    // A lightning left at step 41 would need just 14 more ticks to finish this run, so thirty
    // ticks without a finish show that it was stopped. The mino at column 3 still falls and keeps
    // the run open.
    Tick(30);
    EXPECT_EQ(next.mFinishes, 0) << "the cut lightning does not end the next run early";
    EXPECT_TRUE(view.GetTrail(3).IsShown());
    Matrix().GetMino(3, 30)->SetFlag(RC::kFlagFalling, false);
    // More than 55 ticks after the landing: the new lightning plays all its steps from the first
    // one.
    EXPECT_GT(TickUntil([&] { return next.mFinishes > 0; }, 100), 55);
}

// ---- Power-up collection ------------------------------------------------------------------------

class PowerUpClearTest : public FallingViewsTest {
protected:
    // Sends a power-up of the given type on one cell. The details are a local and are gone when
    // Send() returns. fromLineClear matters for the kinds that act differently when a line clears
    // them.
    static void Send(uint32_t id, int32_t type, int32_t column, int32_t row, bool fromLineClear = false) {
        MatrixAnimatorDetails details(MatrixAnimatorDetails::kKindPowerUp, type);
        details.AddCell(column, row);
        details.mFromLineClear = fromLineClear;
        RC::EngineMessaging::Send(id, &details);
    }
};

TEST_F(PowerUpClearTest, QueuedPowerUpsShareASlotCountedByTheirArrivalsAndUses) {
    auto& view = Make<RA::PowerUpClearAnimationView>();
    // The slot is taken on the spot, but its number follows the glow. 240 ms are eight ticks; the
    // two extra ones used below leave room for the arrival to be handled.
    Send(RC::kMsgPowerUpQueued, 6, 2, 3);
    EXPECT_EQ(view.GetSlotType(0), 6);
    EXPECT_EQ(view.GetCount(0), 0) << "counted when its glow arrives";
    Tick(TestSupport::TicksFor(240) + 2);
    EXPECT_EQ(view.GetCount(0), 1);
    // Both glows are in the air together: type 6 goes to the slot it already has, type 11 opens
    // the next one.
    Send(RC::kMsgPowerUpQueued, 6, 5, 3);
    Send(RC::kMsgPowerUpQueued, 11, 7, 1);
    Tick(TestSupport::TicksFor(240) + 2);
    EXPECT_EQ(view.GetCount(0), 2) << "the same kind joins its slot";
    EXPECT_EQ(view.GetSlotType(1), 11);
    EXPECT_EQ(view.GetCount(1), 1);

    // An immediate power-up takes no slot; neither does a use of it.
    Send(RC::kMsgPowerUpQueued, 17, 1, 1);
    // Type 0 marks a free slot.
    EXPECT_EQ(view.GetSlotType(2), 0);
    // This use must not take from another kind's slot. Were slot 0 charged for it, the count
    // checked after the next use would be 0 and not 1.
    Send(RC::kMsgPowerUpActivated, 17, 1, 1);

    Send(RC::kMsgPowerUpActivated, 6, 2, 3);
    Tick(TestSupport::TicksFor(400) + 2);
    EXPECT_EQ(view.GetCount(0), 1) << "a use takes one from its slot when the pulse ends";
    Send(RC::kMsgPowerUpActivated, 6, 2, 3);
    Tick(5);
    EXPECT_EQ(view.GetCount(0), 1) << "a use of a power-up no longer shown changes nothing";
}

TEST_F(PowerUpClearTest, ThirteenCollectionsAtOnceLeaveTheLastOutAndALeftoverPaysItsBonus) {
    auto& view = Make<RA::PowerUpClearAnimationView>();
    // Thirteen different cells, from column 0, row 0 to column 2, row 1, with no tick between
    // them, so none of the twelve single views can come free for the last.
    for (int i = 0; i < 13; ++i) Send(RC::kMsgPowerUpQueued, 6, i % 10, i / 10);
    int busy = 0;
    for (int32_t i = 0; i < RA::PowerUpClearAnimationView::kSingleCount; ++i) busy += !view.GetSingle(i)->IsIdle();
    EXPECT_EQ(busy, 12);
    Tick(TestSupport::TicksFor(240) + 2);
    EXPECT_EQ(view.GetCount(0), 12) << "the thirteenth is ignored";

    // The leftover bonus is multiplied by the score's multiplier: 500 * 3 = 1500, the amount of
    // the pop-up below.
    JsonSettingsStore::GetInstance()->SetInt(u"GameplayCoefficients.leftoverPowerUpBonus", 500);
    static_cast<RC::FervoScore*>(mEngine->GetScore())->SetMultiplier(3, true);
    Send(RC::kMsgPowerUpDiscarded, 6, 0, 0);
    EXPECT_EQ(mTraffic->mPopUps, (std::vector<int32_t>{1500}));
    EXPECT_EQ(mTraffic->Count(RC::kMsgScorePopUpStyle), 1);
}

// A collected wild card is shown as the power-up its bag stands for at that moment: one that acts
// at once (or a line-clear kind cleared by a line) pops out and takes no slot; a queued one flies
// to the wild card's slot.
TEST_F(PowerUpClearTest, AWildCardIsShownAsThePowerUpItsBagStandsFor) {
    auto& view = Make<RA::PowerUpClearAnimationView>();
    VD::WildCardBag* bag = mEngine->GetAnimatorManager()->GetWildCardBag();
    ASSERT_NE(bag, nullptr);
    struct Case {
        const char* name;
        int32_t standsFor;
        bool fromLineClear;
        bool immediate;
    };
    // The two immediate cases have to come first. Once a queued wild card holds slot 0, slotBefore
    // would equal the wild card type, and the slot check could no longer tell the two outcomes
    // apart.
    const Case cases[] = {
        {"acts at once", 17, false, true},
        {"a line-clear kind cleared by a line", 12, true, true},
        {"a line-clear kind placed", 12, false, false},
        {"queued", 6, false, false},
    };
    int32_t column = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the entry written at index 0 and the index set to 0, the bag stands for this case's
        // type when the message arrives.
        bag->SetEntry(0, c.standsFor);
        bag->SetIndex(0);
        const int32_t slotBefore = view.GetSlotType(0);
        Send(RC::kMsgPowerUpQueued, VD::MatrixAnimatorManager::kWildCardTypeId, column, 3, c.fromLineClear);
        const RA::SinglePowerUpClearAnimationView* shown = nullptr;
        for (int32_t i = 0; i < RA::PowerUpClearAnimationView::kSingleCount; ++i) {
            const RA::SinglePowerUpClearAnimationView* single = view.GetSingle(i);
            // No tick passes between the cases, so the views of earlier cases are still busy. The
            // column, different for each case, picks out the right one.
            if (!single->IsIdle() && single->GetColumn() == column) shown = single;
        }
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->IsImmediate(), c.immediate);
        EXPECT_EQ(view.GetSlotType(0), c.immediate ? slotBefore : VD::MatrixAnimatorManager::kWildCardTypeId);
        ++column;
    }
}

// ---- Tails --------------------------------------------------------------------------------------

TEST_F(FallingViewsTest, TripleITailKeepsOneSparklePerColumnAtItsHighestMino) {
    auto& view = Make<RA::TripleITailAnimationView>();
    // The payload is a bare pair of floats, x then y, with no size sent along.
    auto drawn = [](float x, float y) {
        float position[2] = {x, y};
        return RC::EngineMessaging::Send(RC::kMsgFallingMinoRedrawn, position);
    };
    RC::EngineMessaging::Send(VD::kMsgEffectTailBegins);
    drawn(100.0f, 50.0f);
    EXPECT_EQ(view.GetSparkleCount(), 0) << "nothing tracked before a placement is committed";
    int32_t choice = 0;
    // This is the message that commits a placement; from here on redrawn minos are followed.
    RC::EngineMessaging::Send(RC::kMsgActionOneTouchChoose, &choice);
    ASSERT_TRUE(view.IsTracking());
    Tick();
    // An upright I: one column, four minos.
    for (float y : {200.0f, 170.0f, 140.0f, 110.0f}) drawn(120.0f, y);
    EXPECT_EQ(view.GetSparkleCount(), 1);
    EXPECT_FLOAT_EQ(view.GetSparkle(0).GetY(), 110.0f + 3.0f * RA::Layout::GetUiScale());
    Tick();
    // A flat I in the next tick: a fresh set of four; a fifth column is dropped.
    for (float x : {60.0f, 90.0f, 120.0f, 150.0f, 180.0f}) drawn(x, 300.0f);
    EXPECT_EQ(view.GetSparkleCount(), 4);
    RC::EngineMessaging::Send(RC::kMsgGameTimeUp);
    EXPECT_EQ(view.GetSparkleCount(), 0);
    for (int32_t i = 0; i < RA::TripleITailAnimationView::kSparkleCount; ++i) EXPECT_FALSE(view.GetSparkle(i).IsShown());
}

TEST_F(FallingViewsTest, LuckySevenLandingsAreNumberedAndTheEndBonusPlaysOnce) {
    auto& view = Make<RA::Lucky7TailAnimationView>();
    RC::EngineMessaging::Send(VD::kMsgEffectSuspendGame);
    for (int landing = 1; landing <= 7; ++landing) {
        // Falling switches the view on and locking switches it off at once; its place in game time
        // is checked one tick later.
        RC::EngineMessaging::Send(RC::kMsgStateFallingEntered);
        ASSERT_TRUE(view.IsActive()) << landing;
        Tick();
        int32_t kind = 0;
        RC::EngineMessaging::Send(RC::kMsgQuadrelLocking, &kind);
        EXPECT_FALSE(view.IsActive());
        Tick();
        EXPECT_FALSE(view.IsRegistered()) << "out of game time until the next piece falls";
    }
    for (int landing = 1; landing <= 7; ++landing)
        EXPECT_EQ(CountSound("SFX_Lucky7_Mino_land_0" + std::to_string(landing)), 1) << landing;
    RC::EngineMessaging::Send(VD::kMsgEffectResumeGame);
    // The end sound waits for the elimination that follows the resume. The second one, with the
    // tail already over, must not play it again.
    RC::EngineMessaging::Send(RC::kMsgStateEliminateEntered);
    RC::EngineMessaging::Send(RC::kMsgStateEliminateEntered);
    EXPECT_EQ(CountSound(RA::Lucky7TailAnimationView::kEndSound), 1);
    EXPECT_EQ(view.GetLandings(), 7);
}

// ---- Allocation ---------------------------------------------------------------------------------

TEST_F(FallingViewsTest, RunningViewsAllocateNothingPerTick) {
    if (!TestSupport::AllocationCounter::Available()) GTEST_SKIP() << "no allocation count in this build";

    auto& meteor = Make<RA::MeteorAnimationView>();
    auto& rain = Make<RA::MinoRainAnimationView>();
    auto& golden = Make<RA::GoldenMinoAnimationView>();
    // One run of each: meteors falling, the storm's lightning, a clear's coins.
    auto run = [&](bool measured) {
        for (int32_t column = 0; column < 10; ++column) Fill(column, 24 + column % 3, true);
        Counting<VD::PowerUpMeteor> fall(mEngine.get(), MatrixAnimatorDetails::kKindPowerUp, 5);
        Counting<VD::FinisherMinoRain> storm(mEngine.get(), MatrixAnimatorDetails::kKindFinisher, 1);
        CountingGoldenMino coins(mEngine.get(), {{1, 1}, {2, 2}, {3, 3}}, 10);
        RequestView(&fall);
        RequestView(&storm);
        RequestView(&coins);
        // Taken after the three requests: starting a run may allocate. What is measured is the
        // ticks, the landing of the minos and the start of the lightning.
        const uint64_t before = TestSupport::AllocationCounter::Count();
        Tick(20);
        for (int32_t column = 0; column < 10; ++column) Matrix().GetMino(column, 24 + column % 3)->SetFlag(RC::kFlagFalling, false);
        rain.StartLightning();
        // Together 100 ticks, or 3000 ms: enough for the 55 lightning steps and for three coins
        // that leave 80 ms apart and fly 1000 ms.
        Tick(80);
        if (measured) EXPECT_EQ(TestSupport::AllocationCounter::Count(), before) << "ticks of running views allocate nothing";
        // One finish each shows that all three views really ran to their end inside the measured
        // stretch, and were not idle.
        EXPECT_EQ(fall.mFinishes, 1);
        EXPECT_EQ(storm.mFinishes, 1);
        EXPECT_EQ(coins.mFinishes, 1);
        // Clears the board for the second run, which fills the same cells.
        for (int32_t column = 0; column < 10; ++column) Matrix().Remove(column, 24 + column % 3);
    };
    // The first run grows the lists of game time and of the message servers once for good.
    run(false);
    // The test's own logs of sounds and messages would count their records.
    Zazi::GameFoundation::GameMessaging::GetServer()->RemoveHandlerFromAll(&mSounds);
    // From here on CountSound() gets no new requests and mTraffic is null, so the run below may
    // use neither.
    mTraffic.reset();
    run(true);
    (void)meteor;
    (void)golden;
}

// ---- Bursts hidden ----

// Each view's burst, hidden while it plays (as the game's end hides the board's views), shows
// nothing more; the bursts a view hands out again by their idle flag are free at once.
TEST_F(FallingViewsTest, EachBurstHiddenWhileItPlaysShowsNothingMore) {
    using TestSupport::BoardPicture;
    // Takes the different burst classes through one generic pointer. An ASSERT in here leaves the
    // lambda and not the test, so the remaining views are still tried. The picture is taken anew
    // at each check; freed says whether Hide() must also make the burst idle at once.
    auto hide = [&](const char* name, auto* burst, bool freed) {
        SCOPED_TRACE(name);
        ASSERT_NE(burst, nullptr);
        Tick(2);
        ASSERT_FALSE(BoardPicture().empty()) << "playing";
        burst->Hide();
        EXPECT_TRUE(BoardPicture().empty()) << "hidden, it shows nothing";
        if (freed) EXPECT_TRUE(burst->IsIdle());
        // Time goes on after the hiding, in case a tween or a frame step still running would show
        // the burst again.
        Tick(10);
        EXPECT_TRUE(BoardPicture().empty()) << "nor after";
    };
    {
        // The view stays alive after its block, until TearDown. Later blocks therefore depend on
        // this burst leaving the picture empty.
        auto& view = Make<RA::PowerShowerAnimationView>();
        view.GetCollision(0)->Start(4, 4);
        hide("power shower", view.GetCollision(0), true);
    }
    {
        auto& view = Make<RA::WildCardAnimationView>();
        view.GetReveal(0)->Start(3, 5, 17);
        // False: a reveal is not held to going idle when hidden, just to showing nothing.
        hide("wild card", view.GetReveal(0), false);
    }
    {
        auto& view = Make<RA::MeteorAnimationView>();
        view.GetBurst(0)->Start(4, 2);
        hide("meteor", view.GetBurst(0), true);
    }
    {
        auto& view = Make<RA::MinoRainAnimationView>();
        view.GetSplash(3)->Start(3, 2);
        hide("mino rain", view.GetSplash(3), true);
    }
}

} // namespace
