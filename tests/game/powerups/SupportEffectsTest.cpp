// The mino rains, the score, coin and time power-ups, the bolt, the custom bags, the patterns and
// the view-led power-ups, played on a whole engine built from the shipped data with their
// headless views.
#include "game/powerups/CustomQuadrelBag.h"
#include "game/core/RivoriCore.h"
#include "game/core/EngineMessages.h"
#include "game/fervo/FervoEngine.h"
#include "game/play/FervoEngineBuilder.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/FervoMatrix.h"
#include "game/core/FervoScore.h"
#include "game/core/FervoScoreCalculator.h"
#include "game/core/GameStatistics.h"
#include "game/core/Mino.h"
#include "game/core/QuadrelManager.h"
#include "game/core/RivoriLineGoal.h"
#include "game/core/RivoriTimer.h"
#include "game/core/Rules.h"
#include "game/powerups/WildCardBag.h"
#include "game/powerups/HeadlessViewDriver.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "game/powerups/MatrixAnimatorFactory.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "game/powerups/PowerUpAmplifier.h"
#include "game/powerups/PowerUpBolt.h"
#include "game/powerups/PowerUpChime.h"
#include "game/powerups/PowerUpCrusher8x8.h"
#include "game/powerups/PowerUpFlyingVuxo.h"
#include "game/powerups/PowerUpGoldenMino.h"
#include "game/powerups/PowerUpMeteor.h"
#include "game/powerups/PowerUpWildCard.h"
#include "profile/player/MinoPatternData.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "support/BoardText.h"
#include "support/GameDataScope.h"
#include "support/HelperStore.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Zazi::VududaDezor;
namespace RC = Zazi::RivoriCore;
namespace EngineMessaging = Zazi::RivoriCore::EngineMessaging;
using Board = std::vector<std::string>;
using CellPairs = std::vector<std::pair<int32_t, int32_t>>;
using Zazi::GameFoundation::GameTimeSystem;
using TestSupport::BoardToText;
using TestSupport::FillBoard;
using TestSupport::RecordingHandler;

constexpr int32_t kPowerUp = MatrixAnimatorDetails::kKindPowerUp;
using RC::kMsgActionLinesClearSwitch;
using RC::kMsgActionStartTimer;
using RC::kMsgPlacedByEffect;
constexpr uint32_t kGameMsgCoins = 745;

// The game's score with the record of the last clear open to the test.
class ProbeScore : public RC::FervoScore {
public:
    ProbeScore()
        : FervoScore(new RC::MarathonGameStatistics(), new RC::FervoScoreCalculator(true, false, true, true),
                     new RC::NoLineGoal(1), true, false) {}
    void SetLastClear(int32_t points, int32_t lines, int32_t level) {
        mLastPoints = points;
        mLastLines = lines;
        mLastLevel = level;
    }
};

// Records what the game server hears.
class GameServerScope {
public:
    GameServerScope() {
        namespace GM = Zazi::GameFoundation::GameMessaging;
        mMade = GM::CreateServer(nullptr);
        if (GM::GetServer()) GM::GetServer()->AddHandler(&mRecorder, Zazi::Messaging::Server::kAllMessagesId);
    }
    ~GameServerScope() {
        namespace GM = Zazi::GameFoundation::GameMessaging;
        if (GM::GetServer()) GM::GetServer()->RemoveHandlerFromAll(&mRecorder);
        if (mMade) GM::DestroyServer();
    }
    GameServerScope(const GameServerScope&) = delete;
    GameServerScope& operator=(const GameServerScope&) = delete;

    RecordingHandler::Log mLog;
    RecordingHandler mRecorder{'g', &mLog};

private:
    bool mMade = false;
};

class SupportEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        ASSERT_TRUE(EngineMessaging::CreateServer());
        mMadeGameTime = GameTimeSystem::CreateInstance();
        EngineMessaging::GetServer()->AddHandler(&mRecorder, Zazi::Messaging::Server::kAllMessagesId);
        mSession.SetGameMode(0);
    }

    void TearDown() override {
        RestoreContainers();
        mDriver.reset();
        mEngine.reset();
        if (mMadeGameTime) GameTimeSystem::DestroyInstance();
        EngineMessaging::DestroyServer();
    }

    FervoMatrix& Build(int32_t width = 10) {
        mDriver.reset();
        mEngine.reset(FervoEngineBuilder().Build(&mSession));
        mDriver = std::make_unique<HeadlessViewDriver>(mEngine->GetAnimatorManager());
        mDriver->SetActionReceiver(mEngine.get());
        FervoMatrix& matrix = *mEngine->GetFervoMatrix();
        matrix.Clear();
        if (matrix.GetWidth() != width) matrix.Resize(width, matrix.GetHeight());
        mLog.clear();
        return matrix;
    }

    ProbeScore& AdoptProbeScore() {
        auto* score = new ProbeScore();
        mEngine->AdoptScore(score);
        return *score;
    }

    MatrixAnimatorManager& Manager() { return *mEngine->GetAnimatorManager(); }

    // Puts a container of the test's own in place of a shipped one until the end of the test.
    void ReplaceContainer(const char16_t* name, const std::string& json) {
        ::JsonSettingsStore::GetInstance()->AddContainer(
            new ::JsonSettingsStore::Container(TestSupport::WidenAscii(json).c_str(), name));
        mReplaced.push_back(name);
    }

    void RestoreContainers() {
        for (const std::u16string& name : mReplaced)
            ASSERT_TRUE(::JsonSettingsStore::GetInstance()->Load((u"Coefficients/" + name + u".json").c_str()));
        mReplaced.clear();
    }

    // A mino carrying the power-up leaves the matrix at the cell; the new animator, or null when
    // it joined an earlier one (or went off at once).
    MatrixAnimatorBase* Trigger(int32_t typeId, int32_t tag, int32_t column = 0, int32_t row = 0,
                                bool fromLineClear = false) {
        RC::Mino carrier;
        carrier.mPowerUpSerial = tag;
        carrier.mPowerUpCount = 1;
        carrier.mPowerUpType = typeId;
        const size_t before = Manager().GetQueued().size();
        Manager().TriggerPowerUpMino(&carrier, column, row, fromLineClear, false);
        return Manager().GetQueued().size() > before ? Manager().GetQueued().back() : nullptr;
    }

    // Activates the first queued power-up of the type by the category the engine asks for it.
    void ActivateQueued(int32_t typeId) {
        for (int32_t category = 1; category <= 7; ++category) {
            if (MatrixAnimatorManager::IsInCategory(typeId, category)) {
                EXPECT_EQ(1, Manager().ActivateCategory(category, false)) << typeId;
                return;
            }
        }
        ADD_FAILURE() << "type " << typeId << " is in no category";
    }

    void SetParam(MatrixAnimatorBase& effect, const char16_t* key, int32_t value) {
        Zazi::Json::JsonDomNode* params = effect.GetParamsNode();
        ASSERT_NE(nullptr, params);
        ASSERT_TRUE(::JsonSettingsStore::GetInstance()->SetInt(key, value, params));
    }

    // Ids of the engine messages among the wanted ones, in order.
    std::vector<uint32_t> Ids(std::initializer_list<uint32_t> wanted) const {
        std::vector<uint32_t> ids;
        for (const RecordingHandler::Call& call : mLog) {
            if (std::find(wanted.begin(), wanted.end(), call.mId) != wanted.end()) ids.push_back(call.mId);
        }
        return ids;
    }

    int Count(uint32_t id) const {
        return static_cast<int>(
            std::count_if(mLog.begin(), mLog.end(), [id](const RecordingHandler::Call& call) { return call.mId == id; }));
    }

    TestSupport::GameDataScope mData;
    FervoGameSession mSession;
    bool mMadeGameTime = false;
    std::unique_ptr<FervoEngine> mEngine;
    std::unique_ptr<HeadlessViewDriver> mDriver;
    RecordingHandler::Log mLog;
    RecordingHandler mRecorder{'r', &mLog};
    std::vector<std::u16string> mReplaced;
};

// Bottom rows of the crafted board, top row first (row 7 down to row 0).
const Board kStack = {
    "..........", // 7
    "1.........", // 6
    "12....3...", // 5
    "1.2..33...", // 4
    "12.2.334..", // 3
    "1.2.2.344.", // 2
    "12.2.3.445", // 1
    "1232.33445", // 0
};

Board Narrow(const Board& board, size_t width) {
    Board narrow;
    for (const std::string& row : board) narrow.push_back(row.substr(0, width));
    return narrow;
}

// ---- The family's board effects give their golden boards ----

struct BoardCase {
    const char* mName;
    int32_t mTypeId;
    int32_t mWidth;
    Board mBoard; // rows from row 0 up, top row first
    int32_t mRowsShown;
    Board mGolden;
};

// How the golden boards follow from the rules, worked by hand.
//
// The rains. kStack holds t = 36 minos, a = 4 in column 1, b = 4 in column 7, r = 7 in row 1,
// colours summing to s = 95, highest row h = 6: signature 36 x 10000 + 4 x 100 + 4 x 1000 +
// 7 x 10 + 6 x 100000 + 95 = 964565. Scanned from the top, the columns are taken in the order
// 0, 1, 6, 2, 3, 5, 7, 4, 8, 9 and fill the list from its end, so the aimed minos go to columns
// 9, 8 and 4. Seeded with 964565, the generator's draws (seed x 214013 + 2531011, high word) are
// 48, 13630, 143811 for the aimed colours (6, 1, 3 mod 7), then (column draw, colour draw) per
// scattered mino:
//   (80599, 138600)  -> column 9, colour 0, row 20: takes the cell of the aimed colour-6 mino
//   (109070, 34007)  -> 0, 1, row 21      (101377, 125425) -> 7, 6, row 22
//   (63192, 27623)   -> 2, 1, row 23      (41169, 152261)  -> 9, 4, row 24
//   (121562, 189306) -> 2, 5, row 25      (137662, 190775) -> 2, 4, row 26
//   (80611, 122874)  -> 1, 3, row 27      (159323, 113007) -> 3, 6, row 28
// and for the July-fourth rain three more:
//   (63231, 82093)   -> 1, 4, row 29      (99176, 84561)   -> 6, 1, row 30
//   (48131, 41855)   -> 1, 2, row 31
// On the eight-column field the scatter draws its columns mod 8. The narrow stack holds 31 minos,
// 4 in column 1, 4 in column 7, 5 in row 1, colours 73, highest row 6: signature 914523; the
// aimed columns are 4, 7 and 3 (draws 45, 122021, 85682: colours 3, 4, 2) and the scatter
// (138425, 80205) -> 1, 6; (107773, 168051) -> 5, 2; (185625, 170261) -> 1, 0; (79150, 143948)
// -> 6, 0; (27953, 16758) -> 1, 0; (162261, 93217) -> 5, 5; (30968, 185427) -> 0, 4;
// (146564, 93275) -> 4, 0; (180458, 118306) -> 2, 6. The effects leave the stack below alone and
// nothing falls: the engine is never stepped.
//
// The bolt's column records of kStack (column: filled, holes, score) are 0: 7 0 7, 1: 4 2 2,
// 2: 3 2 1, 3: 3 1 2, 4: 1 2 -1, 5: 4 1 3, 6: 5 1 4, 7: 4 0 4, 8: 3 0 3, 9: 2 0 2. Three pieces:
// column 4 (score -1) lands on row 2 + 1 = 3; then column 2 (score 1) on row 5; then column 9
// (score 2, no holes, ahead of column 1) on row 2. The view lays each piece four cells high in
// the bolt colour 1.
//
// The crusher's view brings its 8-wide block down over columns 0 to 7 and crushes them from the
// stack's highest row there (6) down to the floor, then its crusher row and block: columns 0 to
// 7 end empty, columns 8 and 9 keep their minos.
//
// The pictures are the shipped FervoinMatrix and FlyingVuxoMatrix (their last text rows are
// rows 0 up to 6), written over the stack without clearing it: 'y' is colour 0, 'o' 3, 'w' 8,
// 'p' 2.
TEST_F(SupportEffectsTest, BoardEffectsLeaveTheirGoldenBoards) {
    const std::vector<BoardCase> cases = {
        {"meteor", 5, 10, kStack, 32, {
             "..........",
             "..........",
             "..........",
             "...6......",
             ".3........",
             "..4.......",
             "..5.......",
             ".........4",
             "..1.......",
             ".......6..",
             "1.........",
             "....3...10",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "1.........",
             "12....3...",
             "1.2..33...",
             "12.2.334..",
             "1.2.2.344.",
             "12.2.3.445",
             "1232.33445",
         }},
        {"july fourth", 32, 10, kStack, 32, {
             ".2........",
             "......1...",
             ".4........",
             "...6......",
             ".3........",
             "..4.......",
             "..5.......",
             ".........4",
             "..1.......",
             ".......6..",
             "1.........",
             "....3...10",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "1.........",
             "12....3...",
             "1.2..33...",
             "12.2.334..",
             "1.2.2.344.",
             "12.2.3.445",
             "1232.33445",
         }},
        {"meteor on the narrow field", 5, 8, Narrow(kStack, 8), 32, {
             "........",
             "........",
             "........",
             "..6.....",
             "....0...",
             "4.......",
             ".....5..",
             ".0......",
             "......0.",
             ".0......",
             ".....2..",
             ".6.23..4",
             "........",
             "........",
             "........",
             "........",
             "........",
             "........",
             "........",
             "........",
             "........",
             "........",
             "........",
             "........",
             "........",
             "1.......",
             "12....3.",
             "1.2..33.",
             "12.2.334",
             "1.2.2.34",
             "12.2.3.4",
             "1232.334",
         }},
        {"bolt", 39, 10, kStack, 12, {
             "..........",
             "..........",
             "..........",
             "..1.......",
             "..1.......",
             "1.1.1.....",
             "121.1.3..1",
             "1.2.133..1",
             "12.21334.1",
             "1.2.2.3441",
             "12.2.3.445",
             "1232.33445",
         }},
        {"crusher", 11, 10, kStack, 28, {
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "........4.",
             "........45",
             "........45",
         }},
        {"fervoin", 24, 10, kStack, 12, {
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "1..000....",
             "1200000...",
             "10038300..",
             "10038300..",
             "100383004.",
             "1200000445",
             "1230003445",
         }},
        {"flying vuxo", 25, 10, kStack, 12, {
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             "1.........",
             "12.22.3...",
             "1.22223...",
             "12222224..",
             "222222224.",
             "1222.2.445",
             "1232.32445",
         }},
    };
    for (const BoardCase& test : cases) {
        SCOPED_TRACE(test.mName);
        FervoMatrix& matrix = Build(test.mWidth);
        ASSERT_TRUE(FillBoard(matrix, test.mBoard));
        MatrixAnimatorBase* effect = Trigger(test.mTypeId, 900, 0, 30);
        ASSERT_NE(nullptr, effect);
        ActivateQueued(test.mTypeId);
        mDriver->RunUntilIdle(20000);
        EXPECT_TRUE(effect->IsStopped());
        EXPECT_EQ(test.mGolden, BoardToText(matrix, test.mRowsShown));
    }
}

// ---- Mino rains ----

int32_t CountRow(const RC::Matrix& matrix, int32_t row) {
    int32_t count = 0;
    for (int32_t column = 0; column < matrix.GetWidth(); ++column) count += matrix.GetMino(column, row) ? 1 : 0;
    return count;
}

using TestSupport::CountMinos;

TEST_F(SupportEffectsTest, RainsAimAtTheLowestColumnsAndScatterOneMinoPerRow) {
    struct RainCase {
        int32_t mTypeId;
        int32_t mScattered;
        Board mRain; // rows 20 up to 20 + mScattered, top row first
    };
    // The board holds 18 colour-1 minos, two each in columns 1 and 7, nine in row 1, highest row
    // 1: signature 180000 + 200 + 2000 + 90 + 100000 + 18 = 282308. Its draws: 14, 14478, 169907
    // colour the aimed minos of columns 4, 9, 8 (0, 2, 3); then (column, colour) pairs 2 3, 7 2,
    // 9 5, 8 1, 8 4, 1 0, 3 6, 9 2, 6 4 and for the longer rain 2 0, 0 4, 1 0, one per row.
    const Board meteorRain = {"..........", "......4...", ".........2", "...6......", ".0........",
                              "........4.", "........1.", ".........5", ".......2..", "..3.0...32"};
    const Board julyRain = {"..........", ".0........", "4.........", "..0.......", "......4...",
                            ".........2", "...6......", ".0........", "........4.", "........1.",
                            ".........5", ".......2..", "..3.0...32"};
    for (const RainCase& rain : {RainCase{5, 9, meteorRain}, RainCase{32, 12, julyRain}}) {
        SCOPED_TRACE(rain.mTypeId);
        FervoMatrix& matrix = Build();
        // Every column but 4 holds minos (row 0 alone would not tell: it takes every column).
        ASSERT_TRUE(FillBoard(matrix, {"1111.11111", "1111.11111"}));
        int32_t order[3] = {};
        ASSERT_EQ(3, PowerUpMeteor::OrderColumnsByHeight(matrix, order, 3));
        EXPECT_EQ(4, order[0]);
        EXPECT_EQ(9, order[1]);
        EXPECT_EQ(8, order[2]);

        MatrixAnimatorBase* effect = Trigger(rain.mTypeId, 77);
        ASSERT_NE(nullptr, effect);
        ActivateQueued(rain.mTypeId);
        // The engine is sent to Gravitation and the view is asked for, in that order.
        EXPECT_EQ((std::vector<uint32_t>{kMsgEffectEngineGravitate, kMsgEffectRequestView}),
                  Ids({kMsgEffectEngineGravitate, kMsgEffectRequestView}));
        EXPECT_EQ(RC::stateGravitation, mEngine->GetState());

        const RC::Mino* aimed = matrix.GetMino(4, PowerUpMeteor::kRainRow);
        ASSERT_NE(nullptr, aimed);
        EXPECT_TRUE(aimed->IsFalling());
        EXPECT_TRUE(aimed->GetFlag(RC::kFlagLandingBreaksBelow));
        EXPECT_NE(1, aimed->mPowerUpCount);
        // Row 20 holds the three aimed minos and the first scattered one; every other scattered
        // mino has a row of its own.
        EXPECT_EQ(rain.mRain, BoardToText(matrix, rain.mScattered + 1, PowerUpMeteor::kRainRow));
        for (int32_t k = 1; k < rain.mScattered; ++k) EXPECT_EQ(1, CountRow(matrix, PowerUpMeteor::kRainRow + k)) << k;
        mDriver->RunUntilIdle(5000);
        EXPECT_TRUE(effect->IsStopped());
    }
}

TEST_F(SupportEffectsTest, TheEmptyMatrixIsAimedAtItsRightmostColumns) {
    FervoMatrix& matrix = Build();
    int32_t order[3] = {};
    ASSERT_EQ(3, PowerUpMeteor::OrderColumnsByHeight(matrix, order, 3));
    EXPECT_EQ(9, order[0]);
    EXPECT_EQ(8, order[1]);
    EXPECT_EQ(7, order[2]);
    // The narrow field's rightmost columns.
    FervoMatrix& narrow = Build(8);
    ASSERT_EQ(3, PowerUpMeteor::OrderColumnsByHeight(narrow, order, 3));
    EXPECT_EQ(7, order[0]);
    EXPECT_EQ(6, order[1]);
}

TEST_F(SupportEffectsTest, TheSameBoardAlwaysGetsTheSameRain) {
    // Rows 20 to 31 of the July-fourth golden board above.
    const Board kStackRain = {".2........", "......1...", ".4........", "...6......", ".3........", "..4.......",
                              "..5.......", ".........4", "..1.......", ".......6..", "1.........", "....3...10"};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        FervoMatrix& matrix = Build();
        ASSERT_TRUE(FillBoard(matrix, kStack));
        ASSERT_NE(nullptr, Trigger(32, 5));
        ActivateQueued(32);
        EXPECT_EQ(kStackRain, BoardToText(matrix, 12, PowerUpMeteor::kRainRow));
    }
    // Without column 9 the board's signature is 944545 (34 minos, 4 in column 1, 4 in column 7,
    // 6 in row 1, colours 85, highest row 6). The aimed columns stay 9, 8 and 4, but every draw
    // is new: 47, 14150, 51043 colour them 5, 3, 6, and the scatter's (column, colour) pairs are
    // 9 1, 3 1, 4 6, 2 0, 1 1, 7 2, 3 2, 2 4, 4 6, 3 3, 4 1, 5 6.
    FervoMatrix& matrix = Build();
    ASSERT_TRUE(FillBoard(matrix, Narrow(kStack, 9)));
    ASSERT_NE(nullptr, Trigger(32, 5));
    ActivateQueued(32);
    EXPECT_EQ((Board{".....6....", "....1.....", "...3......", "....6.....", "..4.......", "...2......",
                     ".......2..", ".1........", "..0.......", "....6.....", "...1......", "....6...31"}),
              BoardToText(matrix, 12, PowerUpMeteor::kRainRow));
}

// ---- Score, coin and time power-ups ----

struct AmplifierCase {
    const char* mName;
    int32_t mStacked; // amplifiers released by the same clear
    bool mBackToBack;
    const char* mGameplay; // replaces the gameplay coefficients when set
    int32_t mAdded;
    int32_t mShown;
};

TEST_F(SupportEffectsTest, AmplifierAddsItsBonusAndShowsTheRoundedTotal) {
    const std::vector<AmplifierCase> cases = {
        // 750 x 2 lines x multiplier 3 = 4500; with the 200 points 4700, rounded up to 4710.
        {"alone", 1, false, nullptr, 4510, 4710},
        // The share is 100: 4600, rounded up to 4620.
        {"one of two", 2, false, nullptr, 4520, 4620},
        // Half again during back-to-back: 6750 + 200 = 6950, rounded up to 6960.
        {"back-to-back", 1, true, R"({"back2backBonus": 0.5})", 6760, 6960},
        // A replaced table's bonus never lowers the points: negative, huge or not finite, it adds nothing.
        {"negative back-to-back", 1, true, R"({"back2backBonus": -0.5})", 4510, 4710},
        {"huge back-to-back", 1, true, R"({"back2backBonus": 1e300})", 4510, 4710},
        {"non-finite back-to-back", 1, true, R"({"back2backBonus": -1e400})", 4510, 4710},
        // Without the rounding items nothing is rounded (and nothing is divided by zero).
        {"no score items", 1, false, R"({"AmplifierNumberScoreItems": 0, "AmplifierBonusPointMultiplier": 100})", 600,
         800},
    };
    for (const AmplifierCase& test : cases) {
        SCOPED_TRACE(test.mName);
        Build();
        if (test.mGameplay) ReplaceContainer(u"GameplayCoefficients", test.mGameplay);
        ProbeScore& score = AdoptProbeScore();
        score.SetLastClear(200, 2, 3);
        score.GetCalculator()->SetBackToBack(test.mBackToBack ? RC::ScoreCalculator::kBackToBackActive
                                                              : RC::ScoreCalculator::kBackToBackNone);
        const int32_t before = score.GetPoints();
        MatrixAnimatorBase* first = Trigger(12, 1, 3, 0, true);
        ASSERT_NE(nullptr, first);
        for (int32_t i = 1; i < test.mStacked; ++i) ASSERT_NE(nullptr, Trigger(12, 1 + i, 3, 0, true));
        EXPECT_EQ(test.mStacked, first->GetStackCount());
        ActivateQueued(12);
        auto& amplifier = static_cast<PowerUpAmplifier&>(*first);
        EXPECT_EQ(test.mAdded, score.GetPoints() - before);
        EXPECT_EQ(test.mShown, amplifier.mDisplayTotal);
        // Released by a line clear, the label sits at the cell of the mino.
        EXPECT_EQ(3, amplifier.GetLabelCell().mColumn);
        mDriver->RunUntilIdle(5000);
        EXPECT_TRUE(first->IsStopped());
        // The view holds the engine as it starts.
        EXPECT_EQ(1, Count(kMsgEffectEngineWait));
        EXPECT_EQ(0, Count(kMsgEffectEngineGravitate));
        RestoreContainers();
    }
}

TEST_F(SupportEffectsTest, AmplifierLabelOutsideALineClearFollowsTheClearedRows) {
    Build(8);
    mEngine->mLineClear.AddClearedRow(6);
    MatrixAnimatorBase* first = Trigger(12, 1, 5, 9, false);
    ASSERT_NE(nullptr, Trigger(12, 2, 5, 9, false));
    ASSERT_NE(nullptr, first);
    // Stack index 1 of 2 on the 8-column field: 8 / 3 x 1.
    const MatrixAnimatorDetails::Cell cell = static_cast<PowerUpAmplifier&>(*first).GetLabelCell();
    EXPECT_EQ(2, cell.mColumn);
    EXPECT_EQ(6, cell.mRow);
    mEngine->mLineClear.Clear();
    EXPECT_EQ(0, static_cast<PowerUpAmplifier&>(*first).GetLabelCell().mColumn);
}

struct ChimeCase {
    const char* mName;
    Board mBoard;
    std::vector<int32_t> mClearedRows;
    int32_t mMultiplier;
    std::vector<int32_t> mBandScores;
};

TEST_F(SupportEffectsTest, ChimePaysTheOccupiedBandsFromTheBottom) {
    const Board fiveBands = {"1", ".", ".", ".", ".", "1", ".", ".", ".", ".", "1", ".", ".", ".", ".",
                             "1", ".", ".", ".", ".", "1"};
    const std::vector<ChimeCase> cases = {
        {"rows 0 to 7", {"1", "1", "1", "1", "1", "1", "1", "1"}, {}, 1, {1000, 750, 0, 0}},
        {"five bands pay four", fiveBands, {}, 1, {1000, 750, 500, 250}},
        {"multiplier", {"1"}, {}, 3, {3000, 0, 0, 0}},
        // An empty band whose row was just cleared still rings.
        {"cleared row", {"1", ".", ".", ".", ".", ".", "."}, {2}, 1, {1000, 750, 0, 0}},
        {"empty board", {}, {}, 1, {0, 0, 0, 0}},
    };
    for (const ChimeCase& test : cases) {
        SCOPED_TRACE(test.mName);
        FervoMatrix& matrix = Build();
        ASSERT_TRUE(FillBoard(matrix, test.mBoard));
        for (int32_t row : test.mClearedRows) mEngine->mLineClear.AddClearedRow(row);
        ProbeScore& score = AdoptProbeScore();
        score.SetMultiplier(test.mMultiplier);
        const int32_t before = score.GetPoints();
        MatrixAnimatorBase* effect = Trigger(29, 4);
        ASSERT_NE(nullptr, effect);
        ActivateQueued(29);
        auto& chime = static_cast<PowerUpChime&>(*effect);
        int32_t total = 0;
        for (int32_t band = 0; band < PowerUpChime::kBandCount; ++band) {
            EXPECT_EQ(test.mBandScores[static_cast<size_t>(band)], chime.mBandScores[band]) << band;
            total += chime.mBandScores[band];
        }
        EXPECT_EQ(total, score.GetPoints() - before);
        EXPECT_EQ(5, chime.mScoreItems);
        mDriver->RunUntilIdle(5000);
        EXPECT_TRUE(effect->IsStopped());
    }
}

TEST_F(SupportEffectsTest, MultiplierRisesByOneAndHoldsTheEngineUntilItsViewEnds) {
    Build();
    ProbeScore& score = AdoptProbeScore();
    score.SetMultiplier(2);
    MatrixAnimatorBase* effect = Trigger(22, 4);
    ASSERT_NE(nullptr, effect);
    ActivateQueued(22);
    EXPECT_EQ(3, score.GetMultiplier());
    EXPECT_EQ(RC::stateWaiting, mEngine->GetState());
    EXPECT_TRUE(effect->IsRegistered());
    mDriver->RunUntilIdle(5000);
    EXPECT_TRUE(effect->IsStopped());
    EXPECT_FALSE(effect->IsRegistered());
    EXPECT_EQ(RC::stateGravitation, mEngine->GetState());
    EXPECT_EQ((std::vector<uint32_t>{kMsgEffectRequestView, kMsgEffectEngineWait, kMsgEffectEngineGravitate}),
              Ids({kMsgEffectRequestView, kMsgEffectEngineWait, kMsgEffectEngineGravitate}));
}

TEST_F(SupportEffectsTest, TimeAddGivesOneSecondPerStepOfItsView) {
    Build();
    RC::RivoriTimer* timer = mEngine->GetTimer();
    ASSERT_NE(nullptr, timer);
    // Half a minute into the game: a full timer takes no more time.
    timer->AddTime(-30000, false, false);
    const int32_t before = timer->GetRemaining();
    std::vector<int32_t> added;
    RecordingHandler seconds('s');
    seconds.SetAction([&added](RecordingHandler&, uint32_t, void* data) { added.push_back(RC::GetPayloadInt(data)); });
    EngineMessaging::GetServer()->AddHandler(&seconds, kMsgEffectAddTime);

    MatrixAnimatorBase* effect = Trigger(1, 4);
    ASSERT_NE(nullptr, effect);
    ActivateQueued(1);
    EXPECT_EQ(RC::stateWaiting, mEngine->GetState());
    mDriver->RunUntilIdle(10000);
    EngineMessaging::GetServer()->RemoveHandlerFromAll(&seconds);
    EXPECT_TRUE(effect->IsStopped());
    EXPECT_EQ((std::vector<int32_t>(5, 1000)), added);
    EXPECT_EQ(before + 5000, timer->GetRemaining());
    // The timer starts again before the engine goes on.
    EXPECT_EQ((std::vector<uint32_t>{kMsgEffectEngineWait, kMsgEffectRequestView, kMsgEffectAddTime, kMsgEffectAddTime,
                                     kMsgEffectAddTime, kMsgEffectAddTime, kMsgEffectAddTime, kMsgActionStartTimer,
                                     kMsgEffectEngineGravitate}),
              Ids({kMsgEffectEngineWait, kMsgEffectRequestView, kMsgEffectAddTime, kMsgActionStartTimer,
                   kMsgEffectEngineGravitate}));
    EXPECT_EQ(RC::stateGravitation, mEngine->GetState());
}

struct SupportGoldenCase {
    const char* mName;
    bool mFromLineClear;
    int32_t mLines;
    int32_t mGoldenCleared;
    const char* mCoefficients;
    double mPayout;
    int32_t mCoins;
};

TEST_F(SupportEffectsTest, GoldenMinoPaysCoinsByTheClearThatReleasedIt) {
    const char* kFactors = R"({"GoldenMinoCoinReward": 10, "GoldenMinoChain": %s, "GoldenMinoMultiplierNoClear": 1.5,
        "GoldenMinoMultiplierSingleClear": 2.0, "GoldenMinoMultiplierDoubleClear": 3.0,
        "GoldenMinoMultiplierTripleClear": 4.0, "GoldenMinoMultiplierRivoriClear": 5.0,
        "GoldenMinoMultiplierRivoriPlusClear": 6.0})";
    auto factors = [kFactors](bool chain) {
        std::string text(kFactors);
        text.replace(text.find("%s"), 2, chain ? "true" : "false");
        return text;
    };
    const std::string plain = factors(false);
    const std::string chained = factors(true);
    const std::vector<SupportGoldenCase> cases = {
        {"outside a clear", false, 4, 3, plain.c_str(), 0.0, 15},
        {"double clear", true, 2, 1, plain.c_str(), 0.0, 30},
        {"six lines", true, 6, 1, plain.c_str(), 0.0, 60},
        {"chained", true, 4, 3, chained.c_str(), 0.0, 150},
        {"chain needs a clear", false, 4, 3, chained.c_str(), 0.0, 15},
        {"payout rule", true, 1, 1, plain.c_str(), 2.5, 50},
        {"missing factor", false, 0, 0, R"({"GoldenMinoCoinReward": 10})", 0.0, 0},
        // A replaced table's factor never takes coins: negative, past the multiplier's ceiling or not
        // finite, it pays nothing.
        {"negative factor", false, 0, 0, R"({"GoldenMinoCoinReward": 10, "GoldenMinoMultiplierNoClear": -5})", 0.0, 0},
        {"negative fraction", true, 2, 1, R"({"GoldenMinoCoinReward": 10, "GoldenMinoMultiplierDoubleClear": -0.5})", 0.0, 0},
        {"huge factor", false, 0, 0, R"({"GoldenMinoCoinReward": 10, "GoldenMinoMultiplierNoClear": 1e20})", 0.0, 0},
        {"past the ceiling", false, 0, 0, R"({"GoldenMinoCoinReward": 10, "GoldenMinoMultiplierNoClear": 1000.5})", 0.0, 0},
        {"at the ceiling", false, 0, 0, R"({"GoldenMinoCoinReward": 10, "GoldenMinoMultiplierNoClear": 1000})", 0.0, 10000},
        {"not finite", false, 0, 0, R"({"GoldenMinoCoinReward": 10, "GoldenMinoMultiplierNoClear": 1e400})", 0.0, 0},
        {"negative and chained", true, 4, 3,
         R"({"GoldenMinoCoinReward": 10, "GoldenMinoChain": true, "GoldenMinoMultiplierRivoriClear": -2})", 0.0, 0},
    };
    for (const SupportGoldenCase& test : cases) {
        SCOPED_TRACE(test.mName);
        GameServerScope game;
        std::vector<int32_t> credited;
        game.mRecorder.SetAction([&credited](RecordingHandler&, uint32_t id, void* data) {
            if (id == kGameMsgCoins) credited.push_back(RC::GetPayloadInt(data));
        });
        Build();
        ReplaceContainer(u"CoreMechanicsCoefficients", test.mCoefficients);
        ProbeScore& score = AdoptProbeScore();
        score.SetLastClear(0, test.mLines, 1);
        mEngine->mGoldenCleared = test.mGoldenCleared;
        mEngine->GetRules()->mGoldenMinoPayoutMultiplier = test.mPayout;

        PowerUpGoldenMino* golden = nullptr;
        RecordingHandler activated('a');
        activated.SetAction([&golden](RecordingHandler&, uint32_t, void* data) {
            golden = dynamic_cast<PowerUpGoldenMino*>(static_cast<MatrixAnimatorBase*>(data));
        });
        EngineMessaging::GetServer()->AddHandler(&activated, kMsgEffectRequestView);
        // Outside a clear the golden mino goes off at once; from a clear it waits for category 1.
        if (Trigger(36, 8, 2, 5, test.mFromLineClear)) ActivateQueued(36);
        EngineMessaging::GetServer()->RemoveHandlerFromAll(&activated);
        ASSERT_NE(nullptr, golden);
        EXPECT_EQ(test.mCoins, golden->mCoins);
        EXPECT_EQ((PowerUpGoldenMino::PositionList{{2, 5}}), golden->GetPositions());

        // The view credits the coins when they arrive.
        mDriver->RunUntilIdle(5000);
        EXPECT_EQ((std::vector<int32_t>{test.mCoins}), credited);
        EXPECT_TRUE(golden->IsStopped());
        RestoreContainers();
    }
}

// ---- Bolt ----

struct BoltCase {
    const char* mName;
    int32_t mWidth;
    Board mBoard;
    int32_t mPieces;
    CellPairs mPlan;
};

TEST_F(SupportEffectsTest, BoltPlansItsPiecesIntoTheWeakestColumns) {
    const std::vector<BoltCase> cases = {
        // Every column scores 0: column 0, then 1 and 2 once the first has its piece.
        {"empty matrix", 10, {}, 3, {{0, 0}, {1, 0}, {2, 0}}},
        // A mino over a hole scores 1 - 1 = 0 and wins against two minos (2).
        {"covered hole", 10, {"1111111111", "11111.1111"}, 1, {{5, 2}}},
        // Column 3, column 6, column 3 again: the two pieces of column 3 stay together.
        {"one column twice", 10,
         {"111.11.111", "111.11.111", "111.11.111", "111.11.111", "111.11.111", "111.11.111", "111.11.111",
          "111.11.111", "111.111111"},
         3, {{3, 0}, {3, 4}, {6, 1}}},
        // The narrow field's eight columns, then the first again on top of its piece.
        {"narrow field", 8, {}, 9, {{0, 0}, {0, 4}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}},
        {"no pieces", 10, {}, 0, {}},
    };
    for (const BoltCase& test : cases) {
        SCOPED_TRACE(test.mName);
        FervoMatrix& matrix = Build(test.mWidth);
        ASSERT_TRUE(FillBoard(matrix, test.mBoard));
        MatrixAnimatorBase* effect = Trigger(39, 12);
        ASSERT_NE(nullptr, effect);
        SetParam(*effect, u"noOfQuadrels", test.mPieces);
        ActivateQueued(39);
        auto& bolt = static_cast<PowerUpBolt&>(*effect);
        EXPECT_EQ(test.mPieces, bolt.mPieceCount);
        EXPECT_EQ(1.0f, bolt.mSpawnDelay);
        // Snapshots and the frenzy's handling go off while the engine waits.
        EXPECT_EQ((std::vector<uint32_t>{kMsgEffectEngineWait, kMsgActionLinesClearSwitch, kMsgEffectRequestView}),
                  Ids({kMsgEffectEngineWait, kMsgActionLinesClearSwitch, kMsgEffectRequestView}));
        mLog.clear();

        std::vector<void*> switches;
        std::vector<int32_t> causes;
        mRecorder.SetAction([&switches, &causes](RecordingHandler&, uint32_t id, void* data) {
            if (id == kMsgActionLinesClearSwitch) switches.push_back(data);
            if (id == kMsgPlacedByEffect) causes.push_back(RC::GetPayloadInt(data));
        });
        mEngine->mLockKind = 2;
        mDriver->RunUntilIdle(20000);
        mRecorder.SetAction(nullptr);
        EXPECT_TRUE(effect->IsStopped());
        EXPECT_EQ(test.mPlan, CellPairs(bolt.mPlacements.begin(), bolt.mPlacements.end()));
        EXPECT_EQ(static_cast<size_t>(test.mWidth), bolt.mColumnStats.size());
        // Each planned piece is in the matrix, four cells up from its landing cell.
        for (const auto& [column, row] : test.mPlan) {
            for (int32_t cell = 0; cell < PowerUpBolt::kPieceCells; ++cell)
                EXPECT_NE(nullptr, matrix.GetMino(column, row + cell)) << column << "," << row + cell;
        }
        // The view asked for the plan once; a second request changes nothing.
        bolt.PlanPlacements();
        EXPECT_EQ(test.mPlan.size(), bolt.mPlacements.size());
        EXPECT_EQ(static_cast<size_t>(test.mWidth), bolt.mColumnStats.size());
        // Gravitation, switches back on, one placed piece per bolt with the current cause.
        ASSERT_EQ(1u, switches.size());
        EXPECT_NE(nullptr, switches[0]);
        EXPECT_EQ(std::vector<int32_t>(static_cast<size_t>(test.mPieces), 2), causes);
        std::vector<uint32_t> finish = {kMsgEffectEngineGravitate, kMsgActionLinesClearSwitch};
        finish.resize(2 + static_cast<size_t>(test.mPieces), kMsgPlacedByEffect);
        EXPECT_EQ(finish, Ids({kMsgEffectEngineGravitate, kMsgActionLinesClearSwitch, kMsgPlacedByEffect}));
    }
}

// ---- Custom bags ----

TEST_F(SupportEffectsTest, BagPowerUpsInstallTheirBagAndEndAtOnce) {
    struct BagCase {
        int32_t mTypeId;
        int32_t mRun;
        bool mAllI;
    };
    for (const BagCase& test : {BagCase{7, Lucky7QuadrelBag::kRunLength, false}, BagCase{8, 3, true}}) {
        SCOPED_TRACE(test.mTypeId);
        Build();
        uint32_t seed = 11;
        mEngine->HandleAction(RC::kMsgActionStartGame, &seed);
        MatrixAnimatorBase* effect = Trigger(test.mTypeId, 3);
        ASSERT_NE(nullptr, effect);
        ActivateQueued(test.mTypeId);
        EXPECT_TRUE(effect->IsStopped());
        EXPECT_EQ(0, Count(kMsgEffectRequestView));
        ASSERT_NE(nullptr, mEngine->mCustomBag);
        if (test.mTypeId == 7) {
            EXPECT_NE(nullptr, dynamic_cast<Lucky7QuadrelBag*>(mEngine->mCustomBag));
        } else {
            EXPECT_NE(nullptr, dynamic_cast<TripleIQuadrelBag*>(mEngine->mCustomBag));
        }
        // The manager releases the stopped power-up; the bag stays with the engine.
        Manager().PurgeStopped(0, 0);
        EXPECT_FALSE(Manager().HasActive());
        for (int32_t piece = 0; piece < test.mRun; ++piece) {
            ASSERT_NE(nullptr, mEngine->mCustomBag) << piece;
            EXPECT_EQ(test.mRun - piece, mEngine->mCustomBag->GetRemaining());
            mEngine->GenerateFromQueue();
            ASSERT_NE(nullptr, mEngine->GetQuadrelManager()->GetCurrent());
            if (test.mAllI) {
                EXPECT_EQ(RC::kQuadrelI, mEngine->GetQuadrelManager()->GetCurrentKind()) << piece;
            }
        }
        // The run is over: the ordinary bag takes over again.
        mEngine->GenerateFromQueue();
        EXPECT_EQ(nullptr, mEngine->mCustomBag);
    }
}

// ---- Patterns ----

TEST_F(SupportEffectsTest, FlyingVuxoKeepsThreeMarkersAndMarksTrailMinos) {
    FervoMatrix& matrix = Build();
    MatrixAnimatorBase* effect = Trigger(25, 6);
    ASSERT_NE(nullptr, effect);
    ActivateQueued(25);
    auto& vuxo = static_cast<PowerUpFlyingVuxo&>(*effect);

    MinoPatternData pattern;
    const auto cell = [](char colour) { return static_cast<uint16_t>((MinoPatternData::kEmpty << 8) | colour); };
    pattern.mCells[2 * MinoPatternData::kRowCount + 1] = cell('g'); // (2, 1)
    for (int32_t i = 0; i < 4; ++i) pattern.mTags.push_back({'p', i, 5 + i});
    pattern.mTags.push_back({'s', 1, 2});
    // A trail marker on a cell the picture leaves empty, and one off the field.
    pattern.mTags.push_back({'s', 7, 7});
    pattern.mTags.push_back({'s', 3, 40});
    pattern.mTags.push_back({'q', 1, 2});
    vuxo.LoadPattern(pattern);

    // The fourth "p" marker finds no room and is refused.
    ASSERT_EQ(3, vuxo.mMarkerCount);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ('p', vuxo.mMarkers[i].mKind);
        EXPECT_EQ(i, vuxo.mMarkers[i].mRow);
        EXPECT_EQ(5 + i, vuxo.mMarkers[i].mColumn);
    }
    const RC::Mino* marked = matrix.GetMino(2, 1);
    ASSERT_NE(nullptr, marked);
    EXPECT_EQ(5, marked->mColour);
    EXPECT_TRUE(marked->GetFlag(RC::kFlagLandingTrail));
    EXPECT_EQ(nullptr, matrix.GetMino(7, 7));
    EXPECT_EQ(1, Count(kMsgEffectEngineGravitate));

    // A second picture starts the markers afresh.
    MinoPatternData two;
    two.mTags.push_back({'p', 0, 0});
    two.mTags.push_back({'p', 0, 1});
    vuxo.LoadPattern(two);
    EXPECT_EQ(2, vuxo.mMarkerCount);
}

TEST_F(SupportEffectsTest, TheShippedFlyingVuxoPictureMarksItsTrailMinos) {
    FervoMatrix& matrix = Build();
    MatrixAnimatorBase* effect = Trigger(25, 6);
    ASSERT_NE(nullptr, effect);
    ActivateQueued(25);
    mDriver->RunUntilIdle(5000);
    ASSERT_TRUE(effect->IsStopped());
    auto& vuxo = static_cast<PowerUpFlyingVuxo&>(*effect);
    // The shipped picture has three "p" markers (rows 5, 2 and 0) and two "s" markers, at (1, 3)
    // and (6, 0).
    EXPECT_EQ(3, vuxo.mMarkerCount);
    ASSERT_NE(nullptr, matrix.GetMino(1, 3));
    EXPECT_TRUE(matrix.GetMino(1, 3)->GetFlag(RC::kFlagLandingTrail));
    ASSERT_NE(nullptr, matrix.GetMino(6, 0));
    EXPECT_TRUE(matrix.GetMino(6, 0)->GetFlag(RC::kFlagLandingTrail));
    int32_t trails = 0;
    for (int32_t row = 0; row < matrix.GetHeight(); ++row) {
        for (int32_t column = 0; column < matrix.GetWidth(); ++column) {
            const RC::Mino* mino = matrix.GetMino(column, row);
            trails += mino && mino->GetFlag(RC::kFlagLandingTrail) ? 1 : 0;
        }
    }
    EXPECT_EQ(2, trails);
}

// ---- Crusher ----

TEST_F(SupportEffectsTest, CrusherBuildsItsBlockAndRowAndCrushesCells) {
    FervoMatrix& matrix = Build();
    MatrixAnimatorBase* effect = Trigger(11, 6);
    ASSERT_NE(nullptr, effect);
    ActivateQueued(11);
    auto& crusher = static_cast<PowerUpCrusher8x8&>(*effect);

    crusher.BuildCrusherBlock(10, 8, 8, true, false);
    std::vector<int32_t> groups;
    for (int32_t row = 0; row < 12; ++row) {
        for (int32_t column = 0; column < 10; ++column) {
            const RC::Mino* mino = matrix.GetMino(column, row);
            const bool inBlock = row >= 3 && row <= 10 && column < 8;
            ASSERT_EQ(inBlock, mino != nullptr) << column << "," << row;
            if (!mino) continue;
            EXPECT_EQ(PowerUpCrusher8x8::kBlockColour, mino->mColour);
            EXPECT_TRUE(mino->IsFalling());
            groups.push_back(mino->mGroupId);
            // Only the lowest row breaks what it lands on.
            EXPECT_EQ(row == 3, mino->GetFlag(RC::kFlagLandingBreaksColumn));
            EXPECT_EQ(row == 3, mino->GetFlag(RC::kFlagLandingTrail));
            EXPECT_EQ(row == 3, mino->GetFlag(RC::kFlagLandingKeepsGarbage));
            EXPECT_FALSE(mino->GetFlag(RC::kFlagLandingHeld));
        }
    }
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(groups.end(), std::unique(groups.begin(), groups.end())) << "64 groups of one";
    EXPECT_EQ(64u, groups.size());
    EXPECT_EQ(matrix.GetMino(0, 3), crusher.GetLeftCrusher());
    EXPECT_EQ(matrix.GetMino(7, 3), crusher.GetRightCrusher());

    // A row wider than the ten remembered entries is cut to them.
    crusher.BuildCrusherRow(0, 12);
    for (int32_t column = 0; column < 10; ++column) {
        const RC::Mino* mino = matrix.GetMino(column, 1);
        ASSERT_NE(nullptr, mino);
        EXPECT_EQ(PowerUpCrusher8x8::kRowColour, mino->mColour);
        EXPECT_EQ(mino, crusher.GetCrusherRowMino(column));
    }

    // A crusher-row mino carrying a power-up goes without setting it off; any other sets it off.
    RC::Mino* row = matrix.GetMino(4, 1);
    row->mPowerUpSerial = 41;
    row->mPowerUpCount = 1;
    row->mPowerUpType = 0;
    RC::Mino* block = matrix.GetMino(4, 5);
    block->mPowerUpSerial = 42;
    block->mPowerUpCount = 1;
    block->mPowerUpType = 4;
    const size_t queued = Manager().GetQueued().size();
    crusher.CrushCell(4, 1);
    EXPECT_EQ(nullptr, matrix.GetMino(4, 1));
    EXPECT_EQ(nullptr, crusher.GetCrusherRowMino(4));
    EXPECT_EQ(queued, Manager().GetQueued().size());
    crusher.CrushCell(4, 5);
    EXPECT_EQ(nullptr, matrix.GetMino(4, 5));
    ASSERT_EQ(queued + 1, Manager().GetQueued().size());
    EXPECT_EQ(4, Manager().GetQueued().back()->GetTypeId());
    // An empty cell, or one off the matrix, is left alone: nothing is removed or set off.
    const int32_t minos = CountMinos(matrix);
    crusher.CrushCell(4, 5);
    crusher.CrushCell(-1, 50);
    crusher.CrushCell(10, 3);
    EXPECT_EQ(minos, CountMinos(matrix));
    EXPECT_EQ(queued + 1, Manager().GetQueued().size());
    // The left crusher is gone once crushed.
    crusher.CrushCell(0, 3);
    EXPECT_EQ(nullptr, crusher.GetLeftCrusher());
    EXPECT_NE(nullptr, crusher.GetRightCrusher());
}

// ---- Life cycles ----

struct LifeCycleCase {
    int32_t mTypeId;
    std::vector<uint32_t> mOnActivate;
    std::vector<uint32_t> mOnFinish;
};

TEST_F(SupportEffectsTest, EachPowerUpTellsTheEngineAndItsViewWhatComesNext) {
    const std::vector<LifeCycleCase> cases = {
        {1, {kMsgEffectEngineWait, kMsgEffectRequestView}, {kMsgActionStartTimer, kMsgEffectEngineGravitate}},
        {18, {kMsgEffectEngineWait, kMsgEffectRequestView}, {kMsgActionStartTimer, kMsgEffectEngineGravitate}},
        {5, {kMsgEffectEngineGravitate, kMsgEffectRequestView}, {}},
        {32, {kMsgEffectEngineGravitate, kMsgEffectRequestView}, {}},
        {7, {}, {}},
        {8, {}, {}},
        {9, {kMsgEffectRequestView, kMsgEffectEngineWait}, {kMsgEffectEngineGravitate}},
        {22, {kMsgEffectRequestView, kMsgEffectEngineWait}, {kMsgEffectEngineGravitate}},
        {11, {kMsgEffectRequestView}, {}},
        {12, {kMsgEffectRequestView}, {}},
        {14, {kMsgEffectRequestView}, {}},
        {15, {kMsgEffectRequestView}, {}},
        {24, {kMsgEffectRequestView}, {kMsgActionStartTimer}},
        {25, {kMsgEffectRequestView}, {kMsgActionStartTimer}},
        {26, {kMsgEffectRequestView}, {kMsgActionStartTimer}},
        {29, {kMsgEffectRequestView}, {}},
        {36, {kMsgEffectRequestView}, {}},
        {38, {kMsgEffectEngineWait, kMsgEffectRequestView}, {kMsgEffectEngineEliminate, kMsgActionStartTimer}},
        {39,
         {kMsgEffectEngineWait, kMsgActionLinesClearSwitch, kMsgEffectRequestView},
         {kMsgEffectEngineGravitate, kMsgActionLinesClearSwitch, kMsgPlacedByEffect, kMsgPlacedByEffect,
          kMsgPlacedByEffect}},
    };
    const std::initializer_list<uint32_t> watched = {
        kMsgEffectEngineWait, kMsgEffectEngineGravitate,  kMsgEffectEngineEliminate, kMsgEffectRequestView,
        kMsgActionStartTimer, kMsgActionLinesClearSwitch, kMsgPlacedByEffect};
    Build();
    MatrixAnimatorFactory* factory = Manager().GetFactory();
    for (const LifeCycleCase& test : cases) {
        SCOPED_TRACE(test.mTypeId);
        MatrixAnimatorDetails details(kPowerUp, test.mTypeId);
        details.AddCell(1, 1);
        MatrixAnimatorBase* effect = factory->Create(details, mEngine.get());
        ASSERT_NE(nullptr, effect);
        effect->Start();
        mLog.clear();
        effect->Activate();
        EXPECT_TRUE(effect->IsActivated());
        EXPECT_EQ(test.mOnActivate, Ids(watched));
        // The bag power-ups end inside their activation.
        const bool endsAtOnce = test.mTypeId == 7 || test.mTypeId == 8;
        EXPECT_EQ(endsAtOnce, effect->IsStopped());
        mLog.clear();
        if (!endsAtOnce) effect->Finish();
        EXPECT_EQ(test.mOnFinish, Ids(watched));
        EXPECT_TRUE(effect->IsStopped());
        EXPECT_FALSE(effect->IsRegistered());
        factory->Destroy(effect);
    }
}

TEST_F(SupportEffectsTest, WildCardStandsForTheRotationsCurrentPowerUp) {
    Build();
    WildCardBag* bag = Manager().GetWildCardBag();
    ASSERT_NE(nullptr, bag);
    bag->SetEntry(0, 29);
    bag->SetEntry(1, 9);
    bag->SetEntry(2, 1);
    bag->SetIndex(1);
    // The wild card is queued, then the power-up it stands for.
    Trigger(26, 14, 6, 2);
    ASSERT_EQ(2u, Manager().GetQueued().size());
    MatrixAnimatorBase* card = Manager().GetQueued()[0];
    ASSERT_EQ(26, card->GetTypeId());
    auto& wild = static_cast<PowerUpWildCard&>(*card);
    EXPECT_EQ(9, wild.mTargetTypeId);
    EXPECT_EQ(9, wild.GetWildCardTarget());
    EXPECT_EQ(6, wild.mTriggerColumn);
    EXPECT_EQ(2, wild.mTriggerRow);
    EXPECT_EQ(9, Manager().GetQueued()[1]->GetTypeId());
}

// A mino that breaks its column when it lands (the crusher's lowest row): with a hole anywhere
// below it, everything under it goes and the column falls, garbage kept back unless the mino keeps
// garbage, which then turns it into plain minos of the garbage colour; without a hole, or held,
// nothing breaks.
TEST_F(SupportEffectsTest, AMinoThatBreaksItsColumnLandsOnAHoleAndTakesWhatIsBelow) {
    enum Cell { kEmpty, kNormal, kGarbage };
    struct Case {
        const char* name;
        std::vector<Cell> below;  // rows 0 up to the landing mino's, which lands on row below.size()
        bool keepsGarbage;
        bool held;
        std::vector<Cell> after;
        bool falls;
    };
    const Case cases[] = {
        {"a hole under plain minos", {kNormal, kEmpty, kNormal}, false, false, {kEmpty, kEmpty, kEmpty}, true},
        {"no hole", {kNormal, kNormal, kNormal}, false, false, {kNormal, kNormal, kNormal}, false},
        {"garbage above the hole", {kNormal, kEmpty, kGarbage}, false, false, {kNormal, kEmpty, kGarbage}, false},
        {"garbage kept as plain minos", {kNormal, kEmpty, kGarbage}, true, false, {kEmpty, kEmpty, kNormal}, true},
        {"held", {kNormal, kEmpty, kNormal}, false, true, {kNormal, kEmpty, kNormal}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FervoMatrix& matrix = Build();
        const int32_t column = 4;
        for (size_t row = 0; row < c.below.size(); ++row) {
            if (c.below[row] == kEmpty) continue;
            RC::Mino* mino = matrix.CreateInGroup(c.below[row] == kGarbage ? RC::Mino::kKindGarbage : RC::Mino::kKindNormal,
                                                  column, static_cast<int32_t>(row), matrix.FindFreeGroup());
            ASSERT_NE(mino, nullptr);
            mino->mColour = 2;
        }
        const int32_t landingRow = static_cast<int32_t>(c.below.size());
        RC::Mino* landed = matrix.CreateInGroup(RC::Mino::kKindNormal, column, landingRow, matrix.FindFreeGroup());
        ASSERT_NE(landed, nullptr);
        landed->SetFlag(RC::kFlagLandingBreaksColumn, true);
        landed->SetFlag(RC::kFlagLandingKeepsGarbage, c.keepsGarbage);
        landed->SetFlag(RC::kFlagLandingHeld, c.held);
        landed->SetFlag(RC::kFlagLandingTrail, true);
        const int32_t stateBefore = mEngine->GetState();
        const int changedBefore = Count(kMsgEffectCellChanged);
        int32_t cell[2] = {column, landingRow};
        mEngine->HandleAction(RC::kMsgMinoLandedBreaksColumn, cell);
        for (size_t row = 0; row < c.after.size(); ++row) {
            const RC::Mino* mino = matrix.GetMino(column, static_cast<int32_t>(row));
            EXPECT_EQ(mino != nullptr, c.after[row] != kEmpty) << "row " << row;
            if (!mino) continue;
            EXPECT_EQ(mino->GetKind() == RC::Mino::kKindGarbage, c.after[row] == kGarbage) << "row " << row;
            if (c.keepsGarbage && c.below[row] == kGarbage) EXPECT_EQ(mino->mColour, Zazi::RivoriCore::kGarbageColour);
        }
        if (c.falls) {
            EXPECT_EQ(mEngine->GetState(), RC::stateGravitation);
        } else {
            EXPECT_EQ(mEngine->GetState(), stateBefore);
        }
        ASSERT_NE(matrix.GetMino(column, landingRow), nullptr) << "the landed mino stays";
        EXPECT_FALSE(matrix.GetMino(column, landingRow)->GetFlag(RC::kFlagLandingHeld)) << "and is let go";
        EXPECT_EQ(Count(kMsgEffectCellChanged), changedBefore + 1) << "its trail hears of its landing";
    }
}

// A mino that breaks the one below it when it lands (the meteor's): garbage below becomes a plain
// mino of a colour drawn from the board's signature, in a group of its own; a plain mino goes with
// its whole group; either way the board falls. The landed mino sits in column 4 of row 1, colour 2.
// Its board with the garbage (colour 75) below alone signs 2 x 10000 + 1 x 10 (row 1) + 1 x 100000
// (highest row) + 77 = 120087, whose first draw, (120087 x 214013 + 2531011) >> 32, is 5; with a
// mino of colour 3 in the corner as well, 130090 draws 6.
TEST_F(SupportEffectsTest, AMinoThatBreaksTheOneBelowTurnsGarbageIntoAPlainMinoOfTheBoardsColour) {
    struct Placed {
        int32_t column;
        int32_t row;
        bool garbage;
        int32_t group;  // minos of one number share a group
    };
    struct Case {
        const char* name;
        std::vector<Placed> board;
        CellPairs gone;
        int32_t colourBelow;  // of the plain mino left below the landed one; -1: none there
    };
    const Case cases[] = {
        {"garbage alone below", {{4, 0, true, 0}}, {}, 5},
        {"garbage below, a corner mino beside", {{4, 0, true, 0}, {0, 0, false, 1}}, {}, 6},
        {"a plain group below", {{4, 0, false, 0}, {5, 0, false, 0}, {6, 0, false, 1}}, {{4, 0}, {5, 0}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FervoMatrix& matrix = Build();
        std::vector<int32_t> groups;
        for (const Placed& placed : c.board) {
            while (static_cast<int32_t>(groups.size()) <= placed.group) groups.push_back(matrix.FindFreeGroup());
            RC::Mino* mino = matrix.CreateInGroup(placed.garbage ? RC::Mino::kKindGarbage : RC::Mino::kKindNormal,
                                                  placed.column, placed.row, groups[placed.group]);
            ASSERT_NE(mino, nullptr);
            mino->mColour = placed.garbage ? RC::kGarbageColour : 3;
        }
        RC::Mino* landed = matrix.CreateInGroup(RC::Mino::kKindNormal, 4, 1, matrix.FindFreeGroup());
        ASSERT_NE(landed, nullptr);
        landed->mColour = 2;
        const int32_t landedGroup = landed->mGroupId;
        int32_t cell[2] = {4, 1};
        EXPECT_EQ(mEngine->HandleAction(RC::kMsgMinoLandedBreaksBelow, cell), 1);
        EXPECT_EQ(mEngine->GetState(), RC::stateGravitation);
        ASSERT_NE(matrix.GetMino(4, 1), nullptr) << "the landed mino stays";
        for (const Placed& placed : c.board) {
            const bool expectedGone =
                std::find(c.gone.begin(), c.gone.end(), std::make_pair(placed.column, placed.row)) != c.gone.end();
            EXPECT_EQ(matrix.GetMino(placed.column, placed.row) == nullptr, expectedGone)
                << placed.column << "," << placed.row;
        }
        if (c.colourBelow < 0) continue;
        const RC::Mino* below = matrix.GetMino(4, 0);
        ASSERT_NE(below, nullptr);
        EXPECT_EQ(below->GetKind(), RC::Mino::kKindNormal);
        EXPECT_EQ(below->mColour, c.colourBelow);
        EXPECT_GE(below->mGroupId, 0);
        EXPECT_NE(below->mGroupId, landedGroup) << "a group of its own";
    }
}

} // namespace
