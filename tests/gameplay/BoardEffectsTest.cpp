// The effects drawn with the board, over the board kit on a recording driver with a real engine:
// hard-drop trails from the landed piece's top minos, line bars with bursts only for small
// clears, the lock flash, and the backdrop's snow that follows the frenzy.
#include "animations/ParticlesSystem.h"
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "board/FragmentAnimator.h"
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "board/MinoRenderResources.h"
#include "game/core/EngineMessages.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"
#include "gameplay/MatrixViewManager.h"
#include "gameplay/views/CoBlackBackgroundView.h"
#include "gameplay/views/CoFervoAnimatedMatrixView.h"
#include "runtime/GameTimeSystem.h"
#include "game/core/ParticlePreset.h"
#include "support/BoardMeshFixture.h"
#include "support/BuiltEngineFixture.h"
#include "support/TestMatrixEffect.h"
#include "animations/BasePowerUpAnimationView.h"
#include "animations/CoPowerUpAnimationView.h"
#include "game/powerups/MatrixAnimatorMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <cmath>
#include <set>

namespace {

using namespace Zazi::RivoriApp;
using namespace Zazi::RivoriCore;

// The matrix view as the game makes it, counting the bars and bursts it asks for.
class CountingMatrixView : public CoFervoAnimatedMatrixView {
public:
    using CoFervoAnimatedMatrixView::CoFervoAnimatedMatrixView;
    void OnLineFlash(int32_t line) override {
        ++mFlashes;
        CoFervoAnimatedMatrixView::OnLineFlash(line);
    }
    void OnLineBurst(int32_t line) override {
        ++mBursts;
        CoFervoAnimatedMatrixView::OnLineBurst(line);
    }
    void OnShineFlash() override {
        ++mShines;
        CoFervoAnimatedMatrixView::OnShineFlash();
    }
    int mFlashes = 0;
    int mBursts = 0;
    int mShines = 0;
};

class BoardEffectsTest : public TestSupport::BuiltEngineFixture {
protected:
    void SetUp() override {
        TestSupport::BuiltEngineFixture::SetUp();
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(640, 1136);
        Layout::SetMatrixColumns(10);
        MeshManager* meshes = MeshManager::GetInstance();
        meshes->SetLayer(CoMatrixView::kFaceLayer, kBlendAlpha, 0, true, true);
        meshes->SetLayer(CoMatrixView::kGlowLayer, kBlendAdditive, 0, true, true);
        meshes->SetLayer(CoAnimatedMatrixView::kTrailLayer, kBlendAdditive, 0, true, true);
        meshes->SetLayer(CoAnimatedMatrixView::kLineLayer, kBlendAdditive, 0, true, true);
        MinoRenderResources::GetInstance()->Init();
        Build();
        mManager = std::make_unique<MatrixViewManager>(mEngine.get());
        mManager->Activate();
        mView = std::make_unique<CountingMatrixView>(mEngine.get(), mManager.get(), true);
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
            mView->Deactivate();
            mView->Release();
            mView.reset();
        }
        mManager.reset();
        MinoRenderResources::DestroyInstance();
        TestSupport::BuiltEngineFixture::TearDown();
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(0, 0);
    }
    void Pass() { mView->Tick(0, 30); }
    // Starts the game and runs the engine until its first piece falls.
    const Quadrel* StartPlay() {
        uint32_t seed = 7;
        mEngine->HandleAction(kMsgActionStartGame, &seed);
        mEngine->HandleAction(kMsgActionResumePlay, nullptr);
        for (int i = 0; i < 3000 && !mEngine->GetQuadrelManager()->GetCurrent(); ++i) {
            mNow += 16;
            mEngine->Update(mNow, 16);
        }
        return mEngine->GetQuadrelManager()->GetCurrent();
    }
    int ShownTrails() const {
        int shown = 0;
        for (int32_t j = 0; j < CoAnimatedMatrixView::kTrailCount; ++j) shown += mView->IsTrailQuadShown(j) ? 1 : 0;
        return shown;
    }
    static void FlashRows(int rows) {
        LineClearInfo record;
        for (int row = 0; row < rows; ++row) record.AddClearedRow(row);
        EngineMessaging::Send(kMsgLineFlashRows, &record);
    }

    TestSupport::BoardMeshScope mBoard;
    std::unique_ptr<MatrixViewManager> mManager;
    std::unique_ptr<CountingMatrixView> mView;
    int64_t mNow = 0;
};

TEST_F(BoardEffectsTest, AHardDropLeavesOneTrailPerColumnOfThePieceUntilTheCellAboveFills) {
    const Quadrel* piece = StartPlay();
    ASSERT_NE(piece, nullptr);
    std::set<int32_t> columns;
    for (int32_t m = 0; m < 4; ++m) columns.insert(piece->GetCellColumn(m));
    int32_t zero = 0;
    mEngine->HandleAction(kMsgActionHardDrop, &zero);
    for (int i = 0; i < 10 && !mEngine->GetMatrix()->GetLastPlacedMino(3); ++i) {
        mNow += 16;
        mEngine->Update(mNow, 16);
    }
    ASSERT_NE(mEngine->GetMatrix()->GetLastPlacedMino(3), nullptr) << "the piece locked";
    EXPECT_TRUE(mView->IsLockFlashing());
    Pass();
    // Only the top mino of each column the piece covers has an empty cell above it.
    EXPECT_EQ(ShownTrails(), static_cast<int>(columns.size()));
    EXPECT_TRUE(mView->IsTrailShown());
    // Each trail is a block wide over one of the piece's columns and rises cells high above it.
    MeshManager* meshes = MeshManager::GetInstance();
    const int32_t cell = Layout::GetCellSize();
    for (int32_t j = 0; j < CoAnimatedMatrixView::kTrailCount; ++j) {
        if (!mView->IsTrailQuadShown(j)) continue;
        const int32_t trail = mView->GetTrailFragment() + j;
        const float left = meshes->GetFragmentBound(trail, MeshManager::kLeft);
        EXPECT_NEAR(meshes->GetFragmentBound(trail, MeshManager::kRight) - left, cell, 1.0f) << "trail " << j;
        const int32_t column = static_cast<int32_t>(std::lround((left - Layout::GetMatrixLeftX()) / cell));
        EXPECT_TRUE(columns.count(column)) << "trail " << j << " over column " << column;
        const float rise = meshes->GetFragmentBound(trail, MeshManager::kBottom) - meshes->GetFragmentBound(trail, MeshManager::kTop);
        EXPECT_GE(rise, 2.0f * cell) << "trail " << j;
        const int32_t top = mEngine->GetMatrix()->GetColumnTop(column);
        EXPECT_NEAR(meshes->GetFragmentBound(trail, MeshManager::kBottom), Layout::GetMatrixTopEdgeY() + (19 - top) * cell, 1.0f)
            << "trail " << j << " stands on its column's top mino";
    }
    // A mino dropped on top of one column puts its trail out, and only that one.
    const int32_t column = *columns.begin();
    const int32_t top = mEngine->GetMatrix()->GetColumnTop(column);
    ASSERT_GE(top, 0);
    ASSERT_NE(mEngine->GetMatrix()->CreateAt(Mino::kKindNormal, column, top + 1), nullptr);
    Pass();
    EXPECT_EQ(ShownTrails(), static_cast<int>(columns.size()) - 1);
    // The lock flash is over after the first pass that takes it past 200 ms.
    for (int i = 0; i < 10 && mView->IsLockFlashing(); ++i) Pass();
    EXPECT_FALSE(mView->IsLockFlashing());
}

TEST_F(BoardEffectsTest, ClearsOfUpToSevenRowsBurstAndLargerOnesOnlyFlash) {
    mView->Show();
    struct Case {
        int mRows;
        int mBars;
        int mBursts;
    };
    const Case cases[] = {{1, 1, 1}, {4, 4, 4}, {7, 7, 7}, {8, 8, 0}, {25, 20, 0}};
    MeshManager* meshes = MeshManager::GetInstance();
    FragmentAnimator& animator = meshes->GetFragmentAnimator();
    const int32_t cell = Layout::GetCellSize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mRows);
        for (int32_t k = 0; k < CoAnimatedMatrixView::kLineCapacity; ++k) animator.Stop(mView->GetLineFragment() + k);
        mView->mFlashes = mView->mBursts = mView->mShines = 0;
        FlashRows(c.mRows);
        Pass();
        EXPECT_EQ(mView->mFlashes, c.mBars);
        EXPECT_EQ(mView->mBursts, c.mBursts);
        EXPECT_EQ(mView->GetClearedRowCount(), c.mBars);
        EXPECT_EQ(mView->mShines, 1);
        // A flash bar plays on every cleared row, across the matrix from edge to edge and one
        // cell high on its row; no other bar plays.
        for (int32_t k = 0; k < CoAnimatedMatrixView::kLineCapacity; ++k) {
            const int32_t bar = mView->GetLineFragment() + k;
            EXPECT_EQ(animator.IsAnimating(bar), k < c.mBars) << "bar " << k;
            if (k >= c.mBars) continue;
            EXPECT_TRUE(meshes->IsFragmentShown(bar)) << "bar " << k;
            EXPECT_NEAR(meshes->GetFragmentBound(bar, MeshManager::kLeft), Layout::GetMatrixLeftX(), 1.0f) << "bar " << k;
            EXPECT_NEAR(meshes->GetFragmentBound(bar, MeshManager::kRight), Layout::GetMatrixRightX(), 1.0f) << "bar " << k;
            EXPECT_NEAR(meshes->GetFragmentBound(bar, MeshManager::kTop), Layout::GetMatrixTopEdgeY() + (19 - k) * cell, 1.0f)
                << "bar " << k;
            EXPECT_NEAR(meshes->GetFragmentBound(bar, MeshManager::kBottom), Layout::GetMatrixTopEdgeY() + (20 - k) * cell, 1.0f)
                << "bar " << k;
        }
        // The bars follow the board on later passes but play once.
        Pass();
        EXPECT_EQ(mView->mFlashes, c.mBars);
        EXPECT_EQ(mView->mBursts, c.mBursts);
    }
}

// A finished view of one power-up type: it takes that type's start requests.
class TakingView : public BasePowerUpAnimationView {
public:
    using BasePowerUpAnimationView::BasePowerUpAnimationView;
    int32_t GetCategory() override { return Zazi::VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }
    int32_t GetTypeId() override { return 5; }
    void Reset() override {}
};

TEST_F(BoardEffectsTest, AStartRequestGoesToTheViewThatTakesItAndOnlyAnUntakenOneToTheHeadlessPlayer) {
    mView->BuildView();
    ASSERT_NE(mView->GetAnimations(), nullptr);
    Zazi::VududaDezor::MatrixAnimatorDetails details;
    details.mKind = Zazi::VududaDezor::MatrixAnimatorDetails::kKindPowerUp;
    details.mTypeId = 5;
    TestSupport::TestMatrixEffect effect(1, mEngine.get(), details);
    // No view of the container takes the effect: the headless player gets it.
    EngineMessaging::Send(Zazi::VududaDezor::kMsgEffectRequestView, &effect);
    EXPECT_EQ(mView->GetDriverRequestCount(), 1);
    // A view for it joins the container: it keeps the effect, the headless player is not asked.
    auto* taking = new TakingView(mEngine.get(), mManager.get());
    mView->GetAnimations()->AddChild(taking);
    taking->Activate();
    EngineMessaging::Send(Zazi::VududaDezor::kMsgEffectRequestView, &effect);
    EXPECT_TRUE(taking->IsStarted());
    EXPECT_EQ(taking->GetAnimator(), &effect);
    EXPECT_EQ(mView->GetDriverRequestCount(), 1);
    taking->Deactivate();
}

class SnowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(EngineMessaging::CreateServer());
        Zazi::GameFoundation::GameTimeSystem::CreateInstance();
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(640, 1136);
    }
    void TearDown() override {
        Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
        CoBlackBackgroundView::SetSnowEnabled(false);
        EngineMessaging::DestroyServer();
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(0, 0);
    }
    static void Frenzy(bool on) { EngineMessaging::Send(kMsgFrenzyBegins, &on); }

    TestSupport::BoardMeshScope mBoard;
};

TEST_F(SnowTest, TheFrenzyDoublesTheSnowAndItsEndRestoresExactlyTheCalmSnow) {
    CoBlackBackgroundView::SetSnowEnabled(true);
    CoBlackBackgroundView view;
    ParticlesSystem* snow = view.GetSnow();
    ASSERT_NE(snow, nullptr);
    view.Init();
    MeshManager::GetInstance()->Prepare();
    view.Activate();
    view.Open();
    EXPECT_TRUE(snow->isEmitting());
    const float calmGravity = snow->GetGravityY();
    const int32_t calmMin = snow->GetRateMin();
    const int32_t calmMax = snow->GetRateMax();
    EXPECT_EQ(calmMin, ParticlePreset::GetRateMin(CoBlackBackgroundView::kSnowPreset));
    EXPECT_EQ(calmMax, ParticlePreset::GetRateMax(CoBlackBackgroundView::kSnowPreset));
    EXPECT_GT(calmGravity, 0.0f) << "flakes fall down the screen";
    Frenzy(true);
    EXPECT_FLOAT_EQ(snow->GetGravityY(), 3.0f * calmGravity);
    EXPECT_EQ(snow->GetRateMin(), 2 * calmMin);
    EXPECT_EQ(snow->GetRateMax(), 2 * calmMax);
    Frenzy(false);
    EXPECT_EQ(snow->GetGravityY(), calmGravity);
    EXPECT_EQ(snow->GetRateMin(), calmMin);
    EXPECT_EQ(snow->GetRateMax(), calmMax);
    // Showing it twice registers it once; hiding it stops the snow and the frenzy is not heard.
    view.Show();
    EXPECT_TRUE(view.IsRegistered());
    view.Close(false);
    EXPECT_FALSE(view.IsRegistered());
    EXPECT_FALSE(snow->isEmitting());
    Frenzy(true);
    EXPECT_EQ(snow->GetRateMin(), calmMin);
    view.Release();
}

TEST_F(SnowTest, WithoutTheHolidaySwitchThereIsOnlyTheBlackQuad) {
    CoBlackBackgroundView view;
    EXPECT_EQ(view.GetSnow(), nullptr);
    view.Init();
    MeshManager::GetInstance()->Prepare();
    view.Activate();
    view.Open();
    EXPECT_TRUE(view.GetQuad().IsShown());
    EXPECT_EQ(view.GetQuad().GetColor(), 0xFF000000u);
    // The whole screen, not a quarter of it round the top-left corner.
    EXPECT_FLOAT_EQ(view.GetQuad().GetX(), Layout::GetCenterXf());
    EXPECT_FLOAT_EQ(view.GetQuad().GetY(), Layout::GetCenterYf());
    EXPECT_FLOAT_EQ(view.GetQuad().GetWidth(), static_cast<float>(Layout::GetPortraitWidth()));
    EXPECT_FLOAT_EQ(view.GetQuad().GetHeight(), static_cast<float>(Layout::GetPortraitHeight()));
    bool on = true;
    EXPECT_FALSE(view.HandleMessage(kMsgFrenzyBegins, &on));
    EXPECT_FALSE(view.IsRegistered());
    view.Close(false);
    EXPECT_FALSE(view.GetQuad().IsShown());
    view.Release();
}

} // namespace
