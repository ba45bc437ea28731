// The area strikes (bomb, quake, nuke, Donira, insta-frenzy) and the hole fillers (mino vortex,
// Pellin, Trevalle vortex) on a real engine: each is queued and activated by the animator
// manager as in a game, played to its end by the headless views, and the board it leaves is
// compared with a golden board on the wide (10) and the narrow (8) field. Then the rules of each
// effect one by one.
#include "data/json/JsonDomNode.h"
#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/fervo/FervoEngine.h"
#include "game/play/FervoEngineBuilder.h"
#include "game/core/FervoFrenzy.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/powerups/EffectFamilies.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/HeadlessViewDriver.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorFactory.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/powerups/PowerUpBomb.h"
#include "game/powerups/PowerUpFrenzy.h"
#include "game/powerups/PowerUpMinoVortex.h"
#include "game/powerups/PowerUpNuke.h"
#include "game/powerups/PowerUpQuake.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/MessageServer.h"
#include "game/powerups/FervoHelperManager.h"
#include "support/BoardText.h"
#include "support/GameDataScope.h"
#include "support/HelperStore.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <ostream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Zazi::VududaDezor;
namespace RC = Zazi::RivoriCore;
namespace EngineMessaging = RC::EngineMessaging;
using Board = std::vector<std::string>;
using TestSupport::RecordingHandler;

constexpr uint32_t kStrikeSeed = 424242;
constexpr int32_t kStrikeMatrixHeight = 40;
constexpr int32_t kStrikeMaxPlayMs = 30000;
constexpr int32_t kTag = 77;

constexpr int32_t kQuake = 0;
constexpr int32_t kBomb = 4;
constexpr int32_t kNuke = 17;
constexpr int32_t kFrenzy = 19;
constexpr int32_t kDonira = 23;
constexpr int32_t kMinoVortex = 31;
constexpr int32_t kTrevalleVortex = 35;
constexpr int32_t kPellin = 37;
constexpr int32_t kStrikeIds[] = {kQuake, kBomb, kNuke, kFrenzy, kDonira, kMinoVortex, kTrevalleVortex, kPellin};

// `height` rows, top row first, with the given rows bottom-aligned at the lowest.
Board Compose(int32_t width, const Board& rows, int32_t height = kStrikeMatrixHeight) {
    Board all(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
    const int32_t count = static_cast<int32_t>(rows.size());
    for (int32_t i = 0; i < count; ++i) all[static_cast<size_t>(height - count + i)] = rows[static_cast<size_t>(i)];
    return all;
}

class StrikeEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        ASSERT_TRUE(EngineMessaging::CreateServer());
        EngineMessaging::GetServer()->AddHandler(&mRecorder, Zazi::Messaging::Server::kAllMessagesId);
        // The game-play state hands the engine actions that effects send on the server to the
        // engine (the disc's removals, the timer restart).
        mActions.SetAction([this](RecordingHandler&, uint32_t id, void* data) {
            if (mEngine) mEngine->HandleAction(id, data);
        });
        EngineMessaging::GetServer()->AddHandler(&mActions, RC::kMsgActionRemoveCell);
        EngineMessaging::GetServer()->AddHandler(&mActions, RC::kMsgActionStartTimer);
    }

    void TearDown() override {
        Drop();
        EngineMessaging::DestroyServer();
    }

    // The driver first: it keeps pointers into the engine's animators.
    void Drop() {
        mDriver.reset();
        mEngine.reset();
    }

    void Build(int32_t width) {
        mSession.ClearChosenPowerUps();
        if (width == 8) {
            // The narrow field comes with the narrowing item in one of the session's slots.
            if (!mNarrowItem) {
                TestSupport::HelperStoreScope::SetContainer(u"strikeNarrowItem", R"({"type": 1, "typeId": 2})");
                mNarrowItem = std::make_unique<FervoHelper>(
                    9003, JsonSettingsStore::GetInstance()->GetRoot(u"strikeNarrowItem"));
            }
            ASSERT_TRUE(mSession.SetChosenPowerUp(mNarrowItem.get(), 0));
        }
        mEngine.reset(FervoEngineBuilder().Build(&mSession));
        ASSERT_NE(nullptr, mEngine);
        ASSERT_EQ(width, Matrix().GetWidth());
        mEngine->GetRand().SetSeed(kStrikeSeed);
        mDriver = std::make_unique<HeadlessViewDriver>(Manager());
        mDriver->SetActionReceiver(mEngine.get());
    }

    FervoMatrix& Matrix() const { return *mEngine->GetFervoMatrix(); }
    MatrixAnimatorManager* Manager() const { return mEngine->GetAnimatorManager(); }

    // Lays a board, top row first, bottom row at row 0: '.' empty, '0'-'6' a mino of that
    // colour on its own, '#' a garbage mino, and 'A'-'G' the minos of one piece per letter,
    // coloured 0 to 6.
    void Lay(const Board& rows) {
        std::map<char, int32_t> groups;
        const int32_t count = static_cast<int32_t>(rows.size());
        for (int32_t i = 0; i < count; ++i) {
            const int32_t row = count - 1 - i;
            for (int32_t column = 0; column < static_cast<int32_t>(rows[i].size()); ++column) {
                const char c = rows[i][static_cast<size_t>(column)];
                RC::Mino* mino = nullptr;
                if (c >= '0' && c <= '6') {
                    mino = Matrix().CreateInGroup(RC::Mino::kKindNormal, column, row, -1);
                    if (mino) mino->mColour = c - '0';
                } else if (c == '#') {
                    mino = Matrix().CreateInGroup(RC::Mino::kKindGarbage, column, row, -1);
                    if (mino) mino->mColour = Zazi::RivoriCore::kGarbageColour;
                } else if (c >= 'A' && c <= 'G') {
                    const auto found = groups.find(c);
                    mino = Matrix().CreateInGroup(RC::Mino::kKindNormal, column, row,
                                                  found == groups.end() ? -1 : found->second);
                    if (mino) {
                        mino->mColour = c - 'A';
                        groups.emplace(c, mino->mGroupId);
                    }
                } else {
                    ASSERT_EQ('.', c) << "unknown board character";
                    continue;
                }
                ASSERT_NE(nullptr, mino);
            }
        }
    }

    // Queued as a triggered power-up mino (the piece's other minos still in the matrix) and
    // activated at the engine's fixed point of its category.
    template <class T>
    T* Trigger(int32_t typeId, int32_t column, int32_t row, bool fromLineClear = false) {
        RC::Mino* carrier = Matrix().GetMino(column, row);
        if (carrier) {
            carrier->mPowerUpSerial = kTag;
            carrier->mPowerUpCount = 1;
            carrier->mPowerUpType = typeId;
            Manager()->TriggerPowerUpMino(carrier, column, row, fromLineClear, false);
            // The engine takes the marks off the piece once it has handed the power-up over.
            Matrix().ClearPowerUpMarks(kTag);
        } else {
            Manager()->QueueWildCardTarget(typeId, column, row, fromLineClear, false);
        }
        return ActivateQueued<T>(typeId);
    }

    template <class T>
    T* ActivateQueued(int32_t typeId) {
        const bool completion = MatrixAnimatorManager::IsInCategory(typeId, 4);
        EXPECT_EQ(1, completion ? Manager()->ActivateCompletionEffects(false)
                                : Manager()->ActivateGravitationEffects(false));
        if (!Manager()->HasActive()) return nullptr;
        return dynamic_cast<T*>(Manager()->GetActive().back());
    }

    // Plays the views in game-time steps until none is left; the time it took.
    int32_t Play() {
        const int32_t used = mDriver->RunUntilIdle(kStrikeMaxPlayMs);
        EXPECT_EQ(0, mDriver->GetPlayingCount()) << "the view never finished";
        return used;
    }

    // Runs the engine's gravitation until it settles.
    void Gravitate() {
        ASSERT_EQ(RC::stateGravitation, mEngine->GetState());
        int64_t now = 0;
        for (int frame = 0; frame < 2000 && mEngine->GetState() == RC::stateGravitation; ++frame) {
            now += 16;
            mEngine->Update(now, 16);
        }
        EXPECT_NE(RC::stateGravitation, mEngine->GetState());
    }

    // Switches the helper definitions to one entry for the type with the given params object.
    void UseParams(int32_t typeId, const std::string& params) {
        Zazi::RivoriApp::FervoHelperManager::DestroyInstance();
        TestSupport::HelperStoreScope::SetContainer(
            u"helper", "{\"helpers\": [{\"uId\": 1, \"active\": 1, \"type\": 0, \"typeId\": " + std::to_string(typeId) +
                           ", \"params\": " + params + "}]}");
    }

    int32_t Count(uint32_t id) const {
        return static_cast<int32_t>(
            std::count_if(mLog.begin(), mLog.end(), [id](const RecordingHandler::Call& call) { return call.mId == id; }));
    }

    std::vector<uint32_t> Sent(std::initializer_list<uint32_t> only) const {
        std::vector<uint32_t> ids;
        for (const RecordingHandler::Call& call : mLog) {
            if (std::find(only.begin(), only.end(), call.mId) != only.end()) ids.push_back(call.mId);
        }
        return ids;
    }

    Board Text(int32_t rows) const { return TestSupport::BoardToText(Matrix(), rows); }

    // Minos of the lowest rows whose visible flag is off, as (column, row).
    std::set<std::pair<int32_t, int32_t>> HiddenCells() const {
        std::set<std::pair<int32_t, int32_t>> cells;
        for (int32_t row = 0; row < Matrix().GetHeight(); ++row) {
            for (int32_t column = 0; column < Matrix().GetWidth(); ++column) {
                const RC::Mino* mino = Matrix().GetMino(column, row);
                if (mino && !mino->mVisible) cells.insert({column, row});
            }
        }
        return cells;
    }

    bool SharesGroup(int32_t columnA, int32_t rowA, int32_t columnB, int32_t rowB) const {
        const RC::Mino* a = Matrix().GetMino(columnA, rowA);
        const RC::Mino* b = Matrix().GetMino(columnB, rowB);
        return a && b && a->mGroupId == b->mGroupId;
    }

    TestSupport::GameDataScope mData;
    FervoGameSession mSession;
    std::unique_ptr<FervoHelper> mNarrowItem;
    std::unique_ptr<FervoEngine> mEngine;
    std::unique_ptr<HeadlessViewDriver> mDriver;
    RecordingHandler::Log mLog;
    RecordingHandler mRecorder{'r', &mLog};
    RecordingHandler mActions{'a'};
};

// The factory builds the family's classes and the driver plays their views.
TEST(StrikeEffectsWiring, TheFactoryAndTheDriverKnowTheFamily) {
    for (int32_t typeId : kStrikeIds) {
        SCOPED_TRACE(typeId);
        EffectEntry entry;
        ASSERT_TRUE(FindStrikeEffect(MatrixAnimatorDetails::kKindPowerUp, typeId, entry));
        EXPECT_NE(nullptr, entry.mView);
        EXPECT_EQ(entry.mCreate, MatrixAnimatorFactory::FindCreateFunction(MatrixAnimatorDetails::kKindPowerUp, typeId));
        EXPECT_EQ(entry.mView, HeadlessViewDriver::FindViewScript(MatrixAnimatorDetails::kKindPowerUp, typeId));
        EXPECT_FALSE(FindStrikeEffect(MatrixAnimatorDetails::kKindFinisher, typeId, entry));
    }
}

// ---- Golden boards ----

// One effect on one crafted board: the whole matrix afterwards (after the engine's gravitation
// for the effects that only cut minos loose).
struct StrikeGoldenCase {
    const char* mName;
    int32_t mTypeId;
    int32_t mWidth;
    int32_t mColumn;
    int32_t mRow;
    bool mSettle;
    // Rows of the line clear that set the effect off; none when another effect did.
    std::vector<int32_t> mClearedRows;
    Board mBoard;
    Board mGolden;
};

class StrikeGoldenTest : public StrikeEffectsTest, public ::testing::WithParamInterface<StrikeGoldenCase> {};

TEST_P(StrikeGoldenTest, LeavesTheGoldenBoard) {
    const StrikeGoldenCase& c = GetParam();
    Build(c.mWidth);
    Lay(c.mBoard);
    for (int32_t row : c.mClearedRows) mEngine->GetLineClearInfo().AddClearedRow(row);
    ASSERT_NE(nullptr, Trigger<MatrixAnimatorBase>(c.mTypeId, c.mColumn, c.mRow, !c.mClearedRows.empty()));
    Play();
    if (c.mSettle) Gravitate();
    const int32_t rows = static_cast<int32_t>(c.mBoard.size());
    EXPECT_EQ(c.mGolden, Text(rows));
    EXPECT_EQ(Compose(c.mWidth, {}, kStrikeMatrixHeight - rows), TestSupport::BoardToText(Matrix(), kStrikeMatrixHeight - rows, rows));
    EXPECT_TRUE(HiddenCells().empty());
    // The effect has stopped; the engine's next update releases it.
    mEngine->Update(16, 16);
    EXPECT_FALSE(Manager()->HasActive());
}

std::string StrikeCaseName(const ::testing::TestParamInfo<StrikeGoldenCase>& info) { return info.param.mName; }

void PrintTo(const StrikeGoldenCase& c, std::ostream* os) { *os << c.mName; }


// Bomb: the piece lies in columns 3 to 5 (wide) or 0 and 1 (narrow); the band reaches two
// columns further on each side and every mino in it, down to the floor and up to the top of the
// stack, is cut loose and falls on its own. Pieces reaching into the band lose the part inside it;
// the rest hangs on as a piece, and the garbage outside the band stays garbage.
INSTANTIATE_TEST_SUITE_P(Bomb, StrikeGoldenTest,
                         ::testing::Values(StrikeGoldenCase{"Wide", kBomb, 10, 4, 3, true, {},
                                                      {
                                                          "DD.CCCC.EE",
                                                          "D...A....E",
                                                          "...AAA....",
                                                          "1.2....3.#",
                                                          "11.2.#.336",
                                                          "1111.11111",
                                                      },
                                                      {
                                                          "..........",
                                                          "3.......44",
                                                          "3..2.2...4",
                                                          "13.020.3.>",
                                                          "1122002336",
                                                          "1111011111",
                                                      }},
                                           StrikeGoldenCase{"Narrow", kBomb, 8, 0, 2, true, {},
                                                      {
                                                          ".BBBB.CC",
                                                          ".A......",
                                                          "AA....1.",
                                                          "A...#...",
                                                          "..3.3.44",
                                                          "1.111111",
                                                      },
                                                      {
                                                          "........",
                                                          "........",
                                                          "....1.22",
                                                          "011.>.1.",
                                                          "00313.44",
                                                          "10111111",
                                                      }}),
                         StrikeCaseName);

// Quake: a line clear of rows 4 and 5 shakes rows 2 to 7 (wide); a trigger at row 1 outside a
// line clear shakes rows 0 to 3 (narrow).
INSTANTIATE_TEST_SUITE_P(Quake, StrikeGoldenTest,
                         ::testing::Values(StrikeGoldenCase{"Wide", kQuake, 10, 8, 4, true, {4, 5},
                                                      {
                                                          "..AAAA....",
                                                          ".....B....",
                                                          ".....BBB..",
                                                          "1.....#...",
                                                          "11.....2..",
                                                          "11..C..2..",
                                                          "#...C.....",
                                                          "1...CC.1..",
                                                          "11.1111111",
                                                      },
                                                      {
                                                          "..........",
                                                          "..........",
                                                          "..........",
                                                          "1.........",
                                                          "1.0000.1..",
                                                          "1...21.2..",
                                                          "01..2112..",
                                                          "11..2201..",
                                                          "11.1111111",
                                                      }},
                                           StrikeGoldenCase{"Narrow", kQuake, 8, 5, 1, true, {},
                                                      {
                                                          "..AAA...",
                                                          "..A.....",
                                                          "....1...",
                                                          ".BB....#",
                                                          ".B..2...",
                                                          "1..33.11",
                                                      },
                                                      {
                                                          "........",
                                                          "........",
                                                          "..000...",
                                                          "..0.1...",
                                                          ".1..2..4",
                                                          "11133.11",
                                                      }}),
                         StrikeCaseName);

// Nuke and Donira: the disc of radius 3 around the trigger cell is blown away; the rings beyond
// it turn the garbage they reach into minos of colour 2.
const Board kNukeBoard10 = {
    "1234561234",
    "#23456#234",
    "12345612#4",
    "1234.61234",
    "12#4561234",
    "1234561234",
    "#234561234",
    "123456123#",
    "1234561234",
};
const Board kNukeGolden10 = {
    "1234.61234",
    "22.....234",
    "12.....224",
    "1.......34",
    "12.....234",
    "12.....234",
    "2234.61234",
    "1234561232",
    "1234561234",
};
const Board kNukeBoard8 = {
    "#2345612",
    "123#5612",
    "12345#12",
    "123.5612",
    "#2345612",
    "1234561#",
};
const Board kNukeGolden8 = {
    "223.5612",
    "1.....12",
    "1.....12",
    ".......2",
    "2.....12",
    "1.....12",
};

INSTANTIATE_TEST_SUITE_P(Nuke, StrikeGoldenTest,
                         ::testing::Values(StrikeGoldenCase{"NukeWide", kNuke, 10, 4, 5, false, {}, kNukeBoard10, kNukeGolden10},
                                           StrikeGoldenCase{"NukeNarrow", kNuke, 8, 3, 2, false, {}, kNukeBoard8, kNukeGolden8},
                                           StrikeGoldenCase{"DoniraWide", kDonira, 10, 4, 5, false, {}, kNukeBoard10,
                                                      kNukeGolden10},
                                           StrikeGoldenCase{"DoniraNarrow", kDonira, 8, 3, 2, false, {}, kNukeBoard8,
                                                      kNukeGolden8}),
                         StrikeCaseName);

// Insta-frenzy: every mino of rows 0 to 4, garbage or not, turns pink (48, 'M').
INSTANTIATE_TEST_SUITE_P(Frenzy, StrikeGoldenTest,
                         ::testing::Values(StrikeGoldenCase{"Wide", kFrenzy, 10, 4, 0, false, {},
                                                      {
                                                          "1..4......",
                                                          "12#4.6.3..",
                                                          "12#45.1.3.",
                                                          "#2345612#4",
                                                          "1.34.6123.",
                                                          "12345.1234",
                                                          "123456123#",
                                                      },
                                                      {
                                                          "1..4......",
                                                          "12>4.6.3..",
                                                          "MMMMM.M.M.",
                                                          "MMMMMMMMMM",
                                                          "M.MM.MMMM.",
                                                          "MMMMM.MMMM",
                                                          "MMMMMMMMMM",
                                                      }},
                                           StrikeGoldenCase{"Narrow", kFrenzy, 8, 4, 0, false, {},
                                                      {
                                                          "1.#4.6..",
                                                          "12#45.1.",
                                                          "#2345612",
                                                          "1.34.612",
                                                          "12345.12",
                                                          "1234561#",
                                                      },
                                                      {
                                                          "1.>4.6..",
                                                          "MMMMM.M.",
                                                          "MMMMMMMM",
                                                          "M.MM.MMM",
                                                          "MMMMM.MM",
                                                          "MMMMMMMM",
                                                      }}),
                         StrikeCaseName);

// Hole fillers: seven minos go into the holes of the rows with the fewest holes, lowest first,
// each from the left; rows 0 to 2 have one hole each, row 3 gets the rest.
const Board kHoleBoard10 = {
    "..1.......",
    "12.4.61.3.",
    "1234.61234",
    "123.561234",
    "1234561.34",
};
const Board kHoleBoard8 = {
    "..1.....",
    "1.34.6.2",
    "1234.612",
    "123.5612",
    "1234561.",
};
// The colours are the game seed's draws: 0 6 5 4 2 0 1 one per fill for the vortex and Pellin;
// the Trevalle vortex draws twice per mino and fills with every second draw.
const Board kVortexGolden10 = {
    "..1.......",
    "1244261031",
    "1234561234",
    "1236561234",
    "1234561034",
};
const Board kVortexGolden8 = {
    "1.1.....",
    "14342602",
    "12345612",
    "12365612",
    "12345610",
};
const Board kTrevalleGolden10 = {
    "..1.......",
    "1234561230",
    "1234061234",
    "1234561234",
    "1234561634",
};
const Board kTrevalleGolden8 = {
    "0.1.....",
    "13345622",
    "12340612",
    "12345612",
    "12345616",
};

INSTANTIATE_TEST_SUITE_P(
    HoleFillers, StrikeGoldenTest,
    ::testing::Values(StrikeGoldenCase{"MinoVortexWide", kMinoVortex, 10, 0, 0, false, {}, kHoleBoard10, kVortexGolden10},
                      StrikeGoldenCase{"MinoVortexNarrow", kMinoVortex, 8, 0, 0, false, {}, kHoleBoard8, kVortexGolden8},
                      StrikeGoldenCase{"PellinWide", kPellin, 10, 0, 0, false, {}, kHoleBoard10, kVortexGolden10},
                      StrikeGoldenCase{"PellinNarrow", kPellin, 8, 0, 0, false, {}, kHoleBoard8, kVortexGolden8},
                      StrikeGoldenCase{"TrevalleWide", kTrevalleVortex, 10, 0, 0, false, {}, kHoleBoard10, kTrevalleGolden10},
                      StrikeGoldenCase{"TrevalleNarrow", kTrevalleVortex, 8, 0, 0, false, {}, kHoleBoard8, kTrevalleGolden8}),
                         StrikeCaseName);

// ---- Messages of each effect ----

// What the effect itself sends when it is activated and when its view finishes it (its view's
// own messages aside): the engine waits or not, the view is asked for, the next engine state.
struct MessageCase {
    const char* mName;
    int32_t mTypeId;
    std::vector<uint32_t> mOnActivate;
    std::vector<uint32_t> mOnFinish;
};

class StrikeMessageTest : public StrikeEffectsTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(StrikeMessageTest, ActivateAndFinishSendTheirMessages) {
    const MessageCase& c = GetParam();
    Build(10);
    Lay({"1111.11111"});
    const std::initializer_list<uint32_t> kWatched = {kMsgEffectEngineWait,      kMsgEffectRequestView,
                                                          kMsgEffectEngineGravitate, kMsgEffectEngineEliminate,
                                                          RC::kMsgActionStartTimer};
    MatrixAnimatorBase* effect = Trigger<MatrixAnimatorBase>(c.mTypeId, 4, 0);
    ASSERT_NE(nullptr, effect);
    EXPECT_EQ(c.mOnActivate, Sent(kWatched));
    EXPECT_FALSE(effect->IsStopped());
    mLog.clear();
    effect->Finish();
    EXPECT_EQ(c.mOnFinish, Sent(kWatched));
    EXPECT_TRUE(effect->IsStopped());
}

std::string MessageCaseName(const ::testing::TestParamInfo<MessageCase>& info) { return info.param.mName; }

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.mName; }

INSTANTIATE_TEST_SUITE_P(
    AllStrikes, StrikeMessageTest,
    ::testing::Values(
        MessageCase{"Bomb", kBomb, {kMsgEffectRequestView}, {RC::kMsgActionStartTimer, kMsgEffectEngineGravitate}},
        MessageCase{"Quake",
                    kQuake,
                    {kMsgEffectEngineWait, kMsgEffectRequestView},
                    {RC::kMsgActionStartTimer, kMsgEffectEngineGravitate}},
        MessageCase{"Nuke", kNuke, {kMsgEffectRequestView}, {}},
        MessageCase{"Donira", kDonira, {kMsgEffectRequestView}, {}},
        MessageCase{"Frenzy", kFrenzy, {kMsgEffectRequestView}, {}},
        MessageCase{"MinoVortex",
                    kMinoVortex,
                    {kMsgEffectEngineWait, kMsgEffectRequestView},
                    {RC::kMsgActionStartTimer, kMsgEffectEngineEliminate}},
        MessageCase{"Pellin",
                    kPellin,
                    {kMsgEffectEngineWait, kMsgEffectRequestView},
                    {RC::kMsgActionStartTimer, kMsgEffectEngineEliminate}},
        MessageCase{"Trevalle",
                    kTrevalleVortex,
                    {kMsgEffectEngineWait, kMsgEffectRequestView},
                    {RC::kMsgActionStartTimer, kMsgEffectEngineEliminate}}),
    MessageCaseName);

// ---- How long the views play ----

// The views pace the strikes with their animation; these boards leave them nothing (or little)
// to strike, so what remains is each view's own fixed time.
struct PaceCase {
    const char* mName;
    int32_t mTypeId;
    int32_t mColumn;
    int32_t mRow;
    Board mBoard;
    int32_t mPlayMs;
};

class StrikePaceTest : public StrikeEffectsTest, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(StrikePaceTest, TheViewPlaysItsOwnTime) {
    const PaceCase& c = GetParam();
    Build(10);
    Lay(c.mBoard);
    ASSERT_NE(nullptr, Trigger<MatrixAnimatorBase>(c.mTypeId, c.mColumn, c.mRow));
    EXPECT_EQ(c.mPlayMs, Play());
}

std::string PaceCaseName(const ::testing::TestParamInfo<PaceCase>& info) { return info.param.mName; }

void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.mName; }

INSTANTIATE_TEST_SUITE_P(
    AllStrikes, StrikePaceTest,
    ::testing::Values(
        // Row 0 goes at the first tick; the view then waits for the burst (429 ms).
        PaceCase{"BombOnTheFloor", kBomb, 4, 0, {"....A.....", "...AAA...."}, 450},
        // Five column pairs with nothing to shake, then at least 750 ms in all.
        PaceCase{"QuakeOverNothing", kQuake, 4, 10, {"1........."}, 750},
        // Nothing beyond the disc: the view ends on the tick of the detonation.
        PaceCase{"NukeClearsAll", kNuke, 4, 1, {"..1111....", "..1111...."}, 450},
        // Donira has no explosion to wait for but ends with its sponsor images (2032 ms).
        PaceCase{"DoniraClearsAll", kDonira, 4, 1, {"..1111....", "..1111...."}, 2040},
        // The frenzy starts at 1500 ms and the view ends one tick later.
        PaceCase{"FrenzyOverNothing", kFrenzy, 4, 10, {"1........."}, 1530},
        // Entry 150, seven fills and one more interval of 333 (360 in ticks), then the last
        // flight of 1700 (1710) and one tick for the fade-out that has already run out.
        PaceCase{"MinoVortex", kMinoVortex, 0, 0, {"1111.11111"}, 4770}),
    PaceCaseName);

// ---- Bomb ----

// The cells the strikes announce, in order.
class CellLog {
public:
    explicit CellLog(uint32_t id) : mId(id) {
        mHandler.SetAction([this](RecordingHandler&, uint32_t id, void* data) {
            if (id == mId && data) {
                const int32_t* cell = static_cast<const int32_t*>(data);
                mCells.push_back({cell[0], cell[1]});
            }
        });
        EngineMessaging::GetServer()->AddHandler(&mHandler, mId);
    }
    ~CellLog() {
        if (EngineMessaging::GetServer()) EngineMessaging::GetServer()->RemoveHandlerFromAll(&mHandler);
    }

    std::vector<std::pair<int32_t, int32_t>> mCells;

private:
    uint32_t mId;
    RecordingHandler mHandler;
};

struct BandCase {
    const char* mName;
    Board mPiece; // bottom row at row 0
    int32_t mColumn;
    int32_t mRow;
    int32_t mLeft;
    int32_t mRight;
};

class BombBandTest : public StrikeEffectsTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(BombBandTest, TheBandIsThePieceWidenedByTwoInsideTheMatrix) {
    const BandCase& c = GetParam();
    Build(10);
    Board board = c.mPiece;
    board.insert(board.begin(), "1111111111");
    Lay(board);
    PowerUpBomb* bomb = Trigger<PowerUpBomb>(kBomb, c.mColumn, c.mRow + 1);
    ASSERT_NE(nullptr, bomb);
    EXPECT_EQ(c.mLeft, bomb->mLeftColumn);
    EXPECT_EQ(c.mRight, bomb->mRightColumn);

    const int32_t top = static_cast<int32_t>(board.size()) - 1;
    CellLog cells(kMsgEffectCellReached);
    bomb->StrikeRow(top);
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (int32_t column = std::max(c.mLeft, 0); column <= std::min(c.mRight, 9); ++column) expected.push_back({column, top});
    EXPECT_EQ(expected, cells.mCells);
}

std::string BandCaseName(const ::testing::TestParamInfo<BandCase>& info) { return info.param.mName; }

void PrintTo(const BandCase& c, std::ostream* os) { *os << c.mName; }

INSTANTIATE_TEST_SUITE_P(Bands, BombBandTest,
                         ::testing::Values(BandCase{"Middle", {"....A.....", "...AAA...."}, 4, 0, 1, 7},
                                           BandCase{"LeftEdge", {"AA........", "AA........"}, 0, 0, -2, 3},
                                           BandCase{"RightEdge", {".........A", "........AA", ".........A"}, 9, 0,
                                                    6, 11}),
                         BandCaseName);

TEST_F(StrikeEffectsTest, TheBombViewStrikesOutwardsFromItsRowAndNoHigherThanTheStack) {
    Build(10);
    Lay({
        "....2.....",
        "....2.....",
        "....A.....",
        "...AAA....",
        "....2.....",
        "....2.....",
        "....2.....",
    });
    CellLog cells(kMsgEffectCellReached);
    ASSERT_NE(nullptr, Trigger<PowerUpBomb>(kBomb, 4, 3));
    Play();
    // One column holds a mino in every row; the rows are reached 3, 4, 2, 5, 1, 6, 0. Row 7 is
    // never visited: the stack ends at row 6.
    std::vector<int32_t> rows;
    for (const auto& cell : cells.mCells) {
        if (cell.first == 4) rows.push_back(cell.second);
    }
    EXPECT_EQ((std::vector<int32_t>{3, 4, 2, 5, 1, 6, 0}), rows);
}

TEST_F(StrikeEffectsTest, ABombWhoseMinoHasGoneStrikesAroundItsTriggerCell) {
    Build(10);
    Lay({"1111111111"});
    // Nothing at (6, 3): the bomb is queued for a cell that is already empty.
    PowerUpBomb* bomb = Trigger<PowerUpBomb>(kBomb, 6, 3);
    ASSERT_NE(nullptr, bomb);
    EXPECT_EQ(1, bomb->mPieceCellCount);
    EXPECT_EQ(4, bomb->mLeftColumn);
    EXPECT_EQ(8, bomb->mRightColumn);
}

TEST_F(StrikeEffectsTest, ABombGroupOfMoreThanFourMinosKeepsFourCells) {
    Build(10);
    Lay({"AAAAAAA..."});
    PowerUpBomb* bomb = Trigger<PowerUpBomb>(kBomb, 0, 0);
    ASSERT_NE(nullptr, bomb);
    EXPECT_EQ(PowerUpBomb::kMaxPieceCells, bomb->mPieceCellCount);
    EXPECT_EQ(-2, bomb->mLeftColumn);
    EXPECT_EQ(5, bomb->mRightColumn);
}

TEST_F(StrikeEffectsTest, AStruckMinoCarryingAPowerUpHandsItOverAndStays) {
    Build(10);
    Lay({"....A.....", "...AAA....", "1111111111"});
    RC::Mino* carrier = Matrix().GetMino(8, 0);
    PowerUpBomb* bomb = Trigger<PowerUpBomb>(kBomb, 4, 1);
    ASSERT_NE(nullptr, bomb);
    carrier->mPowerUpSerial = 9;
    carrier->mPowerUpCount = 1;
    carrier->mPowerUpType = kBomb;
    bomb->mRightColumn = 9;
    mLog.clear();
    bomb->StrikeRow(0);
    EXPECT_EQ(1, Count(RC::kMsgPowerUpQueued));
    EXPECT_EQ(carrier, Matrix().GetMino(8, 0));
    EXPECT_NE(1, carrier->mPowerUpCount);
}

// ---- Quake ----

struct QuakeBandCase {
    const char* mName;
    int32_t mRow;
    bool mFromLineClear;
    std::vector<int32_t> mClearedRows;
    int32_t mBottom;
    int32_t mTop;
};

class QuakeBandTest : public StrikeEffectsTest, public ::testing::WithParamInterface<QuakeBandCase> {};

TEST_P(QuakeBandTest, TheBandIsTheTriggerRowsWidenedByTwoInsideTheMatrix) {
    const QuakeBandCase& c = GetParam();
    Build(10);
    for (int32_t row : c.mClearedRows) mEngine->GetLineClearInfo().AddClearedRow(row);
    PowerUpQuake* quake = Trigger<PowerUpQuake>(kQuake, 3, c.mRow, c.mFromLineClear);
    ASSERT_NE(nullptr, quake);
    EXPECT_EQ(c.mBottom, quake->mBottomRow);
    EXPECT_EQ(c.mTop, quake->mTopRow);
}

std::string QuakeBandCaseName(const ::testing::TestParamInfo<QuakeBandCase>& info) { return info.param.mName; }

void PrintTo(const QuakeBandCase& c, std::ostream* os) { *os << c.mName; }

INSTANTIATE_TEST_SUITE_P(Bands, QuakeBandTest,
                         ::testing::Values(QuakeBandCase{"LineClear", 9, true, {5, 4}, 2, 7},
                                           QuakeBandCase{"NearTheFloor", 1, false, {}, 0, 3},
                                           QuakeBandCase{"NearTheTop", 38, false, {}, 36, 39},
                                           // Rows of an earlier clear are not this trigger's.
                                           QuakeBandCase{"NotFromTheLineClear", 20, false, {5, 4}, 18, 22},
                                           // A line clear without rows leaves the trigger row.
                                           QuakeBandCase{"EmptyLineClear", 20, true, {}, 18, 22}),
                         QuakeBandCaseName);

// ---- Frenzy garbage accounting ----

// With three garbage rows at the bottom, a band over rows 0 to 4 counts three of them cleared:
// the count shrinks as it goes (4 < 3 no, 3 < 3 no, 2 < 3, 1 < 2, 0 < 1).
TEST_F(StrikeEffectsTest, QuakeAndFrenzyCountTheGarbageRowsOfTheirBandAsCleared) {
    for (int32_t typeId : {kQuake, kFrenzy}) {
        SCOPED_TRACE(typeId);
        Build(10);
        FervoFrenzy* frenzy = mEngine->GetFrenzy();
        ASSERT_NE(nullptr, frenzy);
        frenzy->Start();
        frenzy->AddGarbageRowCount(3);
        MatrixAnimatorBase* effect = Trigger<MatrixAnimatorBase>(typeId, 4, 2);
        ASSERT_NE(nullptr, effect);
        effect->Finish();
        EXPECT_EQ(0, frenzy->GetGarbageRows());
        EXPECT_EQ(3, frenzy->GetGarbageCleared());
        frenzy->End();
        // Outside a frenzy phase nothing is counted.
        effect = Trigger<MatrixAnimatorBase>(typeId, 4, 2);
        ASSERT_NE(nullptr, effect);
        frenzy->AddGarbageRowCount(3);
        effect->Finish();
        EXPECT_EQ(3, frenzy->GetGarbageRows());
        Drop();
    }
}

// ---- Nuke ----

class NukeTest : public StrikeEffectsTest {
protected:
    PowerUpNuke* Nuke() {
        Build(10);
        Board board(11, "1111111111");
        board[2] = "11111A1111"; // one piece in column 5, rows 7 and 8
        board[3] = "11111A1111";
        board[5] = "#####1####"; // row 5 is garbage but for its centre
        Lay(board);
        return Trigger<PowerUpNuke>(kNuke, 5, 5);
    }
};

TEST_F(NukeTest, ARingCutsLooseTheMinosBetweenItsTwoRadii) {
    PowerUpNuke* nuke = Nuke();
    ASSERT_NE(nullptr, nuke);
    ASSERT_TRUE(SharesGroup(5, 7, 5, 8));
    CellLog cells(kMsgEffectNukeCell);
    nuke->StrikeRing(5, 5, 1);
    EXPECT_TRUE(cells.mCells.empty());
    nuke->StrikeRing(5, 5, 3);
    // Distance above 1 and at most 2, bottom row first: (6, 5) at 1 is not reached.
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{5, 3}, {4, 4}, {6, 4}, {3, 5}, {7, 5}, {4, 6}, {6, 6}, {5, 7}}),
              cells.mCells);
    // The garbage of row 5 that the ring reached is a plain mino of colour 2; nothing left.
    EXPECT_EQ(">>>2>1>2>>", Text(6)[0]);
    EXPECT_EQ(RC::Mino::kKindNormal, Matrix().GetMino(3, 5)->GetKind());
    EXPECT_EQ(RC::Mino::kKindGarbage, Matrix().GetMino(4, 5)->GetKind());
    // The piece's mino in the ring is cut loose but stays.
    EXPECT_NE(nullptr, Matrix().GetMino(5, 7));
    EXPECT_FALSE(SharesGroup(5, 7, 5, 8));
}

TEST_F(NukeTest, TheDiscHasTheEngineRemoveEveryMinoWithinItsRadius) {
    PowerUpNuke* nuke = Nuke();
    ASSERT_NE(nullptr, nuke);
    CellLog removals(RC::kMsgActionRemoveCell);
    EXPECT_TRUE(nuke->StrikeDisc(5, 5, 1).empty());
    EXPECT_TRUE(removals.mCells.empty());

    const PowerUpNuke::CellList cells = nuke->StrikeDisc(5, 5, 2);
    std::vector<std::pair<int32_t, int32_t>> listed;
    for (const RC::CellPosition& cell : cells) listed.push_back({cell.mColumn, cell.mRow});
    const std::vector<std::pair<int32_t, int32_t>> disc = {{5, 4}, {4, 5}, {5, 5}, {6, 5}, {5, 6}};
    EXPECT_EQ(disc, listed);
    EXPECT_EQ(disc, removals.mCells);
    for (const auto& cell : disc) EXPECT_EQ(nullptr, Matrix().GetMino(cell.first, cell.second));
    EXPECT_NE(nullptr, Matrix().GetMino(4, 4));
}

TEST_F(NukeTest, AnyRadiusStaysInsideTheMatrix) {
    PowerUpNuke* nuke = Nuke();
    ASSERT_NE(nullptr, nuke);
    nuke->StrikeRing(5, 5, INT_MAX);
    nuke->StrikeRing(INT_MIN, INT_MAX, 40);
    EXPECT_EQ(110, static_cast<int32_t>(nuke->StrikeDisc(5, 5, INT_MAX).size()));
    EXPECT_EQ(Board(11, ".........."), Text(11));
}

// ---- Insta-frenzy ----

TEST_F(StrikeEffectsTest, ConvertingAnEmptyCellOnlyTellsTheMatrixChanged) {
    Build(10);
    Lay({"1.#......."});
    PowerUpFrenzy* frenzy = Trigger<PowerUpFrenzy>(kFrenzy, 4, 6);
    ASSERT_NE(nullptr, frenzy);
    mLog.clear();
    frenzy->ConvertCell(1, 0);
    frenzy->ConvertCell(-1, 0);
    frenzy->ConvertCell(1, 40);
    EXPECT_EQ(std::vector<uint32_t>{RC::kMsgMatrixChanged}, Sent({RC::kMsgMatrixChanged, kMsgEffectCellReached}));
    EXPECT_EQ("1.>.......", Text(1)[0]);

    mLog.clear();
    frenzy->ConvertCell(2, 0);
    EXPECT_EQ((std::vector<uint32_t>{kMsgEffectCellReached, RC::kMsgMatrixChanged}),
              Sent({RC::kMsgMatrixChanged, kMsgEffectCellReached}));
    EXPECT_EQ(RC::Mino::kKindNormal, Matrix().GetMino(2, 0)->GetKind());
    EXPECT_EQ("1.M.......", Text(1)[0]);
}

TEST_F(StrikeEffectsTest, ToggleFrenzyStartsThePhaseOrRefreshesTheRunningOne) {
    Build(10);
    FervoFrenzy* frenzy = mEngine->GetFrenzy();
    ASSERT_NE(nullptr, frenzy);
    PowerUpFrenzy* effect = Trigger<PowerUpFrenzy>(kFrenzy, 4, 6);
    ASSERT_NE(nullptr, effect);
    EXPECT_EQ(0, effect->GetFrenzyUnlimitedMarker());
    mLog.clear();
    effect->ToggleFrenzy();
    EXPECT_TRUE(frenzy->IsActive());
    EXPECT_EQ(1, Count(RC::kMsgFrenzyBegins));
    const int32_t fullMisses = frenzy->GetMissesLeft();
    frenzy->EnableMeter();
    frenzy->CountMiss(1);
    frenzy->AddGarbageRowCount(2);
    frenzy->GarbageRowCleared(2);
    ASSERT_EQ(fullMisses - 1, frenzy->GetMissesLeft());
    effect->ToggleFrenzy();
    EXPECT_TRUE(frenzy->IsActive());
    EXPECT_EQ(fullMisses, frenzy->GetMissesLeft());
    EXPECT_EQ(0, frenzy->GetGarbageCleared());
    EXPECT_EQ(1, Count(RC::kMsgFrenzyBegins));
}

TEST_F(StrikeEffectsTest, TheFrenzyViewLeavesTheFrenzyPhaseRunning) {
    Build(8);
    Lay({"12345612"});
    ASSERT_NE(nullptr, Trigger<PowerUpFrenzy>(kFrenzy, 4, 6));
    Play();
    EXPECT_TRUE(mEngine->GetFrenzy()->IsActive());
    EXPECT_EQ(RC::stateGravitation, mEngine->GetState());
}

// ---- Hole fillers ----

TEST_F(StrikeEffectsTest, TheFillRowHasTheFewestHolesLowestOrHighestFirst) {
    Build(10);
    // Rows 0, 1 and 2 have 2, 1 and 1 holes; row 3 has nine.
    Lay({"...4......", "1234.61234", "12345.1234", "123.56.234"});
    PowerUpMinoVortex* vortex = Trigger<PowerUpMinoVortex>(kMinoVortex, 0, 0);
    ASSERT_NE(nullptr, vortex);
    EXPECT_EQ(1, vortex->FindFillRow(true));
    EXPECT_EQ(2, vortex->FindFillRow(false));
}

TEST_F(StrikeEffectsTest, AFullStackIsFilledFromTheRowAboveIt) {
    for (const char* params : {"{}", R"({"fillFromLeft": false})"}) {
        SCOPED_TRACE(params);
        UseParams(kMinoVortex, params);
        Build(8);
        Lay({"12345612", "12345612"});
        PowerUpMinoVortex* vortex = Trigger<PowerUpMinoVortex>(kMinoVortex, 0, 0);
        ASSERT_NE(nullptr, vortex);
        const RC::CellPosition cell = vortex->FindFillCell();
        EXPECT_EQ(2, cell.mRow);
        EXPECT_EQ(std::string(params) == "{}" ? 0 : 7, cell.mColumn);
        Drop();
    }
}

TEST_F(StrikeEffectsTest, FillingFromTheRightTakesTheRightmostHoleFirst) {
    UseParams(kPellin, R"({"fillFromLeft": false, "fillFromBottom": true})");
    Build(10);
    Lay({"123.561.34"});
    PowerUpMinoVortex* pellin = Trigger<PowerUpMinoVortex>(kPellin, 0, 0);
    ASSERT_NE(nullptr, pellin);
    EXPECT_EQ(7, pellin->PlaceFillMino().mCell.mColumn);
    EXPECT_EQ(3, pellin->PlaceFillMino().mCell.mColumn);
}

TEST_F(StrikeEffectsTest, FillsAreHiddenUntilRevealedAndNeverRepeatAColour) {
    Build(10);
    PowerUpMinoVortex* vortex = Trigger<PowerUpMinoVortex>(kMinoVortex, 0, 0);
    ASSERT_NE(nullptr, vortex);
    std::set<int32_t> colours;
    int32_t previous = -1;
    std::set<std::pair<int32_t, int32_t>> placed;
    for (int32_t i = 0; i < 40; ++i) {
        const PowerUpMinoVortex::FillMino fill = vortex->PlaceFillMino();
        EXPECT_NE(previous, fill.mColour);
        EXPECT_GE(fill.mColour, 0);
        EXPECT_LE(fill.mColour, 6);
        previous = fill.mColour;
        colours.insert(fill.mColour);
        // The hidden mino takes its cell: the next fill goes elsewhere.
        EXPECT_TRUE(placed.insert({fill.mCell.mColumn, fill.mCell.mRow}).second);
        EXPECT_EQ(fill.mColour, Matrix().GetMino(fill.mCell.mColumn, fill.mCell.mRow)->mColour);
    }
    EXPECT_EQ(7u, colours.size());
    EXPECT_EQ(placed, HiddenCells());
    EXPECT_EQ(RC::Mino::kKindGarbage, Matrix().GetMino(0, 0)->GetKind());
    vortex->RevealFillMinos();
    EXPECT_TRUE(HiddenCells().empty());
    EXPECT_TRUE(vortex->mPlacedCells.empty());
}

TEST_F(StrikeEffectsTest, EveryActivationDrawsTheGameSeedsColoursAgain) {
    Build(10);
    std::vector<int32_t> first;
    std::vector<int32_t> second;
    for (std::vector<int32_t>* colours : {&first, &second}) {
        PowerUpMinoVortex* vortex = Trigger<PowerUpMinoVortex>(kMinoVortex, 0, 0);
        ASSERT_NE(nullptr, vortex);
        for (int32_t i = 0; i < 7; ++i) colours->push_back(vortex->PlaceFillMino().mColour);
        vortex->Finish();
        mEngine->Update(16, 16);
    }
    EXPECT_EQ(first, second);
}

TEST_F(StrikeEffectsTest, ATopFullMatrixHasNoHoleLeftToFill) {
    Build(8);
    Lay(Board(kStrikeMatrixHeight, "12345612"));
    Matrix().DestroyAt(3, 39);
    PowerUpMinoVortex* vortex = Trigger<PowerUpMinoVortex>(kMinoVortex, 0, 0);
    ASSERT_NE(nullptr, vortex);
    EXPECT_EQ(3, vortex->PlaceFillMino().mCell.mColumn);
    const PowerUpMinoVortex::FillMino none = vortex->PlaceFillMino();
    EXPECT_EQ(-1, none.mCell.mColumn);
    EXPECT_EQ(-1, none.mCell.mRow);
    EXPECT_EQ(1u, vortex->mPlacedCells.size());
}

TEST_F(StrikeEffectsTest, TheTrevalleVortexDrawsThenPlacesAndRevealsOneByOne) {
    Build(10);
    Lay({"12.4.6.234"});
    PowerUpTrevalleVortex* vortex = Trigger<PowerUpTrevalleVortex>(kTrevalleVortex, 0, 0);
    ASSERT_NE(nullptr, vortex);
    const PowerUpMinoVortex::FillMino drawn = vortex->PlaceFillMino(false, 0);
    EXPECT_EQ(2, drawn.mCell.mColumn);
    EXPECT_EQ(nullptr, Matrix().GetMino(2, 0));
    EXPECT_EQ(drawn.mColour, vortex->mLastColor);

    vortex->PlaceFillMino(true, 5);
    vortex->PlaceFillMino(true, 3);
    vortex->PlaceFillMino(true, 1);
    EXPECT_EQ((std::set<std::pair<int32_t, int32_t>>{{2, 0}, {4, 0}, {6, 0}}), HiddenCells());
    EXPECT_EQ(drawn.mColour, vortex->mLastColor);

    vortex->RevealFillMinoAt(6, 1);
    EXPECT_EQ((std::set<std::pair<int32_t, int32_t>>{{2, 0}, {6, 0}}), HiddenCells());
    EXPECT_EQ("1254661234", Text(1)[0]);
    EXPECT_EQ(3u, vortex->mPlacedCells.size());

    // Past the end (or before the start) nothing shows and the list is given up.
    vortex->RevealFillMinoAt(2, 5);
    EXPECT_TRUE(vortex->mPlacedCells.empty());
    EXPECT_EQ(2u, HiddenCells().size());
    vortex->mPlacedCells.push_back(RC::CellPosition{2, 0});
    vortex->RevealFillMinoAt(2, -1);
    EXPECT_TRUE(vortex->mPlacedCells.empty());
    EXPECT_EQ(2u, HiddenCells().size());
}

TEST_F(StrikeEffectsTest, TheTrevalleRunEndsWithEveryFillShown) {
    // The first mino is the last counted one, and it lands in the very tick in which the second
    // one ends its spiral out: nothing may be placed after the last reveal.
    UseParams(kTrevalleVortex,
              R"({"totalMinoCount": 1, "minoAnimTime": 300, "timeBetweenMinoAnim": 200, "IconDownTime": 0})");
    Build(10);
    Lay({"12.4.6.234"});
    ASSERT_NE(nullptr, Trigger<PowerUpTrevalleVortex>(kTrevalleVortex, 0, 0));
    Play();
    EXPECT_TRUE(HiddenCells().empty());
    EXPECT_EQ('.', Text(1)[0][4]);
    EXPECT_NE('.', Text(1)[0][2]);
}

} // namespace
