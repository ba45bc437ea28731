// The bulldozer, the charging rams and the elf, played on game time ticked by the test, against
// power-up objects of their real classes that count what their view asks of them.
#include "animations/CoPowerUpAnimationView.h"
#include "animations/views/BoxClearTrevalleAnimationView.h"
#include "animations/views/BullDozerAnimationView.h"
#include "animations/views/ChargingRamsAnimationView.h"
#include "animations/views/Christmas15AnimationView.h"
#include "animations/views/FervoinAnimationView.h"
#include "animations/views/SingleDestroyerAnimationView.h"
#include "animations/views/SparkleAnimationView.h"
#include "board/QuadTweeners.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/powerups/PowerUpChargingRams.h"
#include "game/powerups/PowerUpChristmas15.h"
#include "game/powerups/PowerUpMotavo.h"
#include "support/BoardAnimationFixture.h"
#include "support/FakeAnimator.h"
#include "support/HelperStore.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace RA = Zazi::RivoriApp;
namespace VD = Zazi::VududaDezor;
namespace RC = Zazi::RivoriCore;
using TestSupport::TicksFor;
using VD::MatrixAnimatorDetails;

// A type 20 power-up made with no engine. The overrides answer the view from plain fields, so a
// test sets the lock row and the first hit by hand; with the default row 6 the bulldozer's band
// covers rows 4 to 6. Finish only counts and does not reach the base class.
class CountingBlade : public VD::PowerUpMotavo {
public:
    CountingBlade() : PowerUpMotavo(1, nullptr, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindPowerUp, 20)) {}
    int32_t GetLockRow() const override { return mTarget; }
    bool HasHitMino() const override { return mHit; }
    void Finish() override { ++mFinishes; }
    int32_t mTarget = 6;
    bool mHit = false;
    int mFinishes = 0;
};

// BeginSweep counts without calling the base class, so the board stays as it is and no rewritten
// cells are reported from here. Tests that need those cells send the messages themselves through
// SendCell.
class CountingRams : public VD::PowerUpChargingRams {
public:
    explicit CountingRams(VD::IEffectEngine* engine)
        : PowerUpChargingRams(1, engine, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindPowerUp, 30)) {}
    void BeginSweep() override { ++mSweeps; }
    bool HasHitMino() const override { return mHit; }
    void Finish() override { ++mFinishes; }
    int mSweeps = 0;
    bool mHit = false;
    int mFinishes = 0;
};

class CountingStripes : public VD::PowerUpChristmas15 {
public:
    explicit CountingStripes(VD::FervoEngine* engine)
        : PowerUpChristmas15(1, engine, MatrixAnimatorDetails(MatrixAnimatorDetails::kKindPowerUp, 34)) {
        // The matrix is set by hand, from the same engine whose matrix ElfViewTest fills, so the
        // power-up works on the very rows the test laid out. The engine is dereferenced here and
        // must not be null.
        mMatrix = engine->GetFervoMatrix();
    }
    void Finish() override { ++mFinishes; }
    int mFinishes = 0;
};

// The engine-server messages a view sends, with their (column, row) payloads copied as sent.
class EngineMessageLog : public Zazi::Messaging::IHandler {
public:
    // Adds itself to the server once per id, so a server has to exist when a log is made. A log
    // made before RequestView also catches what the view sends while it starts.
    explicit EngineMessageLog(std::initializer_list<unsigned int> ids) : mIds(ids) {
        for (unsigned int id : mIds) RC::EngineMessaging::GetServer()->AddHandler(this, id, false, 0);
    }
    ~EngineMessageLog() override {
        // The log was added by its bare address, so every id must be removed before the log goes.
        // The server itself may be gone by then, in which case there is nothing to remove from.
        if (Zazi::Messaging::Server* server = RC::EngineMessaging::GetServer()) {
            for (unsigned int id : mIds) server->RemoveHandler(this, id, Zazi::Messaging::Server::kAnyPriority);
        }
    }
    // Ids are kept in order of arrival, repeats included. The payload is read as two integers for
    // the cell message alone, since the other ids need not carry a cell, and it is copied at once
    // because the sender's array may be a local that ends with the call. A cell message without a
    // payload adds an id and no cell.
    bool HandleMessage(unsigned int id, void* data) override {
        mIdsSeen.push_back(id);
        if (id == VD::kMsgEffectCellChanged && data) {
            const auto* cell = static_cast<const int32_t*>(data);
            mCells.push_back({cell[0], cell[1]});
        }
        return false;
    }
    std::vector<unsigned int> mIds;
    std::vector<unsigned int> mIdsSeen;
    std::vector<std::array<int32_t, 2>> mCells;
};

// Game-server messages the bulldozer sends for its sparkle's listeners.
class SparkleMessageLog : public Zazi::Messaging::IHandler {
public:
    SparkleMessageLog() {
        for (unsigned int id : kIds) Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(this, id, false, 0);
    }
    ~SparkleMessageLog() override {
        if (Zazi::Messaging::Server* server = Zazi::GameFoundation::GameMessaging::GetServer()) {
            for (unsigned int id : kIds) server->RemoveHandler(this, id, Zazi::Messaging::Server::kAnyPriority);
        }
    }
    bool HandleMessage(unsigned int id, void*) override {
        // Stamps each message with the tick the test wrote into mTickNow before ticking. What is
        // sent before the loop starts, such as the start message, carries 0.
        mSeen.push_back({static_cast<int>(id), mTickNow});
        return false;
    }
    static constexpr unsigned int kIds[] = {RA::BullDozerAnimationView::kGameMsgPictureIn,
                                            RA::BullDozerAnimationView::kGameMsgPictureOut,
                                            RA::BullDozerAnimationView::kGameMsgSparkleStarted};
    std::vector<std::array<int, 2>> mSeen;
    int mTickNow = 0;
};

class SweepAndStripeViewsTest : public TestSupport::BoardAnimationFixture {
protected:
    template <class View>
    std::unique_ptr<View> Make() {
        auto view = std::make_unique<View>(mEngine.get(), nullptr);
        view->Init();
        view->Activate();
        return view;
    }
    template <class View>
    static void Drop(std::unique_ptr<View>& view) {
        // Undoes Make in reverse and leaves the caller's pointer null. A test that stops halfway
        // through a run calls Finish first, so that the view lets go of its power-up before the
        // power-up leaves scope.
        view->Deactivate();
        view->Release();
        view.reset();
    }
    // The definitions: one power-up entry of the type with these params.
    static void UseParams(int32_t typeId, const std::string& params) {
        // The manager is destroyed first, so that definitions it has already read do not outlive
        // the store they came from. The text in params is pasted in unescaped and must be a
        // complete JSON object. Each call replaces the entry of the one before, which the gift
        // test uses to set a new count per case.
        RA::FervoHelperManager::DestroyInstance();
        TestSupport::HelperStoreScope::SetContainer(u"helper", "{\"helpers\": [{\"uId\": 1, \"active\": 1, \"type\": 0, "
                                                              "\"typeId\": " + std::to_string(typeId) +
                                                                  ", \"params\": " + params + "}]}");
    }
    static void UseBulldozerParams(const std::string& params) { UseParams(20, params); }
    static void SendCell(unsigned int id, int32_t column, int32_t row) {
        // The payload is a local array of column then row, so a handler that needs it later has to
        // copy it during the call.
        int32_t cell[2] = {column, row};
        RC::EngineMessaging::Send(id, cell);
    }
};

// Walks the five views made by the factory through one matching request and three near misses. The
// views are the factory's, so the test deletes none of them and ends them through the factory's
// own Deactivate and Release.
TEST_F(SweepAndStripeViewsTest, EachViewTakesOnlyTheStartRequestOfItsOwnPowerUp) {
    RA::CoPowerUpAnimationView factory(mEngine.get(), nullptr);
    for (int32_t type : {20, 24, 30, 33, 34}) {
        RA::BasePowerUpAnimationView* view = factory.MakePowerUpView(type);
        ASSERT_NE(view, nullptr) << type;
        view->Init();
        view->Activate();
        struct Case {
            int32_t kind;
            int32_t typeId;
            bool accepted;
        };
        // The near misses are the next type up, the next type down and the same number under
        // another kind, so types 33 and 34 are tried with each other's requests. Type 20 is tried
        // with 13 and 21 instead.
        const Case cases[] = {
            {MatrixAnimatorDetails::kKindPowerUp, type, true},
            {MatrixAnimatorDetails::kKindPowerUp, type == 20 ? 13 : type + 1, false},
            {MatrixAnimatorDetails::kKindPowerUp, type == 20 ? 21 : type - 1, false},
            {MatrixAnimatorDetails::kKindFinisher, type, false},
        };
        for (const Case& c : cases) {
            TestSupport::FakeAnimator animator(c.kind, c.typeId);
            EXPECT_EQ(view->HandleMessage(VD::kMsgEffectRequestView, &animator), c.accepted)
                << "view of " << type << ", request kind " << c.kind << " type " << c.typeId;
            EXPECT_EQ(view->IsStarted(), c.accepted);
            // Reset alone does not end the power-up: Finish after it still reaches an accepted
            // animator, once. A refused animator gets no Finish, which shows the view did not keep
            // it. Finish also puts the view back to idle, so the next refusal comes from the kind
            // or type and not from a view already busy, and no pointer is left to an animator that
            // dies with this pass.
            view->Reset();
            view->Finish();
            EXPECT_EQ(animator.mFinishes, c.accepted ? 1 : 0);
        }
        EXPECT_EQ(factory.FindView(MatrixAnimatorDetails::kKindPowerUp, type), view) << "found under its own type";
    }
    // The casts check the class behind each type, since FindView gives the base pointer. A type
    // that is not found yields null here as well and fails the same way.
    EXPECT_NE(dynamic_cast<RA::BullDozerAnimationView*>(factory.FindView(0, 20)), nullptr);
    EXPECT_NE(dynamic_cast<RA::FervoinAnimationView*>(factory.FindView(0, 24)), nullptr);
    EXPECT_NE(dynamic_cast<RA::ChargingRamsAnimationView*>(factory.FindView(0, 30)), nullptr);
    EXPECT_NE(dynamic_cast<RA::BoxClearTrevalleAnimationView*>(factory.FindView(0, 33)), nullptr);
    EXPECT_NE(dynamic_cast<RA::Christmas15AnimationView*>(factory.FindView(0, 34)), nullptr);
    factory.Deactivate();
    factory.Release();
}

TEST_F(SweepAndStripeViewsTest, PictureNamesFromTheDefinitionArePlainFileNamesOnly) {
    struct Case {
        const char16_t* value;
        const char* expected;
    };
    // A refused value comes back as an empty name, just as an empty value does, so the caller has
    // one case to handle. The refusals cover both kinds of slash, a leading slash, a colon and the
    // names made of dots alone; a dot inside a name is accepted, as in picture.png.
    const Case cases[] = {
        {u"picture.png", "picture.png"},  {u"", ""},           {u"../picture.png", ""}, {u"..", ""},
        {u"/etc/passwd", ""},             {u"art/picture.png", ""}, {u"art\\picture.png", ""},
        {u"C:picture.png", ""},           {u".", ""},
    };
    for (const Case& c : cases) {
        const std::u16string value(c.value);
        EXPECT_EQ(std::string(RA::BullDozerAnimationView::PictureName(c.value).c_str()), c.expected)
            << std::string(value.begin(), value.end());
    }
}

TEST_F(SweepAndStripeViewsTest, BulldozerStepsFallOnTheirCountdownsAndItsSweepCoversColumns3To9) {
    UseBulldozerParams("{\"imageURL\": \"bulldozer_picture.png\", \"logoURL\": \"bulldozer_logo.png\", \"sparkle\": 1}");
    auto view = Make<RA::BullDozerAnimationView>();
    CountingBlade blade;
    // Both logs are made before the request, because the start message goes out during RequestView
    // and not on a tick.
    EngineMessageLog cells({VD::kMsgEffectCellChanged});
    SparkleMessageLog sparkle;
    RequestView(&blade);
    ASSERT_TRUE(view->IsStarted());
    EXPECT_TRUE(view->HasPicture());
    EXPECT_TRUE(view->HasLogo());
    EXPECT_EQ(sparkle.mSeen.size(), 1u) << "the start message";

    // The countdown each step sets, with the default hold of 600 ms; the next step runs on the
    // tick its countdown reaches 0.
    const int countdowns[] = {99, 660, 600 + 400, 500, 102, 99, 99};
    // The first step runs on tick 1 and each later one follows its predecessor by the ticks of one
    // countdown. Rounded up to ticks of 30 ms the countdowns take 4, 22, 34, 17, 4, 4 and 4 ticks,
    // which puts the eight steps on ticks 1, 5, 27, 61, 78, 82, 86 and 90.
    std::vector<int> expected = {1};
    for (int ms : countdowns) expected.push_back(expected.back() + TicksFor(ms));
    std::vector<int> seen;
    int finishedAt = 0;
    for (int tick = 1; tick <= 120; ++tick) {
        const int32_t before = view->GetSequenceStep();
        sparkle.mTickNow = tick;
        Tick();
        // One entry per step gained, so two steps on one tick would list that tick twice and break
        // the comparison. The loop runs well past the last expected step, so a ninth step would
        // show as an extra entry.
        for (int32_t step = before; step < view->GetSequenceStep(); ++step) seen.push_back(tick);
        if (!finishedAt && blade.mFinishes) finishedAt = tick;
    }
    EXPECT_EQ(seen, expected);
    // Three steps are still to come when the power-up ends, so the view plays on after it until
    // the last one.
    EXPECT_EQ(finishedAt, expected[4]) << "the power-up ends at the fifth step";
    EXPECT_EQ(blade.mFinishes, 1);
    EXPECT_FALSE(view->IsRegistered());
    ASSERT_EQ(sparkle.mSeen.size(), 3u);
    EXPECT_EQ(sparkle.mSeen[1], (std::array<int, 2>{static_cast<int>(RA::BullDozerAnimationView::kGameMsgPictureIn), expected[2]}));
    EXPECT_EQ(sparkle.mSeen[2], (std::array<int, 2>{static_cast<int>(RA::BullDozerAnimationView::kGameMsgPictureOut), expected[3]}));
    ASSERT_NE(view->GetSparkle(), nullptr);
    EXPECT_GT(view->GetSparkle()->GetElapsedMs(), 0) << "the sparkles were started";
    EXPECT_EQ(view->GetSparkle()->GetDurationMs(), 600 + 1860);

    std::vector<std::array<int32_t, 2>> sweep;
    for (int32_t column = 3; column <= 9; ++column) sweep.push_back({column, blade.mTarget - 2});
    EXPECT_EQ(cells.mCells, sweep) << "seven cells of the band's first row, never columns 0-2";
    for (int32_t column = 0; column < 10; ++column) {
        // Started once (its column is -1 until then); its debris has long crumbled away.
        EXPECT_EQ(view->GetDestroyer(0, column)->GetColumn() == column, column >= 3) << "column " << column;
        EXPECT_TRUE(view->GetDestroyer(0, column)->IsDone()) << "column " << column;
    }
    Drop(view);
}

TEST_F(SweepAndStripeViewsTest, BulldozerCellMessagesStartEffectsOnlyInsideItsBand) {
    auto view = Make<RA::BullDozerAnimationView>();
    CountingBlade blade;
    RequestView(&blade);
    // Target row 6 with two rows below it: the band is rows 4, 5 and 6.
    struct Case {
        int32_t column, row, bandRow;
    };
    // The band row is the board row less 4, so row 6 gives 2. The refused cells lie one step
    // outside each edge: columns -1 and 10, rows 3 and 7. A band row of -1 marks a cell that must
    // start nothing.
    const Case cases[] = {{0, 4, 0}, {9, 6, 2}, {5, 5, 1}, {10, 5, -1}, {-1, 5, -1}, {3, 3, -1}, {3, 7, -1}};
    for (const Case& c : cases) {
        // Counts over the whole band and not just the expected cell, so an effect started in the
        // wrong place is noticed. Comparing with the count before each message keeps the effects
        // of earlier cases out of the result.
        const auto countActive = [&] {
            int active = 0;
            for (int32_t b = 0; b < RA::BullDozerAnimationView::kBandRows; ++b) {
                for (int32_t column = 0; column < RA::BullDozerAnimationView::kColumns; ++column)
                    active += !view->GetDestroyer(b, column)->IsDone();
            }
            return active;
        };
        const int before = countActive();
        SendCell(VD::kMsgEffectCellChanged, c.column, c.row);
        EXPECT_EQ(countActive() - before, c.bandRow >= 0 ? 1 : 0) << "cell " << c.column << "," << c.row;
        if (c.bandRow < 0) continue;
        const RA::SingleDestroyerAnimationView* effect = view->GetDestroyer(c.bandRow, c.column);
        EXPECT_FALSE(effect->IsDone());
        EXPECT_EQ(effect->GetSide(), RA::BullDozerAnimationView::kDestroyPlacement);
        EXPECT_EQ(effect->GetKind(), RA::BullDozerAnimationView::kDestroyStyle);
    }
    view->Finish();
    Drop(view);
}

TEST_F(SweepAndStripeViewsTest, BulldozerRefusesPathLikeNamesAndThenPlaysWithoutAPicture) {
    UseBulldozerParams("{\"imageURL\": \"../../Documents/DeviceSettings.json\", \"logoURL\": \"/etc/passwd\"}");
    auto view = Make<RA::BullDozerAnimationView>();
    CountingBlade blade;
    EngineMessageLog cells({VD::kMsgEffectCellChanged});
    SparkleMessageLog sparkle;
    RequestView(&blade);
    EXPECT_FALSE(view->HasPicture()) << "a path is no picture name";
    EXPECT_FALSE(view->HasLogo());
    EXPECT_TRUE(view->GetPicture().GetBundlePath().empty());
    EXPECT_FALSE(view->GetPicture().IsShown());
    Tick(10);
    EXPECT_EQ(mSounds.CountPlayed("SFX_Bulldozer"), 0);
    // The blade goes on reporting a hit from here, yet the sound plays once. The ten ticks before
    // show that it does not come with the start either.
    blade.mHit = true;
    Tick(10);
    EXPECT_EQ(mSounds.CountPlayed("SFX_Bulldozer"), 1) << "once, when the blade first meets a mino";
    Tick(200);
    EXPECT_TRUE(cells.mCells.empty()) << "no sweep of the view's own without a picture";
    EXPECT_TRUE(sparkle.mSeen.empty()) << "sparkle 0 sends none of its messages";
    EXPECT_EQ(view->GetSparkle()->GetDurationMs(), 0) << "the sparkles were never started";
    EXPECT_TRUE(view->GetSparkle()->IsFree());
    EXPECT_EQ(blade.mFinishes, 1);
    Drop(view);
}

TEST_F(SweepAndStripeViewsTest, RamsChangeTheBoardAt400MsAndPlayTheWipeOffOnALaterTick) {
    auto view = Make<RA::ChargingRamsAnimationView>();
    CountingRams rams(mEngine.get());
    RequestView(&rams);
    ASSERT_EQ(view->GetPhase(), RA::ChargingRamsAnimationView::kPhaseCharging);
    EXPECT_EQ(mSounds.Played(), std::vector<std::string>{"SFX_ChargingRams_WipeOn"});
    // TickUntil gives the ticks counted from its own call, so each wait below is measured from the
    // event before it.
    const int charge = TickUntil([&] { return view->GetPhase() == RA::ChargingRamsAnimationView::kPhaseImpact; });
    EXPECT_EQ(charge, TicksFor(RA::ChargingRamsAnimationView::kWipeOnMs)) << "the impact waits for the rams to meet";
    EXPECT_EQ(mSounds.CountPlayed("SFX_ChargingRams_Impact"), 1);
    const int overwrite = TickUntil([&] { return rams.mSweeps > 0; });
    EXPECT_EQ(overwrite, TicksFor(RA::ChargingRamsAnimationView::kOverwriteAtMs));
    EXPECT_EQ(mSounds.CountPlayed("SFX_ChargingRams_WipeOff"), 0) << "never on the tick of the board change";
    // Both moments are timed from the impact, so the two waits are added before the comparison.
    const int wipeOff = TickUntil([&] { return mSounds.CountPlayed("SFX_ChargingRams_WipeOff") > 0; });
    EXPECT_EQ(overwrite + wipeOff, TicksFor(RA::ChargingRamsAnimationView::kWipeOffSoundAtMs));
    rams.mHit = true;
    const int rest = TickUntil([&] { return rams.mFinishes > 0; });
    EXPECT_GT(rest, 0);
    EXPECT_EQ(mSounds.CountPlayed("SFX_Avalanche_Large_Impact"), 1);
    EXPECT_EQ(rams.mSweeps, 1);
    EXPECT_EQ(view->GetPhase(), RA::ChargingRamsAnimationView::kPhaseIdle);
    EXPECT_FALSE(view->IsRegistered());
    EXPECT_FALSE(view->GetLeftRam().IsShown());
    Tick(100);
    EXPECT_EQ(rams.mFinishes, 1);
    EXPECT_EQ(mSounds.CountPlayed("SFX_Avalanche_Large_Impact"), 1);
    Drop(view);
}

TEST_F(SweepAndStripeViewsTest, RamsPlayTheWipeOffAStepAfterTheBoardChangeEvenWhenBothAreDue) {
    auto view = Make<RA::ChargingRamsAnimationView>();
    CountingRams rams(mEngine.get());
    RequestView(&rams);
    ASSERT_GT(TickUntil([&] { return view->GetPhase() == RA::ChargingRamsAnimationView::kPhaseImpact; }), 0);
    // One long step past both moments, as after a stall.
    view->Step(mNow, RA::ChargingRamsAnimationView::kWipeOffSoundAtMs + 100);
    EXPECT_EQ(rams.mSweeps, 1);
    EXPECT_EQ(mSounds.CountPlayed("SFX_ChargingRams_WipeOff"), 0);
    // A step of no time at all is enough: the sound waits for another step and not for more
    // milliseconds.
    view->Step(mNow, 0);
    EXPECT_EQ(mSounds.CountPlayed("SFX_ChargingRams_WipeOff"), 1) << "on the next step";
    EXPECT_EQ(rams.mSweeps, 1);
    view->Finish();
    Drop(view);
}

TEST_F(SweepAndStripeViewsTest, RamsUseOneDestroyEffectPerRewrittenCellInsideTheMatrixAndFiftyAtMost) {
    auto view = Make<RA::ChargingRamsAnimationView>();
    CountingRams rams(mEngine.get());
    RequestView(&rams);
    struct Case {
        int32_t column, row;
        bool used;
        int32_t placement, style;
    };
    // The split lies between columns 3 and 4: placement 2 and style 4 to the left of it, placement
    // 1 and style 6 to the right. Row 0 and the cell 9,39 are still inside, while columns -1 and
    // 10 and rows -1 and 40 take no effect from the pool.
    const Case cases[] = {{2, 5, true, 2, 4}, {3, 0, true, 2, 4}, {4, 0, true, 1, 6}, {9, 39, true, 1, 6},
                          {-1, 5, false, 0, 0}, {10, 5, false, 0, 0}, {0, -1, false, 0, 0}, {0, 40, false, 0, 0}};
    for (const Case& c : cases) {
        const int32_t before = view->GetUsedDestroyers();
        SendCell(VD::kMsgEffectCellChanged, c.column, c.row);
        ASSERT_EQ(view->GetUsedDestroyers(), before + (c.used ? 1 : 0)) << c.column << "," << c.row;
        if (!c.used) continue;
        // Effects are handed out in order, so the count before the message is the index of the one
        // just taken.
        const RA::SingleDestroyerAnimationView* effect = view->GetDestroyer(before);
        EXPECT_EQ(effect->GetColumn(), c.column);
        EXPECT_EQ(effect->GetRow(), c.row);
        EXPECT_EQ(effect->GetSide(), c.placement);
        EXPECT_EQ(effect->GetKind(), c.style);
    }
    // Four effects are in use by now, so 60 more requests would make 64, and the count stops at
    // 50. The same cell sent again takes a new effect each time, as effects are not shared by
    // cell.
    for (int i = 0; i < 60; ++i) SendCell(VD::kMsgEffectCellChanged, 5, 5);
    EXPECT_EQ(view->GetUsedDestroyers(), RA::ChargingRamsAnimationView::kDestroyerCount);
    view->Finish();
    Drop(view);
}

TEST_F(SweepAndStripeViewsTest, RamsImpactWaitsWhileTheGameIsHalted) {
    auto view = Make<RA::ChargingRamsAnimationView>();
    CountingRams rams(mEngine.get());
    RequestView(&rams);
    Tick(5);
    Halt();
    Tick(100);
    EXPECT_EQ(view->GetPhase(), RA::ChargingRamsAnimationView::kPhaseCharging);
    EXPECT_EQ(mSounds.CountPlayed("SFX_ChargingRams_Impact"), 0);
    EXPECT_FALSE(view->GetLeftRam().IsShown());
    Unhalt();
    const int rest = TickUntil([&] { return view->GetPhase() == RA::ChargingRamsAnimationView::kPhaseImpact; });
    // If the charge takes N ticks, the wait after the resume is N - 4: the five already spent are
    // credited and one is lost to the resume.
    EXPECT_EQ(rest + 5, 1 + TicksFor(RA::ChargingRamsAnimationView::kWipeOnMs))
        << "the rams go on from where they stopped, a tick later for the resume";
    view->Finish();
    Drop(view);
}

class ElfViewTest : public SweepAndStripeViewsTest {
protected:
    void SetUp() override {
        // The base SetUp comes first, since it makes the engine whose matrix is filled here.
        SweepAndStripeViewsTest::SetUp();
        auto* matrix = mEngine->GetFervoMatrix();
        // Row 0: three minos, row 1: five, row 2: none, row 3: one; nothing above.
        for (int32_t column : {0, 1, 2}) matrix->CreateInGroup(RC::Mino::kKindNormal, column, 0, -1);
        for (int32_t column : {0, 1, 2, 3, 4}) matrix->CreateInGroup(RC::Mino::kKindNormal, column, 1, -1);
        matrix->CreateInGroup(RC::Mino::kKindNormal, 9, 3, -1);
    }
};

TEST_F(ElfViewTest, RowsArePaintedOneByOneAfterTheFlashesAndThePowerUpEndsOnce) {
    auto view = Make<RA::Christmas15AnimationView>();
    CountingStripes stripes(mEngine.get());
    EngineMessageLog engine({VD::kMsgEffectTakeModifier, RC::kMsgActionStartTimer, VD::kMsgEffectEngineEliminate});
    RequestView(&stripes);
    ASSERT_TRUE(view->IsStarted());
    EXPECT_EQ(mSounds.Played(), std::vector<std::string>{"SFX_Elffy_Hover"});
    ASSERT_GT(TickUntil([&] { return view->GetPhase() == RA::Christmas15AnimationView::kPhasePainting; }), 0);
    EXPECT_EQ(mSounds.CountPlayed("SFX_Elffy_GiftDrop"), 1);
    EXPECT_TRUE(view->GetGift(0).IsShown());

    const int wait = TickUntil([&] { return view->GetNextRow() > 0; });
    EXPECT_EQ(wait, TicksFor(RA::Christmas15AnimationView::kRowWalkStartMs)) << "the row walk starts at 750 ms";
    struct Row {
        int flashes;
        const char* image;
    };
    // Even rows red, odd rows white; the power-up tops up every second row (rows 1 and 3) to a
    // full one before it tells the view, and an empty plain row gets the sound only.
    const Row rows[] = {{3, "MinoRedFull.tga"}, {10, "MinoWhiteFull.tga"}, {0, nullptr}, {10, "MinoWhiteFull.tga"}};
    // GetNextRow is one ahead of the row being painted. A row has one flash per mino: row 0 has
    // its three, row 1 grows from five minos to ten before the view hears of it, and row 3 from
    // one to ten.
    for (int32_t row = 0; row < 4; ++row) {
        ASSERT_EQ(view->GetNextRow(), row + 1);
        EXPECT_EQ(view->GetFlashesInUse(), rows[row].flashes) << "row " << row;
        if (rows[row].image) EXPECT_EQ(std::string(view->GetFlash(0).GetImageName().c_str()), rows[row].image) << row;
        if (row == 3) break;
        // Each tick on which a pulse still ran before it leaves the next row alone.
        while (view->GetNextRow() == row + 1) {
            // Taken before the tick, because the tick itself may end the last pulse, and only a
            // pulse still running beforehand has to hold the walk back.
            const bool pulsing = !view->AreFlashesDone();
            Tick();
            if (pulsing) ASSERT_EQ(view->GetNextRow(), row + 1) << "a flash of row " << row << " still pulsed";
        }
    }
    EXPECT_EQ(mSounds.CountPlayed("SFX_Elffy_ChangeMinoColor"), 4) << "every row up to the stack's top";
    const int rest = TickUntil([&] { return stripes.mFinishes > 0; });
    EXPECT_GT(rest, 0);
    EXPECT_EQ(view->GetNextRow(), view->GetRowsToPaint()) << "every row counts, filled or not";
    EXPECT_EQ(mSounds.CountPlayed("SFX_Elffy_ChangeMinoColor"), 4) << "no message for a row above the stack";
    EXPECT_EQ(mSounds.Names(TestSupport::SoundRequestLog::kStop), std::vector<std::string>{"SFX_Elffy_Hover"});
    const std::vector<unsigned int> ends = {VD::kMsgEffectTakeModifier, RC::kMsgActionStartTimer,
                                            VD::kMsgEffectEngineEliminate};
    // Equal lists prove the order and also that each of the three messages was sent once in the
    // entire run.
    EXPECT_EQ(engine.mIdsSeen, ends);
    EXPECT_FALSE(view->IsStarted());
    EXPECT_EQ(view->GetAnimator(), nullptr);
    EXPECT_FALSE(view->IsRegistered());
    EXPECT_FALSE(view->GetElf().IsShown());

    // The end is also the behaviour listener's: a second one completes nothing more.
    view->Finish();
    view->OnBehaviorFinished();
    Tick(50);
    EXPECT_EQ(stripes.mFinishes, 1);
    EXPECT_EQ(mSounds.CountPlayed("SFX_Elffy_PostAnimCascade"), 1);
    Drop(view);
}

TEST_F(ElfViewTest, HaltFreezesThePulsesAndTheRowWalkAndResetLeavesTheBoardAsItIs) {
    auto view = Make<RA::Christmas15AnimationView>();
    CountingStripes stripes(mEngine.get());
    RequestView(&stripes);
    ASSERT_GT(TickUntil([&] { return view->GetNextRow() == 1; }), 0);
    ASSERT_FALSE(view->AreFlashesDone());
    Halt();
    Tick(100);
    EXPECT_EQ(view->GetNextRow(), 1);
    EXPECT_FALSE(view->AreFlashesDone()) << "the pulses are frozen";
    Unhalt();
    ASSERT_GT(TickUntil([&] { return view->GetNextRow() == 2; }, 20), 0);

    // This message resets the view without ending the power-up: lights and flashes vanish and the
    // view leaves the ticks, so the walk stays at row 2. The power-up is still held, which is why
    // Finish below reaches it and counts one.
    Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgEndSequenceClearBlockers);
    EXPECT_FALSE(view->IsRegistered());
    EXPECT_FALSE(view->GetLight(0).IsShown());
    EXPECT_FALSE(view->GetFlash(0).IsShown());
    EXPECT_TRUE(view->GetElf().IsShown()) << "the elf stays as it is";
    Tick(200);
    EXPECT_EQ(stripes.mFinishes, 0);
    EXPECT_EQ(view->GetNextRow(), 2);
    view->Finish();
    EXPECT_EQ(stripes.mFinishes, 1);
    Drop(view);
}

TEST_F(ElfViewTest, AGiftCountFromTheDefinitionDropsOnlyTheBoxesThereAre) {
    struct Case {
        int gifts;
        size_t dropped;
    };
    // The boxes are made at Init with the default count, before any definition is held.
    const Case cases[] = {{0, 0}, {-3, 0}, {2, 2}, {9, 5}};
    // Counts of zero and below drop nothing, 2 drops two of the five boxes, and 9 stops at the
    // five that exist.
    for (const Case& c : cases) {
        UseParams(34, "{\"TotalGifts\": " + std::to_string(c.gifts) + "}");
        auto view = Make<RA::Christmas15AnimationView>();
        ASSERT_EQ(view->GetGiftCount(), 5u);
        CountingStripes stripes(mEngine.get());
        RequestView(&stripes);
        // A restart activates the view again while it holds its power-up: the definition's values.
        view->Activate();
        ASSERT_GT(TickUntil([&] { return view->GetPhase() == RA::Christmas15AnimationView::kPhasePainting; }), 0);
        size_t shown = 0;
        for (size_t i = 0; i < view->GetGiftCount(); ++i) shown += view->GetGift(i).IsShown();
        EXPECT_EQ(shown, c.dropped) << c.gifts << " gifts";
        view->Finish();
        Drop(view);
    }
}

} // namespace
