/*
 * Checks the record that describes an effect and the behaviour effects share: starting and
 * stacking, game time, preparing a cell and looking up parameters. The fixture drops the helper
 * singletons and builds a fresh message server around its tests, so no definition or handler is
 * carried from one to the next. A recorder listening to all messages logs their ids in order, and
 * the tests compare that log with what the effect should have sent. Effects are built with a null
 * engine except in the carried power-up test, which needs a real manager to queue into.
 */
#include "game/core/EngineMessages.h"
#include "game/fervo/FervoEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "profile/player/StatsManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "game/powerups/FervoHelperManager.h"
#include "support/RecordingHandler.h"
#include "support/TestMatrixEffect.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Zazi::VududaDezor;
using Zazi::RivoriApp::FervoHelperManager;
using Zazi::RivoriCore::Mino;
using TestSupport::RecordingHandler;
using TestSupport::TestEffectFactory;
using TestSupport::TestMatrixEffect;
namespace EngineMessaging = Zazi::RivoriCore::EngineMessaging;

TEST(MatrixAnimatorDetailsTest, DefaultsCopiesAndTheFourCellLimit) {
    MatrixAnimatorDetails details;
    EXPECT_EQ(MatrixAnimatorDetails::kKindNone, details.mKind);
    EXPECT_EQ(0, details.mTypeId);
    EXPECT_EQ(0, details.mCellCount);
    EXPECT_FALSE(details.mFromLineClear);

    details.mTag = 12;
    for (int32_t i = 0; i < MatrixAnimatorDetails::kMaxCells; ++i) EXPECT_TRUE(details.AddCell(i, 10 + i));
    EXPECT_FALSE(details.AddCell(8, 8));
    EXPECT_EQ(4, details.mCellCount);

    const MatrixAnimatorDetails copy(details);
    EXPECT_EQ(12, copy.mTag);
    EXPECT_EQ(13, copy.GetCell(3).mRow);
    EXPECT_EQ(-1, copy.GetCell(4).mColumn);

    // A record whose count was damaged on its way (a restored or hand-built copy) is not
    // trusted as an index.
    MatrixAnimatorDetails damaged;
    damaged.mCellCount = -3;
    EXPECT_FALSE(damaged.AddCell(0, 0));
    damaged.mCellCount = 99;
    EXPECT_FALSE(damaged.AddCell(0, 0));
    // The index 5 lies below the damaged count of 99, so a check against the count alone would let
    // it through. The answer of -1 has to come from the limit of four cells.
    EXPECT_EQ(-1, damaged.GetCell(5).mColumn);
}

class MatrixAnimatorBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        FervoHelperManager::DestroyInstance();
        ::JsonSettingsStore::DestroyInstance();
        ASSERT_TRUE(EngineMessaging::CreateServer());
        EngineMessaging::GetServer()->AddHandler(&mRecorder, Zazi::Messaging::Server::kAllMessagesId);
        // The column and row are copied out while the message is being delivered, so the tests
        // never read the payload pointer after the sender has returned.
        mRecorder.SetAction([this](RecordingHandler&, uint32_t id, void* data) {
            if (id == kMsgEffectCellReached) {
                const auto* cell = static_cast<const int32_t*>(data);
                mAnnouncedCells.push_back({cell[0], cell[1]});
            }
        });
    }

    // The engine goes first, while the server still exists, and takes its matrix, manager and
    // queued effects with it. After that no test effect may be alive, which is what the count
    // checks. Tests that skip BuildEngine leave the pointer null, and deleting null does nothing.
    void TearDown() override {
        delete mEngine;
        EXPECT_EQ(0, TestMatrixEffect::sLiveCount);
        EngineMessaging::DestroyServer();
        FervoHelperManager::DestroyInstance();
        ::JsonSettingsStore::DestroyInstance();
        Zazi::RivoriApp::StatsManager::DestroyInstance();
    }

    // An engine with a matrix and a manager whose factory builds test effects.
    void BuildEngine() {
        // The fixture keeps a pointer to the matrix for the tests but deletes just the engine. The
        // matrix, the manager and the factory are handed over here and must not be deleted
        // separately.
        mEngine = new FervoEngine();
        mMatrix = new FervoMatrix(10, 40, 10);
        mEngine->AdoptMatrix(mMatrix);
        auto* factory = new TestEffectFactory();
        factory->AllowAllPowerUps();
        mEngine->AdoptAnimatorManager(new MatrixAnimatorManager(mEngine, factory));
    }

    std::vector<uint32_t> Ids() const {
        std::vector<uint32_t> ids;
        for (const auto& call : mLog) ids.push_back(call.mId);
        return ids;
    }

    struct Cell {
        int32_t mColumn;
        int32_t mRow;
    };

    RecordingHandler::Log mLog;
    // Takes the address of mLog, which is declared above it and therefore is built earlier and
    // destroyed later.
    RecordingHandler mRecorder{'b', &mLog};
    std::vector<Cell> mAnnouncedCells;
    FervoEngine* mEngine = nullptr;
    FervoMatrix* mMatrix = nullptr;
};

TEST_F(MatrixAnimatorBaseTest, StartCountsOnceAndStacksGrow) {
    TestMatrixEffect effect(1, nullptr, MatrixAnimatorDetails(0, 4));
    EXPECT_EQ(0, effect.GetStackCount());
    effect.Start();
    effect.BumpStack(false);
    effect.Start();
    EXPECT_TRUE(effect.IsStarted());
    EXPECT_EQ(2, effect.GetStackCount());
    EXPECT_EQ(1, effect.GetStackIndex());
    // The argument decides whether the index follows the count. The earlier call with false left
    // the index at 1 with a count of 2; this one with true brings both to 3.
    effect.BumpStack(true);
    EXPECT_EQ(3, effect.GetStackCount());
    EXPECT_EQ(3, effect.GetStackIndex());
}

TEST_F(MatrixAnimatorBaseTest, StopLeavesGameTimeAndTheNotifierStaysSilent) {
    ASSERT_TRUE(Zazi::GameFoundation::GameTimeSystem::CreateInstance());
    {
        // The inner scope destroys the effect before the game time system it registered with is
        // destroyed.
        TestMatrixEffect effect(1, nullptr, MatrixAnimatorDetails(0, 4));
        effect.Register();
        auto* clock = Zazi::GameFoundation::GameTimeSystem::GetInstance();
        // The clock hands out time in whole steps: 45 ms gives one step of 30 and the other 15 do
        // not reach the effect yet. The direct Update below bypasses the clock and adds exactly
        // its 5 ms, hence 35.
        clock->Update(0, 45); // one tick
        EXPECT_EQ(30, effect.GetElapsedMs());
        effect.Update(0, 5);
        EXPECT_EQ(35, effect.GetElapsedMs());

        struct Observer : Zazi::RivoriBaseApp::IObserver {
            void OnNotify(int32_t) override { ++mCalls; }
            int mCalls = 0;
        } observer;
        effect.AddObserver(&observer);
        effect.Notify(3);
        EXPECT_EQ(0, observer.mCalls);

        effect.Stop();
        EXPECT_TRUE(effect.IsStopped());
        EXPECT_FALSE(effect.IsRegistered());
        clock->Update(0, 90);
        EXPECT_EQ(35, effect.GetElapsedMs());
    }
    Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
}

TEST_F(MatrixAnimatorBaseTest, PrepareCellForEffectAnnouncesOnlyWhatItTouches) {
    struct Case {
        const char* mName;
        int32_t mColumn;
        int32_t mRow;
        bool mAnnounce;
        std::vector<uint32_t> mExpected;
    };
    // The matrix is 10 by 40, so row 40 is the first one past the top and column -1 the last one
    // before the left edge. An empty or outside cell sends nothing even when announcing is asked
    // for.
    const std::vector<Case> cases = {
        {"empty cell", 4, 4, true, {}},
        {"column outside", -1, 0, true, {}},
        {"row outside", 0, 40, true, {}},
        {"silent", 0, 0, false, {Zazi::RivoriCore::kMsgMatrixChanged}},
        {"announced", 0, 0, true, {kMsgEffectCellReached, Zazi::RivoriCore::kMsgMatrixChanged}},
    };
    FervoMatrix matrix(10, 40, 10);
    TestMatrixEffect effect(1, nullptr, MatrixAnimatorDetails(0, 4));
    for (const Case& c : cases) {
        matrix.CreateInGroup(0, 0, 0, -1);
        // Cleared after the mino is laid, so that the compared ids come from PrepareCellForEffect
        // alone.
        mLog.clear();
        mAnnouncedCells.clear();
        effect.PrepareCellForEffect(&matrix, c.mColumn, c.mRow, c.mAnnounce);
        EXPECT_EQ(c.mExpected, Ids()) << c.mName;
        if (c.mAnnounce && !c.mExpected.empty()) {
            ASSERT_EQ(1u, mAnnouncedCells.size());
            EXPECT_EQ(c.mColumn, mAnnouncedCells[0].mColumn);
            EXPECT_EQ(c.mRow, mAnnouncedCells[0].mRow);
        }
        // The caller removes the mino; preparing leaves it in place.
        EXPECT_NE(nullptr, matrix.GetMino(0, 0)) << c.mName;
    }
}

TEST_F(MatrixAnimatorBaseTest, GarbageBecomesAPlainMinoColouredFromTheBoard) {
    FervoMatrix matrix(10, 40, 10);
    const int32_t garbageGroup = matrix.FindFreeGroup();
    for (int32_t column = 1; column < 10; ++column) matrix.CreateInGroup(1, column, 0, garbageGroup);
    matrix.CreateAt(0, 3, 1)->mColour = 4;
    // Signature: 10 minos (100000), one each in column 1 (100), column 7 (1000) and row 1 (10),
    // highest row 1 (100000), colours 9 x -1 + 4 = -5: 201105. Seeded with it the generator
    // first draws 10, and 10 mod 7 = 3 is the new colour.
    const int32_t expected = 3;

    TestMatrixEffect effect(1, nullptr, MatrixAnimatorDetails(0, 4));
    // Column 5 has garbage of the same group on both sides. Preparing it must cut the links both
    // ways and give it another group, while the neighbour in column 6 stays garbage.
    effect.PrepareCellForEffect(&matrix, 5, 0, false);
    Mino* mino = matrix.GetMino(5, 0);
    ASSERT_NE(nullptr, mino);
    EXPECT_EQ(Mino::kKindNormal, mino->GetKind());
    EXPECT_EQ(expected, mino->mColour);
    EXPECT_NE(garbageGroup, mino->mGroupId);
    EXPECT_FALSE(mino->HasOrthogonalLink());
    EXPECT_EQ(Mino::kKindGarbage, matrix.GetMino(6, 0)->GetKind());
}

TEST_F(MatrixAnimatorBaseTest, ACarriedPowerUpIsTriggeredBeforeTheMinoIsDetached) {
    BuildEngine();
    // Two minos of one piece, both marked with the piece's power-up.
    const int32_t group = mMatrix->FindFreeGroup();
    for (int32_t column : {2, 3}) {
        Mino* mino = mMatrix->CreateInGroup(0, column, 0, group);
        mino->mPowerUpSerial = 6;
        mino->mPowerUpCount = 1;
        mino->mPowerUpType = 4;
    }
    // The effect's own type is 17 and the carried one is 4, so the queued id can only have come
    // from the mino. The queue message precedes the other two: the power-up fires while the mino
    // still belongs to its piece.
    TestMatrixEffect effect(1, mEngine, MatrixAnimatorDetails(0, 17));
    effect.PrepareCellForEffect(mMatrix, 2, 0, true);

    const auto& queued = mEngine->GetAnimatorManager()->GetQueued();
    ASSERT_EQ(1u, queued.size());
    EXPECT_EQ(4, queued[0]->GetTypeId());
    EXPECT_EQ(6, queued[0]->GetDetails().mTag);
    EXPECT_FALSE(queued[0]->GetDetails().mFromLineClear);
    EXPECT_EQ(2, queued[0]->GetDetails().mCells[0].mColumn);
    EXPECT_EQ((std::vector<uint32_t>{Zazi::RivoriCore::kMsgPowerUpQueued, kMsgEffectCellReached,
                                     Zazi::RivoriCore::kMsgMatrixChanged}),
              Ids());

    Mino* prepared = mMatrix->GetMino(2, 0);
    ASSERT_NE(nullptr, prepared);
    EXPECT_NE(prepared->mGroupId, mMatrix->GetMino(3, 0)->mGroupId);
    EXPECT_FALSE(prepared->GetLink(Zazi::RivoriCore::kLinkRight));
    // The tag is gone from the whole piece, so its other mino cannot fire it again.
    EXPECT_EQ(-1, prepared->mPowerUpSerial);
    EXPECT_EQ(-1, mMatrix->GetMino(3, 0)->mPowerUpCount);
}

// Each totalNumRows differs, so a wrong result names the entry that was picked: 9 would mean that
// the active flag was ignored, 8 that the type was ignored. The lookup for type 0 and typeId 13
// must pass both and reach uId 3, which gives 3.
constexpr const char16_t* kParamHelpers = uR"({"helpers": [
    {"uId": 1, "active": 0, "type": 0, "typeId": 13, "params": {"totalNumRows": 9}},
    {"uId": 2, "active": 1, "type": 2, "typeId": 13, "params": {"totalNumRows": 8}},
    {"uId": 3, "active": 1, "type": 0, "typeId": 13,
     "params": {"totalNumRows": 3, "speed": 1.5, "sweep": true, "label": "Bulldozer"}},
    {"uId": 4, "active": 1, "type": 0, "typeId": 14}
]})";

TEST_F(MatrixAnimatorBaseTest, ParametersComeFromTheActiveDefinitionOrTheDefault) {
    ::JsonSettingsStore::GetInstance()->AddContainer(new ::JsonSettingsStore::Container(kParamHelpers, u"helper"));
    TestMatrixEffect motavo(1, nullptr, MatrixAnimatorDetails(0, 13));
    EXPECT_EQ(3, motavo.GetIntParam(u"totalNumRows", -1));
    EXPECT_DOUBLE_EQ(1.5, motavo.GetDoubleParam(u"speed", 0.0));
    EXPECT_TRUE(motavo.GetBoolParam(u"sweep", false));
    EXPECT_EQ(kelvstl::string16(u"Bulldozer"), motavo.GetStringParam(u"label", u"none"));
    EXPECT_EQ(7, motavo.GetIntParam(u"missing", 7));
    EXPECT_EQ(kelvstl::string16(u"none"), motavo.GetStringParam(u"missing", u"none"));

    struct Case {
        int32_t mKind;
        int32_t mTypeId;
        int32_t mExpected;
    };
    const Case cases[] = {
        {2, 13, 8},  // the finisher of the same id is another definition
        {0, 14, -1}, // a definition without params
        {0, 15, -1}, // no definition
        {1, 13, -1}, // a kind with no such entry
    };
    for (const Case& c : cases) {
        TestMatrixEffect effect(1, nullptr, MatrixAnimatorDetails(c.mKind, c.mTypeId));
        EXPECT_EQ(c.mExpected, effect.GetIntParam(u"totalNumRows", -1)) << c.mKind << "/" << c.mTypeId;
    }
}

TEST_F(MatrixAnimatorBaseTest, ParametersWithoutAnyHelperListFallBack) {
    TestMatrixEffect effect(1, nullptr, MatrixAnimatorDetails(0, 13));
    // SetUp has dropped the settings store and this test adds no container, so the lookup finds no
    // definition and the getters return the default they were given.
    EXPECT_EQ(nullptr, effect.FindHelperDefinition());
    EXPECT_EQ(5, effect.GetIntParam(u"totalNumRows", 5));
    EXPECT_FALSE(effect.GetBoolParam(u"sweep", false));
}

} // namespace
