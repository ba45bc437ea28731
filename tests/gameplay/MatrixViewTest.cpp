// The matrix view over the board kit's merged meshes on a recording driver, reading a real
// engine built from the shipped game data.
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "board/MinoRenderResources.h"
#include "engine3d/scene/CMeshExtBuffer.h"
#include "game/core/EngineMessages.h"
#include "game/core/GroupMatrix.h"
#include "game/core/IMatrixModifier.h"
#include "game/core/Mino.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"
#include "gameplay/MatrixViewManager.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "gameplay/views/CoMatrixView.h"
#include "runtime/MessageServer.h"
#include "support/BoardMeshFixture.h"
#include "support/BuiltEngineFixture.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Zazi::RivoriApp;
using namespace Zazi::RivoriCore;

// An effect's displacement of the drawn minos: one column moved by its own amount, in cells.
class ColumnShift : public Zazi::VududaDezor::IMatrixModifier {
public:
    ColumnShift(int column, float dx, float dy) : mColumn(column), mDx(dx), mDy(dy) {}
    Zazi::VududaDezor::MinoOffset GetMinoOffset(int column, int row) override {
        (void)row;
        Zazi::VududaDezor::MinoOffset offset;
        if (column == mColumn) {
            offset.mX = mDx;
            offset.mY = mDy;
        }
        return offset;
    }

private:
    int mColumn;
    float mDx;
    float mDy;
};

class MatrixViewTest : public TestSupport::BuiltEngineFixture {
protected:
    void SetUp() override {
        TestSupport::BuiltEngineFixture::SetUp();
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(640, 1136);
        Layout::SetMatrixColumns(10);
        MeshManager* meshes = MeshManager::GetInstance();
        meshes->SetLayer(CoMatrixView::kFaceLayer, kBlendAlpha, 0, true, true);
        meshes->SetLayer(CoMatrixView::kGlowLayer, kBlendAdditive, 0, true, true);
        MinoRenderResources::GetInstance()->Init();
        Build();
        mManager = std::make_unique<MatrixViewManager>(mEngine.get());
        mManager->Activate();
        mView = std::make_unique<CoMatrixView>(mEngine.get(), mManager.get(), true);
        mEngine->GetMatrix()->AddObserver(mView.get());
        mView->Init();
        meshes->Prepare();
        meshes->EnableDrawing();
        mView->Activate();
        mView->Open();
        mView->RunOpenedHooks();
    }

    void TearDown() override {
        if (mView) {
            mView->Release();
            mView.reset();
        }
        mManager.reset();
        MinoRenderResources::DestroyInstance();
        TestSupport::BuiltEngineFixture::TearDown();
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(0, 0);
    }

    uint64_t Pass() {
        const uint64_t before = mView->GetSlotWriteCount();
        mView->Tick(0, 16);
        return mView->GetSlotWriteCount() - before;
    }

    // Starts the game and runs the engine until its first piece falls.
    const Quadrel* StartPlay() {
        uint32_t seed = 7;
        mEngine->HandleAction(kMsgActionStartGame, &seed);
        mEngine->HandleAction(kMsgActionResumePlay, nullptr);
        int64_t now = 0;
        for (int i = 0; i < 3000 && !mEngine->GetQuadrelManager()->GetCurrent(); ++i) {
            now += 16;
            mEngine->Update(now, 16);
        }
        return mEngine->GetQuadrelManager()->GetCurrent();
    }

    void Put(int32_t colour, int32_t column, int32_t row) {
        Mino* mino = mEngine->GetMatrix()->CreateAt(Mino::kKindNormal, column, row);
        ASSERT_NE(mino, nullptr);
        mino->mColour = colour;
    }

    static bool IsHidden(const MergedVertex* quad) {
        for (int k = 0; k < 6; ++k) {
            if (quad[k].mX != 0 || quad[k].mY != 0) return false;
        }
        return true;
    }

    TestSupport::BoardMeshScope mBoard;
    std::unique_ptr<MatrixViewManager> mManager;
    std::unique_ptr<CoMatrixView> mView;
};

TEST_F(MatrixViewTest, AFreshViewShowsNothingAndAnEmptyBoardWritesNothing) {
    ASSERT_TRUE(mView->IsBindingCurrent());
    for (int32_t slot = 0; slot < mView->GetFaceCapacity(); ++slot) {
        EXPECT_TRUE(IsHidden(mView->FaceVertices(slot))) << slot;
        const uint16_t* glow = mView->GlowIndices(slot);
        for (int k = 0; k < 24; ++k) EXPECT_EQ(glow[k], 0) << slot;
    }
    EXPECT_EQ(Pass(), 0u);
    // The ghost's first entry stands for its four slots.
    EXPECT_EQ(mView->GetCell(0).mX, CoMatrixView::kHiddenX);
    for (int32_t slot = CoMatrixView::kGhostSlots; slot < mView->GetFaceCapacity(); ++slot) {
        EXPECT_EQ(mView->GetCell(slot).mX, CoMatrixView::kHiddenX) << slot;
    }
    EXPECT_EQ(Pass(), 0u);
}

TEST_F(MatrixViewTest, OnlyChangedCellsAreWrittenWhereTheLayoutPutsThem) {
    GroupMatrix* matrix = mEngine->GetMatrix();
    Put(2, 0, 0);
    Put(5, 3, 0);
    Put(6, 9, 19);
    EXPECT_EQ(Pass(), 3u);
    EXPECT_EQ(Pass(), 0u) << "a still board costs no writes";

    const int32_t cell = Layout::GetCellSize();
    // Engine row r is drawn row 21 - r with the board at rest (top visible row 19).
    const int32_t bottomSlot = mView->SlotOf(3, 21);
    EXPECT_EQ(mView->GetCell(bottomSlot).mX, Layout::GetMatrixLeftX() + 3 * cell);
    EXPECT_EQ(mView->GetCell(bottomSlot).mY, Layout::GetMatrixTopEdgeY() + 19 * cell);
    EXPECT_EQ(mView->GetCell(bottomSlot).mKind, 5);
    EXPECT_FALSE(IsHidden(mView->FaceVertices(bottomSlot)));
    const int32_t topSlot = mView->SlotOf(9, 2);
    EXPECT_EQ(mView->GetCell(topSlot).mY, Layout::GetMatrixTopEdgeY());

    matrix->DestroyAt(0, 0);
    Put(1, 4, 0);
    EXPECT_EQ(Pass(), 1u) << "one new mino written, the removed one hidden";
    EXPECT_TRUE(IsHidden(mView->FaceVertices(mView->SlotOf(0, 21))));
    EXPECT_EQ(Pass(), 0u);
}

// The rows above the top visible one are drawn only while the board scrolls: a locked mino there
// (a power-up filled its column to the top) would otherwise show its lower part as a sliver under
// the matrix's upper border.
TEST_F(MatrixViewTest, ALockedMinoAboveTheTopVisibleRowIsNotDrawnWhileTheBoardRests) {
    Put(2, 4, 19);
    Put(3, 4, 20);
    Put(4, 5, 21);
    EXPECT_EQ(Pass(), 1u) << "only the mino of the top visible row";
    EXPECT_FALSE(IsHidden(mView->FaceVertices(mView->SlotOf(4, 2))));
    EXPECT_TRUE(IsHidden(mView->FaceVertices(mView->SlotOf(4, 1)))) << "row 20";
    EXPECT_TRUE(IsHidden(mView->FaceVertices(mView->SlotOf(5, 0)))) << "row 21";
}

// A mino that a power-up drops glides down with the gravity timer, a fraction of a cell at a
// time, while a resting mino stays on its row.
TEST_F(MatrixViewTest, MinosAPowerUpDropsGlideWithTheGravityTimer) {
    // A started game has its gravity; its board is emptied for the two minos of the test.
    ASSERT_NE(StartPlay(), nullptr);
    GroupMatrix* matrix = mEngine->GetMatrix();
    for (int32_t row = 0; row < matrix->GetHeight(); ++row) {
        for (int32_t column = 0; column < matrix->GetWidth(); ++column) {
            if (matrix->GetMino(column, row)) matrix->DestroyAt(column, row);
        }
    }
    Put(2, 0, 0);
    Put(5, 3, 6);
    matrix->GetMino(0, 0)->mGroupId = 1;
    matrix->GetMino(3, 6)->mGroupId = 2;
    // Gravity marks the mino over empty cells as falling and starts its timer.
    const int32_t period = mEngine->GetGravitationTimePerRow();
    ASSERT_GE(period, 2);
    mEngine->OnStateGravitation(0, period / 2);
    const int32_t timer = mEngine->GetGravitationTimer();
    ASSERT_GT(timer, 0);
    ASSERT_LT(timer, period) << "no step yet: the mino is still on its row in the matrix";
    ASSERT_NE(matrix->GetMino(3, 6), nullptr);
    ASSERT_TRUE(matrix->GetMino(3, 6)->IsFalling());
    ASSERT_FALSE(matrix->GetMino(0, 0)->IsFalling());
    Pass();
    const int32_t cell = Layout::GetCellSize();
    const int32_t offset = (timer * cell + period / 2) / period;
    ASSERT_GT(offset, 0);
    EXPECT_EQ(mView->GetCell(mView->SlotOf(0, 21)).mY, Layout::GetMatrixTopEdgeY() + 19 * cell) << "the resting mino";
    EXPECT_EQ(mView->GetCell(mView->SlotOf(3, 15)).mY, Layout::GetMatrixTopEdgeY() + 13 * cell + offset)
        << "the dropped mino, part of the way to the next row";
}

TEST_F(MatrixViewTest, TheFallingPieceAndItsGhostAreDrawnAndAnnounced) {
    TestSupport::RecordingHandler redrawn;
    EngineMessaging::GetServer()->AddHandler(&redrawn, kMsgFallingMinoRedrawn);
    const Quadrel* piece = StartPlay();
    ASSERT_NE(piece, nullptr);
    mView->Tick(0, 16);
    EXPECT_EQ(redrawn.GetCallCount(), 4);
    const int32_t cell = Layout::GetCellSize();
    int32_t landing[8];
    piece->GetDropCells(landing);
    for (int32_t m = 0; m < 4; ++m) {
        const int32_t slot = mView->GetPieceSlot(m);
        ASSERT_GE(slot, CoMatrixView::kGhostSlots) << m;
        EXPECT_EQ(mView->GetCell(slot).mX, Layout::GetMatrixLeftX() + piece->GetCellColumn(m) * cell);
        EXPECT_EQ(mView->GetCell(m).mKind, CoMatrixView::kKindGhost);
        EXPECT_EQ(mView->GetCell(m).mX, Layout::GetMatrixLeftX() + landing[m * 2] * cell);
        EXPECT_EQ(mView->GetCell(m).mY, Layout::GetMatrixTopEdgeY() + (19 - landing[m * 2 + 1]) * cell);
        EXPECT_FALSE(IsHidden(mView->FaceVertices(m)));
    }
    // Nothing moved: nothing is written again.
    EXPECT_EQ(Pass(), 0u);
    EXPECT_EQ(redrawn.GetCallCount(), 4);
    // A shift moves the piece: its four minos and the ghost are written again.
    int32_t left = kDirectionLeft;
    mEngine->HandleAction(kMsgActionShift, &left);
    EXPECT_EQ(Pass(), 8u);
    EXPECT_EQ(redrawn.GetCallCount(), 8);
    EngineMessaging::GetServer()->RemoveHandler(&redrawn, kMsgFallingMinoRedrawn);
}

TEST_F(MatrixViewTest, WithoutTheGhostItsSlotsStayEmpty) {
    uint8_t off = 0;
    mView->HandleMessage(CoMatrixView::kGameMsgShowGhost, &off);
    ASSERT_NE(StartPlay(), nullptr);
    Pass();
    for (int32_t m = 0; m < CoMatrixView::kGhostSlots; ++m) EXPECT_TRUE(IsHidden(mView->FaceVertices(m)));
    uint8_t on = 1;
    mView->HandleMessage(CoMatrixView::kGameMsgShowGhost, &on);
    EXPECT_EQ(Pass(), 8u) << "the piece is written again with its ghost";
    for (int32_t m = 0; m < CoMatrixView::kGhostSlots; ++m) EXPECT_FALSE(IsHidden(mView->FaceVertices(m)));
}

TEST_F(MatrixViewTest, APieceBelowTheDrawnRowsOfAScrolledBoardIsNotWrittenIntoOtherColumns) {
    ASSERT_NE(StartPlay(), nullptr);
    // The board scrolled far up: the piece's rows lie below the 22 drawn rows.
    EngineMessaging::Send(kMsgMatrixViewShowRows, MakePayloadWord(60));
    mView->Tick(0, 16);
    for (int32_t m = 0; m < 4; ++m) EXPECT_EQ(mView->GetPieceSlot(m), -1) << m;
    for (int32_t slot = CoMatrixView::kGhostSlots; slot < mView->GetFaceCapacity(); ++slot) {
        EXPECT_TRUE(IsHidden(mView->FaceVertices(slot))) << "slot " << slot;
    }
}

TEST_F(MatrixViewTest, ARebuildOfTheMergedMeshesIsFollowedByANewBinding) {
    Put(3, 2, 0);
    EXPECT_EQ(Pass(), 1u);
    // Another view's fragment on the same layer, and the meshes built again: new arrays.
    MeshManager* meshes = MeshManager::GetInstance();
    const int32_t other = meshes->AllocateFragments("", 6, 6, CoMatrixView::kFaceLayer, 1, -1);
    meshes->Prepare();
    EXPECT_FALSE(mView->IsBindingCurrent());
    EXPECT_EQ(Pass(), 1u) << "everything the board shows is written into the new arrays";
    EXPECT_TRUE(mView->IsBindingCurrent());
    const Zazi::Engine3D::CMeshExtBuffer* buffer = meshes->GetFragmentBuffer(mView->GetFaceFragment());
    ASSERT_NE(buffer, nullptr);
    const auto* vertices = static_cast<const MergedVertex*>(buffer->getVertices()) + meshes->GetFirstVertex(mView->GetFaceFragment());
    EXPECT_EQ(mView->FaceVertices(0), vertices);
    EXPECT_FALSE(IsHidden(mView->FaceVertices(mView->SlotOf(2, 21))));
    int32_t first = other;
    meshes->RemoveFragments(first, 1, false);
}

// A finisher bought at the game's end adds its views, and the merged meshes are built again: the
// board binds to the new arrays when the finisher is deployed and draws what it shows there. A
// deploy without a new build keeps the board as it is.
TEST_F(MatrixViewTest, AFinisherDeployedRebindsTheBoardWhichStillShowsItsMinos) {
    Put(3, 2, 0);
    EXPECT_EQ(Pass(), 1u);
    const int32_t slot = mView->SlotOf(2, 21);
    MeshManager* meshes = MeshManager::GetInstance();
    const int32_t other = meshes->AllocateFragments("", 6, 6, CoMatrixView::kFaceLayer, 1, -1);
    meshes->Prepare();
    ASSERT_FALSE(mView->IsBindingCurrent());
    EngineMessaging::Send(kMsgFinisherDeployed, nullptr);
    EXPECT_TRUE(mView->IsBindingCurrent()) << "bound at the deploy, before the next pass";
    const Zazi::Engine3D::CMeshExtBuffer* buffer = meshes->GetFragmentBuffer(mView->GetFaceFragment());
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(mView->FaceVertices(0),
              static_cast<const MergedVertex*>(buffer->getVertices()) + meshes->GetFirstVertex(mView->GetFaceFragment()));
    EXPECT_EQ(Pass(), 1u);
    EXPECT_FALSE(IsHidden(mView->FaceVertices(slot))) << "the board's mino is drawn into the new arrays";

    EngineMessaging::Send(kMsgFinisherDeployed, nullptr);
    EXPECT_EQ(Pass(), 1u) << "a deploy without a new build draws the board again";
    EXPECT_FALSE(IsHidden(mView->FaceVertices(slot))) << "a deploy without a new build";
    int32_t first = other;
    meshes->RemoveFragments(first, 1, false);
}

// An effect that moves minos on screen without moving them in the matrix lends the view its
// offsets: each mino is drawn displaced by its cell's offset, in cells, until the effect takes
// them back.
TEST_F(MatrixViewTest, AnEffectsLentOffsetsMoveTheDrawnMinosUntilItTakesThemBack) {
    Put(2, 3, 0);
    Put(5, 4, 0);
    EXPECT_EQ(Pass(), 2u);
    const int32_t cell = Layout::GetCellSize();
    const int32_t block = Layout::GetBlockSize();
    const int32_t shifted = mView->SlotOf(3, 21);
    const int32_t still = mView->SlotOf(4, 21);
    const CoMatrixView::CellRecord atRest = mView->GetCell(shifted);
    const CoMatrixView::CellRecord neighbour = mView->GetCell(still);

    ColumnShift shift(3, 0.5f, -2.0f);
    EngineMessaging::Send(Zazi::VududaDezor::kMsgEffectLendModifier, static_cast<Zazi::VududaDezor::IMatrixModifier*>(&shift));
    EXPECT_EQ(Pass(), 1u) << "only the moved mino is written again";
    EXPECT_EQ(mView->GetCell(shifted).mX, atRest.mX + block / 2);
    EXPECT_EQ(mView->GetCell(shifted).mY, atRest.mY - 2 * cell);
    EXPECT_EQ(mView->GetCell(still).mX, neighbour.mX) << "a cell with no offset stays";
    EXPECT_EQ(mView->GetCell(still).mY, neighbour.mY);

    EngineMessaging::Send(Zazi::VududaDezor::kMsgEffectTakeModifier, nullptr);
    EXPECT_EQ(Pass(), 1u);
    EXPECT_EQ(mView->GetCell(shifted).mX, atRest.mX);
    EXPECT_EQ(mView->GetCell(shifted).mY, atRest.mY);
}

TEST_F(MatrixViewTest, AnUnmarkedViewClearsAndDrawsNothing) {
    Put(3, 2, 0);
    EXPECT_EQ(Pass(), 1u);
    mView->RunClosingHooks();
    EXPECT_EQ(Pass(), 0u);
    EXPECT_TRUE(IsHidden(mView->FaceVertices(mView->SlotOf(2, 21))));
    mView->RunOpenedHooks();
    EXPECT_EQ(Pass(), 1u);
}

} // namespace
