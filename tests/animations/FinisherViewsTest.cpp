// The finisher views played on game time ticked by the test: their timelines tick by tick against
// finishers of their real classes, and each finisher played to its end by its view and by the
// headless view of the game without a window, from the same board: both must leave the same
// board and the same score.
#include "animations/views/BirthdayCakeAnimationView.h"
#include "animations/views/DoniraFinisherAnimationView.h"
#include "animations/views/InversionAnimationView.h"
#include "animations/views/PowerShowerAnimationView.h"
#include "animations/views/RewindAnimationView.h"
#include "animations/views/MinoTreeAnimationView.h"
#include "animations/views/PopcornAnimationView.h"
#include "animations/views/SponseredFinisherAnimationView.h"
#include "board/QuadTweeners.h"
#include "game/core/FervoMatrix.h"
#include "game/core/IGameActionReceiver.h"
#include "game/core/RivoriCore.h"
#include "game/core/RivoriRand.h"
#include "game/core/RivoriScore.h"
#include "game/powerups/FinisherDonira.h"
#include "game/powerups/FinisherInversion.h"
#include "game/powerups/FinisherMinoTree.h"
#include "game/powerups/FinisherPopcorn.h"
#include "game/powerups/FinisherSponsered.h"
#include "game/powerups/HeadlessViewDriver.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "support/AllocationCounter.h"
#include "support/BoardAnimationFixture.h"
#include "support/BoardPicture.h"
#include "support/EngineActionRelay.h"
#include "support/BoardText.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace RA = Zazi::RivoriApp;
namespace VD = Zazi::VududaDezor;
namespace RC = Zazi::RivoriCore;

using Board = std::vector<std::string>;

// The kind shared by the finishers built here. What tells them apart for a view is the type id
// passed along with it.
constexpr int32_t kFinisher = VD::MatrixAnimatorDetails::kKindFinisher;

// Finishers of the real classes whose end is counted instead of played.
template <class Finisher>
class Counted : public Finisher {
public:
    // The type id has to be the one the view under test answers to, otherwise the view ignores the
    // request, as the cake does with the tree's finisher.
    Counted(VD::IEffectEngine* engine, int32_t typeId)
        : Finisher(1, engine, VD::MatrixAnimatorDetails(kFinisher, typeId)) {}
    // The base is not called, so the finisher's own ending does not run. The count shows both the
    // tick of the end and whether the view ended it more than once.
    void Finish() override { ++mFinishes; }
    int mFinishes = 0;
};

// A tree view whose lights and gifts are only recorded, with the tick each came on.
template <class TreeView>
class RecordedTreeView : public TreeView {
public:
    // The tick is kept as a pointer to the fixture's counter, so each record reads the value of
    // the moment. The counter must outlive the view.
    RecordedTreeView(VD::FervoEngine* engine, const int* tick, bool gifts)
        : TreeView(engine, nullptr), mTick(tick), mGifts(gifts) {}
    // Lays nothing and only reports whether gifts were placed. The answer steers the timeline:
    // with 0 the 27 ticks of the ending follow tick 215 and the run ends on 242; with 1 the view
    // takes an eighth step on 238 first and ends on 265.
    int32_t PlaceGifts() override {
        mGiftTicks.push_back(*mTick + 1);
        return mGifts ? 1 : 0;
    }
    // Notes the step and its tick without calling the base, so the test sees which steps the view
    // asks for and no lights are switched.
    void SetLightsStep(int32_t step) override { mLights.push_back({step, *mTick + 1}); }

    // The fixture counts a tick once it has run: the one running is one more.
    const int* mTick;
    bool mGifts;
    std::vector<int> mGiftTicks;
    std::vector<std::pair<int32_t, int>> mLights;
};

// The engine messages the views send to the scoring view, in order, with the tick of each.
class PopUpLog : public Zazi::Messaging::IHandler {
public:
    // For the style message mY and mPoints stay 0, as only a score result fills them in.
    struct Entry {
        uint32_t mId;
        int mTick;
        float mY;
        int32_t mPoints;
    };
    // The log hears messages from the moment it is built, so it has to exist before the request:
    // the views send the pop-up style during their start.
    explicit PopUpLog(const int* tick) : mTick(tick) {
        for (uint32_t id : {RC::kMsgScorePopUpStyle, RC::kMsgScoreAnimationResult})
            RC::EngineMessaging::GetServer()->AddHandler(this, id, false, -100);
    }
    // The server was given this object's address, so the log takes itself off before it goes. The
    // server is tested for null in case it is gone by then.
    ~PopUpLog() override {
        if (auto* server = RC::EngineMessaging::GetServer()) server->RemoveHandlerFromAll(this);
    }
    bool HandleMessage(unsigned int id, void* data) override {
        // The fixture counts a tick once it has run: the one running is one more.
        Entry entry{id, *mTick + 1, 0.0f, 0};
        // The id is checked before the cast, because only this message is read as a
        // ScoreAnimationResult. A message without data is still logged, with its zeros.
        if (id == RC::kMsgScoreAnimationResult && data) {
            const auto* popUp = static_cast<const RC::ScoreAnimationResult*>(data);
            entry.mY = popUp->mY;
            entry.mPoints = popUp->mPoints;
            EXPECT_EQ(popUp->mAddToScore, 0) << "the finisher has scored already";
            EXPECT_EQ(popUp->mForce, 1);
        }
        mEntries.push_back(entry);
        return false;
    }
    std::vector<Entry> mEntries;

private:
    const int* mTick;
};

// Turns a row into the height a pop-up message carries, using the same layout as the board. Column
// 0 is enough, since only y is returned.
float RowY(int32_t row) {
    RA::Layout::CellPoint corner;
    RA::Layout::GetCellCorner(corner, 0.0f, static_cast<float>(row));
    return static_cast<float>(corner.y);
}

// One run of PlayTree. mGifts and mFinishTick belong together: placing gifts adds one light step
// of 23 ticks, from 242 to 265.
struct TreeCase {
    const char* mName;
    int32_t mTypeId;
    bool mGifts;
    const char* mEntrySound;
    const char* mLightsSound;
    int mFinishTick;
};

class FinisherViewsTest : public TestSupport::BoardAnimationFixture {
protected:
    // The base goes first, because it prepares the asset folder the files are copied into. The
    // copies must be in place before a view starts, as the pictures are read at first use.
    void SetUp() override {
        TestSupport::BoardAnimationFixture::SetUp();
        // The pictures the tree and the cake lay, read from the board's package on first use.
        namespace fs = std::filesystem;
        const fs::path coefficients = fs::path(mScope.mFolders.AssetRoot()) / "Coefficients";
        for (const char* picture : {"GiftTree.json", "BirthdayCake.json"}) {
            // Overwriting is asked for because copy_file would otherwise throw on a file that is
            // already there.
            fs::copy_file(fs::path(TestSupport::SourceDir()) / "assets/Assets/Coefficients" / picture,
                          coefficients / picture, fs::copy_options::overwrite_existing);
        }
    }

    template <class TreeView, class Finisher>
    void PlayTree(const TreeCase& c);
    // Passes its arguments on to the view's constructor, then initialises and activates it, so the
    // view can take a request as soon as it is returned. Drop is its counterpart.
    template <class View, class... Args>
    std::unique_ptr<View> Make(Args&&... args) {
        auto view = std::make_unique<View>(std::forward<Args>(args)...);
        view->Init();
        view->Activate();
        return view;
    }
    // Deactivates before releasing, the reverse of Make, and leaves the caller's pointer empty.
    template <class View>
    static void Drop(std::unique_ptr<View>& view) {
        view->Deactivate();
        view->Release();
        view.reset();
    }
    // Asked from the engine on every call and not kept, so no old pointer is used after Play has
    // called Build().
    VD::FervoMatrix* Matrix() const { return mEngine->GetFervoMatrix(); }
    // When no mino can be made the cell is passed over in silence, so a test that depends on a
    // certain mino has to check for it.
    void Put(int32_t column, int32_t row, int32_t colour) {
        if (RC::Mino* mino = Matrix()->CreateInGroup(RC::Mino::kKindNormal, column, row, -1)) mino->mColour = colour;
    }
    // The popcorn's kernels over the bottom four rows: forty to pop.
    void PutKernelRows() {
        // Ten columns by four rows give the 40 that the popcorn tests hand to GetBudget.
        for (int32_t column = 0; column < 10; ++column) {
            for (int32_t row = 0; row < 4; ++row) Put(column, row, VD::FinisherPopcorn::kKernelColour);
        }
    }
    // A board of its own for each seed: rows 0 to 11 about two thirds full.
    void FillFromSeed(uint32_t seed) {
        // The generator is local and seeded here, so the same seed gives the same sequence. A
        // colour is drawn only for a cell that gets a mino, which means that changing the loop
        // order or the draws changes the board of every seed.
        RC::RivoriRand random(seed);
        for (int32_t row = 0; row < 12; ++row) {
            for (int32_t column = 0; column < 10; ++column) {
                if (random.Range(0, 2) != 0) Put(column, row, random.Range(0, 6));
            }
        }
    }
    // The running total of the engine's score. Tests that use one engine throughout take it before
    // and after a run and compare the difference.
    int32_t Points() const { return mEngine->GetCore()->GetScore()->GetPoints(); }
};

// ---- Gift tree and birthday cake ------------------------------------------------------------



// Float-off 1000 ms (34 ticks), entry 600 (20), light steps of 666 (23 each), ending 800 (27):
// the seventh step, on tick 215, places the gifts; with gifts an eighth step follows on 238.
const TreeCase kTreeCases[] = {
    {"TreeWithoutGifts", 5, false, "SFX_GiftingTree_Entry", "SFX_GiftingTree_Lights_Blink", 242},
    {"TreeWithGifts", 5, true, "SFX_GiftingTree_Entry", "SFX_GiftingTree_Lights_Blink", 265},
    {"CakeWithGifts", 7, true, "SFX_Birthday_Cake_Entry", "SFX_Birthday_Cake_Lights_Blink", 265},
};

// Plays one case from request to end and compares absolute ticks, so the caller must set mTicks to
// 0 first. The view and the finisher live on the stack and are new for each case, while the sound
// log is shared between cases.
template <class TreeView, class Finisher>
void FinisherViewsTest::PlayTree(const TreeCase& c) {
    VD::FervoEngine* engine = mEngine.get();
    int* tick = &mTicks;
    TestSupport::SoundRequestLog& sounds = mSounds;
    RecordedTreeView<TreeView> view(engine, tick, c.mGifts);
    view.Init();
    view.Activate();
    Counted<Finisher> finisher(engine, c.mTypeId);
    // Remembers where this case's sounds begin, as the log still holds those of the cases before
    // it.
    const size_t soundsBefore = sounds.mRequests.size();
    RequestView(&finisher);
    ASSERT_TRUE(view.IsStarted()) << c.mName;
    std::vector<std::pair<int32_t, int>> phases;
    int finishTick = -1;
    // 300 ticks are a ceiling above the longest timeline of 265. If the end does not come,
    // finishTick stays -1 and the comparison below fails instead of the loop hanging.
    for (int i = 0; i < 300 && finishTick < 0; ++i) {
        // The phase is read from the finisher, not from the view, so the list proves that the view
        // passes its phases on.
        const int32_t before = finisher.mPhase;
        Tick();
        if (finisher.mPhase != before) phases.push_back({finisher.mPhase, *tick});
        if (finisher.mFinishes > 0) finishTick = *tick;
    }
    // The float-off ends on tick 34 and the entry 20 ticks later, on 54.
    const std::vector<std::pair<int32_t, int>> expectedPhases = {{1, 34}, {2, 54}};
    EXPECT_EQ(phases, expectedPhases) << c.mName << ": the finisher hears each phase as the view enters it";
    // Each step comes 23 ticks after the last, counted from the start of the lights: 54 + 23 = 77,
    // then 100, and so on to 192. The next, 215, is the one that places the gifts.
    const std::vector<std::pair<int32_t, int>> expectedLights = {{1, 77}, {2, 100}, {3, 123}, {4, 146}, {5, 169}, {6, 192}};
    EXPECT_EQ(view.mLights, expectedLights) << c.mName << ": steps 1 to 6 only, never 7 or 8";
    EXPECT_EQ(view.mGiftTicks, std::vector<int>{215}) << c.mName;
    EXPECT_EQ(finishTick, c.mFinishTick) << c.mName;
    EXPECT_EQ(finisher.mFinishes, 1) << c.mName;
    std::vector<std::string> played;
    for (size_t i = soundsBefore; i < sounds.mRequests.size(); ++i) {
        // The log also holds requests of other kinds, such as the loading of banks, so only the
        // plays are kept.
        if (sounds.mRequests[i].mId == TestSupport::SoundRequestLog::kPlay) played.push_back(sounds.mRequests[i].mName);
    }
    const std::vector<std::string> expectedSounds = {"SFX_GiftingTree_Blocks_Float_Off", c.mEntrySound, c.mLightsSound};
    EXPECT_EQ(played, expectedSounds) << c.mName << ": the lights sound plays once, at the first step";
    view.Deactivate();
    view.Release();
}

TEST_F(FinisherViewsTest, TreeAndCakeRunTheirPhasesLightsAndGiftsOnTheTicksOfTheirTimeline) {
    for (const TreeCase& c : kTreeCases) {
        // The expected ticks count from the start of each case, so the counter is set back before
        // the request.
        mTicks = 0;
        // The view and finisher types are template arguments, so the type id of the table has to
        // be turned into a call here.
        if (c.mTypeId == RA::MinoTreeAnimationView::kTypeId) {
            PlayTree<RA::MinoTreeAnimationView, VD::FinisherMinoTree>(c);
        } else {
            PlayTree<RA::BirthdayCakeAnimationView, VD::FinisherBirthdayCake>(c);
        }
    }
    // Two cases run the tree and one the cake, each with a new view, hence two loads of one bank
    // and one of the other.
    const std::vector<std::string> banks = mSounds.Names(TestSupport::SoundRequestLog::kFirstId);
    EXPECT_EQ(std::count(banks.begin(), banks.end(), "FINISHER_BIRTHDAY_CAKE_BANK"), 1)
        << "the cake loads its own bank, not the tree's";
    EXPECT_EQ(std::count(banks.begin(), banks.end(), "FINISHER_GIFTING_TREE_BANK"), 2);
}

TEST_F(FinisherViewsTest, TheCakeTakesOnlyTheCakesRequestAndALongTickMovesOneStepAtATime) {
    auto cake = Make<RA::BirthdayCakeAnimationView>(mEngine.get(), nullptr);
    Counted<VD::FinisherMinoTree> tree(mEngine.get(), RA::MinoTreeAnimationView::kTypeId);
    RequestView(&tree);
    EXPECT_FALSE(cake->IsStarted()) << "finisher 5 is the tree's";
    Counted<VD::FinisherBirthdayCake> cakeFinisher(mEngine.get(), RA::BirthdayCakeAnimationView::kTypeId);
    RequestView(&cakeFinisher);
    ASSERT_TRUE(cake->IsStarted());
    // Calls the view directly, past the fixture's 30 ms ticks. 5000 ms would cover the float-off,
    // the entry and several light steps, yet each call moves just one step: to the entry, to the
    // lights at step 0, then to light step 1.
    cake->Update(0, 5000);
    EXPECT_EQ(cake->GetPhase(), RA::MinoTreeAnimationView::kPhaseEntry);
    cake->Update(0, 5000);
    EXPECT_EQ(cake->GetPhase(), RA::MinoTreeAnimationView::kPhaseLights);
    EXPECT_EQ(cake->GetLightStep(), 0);
    cake->Update(0, 5000);
    EXPECT_EQ(cake->GetLightStep(), 1);
    Drop(cake);
}

// ---- Inversion ------------------------------------------------------------------------------

TEST_F(FinisherViewsTest, InversionMarksAndFillsEachColumnThenSwapsAndEndsOnce) {
    auto view = Make<RA::InversionAnimationView>(mEngine.get(), nullptr);
    PopUpLog popUps(&mTicks);
    // Column 0 full in rows 0 to 19 but row 3; column 1 empty; a mino above the visible rows.
    for (int32_t row = 0; row < 20; ++row) {
        // Leaves one hole at row 3, so column 0 tests marking and filling a single cell while
        // column 1 tests a whole empty column.
        if (row != 3) Put(0, row, 2);
    }
    // Five rows above the top visible row, 19, to show that the swap stops there.
    Put(4, 25, 1);
    Counted<VD::FinisherInversion> inversion(mEngine.get(), 0);
    RequestView(&inversion);
    ASSERT_TRUE(view->IsStarted());
    ASSERT_EQ(popUps.mEntries.size(), 1u) << "the style of the next pop-up, at the start";
    EXPECT_EQ(popUps.mEntries[0].mTick, 1) << "sent before the first tick runs";
    EXPECT_EQ(popUps.mEntries[0].mId, RC::kMsgScorePopUpStyle);

    // Three ticks make 90 ms, short of the 99 needed; the fourth brings 120.
    Tick(3);
    EXPECT_FALSE(view->IsHole(0, 3)) << "no mark before 99 ms";
    Tick();
    EXPECT_TRUE(view->IsHole(0, 3)) << "column 0 is marked on the 4th tick";
    EXPECT_FALSE(view->IsHole(0, 2));
    EXPECT_TRUE(view->GetCellQuad(3).IsShown()) << "its hole lights up";
    Tick(2);
    EXPECT_EQ(Matrix()->GetMino(0, 3), nullptr) << "nothing is filled before the 7th tick";
    Tick();
    ASSERT_NE(Matrix()->GetMino(0, 3), nullptr) << "the hole is filled on the 7th tick";
    EXPECT_EQ(Matrix()->GetMino(0, 3)->mColour, RA::InversionAnimationView::kFillColour);
    EXPECT_EQ(Matrix()->GetMino(1, 0), nullptr) << "one column at a time";
    EXPECT_EQ(view->GetColumn(), 1);
    // The wait shrinks once a column is done, so later columns go faster than the first.
    EXPECT_EQ(view->GetWaitA(), RA::InversionAnimationView::kFirstWaitMs - RA::InversionAnimationView::kSpeedUpMs);

    // By now the swap has run: cells that held a mino at the start are empty, and the cells filled
    // by the view are what remains.
    ASSERT_GT(TickUntil([&] { return inversion.mFinishes > 0; }, 400), 0);
    EXPECT_EQ(inversion.mFinishes, 1);
    for (int32_t row = 0; row < 20; ++row) {
        const RC::Mino* first = Matrix()->GetMino(0, row);
        // Compares two truths: row 3 must hold a mino and the other nineteen rows must not.
        EXPECT_EQ(first != nullptr, row == 3) << "column 0, row " << row << ": only its old hole stays filled";
        const RC::Mino* second = Matrix()->GetMino(1, row);
        ASSERT_NE(second, nullptr) << "the empty column is filled whole, row " << row;
        EXPECT_EQ(second->mColour, RA::InversionAnimationView::kFillColour);
    }
    ASSERT_NE(Matrix()->GetMino(4, 25), nullptr) << "rows above the visible matrix are never touched";
    // The cell just below the high mino is still empty, so it was neither filled nor moved down by
    // one.
    EXPECT_EQ(Matrix()->GetMino(4, 24), nullptr);
    for (int32_t row = 0; row < 20; ++row) {
        EXPECT_FALSE(view->GetCellQuad(row).IsShown());
        EXPECT_FALSE(view->GetGlowQuad(row).IsShown());
    }
    Tick(5);
    EXPECT_EQ(inversion.mFinishes, 1);
    Drop(view);
}

// ---- Popcorn --------------------------------------------------------------------------------

TEST_F(FinisherViewsTest, PopcornBatchesComeOnTheirTicksAndEachPopRunsThirtyTicks) {
    auto view = Make<RA::PopcornAnimationView>(mEngine.get(), nullptr);
    PutKernelRows();
    Counted<VD::FinisherPopcorn> popcorn(mEngine.get(), RA::PopcornAnimationView::kTypeId);
    // The budget is set by hand, because the finisher is built here and not started through the
    // game. It is worked out for the 40 kernels laid above.
    popcorn.mBudget = VD::FinisherPopcorn::GetBudget(40);
    RequestView(&popcorn);
    ASSERT_TRUE(view->IsStarted());

    // 33 ticks are 990 ms, just under a second; the 34th brings 1020.
    Tick(33);
    EXPECT_EQ(view->GetBatchCount(), 0);
    Tick();
    EXPECT_EQ(view->GetBatchCount(), 1) << "the first batch comes on the 34th tick";
    EXPECT_EQ(mSounds.CountPlayed("SFX_Popcorn_Low"), 1);
    EXPECT_EQ(view->GetCellsLeft(), 1) << "batch 1 holds one kernel";
    // The two bags are added up, since either may be the one that flies.
    EXPECT_EQ(view->GetBagThrows(0) + view->GetBagThrows(1), 1) << "one bag flies from it";
    Tick();
    EXPECT_EQ(view->GetPopsInUse(), 1) << "its pop starts on the next tick";
    const int launched = mTicks;
    // The pop started on tick 35, so it ends on 65, and the second batch is due on 66.
    const int popLength = TickUntil([&] { return view->GetPopsInUse() == 0; }, 100);
    EXPECT_EQ(popLength, 30) << "a pop runs its eleven sizes in 30 ticks";
    EXPECT_TRUE(popcorn.GetPopping().empty()) << "its end pops the kernel";
    EXPECT_EQ(mTicks, launched + 30);

    Tick();
    EXPECT_EQ(view->GetBatchCount(), 2) << "the next batch on the tick after the last pop";
    EXPECT_EQ(view->GetCellsLeft(), 2);
    // One tick for each of the two kernels. The first pop is still in use when the second starts,
    // as a pop lasts 30 ticks.
    Tick(2);
    EXPECT_EQ(view->GetPopsInUse(), 2) << "one pop per tick";
    int most = 0;
    ASSERT_GT(TickUntil(
                  [&] {
                      // The peak is taken inside the condition, so it is sampled while the run
                      // goes on and not just at its end.
                      most = std::max(most, view->GetPopsInUse());
                      return popcorn.mFinishes > 0;
                  },
                  2000),
              0);
    EXPECT_EQ(popcorn.mFinishes, 1);
    EXPECT_LE(most, 20) << "a batch holds at most 20 kernels";
    // Pops are lent from a fixed pool, so those in use and those free must still add up to its
    // size.
    EXPECT_EQ(view->GetPopsInUse() + view->GetFreePops(), RA::PopcornAnimationView::kPopCount) << "every pop went back";
    Drop(view);
}

TEST_F(FinisherViewsTest, PopcornWithoutKernelsThrowsNoBagAndStillEnds) {
    auto view = Make<RA::PopcornAnimationView>(mEngine.get(), nullptr);
    // A single mino of another colour: the board is not empty, but it holds no kernel.
    Put(3, 0, 1);
    Counted<VD::FinisherPopcorn> popcorn(mEngine.get(), RA::PopcornAnimationView::kTypeId);
    RequestView(&popcorn);
    // Ten batches a second apart (the last two request nothing), then 800 ms.
    const int ended = TickUntil([&] { return popcorn.mFinishes > 0; }, 1000);
    // Each batch takes 34 ticks to pass a second and the ending 27 to pass 800 ms, 367 in all.
    EXPECT_EQ(ended, 10 * 34 + 27);
    EXPECT_EQ(view->GetBagThrows(0) + view->GetBagThrows(1), 0) << "an empty batch has no cell to throw from";
    EXPECT_FALSE(view->GetBag(0).IsShown());
    EXPECT_FALSE(view->GetBag(1).IsShown());
    Drop(view);
}

// ---- Sponsored finisher -----------------------------------------------------------------------

struct SponsorRun {
    // What one run looked like, kept so that two runs can be compared after their views are gone.
    // A tick of -1 means that the moment did not come.
    std::vector<std::string> mTextures;
    std::vector<int> mShownPerTick;
    std::vector<PopUpLog::Entry> mPopUps;
    int mFinishTick = -1;
    int mCascadeTick = -1;
};

TEST_F(FinisherViewsTest, SponsoredFinisherDrawsTheSameForTheSameBoardAndPaysOnce) {
    FillFromSeed(7);
    // Makes a new view, log and finisher for each run but keeps the engine and its board, so any
    // difference between two runs comes from the view. The tick counter restarts, which makes
    // their ticks comparable.
    auto runOnce = [&]() {
        SponsorRun run;
        auto view = Make<RA::SponseredFinisherAnimationView>(mEngine.get(), nullptr);
        PopUpLog popUps(&mTicks);
        Counted<VD::FinisherSponsered> sponsor(mEngine.get(), RA::SponseredFinisherAnimationView::kTypeId);
        mTicks = 0;
        RequestView(&sponsor);
        for (int i = 0; i < 600 && sponsor.mFinishes == 0; ++i) {
            Tick();
            int shown = 0;
            for (int32_t row = 0; row < RA::SponseredFinisherAnimationView::kRows; ++row) {
                for (int32_t column = 0; column < RA::SponseredFinisherAnimationView::kColumns; ++column)
                    shown += view->GetCell(row, column).IsShown() ? 1 : 0;
            }
            // One count per tick. Cells that popped in with other delays would change this list
            // even if the colours agreed.
            run.mShownPerTick.push_back(shown);
            // The empty list acts as a flag: the images are read once, on the first tick found in
            // the filled state.
            if (view->GetState() == RA::SponseredFinisherAnimationView::kFilled && run.mTextures.empty()) {
                for (int32_t row = 0; row < RA::SponseredFinisherAnimationView::kRows; ++row) {
                    for (int32_t column = 0; column < RA::SponseredFinisherAnimationView::kColumns; ++column)
                        run.mTextures.push_back(view->GetCell(row, column).GetImageName().c_str());
                }
            }
            if (run.mCascadeTick < 0 && view->GetState() == RA::SponseredFinisherAnimationView::kCascade)
                run.mCascadeTick = mTicks;
        }
        // Set for exactly one end. No end, or a doubled one, leaves -1 and fails the check on the
        // finish tick.
        if (sponsor.mFinishes == 1) run.mFinishTick = mTicks;
        // Copied out, because the log is destroyed when the lambda returns.
        run.mPopUps = popUps.mEntries;
        Drop(view);
        return run;
    };
    const int32_t before = Points();
    const SponsorRun first = runOnce();
    // Taken before the second run, which goes on adding to the same score.
    const int32_t paid = Points() - before;
    const SponsorRun second = runOnce();
    EXPECT_GT(paid, 0);
    ASSERT_EQ(first.mTextures.size(), 200u) << "every cell is covered, whatever the board holds";
    EXPECT_EQ(first.mTextures, second.mTextures) << "the same colours for the same board";
    EXPECT_EQ(first.mShownPerTick, second.mShownPerTick) << "the same delays for the same board";
    // Index 40 is the 41st tick, as the first count was stored after tick 1.
    EXPECT_GT(first.mShownPerTick[40], 0);
    EXPECT_LT(first.mShownPerTick[36], 200) << "the minos pop in over several ticks";
    ASSERT_GE(first.mFinishTick, 0);
    ASSERT_EQ(first.mPopUps.size(), 2u) << "one bonus pop-up per run";
    EXPECT_EQ(first.mPopUps[0].mId, RC::kMsgScorePopUpStyle);
    EXPECT_EQ(first.mPopUps[1].mId, RC::kMsgScoreAnimationResult);
    // The bar moves one row per tick, so row 15 after 6 ticks agrees with the coffee finisher's
    // row 5 after 16.
    EXPECT_EQ(first.mPopUps[1].mTick, first.mCascadeTick + 6) << "paid when the bar reaches row 15";
    EXPECT_FLOAT_EQ(first.mPopUps[1].mY, RowY(17));
    EXPECT_EQ(first.mPopUps[1].mPoints, paid);
    // 600 ms is exactly 20 ticks, and the end is expected on the one after.
    EXPECT_EQ(first.mFinishTick, first.mCascadeTick + 34 + 21) << "34 rows, then 600 ms";
}

// ---- Coffee (Donira) finisher -----------------------------------------------------------------

TEST_F(FinisherViewsTest, CoffeeFinisherPoursPausesSweepsAndPaysOnce) {
    auto view = Make<RA::DoniraFinisherAnimationView>(mEngine.get(), nullptr);
    PopUpLog popUps(&mTicks);
    TestSupport::RecordingHandler cascade;
    // The server gets the address of a local object, so the handler is removed by hand before the
    // test returns.
    Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&cascade,
                                                                 RA::DoniraFinisherAnimationView::kGameMsgCascadeBegins);
    Counted<VD::FinisherDonira> coffee(mEngine.get(), RA::DoniraFinisherAnimationView::kTypeId);
    const int32_t before = Points();
    RequestView(&coffee);
    ASSERT_TRUE(view->IsStarted());
    EXPECT_TRUE(view->GetSheet().IsShown());
    // Pour 3501 ms (117 ticks), pause 801 (27), 34 rows, then 500 ms (17).
    const std::vector<std::pair<int32_t, int>> expected = {{1, 117}, {2, 144}, {3, 178}};
    std::vector<std::pair<int32_t, int>> stages;
    int finished = -1;
    for (int i = 0; i < 400 && finished < 0; ++i) {
        // The stage is compared across each tick, so a change is recorded with the tick that made
        // it.
        const int32_t stage = view->GetStage();
        Tick();
        if (view->GetStage() != stage) stages.push_back({view->GetStage(), mTicks});
        if (coffee.mFinishes > 0) finished = mTicks;
    }
    EXPECT_EQ(stages, expected);
    EXPECT_EQ(finished, 178 + 17);
    EXPECT_EQ(coffee.mFinishes, 1);
    EXPECT_EQ(cascade.GetCallCount(), 1) << "the cascade's message, once";
    ASSERT_EQ(popUps.mEntries.size(), 2u);
    EXPECT_EQ(popUps.mEntries[1].mTick, 144 + 16) << "paid when the bar reaches row 5";
    EXPECT_FLOAT_EQ(popUps.mEntries[1].mY, RowY(17));
    // The pop-up must show the full gain of the run, so points added anywhere else would break the
    // equality.
    EXPECT_EQ(popUps.mEntries[1].mPoints, Points() - before);
    EXPECT_GT(Points(), before);
    EXPECT_FALSE(view->GetSheet().IsShown());
    Zazi::GameFoundation::GameMessaging::GetServer()->RemoveHandlerFromAll(&cascade);
    Drop(view);
}

// ---- Drawn and headless -----------------------------------------------------------------------

struct Outcome {
    // What is left after a run: the board as text over its full height, the score, and whether the
    // finisher was taken by its view and let go by the manager.
    Board mBoard;
    int32_t mPoints = 0;
    bool mReleased = false;
    bool mStarted = false;
};

class DrawnAndHeadlessTest : public FinisherViewsTest {
protected:
    // The finisher started as the end of the game starts it; with views the view of its type
    // takes it, without them the headless view does. Played until the manager lets it go.
    Outcome Play(int32_t finisherId, uint32_t seed, bool drawn) {
        // Each run begins with Build() and then the board of its seed, so points can be compared
        // as they stand and nothing depends on the run before.
        Build();
        FillFromSeed(seed);
        std::unique_ptr<RA::BasePowerUpAnimationView> view;
        std::unique_ptr<VD::HeadlessViewDriver> driver;
        std::unique_ptr<TestSupport::EngineActionRelay> actions;
        if (drawn) {
            view.reset(MakeFinisherView(finisherId));
            view->Init();
            view->Activate();
            // The drawn run needs the relay to bring the view's actions to the engine; in the
            // headless run the driver is given the engine as its receiver.
            actions = std::make_unique<TestSupport::EngineActionRelay>(mEngine.get());
        } else {
            driver = std::make_unique<VD::HeadlessViewDriver>(mEngine->GetAnimatorManager(), true);
            driver->SetActionReceiver(mEngine.get());
        }
        VD::MatrixAnimatorManager* manager = mEngine->GetAnimatorManager();
        int32_t id = finisherId;
        // Declared before the handler that writes into it, so it also outlives it.
        TestSupport::RecordingHandler::Log requests;
        TestSupport::RecordingHandler requestLog('r', &requests);
        // HandleAction does not hand back the finisher it starts, so it is picked out of the
        // request for a view. The handler is removed right after, which leaves later requests out.
        RC::EngineMessaging::GetServer()->AddHandler(&requestLog, VD::kMsgEffectRequestView, false, -100);
        mEngine->HandleAction(RC::kMsgActionFinisherChosen, &id);
        RC::EngineMessaging::GetServer()->RemoveHandlerFromAll(&requestLog);
        const VD::MatrixAnimatorBase* finisher =
            requests.empty() ? nullptr : static_cast<const VD::MatrixAnimatorBase*>(requests.front().mData);
        Outcome outcome;
        outcome.mStarted = finisher && (drawn ? view->IsStarted() : driver->GetPlayingCount() == 1);
        for (int i = 0; i < 1500; ++i) {
            Tick();
            // Stopped animators are cleared out here after each tick, as this loop waits for the
            // manager to let the finisher go.
            manager->PurgeStopped(mNow, kTickMs);
            // From here on the pointer serves only as a key to ask the manager about; it is not
            // read through, as the object may be gone.
            if (!manager->IsLive(finisher)) {
                outcome.mReleased = true;
                break;
            }
        }
        outcome.mBoard = TestSupport::BoardToText(*Matrix(), Matrix()->GetHeight());
        outcome.mPoints = Points();
        if (view) {
            view->Deactivate();
            view->Release();
        }
        return outcome;
    }

    // The caller owns the view returned. The numbers are finisher ids; 7, the cake, falls to the
    // default, so a new finisher needs a case of its own or it gets the cake's view.
    RA::BasePowerUpAnimationView* MakeFinisherView(int32_t id) {
        switch (id) {
        case 0: return new RA::InversionAnimationView(mEngine.get(), nullptr);
        case 3: return new RA::SponseredFinisherAnimationView(mEngine.get(), nullptr);
        case 4: return new RA::DoniraFinisherAnimationView(mEngine.get(), nullptr);
        case 5: return new RA::MinoTreeAnimationView(mEngine.get(), nullptr);
        case 6: return new RA::PopcornAnimationView(mEngine.get(), nullptr);
        case 2: return new RA::RewindAnimationView(mEngine.get(), nullptr);
        case 8: return new RA::PowerShowerAnimationView(mEngine.get(), nullptr);
        default: return new RA::BirthdayCakeAnimationView(mEngine.get(), nullptr);
        }
    }
};

TEST_F(DrawnAndHeadlessTest, EveryDrawnFinisherLeavesTheBoardAndScoreOfTheHeadlessGame) {
    // Every finisher view but the mino rain's, whose minos fall only with the engine's gravity.
    for (int32_t finisherId : {0, 2, 3, 4, 5, 6, 7, 8}) {
        for (uint32_t seed : {3u, 11u, 29u}) {
            // Both runs use the same seed. The assertions come before the comparison, because two
            // runs that did not start or did not end could agree without proving anything.
            const Outcome headless = Play(finisherId, seed, false);
            const Outcome drawn = Play(finisherId, seed, true);
            ASSERT_TRUE(headless.mStarted) << "finisher " << finisherId << ", seed " << seed;
            ASSERT_TRUE(drawn.mStarted) << "finisher " << finisherId << ", seed " << seed;
            ASSERT_TRUE(headless.mReleased) << "finisher " << finisherId << ", seed " << seed;
            ASSERT_TRUE(drawn.mReleased) << "finisher " << finisherId << ", seed " << seed;
            EXPECT_EQ(drawn.mBoard, headless.mBoard) << "finisher " << finisherId << ", seed " << seed;
            EXPECT_EQ(drawn.mPoints, headless.mPoints) << "finisher " << finisherId << ", seed " << seed;
        }
    }
}

// ---- No allocation per tick -------------------------------------------------------------------

TEST_F(FinisherViewsTest, TheFinisherViewsAllocateNothingWhileTheyPlay) {
    if (!TestSupport::AllocationCounter::Available()) GTEST_SKIP() << "no allocation count in this build";
    FillFromSeed(5);
    // Row 14 lies above the seeded rows 0 to 11, so these ten cells are free and the popcorn is
    // sure of kernels.
    for (int32_t column = 0; column < 10; ++column) Put(column, 14, VD::FinisherPopcorn::kKernelColour);
    auto inversion = Make<RA::InversionAnimationView>(mEngine.get(), nullptr);
    auto sponsor = Make<RA::SponseredFinisherAnimationView>(mEngine.get(), nullptr);
    auto popcorn = Make<RA::PopcornAnimationView>(mEngine.get(), nullptr);
    Counted<VD::FinisherInversion> inverting(mEngine.get(), 0);
    Counted<VD::FinisherSponsered> sponsoring(mEngine.get(), RA::SponseredFinisherAnimationView::kTypeId);
    Counted<VD::FinisherPopcorn> popping(mEngine.get(), RA::PopcornAnimationView::kTypeId);
    popping.mBudget = VD::FinisherPopcorn::GetBudget(40);
    // The three views play at the same time, so one count covers them together.
    RequestView(&inverting);
    RequestView(&sponsoring);
    RequestView(&popping);
    // A tick on which a view changes its state hands work to the kit (new pictures, quads joining
    // game time) and to the finisher (minos made and popped); every other tick is the views' own
    // step, pops starting included, and allocates nothing.
    auto state = [&]() {
        // Building this list allocates memory itself, so it is called before the first reading of
        // the counter and after the second. The free pops must stay last, since the loop below
        // replaces the last entry.
        return std::vector<int64_t>{inversion->GetColumn(),     inversion->GetState(),
                                    sponsor->GetState(),        sponsor->IsPopUpShown(),
                                    popcorn->GetBatchCount(),   static_cast<int64_t>(popping.GetPopping().size()),
                                    popcorn->GetFreePops()};
    };
    int steady = 0;
    int launches = 0;
    uint64_t allocations = 0;
    for (int i = 0; i < 500; ++i) {
        const std::vector<int64_t> before = state();
        const int32_t inUse = popcorn->GetPopsInUse();
        const uint64_t mallocs = TestSupport::AllocationCounter::Count();
        Tick();
        const uint64_t used = TestSupport::AllocationCounter::Count() - mallocs;
        std::vector<int64_t> after = state();
        // A pop that starts takes a quad from the pool: still the view's own step.
        const bool launched = popcorn->GetPopsInUse() == inUse + 1;
        // Puts the old number of free pops back, so a tick that differs only by a pop starting
        // still counts as steady. A change in another entry leaves the tick out.
        if (launched) after.back() = before.back();
        if (after != before) continue;
        allocations += used;
        ++steady;
        launches += launched ? 1 : 0;
    }
    // Guards against an empty result: the zero below says something only if most of the 500 ticks
    // were counted.
    EXPECT_GT(steady, 300);
    EXPECT_GT(launches, 5) << "pops started on the ticks counted";
    EXPECT_EQ(allocations, 0u);
    Drop(popcorn);
    Drop(sponsor);
    Drop(inversion);
}

// ---- Hidden mid-run ----

// Each finisher's view hidden in the middle of its run, as the game's end hides the board's
// views: it takes no more game time, and shows nothing of the run any more (the popcorn leaves its
// pops to the next start, which puts them back, and throws no more).
TEST_F(FinisherViewsTest, EachFinisherHiddenMidRunGoesNoFurther) {
    using TestSupport::BoardPicture;
    // Asks for the picture of the whole board, so a quad left behind by the view would be noticed.
    const auto nothingShown = [] { return BoardPicture().empty(); };
    // The cleared check runs twice, right after Hide and again 20 ticks later, so it may remember
    // something from the first call. That the picture is not empty before hiding keeps the check
    // from passing on a view that had shown nothing.
    auto hide = [&](const char* name, auto& view, int ticksIn, const std::function<bool()>& cleared) {
        SCOPED_TRACE(name);
        Tick(ticksIn);
        ASSERT_FALSE(BoardPicture().empty()) << "shown mid-run";
        view->Hide();
        EXPECT_TRUE(cleared()) << "hidden, it shows none of its run";
        EXPECT_FALSE(view->IsRegistered());
        Tick(20);
        EXPECT_TRUE(cleared()) << "nor after";
    };
    {
        auto view = Make<RA::PopcornAnimationView>(mEngine.get(), nullptr);
        PutKernelRows();
        Counted<VD::FinisherPopcorn> popcorn(mEngine.get(), RA::PopcornAnimationView::kTypeId);
        popcorn.mBudget = VD::FinisherPopcorn::GetBudget(40);
        RequestView(&popcorn);
        // -1 means not taken yet. The first check, straight after hiding, stores the number of
        // batches, and the second compares with it, so a batch that came while hidden would fail.
        int32_t batches = -1;
        // Tick 45 lies inside the first pop, which runs from tick 35 to 65.
        hide("popcorn", view, 45, [&] {
            if (batches < 0) batches = view->GetBatchCount();
            return view->GetBatchCount() == batches && batches > 0;
        });
        Drop(view);
    }
    // The sponsored and coffee finishers show nothing once hidden mid-run.
    const auto hideFinisher = [&]<typename View, typename Finisher>(const char* name, int32_t seed) {
        FillFromSeed(seed);
        auto view = Make<View>(mEngine.get(), nullptr);
        Counted<Finisher> finisher(mEngine.get(), View::kTypeId);
        RequestView(&finisher);
        // After 40 ticks the sponsored finisher is popping in its minos and the coffee is still
        // pouring, as that lasts until tick 117.
        hide(name, view, 40, nothingShown);
        Drop(view);
    };
    hideFinisher.operator()<RA::SponseredFinisherAnimationView, VD::FinisherSponsered>("sponsored", 7);
    hideFinisher.operator()<RA::DoniraFinisherAnimationView, VD::FinisherDonira>("coffee", 3);
}

} // namespace
