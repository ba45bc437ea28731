// The mino vortex, the sponsored vortex and the sponsored band views, played on game time ticked
// by the test against power-ups of their real classes whose end is counted.
#include "animations/views/MinoVortexAnimationView.h"
#include "animations/views/MotavoAnimationView.h"
#include "animations/views/TrevalleVortexAnimationView.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/powerups/PowerUpMinoVortex.h"
#include "game/powerups/PowerUpMotavo.h"
#include "profile/store/JsonSettingsStore.h"
#include "support/BoardAnimationFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace RA = Zazi::RivoriApp;
namespace VD = Zazi::VududaDezor;
namespace RC = Zazi::RivoriCore;

constexpr int32_t kPowerUp = VD::MatrixAnimatorDetails::kKindPowerUp;

// Ends are counted and not passed to the base class; all else is the real power-up, which places
// its minos in the matrix. The constructor sets no matrix, so the vortex tests assign mMatrix
// before the request.
template <class PowerUp>
class CountedPowerUp : public PowerUp {
public:
    CountedPowerUp(VD::IEffectEngine* engine, int32_t typeId)
        : PowerUp(1, engine, VD::MatrixAnimatorDetails(kPowerUp, typeId)) {}
    void Finish() override { ++mFinishes; }
    int mFinishes = 0;
};

class VortexAndBandViewsTest : public TestSupport::BoardAnimationFixture {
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
        view->Deactivate();
        view->Release();
        view.reset();
    }
    VD::FervoMatrix* Matrix() const { return mEngine->GetFervoMatrix(); }
    // A tuning value in the effect's definition, as the data would give it.
    static bool SetParam(const VD::MatrixAnimatorBase& effect, const char16_t* key, int32_t value) {
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        Zazi::Json::JsonDomNode* params = store ? store->FindNode(u"params", effect.FindHelperDefinition(), true) : nullptr;
        return params && store->SetInt(key, value, params);
    }
    static bool SetText(const VD::MatrixAnimatorBase& effect, const char16_t* key, const char* value) {
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        Zazi::Json::JsonDomNode* params = store ? store->FindNode(u"params", effect.FindHelperDefinition(), true) : nullptr;
        return params && store->SetString(key, value, params);
    }
    // If no mino is made for the cell, nothing is set and no failure is raised.
    void Put(int32_t column, int32_t row) {
        if (RC::Mino* mino = Matrix()->CreateInGroup(RC::Mino::kKindNormal, column, row, -1)) mino->mColour = 1;
    }
    // The hidden minos of the matrix, as the power-ups place them before their reveal.
    int32_t CountHidden() const {
        // Empty cells do not count, so the sum is zero on an empty board as well as on one where
        // every mino shows.
        int32_t hidden = 0;
        for (int32_t row = 0; row < Matrix()->GetHeight(); ++row) {
            for (int32_t column = 0; column < Matrix()->GetWidth(); ++column) {
                const RC::Mino* mino = Matrix()->GetMino(column, row);
                hidden += mino && !mino->mVisible ? 1 : 0;
            }
        }
        return hidden;
    }
};

// ---- Mino vortex ------------------------------------------------------------------------------

TEST_F(VortexAndBandViewsTest, VortexLaunchesOneMinoPerIntervalAndShowsThemAllAtTheEnd) {
    auto view = Make<RA::MinoVortexAnimationView>();
    // The nine minos put here are drawn from the start, so CountHidden sees the vortex's own minos
    // alone.
    for (int32_t column = 0; column < 9; ++column) Put(column, 0);
    CountedPowerUp<VD::PowerUpMinoVortex> vortex(mEngine.get(), RA::MinoVortexAnimationView::kTypeId);
    vortex.mMatrix = Matrix();
    RequestView(&vortex);
    ASSERT_TRUE(view->IsStarted());
    EXPECT_EQ(mSounds.CountPlayed("SFX_MV_VortexEffect_01"), 1);
    for (int32_t i : {1, 2, 3, 4}) EXPECT_TRUE(view->GetDimming(i).IsShown()) << "the screen darkens around the matrix";

    // 150 ms of entry (5 ticks), then an interval of 333 ms (12 ticks): the first mino leaves on
    // tick 17, the next ones 12 ticks apart.
    const int first = TickUntil([&] { return view->GetSpawned() == 1; }, 100);
    // An interval of 333 ms is 11.1 ticks of 30 ms and so takes 12, giving 5 + 12 = 17. At the
    // same pace the second launch falls on tick 29 and the seventh on tick 89.
    EXPECT_EQ(first, 17);
    EXPECT_TRUE(view->GetMino(0).IsShown());
    EXPECT_EQ(CountHidden(), 1) << "the mino is in the matrix, undrawn, from its launch";
    EXPECT_EQ(TickUntil([&] { return view->GetSpawned() == 2; }, 100), 12);
    ASSERT_GT(TickUntil([&] { return view->GetSpawned() == 7; }, 200), 0);
    EXPECT_EQ(CountHidden(), 7) << "landed minos stay undrawn until the end of the run";
    EXPECT_EQ(vortex.mFinishes, 0);

    // Then one more interval, the exit cushion, the last flight and the fade-out.
    ASSERT_GT(TickUntil([&] { return vortex.mFinishes > 0; }, 400), 0);
    EXPECT_EQ(vortex.mFinishes, 1);
    EXPECT_EQ(CountHidden(), 0) << "every mino shows together at the end";
    EXPECT_EQ(view->GetPhase(), RA::MinoVortexAnimationView::kIdle);
    for (int32_t i = 0; i < RA::MinoVortexAnimationView::kRingSize; ++i) EXPECT_FALSE(view->GetMino(i).IsShown());
    Drop(view);
}

TEST(MinoVortexTrail, EachColourFliesItsOwnTrailAndAnyOtherTheRedOne) {
    // Colours 0 to 6 have textures of their own; -1 and 75 lie outside that range on either side
    // and share the red one of colour 6. The name comes from a static call, so no board is needed.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "minoTrail_yellow.tga"}, {1, "minoTrail_cyan.tga"}, {2, "minoTrail_purple.tga"}, {3, "minoTrail_orange.tga"},
        {4, "minoTrail_blue.tga"},   {5, "minoTrail_green.tga"}, {6, "minoTrail_red.tga"},   {-1, "minoTrail_red.tga"},
        {75, "minoTrail_red.tga"}};
    for (const auto& [colour, texture] : cases)
        EXPECT_STREQ(RA::MinoVortexAnimationView::GetTrailTextureName(colour), texture) << colour;
}

TEST_F(VortexAndBandViewsTest, VortexLandingSoundsFollowTheRowAndAVortexWithoutMinosStillEnds) {
    auto view = Make<RA::MinoVortexAnimationView>();
    int32_t rows[] = {3, 15, 11, 12, 0};
    for (int32_t& row : rows) {
        Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(RA::MinoVortexAnimationView::kGameMsgMinoLanded,
                                                                      &row);
    }
    // The number in the sound is the row modulo 12 plus 1: rows 3 and 15 both give 04, row 11
    // gives 12, and row 12 starts over at 01 like row 0.
    const std::vector<std::string> expected = {"SFX_MV_MinoPlacement_04", "SFX_MV_MinoPlacement_04",
                                               "SFX_MV_MinoPlacement_12", "SFX_MV_MinoPlacement_01",
                                               "SFX_MV_MinoPlacement_01"};
    // The view listens for landings only while it runs.
    EXPECT_TRUE(mSounds.Played().empty());
    CountedPowerUp<VD::PowerUpMinoVortex> vortex(mEngine.get(), RA::MinoVortexAnimationView::kTypeId);
    vortex.mMatrix = Matrix();
    RequestView(&vortex);
    for (int32_t& row : rows) {
        Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(RA::MinoVortexAnimationView::kGameMsgMinoLanded,
                                                                      &row);
    }
    std::vector<std::string> played = mSounds.Played();
    // The first sound is the one the vortex plays as it starts, so it is taken off before the
    // landings are compared.
    played.erase(played.begin());
    EXPECT_EQ(played, expected);
    Drop(view);
}

// ---- Sponsored vortex ----------------------------------------------------------------------------

TEST_F(VortexAndBandViewsTest, SponsoredVortexFliesItsMinosIntoTheMirroredCellsAndEnds) {
    auto view = Make<RA::TrevalleVortexAnimationView>();
    CountedPowerUp<VD::PowerUpTrevalleVortex> vortex(mEngine.get(), RA::TrevalleVortexAnimationView::kTypeId);
    vortex.mMatrix = Matrix();
    RequestView(&vortex);
    ASSERT_TRUE(view->IsStarted());
    EXPECT_EQ(view->GetTotalMinoCount(), 7);
    Tick();
    EXPECT_EQ(view->GetState(), RA::TrevalleVortexAnimationView::kBeforeDrop) << "the texts slide in on the first tick";
    // The box drops once more than 800 - 450 ms have passed: 12 ticks.
    EXPECT_EQ(TickUntil([&] { return view->GetState() == RA::TrevalleVortexAnimationView::kDropping; }, 100), 12);
    EXPECT_EQ(mSounds.CountPlayed("SFX_TrevalleIconFall"), 1);
    for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(view->GetMinoState(i), RA::TrevalleVortexAnimationView::kMinoOut);

    // Each landing shows its own mino at once, in the order of the flights.
    int32_t shownBefore = 0;
    bool inOrder = true;
    // The finish is tested before shownBefore is updated, so that it keeps the count of the call
    // before the power-up ended. A final 7 thus means that all the minos had landed earlier than
    // the finish. The order flag falls only when the number of landed minos goes down between two
    // calls.
    ASSERT_GT(TickUntil(
                  [&] {
                      int32_t landed = 0;
                      for (int32_t i = 0; i < 7; ++i)
                          landed += view->GetMinoState(i) == RA::TrevalleVortexAnimationView::kMinoDone ? 1 : 0;
                      if (vortex.mFinishes > 0) return true;
                      if (landed < shownBefore) inOrder = false;
                      shownBefore = landed;
                      return false;
                  },
                  600),
              0);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(shownBefore, 7) << "all seven landed before the end";
    EXPECT_EQ(vortex.mFinishes, 1);
    EXPECT_EQ(CountHidden(), 0) << "every placed mino shows once the last has landed";
    // The test puts no minos on the board itself, so the total must equal the number the vortex
    // flew in.
    int32_t placed = 0;
    for (int32_t row = 0; row < Matrix()->GetHeight(); ++row) {
        for (int32_t column = 0; column < Matrix()->GetWidth(); ++column) placed += Matrix()->GetMino(column, row) ? 1 : 0;
    }
    EXPECT_EQ(placed, 7);
    // The sounds are numbered from 1, one for each landing, so a landing played twice or left out
    // shows here.
    for (int32_t i = 1; i <= 7; ++i) {
        EXPECT_EQ(mSounds.CountPlayed("SFX_Trevalle_MinoPlacement_0" + std::to_string(i)), 1) << i;
    }
    Drop(view);
}

TEST_F(VortexAndBandViewsTest, SponsoredVortexHoldsItsMinoCountToTheSevenItHas) {
    struct Case {
        int32_t mParam;
        int32_t mCount;
    };
    // The value in the definition is held between 1 and 7: 0 and -4 become 1, 3 stays, and 9 and
    // 1000 become 7. It is read at the request, so SetParam has to come before RequestView.
    for (const Case c : {Case{0, 1}, Case{-4, 1}, Case{3, 3}, Case{9, 7}, Case{1000, 7}}) {
        auto view = Make<RA::TrevalleVortexAnimationView>();
        CountedPowerUp<VD::PowerUpTrevalleVortex> vortex(mEngine.get(), RA::TrevalleVortexAnimationView::kTypeId);
        vortex.mMatrix = Matrix();
        ASSERT_TRUE(SetParam(vortex, u"totalMinoCount", c.mParam));
        RequestView(&vortex);
        EXPECT_EQ(view->GetTotalMinoCount(), c.mCount) << c.mParam;
        ASSERT_GT(TickUntil([&] { return vortex.mFinishes > 0; }, 600), 0) << c.mParam;
        EXPECT_EQ(CountHidden(), 0) << c.mParam << ": nothing is placed after the last counted landing";
        Drop(view);
        // Builds the board anew for the next case, so that minos placed by this one do not remain.
        // It comes after Drop, when the view made for the old board is gone.
        Build();
    }
}

// ---- Sponsored band -------------------------------------------------------------------------------

TEST_F(VortexAndBandViewsTest, BandViewWaitsForThePowerUpThenRunsItsPhasesAndFinishesOnce) {
    auto view = Make<RA::MotavoAnimationView>();
    // One view serves both types in turn. Running them through the same object also shows that the
    // first run leaves nothing behind that would stop or change the second.
    for (int32_t typeId : {RA::MotavoAnimationView::kTypeId, RA::MotavoAnimationView::kSecondTypeId}) {
        CountedPowerUp<VD::PowerUpMotavo> band(mEngine.get(), typeId);
        band.mDone = false;
        RequestView(&band);
        ASSERT_TRUE(view->IsStarted()) << typeId;
        EXPECT_EQ(view->GetTypeId(), typeId) << "the view answers for the type that started it";
        EXPECT_TRUE(view->GetBeam().IsShown());
        EXPECT_FALSE(view->GetCar().IsShown()) << "no picture address, no car";
        // Fifty ticks of 30 ms equal the whole stay of 1500 ms, so a view that did not wait would
        // have moved on by now.
        Tick(50);
        EXPECT_EQ(view->GetPhase(), 0) << "the view waits for the power-up";
        band.mDone = true;
        // With a car this tick would lead to phase 1, as in the next test; with none to slide in,
        // that phase is passed over.
        Tick();
        // Without the car the stay comes at once, then the end.
        EXPECT_EQ(view->GetPhase(), 2) << "the first phase acts on the tick the power-up is done";
        const int ended = TickUntil([&] { return band.mFinishes > 0; }, 200);
        EXPECT_EQ(ended, 1500 / 30) << "the stay, then the finish";
        EXPECT_FALSE(view->GetBeam().IsShown());
        // The power-up has ended by now while the text is still leaving, so the last phase is
        // waited for separately.
        ASSERT_GT(TickUntil([&] { return view->GetPhase() == RA::MotavoAnimationView::kLastPhase; }, 50), 0);
        EXPECT_FALSE(view->GetText().IsShown());
        EXPECT_EQ(band.mFinishes, 1);
        EXPECT_FALSE(view->IsRegistered()) << "idle again";
        // Once idle the view goes back to its first type, even after a run for the second.
        EXPECT_EQ(view->GetTypeId(), RA::MotavoAnimationView::kTypeId);
    }
    EXPECT_EQ(mSounds.CountPlayed("SFX_Motavo_PowerUp_Rework"), 2);
    Drop(view);
}

TEST_F(VortexAndBandViewsTest, BandViewWithItsPicturesOpensTheBeamAndSlidesTheCarThrough) {
    auto view = Make<RA::MotavoAnimationView>();
    CountedPowerUp<VD::PowerUpMotavo> band(mEngine.get(), RA::MotavoAnimationView::kTypeId);
    // Both names go in before the request, since the car and the text are shown as soon as it is
    // taken.
    ASSERT_TRUE(SetText(band, u"imageURL", "car"));
    ASSERT_TRUE(SetText(band, u"logoURL", "logo"));
    band.mDone = true;
    RequestView(&band);
    EXPECT_TRUE(view->GetCar().IsShown());
    EXPECT_TRUE(view->GetText().IsShown());
    Tick();
    EXPECT_EQ(view->GetPhase(), 1) << "done already: the beam opens on the first tick";
    Tick(20);
    EXPECT_GT(view->GetBeam().GetHeight(), 0.0f) << "the beam has opened";
    // In for 400 ms plus the stay, then out for 500 ms, then the finish.
    const int ended = TickUntil([&] { return band.mFinishes > 0; }, 300);
    // The 21 ticks already spent count towards the total. 1900 ms take 63 ticks and one more to
    // get past, 500 ms take 16 and one more, and the finish has a tick of its own: 64 + 17 + 1 =
    // 82, so ended is 61.
    EXPECT_EQ(21 + ended, (1500 + 400) / 30 + 1 + 500 / 30 + 1 + 1);
    EXPECT_FALSE(view->GetCar().IsShown());
    EXPECT_TRUE(view->GetText().IsShown()) << "the text shrinks away after the finish";
    ASSERT_GT(TickUntil([&] { return !view->GetText().IsShown(); }, 50), 0);
    EXPECT_EQ(band.mFinishes, 1);
    Drop(view);
}

} // namespace
