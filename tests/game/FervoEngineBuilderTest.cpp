// The builder's variants and the board layouts the engine loads.
#include "game/play/FervoEngineBuilder.h"

#include "game/core/EngineMessages.h"
#include "game/core/FallingState.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/FervoMatrix.h"
#include "game/fervo/FervoQuadrelQueue.h"
#include "game/core/Mino.h"
#include "game/core/RivoriRand.h"
#include "game/core/OneInputControlFallingState.h"
#include "game/core/QuadrelBag.h"
#include "game/fervo/ReplayFallingState.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/Clock.h"
#include "game/powerups/FervoHelperManager.h"
#include "support/BuiltEngineFixture.h"
#include "support/GameDataScope.h"
#include "support/HelperStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

using namespace Zazi::RivoriCore;
using namespace Zazi::VududaDezor;

namespace {

using FervoEngineBuilderTest = TestSupport::BuiltEngineFixture;

TEST_F(FervoEngineBuilderTest, FallingStatesFollowTheControlStyleAndTheGameMode) {
    // The expected classes are held as pointers because std::type_info cannot be copied; the
    // objects behind them live until the program ends.
    struct Case {
        const char* mName;
        int32_t mMode;
        bool mOneInput;
        const std::type_info* mMain;
        const std::type_info* mAlternate; // null: none
    };
    const Case cases[] = {
        {"gestures", 0, false, &typeid(GenericFallingState), &typeid(OneInputControlFallingState)},
        {"one touch", 0, true, &typeid(OneInputControlFallingState), nullptr},
        {"watching a recording", 2, true, &typeid(ReplayFallingState), nullptr},
        {"watching a gesture recording", 2, false, &typeid(ReplayFallingState), nullptr},
    };
    // The session is shared by all the cases, so both the mode and the input style are set each
    // time and no case inherits from the one before. Mode 2 wins over the input style: both
    // recording cases expect the replay state and no alternate.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        mSession.SetGameMode(c.mMode);
        mSession.SetUsingOneInput(c.mOneInput);
        FervoEngine& engine = Build();
        // Must stop the test on null, because typeid on a dereferenced null pointer throws
        // std::bad_typeid.
        ASSERT_NE(nullptr, engine.mFallingState);
        // Compares the exact dynamic type. A dynamic_cast would also accept a class derived from
        // the expected one.
        EXPECT_EQ(*c.mMain, typeid(*engine.mFallingState));
        if (c.mAlternate) {
            ASSERT_NE(nullptr, engine.mAlternateFallingState);
            EXPECT_EQ(*c.mAlternate, typeid(*engine.mAlternateFallingState));
        } else {
            EXPECT_EQ(nullptr, engine.mAlternateFallingState);
        }
        EXPECT_NE(nullptr, engine.GetMoveSelector());
        EXPECT_NE(nullptr, engine.GetSearchMoveSelector());
        EXPECT_NE(nullptr, engine.GetAnimatorManager());
        EXPECT_NE(nullptr, engine.GetRecorder());
        EXPECT_NE(nullptr, engine.GetDebugManager());
        ASSERT_NE(nullptr, engine.GetFrenzy());
        EXPECT_EQ(engine.GetFrenzy(), engine.GetFervoMatrix()->GetFrenzy()) << "the matrix owns the active frenzy";
    }
}

TEST_F(FervoEngineBuilderTest, GoldenMinosGetAGoldBagOnlyWhenTheSessionHasThem) {
    FervoEngine& plain = Build();
    EXPECT_FALSE(plain.AreGoldenMinosEnabled());

    // The unlock list and mode 5 have to be in place before the second Build, since the golden
    // setup is expected on the engine as soon as it is built.
    JsonSettingsStore::GetInstance()->AddContainer(
        new JsonSettingsStore::Container(u"{\"Unlocks\": [1022]}", u"PlayerData"));
    mSession.SetGameMode(5);
    FervoEngine& golden = Build();
    EXPECT_TRUE(golden.AreGoldenMinosEnabled());
    auto* queue = dynamic_cast<FervoQuadrelQueue*>(golden.GetQueue());
    ASSERT_NE(nullptr, queue);
    EXPECT_NE(nullptr, queue->GetGoldBag());
}

// Building hands the session's choice over to the engine's end sequence: the selected slot is
// emptied and the same pointer moves to the previous slot, so the next build does not start with
// the finisher still selected.
TEST_F(FervoEngineBuilderTest, TheSelectedFinisherIsPendingAndTheHistoryRotates) {
    FervoHelper* finisher = Zazi::RivoriApp::FervoHelperManager::GetInstance()->FindFinisher(6);
    ASSERT_NE(nullptr, finisher);
    mSession.SetSelectedFinisher(finisher);
    FervoEngine& engine = Build();
    EXPECT_EQ(6, engine.GetEndSequence().GetPendingFinisherId());
    EXPECT_EQ(6, engine.GetEndSequence().GetSelectedFinisherId());
    EXPECT_EQ(nullptr, mSession.GetSelectedFinisher());
    EXPECT_EQ(finisher, mSession.GetPreviousFinisher());
}

// The first draws of an engine's random source, taken from a copy so the engine's own stays put.
std::vector<uint32_t> FirstDrawsOf(FervoEngine& engine) {
    RivoriRand copy = engine.GetRand();
    // The seed goes in front of the sixteen draws, so two sources compare equal only if both the
    // seed and the sequence match.
    std::vector<uint32_t> draws{copy.GetInitialSeed()};
    for (int i = 0; i < 16; ++i) draws.push_back(copy.Next());
    return draws;
}

TEST_F(FervoEngineBuilderTest, AnEngineDrawsTheSameBeforeItsStartWhateverTheClockSays) {
    // A power-up fired before a game's start (a tool's or a test's board) draws from the engine's
    // source as it was built: two engines built a second apart must be the same game.
    const std::vector<uint32_t> first = FirstDrawsOf(Build());
    // GetTime counts nanoseconds, so the division gives whole seconds. The loop below waits for
    // that number to change, which takes at most about a second, so a seed taken from the clock in
    // seconds would differ between the two builds.
    const uint64_t second = Zazi::StdC::GetTime() / 1000000000u;
    while (Zazi::StdC::GetTime() / 1000000000u == second) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(FirstDrawsOf(Build()), first);
}

// A pattern is 10 columns of 40 two-character cells: colour letter, then group ('.' new group).
std::string PatternWith(int32_t column, int32_t row, const char* pair) {
    // The grid is stored column by column, 80 characters each. Column 2, row 3 is at 2 * 80 + 3 *
    // 2 = 166, with its group at 167; column 5, row 0 is at 400 and 401.
    std::string grid(10 * 80, '.');
    grid[static_cast<size_t>(column * 80 + row * 2)] = pair[0];
    grid[static_cast<size_t>(column * 80 + row * 2 + 1)] = pair[1];
    return grid;
}

TEST_F(FervoEngineBuilderTest, MinoPatternsCreateMinosOfTheirLettersAndGroups) {
    FervoEngine& engine = Build();
    FervoMatrix& matrix = *engine.GetFervoMatrix();
    // A cell with '.' for its colour stays empty, which also shows that the filler around the
    // tested cell creates nothing there.
    engine.LoadMinoPattern(PatternWith(2, 3, "..").c_str(), false);
    EXPECT_EQ(nullptr, matrix.GetMino(2, 3));

    engine.LoadMinoPattern(PatternWith(2, 3, "y.").c_str(), false);
    ASSERT_NE(nullptr, matrix.GetMino(2, 3));
    EXPECT_EQ(0, matrix.GetMino(2, 3)->mColour);
    // With '.' as the group the id is chosen by the engine, so only its sign is checked. A written
    // group such as '7' below is kept as its character code, 55.
    EXPECT_GE(matrix.GetMino(2, 3)->mGroupId, 0);

    engine.LoadMinoPattern(PatternWith(5, 0, "g7").c_str(), true);
    ASSERT_NE(nullptr, matrix.GetMino(5, 0));
    EXPECT_EQ(5, matrix.GetMino(5, 0)->mColour);
    EXPECT_EQ('7', matrix.GetMino(5, 0)->mGroupId);
    EXPECT_EQ(nullptr, matrix.GetMino(2, 3)) << "a pattern loaded through the checkpoint replaces the board";

    // A record cut short is not read past its end.
    engine.LoadMinoPattern("b.", false);
    ASSERT_NE(nullptr, matrix.GetMino(0, 0));
    EXPECT_EQ(4, matrix.GetMino(0, 0)->mColour);
}

TEST_F(FervoEngineBuilderTest, TheTutorialLayoutOffsetsItsRowsAndReadsItsPieces) {
    // The container must be added under this name before LoadTutorialLayout runs, as the call
    // takes no argument and finds its data in the settings store.
    JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(
        u"{\"minos\": [{\"col\": 3, \"row\": 0, \"group\": 5, \"color\": \"purple\"},"
        u" {\"col\": 4, \"row\": 1, \"group\": 5, \"color\": \"pink\"}],"
        u" \"pieces\": [\"O\", \"I\", \"Z\", \"IJ\", \"J\", \"S\", \"T\"]}",
        u"Tutorial"));
    FervoEngine& engine = Build();
    engine.LoadTutorialLayout();
    const FervoMatrix& matrix = *engine.GetFervoMatrix();
    ASSERT_NE(nullptr, matrix.GetMino(3, 16)) << "row 0 of the layout is matrix row 16";
    EXPECT_EQ(2, matrix.GetMino(3, 16)->mColour);
    ASSERT_NE(nullptr, matrix.GetMino(4, 17));
    EXPECT_EQ(6, matrix.GetMino(4, 17)->mColour) << "an unknown colour name is colour 6";
    EXPECT_EQ(stateGravitation, engine.GetState());
    auto* bag = dynamic_cast<QuadrelBag*>(engine.GetGenerator());
    ASSERT_NE(nullptr, bag);
    const int32_t expected[] = {0, 1, 6, 6, 4, 5, 2};
    for (int32_t i = 0; i < QuadrelBag::kSize; ++i) EXPECT_EQ(expected[i], bag->GetEntry(i)) << i;
}

// The narrowing item lives only in test data: one item (kind 1) with type id 2.
TEST(FervoEngineBuilderNarrowTest, TheNarrowingItemGivesAnEightColumnMatrix) {
    TestSupport::HelperStoreScope helpers;
    helpers.SetHelpers("{\"uId\": 300, \"active\": 1, \"type\": 1, \"typeId\": 2}");
    ASSERT_TRUE(EngineMessaging::CreateServer());
    FervoGameSession session;
    session.SetGameMode(0);
    // The same session is asked twice: the width is 10 before the item is chosen and 8 after, so
    // the item alone makes the difference.
    EXPECT_EQ(10, FervoEngineBuilder::MatrixWidthFor(&session));
    FervoHelper* item = Zazi::RivoriApp::FervoHelperManager::GetInstance()->FindByDefinition(300);
    ASSERT_NE(nullptr, item);
    ASSERT_TRUE(session.SetChosenPowerUp(item, 1));
    EXPECT_EQ(8, FervoEngineBuilder::MatrixWidthFor(&session));
    FervoEngineBuilder builder;
    // Build returns a raw pointer that the caller owns.
    std::unique_ptr<FervoEngine> engine(builder.Build(&session));
    EXPECT_EQ(8, engine->GetMatrix()->GetWidth());
    EXPECT_EQ(8, engine->GetMatrix()->GetGroupCapacity());
    // The engine is destroyed first, while the message server is still there for anything its
    // destruction needs.
    engine.reset();
    EngineMessaging::DestroyServer();
}

} // namespace
