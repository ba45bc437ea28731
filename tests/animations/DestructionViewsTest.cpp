// The destruction views (nuke, Donira, quake, lasers, magnet) and the debris child against a
// real engine, the board kit over a recording driver, and game time ticked in 30 ms steps.
#include "animations/CoPowerUpAnimationView.h"
#include "animations/views/DoniraPowerupAnimationView.h"
#include "animations/views/GroundSwellAnimationView.h"
#include "animations/views/LasersAnimationView.h"
#include "animations/views/MagnetAnimationView.h"
#include "animations/views/NarrowMatrixAnimationView.h"
#include "animations/views/NukeAnimationView.h"
#include "animations/views/QuakeAnimationView.h"
#include "animations/views/SingleDestroyerAnimationView.h"
#include "animations/views/ViewSounds.h"
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/GroupMatrix.h"
#include "game/fervo/FervoEngine.h"
#include "game/core/Mino.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/powerups/PowerUpGroundSwell.h"
#include "game/powerups/PowerUpLasers.h"
#include "game/powerups/PowerUpNuke.h"
#include "game/powerups/PowerUpQuake.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "support/AllocationCounter.h"
#include "support/BoardMeshFixture.h"
#include "support/BoardPicture.h"
#include "support/BuiltEngineFixture.h"
#include "support/FakeAnimator.h"
#include "support/HelperStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace RA = Zazi::RivoriApp;
namespace VD = Zazi::VududaDezor;
namespace DestructionEngine = Zazi::RivoriCore::EngineMessaging;
using Zazi::GameFoundation::GameTimeSystem;
using Zazi::RivoriCore::Mino;
using VD::MatrixAnimatorDetails;

// Every message the views send on both servers, in order, with the cells and pop-ups.
class DestructionTraffic : public Zazi::Messaging::IHandler {
public:
    // Records and answers false, which leaves the message unclaimed. RemovalForwarder listens for
    // the same removals, and the views themselves listen for some of these messages.
    bool HandleMessage(unsigned int id, void* data) override {
        // The id is stored before the payload is looked at, so messages that carry none are
        // counted and ordered as well.
        mIds.push_back(id);
        if (id == VD::kMsgEffectCellReached || id == VD::kMsgEffectNukeCell || id == Zazi::RivoriCore::kMsgActionRemoveCell) {
            // The payload of these three messages starts with two integers, the column and then
            // the row. A cell {7, 35} is stored as column 7, row 35.
            const auto* cell = static_cast<const int32_t*>(data);
            mCells.push_back({id, cell[0], cell[1]});
        } else if (id == Zazi::RivoriCore::kMsgScoreAnimationResult) {
            // The result is copied, not its address, because the tests read it after the send has
            // returned.
            mPopUps.push_back(*static_cast<const Zazi::RivoriCore::ScoreAnimationResult*>(data));
        } else if (id == RA::ViewSounds::kMsgPlay) {
            mSounds.emplace_back(static_cast<const char*>(data));
        }
        return false;
    }
    // Each comparison adds 0 or 1 to the sum, so an id that was not seen gives 0.
    int Count(uint32_t id) const {
        int n = 0;
        for (uint32_t seen : mIds) n += seen == id;
        return n;
    }
    // The ids among `wanted`, in the order they came.
    std::vector<uint32_t> Only(std::initializer_list<uint32_t> wanted) const {
        // The order of the wanted ids has no influence, and repeats are kept. Asked for wait and
        // gravitate, a record of wait, timer, wait, gravitate gives wait, wait, gravitate.
        std::vector<uint32_t> out;
        for (uint32_t id : mIds) {
            for (uint32_t w : wanted) {
                if (id == w) out.push_back(id);
            }
        }
        return out;
    }
    struct Cell {
        uint32_t mId;
        int32_t mColumn, mRow;
    };
    std::vector<uint32_t> mIds;
    std::vector<Cell> mCells;
    std::vector<Zazi::RivoriCore::ScoreAnimationResult> mPopUps;
    std::vector<std::string> mSounds;
};

// Hands the cell removals to the engine at once, as the game-play state does in a game.
class RemovalForwarder : public Zazi::Messaging::IHandler {
public:
    explicit RemovalForwarder(VD::FervoEngine* engine) : mEngine(engine) {}
    bool HandleMessage(unsigned int id, void* data) override {
        // Without this the removed cells would stay in the matrix, and tests that read the matrix
        // after a strike, such as the lasers', would find them still filled. A null engine is
        // tolerated.
        if (id == Zazi::RivoriCore::kMsgActionRemoveCell && mEngine) mEngine->HandleAction(id, data);
        return false;
    }
    // Borrowed from the fixture, which makes the forwarder after the engine is built.
    VD::FervoEngine* mEngine;
};

// The views in these tests meet the engine's messages on one server and sounds on the other, while
// their motion comes from the game time system. The fixture sets up all three, and the tests drive
// time by hand through Tick.
class DestructionViewsTest : public TestSupport::BuiltEngineFixture {
protected:
    void SetUp() override {
        TestSupport::BuiltEngineFixture::SetUp();
        ASSERT_TRUE(mScope.mMeshesWritten);
        mScope.PrepareScreen(0);
        for (int32_t layer : {37, 40, 41, 43, 50, 87, 88, 260})
            RA::MeshManager::GetInstance()->SetLayer(layer, 2, 0, true, true);
        RA::Layout::SetMatrixColumns(10);
        // The game messaging server and the time system exist before any view is made, because
        // views register with them when they start to run.
        ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator()));
        ASSERT_TRUE(GameTimeSystem::CreateInstance());
        // Puts the clock at 0, where mNow starts too, so the first Tick moves it to 30 ms.
        GameTimeSystem::GetInstance()->Update(0, 1);
        Build();
        // The handler is registered for chosen ids, not for the whole traffic. A test that counts
        // a further message needs its id added here, or the count stays 0 and an expectation of
        // none would pass for the wrong reason.
        for (uint32_t id : {uint32_t{VD::kMsgEffectCellReached}, uint32_t{VD::kMsgEffectNukeCell},
                            uint32_t{VD::kMsgEffectEngineWait}, uint32_t{VD::kMsgEffectEngineGravitate},
                            uint32_t{VD::kMsgEffectEngineEliminate}, uint32_t{VD::kMsgEffectTakeModifier},
                            uint32_t{Zazi::RivoriCore::kMsgActionStartTimer}, uint32_t{Zazi::RivoriCore::kMsgActionRemoveCell},
                            uint32_t{Zazi::RivoriCore::kMsgScoreAnimationResult}, uint32_t{VD::kMsgEffectCellChanged}})
            DestructionEngine::GetServer()->AddHandler(&mTraffic, id, false, -10);
        Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&mTraffic, RA::ViewSounds::kMsgPlay, false, 0);
        // Made after Build, since it takes the engine's pointer.
        mRemovals = std::make_unique<RemovalForwarder>(mEngine.get());
        DestructionEngine::GetServer()->AddHandler(mRemovals.get(), Zazi::RivoriCore::kMsgActionRemoveCell, false, -20);
        Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(
            &mTraffic, RA::DoniraPowerupAnimationView::kGameMsgSponsorShown, false, 0);
    }
    // Ten rows in which column 6 is the emptiest: it holds minos in rows 0, 1 and 6 to 9 only.
    void FillAroundTheSwellsGap() {
        // Leaves out column 6 in rows 2 to 5, so 96 of the 100 cells are filled. Column 6 then
        // holds six minos against ten in the others, which makes it the one the swell picks as its
        // gap.
        for (int32_t row = 0; row < 10; ++row)
            for (int32_t column = 0; column < 10; ++column)
                if (column != 6 || row < 2 || row > 5) Fill(column, row, (column + row) % 7);
    }
    void TearDown() override {
        // The view goes first, while the servers and the time system it is registered with still
        // exist. The traffic handler is a member of the fixture, so it is taken off the game
        // server before that server is destroyed.
        Drop();
        Zazi::GameFoundation::GameMessaging::GetServer()->RemoveHandlerFromAll(&mTraffic);
        GameTimeSystem::DestroyInstance();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
        TestSupport::BuiltEngineFixture::TearDown();
        RA::MeshManager::DestroyInstance();
        RA::RuntimeFeatureSet::DestroyInstance();
        // The display size is shared by the whole program, so the default is put back for the
        // cases that follow.
        RA::DeviceInfo::SetDisplaySize(RA::DeviceInfo::kDefaultDisplayWidth, RA::DeviceInfo::kDefaultDisplayHeight);
    }
    // Replaces the current view by a new one that is initialised and activated. The fixture owns
    // it through the base pointer, and the reference keeps the exact class for the test. It is
    // valid until the next Make or Drop.
    template <class View>
    View& Make() {
        Drop();
        auto* view = new View(mEngine.get(), nullptr);
        mView.reset(view);
        view->Init();
        view->Activate();
        return *view;
    }
    void Drop() {
        // Does nothing without a view, so a test may drop its view itself and TearDown can still
        // call this.
        if (!mView) return;
        mView->Deactivate();
        mView->Release();
        mView.reset();
    }
    // Moves time on in steps of 30 ms, with one update per step and not one long jump. Tick(40) is
    // therefore forty updates over 1200 ms. The time carries on between the cases of a test.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            mNow += GameTimeSystem::kTickMs;
            GameTimeSystem::GetInstance()->Update(mNow, GameTimeSystem::kTickMs);
        }
    }
    Zazi::RivoriCore::GroupMatrix& Matrix() { return *mEngine->GetMatrix(); }
    void Fill(int32_t column, int32_t row, int32_t colour = 3) {
        // CreateAt may give no mino, and then the cell is silently left out. Tests that depend on
        // the number of minos count the matrix and do not trust the number of calls.
        if (Mino* mino = Matrix().CreateAt(Mino::kKindNormal, column, row)) mino->mColour = colour;
    }
    int32_t CountMinos() {
        int32_t n = 0;
        for (int32_t row = 0; row < Matrix().GetHeight(); ++row)
            for (int32_t column = 0; column < Matrix().GetWidth(); ++column) n += Matrix().GetMino(column, row) != nullptr;
        return n;
    }
    // The parameter has the base type, so the untyped pointer sent is the address of the
    // MatrixAnimatorBase part whatever class the effect has.
    static void Request(VD::MatrixAnimatorBase& animator) { DestructionEngine::Send(VD::kMsgEffectRequestView, &animator); }

    TestSupport::BoardMeshScope mScope;
    DestructionTraffic mTraffic;
    std::unique_ptr<RemovalForwarder> mRemovals;
    std::unique_ptr<RA::BasePowerUpAnimationView> mView;
    int64_t mNow = 0;
};

// A nuke at a cell that counts its ends.
class CountingNuke : public VD::PowerUpNuke {
public:
    // The cell added here is the centre of the blast. The type id can be given because the Donira
    // view answers to another type but is played with the same effect.
    CountingNuke(VD::IEffectEngine* engine, int32_t column, int32_t row, int32_t typeId = RA::NukeAnimationView::kTypeId)
        : PowerUpNuke(7, engine, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindPowerUp, typeId)) {
        mDetails.AddCell(column, row);
    }
    // Counts and does not call the base, unlike the quake and the swell below. The messages
    // recorded at the end of a run are therefore not this effect's doing.
    void Finish() override { ++mFinishes; }
    int mFinishes = 0;
};

// The straight distance between cell centres, in cells. From (4, 5) to (6, 7) it is the root of 8,
// about 2.83, which lies within a disc limit of 3.
float DistanceTo(int32_t column, int32_t row, int32_t centreColumn, int32_t centreRow) {
    const float dc = static_cast<float>(column - centreColumn);
    const float dr = static_cast<float>(row - centreRow);
    return std::sqrt(dc * dc + dr * dr);
}

TEST_F(DestructionViewsTest, NukeBlowsItsDiscAwayThenDestroysTheRestRingByRingAndEndsOnce) {
    struct Case {
        const char* name;
        int32_t radius;           // 0: no tuning, the default 4
        int32_t column, row;      // the nuke's cell
        std::vector<std::pair<int32_t, int32_t>> filled;
        int32_t fullRows;         // rows 0.. below this are filled in every column as well
    };
    const Case cases[] = {
        {"nothing outside the disc", 0, 4, 5, {{4, 5}, {5, 5}, {4, 7}, {2, 5}, {6, 7}}, 0},
        {"a full stack", 0, 4, 2, {}, 6},
        {"a tall stack off centre", 0, 1, 8, {}, 12},
        {"radius two", 2, 5, 3, {}, 5},
        {"radius one strikes no disc", 1, 5, 3, {}, 3},
        {"a wide disc bursts only 25 cells", 6, 4, 4, {}, 10},
    };
    // The cases share one fixture, so each pass clears the matrix, opens its own helper store and
    // makes a new view. Nothing tuned or recorded in one case may reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix().Clear();
        TestSupport::HelperStoreScope store;
        if (c.radius > 0) {
            store.SetHelpers(TestSupport::PowerUpEntry(
                1, RA::NukeAnimationView::kTypeId, 1, 1, 1, "\"params\": {\"radius\": " + std::to_string(c.radius) + "}, "));
        }
        for (auto [column, row] : c.filled) Fill(column, row);
        for (int32_t row = 0; row < c.fullRows; ++row)
            for (int32_t column = 0; column < 10; ++column) Fill(column, row, (column + row) % 7);
        // The expected disc is worked out apart from the view: minos no further than the radius
        // minus 1. With the default 4 the limit is 3, and the first case's five minos lie at 0, 1,
        // 2, 2 and 2.83, so the disc takes them all and no ring is left. Radius 1 takes none,
        // whatever lies at its centre.
        const int32_t radius = c.radius > 0 ? c.radius : RA::NukeAnimationView::kDefaultRadius;
        int32_t expectedDisc = 0;
        for (int32_t row = 0; row < Matrix().GetHeight(); ++row)
            for (int32_t column = 0; column < 10; ++column)
                expectedDisc += radius >= 2 && Matrix().GetMino(column, row) &&
                                DistanceTo(column, row, c.column, c.row) <= static_cast<float>(radius - 1);
        // Counted before the run, because the disc's removals take their minos out of the matrix
        // while it plays.
        const int32_t minosBefore = CountMinos();

        RA::NukeAnimationView& view = Make<RA::NukeAnimationView>();
        EXPECT_EQ(view.GetEmitterCount(), 25) << "the radius read at Init is always the default";
        // Forgets what earlier cases and the making of this view sent, so the counts below belong
        // to this run.
        mTraffic = DestructionTraffic();
        CountingNuke nuke(mEngine.get(), c.column, c.row);
        Request(nuke);
        ASSERT_TRUE(view.IsStarted());

        int ticks = 0;
        int detonationTick = -1;
        int endTick = -1;
        // The rings in the order they were struck, by the tick that struck them.
        std::vector<std::vector<float>> rings;
        // The bound of 400 ticks, 12 seconds of game time, turns a run that does not end into a
        // failed assertion and not into a test that hangs.
        while (nuke.mFinishes == 0 && ticks < 400) {
            // Marks where this tick's cells begin in the record. The ring strikes that arrive
            // within one tick are taken together as one ring.
            const size_t before = mTraffic.mCells.size();
            Tick();
            ++ticks;
            if (detonationTick < 0 && view.IsDetonated()) detonationTick = ticks;
            // Covers a run that detonates and ends within the same tick, when the view may no
            // longer say that it is detonated. The tick of the end then counts as the detonation.
            if (detonationTick < 0 && nuke.mFinishes > 0) detonationTick = ticks;
            std::vector<float> ring;
            for (size_t i = before; i < mTraffic.mCells.size(); ++i) {
                if (mTraffic.mCells[i].mId == VD::kMsgEffectNukeCell)
                    ring.push_back(DistanceTo(mTraffic.mCells[i].mColumn, mTraffic.mCells[i].mRow, c.column, c.row));
            }
            // Ticks without a strike are left out, so neighbours in the list are rings that
            // followed each other, however long the pause between them.
            if (!ring.empty()) rings.push_back(ring);
            if (nuke.mFinishes > 0) endTick = ticks;
        }
        ASSERT_EQ(nuke.mFinishes, 1);
        // The explosion's last quad leaves about 429 ms after the start.
        EXPECT_GE(detonationTick * GameTimeSystem::kTickMs, 429);
        // The disc's minos leave by the remove message and those of the rings by the nuke message.
        // The two counts together must make up the minos there were at the start.
        EXPECT_EQ(mTraffic.Count(Zazi::RivoriCore::kMsgActionRemoveCell), expectedDisc);
        // Bursts come from the 25 emitters, so a larger disc removes more minos than it shows
        // bursts for.
        EXPECT_EQ(view.GetBurstCount(), std::min(expectedDisc, 25));
        const int32_t left = minosBefore - expectedDisc;
        int32_t copies = 0;
        float previousOuter = -1.0f;
        for (const std::vector<float>& ring : rings) {
            copies += static_cast<int32_t>(ring.size());
            float outer = 0.0f;
            for (float d : ring) outer = std::max(outer, d);
            // The furthest cell of each ring is compared. The start value of -1 lets the first
            // ring pass at whatever distance it lies.
            EXPECT_GT(outer, previousOuter) << "each ring lies further out than the one before";
            previousOuter = outer;
            for (float d : ring) EXPECT_GT(d, static_cast<float>(radius - 1)) << "no ring reaches into the disc";
        }
        EXPECT_EQ(copies, left) << "every mino left by the disc is destroyed by a ring";
        if (left == 0) EXPECT_EQ(endTick, detonationTick) << "nothing outside the disc: the end comes on the detonation tick";
        EXPECT_EQ(mTraffic.Only({VD::kMsgEffectEngineWait, Zazi::RivoriCore::kMsgActionStartTimer, VD::kMsgEffectEngineGravitate}),
                  (std::vector<uint32_t>{VD::kMsgEffectEngineWait, VD::kMsgEffectEngineWait, Zazi::RivoriCore::kMsgActionStartTimer,
                                         VD::kMsgEffectEngineGravitate}))
            << "the view and its explosion hold the engine; the explosion restarts the timer; the view sends it on once";
        EXPECT_EQ(mTraffic.mSounds, std::vector<std::string>{RA::NukeAnimationView::kSound});
        EXPECT_FALSE(view.IsRegistered());
        // A few ticks more show that the run is really over and does not finish its effect a
        // second time.
        Tick(5);
        EXPECT_EQ(nuke.mFinishes, 1);
    }
}

TEST_F(DestructionViewsTest, NukeClaimsTheEndOfEliminationOnceAndPaysItsBonus) {
    struct Case {
        const char* name;
        std::string params; // the helper's params, empty for no entry at all
        int32_t bonus;      // 0: no pop-up
    };
    const Case cases[] = {
        {"base score", "\"params\": {\"baseScore\": 500}, ", 500},
        {"no base score", "\"params\": {\"radius\": 4}, ", 0},
        {"a base score of nothing", "\"params\": {\"baseScore\": -20}, ", 0},
        {"no helper entry", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::HelperStoreScope store;
        if (!c.params.empty()) store.SetHelpers(TestSupport::PowerUpEntry(1, RA::NukeAnimationView::kTypeId, 1, 1, 1, c.params));
        Make<RA::NukeAnimationView>();
        // Cleared after the view is made and before the request, so the pop-ups counted below can
        // come from this run only.
        mTraffic = DestructionTraffic();
        CountingNuke nuke(mEngine.get(), 4, 4);
        Request(nuke);
        uint8_t claimed = 0;
        // The answer comes back through the byte whose address is sent, during the send itself. No
        // tick is needed: a view that has just started already claims the question.
        DestructionEngine::Send(Zazi::RivoriCore::kMsgCompletionQuestion, &claimed);
        EXPECT_EQ(claimed, 1) << "the question is claimed with or without a bonus";
        ASSERT_EQ(mTraffic.mPopUps.size(), c.bonus > 0 ? 1u : 0u);
        if (c.bonus > 0) {
            EXPECT_EQ(mTraffic.mPopUps[0].mPoints, c.bonus) << "a multiplier of 1, no frenzy";
            EXPECT_EQ(mTraffic.mPopUps[0].mAddToScore, 1);
            EXPECT_EQ(mTraffic.mPopUps[0].mForce, 0);
            EXPECT_FLOAT_EQ(mTraffic.mPopUps[0].mX, RA::Layout::GetCenterXf());
            EXPECT_FLOAT_EQ(mTraffic.mPopUps[0].mY, RA::Layout::GetCenterYf());
        }
        EXPECT_EQ(mTraffic.Count(VD::kMsgEffectEngineEliminate), 0) << "no frenzy, no garbage accounting";
        // A fresh byte shows that the second question is left alone. Using the first one again
        // would still read 1 from the earlier claim.
        uint8_t again = 0;
        DestructionEngine::Send(Zazi::RivoriCore::kMsgCompletionQuestion, &again);
        EXPECT_EQ(again, 0) << "answered once per run";
        EXPECT_EQ(mTraffic.mPopUps.size(), c.bonus > 0 ? 1u : 0u);
        // The view is dropped inside the loop, while the nuke it holds and the helper store are
        // still alive. Both are locals that go at the end of this pass.
        Drop();
    }
}

TEST_F(DestructionViewsTest, NukeDuringAFrenzyCountsTheGarbageRowsItClearedAndPaysDouble) {
    TestSupport::HelperStoreScope store;
    store.SetHelpers(TestSupport::PowerUpEntry(1, RA::NukeAnimationView::kTypeId, 1, 1, 1, "\"params\": {\"baseScore\": 300}, "));
    VD::FervoFrenzy* frenzy = mEngine->GetFrenzy();
    ASSERT_NE(frenzy, nullptr);
    frenzy->Start();
    // Three garbage rows are booked, rows 0 to 2. Row 0 gets normal minos, row 1 one garbage mino
    // and row 2 stays empty, so two of the three count as cleared and 3 becomes 1.
    frenzy->AddGarbageRowCount(3);
    // Of the three garbage rows only row 1 still holds garbage.
    for (int32_t column = 0; column < 10; ++column) Fill(column, 0);
    Matrix().CreateAt(Mino::kKindGarbage, 4, 1);
    Make<RA::NukeAnimationView>();
    CountingNuke nuke(mEngine.get(), 4, 4);
    Request(nuke);
    // Cleared after the request, so that the order checked below starts with the question and not
    // with the messages of the start.
    mTraffic = DestructionTraffic();
    uint8_t claimed = 0;
    DestructionEngine::Send(Zazi::RivoriCore::kMsgCompletionQuestion, &claimed);
    EXPECT_EQ(claimed, 1);
    EXPECT_EQ(frenzy->GetGarbageRows(), 1) << "rows 0 and 2 count as cleared";
    // The garbage rows are accounted for before the score is shown, and both happen inside the one
    // question.
    EXPECT_EQ(mTraffic.Only({VD::kMsgEffectEngineEliminate, Zazi::RivoriCore::kMsgScoreAnimationResult}),
              (std::vector<uint32_t>{VD::kMsgEffectEngineEliminate, Zazi::RivoriCore::kMsgScoreAnimationResult}));
    ASSERT_EQ(mTraffic.mPopUps.size(), 1u);
    EXPECT_EQ(mTraffic.mPopUps[0].mPoints, 600) << "doubled in a frenzy";
}

TEST_F(DestructionViewsTest, DoniraRingsRunAtOnceAndEndOnlyAfterItsSponsorImages) {
    // Thirty minos give the rings something to strike, so the view has to run them as well as its
    // sponsor images.
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 10; ++column) Fill(column, row);
    RA::DoniraPowerupAnimationView& view = Make<RA::DoniraPowerupAnimationView>();
    EXPECT_EQ(view.GetExplosion(), nullptr);
    // The same effect class as the nuke's, but under the type of the Donira view, which is what
    // makes that view take the request.
    CountingNuke donira(mEngine.get(), 4, 1, RA::DoniraPowerupAnimationView::kTypeId);
    Request(donira);
    ASSERT_TRUE(view.IsStarted());
    EXPECT_TRUE(view.GetCup().IsShown());
    EXPECT_TRUE(view.GetTag().IsShown());
    Tick();
    EXPECT_TRUE(view.IsDetonated()) << "no explosion is waited for";
    // Starts at 1 because one tick has already passed above. The end at 2032 ms can then fall on
    // tick 68 at the earliest, at 2040 ms.
    int ticks = 1;
    while (donira.mFinishes == 0 && ticks < 200) {
        Tick();
        ++ticks;
    }
    EXPECT_EQ(donira.mFinishes, 1);
    EXPECT_GE(ticks * GameTimeSystem::kTickMs, 2032) << "the tag shrinks away until 2032 ms";
    EXPECT_EQ(view.GetCopiesShown(), 0) << "counted again from the next start";
    EXPECT_EQ(mTraffic.Count(RA::DoniraPowerupAnimationView::kGameMsgSponsorShown), 1);
    EXPECT_FALSE(view.GetCup().IsShown());
    // Another Finish on a view that has ended must not report the images or send the engine on
    // again.
    view.Finish();
    EXPECT_EQ(mTraffic.Count(RA::DoniraPowerupAnimationView::kGameMsgSponsorShown), 1) << "once per run";
    EXPECT_EQ(mTraffic.Count(VD::kMsgEffectEngineGravitate), 1);
}

// A quake with its real end, which counts itself.
class CountingQuake : public VD::PowerUpQuake {
public:
    // The band is set straight from the given row. Row 5 gives rows 3 to 7, so the margin is two
    // rows to either side. A test may overwrite both limits before its request.
    CountingQuake(VD::IEffectEngine* engine, int32_t row)
        : PowerUpQuake(5, engine, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindPowerUp, 0)) {
        mDetails.AddCell(4, row);
        mBottomRow = row - kBandMargin;
        mTopRow = row + kBandMargin;
    }
    // The count goes up first and the real end runs after it, so the engine and the effect see the
    // same end as in a game.
    void Finish() override {
        ++mFinishes;
        PowerUpQuake::Finish();
    }
    int mFinishes = 0;
};

TEST_F(DestructionViewsTest, QuakeSweepsColumnPairsFromTheMiddleAndEndsWithOneStateChange) {
    struct Case {
        const char* name;
        int32_t rows; // rows 0.. below this are full
        int32_t ticksAtLeast;
    };
    // The band is rows 3 to 7: five rows of ten.
    for (const Case& c : {Case{"a full band", 10, 25}, Case{"an empty band", 0, 25}, Case{"part of the band", 5, 25}}) {
        SCOPED_TRACE(c.name);
        Matrix().Clear();
        for (int32_t row = 0; row < c.rows; ++row)
            for (int32_t column = 0; column < 10; ++column) Fill(column, row, column % 7);
        // Made anew for each case, so the sweep starts at its first step and no pops are left from
        // the case before.
        RA::QuakeAnimationView& view = Make<RA::QuakeAnimationView>();
        mTraffic = DestructionTraffic();
        CountingQuake quake(mEngine.get(), 5);
        Request(quake);
        std::vector<std::vector<int32_t>> columnsPerStep;
        int ticks = 0;
        while (quake.mFinishes == 0 && ticks < 200) {
            const size_t before = mTraffic.mCells.size();
            Tick();
            ++ticks;
            // Neighbouring cells of the same column are folded into one entry. A step over the
            // full band sends five cells of column 4 and five of column 5, which gives {4, 5}.
            std::vector<int32_t> columns;
            for (size_t i = before; i < mTraffic.mCells.size(); ++i) {
                if (columns.empty() || columns.back() != mTraffic.mCells[i].mColumn) columns.push_back(mTraffic.mCells[i].mColumn);
            }
            if (!columns.empty()) columnsPerStep.push_back(columns);
            EXPECT_LE(view.GetPopsShown(), RA::QuakeAnimationView::kPopCount);
        }
        ASSERT_EQ(quake.mFinishes, 1);
        // The minimum of 25 ticks holds for the empty band too: the sweep takes its time whether
        // or not there is a mino to pop.
        EXPECT_GE(ticks, c.ticksAtLeast) << "at least 750 ms";
        // Counts the filled rows inside the band. Ten full rows give min(10, 8) - 3 = 5, five give
        // 2, and none gives -3, which is raised to 0.
        const int32_t bandRows = std::max(0, std::min(c.rows, 8) - 3);
        if (bandRows > 0) {
            const std::vector<std::vector<int32_t>> pairs = {{4, 5}, {3, 6}, {2, 7}, {1, 8}, {0, 9}};
            // Five steps, each one column further out on both sides. The comparison also fails if
            // a step is played twice or two steps fall into one tick.
            EXPECT_EQ(columnsPerStep, pairs);
        } else {
            EXPECT_TRUE(columnsPerStep.empty());
        }
        EXPECT_EQ(mTraffic.Count(Zazi::RivoriCore::kMsgActionStartTimer), 1) << "the timer restarts once";
        EXPECT_EQ(mTraffic.Count(VD::kMsgEffectEngineGravitate), 1) << "the engine is sent on once";
        EXPECT_EQ(mTraffic.mSounds, std::vector<std::string>{RA::QuakeAnimationView::kSound});
        EXPECT_FALSE(view.IsRegistered());
    }
}

TEST_F(DestructionViewsTest, QuakePopsAtMostTwentyAndAResetStartsTheSweepAgain) {
    RA::QuakeAnimationView& view = Make<RA::QuakeAnimationView>();
    // Thirty minos in one column of the first pair, more than the view has pops for. Rows 0 to 29
    // are then set as the band in place of the one the constructor derives from row 14.
    for (int32_t row = 0; row < 30; ++row) Fill(4, row);
    CountingQuake quake(mEngine.get(), 14);
    quake.mBottomRow = 0;
    quake.mTopRow = 29;
    Request(quake);
    // One tick plays the first step, which covers columns 4 and 5 over the whole band.
    Tick();
    EXPECT_EQ(view.GetPopsShown(), RA::QuakeAnimationView::kPopCount) << "the thirtieth mino goes unseen";
    EXPECT_EQ(view.GetStep(), 1);
    // Reports a cell that was left empty while the pops are used up. The count must stay where it
    // is.
    Zazi::RivoriCore::CellPosition empty{7, 35};
    DestructionEngine::Send(VD::kMsgEffectCellReached, &empty);
    EXPECT_EQ(view.GetPopsShown(), RA::QuakeAnimationView::kPopCount);
    // The reset comes in the middle of the sweep. It has to hide the pops, leave game time and put
    // the step back, or the next request would go on from step 1.
    DestructionEngine::Send(Zazi::RivoriCore::kMsgEndSequenceClearBlockers);
    EXPECT_EQ(view.GetPopsShown(), 0);
    EXPECT_FALSE(view.IsRegistered());
    Request(quake);
    EXPECT_EQ(view.GetStep(), 0) << "a new start sweeps from columns 4 and 5 again";
}

// Below the matrix's floor lies the timer panel and beside it the frame: the debris of a cell on
// the bottom row and the pops of the edge columns stay on the matrix through their whole run.
TEST_F(DestructionViewsTest, DebrisAndPopsOfTheEdgeCellsStayOnTheMatrix) {
    RA::MeshManager* meshes = RA::MeshManager::GetInstance();
    // Screen y grows downwards: the floor is the largest y the matrix reaches, and the lowest
    // point of a piece is the maximum of its bottom bounds.
    const float floor = static_cast<float>(RA::Layout::GetMatrixBottomEdgeY());
    const float left = static_cast<float>(RA::Layout::GetMatrixLeftX());
    const float right = static_cast<float>(RA::Layout::GetMatrixRightX());
    // Reads the bounds from the fragment in the mesh and not from the quad's own position, so
    // scale and turning are part of what is measured.
    auto bound = [meshes](RA::UI::Quad& quad, int32_t which) { return meshes->GetFragmentBound(quad.GetFragment(), which); };
    {
        struct Case {
            int32_t column, row, side, kind;
        };
        // The crusher's grey debris under a crushed bottom mino, a swell's and the rams' debris.
        const Case cases[] = {{3, -1, 5, 29}, {3, 0, 5, 29}, {0, 0, 2, 32}, {9, 0, 1, 4}, {2, 0, 2, 6}, {5, 1, 2, 32}};
        RA::SingleDestroyerAnimationView debris;
        debris.Init();
        // The pieces joined to the board's merged meshes, as the board does with its views.
        meshes->Prepare();
        debris.Activate();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "column " << c.column << " row " << c.row << " kind " << c.kind);
            debris.Start(c.column, c.row, c.side, c.kind);
            // Starts at the top of the screen. If no piece were ever shown it would stay 0, and
            // the check against three cells above the floor would fail.
            float lowest = 0.0f;
            for (int ticks = 0; !debris.IsDone() && ticks < 50; ++ticks) {
                // The pieces are measured before the tick, so their starting place counts as well
                // as each later one.
                for (int32_t i = 0; i < RA::SingleDestroyerAnimationView::kPieceCount; ++i) {
                    RA::UI::Quad& piece = debris.GetPiece(i);
                    if (!piece.IsShown()) continue;
                    ASSERT_GT(piece.GetHeight(), 0.0f) << "piece " << i;
                    lowest = std::max(lowest, bound(piece, RA::MeshManager::kBottom));
                }
                Tick();
            }
            EXPECT_TRUE(debris.IsDone());
            // Half a pixel is allowed for rounding. Together with the next check it brackets the
            // fall: not beyond the floor, but lower than three cells above it.
            EXPECT_LE(lowest, floor + 0.5f) << "debris fell over the timer panel";
            EXPECT_GT(lowest, floor - 3.0f * RA::Layout::GetCellSize()) << "the debris still falls where the cell was";
        }
        // This view lives on the stack and outside the fixture's pointer, so Drop does not reach
        // it and it has to be released here.
        debris.Release();
    }
    {
        // The bottom row of all ten columns, each pop followed from its start to its end.
        Matrix().Clear();
        for (int32_t column = 0; column < 10; ++column) Fill(column, 0, column % 6);
        Drop();
        // Not made through Make, because the meshes must be prepared between Init and Activate.
        // The fixture still owns it and drops it as usual.
        auto* made = new RA::QuakeAnimationView(mEngine.get(), nullptr);
        mView.reset(made);
        made->Init();
        meshes->Prepare();
        made->Activate();
        RA::QuakeAnimationView& view = *made;
        CountingQuake quake(mEngine.get(), 0);
        // The constructor gives the band -2 to 2 for row 0. It is narrowed to the bottom row, the
        // only one filled.
        quake.mBottomRow = 0;
        quake.mTopRow = 0;
        Request(quake);
        int popped = 0;
        // The extremes start at the opposite edges, so the first pop seen replaces them.
        float lowest = 0.0f, leftmost = right, rightmost = left;
        for (int ticks = 0; quake.mFinishes == 0 && ticks < 300; ++ticks) {
            Tick();
            for (int32_t i = 0; i < view.GetPopsShown(); ++i) {
                RA::UI::Quad& pop = view.GetPop(i);
                if (!pop.IsShown()) continue;
                // Counts sightings, not pops: one pop shown for five ticks adds five. Ten minos
                // with more than ten sightings mean that pops were followed beyond their first
                // tick.
                ++popped;
                lowest = std::max(lowest, bound(pop, RA::MeshManager::kBottom));
                leftmost = std::min(leftmost, bound(pop, RA::MeshManager::kLeft));
                rightmost = std::max(rightmost, bound(pop, RA::MeshManager::kRight));
            }
        }
        EXPECT_EQ(quake.mFinishes, 1);
        EXPECT_GT(popped, 10);
        EXPECT_LE(lowest, floor + 0.5f) << "a pop swelled over the timer panel";
        EXPECT_GE(leftmost, left - 0.5f) << "a pop swelled over the frame";
        EXPECT_LE(rightmost, right + 0.5f) << "a pop swelled over the frame";
    }
}

// Lasers on chosen rows, which count their ends.
class CountingLasers : public VD::PowerUpLasers {
public:
    CountingLasers(VD::IEffectEngine* engine, std::vector<int32_t> rows, int32_t count)
        : PowerUpLasers(9, engine, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindPowerUp, 3)) {
        // At most three rows fit the effect, but the count is stored as given. Rows {1, 2, 5} with
        // a count of 7 leave it to the view to stop at three beams, and a count of -2 leaves it to
        // the view to start none.
        for (size_t i = 0; i < rows.size() && i < 3; ++i) mLaserRows[i] = rows[i];
        mLaserCount = count;
    }
    void Finish() override { ++mFinishes; }
    int mFinishes = 0;
};

TEST_F(DestructionViewsTest, LasersSweepOddRowsRightwardsEvenRowsLeftwardsAndClampToThreeBeams) {
    struct Case {
        const char* name;
        std::vector<int32_t> rows;
        int32_t count;
        int32_t beams;
    };
    const Case cases[] = {
        {"one odd row", {3}, 1, 1},
        {"one even row", {4}, 1, 1},
        {"three rows", {1, 2, 5}, 3, 3},
        {"a count past the beams", {1, 2, 5}, 7, 3},
        {"no row", {}, 0, 0},
        {"a negative count", {}, -2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix().Clear();
        for (int32_t row = 0; row < 8; ++row)
            for (int32_t column = 0; column < 10; ++column) Fill(column, row);
        RA::LasersAnimationView& view = Make<RA::LasersAnimationView>();
        mTraffic = DestructionTraffic();
        CountingLasers lasers(mEngine.get(), c.rows, c.count);
        Request(lasers);
        EXPECT_EQ(view.GetBeamsStarted(), c.beams);
        // The tick on which each cell emptied (0: never).
        int emptiedAt[8][10] = {};
        int ticks = 0;
        while (lasers.mFinishes == 0 && ticks < 100) {
            Tick();
            ++ticks;
            // The first tick at which a cell is found empty is kept. Later ticks leave it alone,
            // or each burnt cell would end up with the last tick of the run.
            for (int32_t row = 0; row < 8; ++row)
                for (int32_t column = 0; column < 10; ++column)
                    if (!emptiedAt[row][column] && !Matrix().GetMino(column, row)) emptiedAt[row][column] = ticks;
        }
        ASSERT_EQ(lasers.mFinishes, 1);
        // Without a beam there is no flash to wait for. With one, 330 + 165 = 495 ms are needed,
        // which the ticks reach at the seventeenth, 510 ms.
        if (c.beams == 0) EXPECT_EQ(ticks, 1) << "no beam: the first step ends it";
        else EXPECT_GE(ticks * GameTimeSystem::kTickMs, 330 + 165) << "the last flash line has gone";
        // The rows that really got a beam. For a count of 7 over three rows the range still ends
        // after the third, and with no beams it is empty, so all eight rows must stay untouched.
        const auto first = c.rows.begin();
        const auto last = first + std::min<ptrdiff_t>(static_cast<ptrdiff_t>(c.rows.size()), c.beams);
        for (int32_t row = 0; row < 8; ++row) {
            const int* at = emptiedAt[row];
            if (std::find(first, last, row) == last) {
                EXPECT_EQ(std::count(at, at + 10, 0), 10) << "row " << row << " is no laser row";
                continue;
            }
            EXPECT_EQ(std::count(at, at + 10, 0), 0) << "every cell of row " << row << " burns";
            // Odd rows from the left edge, even rows from the right; not all in one tick.
            const bool rightwards = (row & 1) != 0;
            // Neighbours may empty in the same tick, hence the comparison allows equality. The
            // check on the two ends below rules out a row that vanishes all at once.
            for (int32_t column = 1; column < 10; ++column) {
                if (rightwards) EXPECT_LE(at[column - 1], at[column]) << "row " << row << " column " << column;
                else EXPECT_GE(at[column - 1], at[column]) << "row " << row << " column " << column;
            }
            EXPECT_NE(at[0], at[9]) << "row " << row;
        }
        EXPECT_FALSE(view.IsRegistered());
    }
}

TEST_F(DestructionViewsTest, MagnetsDecorateWithoutHoldingTheEngineAndResetSaysTheMatrixChanged) {
    RA::MagnetAnimationView& view = Make<RA::MagnetAnimationView>();
    TestSupport::FakeAnimator magnet(MatrixAnimatorDetails::kKindPowerUp, 2);
    Request(magnet);
    const float centre = static_cast<float>(RA::Layout::GetMatrixCenterY());
    // The spacing is cut to a whole number after scaling, as the positions are compared exactly.
    // Leaving out the cut would fail at scales where 140 units do not come out whole.
    const float spacing = static_cast<float>(static_cast<int32_t>(RA::Layout::GetUiScale() * 140.0f));
    EXPECT_FLOAT_EQ(view.GetMagnet(0)->GetQuad(0).GetLocalY(), centre - spacing);
    EXPECT_FLOAT_EQ(view.GetMagnet(1)->GetQuad(0).GetLocalY(), centre);
    EXPECT_FLOAT_EQ(view.GetMagnet(2)->GetQuad(0).GetLocalY(), centre + spacing);
    EXPECT_TRUE(view.GetMagnet(0)->GetQuad(0).IsShown());
    EXPECT_FALSE(view.GetMagnet(0)->GetQuad(2).IsShown()) << "magnet C shows after 300 ms";
    int ticks = 0;
    // The loop waits for the view to leave game time, since this effect is not finished by its
    // view and mFinishes could not end it. 31 ticks, 930 ms, are the least that pass 924 ms.
    while (view.IsRegistered() && ticks < 100) {
        Tick();
        ++ticks;
    }
    EXPECT_GE(ticks * GameTimeSystem::kTickMs, 924) << "magnet C is hidden at 924 ms";
    EXPECT_TRUE(view.GetMagnet(2)->IsDone());
    EXPECT_EQ(magnet.mFinishes, 0) << "the magnet's own clock ends it";
    EXPECT_TRUE(view.IsStarted()) << "it stays attached until the next request";
    EXPECT_EQ(mTraffic.Count(VD::kMsgEffectEngineWait), 0);
    EXPECT_EQ(mTraffic.Count(VD::kMsgEffectEngineGravitate), 0);
    EXPECT_EQ(mTraffic.mSounds, std::vector<std::string>{RA::MagnetAnimationView::kSound});
    // The run is over and no magnet is shown, yet the view still holds its effect. The reset must
    // send its message in this state too.
    DestructionEngine::Send(Zazi::RivoriCore::kMsgEndSequenceClearBlockers);
    EXPECT_EQ(mTraffic.Count(VD::kMsgEffectTakeModifier), 1) << "even with no magnet shown";
}

TEST_F(DestructionViewsTest, DebrisKindsPickTheirPiecesAndTheViewIsDoneWhenTheTweensEnd) {
    struct Case {
        int32_t kind;
        bool piecesAB, piecesCD;
        const char* pieceTexture;
    };
    // The order matters: kind 28 sets no look of its own and shows the blue pieces of kind 6
    // because that row was played just before it.
    const Case cases[] = {
        {32, true, false, "Crusher_Crumble_Debri_01.tga"},
        {4, true, false, "Crusher_Crumble_Debri_red_01.tga"},
        {6, true, false, "Crusher_Crumble_Debri_blue_01.tga"},
        {28, true, false, "Crusher_Crumble_Debri_blue_01.tga"}, // the last kind's look stays
        {29, false, true, "Crusher_Crumble_Debri_grey_01.tga"},
    };
    // One view plays all the kinds in turn, which is what lets a look carry over from one start to
    // the next.
    RA::SingleDestroyerAnimationView debris;
    debris.Init();
    debris.Activate();
    EXPECT_TRUE(debris.IsDone());
    EXPECT_EQ(debris.GetColumn(), -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        debris.Start(3, 6, 2, c.kind);
        EXPECT_FALSE(debris.IsDone());
        EXPECT_EQ(debris.GetPiece(RA::SingleDestroyerAnimationView::kPieceA).IsShown(), c.piecesAB);
        EXPECT_EQ(debris.GetPiece(RA::SingleDestroyerAnimationView::kPieceC).IsShown(), c.piecesCD);
        // Pieces A and B go together and so do C and D, so looking at the first of the pair that
        // is shown is enough for the texture and the place.
        const int32_t shown = c.piecesAB ? RA::SingleDestroyerAnimationView::kPieceA : RA::SingleDestroyerAnimationView::kPieceC;
        EXPECT_EQ(std::string(debris.GetPiece(shown).GetImageName().c_str()), c.pieceTexture);
        const float x = static_cast<float>(RA::Layout::GetMatrixCornerX() + 3 * RA::Layout::GetCellSize() +
                                           RA::Layout::GetBlockSize() / 2);
        EXPECT_FLOAT_EQ(debris.GetPiece(shown).GetLocalX(), x) << "side 2: half a block right of the corner";
        int ticks = 0;
        while (!debris.IsDone() && ticks < 50) {
            Tick();
            ++ticks;
        }
        EXPECT_TRUE(debris.IsDone());
        // The grey pieces need at least 500 ms, which is tick 17 at 510 ms. The others need 360
        // ms, exactly twelve ticks.
        EXPECT_GE(ticks * GameTimeSystem::kTickMs, c.piecesCD ? 500 : 360);
        EXPECT_FALSE(debris.GetPiece(shown).IsShown());
        EXPECT_FALSE(debris.IsRegistered());
    }
    // A stop hides the pieces but does not report the run as done. Code that waits on IsDone after
    // a Stop would go on waiting.
    debris.Start(0, 0, 5, 29);
    debris.Stop();
    EXPECT_FALSE(debris.IsDone()) << "a stop leaves the done flag as it was";
    EXPECT_FALSE(debris.GetPiece(RA::SingleDestroyerAnimationView::kPieceC).IsShown());
    // Hidden as it flies, as the game's end hides the board's views: its pieces go at once.
    debris.Start(3, 6, 2, 4);
    // Two ticks bring the pieces into flight, and the assertion below makes sure that there is
    // something for Hide to take away.
    Tick(2);
    ASSERT_TRUE(debris.GetPiece(RA::SingleDestroyerAnimationView::kPieceA).IsShown());
    debris.Hide();
    EXPECT_FALSE(debris.GetPiece(RA::SingleDestroyerAnimationView::kPieceA).IsShown());
    EXPECT_FALSE(debris.GetPiece(RA::SingleDestroyerAnimationView::kPieceB).IsShown());
    debris.Release();
}

TEST_F(DestructionViewsTest, TheStepsOfARunAllocateNothing) {
    // Skips where allocations cannot be counted, since a count that stays 0 would prove nothing.
    if (!TestSupport::AllocationCounter::Available()) GTEST_SKIP() << "no allocation count in this build";
    // Each view plays once to warm the lists the kit keeps, then again under the count, with
    // the test's own recording off. The minos are of one colour: the kit's quads allocate when
    // they change their image, which a copy of the same colour as last time does not.
    Zazi::GameFoundation::GameMessaging::GetServer()->RemoveHandlerFromAll(&mTraffic);
    // Only the recorder is taken off, as its vectors would allocate during the ticks. The removal
    // forwarder stays, because the run needs its minos taken out of the matrix.
    DestructionEngine::GetServer()->RemoveHandlerFromAll(&mTraffic);
    Make<RA::NukeAnimationView>();
    // Both passes use the same view. Making a new one for the second would throw away the lists
    // that the first has warmed.
    for (int pass = 0; pass < 2; ++pass) {
        Matrix().Clear();
        for (int32_t row = 0; row < 8; ++row)
            for (int32_t column = 0; column < 10; ++column) Fill(column, row);
        CountingNuke nukeEffect(mEngine.get(), 4, 3);
        Request(nukeEffect);
        uint64_t during = 0;
        for (int i = 0; i < 300 && nukeEffect.mFinishes == 0; ++i) {
            // The count is read right around the tick, so the filling of the matrix, the effect
            // and the request do not add to it.
            const uint64_t before = TestSupport::AllocationCounter::Count();
            Tick();
            during += TestSupport::AllocationCounter::Count() - before;
        }
        EXPECT_EQ(nukeEffect.mFinishes, 1);
        // The first pass may allocate, and its count is not looked at.
        if (pass == 1) EXPECT_EQ(during, 0u) << "the nuke's ticks";
    }
    Make<RA::QuakeAnimationView>();
    for (int pass = 0; pass < 2; ++pass) {
        Matrix().Clear();
        for (int32_t row = 0; row < 8; ++row)
            for (int32_t column = 0; column < 10; ++column) Fill(column, row);
        CountingQuake quake(mEngine.get(), 4);
        Request(quake);
        uint64_t during = 0;
        for (int i = 0; i < 100 && quake.mFinishes == 0; ++i) {
            const uint64_t before = TestSupport::AllocationCounter::Count();
            Tick();
            during += TestSupport::AllocationCounter::Count() - before;
        }
        EXPECT_EQ(quake.mFinishes, 1);
        if (pass == 1) EXPECT_EQ(during, 0u) << "the quake's ticks";
    }
}

// A ground swell with its real end, which counts itself.
class CountingSwell : public VD::PowerUpGroundSwell {
public:
    explicit CountingSwell(VD::IEffectEngine* engine)
        : PowerUpGroundSwell(11, engine, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindPowerUp, 16)) {}
    // Counts first and then runs the real end, as the quake above does.
    void Finish() override {
        ++mFinishes;
        PowerUpGroundSwell::Finish();
    }
    int mFinishes = 0;
};

TEST_F(DestructionViewsTest, GroundSwellRaisesFourRowsInASecondThenItsFlameKnocksTheColumnOut) {
    FillAroundTheSwellsGap();
    RA::GroundSwellAnimationView& view = Make<RA::GroundSwellAnimationView>();
    CountingSwell swell(mEngine.get());
    // The effect is started itself, and the view is running once this returns, so no request is
    // sent by hand. Activation also settles the gap column, which a hand-made request would leave
    // out.
    swell.Activate();
    ASSERT_TRUE(view.IsStarted());
    ASSERT_EQ(swell.GetGapColumn(), 6);
    // Row by row: the tick on which each was raised, and the debris it started.
    std::vector<int> raisedAt;
    int ticks = 0;
    int started = 0;
    while (!swell.IsDone() && ticks < 100) {
        const int before = mTraffic.Count(VD::kMsgEffectCellChanged);
        Tick();
        ++ticks;
        (void)before;
        // Adds the current tick when the effect has raised more rows than were noted. One entry is
        // added per tick, enough for rows that come ten ticks apart.
        if (static_cast<int>(raisedAt.size()) < swell.GetRaisedCount()) raisedAt.push_back(ticks);
    }
    // Debris i belongs to column i, so a view whose column equals its index has been started. One
    // that was not started still says -1. The sum is taken once, after the last row.
    for (int32_t column = 0; column < 10; ++column) started += view.GetDebris(column)->GetColumn() == column;
    // 297 ms are first passed at the tenth tick, 300 ms, and likewise for the rows after it.
    EXPECT_EQ(raisedAt, (std::vector<int>{10, 20, 30, 40})) << "a row every 297 ms, the clock starting again each time";
    EXPECT_EQ(started, 10) << "every column of a raised row crumbles";
    EXPECT_TRUE(view.GetGroundFlash().IsShown());
    // The flame: the column's minos above the raised rows go in increasing row order.
    std::vector<int32_t> knocked;
    while (swell.mFinishes == 0 && ticks < 200) {
        Tick();
        ++ticks;
        // Rows 0 to 3 are the raised ones and are left out. A row counts as knocked out when its
        // mino is gone and its quad is on show, so cells that were empty from the start are not
        // taken for hits, and the search keeps a row from being noted twice.
        for (int32_t row = 4; row < 20; ++row) {
            if (!Matrix().GetMino(6, row) && std::find(knocked.begin(), knocked.end(), row) == knocked.end() &&
                view.GetMinoQuad(row).IsShown())
                knocked.push_back(row);
        }
    }
    ASSERT_EQ(swell.mFinishes, 1);
    EXPECT_TRUE(view.IsFlameShown());
    // The rows are scanned upwards within a tick, so what this really checks is the order between
    // ticks: a higher row must not go before a lower one.
    EXPECT_TRUE(std::is_sorted(knocked.begin(), knocked.end()));
    EXPECT_GE(knocked.size(), 4u) << "rows 6 to 9 moved up by four: 10 to 13";
    for (int32_t row = 4; row < 20; ++row) EXPECT_EQ(Matrix().GetMino(6, row), nullptr) << row;
    EXPECT_NE(Matrix().GetMino(5, 3), nullptr) << "the raised rows are never touched";
    // The raising took 40 ticks, which are subtracted. The flame then needs at least 27 more, 810
    // ms.
    EXPECT_GE((ticks - 40) * GameTimeSystem::kTickMs, 800) << "the flame's path is waited for";
    EXPECT_EQ(mTraffic.Count(VD::kMsgEffectEngineGravitate), 1);
    EXPECT_FALSE(view.IsRegistered());
}

TEST_F(DestructionViewsTest, NarrowMatrixGlowsFollowTheWallsAndTheRunEndsWhenTheBurstsHaveFaded) {
    struct Case {
        const char* name;
        bool rightWall;
    };
    for (const Case c : {Case{"two walls", true}, Case{"a field with room for the left wall only", false}}) {
        SCOPED_TRACE(c.name);
        Matrix().Clear();
        RA::NarrowMatrixAnimationView& view = Make<RA::NarrowMatrixAnimationView>();
        // The view is shown explicitly here, since the visibility of its glows is what the test
        // reads.
        view.Show();
        mTraffic = DestructionTraffic();
        // The leading minos at row 5, the wall above them.
        for (int32_t column : {0, 9}) {
            if (column == 9 && !c.rightWall) continue;
            // Each wall is four minos high, rows 5 to 8. All carry the strong landing flag, and
            // the lowest one also carries the trail flag that marks the mino the glow follows.
            for (int32_t row = 5; row < 9; ++row) {
                Fill(column, row);
                Mino* mino = Matrix().GetMino(column, row);
                mino->SetFlag(Zazi::RivoriCore::kFlagLandingStrong, true);
                mino->SetFlag(Zazi::RivoriCore::kFlagLandingTrail, row == 5);
            }
        }
        TestSupport::FakeAnimator narrow(MatrixAnimatorDetails::kKindPowerUp, 10);
        Request(narrow);
        EXPECT_EQ(mTraffic.mSounds, std::vector<std::string>{RA::NarrowMatrixAnimationView::kFallingSound});
        Tick();
        EXPECT_TRUE(view.GetGlow(true).IsShown());
        EXPECT_EQ(view.GetGlow(false).IsShown(), c.rightWall) << "no wall, no glow";
        // Kept to compare with the glow's place after the strike. As y grows downwards, a smaller
        // value afterwards means that the glow has moved up.
        const float before = view.GetGlow(true).GetLocalY();
        // A strike: the wall waits and the glow sits one cell higher; the impact sounds once.
        Matrix().GetMino(0, 5)->mHoldBackCount = 2;
        // The hold-back is set on the leading mino before the strike is announced, because the
        // view reads it from the matrix when it places the glow.
        if (c.rightWall) Matrix().GetMino(9, 5)->mHoldBackCount = 2;
        Zazi::RivoriCore::CellPosition struck{0, 5};
        DestructionEngine::Send(VD::kMsgEffectCellChanged, &struck);
        Tick();
        EXPECT_LT(view.GetGlow(true).GetLocalY(), before);
        EXPECT_EQ(std::count(mTraffic.mSounds.begin(), mTraffic.mSounds.end(), RA::NarrowMatrixAnimationView::kImpactSound), 1);
        // The walls reach the bottom row.
        for (int32_t column : {0, 9}) {
            if (column == 9 && !c.rightWall) continue;
            // Stands in for the fall: a new mino in row 0 takes the trail flag and the one in row
            // 5 gives it up, so the wall has one leading mino again before the landing is
            // announced.
            Fill(column, 0);
            Matrix().GetMino(column, 0)->SetFlag(Zazi::RivoriCore::kFlagLandingTrail, true);
            Matrix().GetMino(column, 5)->SetFlag(Zazi::RivoriCore::kFlagLandingTrail, false);
            Zazi::RivoriCore::CellPosition landed{column, 0};
            DestructionEngine::Send(Zazi::RivoriCore::kMsgMinoLandedStrong, &landed);
            // The argument is true for the left side, so column 0 asks for the left debris and
            // column 9 for the right.
            EXPECT_FALSE(view.GetDebris(column == 0)->IsDone());
            // The view itself takes the landing flags off the column, from the landed mino and
            // from those above it such as row 6. Left in place they would mark the wall as still
            // falling.
            EXPECT_FALSE(Matrix().GetMino(column, 0)->GetFlag(Zazi::RivoriCore::kFlagLandingTrail));
            EXPECT_FALSE(Matrix().GetMino(column, 6)->GetFlag(Zazi::RivoriCore::kFlagLandingStrong));
            EXPECT_TRUE(view.GetBurst(column == 0).IsShown());
        }
        EXPECT_EQ(std::count(mTraffic.mSounds.begin(), mTraffic.mSounds.end(), RA::NarrowMatrixAnimationView::kImpactSound), 1)
            << "both walls at rest still sound it once";
        int ticks = 0;
        // With one wall there is only one landing to wait for. A view that waited for two would
        // run into the limit of 50 ticks here.
        while (narrow.mFinishes == 0 && ticks < 50) {
            Tick();
            ++ticks;
        }
        EXPECT_EQ(narrow.mFinishes, 1) << "a run without a right wall ends as well";
        EXPECT_GE(ticks * GameTimeSystem::kTickMs, 200) << "the bursts fade for 200 ms";
        EXPECT_FALSE(view.GetGlow(true).IsShown());
        EXPECT_EQ(mTraffic.Count(VD::kMsgEffectEngineGravitate), 1);
        // The effect has finished, so the start of an elimination must not make the view hold the
        // engine. The record was cleared at the start of the case, so the 0 covers the run as
        // well.
        DestructionEngine::Send(Zazi::RivoriCore::kMsgStateEliminateEntered);
        EXPECT_EQ(mTraffic.Count(VD::kMsgEffectEngineWait), 0) << "not running: the elimination is not held";
    }
}

TEST_F(DestructionViewsTest, TheFactoryMakesTheDestructionViews) {
    // The factory is neither initialised nor activated: the views are asked for one by one, so
    // what it makes for a whole game plays no part.
    RA::CoPowerUpAnimationView factory(mEngine.get(), nullptr);
    struct Case {
        int32_t type;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        bool (*isBuilt)(RA::BasePowerUpAnimationView*);
    };
    const Case cases[] = {
        {0, [](RA::BasePowerUpAnimationView* v) { return dynamic_cast<RA::QuakeAnimationView*>(v) != nullptr; }},
        {2, [](RA::BasePowerUpAnimationView* v) { return dynamic_cast<RA::MagnetAnimationView*>(v) != nullptr; }},
        {3, [](RA::BasePowerUpAnimationView* v) { return dynamic_cast<RA::LasersAnimationView*>(v) != nullptr; }},
        {17, [](RA::BasePowerUpAnimationView* v) {
             // The second cast tells the plain nuke view from the one made for type 23, which the
             // first cast alone might let through.
             return dynamic_cast<RA::NukeAnimationView*>(v) != nullptr &&
                    dynamic_cast<RA::DoniraPowerupAnimationView*>(v) == nullptr;
         }},
        {23, [](RA::BasePowerUpAnimationView* v) { return dynamic_cast<RA::DoniraPowerupAnimationView*>(v) != nullptr; }},
        {16, [](RA::BasePowerUpAnimationView* v) { return dynamic_cast<RA::GroundSwellAnimationView*>(v) != nullptr; }},
        {10, [](RA::BasePowerUpAnimationView* v) { return dynamic_cast<RA::NarrowMatrixAnimationView*>(v) != nullptr; }},
    };
    for (const Case& c : cases) {
        RA::BasePowerUpAnimationView* view = factory.MakePowerUpView(c.type);
        ASSERT_NE(view, nullptr) << c.type;
        EXPECT_TRUE(c.isBuilt(view)) << c.type;
        EXPECT_EQ(view->GetTypeId(), c.type);
        TestSupport::FakeAnimator animator(MatrixAnimatorDetails::kKindPowerUp, c.type);
        // Asks the factory and not the view, so the view just made must also be among those the
        // factory looks through.
        EXPECT_TRUE(factory.TakesRequest(&animator)) << c.type;
    }
    // The factory is a local, so TearDown does not know it. It is released here while the engine
    // still exists.
    factory.Release();
}

// ---- Halted and hidden ----

// Each view halted with the engine in the middle of its run: what it shows stays shown and
// stands still, its parts take no game time, and they take it again after the halt. Hidden in
// the middle of a run (as the game's end hides the board's views), it shows none of the run any
// more and takes no more game time.
TEST_F(DestructionViewsTest, EachViewStandsStillWhileTheEngineHaltsAndShowsNothingOnceHidden) {
    using TestSupport::BoardPicture;
    GameTimeSystem* time = GameTimeSystem::GetInstance();
    // Plays on until something is on screen, for at most 100 ticks. The ASSERT leaves this lambda
    // only, so the calling case continues with the failure recorded.
    auto showing = [&] {
        for (int i = 0; i < 100 && BoardPicture().empty(); ++i) Tick();
        ASSERT_FALSE(BoardPicture().empty()) << "shown mid-run";
    };
    auto halt = [&] {
        showing();
        Tick(2);
        // Taken just before the halt. Only the set of shown fragments is compared with it, as
        // parts may still move until the halt takes hold. The full picture, places included, is
        // compared between two moments inside the halt.
        const std::vector<std::vector<float>> running = BoardPicture();
        const uint32_t takingTime = time->GetEntryCount();
        mEngine->HandleAction(Zazi::RivoriCore::kMsgActionFinishingPlayMode, nullptr);
        Tick(2);  // the time system lets go of what left it at its next tick
        const std::vector<std::vector<float>> halted = BoardPicture();
        EXPECT_EQ(TestSupport::ShownFragments(halted), TestSupport::ShownFragments(running)) << "what was shown stays shown";
        const uint32_t haltedTakingTime = time->GetEntryCount();
        // Compared with less and not with 0, because parts that do not belong to the view's run
        // may go on taking game time.
        EXPECT_LT(haltedTakingTime, takingTime) << "and its parts take no game time";
        // Forty ticks are 1200 ms, long enough for a part that still ran to move or vanish.
        Tick(40);
        EXPECT_EQ(BoardPicture(), halted) << "nothing moves while halted";
        mEngine->SetPlayMode(Zazi::RivoriCore::kPlayModePlaying);
        Tick(2);
        EXPECT_GT(time->GetEntryCount(), haltedTakingTime) << "its parts take game time again after the halt";
    };
    auto fillRows = [&](int32_t rows) {
        // Clears first, so fillRows(0) simply empties the matrix.
        Matrix().Clear();
        for (int32_t row = 0; row < rows; ++row)
            for (int32_t column = 0; column < 10; ++column) Fill(column, row, (column + row) % 7);
    };
    {
        SCOPED_TRACE("nuke");
        fillRows(10);
        RA::NukeAnimationView& view = Make<RA::NukeAnimationView>();
        CountingNuke nuke(mEngine.get(), 4, 4);
        Request(nuke);
        halt();
        // The halt must not lose the run: after it the rings go on and the effect gets its end.
        for (int i = 0; i < 300 && nuke.mFinishes == 0; ++i) Tick();
        ASSERT_EQ(nuke.mFinishes, 1) << "the run ends after the halt";
        fillRows(10);
        // The first nuke has ended, so the hide is tested on a new run over a matrix filled again.
        CountingNuke again(mEngine.get(), 4, 4);
        Request(again);
        showing();
        Tick(3);
        view.Hide();
        EXPECT_FALSE(view.GetFlash().IsShown());
        for (int32_t i = 0; i < view.GetCopiesShown(); ++i) EXPECT_FALSE(view.GetCopy(i).IsShown()) << i;
        // The ring's count has to be emptied along with the quads, as it would otherwise stand for
        // copies that are no longer shown.
        EXPECT_EQ(view.GetShownInRing(), 0);
        EXPECT_FALSE(view.IsRegistered());
    }
    {
        SCOPED_TRACE("quake");
        fillRows(10);
        // The view is not kept in a variable: halt looks at the whole picture and at the time
        // system, so the fixture's pointer is enough.
        Make<RA::QuakeAnimationView>();
        CountingQuake quake(mEngine.get(), 5);
        Request(quake);
        halt();
    }
    {
        SCOPED_TRACE("ground swell");
        fillRows(0);
        FillAroundTheSwellsGap();
        RA::GroundSwellAnimationView& view = Make<RA::GroundSwellAnimationView>();
        CountingSwell swell(mEngine.get());
        // Starts the view through the effect, as the gap column must be settled before the rows
        // rise.
        swell.Activate();
        halt();
        view.Hide();
        EXPECT_FALSE(view.GetGroundFlash().IsShown());
        EXPECT_FALSE(view.GetFlame().IsShown());
        for (int32_t row = 0; row < 4; ++row) EXPECT_FALSE(view.GetMinoQuad(row).IsShown()) << row;
        EXPECT_FALSE(view.IsRegistered());
    }
    {
        SCOPED_TRACE("lasers");
        fillRows(8);
        RA::LasersAnimationView& view = Make<RA::LasersAnimationView>();
        CountingLasers lasers(mEngine.get(), {1, 2, 5}, 3);
        Request(lasers);
        // The beams are checked for hiding only. They are views of their own, each with its star,
        // flash line and sparks, and each has its own place in game time to give up.
        showing();
        // The view's own hide leaves its beams to themselves; each beam hidden goes at once.
        view.Hide();
        for (int32_t i = 0; i < view.GetBeamsStarted(); ++i) {
            RA::SingleLaserAnimationView& beam = *view.GetBeam(i);
            beam.Hide();
            EXPECT_FALSE(beam.GetStar().IsShown()) << i;
            EXPECT_FALSE(beam.GetFlashLine().IsShown()) << i;
            EXPECT_FALSE(beam.GetSparks().IsShown()) << i;
            EXPECT_FALSE(beam.IsRegistered()) << i;
        }
    }
}

} // namespace
