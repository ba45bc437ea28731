#include "game/play/HeadlessGameRunner.h"
#include "game/play/HeadlessPlayers.h"

#include "support/GameDataScope.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/ActionLogReader.h"
#include "game/core/ActionLogRecord.h"
#include "game/core/ActionLogWriter.h"
#include "game/fervo/FervoRecorder.h"
#include "game/core/GameSession.h"
#include "game/core/BoardParticles.h"
#include "game/core/EngineMessages.h"
#include "game/powerups/FervoHelper.h"
#include "game/play/HeadlessGame.h"
#include "runtime/MessageServer.h"
#include "game/core/GroupMatrix.h"
#include "game/core/AISearchMoveSelector.h"
#include "game/core/AISimpleMoveSelector.h"
#include "game/core/Mino.h"
#include "game/core/OneInputControlFallingState.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelDescription.h"
#include "game/core/QuadrelManager.h"
#include "game/core/RivoriScore.h"
#include "data/savegame/SGEntry.h"
#include "data/savegame/SGJsonFileStream.h"
#include "profile/player/SaveFileUpdaterV1.h"
#include "profile/store/JsonSettingsStore.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Zazi::RivoriApp;
using Zazi::VududaDezor::FervoGameSession;

namespace {

// A 120-second game at 16 ms frames, with room for the end sequence.
constexpr int64_t kMaxFrames = 20000;
// One frame's worth of look-ahead per piece: for games that are watched for their course (the
// phases, recordings, the end), not for the quality of the computer's play.
constexpr int32_t kQuickSearch = 500;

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

bool HasEvent(const HeadlessGameResult& result, HeadlessGameEvent::Kind kind) {
    for (const HeadlessGameEvent& event : result.mEvents) {
        if (event.mKind == kind) return true;
    }
    return false;
}

int CountEvents(const HeadlessGameResult& result, HeadlessGameEvent::Kind kind) {
    int count = 0;
    for (const HeadlessGameEvent& event : result.mEvents) count += event.mKind == kind ? 1 : 0;
    return count;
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

// The start rain is the game's, not the player's: its landing scores nothing, so that a timed game
// starts at 0 points until a piece is placed, and the rain's end is announced once it has landed.
TEST_F(HeadlessGameTest, TheStartRainScoresNothingBeforeAPieceIsPlaced) {
    for (uint32_t seed : {7u, 1234u}) {
        SCOPED_TRACE(seed);
        HeadlessGameRunner runner(&mSession, nullptr);
        ASSERT_TRUE(runner.Begin(seed));
        Zazi::VududaDezor::FervoEngine* engine = runner.GetEngine();
        int frame = 0;
        for (; frame < 2000 && !engine->GetQuadrelManager()->GetCurrent(); ++frame) runner.Step();
        ASSERT_NE(engine->GetQuadrelManager()->GetCurrent(), nullptr) << "the first piece comes after the rain";
        EXPECT_EQ(engine->GetScore()->GetPoints(), 0) << "points when the first piece comes";
        // Left alone, the first piece falls and locks: that is the game's first score.
        for (int more = 0; more < 3000 && engine->mPiecesGenerated < 2; ++more) runner.Step();
        EXPECT_GT(engine->GetScore()->GetPoints(), 0) << "the first piece's lock scores";
        runner.End();
    }
}

// The two results are one game: the same figures, the same final board and the same events.
void ExpectSameGame(const HeadlessGameResult& first, const HeadlessGameResult& second) {
    EXPECT_EQ(first.mFinished, second.mFinished);
    EXPECT_EQ(first.mScore, second.mScore);
    EXPECT_EQ(first.mLines, second.mLines);
    EXPECT_EQ(first.mPieces, second.mPieces);
    EXPECT_EQ(first.mFrames, second.mFrames);
    EXPECT_EQ(first.mClockMs, second.mClockMs);
    EXPECT_EQ(first.mFinalBoard, second.mFinalBoard);
    ASSERT_EQ(first.mEvents.size(), second.mEvents.size());
    for (size_t i = 0; i < first.mEvents.size(); ++i) {
        EXPECT_EQ(first.mEvents[i].mKind, second.mEvents[i].mKind) << i;
        EXPECT_EQ(first.mEvents[i].mTimeMs, second.mEvents[i].mTimeMs) << i;
        EXPECT_EQ(first.mEvents[i].mScore, second.mEvents[i].mScore) << i;
        EXPECT_EQ(first.mEvents[i].mValue, second.mEvents[i].mValue) << i;
    }
}

TEST_F(HeadlessGameTest, SameSeedPlaysTheSameGame) { ExpectSameGame(Play(77), Play(77)); }

// What a headless game's board holds of particles, frame by frame: the live count of each
// field and where its first particle is.
struct ParticleFrame {
    int32_t mSmall = 0;
    int32_t mBurst = 0;
    float mFirstX = 0.0f;
    float mFirstY = 0.0f;
    bool operator==(const ParticleFrame&) const = default;
};

// Hears the rows the engine clears before the runner takes them.
struct ClearProbe : Zazi::Messaging::IHandler {
    ClearProbe() { Zazi::RivoriCore::EngineMessaging::GetServer()->AddHandler(this, Zazi::RivoriCore::kMsgGameEngineLineClear, false, 100); }
    ~ClearProbe() override {
        if (auto* server = Zazi::RivoriCore::EngineMessaging::GetServer()) server->RemoveHandlerFromAll(this);
    }
    bool HandleMessage(unsigned int, void* data) override {
        if (const auto* record = static_cast<const Zazi::RivoriCore::LineClearInfo*>(data))
            mRows.push_back(record->GetClearedRowCount());
        return false;
    }
    std::vector<int32_t> mRows;
};

class HeadlessParticlesTest : public HeadlessGameTest {
protected:
    // The first frames of a seeded game, with the rows of each clear in order.
    std::vector<ParticleFrame> Frames(uint32_t seed, std::vector<int32_t>* clears = nullptr) {
        HeadlessDropPlayer player(seed);
        HeadlessGameRunner runner(&mSession, &player);
        std::vector<ParticleFrame> frames;
        if (!runner.Begin(seed)) return frames;
        ClearProbe probe;
        for (int frame = 0; frame < 4000 && runner.Step(); ++frame) {
            // The multiplier rises as after a clear of four rows.
            if (frame == 100) Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgRaiseScoreMultiplier);
            const Zazi::RivoriCore::BoardParticles& particles = runner.GetParticles();
            ParticleFrame record{particles.GetSmallParticles().GetLiveCount(), particles.GetBurstParticles().GetLiveCount()};
            const std::vector<Zazi::RivoriCore::ParticleState> small = particles.GetSmallParticles().GetLive();
            if (!small.empty()) record.mFirstX = small.front().mPosition.x, record.mFirstY = small.front().mPosition.y;
            frames.push_back(record);
        }
        if (clears) *clears = probe.mRows;
        runner.End();
        return frames;
    }
};

TEST_F(HeadlessParticlesTest, TheHeadlessBoardBurstsItsClearedRowsAndMultiplierFromTheGamesSeed) {
    std::vector<int32_t> clears;
    const std::vector<ParticleFrame> first = Frames(1234, &clears);
    ASSERT_FALSE(clears.empty()) << "the game clears rows";
    // The first clear's bursts: 35 particles a row (preset 1's 100 a second living up to 350 ms),
    // none for more than seven rows.
    const auto burst = std::find_if(first.begin(), first.end(), [](const ParticleFrame& f) { return f.mSmall > 0; });
    const int32_t rows = clears.front();
    if (rows <= Zazi::RivoriCore::BoardParticles::kMostRowsWithBursts) {
        ASSERT_NE(burst, first.end());
        EXPECT_EQ(burst->mSmall, 35 * rows);
        // They move every frame and live at most 350 ms: 22 frames of 16 ms.
        ASSERT_GT(first.end() - burst, 23);
        EXPECT_NE(burst[1].mFirstY, burst[0].mFirstY);
        EXPECT_EQ(burst[23].mSmall, 0);
        // The row's gold cells burst as it opens, in the other ring.
        EXPECT_TRUE(std::any_of(burst, burst + 23, [](const ParticleFrame& f) { return f.mBurst >= 120; }))
            << "first clear at frame " << burst - first.begin();
    }
    // The raised multiplier bursts once its value has risen.
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const ParticleFrame& f) { return f.mBurst == 165; }));
    // The same seed, the same particles; another seed, others.
    EXPECT_EQ(Frames(1234), first);
    EXPECT_NE(Frames(4321), first);
}

// The particles only show what a drawn board would, and the undo snapshots serve only undo and
// rewind: a run that leaves them out, as the headless program's does, plays every frame of the
// same game and holds none of them.
TEST_F(HeadlessParticlesTest, AGameWithoutItsParticlesAndUndoSnapshotsPlaysTheSameGame) {
    for (uint32_t seed : {1234u, 77u}) {
        SCOPED_TRACE(seed);
        HeadlessGameResult results[2];
        int32_t liveSeen[2] = {0, 0};
        int32_t snapshots[2] = {0, 0};
        for (int keep = 0; keep < 2; ++keep) {
            HeadlessDropPlayer player(seed);
            HeadlessGameRunner runner(&mSession, &player);
            runner.SetKeepsParticles(keep == 1);
            runner.SetKeepsUndoSnapshots(keep == 1);
            ASSERT_TRUE(runner.Begin(seed));
            for (int64_t frame = 0; frame < kMaxFrames && runner.Step(); ++frame) {
                const Zazi::RivoriCore::BoardParticles& particles = runner.GetParticles();
                liveSeen[keep] += particles.GetSmallParticles().GetLiveCount() + particles.GetBurstParticles().GetLiveCount();
            }
            ASSERT_NE(runner.GetEngine()->GetRecorder(), nullptr);
            snapshots[keep] = runner.GetEngine()->GetRecorder()->GetSnapshotCount();
            runner.End();
            results[keep] = runner.GetResult();
        }
        EXPECT_EQ(liveSeen[0], 0);
        EXPECT_GT(liveSeen[1], 0) << "the game bursts rows";
        EXPECT_EQ(snapshots[0], 0);
        EXPECT_GT(snapshots[1], 0) << "a snapshot a piece";
        const HeadlessGameResult& without = results[0];
        const HeadlessGameResult& with = results[1];
        EXPECT_TRUE(with.mFinished);
        ExpectSameGame(without, with);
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

// The running game's board, top row first; '#' for a mino.
std::vector<std::string> BoardOf(const HeadlessGameRunner& runner) {
    const Zazi::RivoriCore::GroupMatrix* matrix = runner.GetEngine()->GetMatrix();
    std::vector<std::string> rows;
    bool any = false;
    for (int32_t row = matrix->GetHeight() - 1; row >= 0; --row) {
        std::string line;
        for (int32_t column = 0; column < matrix->GetWidth(); ++column) {
            const bool filled = matrix->GetMino(column, row) != nullptr;
            any = any || filled;
            line += filled ? '#' : '.';
        }
        rows.push_back(line);
    }
    EXPECT_TRUE(any) << "a board under way";
    return rows;
}

// The save goes through the file the game keeps on disk: written by the save stream, read
// back into a new tree, and the game resumed from what was read.
TEST_F(SavedGameTest, AGameResumedFromItsSaveFileOnDiskFinishesLikeTheUninterruptedOne) {
    constexpr uint32_t kSeed = 917;
    constexpr int64_t kSaveAt = 1500;
    char folder[] = "/tmp/resumed-game-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    const std::string path = std::string(folder) + "/RivoriSave.sav1";
    const std::u16string widePath(path.begin(), path.end());

    HeadlessDropPlayer player(kSeed);
    HeadlessGameRunner whole(&mSession, &player);
    ASSERT_TRUE(whole.Begin(kSeed));
    for (int64_t frame = 0; frame < kSaveAt || !whole.IsQuiescent(); ++frame) ASSERT_TRUE(whole.Step());
    ASSERT_TRUE(whole.Save(mEngineGroup));
    {
        std::unique_ptr<Zazi::SGSystem::SGJsonFileStream> out(Zazi::SGSystem::CreateSaveStream(2, widePath.c_str()));
        ASSERT_NE(nullptr, out);
        ASSERT_EQ(1, out->Open(3));
        ASSERT_EQ(1, out->WriteRoot(&mRoot, 1, 1, 2, 0x8000));
        ASSERT_EQ(1, out->Close());
    }
    const std::vector<std::string> boardAtSave = BoardOf(whole);
    while (whole.Step()) {
    }
    whole.End();
    const HeadlessGameResult& a = whole.GetResult();
    ASSERT_TRUE(a.mFinished);

    std::unique_ptr<Zazi::SGSystem::SGFieldGroup> read;
    {
        std::unique_ptr<Zazi::SGSystem::SGJsonFileStream> in(Zazi::SGSystem::CreateSaveStream(2, widePath.c_str()));
        ASSERT_NE(nullptr, in);
        ASSERT_EQ(1, in->Open(1));
        ASSERT_TRUE(in->IsCrcValid());
        read.reset(in->ReadRootWithKind());
        in->Close();
    }
    std::filesystem::remove_all(folder);
    ASSERT_NE(nullptr, read);
    Zazi::SGSystem::SGFieldGroup* savedGames = read->FindGroup(u"SavedGames");
    ASSERT_NE(nullptr, savedGames);
    Zazi::SGSystem::SGFieldGroup* marathon = savedGames->FindGroup(u"Marathon");
    ASSERT_NE(nullptr, marathon);
    Zazi::SGSystem::SGFieldGroup* engine = marathon->FindGroup(u"Engine");
    ASSERT_NE(nullptr, engine);

    HeadlessDropPlayer secondPlayer(kSeed);
    HeadlessGameRunner resumed(&mSession, &secondPlayer);
    ASSERT_TRUE(resumed.Begin(kSeed, engine));
    // The game goes on from the saved board, not from a new start.
    EXPECT_EQ(boardAtSave, BoardOf(resumed));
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

// One upright bar completes rows 0 and 2 of the game's own engine; row 1 between them keeps a
// hole. Both rows go, the rest falls by its groups, and the clear scores as a double.
TEST_F(HeadlessGameTest, ANonAdjacentDoubleClearsBothRowsAndScoresADouble) {
    HeadlessGameRunner runner(&mSession, nullptr);
    ASSERT_TRUE(runner.Begin(31));
    bool rainOver = false;
    for (int64_t frame = 0; frame < kMaxFrames && !(rainOver && runner.IsQuiescent()); ++frame) {
        ASSERT_TRUE(runner.Step());
        rainOver = HasEvent(runner.GetResult(), HeadlessGameEvent::kRainEnds);
    }
    ASSERT_TRUE(runner.IsQuiescent());
    Zazi::VududaDezor::FervoEngine* engine = runner.GetEngine();
    Zazi::RivoriCore::GroupMatrix* matrix = engine->GetMatrix();

    engine->ForceQuadrel(Zazi::RivoriCore::QuadrelDescription::Plain(Zazi::RivoriCore::kQuadrelI));
    ASSERT_TRUE(engine->Rotate(false));
    Zazi::RivoriCore::Quadrel* bar = engine->GetQuadrelManager()->GetCurrent();
    ASSERT_NE(nullptr, bar);
    const int32_t c = bar->GetCellColumn(0);
    for (int32_t i = 1; i < Zazi::RivoriCore::Quadrel::kCellCount; ++i) ASSERT_EQ(c, bar->GetCellColumn(i));
    const int32_t hole = (c + 3) % 10;
    const int32_t loose = (c + 6) % 10;

    // Rows 0 and 2 full but for the bar's column, row 1 also missing the hole, one loose mino
    // in row 3.
    matrix->Clear();
    for (int32_t column = 0; column < 10; ++column) {
        if (column == c) continue;
        matrix->CreateAt(Zazi::RivoriCore::Mino::kKindNormal, column, 0)->mColour = 1;
        if (column != hole) matrix->CreateAt(Zazi::RivoriCore::Mino::kKindNormal, column, 1)->mColour = 2;
        matrix->CreateAt(Zazi::RivoriCore::Mino::kKindNormal, column, 2)->mColour = 3;
    }
    matrix->CreateAt(Zazi::RivoriCore::Mino::kKindNormal, loose, 3)->mColour = 4;
    const int32_t before = engine->GetScore()->GetPoints();

    ASSERT_TRUE(engine->HardDrop());
    for (int64_t frame = 0; frame < 2000 && !runner.IsQuiescent(); ++frame) ASSERT_TRUE(runner.Step());
    ASSERT_TRUE(runner.IsQuiescent());

    // Every mino the test put down has a group of its own. Row 1 with the bar's lowest mino
    // drops to row 0. Destroying the bar's mino in row 2 leaves its top mino with no neighbour
    // in the piece, so that one takes a group of its own and falls alone onto the bar's lowest
    // mino, as the loose mino falls onto row 0.
    std::vector<std::string> expected(40, std::string(10, '.'));
    for (int32_t column = 0; column < 10; ++column)
        if (column != hole) expected[39][static_cast<size_t>(column)] = '#';
    expected[38][static_cast<size_t>(loose)] = '#';
    expected[38][static_cast<size_t>(c)] = '#';
    std::vector<std::string> board;
    for (int32_t row = matrix->GetHeight() - 1; row >= 0; --row) {
        std::string line;
        for (int32_t column = 0; column < matrix->GetWidth(); ++column) {
            // The new piece is not on the board yet: it falls as the current piece.
            line += matrix->GetMino(column, row) != nullptr ? '#' : '.';
        }
        board.push_back(line);
    }
    EXPECT_EQ(expected, board);
    // A double at level 1 is 300 points, and the piece's lock adds 10, at multiplier 1.
    EXPECT_EQ(310, engine->GetScore()->GetPoints() - before);
    runner.End();
}

TEST_F(SavedGameTest, ASaveWithItsFallingPieceOffTheBoardIsRefusedWhole) {
    constexpr uint32_t kSeed = 4242;
    HeadlessDropPlayer player(kSeed);
    HeadlessGameRunner saved(&mSession, &player);
    ASSERT_TRUE(saved.Begin(kSeed));
    for (int64_t frame = 0; frame < 400 || !saved.IsQuiescent(); ++frame) ASSERT_TRUE(saved.Step());
    ASSERT_GE(saved.GetEngine()->GetMatrix()->GetHighestFilledRow(), 0) << "the saved board holds minos";
    ASSERT_TRUE(saved.Save(mEngineGroup));
    saved.End();
    Zazi::SGSystem::SGFieldGroup* piece = mEngineGroup->FindGroup(u"QuadrelMan")->FindGroup(u"CurrentQuadrel");
    ASSERT_NE(nullptr, piece);
    piece->FindField(u"QuadrelRow")->SetInt(2147483647);

    // Nothing of the save is taken: the game that begins is a new one, and it plays to its end.
    HeadlessDropPlayer secondPlayer(kSeed);
    HeadlessGameRunner refused(&mSession, &secondPlayer);
    ASSERT_TRUE(refused.Begin(kSeed, mEngineGroup));
    EXPECT_EQ(refused.GetEngine()->GetMatrix()->GetHighestFilledRow(), -1);
    EXPECT_EQ(refused.GetEngine()->GetScore()->GetPoints(), 0);
    while (refused.Step()) {
    }
    refused.End();
    EXPECT_TRUE(refused.GetResult().mFinished);
}

} // namespace

namespace {

class OneTouchGameTest : public HeadlessGameTest {
protected:
    void SetUp() override {
        HeadlessGameTest::SetUp();
        mSession.SetUsingOneInput(true);
    }

    HeadlessGameResult PlayOneTouch(uint32_t seed, int32_t searchNodes = HeadlessOneTouchPlayer::kWholeSearch) {
        HeadlessOneTouchPlayer player(searchNodes);
        HeadlessGameRunner runner(&mSession, &player);
        return runner.Run(seed, kMaxFrames);
    }
};

TEST_F(OneTouchGameTest, TheComputerAtTheOneTouchControlClearsLinesAndFinishes) {
    // A minute of play with the whole look-ahead per piece, twice.
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetIntExisting(u"CoreMechanicsCoefficients.GameTimeInMs", 60000));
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

// The computer's choices are pinned: a faster search must choose every piece's move as before, so
// a seeded minute of play ends with the same figures and the same board. The figures were taken
// from the search as it stood before its evaluation played the children on a copy of the rows
// (the scores 10 points lower since the start rain's landing no longer scores as a lock).
TEST_F(OneTouchGameTest, SeededGamesWithTheWholeSearchPlayAsBefore) {
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetIntExisting(u"CoreMechanicsCoefficients.GameTimeInMs", 60000));
    struct Pinned {
        uint32_t mSeed;
        int32_t mScore;
        int32_t mLines;
        int32_t mPieces;
        int64_t mFrames;
        std::vector<std::string> mBoardRows; // the bottom rows that hold minos, top first
    };
    const Pinned games[] = {
        {57, 2900, 19, 50, 3891, {"baagg.....", "baacgg....", "bfccedd...", "bffcebdff.", "aafeebdff."}},
        {1234, 3320, 23, 53, 3883, {"c.b.......", "ccb....eee"}},
    };
    for (const Pinned& pinned : games) {
        SCOPED_TRACE(pinned.mSeed);
        const HeadlessGameResult result = PlayOneTouch(pinned.mSeed);
        EXPECT_EQ(pinned.mScore, result.mScore);
        EXPECT_EQ(pinned.mLines, result.mLines);
        EXPECT_EQ(pinned.mPieces, result.mPieces);
        EXPECT_EQ(pinned.mFrames, result.mFrames);
        std::vector<std::string> rows;
        for (const std::string& row : result.mFinalBoard) {
            if (row.find_first_not_of('.') != std::string::npos) rows.push_back(row);
        }
        EXPECT_EQ(pinned.mBoardRows, rows);
    }
}

// Move by move, the computer plays the seeded games of the headless run as it did before: the
// action log of each game (every choice, hold and the frame it came on) is pinned by its length
// and digest, so a search that chose one piece otherwise, even to the same score, shows here
// (the scores 10 points lower since the start rain's landing no longer scores as a lock).
// The games are set up as the headless run sets them up, power-ups and finisher included.
TEST_F(OneTouchGameTest, SeededGamesKeepEveryMoveOfTheirActionLog) {
    struct Pinned {
        uint32_t mSeed;
        int32_t mScore;
        int32_t mLogSize;
        uint64_t mDigest;
    };
    const Pinned games[] = {
        {1, 35534, 3952, 4792765974061489996ull},
        {2, 17080, 4076, 1346055477188747735ull},
        {7, 12488, 2572, 3315177014791779958ull},
    };
    for (const Pinned& pinned : games) {
        SCOPED_TRACE(pinned.mSeed);
        FervoGameSession session;
        SetUpHeadlessSession(session);
        session.SetState(Zazi::RivoriCore::GameSession::kStateRecord);
        HeadlessOneTouchPlayer player;
        HeadlessGameRunner runner(&session, &player);
        const HeadlessGameResult result = runner.Run(pinned.mSeed, kMaxFrames);
        EXPECT_TRUE(result.mFinished);
        EXPECT_EQ(pinned.mScore, result.mScore);
        const Zazi::RivoriCore::ActionLogWriter* log = session.GetRecordBuffer();
        ASSERT_NE(log, nullptr);
        // FNV-1a over every byte of the log.
        uint64_t digest = 0xCBF29CE484222325ull;
        const uint8_t* bytes = log->GetData();
        for (int32_t i = 0; i < log->GetSize(); ++i) digest = (digest ^ bytes[i]) * 0x100000001B3ull;
        EXPECT_EQ(pinned.mLogSize, log->GetSize());
        EXPECT_EQ(pinned.mDigest, digest) << digest;
    }
}

// One seeded game played twice writes the same action log to the byte, the lock-down notices'
// records too: a lock-down notice carries no number (its record lives only for the send), and
// its log record keeps none, where something of the record's address would differ from run to
// run. The first game's session stays alive while the second plays.
TEST_F(OneTouchGameTest, OneSeededGamePlayedTwiceWritesTheSameLog) {
    auto play = [](FervoGameSession& session) {
        SetUpHeadlessSession(session);
        session.SetState(Zazi::RivoriCore::GameSession::kStateRecord);
        HeadlessOneTouchPlayer player(kQuickSearch);
        HeadlessGameRunner runner(&session, &player);
        EXPECT_TRUE(runner.Run(2, kMaxFrames).mFinished);
        const Zazi::RivoriCore::ActionLogWriter* log = session.GetRecordBuffer();
        return log ? std::vector<uint8_t>(log->GetData(), log->GetData() + log->GetSize()) : std::vector<uint8_t>();
    };
    auto first = std::make_unique<FervoGameSession>();
    const std::vector<uint8_t> once = play(*first);
    auto second = std::make_unique<FervoGameSession>();
    const std::vector<uint8_t> again = play(*second);
    ASSERT_GT(once.size(), static_cast<size_t>(Zazi::RivoriCore::kActionLogSeedSize));
    int32_t locks = 0;
    int32_t valued = 0;
    for (size_t at = Zazi::RivoriCore::kActionLogSeedSize; at < once.size(); at += Zazi::RivoriCore::kActionLogRecordSize) {
        if (once[at] + static_cast<uint32_t>(Zazi::RivoriCore::kEngineActionFirst) != Zazi::RivoriCore::kMsgQuadrelLockedDown) continue;
        ++locks;
        if (once[at + 1] != 0) ++valued;
    }
    EXPECT_GT(locks, 10) << "the log holds the game's lock-down notices";
    EXPECT_EQ(0, valued) << "lock-down notices' records that keep a value";
    ASSERT_EQ(once.size(), again.size());
    const auto differs = std::mismatch(once.begin(), once.end(), again.begin());
    EXPECT_TRUE(differs.first == once.end()) << "the logs part at byte " << (differs.first - once.begin());
}

// Stands beside the computer at the one-touch control: notes the ghosts on offer before each of
// its choices, then reads the look-ahead tree that the choice was made from, values every
// offered ghost by the root move that covers the same cells, and checks what the computer did
// against those values.
class WatchedOneTouchPlayer : public IHeadlessPlayer, public Zazi::Messaging::IHandler {
public:
    void OnFrame(HeadlessGameRunner& runner) override {
        using namespace Zazi::RivoriCore;
        Zazi::VududaDezor::FervoEngine* engine = runner.GetEngine();
        if (!mListening && engine) {
            EngineMessaging::GetServer()->AddHandler(this, kMsgQuadrelHeld);
            mListening = true;
        }
        auto* control = engine ? dynamic_cast<OneInputControlFallingState*>(engine->GetFallingState()) : nullptr;
        if (!control || engine->GetState() != stateFalling || control->IsSelected()) {
            mPlayer.OnFrame(runner);
            return;
        }
        // The piece and the offer as the computer sees them; a hold replaces both.
        const Quadrel* piece = engine->GetQuadrelManager()->GetCurrent();
        std::map<int32_t, MoveRecord> offered;
        AISimpleMoveSelector* selector = engine->GetMoveSelector();
        for (int32_t slot = 0; slot < selector->GetChoiceCount(); ++slot) {
            const MoveRecord* ghost = selector->GetChoice(slot);
            if (ghost && ghost->mShown) offered[slot] = *ghost;
        }
        const int heldBefore = mHeld;
        mPlayer.OnFrame(runner);
        const bool held = mHeld != heldBefore;
        if (!held && !control->IsSelected()) return;
        ASSERT_NE(nullptr, piece);

        const Zazi::RivoriAI::AISearchMoveSelector* search = engine->GetSearchMoveSelector();
        const Zazi::RivoriAI::SearchNode* root = search->GetNode(0);
        ASSERT_NE(nullptr, root);
        mSearchedNodes += search->GetUsedNodes();
        std::map<int32_t, int32_t> values;
        int32_t best = INT32_MIN;
        for (const auto& [slot, ghost] : offered) {
            const auto cells = Cells(*piece, ghost.mColumn, ghost.mRow, ghost.mOrientation);
            for (int32_t i = 0; i < root->mChildCount; ++i) {
                const Zazi::RivoriAI::SearchNode* child = search->GetNode(root->mFirstChild + i);
                if (child->mHold || Cells(*piece, child->mColumn, child->mRow, child->mOrientation) != cells) continue;
                values[slot] = values.count(slot) ? std::max(values[slot], child->mValue) : child->mValue;
            }
            EXPECT_TRUE(values.count(slot)) << "the search reaches every offered ghost";
            if (values.count(slot)) best = std::max(best, values[slot]);
        }
        bool canHold = false;
        int32_t hold = INT32_MIN;
        for (int32_t i = 0; i < root->mChildCount; ++i) {
            const Zazi::RivoriAI::SearchNode* child = search->GetNode(root->mFirstChild + i);
            if (!child->mHold) continue;
            canHold = true;
            hold = child->mValue;
        }

        if (held) {
            ++mHolds;
            EXPECT_TRUE(canHold);
            EXPECT_GT(hold, best) << "held although an offered ghost was worth as much";
            return;
        }
        ++mPicks;
        const int32_t picked = control->GetSelectedChoice();
        ASSERT_TRUE(values.count(picked)) << "picked a ghost that was not offered: " << picked;
        EXPECT_EQ(best, values[picked]) << "a better ghost was on offer";
        if (canHold && engine->CanHold(0)) {
            EXPECT_GE(values[picked], hold) << "holding was worth more";
        }
    }

    bool HandleMessage(unsigned int, void*) override {
        ++mHeld;
        return false;
    }

    int mHolds = 0;
    int mPicks = 0;
    int64_t mSearchedNodes = 0;

private:
    using MoveRecord = Zazi::RivoriCore::MoveRecord;
    using Quadrel = Zazi::RivoriCore::Quadrel;

    static std::vector<std::pair<int32_t, int32_t>> Cells(const Quadrel& piece, int32_t column, int32_t row,
                                                          int32_t orientation) {
        std::vector<std::pair<int32_t, int32_t>> cells;
        for (int32_t i = 0; i < 4; ++i) {
            const Zazi::RivoriCore::CellPosition offset = piece.GetCellOffset(orientation, i);
            cells.emplace_back(column + offset.mColumn, row + offset.mRow);
        }
        std::sort(cells.begin(), cells.end());
        return cells;
    }

    HeadlessOneTouchPlayer mPlayer;
    bool mListening = false;
    int mHeld = 0;
};

TEST_F(OneTouchGameTest, TheComputerTakesTheBestOfferedGhostOrHoldsWhenHoldingIsWorthMore) {
    // A short game is enough to see the computer choose often and hold.
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetIntExisting(u"CoreMechanicsCoefficients.GameTimeInMs", 40000));
    WatchedOneTouchPlayer player;
    HeadlessGameRunner runner(&mSession, &player);
    const HeadlessGameResult result = runner.Run(3, kMaxFrames);
    EXPECT_TRUE(result.mFinished);
    EXPECT_GT(player.mPicks, 20);
    EXPECT_GE(player.mHolds, 1);
    // Far more than one frame's 500 nodes: the search gets the whole tree it may build.
    EXPECT_GT(player.mSearchedNodes / (player.mPicks + player.mHolds), 2000);
    for (const HeadlessGameEvent& event : result.mEvents) {
        if (event.mKind == HeadlessGameEvent::kTopOut) {
            EXPECT_EQ(0, event.mValue) << "a top-out after the time was up";
        }
    }
}

} // namespace

namespace {

// A short frenzy and a golden rain, so that one game passes through every phase.
TEST_F(OneTouchGameTest, AGameWithGoldAndASmallFrenzyGoesThroughEveryPhase) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    ASSERT_TRUE(store->SetIntExisting(u"CoreMechanicsCoefficients.FrenzySize", 4));
    store->AddContainer(new JsonSettingsStore::Container(u"{\"Unlocks\": [1022]}", u"PlayerData"));
    mSession.SetGameMode(5);
    ASSERT_NE(0, mSession.GetGoldGame() & 0xFF) << "the all-golden mode needs the golden-mino unlock";

    const HeadlessGameResult result = PlayOneTouch(8, kQuickSearch);
    EXPECT_TRUE(result.mFinished);
    EXPECT_GT(CountEvents(result, HeadlessGameEvent::kGoldenMino), 0);
    EXPECT_GT(CountEvents(result, HeadlessGameEvent::kFrenzyBegins), 0);
    EXPECT_GT(CountEvents(result, HeadlessGameEvent::kFrenzyEnds), 0);
    EXPECT_EQ(1, CountEvents(result, HeadlessGameEvent::kLastHurrah));
    EXPECT_EQ(1, CountEvents(result, HeadlessGameEvent::kTimeUp));
    EXPECT_EQ(1, CountEvents(result, HeadlessGameEvent::kGameOver));
    // The phases come in their order: rain, play (with its frenzies), last hurrah, end.
    ASSERT_FALSE(result.mEvents.empty());
    EXPECT_EQ(HeadlessGameEvent::kRainBegins, result.mEvents.front().mKind);
    int64_t lastHurrah = -1;
    for (const HeadlessGameEvent& event : result.mEvents) {
        if (event.mKind == HeadlessGameEvent::kLastHurrah) lastHurrah = event.mTimeMs;
        if (event.mKind == HeadlessGameEvent::kFrenzyBegins) {
            EXPECT_LT(lastHurrah, 0) << "no frenzy starts after the end";
        }
    }
}

} // namespace

namespace {

// A game played at the one-touch control and recorded by the engine's event recorder, then
// watched from its recording in a fresh engine.
TEST_F(OneTouchGameTest, AWatchedRecordingReachesTheSameBoardAndScore) {
    constexpr uint32_t kSeed = 77;
    HeadlessOneTouchPlayer player(kQuickSearch);
    HeadlessGameRunner live(&mSession, &player);
    ASSERT_TRUE(live.Begin(kSeed));
    while (live.Step()) {
    }
    Zazi::VududaDezor::FervoRecorder::Text text;
    ASSERT_TRUE(live.GetEngine()->GetRecorder()->BuildEventText(text));
    live.End();
    const HeadlessGameResult& played = live.GetResult();
    ASSERT_TRUE(played.mFinished);
    ASSERT_FALSE(played.mBoardAtTimeUp.empty());

    Zazi::VududaDezor::FervoGameSession watching;
    watching.SetGameMode(2);
    watching.SetUsingOneInput(true);
    watching.SetRecordingText(std::string(text.begin(), text.end()).c_str());
    HeadlessGameRunner replay(&watching, nullptr);
    ASSERT_TRUE(replay.Begin(kSeed));
    while (replay.Step()) {
    }
    replay.End();
    const HeadlessGameResult& watched = replay.GetResult();
    EXPECT_TRUE(watched.mFinished);
    EXPECT_EQ(played.mPieces, watched.mPieces);
    EXPECT_EQ(played.mBoardAtTimeUp, watched.mBoardAtTimeUp);
    int32_t playedScore = -1;
    int32_t watchedScore = -2;
    // Up to the end of play; a watched game offers no last-chance finisher afterwards.
    for (const HeadlessGameEvent& event : played.mEvents) {
        if (event.mKind == HeadlessGameEvent::kTimeUp && playedScore < 0) playedScore = event.mScore;
    }
    for (const HeadlessGameEvent& event : watched.mEvents) {
        if (event.mKind == HeadlessGameEvent::kTimeUp && watchedScore < 0) watchedScore = event.mScore;
    }
    EXPECT_EQ(playedScore, watchedScore);
}

} // namespace

namespace {

// The same game through the controller chain: recorded as an action log, then played back from
// that log in a fresh engine with nobody at the controls.
TEST_F(OneTouchGameTest, AnActionLogPlayedBackGivesTheSameGame) {
    mSession.SetState(Zazi::RivoriCore::GameSession::kStateRecord);
    HeadlessOneTouchPlayer player(kQuickSearch);
    HeadlessGameRunner recording(&mSession, &player);
    ASSERT_TRUE(recording.Begin(505));
    while (recording.Step()) {
    }
    recording.End();
    const HeadlessGameResult& played = recording.GetResult();
    ASSERT_TRUE(played.mFinished);
    Zazi::RivoriCore::ActionLogWriter* log = mSession.GetRecordBuffer();
    ASSERT_GT(log->GetRecordCount(), 10);

    Zazi::VududaDezor::FervoGameSession playback;
    playback.SetGameMode(0);
    playback.SetUsingOneInput(true);
    playback.SetState(Zazi::RivoriCore::GameSession::kStatePlayback);
    ASSERT_TRUE(playback.GetPlaybackStream()->Fill(log->GetData(), log->GetSize()));
    HeadlessGameRunner replay(&playback, nullptr);
    // The seed comes from the log, not from the caller.
    ASSERT_TRUE(replay.Begin(999));
    while (replay.Step()) {
    }
    replay.End();
    const HeadlessGameResult& replayed = replay.GetResult();
    EXPECT_TRUE(replayed.mFinished);
    EXPECT_EQ(played.mScore, replayed.mScore);
    EXPECT_EQ(played.mLines, replayed.mLines);
    EXPECT_EQ(played.mPieces, replayed.mPieces);
    EXPECT_EQ(played.mFinalBoard, replayed.mFinalBoard);
}

} // namespace

namespace {

// Everything the engine says during a game, in order.
class MessageTrace : public Zazi::Messaging::IHandler {
public:
    void Attach() {
        Zazi::Messaging::Server* server = Zazi::RivoriCore::EngineMessaging::GetServer();
        for (uint32_t id = 1000; id <= 1202; ++id) server->AddHandler(this, id);
        for (uint32_t id = 60000; id <= 60021; ++id) server->AddHandler(this, id);
    }
    bool HandleMessage(unsigned int id, void*) override {
        mIds.push_back(id);
        return false;
    }
    std::vector<uint32_t> mIds;
};

std::vector<uint32_t> TraceOfGame(Zazi::VududaDezor::FervoGameSession& session, uint32_t seed) {
    SetUpHeadlessSession(session);
    HeadlessOneTouchPlayer player(kQuickSearch);
    HeadlessGameRunner runner(&session, &player);
    MessageTrace trace;
    EXPECT_TRUE(runner.Begin(seed));
    trace.Attach();
    while (runner.Step()) {
    }
    runner.End();
    return trace.mIds;
}

size_t IndexOf(const std::vector<uint32_t>& ids, uint32_t id, size_t from = 0) {
    for (size_t i = from; i < ids.size(); ++i) {
        if (ids[i] == id) return i;
    }
    return ids.size();
}

TEST_F(HeadlessGameTest, TheMessageTraceOfAGameIsFixedByItsSeedAndEndsInOrder) {
    const std::vector<uint32_t> first = TraceOfGame(mSession, 2024);
    const std::vector<uint32_t> second = TraceOfGame(mSession, 2024);
    ASSERT_GT(first.size(), 1000u);
    EXPECT_TRUE(first == second) << "the same seed gives the same messages in the same order";

    // The end: last hurrah, time up, the finisher offer, the finisher, game over.
    const size_t lastHurrah = IndexOf(first, Zazi::RivoriCore::kMsgEndSequenceBegins);
    const size_t timeUp = IndexOf(first, Zazi::RivoriCore::kMsgEndSequenceNoTimeLeft, lastHurrah);
    const size_t offer = IndexOf(first, Zazi::RivoriCore::kMsgFinisherRequest, timeUp);
    const size_t started = IndexOf(first, Zazi::RivoriCore::kMsgFinisherStarted, offer);
    const size_t over = IndexOf(first, Zazi::RivoriCore::kMsgGameOver, started);
    EXPECT_LT(lastHurrah, timeUp);
    EXPECT_LT(timeUp, offer);
    EXPECT_LT(offer, started);
    EXPECT_LT(started, over);
    EXPECT_EQ(first.size(), IndexOf(first, Zazi::RivoriCore::kMsgGameOver, over + 1)) << "one game over";
}

// The end-of-game layer deploys the equipped finisher; a last-chance finisher is offered only
// to a game without one and only under rules that enable the offer; every other request is
// declined.
TEST_F(HeadlessGameTest, AFinisherRequestIsAnsweredByTheEndOfGameRules) {
    struct Case {
        const char* name;
        bool equipped;
        bool offerEnabled;
        int finishers;
    };
    const Case cases[] = {
        {"equipped, no offer", true, false, 1},
        {"equipped, offer enabled", true, true, 1},
        {"none equipped, no offer", false, false, 0},
        {"none equipped, offer enabled", false, true, 1},
    };
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // Any score qualifies for the last-chance pick, so that only the rules above decide.
    ASSERT_TRUE(store->SetIntExisting(u"CoreMechanicsCoefficients.LastChanceFinisherMinimumScore", 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store->SetBool(u"CoreMechanicsCoefficients.LastChanceFinisherEnabled", c.offerEnabled));
        SetUpHeadlessSession(mSession);
        mSession.SetUsingOneInput(false);
        ASSERT_GE(mSession.CountChosenPowerUps(), 2);
        if (!c.equipped) mSession.SetSelectedFinisher(nullptr);
        const HeadlessGameResult result = Play(12);
        EXPECT_TRUE(result.mFinished);
        EXPECT_GE(CountEvents(result, HeadlessGameEvent::kFinisherRequested), 1);
        EXPECT_EQ(c.finishers, CountEvents(result, HeadlessGameEvent::kFinisherStarted));
    }
}

TEST_F(HeadlessGameTest, TheSelectedFinisherPlaysAtTheEnd) {
    SetUpHeadlessSession(mSession);
    ASSERT_NE(nullptr, mSession.GetSelectedFinisher());
    const int32_t selected = mSession.GetSelectedFinisher()->GetFinisherId();
    HeadlessOneTouchPlayer player(kQuickSearch);
    HeadlessGameRunner runner(&mSession, &player);
    const HeadlessGameResult result = runner.Run(12, kMaxFrames);
    EXPECT_TRUE(result.mFinished);
    int32_t firstFinisher = -1;
    for (const HeadlessGameEvent& event : result.mEvents) {
        if (event.mKind == HeadlessGameEvent::kFinisherStarted && firstFinisher < 0) firstFinisher = event.mValue;
    }
    EXPECT_EQ(selected, firstFinisher);
}

// What a run of headless games printed, the record it wrote and its exit code.
struct HeadlessRunOutput {
    std::string mText;
    std::string mRecord;
    int mCode = -1;
};

HeadlessRunOutput RunHeadlessGames(int32_t games, const HeadlessRunControl& control, const std::string& recordPath) {
    HeadlessRunOutput run;
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = ::open_memstream(&text, &size);
    EXPECT_NE(out, nullptr);
    if (!out) return run;
    std::filesystem::remove(recordPath);
    run.mCode = PlayHeadlessGames(40, games, out, recordPath.c_str(), control);
    std::fclose(out);
    run.mText.assign(text, size);
    std::free(text);
    std::ifstream record(recordPath, std::ios::binary);
    run.mRecord.assign(std::istreambuf_iterator<char>(record), std::istreambuf_iterator<char>());
    return run;
}

// Games played side by side in several processes print exactly what one process playing them
// in turn prints, in the same order, and the last game's record is the same; shares that do not
// divide evenly lose no game. A run stopped before it starts plays nothing, however it plays.
TEST_F(HeadlessGameTest, GamesPlayedSideBySidePrintAsOneProcessPlayingThemInTurn) {
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetIntExisting(u"CoreMechanicsCoefficients.GameTimeInMs", 20000));
    const std::string recordPath =
        (std::filesystem::temp_directory_path() / ("vududa-side-by-side-" + std::to_string(::getpid()))).string();
    HeadlessRunControl alone;
    alone.mWorkers = 1;
    const HeadlessRunOutput inTurn = RunHeadlessGames(5, alone, recordPath);
    EXPECT_EQ(inTurn.mCode, 0);
    EXPECT_NE(inTurn.mText.find("game 5 (seed 44)\n"), std::string::npos) << inTurn.mText;
    EXPECT_NE(inTurn.mText.find("5 games: total score "), std::string::npos) << inTurn.mText;
    EXPECT_FALSE(inTurn.mRecord.empty());
    for (const int32_t workers : {2, 3, 5}) {
        SCOPED_TRACE(workers);
        HeadlessRunControl sideBySide;
        sideBySide.mWorkers = workers;
        const HeadlessRunOutput run = RunHeadlessGames(5, sideBySide, recordPath);
        EXPECT_EQ(run.mCode, inTurn.mCode);
        EXPECT_EQ(run.mText, inTurn.mText);
        EXPECT_EQ(run.mRecord, inTurn.mRecord);
    }
    const volatile std::sig_atomic_t stopped = 1;
    for (const int32_t workers : {1, 3}) {
        SCOPED_TRACE(workers);
        HeadlessRunControl control;
        control.mWorkers = workers;
        control.mStop = &stopped;
        const HeadlessRunOutput run = RunHeadlessGames(5, control, recordPath);
        EXPECT_EQ(run.mCode, kStoppedExitCode);
        EXPECT_EQ(run.mText, "stopped after 0 of 5 games\n");
        EXPECT_TRUE(run.mRecord.empty());
    }
    std::filesystem::remove(recordPath);
}

} // namespace

