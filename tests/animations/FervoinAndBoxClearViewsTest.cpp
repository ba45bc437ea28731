// The sleigh and the sponsored box sweep, played on game time ticked by the test, against power-up
// objects of their real classes that count what their view asks of them.
#include "animations/views/BoxClearTrevalleAnimationView.h"
#include "animations/views/FervoinAnimationView.h"
#include "board/QuadTweeners.h"
#include "game/core/FervoMatrix.h"
#include "game/powerups/PowerUpBoxClearTrevalle.h"
#include "game/powerups/PowerUpFervoin.h"
#include "support/BoardAnimationFixture.h"
#include "SeasonalViewAssets.h"

#include <ITexture.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

namespace RA = Zazi::RivoriApp;
namespace VD = Zazi::VududaDezor;
using TestSupport::TicksFor;

// Finish is replaced without calling the base, so the power-up's own ending does not run. A view
// that ended it twice would therefore leave a count of 2, which the test can see.
class CountingSleigh : public VD::PowerUpFervoin {
public:
    CountingSleigh(VD::IEffectEngine* engine)
        : PowerUpFervoin(1, engine, VD::MatrixAnimatorDetails(VD::MatrixAnimatorDetails::kKindPowerUp, 24)) {}
    void Finish() override { ++mFinishes; }
    int mFinishes = 0;
};

// BeginSweep and Finish are both replaced by counters, so this object sweeps nothing from the
// board. The test finds the tick of the board change from mSweeps and the tick of the end from
// mFinishes.
class CountingBoxSweep : public VD::PowerUpBoxClearTrevalle {
public:
    CountingBoxSweep(VD::IEffectEngine* engine)
        : PowerUpBoxClearTrevalle(1, engine, VD::MatrixAnimatorDetails(VD::MatrixAnimatorDetails::kKindPowerUp, 33)) {}
    void BeginSweep() override { ++mSweeps; }
    void Finish() override { ++mFinishes; }
    int mSweeps = 0;
    int mFinishes = 0;
};

// The length test has to come first: with a text shorter than the tail the unsigned subtraction
// would wrap round and compare would throw. For "x/flame0001.png" and "flame0001.png" it compares
// the 13 characters from position 2.
bool SleighImageEndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class SleighAndBoxViewsTest : public TestSupport::BoardAnimationFixture {
protected:
    // The view is initialised and activated before it is handed out, because the tests send their
    // request afterwards and expect the view to take it at once. Views made here are taken down
    // with Drop.
    template <class View>
    std::unique_ptr<View> Make() {
        auto view = std::make_unique<View>(mEngine.get(), nullptr);
        view->Init();
        view->Activate();
        return view;
    }
    // Undoes Make in the opposite order and empties the caller's pointer, so the view must not be
    // read after this call.
    template <class View>
    static void Drop(std::unique_ptr<View>& view) {
        view->Deactivate();
        view->Release();
        view.reset();
    }
    // Scans the full height of the matrix and adds each comparison as 0 or 1. The caller compares
    // two counts, so minos already on the board do not matter.
    int32_t CountMinos() const {
        const auto* matrix = mEngine->GetFervoMatrix();
        int32_t count = 0;
        for (int32_t row = 0; row < matrix->GetHeight(); ++row) {
            for (int32_t column = 0; column < matrix->GetWidth(); ++column) count += matrix->GetMino(column, row) != nullptr;
        }
        return count;
    }
    // Copies the path into a string of its own, so the text does not depend on the view once
    // returned. Callers match only its end, since folders may stand in front of the file name.
    static std::string FlameImage(RA::FervoinAnimationView& view) { return view.GetFlame().GetBundlePath().c_str(); }
};

TEST_F(SleighAndBoxViewsTest, SleighLaysItsPictureEntersHoversLeavesAndEndsThePowerUpOnce) {
    auto view = Make<RA::FervoinAnimationView>();
    CountingSleigh sleigh(mEngine.get());
    // Counted before the request, because the picture is laid during the start itself, before any
    // tick runs.
    const int32_t before = CountMinos();
    RequestView(&sleigh);
    ASSERT_TRUE(view->IsStarted());
    EXPECT_GT(CountMinos(), before) << "the picture goes into the matrix at the start";
    EXPECT_EQ(mSounds.Played(), std::vector<std::string>{"SFX_Fervoin_Sleigh_Entrance"});
    EXPECT_TRUE(view->GetSanta().IsShown());

    const int entrance = TickUntil([&] { return view->GetPhase() == RA::FervoinAnimationView::kPhaseHovering; });
    // With the check below this allows N or N + 1 ticks, N being TicksFor(kEntranceMs). The hover
    // after it is held to an exact count, as it is measured from the phase change and not from the
    // request.
    ASSERT_GT(entrance, TicksFor(RA::FervoinAnimationView::kEntranceMs) - 1) << "the hover waits for the entrance move";
    EXPECT_LE(entrance, TicksFor(RA::FervoinAnimationView::kEntranceMs) + 1);
    const int hover = TickUntil([&] { return view->GetPhase() == RA::FervoinAnimationView::kPhaseLeaving; });
    EXPECT_EQ(hover, TicksFor(RA::FervoinAnimationView::kHoverMs)) << "the hover holds 1500 ms of game time";
    EXPECT_EQ(sleigh.mFinishes, 0);
    const int exit = TickUntil([&] { return sleigh.mFinishes > 0; });
    ASSERT_GT(exit, TicksFor(RA::FervoinAnimationView::kExitMs) - 1) << "the end waits for the exit move";
    EXPECT_LE(exit, TicksFor(RA::FervoinAnimationView::kExitMs) + 3);
    const std::vector<std::string> sounds = {"SFX_Fervoin_Sleigh_Entrance", "SFX_Fervoin_Gift_Fall",
                                             "SFX_Fervoin_Sleigh_Exit"};
    // The full list is compared, so a repeated, extra or misplaced sound fails as well as a
    // missing one.
    EXPECT_EQ(mSounds.Played(), sounds);
    EXPECT_FALSE(view->IsStarted());
    EXPECT_FALSE(view->IsRegistered()) << "the view leaves game time";
    EXPECT_FALSE(view->GetSanta().IsShown());
    Tick(100);
    EXPECT_EQ(sleigh.mFinishes, 1);
    Drop(view);
}

TEST_F(SleighAndBoxViewsTest, SleighFlameCyclesItsFramesAndFiveLightsStartStaggered) {
    auto view = Make<RA::FervoinAnimationView>();
    CountingSleigh sleigh(mEngine.get());
    RequestView(&sleigh);
    EXPECT_TRUE(SleighImageEndsWith(FlameImage(*view), "flame0001.png"));
    // Each light waits for more than 66 ms after the previous one: the third tick of 30 ms.
    const char* frames[] = {"flame0002.png", "flame0003.png", "flame0001.png", "flame0002.png", "flame0003.png"};
    // Two ticks make 60 ms, the third 90, so the first light comes on tick 3. That tick 5 still
    // shows one light means the surplus is dropped: 24 ms carried over would reach 84 on tick 5
    // and start a second.
    const int lightsAfter[] = {0, 0, 1, 1, 1};
    for (int tick = 0; tick < 5; ++tick) {
        Tick();
        EXPECT_TRUE(SleighImageEndsWith(FlameImage(*view), frames[tick])) << "tick " << tick + 1 << ": " << FlameImage(*view);
        EXPECT_EQ(view->GetStartedLights(), lightsAfter[tick]) << "tick " << tick + 1;
    }
    // Fifteen ticks have now run, and with a light on ticks 3, 6, 9, 12 and 15 the fifth has just
    // started.
    Tick(10);
    EXPECT_EQ(view->GetStartedLights(), 5) << "the fifth light after five qualifying ticks";
    // A repeating fade stops for a moment between its runs: each runs on some of the next ticks.
    bool running[RA::FervoinAnimationView::kLightCount] = {};
    for (int tick = 0; tick < 5; ++tick) {
        Tick();
        for (int32_t i = 0; i < RA::FervoinAnimationView::kLightCount; ++i) {
            running[i] = running[i] || view->GetLightFade(i)->IsRunning();
        }
    }
    for (int32_t i = 0; i < RA::FervoinAnimationView::kLightCount; ++i) EXPECT_TRUE(running[i]) << "light " << i;
    // A sixth light would be due three ticks after the fifth, so these ticks leave ample time for
    // one to show up.
    Tick(15);
    EXPECT_EQ(view->GetStartedLights(), 5) << "no sixth start";
    Drop(view);
}

TEST_F(SleighAndBoxViewsTest, SleighPauseFreezesTheHoverAndAResetEndsNothing) {
    auto view = Make<RA::FervoinAnimationView>();
    CountingSleigh sleigh(mEngine.get());
    RequestView(&sleigh);
    ASSERT_GT(TickUntil([&] { return view->GetPhase() == RA::FervoinAnimationView::kPhaseHovering; }), 0);
    Tick(10);
    Halt();
    // 200 ticks are 6000 ms, four times the hover, so a clock that kept running would have left
    // the phase.
    Tick(200);
    EXPECT_EQ(view->GetPhase(), RA::FervoinAnimationView::kPhaseHovering) << "no time passes while halted";
    EXPECT_FALSE(view->GetSanta().IsShown()) << "a paused quad hides its mesh";
    Unhalt();
    const int rest = TickUntil([&] { return view->GetPhase() == RA::FervoinAnimationView::kPhaseLeaving; });
    EXPECT_TRUE(view->GetSanta().IsShown());
    EXPECT_EQ(rest, TicksFor(RA::FervoinAnimationView::kHoverMs) - 10) << "the hover goes on from where it stopped";

    CountingSleigh second(mEngine.get());
    // Ends the first sleigh's sequence while it is still leaving, so that the view is free to take
    // the second request.
    view->Finish();
    RequestView(&second);
    ASSERT_GT(TickUntil([&] { return view->GetPhase() == RA::FervoinAnimationView::kPhaseHovering; }), 0);
    // This message resets the view in mid-hover: it drops out of game time and hides its quads
    // without calling the power-up's Finish.
    Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgEndSequenceClearBlockers);
    EXPECT_FALSE(view->IsRegistered());
    EXPECT_FALSE(view->GetSanta().IsShown());
    Tick(200);
    EXPECT_EQ(second.mFinishes, 0) << "only the sequence's end tells the power-up";
    Drop(view);
}

TEST_F(SleighAndBoxViewsTest, BoxSweepStartsTheOverwriteAt800MsOfItsExitAndEndsAfterIt) {
    auto view = Make<RA::BoxClearTrevalleAnimationView>();
    CountingBoxSweep sweep(mEngine.get());
    RequestView(&sweep);
    ASSERT_TRUE(view->IsStarted());
    EXPECT_EQ(view->GetPhase(), RA::BoxClearTrevalleAnimationView::kPhaseStarted);
    EXPECT_TRUE(view->GetOverlay().IsShown()) << "the matrix is darkened";
    EXPECT_EQ(view->GetIconOffsetY(), 100) << "the definition's default offset";
    // The first tick only moves the view from started to banners in. The hold is counted from
    // here, which is why the wait below matches kHoldMs exactly.
    Tick();
    EXPECT_EQ(view->GetPhase(), RA::BoxClearTrevalleAnimationView::kPhaseBannersIn);
    const int hold = TickUntil([&] { return view->GetPhase() == RA::BoxClearTrevalleAnimationView::kPhaseLeaving; });
    EXPECT_EQ(hold, TicksFor(RA::BoxClearTrevalleAnimationView::kHoldMs));
    EXPECT_FALSE(view->GetOverlay().IsShown());
    EXPECT_EQ(sweep.mSweeps, 0);
    // Measured from the start of the leaving phase. 800 ms falls on its 27th tick, since 26 ticks
    // make 780 ms and 27 make 810.
    const int overwrite = TickUntil([&] { return sweep.mSweeps > 0; });
    EXPECT_EQ(overwrite, TicksFor(RA::BoxClearTrevalleAnimationView::kOverwriteAtMs));
    EXPECT_EQ(view->GetPhase(), RA::BoxClearTrevalleAnimationView::kPhaseLeaving)
        << "the tick that starts the board change does not also end the phase";
    EXPECT_TRUE(view->GetCar().HasRunningBehavior()) << "the car is still on its way out";
    const int rest = TickUntil([&] { return sweep.mFinishes > 0; });
    EXPECT_GT(rest, 1);
    EXPECT_EQ(sweep.mSweeps, 1) << "the overwrite starts once";
    const std::vector<std::string> sounds = {"SFX_Fervoin_Gift_Fall", "SFX_Minorain", "SFX_Inversion_UP",
                                             "SFX_MV_MinoSwishSlow"};
    EXPECT_EQ(mSounds.Played(), sounds);
    EXPECT_EQ(view->GetPhase(), RA::BoxClearTrevalleAnimationView::kPhaseIdle);
    EXPECT_FALSE(view->IsRegistered());
    EXPECT_FALSE(view->GetCar().IsShown());
    Tick(100);
    EXPECT_EQ(sweep.mFinishes, 1);
    Drop(view);
}

TEST_F(SleighAndBoxViewsTest, BoxSweepPauseFreezesItsTimerAndHideKeepsTheOverlay) {
    auto view = Make<RA::BoxClearTrevalleAnimationView>();
    CountingBoxSweep sweep(mEngine.get());
    RequestView(&sweep);
    // One tick to bring the banners in and ten of the hold, 10 x 30 = 300 ms.
    Tick(11);
    Halt();
    Tick(200);
    EXPECT_EQ(view->GetPhaseMs(), 300) << "ten ticks of the hold, then none while halted";
    EXPECT_FALSE(view->GetOverlay().IsShown());
    Unhalt();
    // The overlay is looked at again after a tick has run, not straight after the halt is lifted.
    Tick();
    EXPECT_TRUE(view->GetOverlay().IsShown());
    view->Hide();
    EXPECT_FALSE(view->GetCar().IsShown());
    EXPECT_TRUE(view->GetOverlay().IsShown()) << "only a reset takes the overlay away";
    EXPECT_TRUE(view->IsRegistered());
    Drop(view);
}

TEST_F(SleighAndBoxViewsTest, EveryPictureTheViewsNameIsDrawnByTheGenerator) {
    std::vector<std::string> names = AssetGen::SeasonalViewImageNames();
    // What the five views look up in the Static folder.
    std::vector<std::string> looked = {
        "santa.png", "flame0001.png", "flame0002.png", "flame0003.png", "lightBlue.png", "lightGreen.png",
        "lightOrange.png", "lightPurple.png", "lightYellow.png", "christmas_elf.png", "giftbox_01.png",
        "giftbox_02.png", "trevalle_auto.png", "trevalle_auto_stretch.png", "trevalle_auto_text_top.png",
        "trevalle_auto_stext_center.png", "trevalle_auto_text_logo.png", "Goat_smash_leftside.png",
        "Goat_smash_rightside.png"};
    // Both lists are sorted because only their contents matter, not their order. The comparison
    // stays exact: a name missing, doubled or spelled differently on one side fails.
    std::sort(names.begin(), names.end());
    std::sort(looked.begin(), looked.end());
    EXPECT_EQ(names, looked);
    for (const std::string& name : names) {
        RA::UI::UrlQuad quad;
        quad.InitFromMesh(RA::UI::kAnchorCenter, RA::FervoinAnimationView::kLayer, RA::UI::kFlipNone, nullptr);
        quad.Init("", RA::UI::kAnchorTopLeft, 0, 0);
        quad.SetTexture(name.c_str(), true);
        // An assertion rather than an expectation, because the next line reads through the image
        // pointer.
        ASSERT_NE(quad.GetImage(), nullptr) << name << " loads from the Static folder";
        EXPECT_GT(quad.GetImage()->getOriginalSize().Width, 8u) << name;
        quad.Release();
    }
    // The loop loads the files by name. This last part checks that the view itself ends up with
    // images, up to index 4, the last of its five lights.
    auto sleigh = Make<RA::FervoinAnimationView>();
    EXPECT_NE(sleigh->GetSanta().GetImage(), nullptr);
    EXPECT_NE(sleigh->GetLight(4).GetImage(), nullptr);
    Drop(sleigh);
}

} // namespace
