#include "gameplay/HeadlessGameRunner.h"

#include "support/GameDataScope.h"
#include "game/core/FervoEngine.h"
#include "game/core/FervoGameSession.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/core/RivoriScore.h"
#include "data/savegame/SGEntry.h"
#include "profile/player/SaveFileUpdaterV1.h"

#include <gtest/gtest.h>

using namespace Zazi::RivoriApp;
using Zazi::VududaDezor::FervoGameSession;

namespace {

// A 120-second game at 16 ms frames, with room for the end sequence.
constexpr int64_t kMaxFrames = 20000;

class HeadlessGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        mSession.SetGameMode(0);
    }

    HeadlessGameResult Play(uint32_t seed) {
        HeadlessDropPlayer player(seed);
        HeadlessGameRunner runner(&mSession, &player);
        return runner.Run(seed, kMaxFrames);
    }

    TestSupport::GameDataScope mData;
    FervoGameSession mSession;
};

// The board, top row first, one character per cell: '.' empty, else the colour as a letter.
std::vector<std::string> BoardRows(const Zazi::VududaDezor::FervoEngine& engine) {
    std::vector<std::string> rows;
    const Zazi::RivoriCore::GroupMatrix* matrix = engine.GetMatrix();
    for (int32_t row = matrix->GetHeight() - 1; row >= 0; --row) {
        std::string line;
        for (int32_t column = 0; column < matrix->GetWidth(); ++column) {
            const Zazi::RivoriCore::Mino* mino = matrix->GetMino(column, row);
            line += mino ? static_cast<char>('a' + (mino->mColour % 26 + 26) % 26) : '.';
        }
        rows.push_back(line);
    }
    return rows;
}

bool HasEvent(const HeadlessGameResult& result, HeadlessGameEvent::Kind kind) {
    for (const HeadlessGameEvent& event : result.mEvents) {
        if (event.mKind == kind) return true;
    }
    return false;
}

TEST_F(HeadlessGameTest, RunsFromTheRainToGameOver) {
    const HeadlessGameResult result = Play(1234);
    EXPECT_TRUE(result.mFinished);
    EXPECT_GT(result.mPieces, 10);
    ASSERT_FALSE(result.mEvents.empty());
    EXPECT_EQ(HeadlessGameEvent::kRainBegins, result.mEvents.front().mKind);
    EXPECT_TRUE(HasEvent(result, HeadlessGameEvent::kRainEnds));
    EXPECT_TRUE(HasEvent(result, HeadlessGameEvent::kLastHurrah));
    EXPECT_EQ(HeadlessGameEvent::kGameOver, result.mEvents.back().mKind);
}

TEST_F(HeadlessGameTest, SameSeedPlaysTheSameGame) {
    const HeadlessGameResult first = Play(77);
    const HeadlessGameResult second = Play(77);
    EXPECT_EQ(first.mScore, second.mScore);
    EXPECT_EQ(first.mLines, second.mLines);
    EXPECT_EQ(first.mPieces, second.mPieces);
    EXPECT_EQ(first.mFrames, second.mFrames);
    ASSERT_EQ(first.mEvents.size(), second.mEvents.size());
    for (size_t i = 0; i < first.mEvents.size(); ++i) {
        EXPECT_EQ(first.mEvents[i].mKind, second.mEvents[i].mKind) << i;
        EXPECT_EQ(first.mEvents[i].mTimeMs, second.mEvents[i].mTimeMs) << i;
    }
}

} // namespace

namespace {

// A save tree with the shipped layout, as the application has it before a game is saved.
class SavedGameTest : public HeadlessGameTest {
protected:
    void SetUp() override {
        HeadlessGameTest::SetUp();
        Zazi::RivoriApp::SaveFileUpdaterV1 layout;
        ASSERT_EQ(1, layout.Update(&mRoot));
        mEngineGroup = mRoot.FindGroup(u"SavedGames")->FindGroup(u"Marathon")->FindGroup(u"Engine");
        ASSERT_NE(nullptr, mEngineGroup);
    }

    Zazi::SGSystem::SGFieldGroup mRoot{u"Root", nullptr};
    Zazi::SGSystem::SGFieldGroup* mEngineGroup = nullptr;
};

TEST_F(SavedGameTest, AGameResumedFromItsSaveFinishesLikeTheUninterruptedOne) {
    constexpr uint32_t kSeed = 4242;
    for (int64_t saveAt : {40, 400, 2500, 6000}) {
        SCOPED_TRACE(saveAt);
        HeadlessDropPlayer player(kSeed);
        HeadlessGameRunner whole(&mSession, &player);
        ASSERT_TRUE(whole.Begin(kSeed));
        for (int64_t frame = 0; frame < saveAt || !whole.IsQuiescent(); ++frame) ASSERT_TRUE(whole.Step());
        ASSERT_TRUE(whole.Save(mEngineGroup));
        while (whole.Step()) {
        }
        whole.End();
        const HeadlessGameResult& a = whole.GetResult();
        ASSERT_TRUE(a.mFinished);

        HeadlessDropPlayer secondPlayer(kSeed);
        HeadlessGameRunner resumed(&mSession, &secondPlayer);
        ASSERT_TRUE(resumed.Begin(kSeed, mEngineGroup));
        while (resumed.Step()) {
        }
        resumed.End();
        const HeadlessGameResult& b = resumed.GetResult();
        ASSERT_TRUE(b.mFinished);
        EXPECT_EQ(a.mScore, b.mScore);
        EXPECT_EQ(a.mLines, b.mLines);
        EXPECT_EQ(a.mPieces, b.mPieces);
        EXPECT_EQ(a.mFinalBoard, b.mFinalBoard);
        EXPECT_FALSE(a.mFinalBoard.empty());
    }
}

} // namespace

namespace {

class OneTouchGameTest : public HeadlessGameTest {
protected:
    void SetUp() override {
        HeadlessGameTest::SetUp();
        mSession.SetUsingOneInput(true);
    }

    HeadlessGameResult PlayOneTouch(uint32_t seed) {
        HeadlessOneTouchPlayer player;
        HeadlessGameRunner runner(&mSession, &player);
        return runner.Run(seed, kMaxFrames);
    }
};

TEST_F(OneTouchGameTest, TheComputerAtTheOneTouchControlClearsLinesAndFinishes) {
    const HeadlessGameResult first = PlayOneTouch(31);
    EXPECT_TRUE(first.mFinished);
    EXPECT_GT(first.mLines, 10);
    EXPECT_GT(first.mScore, 0);
    EXPECT_EQ(HeadlessGameEvent::kGameOver, first.mEvents.back().mKind);

    const HeadlessGameResult second = PlayOneTouch(31);
    EXPECT_EQ(first.mScore, second.mScore);
    EXPECT_EQ(first.mLines, second.mLines);
    EXPECT_EQ(first.mFinalBoard, second.mFinalBoard);
}

} // namespace
