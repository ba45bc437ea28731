// The one-touch ghosts over the board kit's merged meshes on a recording driver, with a real
// engine in one-touch play: what the offered placements look like, and what press, drag and
// release scripts on them ask of the engine.
#include "animations/ParticlePool.h"
#include "animations/ParticlesSystem.h"
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "app/TouchEventListener.h"
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "board/MinoRenderResources.h"
#include "game/core/EngineMessages.h"
#include "game/core/OneInputControlGhost.h"
#include "game/core/OneInputTimeLimits.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "gameplay/GamePlayMessages.h"
#include "gameplay/MatrixViewManager.h"
#include "gameplay/views/CoClickableGhostView.h"
#include "gameplay/views/CoGhostChoicesView.h"
#include "runtime/GameMessaging.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/MessageServer.h"
#include "support/BoardMeshFixture.h"
#include "support/BuiltEngineFixture.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;
using namespace Zazi::RivoriCore;

// What the views asked of the engine: the id and the first two ints of the payload, copied
// while the payload lives.
struct SentAction {
    uint32_t mId;
    int32_t mValue;
    bool operator==(const SentAction& other) const { return mId == other.mId && mValue == other.mValue; }
};

class ActionLog : public Zazi::Messaging::IHandler {
public:
    bool HandleMessage(unsigned int id, void* data) override {
        mSent.push_back(SentAction{id, GetPayloadInt(data)});
        return false;
    }
    std::vector<SentAction> Take() { return std::exchange(mSent, {}); }

private:
    std::vector<SentAction> mSent;
};

std::ostream& operator<<(std::ostream& out, const SentAction& action) {
    return out << "{" << action.mId << ", " << action.mValue << "}";
}

class GhostChoicesViewTest : public TestSupport::BuiltEngineFixture {
protected:
    static constexpr int32_t kChoices = 3;

    void SetUp() override {
        TestSupport::BuiltEngineFixture::SetUp();
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(640, 1136);
        Layout::SetMatrixColumns(10);
        mSavedQuantity = OneInputTimeLimits::GetInstance()->GetChoiceQuantityOverride();
        OneInputTimeLimits::GetInstance()->SetChoiceQuantityOverride(kChoices);
        MeshManager* meshes = MeshManager::GetInstance();
        meshes->SetLayer(CoClickableGhostView::kFaceLayer, kBlendAlpha, 0, true, true);
        meshes->SetLayer(CoClickableGhostView::kWhiteLayer, kBlendAlpha, 0, true, true);
        meshes->SetLayer(CoClickableGhostView::kGlowLayer, kBlendAdditive, 0, true, true);
        MinoRenderResources::GetInstance()->Init();
        mSession.SetUsingOneInput(true);
        Build();
        mManager = std::make_unique<MatrixViewManager>(mEngine.get());
        mManager->Activate();
    }

    // The choices view with its ghosts, built into the meshes, open and marked. Fragments
    // allocated before it on the white layer are the test's.
    void MakeView() {
        mView = std::make_unique<CoGhostChoicesView>(mEngine.get(), mManager.get());
        mView->Init();
        MeshManager* meshes = MeshManager::GetInstance();
        meshes->Prepare();
        meshes->EnableDrawing();
        mView->Activate();
        mView->Open();
        mView->RunOpenedHooks();
        for (uint32_t id : {kMsgActionOneTouchChoose, kMsgActionOneTouchRecycle, kMsgActionOneTouchColumn})
            EngineMessaging::GetServer()->AddHandler(&mActions, id, false, 0);
    }

    void TearDown() override {
        if (Zazi::Messaging::Server* server = EngineMessaging::GetServer()) server->RemoveHandlerFromAll(&mActions);
        if (mView) {
            mView->Deactivate();
            mView->Release();
            mView.reset();
        }
        mManager.reset();
        if (ParticlePool::HasInstance()) ParticlePool::DestroyInstance();
        MinoRenderResources::DestroyInstance();
        OneInputTimeLimits::GetInstance()->SetChoiceQuantityOverride(mSavedQuantity);
        TestSupport::BuiltEngineFixture::TearDown();
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(0, 0);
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

    // Offers a placement in one slot, as the engine's one-touch state does.
    static void Offer(int32_t slot, int32_t column, int32_t row) {
        OneInputControlGhost ghost(static_cast<int8_t>(slot), slot, column, row, 0, false);
        EngineMessaging::Send(kMsgOneTouchChoiceOffered, &ghost);
    }

    // Three ghosts side by side on the floor, far apart, drawn once.
    void OfferThreeApart() {
        EngineMessaging::Send(kMsgGhostViewsReset, nullptr);
        Offer(0, 0, 0);
        Offer(1, 4, 0);
        Offer(2, 7, 0);
        mView->Tick(0, 30);
        mActions.Take();
    }

    // The screen centre of a ghost's first cell.
    static void CellCentre(const CoClickableGhostView& ghost, int32_t index, int32_t& x, int32_t& y) {
        const CoClickableGhostView::Cell& cell = ghost.GetCell(index);
        x = Layout::GetMatrixLeftX() + cell.mColumn * Layout::GetBlockSize() + Layout::GetBlockSize() / 2;
        y = Layout::GetMatrixTopEdgeY() + (MatrixViewManager::kInitialRow - cell.mRow) * Layout::GetCellSize() +
            Layout::GetCellSize() / 2;
    }

    static bool IsCollapsed(const MergedVertex* quad) {
        for (int k = 0; k < 7; ++k) {
            if (quad[k].mX != 0 || quad[k].mY != 0) return false;
        }
        return true;
    }

    TestSupport::BoardMeshScope mBoard;
    std::unique_ptr<MatrixViewManager> mManager;
    std::unique_ptr<CoGhostChoicesView> mView;
    ActionLog mActions;
    int32_t mSavedQuantity = 0;
};

TEST_F(GhostChoicesViewTest, TheEnginesOfferedPlacementsAreDrawnWhereTheLayoutPutsThem) {
    MakeView();
    ASSERT_EQ(mView->GetGhostCount(), kChoices);
    const Quadrel* piece = StartPlay();
    ASSERT_NE(piece, nullptr);
    mView->Tick(0, 30);
    const int32_t cell = Layout::GetCellSize();
    const int32_t block = Layout::GetBlockSize();
    const float quad = static_cast<float>(cell) / 0.8333333f;
    int32_t shown = 0;
    for (int32_t g = 0; g < kChoices; ++g) {
        const CoClickableGhostView* ghost = mView->GetGhost(g);
        if (!ghost->IsChoiceShown()) continue;
        ++shown;
        const OneInputControlGhost& choice = ghost->GetChoice();
        for (int32_t i = 0; i < 4; ++i) {
            const CoClickableGhostView::Cell& c = ghost->GetCell(i);
            bool matchesPiece = false;
            for (int32_t m = 0; m < 4; ++m) {
                const CellPosition offset = piece->GetCellOffset(choice.mOrientation, m);
                matchesPiece |= c.mColumn == choice.mColumn + offset.mColumn && c.mRow == choice.mRow + offset.mRow;
            }
            EXPECT_TRUE(matchesPiece) << "ghost " << g << " cell " << i;
            // A full quad: its lower right corner one quad from the cell's upper left corner.
            const MergedVertex* face = ghost->FaceVertices(i);
            const float x = static_cast<float>(Layout::GetMatrixLeftX() + c.mColumn * block);
            const float y = static_cast<float>(Layout::GetMatrixTopEdgeY() + (19 - c.mRow) * cell);
            EXPECT_NEAR(face[3].mX, x + quad, 1.0f) << "ghost " << g << " cell " << i;
            EXPECT_NEAR(face[3].mY, y + quad, 1.0f) << "ghost " << g << " cell " << i;
            EXPECT_NEAR(face[1].mY, y, 1.0f) << "a fresh choice is full: ghost " << g;
        }
    }
    EXPECT_GE(shown, 1) << "one-touch play offers at least one placement";
}

TEST_F(GhostChoicesViewTest, TheGhostDrainsFromTheTopAsTheTimeToChooseRunsOut) {
    MakeView();
    ASSERT_NE(StartPlay(), nullptr);
    EngineMessaging::Send(kMsgGhostViewsReset, nullptr);
    // Upright in its rotation of four rows or flat: the drain is counted over the rows it spans.
    Offer(0, 4, 0);
    const CoClickableGhostView* ghost = mView->GetGhost(0);
    mView->Tick(0, 30);
    ASSERT_TRUE(ghost->IsChoiceShown());
    int32_t lowest = ghost->GetCell(0).mRow;
    int32_t highest = lowest;
    for (int32_t i = 0; i < 4; ++i) {
        lowest = std::min(lowest, ghost->GetCell(i).mRow);
        highest = std::max(highest, ghost->GetCell(i).mRow);
    }
    const int32_t rows = highest - lowest + 1;
    const int32_t cell = Layout::GetCellSize();
    for (float fraction : {1.0f, 0.0f, 0.5f, 0.25f}) {
        EngineMessaging::Send(kMsgOneTouchTimeLeftFraction, &fraction);
        mView->Tick(0, 30);
        const float fill = fraction * static_cast<float>(rows);
        const int32_t fillRow = lowest + static_cast<int32_t>(std::floor(fill));
        const int32_t crop = static_cast<int32_t>(std::floor(cell * (1.0f - (fill - std::floor(fill))) + 0.5f));
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t row = ghost->GetCell(i).mRow;
            const MergedVertex* face = ghost->FaceVertices(i);
            const int32_t top = Layout::GetMatrixTopEdgeY() + (19 - row) * cell;
            if (row < fillRow) {
                EXPECT_EQ(face[1].mY, top) << "full below the fill row, fraction " << fraction << " cell " << i;
            } else if (row == fillRow && crop < cell) {
                EXPECT_EQ(face[1].mY, top + crop) << "cropped in the fill row, fraction " << fraction << " cell " << i;
            } else {
                EXPECT_TRUE(IsCollapsed(face)) << "gone above the fill row, fraction " << fraction << " cell " << i;
            }
        }
    }
}

TEST_F(GhostChoicesViewTest, TapsPressesAndReleasesAskTheEngineForWhatTheFingerMeant) {
    MakeView();
    ASSERT_NE(StartPlay(), nullptr);
    const int32_t cell = Layout::GetCellSize();

    // A tap two cells or more from every ghost selects nothing; its release cycles the choices.
    OfferThreeApart();
    const int32_t farX = Layout::GetMatrixLeftX() + Layout::GetBlockSize() / 2;
    const int32_t farY = Layout::GetMatrixTopEdgeY() + cell / 2;
    EXPECT_FALSE(mView->OnPointerDown(farX, farY));
    EXPECT_EQ(mView->GetSelectedGhost(), -1);
    EXPECT_TRUE(mView->OnPointerUp(farX, farY));
    EXPECT_EQ(mActions.Take(), (std::vector<SentAction>{{kMsgActionOneTouchRecycle, 0}}));

    // A tap on a ghost selects it, hides the others and confirms it on release.
    OfferThreeApart();
    int32_t x = 0;
    int32_t y = 0;
    CellCentre(*mView->GetGhost(1), 0, x, y);
    EXPECT_TRUE(mView->OnPointerDown(x, y));
    EXPECT_EQ(mView->GetSelectedGhost(), 1);
    EXPECT_FALSE(mView->GetGhost(0)->IsChoiceShown());
    EXPECT_FALSE(mView->GetGhost(2)->IsChoiceShown());
    EXPECT_TRUE(mView->GetGhost(1)->IsChoiceShown());
    EXPECT_TRUE(mView->OnPointerUp(x, y));
    EXPECT_EQ(mActions.Take(), (std::vector<SentAction>{{kMsgActionOneTouchChoose, 1}}));
    EXPECT_FALSE(mView->CanChoose()) << "a confirmed piece takes no second choice";
    EXPECT_FALSE(mView->OnPointerDown(x, y));
    mView->OnPointerUp(x, y);
    EXPECT_TRUE(mActions.Take().empty());

    // A ghost dragged off the board is dimmed; releasing it cycles instead of choosing.
    OfferThreeApart();
    CellCentre(*mView->GetGhost(2), 0, x, y);
    ASSERT_TRUE(mView->OnPointerDown(x, y));
    const int32_t offBoard = Layout::GetMatrixLeftX() + Layout::GetMatrixWidth() + CoGhostChoicesView::kEdgeSnap + 5;
    mView->OnPointerMove(offBoard, y);
    EXPECT_TRUE(mView->GetGhost(2)->IsDimmed());
    mView->OnPointerUp(offBoard, y);
    EXPECT_EQ(mActions.Take(), (std::vector<SentAction>{{kMsgActionOneTouchRecycle, 0}}));
}

// Where a press lies and which ghost it takes: a press less than a column left of the matrix
// lies in no column (not in column 0), and the nearest ghost still offered takes the press, a
// ghost no longer shown neither winning it nor making it fail.
TEST_F(GhostChoicesViewTest, APressTakesTheNearestGhostStillOfferedInTheColumnUnderIt) {
    MakeView();
    ASSERT_NE(StartPlay(), nullptr);
    const int32_t block = Layout::GetBlockSize();
    OfferThreeApart();
    int32_t x = 0;
    int32_t y = 0;
    CellCentre(*mView->GetGhost(0), 0, x, y);
    struct ColumnCase {
        int32_t mX;
        int32_t mColumn;
    };
    const int32_t left = Layout::GetMatrixLeftX();
    for (const ColumnCase& c : {ColumnCase{left - block / 2, -1}, ColumnCase{left - 1, -1}, ColumnCase{left, 0},
                                ColumnCase{left + block - 1, 0}, ColumnCase{left + block, 1}}) {
        mView->OnPointerDown(c.mX, y);
        EXPECT_EQ(mView->GetTouchedColumn(), c.mColumn) << "a press at x " << c.mX - left << " from the matrix's edge";
        mView->OnPointerUp(c.mX, y);
        mActions.Take();
        OfferThreeApart();
    }

    // Ghost 2 offered a column right of ghost 1, which is then no longer shown: a press on
    // ghost 1's cell goes to ghost 2.
    EngineMessaging::Send(kMsgGhostViewsReset, nullptr);
    Offer(0, 0, 0);
    Offer(1, 4, 0);
    Offer(2, 5, 0);
    mView->Tick(0, 30);
    mActions.Take();
    mView->GetGhost(1)->SetChoiceShown(false);
    ASSERT_FALSE(mView->GetGhost(1)->IsLive());
    ASSERT_TRUE(mView->GetGhost(2)->IsLive());
    CellCentre(*mView->GetGhost(1), 0, x, y);
    EXPECT_TRUE(mView->OnPointerDown(x, y)) << "a ghost no longer shown does not make the press fail";
    EXPECT_EQ(mView->GetSelectedGhost(), 2) << "the nearest ghost still offered takes the press";
    mView->OnPointerUp(x, y);
    EXPECT_EQ(mActions.Take(), (std::vector<SentAction>{{kMsgActionOneTouchChoose, 2}}));
}

TEST_F(GhostChoicesViewTest, ADragSendsOneColumnRequestPerColumnItEntersWellInside) {
    MakeView();
    ASSERT_NE(StartPlay(), nullptr);
    OfferThreeApart();
    const float scale = Layout::GetUiScale();
    const int32_t block = Layout::GetBlockSize();
    const int32_t left = Layout::GetMatrixLeftX();
    int32_t x = 0;
    int32_t y = 0;
    CellCentre(*mView->GetGhost(0), 0, x, y);
    ASSERT_TRUE(mView->OnPointerDown(x, y));
    const int32_t startColumn = mView->GetTouchedColumn();
    // Short of the drag distance: nothing.
    mView->OnPointerMove(x + static_cast<int32_t>(CoGhostChoicesView::kDragStart * scale) - 1, y);
    EXPECT_TRUE(mActions.Take().empty());
    struct Step {
        int32_t mX;
        std::vector<SentAction> mSent;
    };
    const auto margin = static_cast<int32_t>(CoGhostChoicesView::kColumnMargin * scale);
    const auto centreOf = [&](int32_t column) { return left + column * block + block / 2; };
    const Step steps[] = {
        // Well inside the next column.
        {centreOf(startColumn + 2), {{kMsgActionOneTouchColumn, startColumn + 2}}},
        // Still in that column: nothing more.
        {centreOf(startColumn + 2) + 2, {}},
        // On the border of the next column, within the margin: not yet.
        {left + (startColumn + 3) * block + margin / 2, {}},
        // Well inside it.
        {centreOf(startColumn + 3), {{kMsgActionOneTouchColumn, startColumn + 3}}},
        // Back two columns at once: one request.
        {centreOf(startColumn + 1), {{kMsgActionOneTouchColumn, startColumn + 1}}},
    };
    for (const Step& step : steps) {
        mView->OnPointerMove(step.mX, y);
        EXPECT_EQ(mActions.Take(), step.mSent) << "finger at " << step.mX;
    }
    EXPECT_EQ(mView->GetSelectedGhost(), 0);
}

TEST_F(GhostChoicesViewTest, DisabledChoicesIgnoreTouchesAndTargetingReportsAMiss) {
    MakeView();
    ASSERT_NE(StartPlay(), nullptr);
    OfferThreeApart();
    int32_t x = 0;
    int32_t y = 0;
    CellCentre(*mView->GetGhost(1), 0, x, y);
    uint8_t off = 0;
    EngineMessaging::Send(kMsgTutorialGhostsClickable, &off);
    EXPECT_FALSE(mView->OnPointerDown(x, y));
    EXPECT_FALSE(mView->OnPointerUp(x, y));
    EXPECT_TRUE(mActions.Take().empty());
    uint8_t on = 1;
    EngineMessaging::Send(kMsgTutorialGhostsClickable, &on);

    TestSupport::RecordingHandler missed;
    ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator()));
    Zazi::Messaging::Server* game = Zazi::GameFoundation::GameMessaging::GetServer();
    game->AddHandler(&missed, kGameMsgGhostTapMissed, false, 0);
    EngineMessaging::Send(Zazi::VududaDezor::kMsgEffectSuspendGame, nullptr);
    EXPECT_TRUE(mView->IsTargeting());
    const int32_t farX = Layout::GetMatrixLeftX() + Layout::GetBlockSize() / 2;
    const int32_t farY = Layout::GetMatrixTopEdgeY() + Layout::GetCellSize() / 2;
    EXPECT_FALSE(mView->OnPointerDown(farX, farY));
    mView->OnPointerUp(farX, farY);
    EXPECT_EQ(missed.GetCallCount(), 1);
    EXPECT_TRUE(mActions.Take().empty()) << "a miss in targeting mode cycles nothing";
    game->RemoveHandler(&missed, kGameMsgGhostTapMissed, Zazi::Messaging::Server::kAnyPriority);
    Zazi::GameFoundation::GameMessaging::DestroyServer();
}

TEST_F(GhostChoicesViewTest, TheWhiteRunIsWrittenFromItsOwnFirstVertex) {
    // Another user of the white layer comes first, so the white run does not start where the
    // face run starts.
    MeshManager* meshes = MeshManager::GetInstance();
    int32_t other = meshes->AllocateFragments(CoClickableGhostView::kWhiteTexture, 18, 10,
                                              CoClickableGhostView::kWhiteLayer, 1, -1);
    ASSERT_GE(other, 0);
    MakeView();
    const CoClickableGhostView* ghost = mView->GetGhost(0);
    ASSERT_TRUE(ghost->IsBindingCurrent());
    const int32_t white = meshes->GetFirstVertex(ghost->GetWhiteFragment());
    ASSERT_NE(white, meshes->GetFirstVertex(ghost->GetFaceFragment()));
    for (int32_t slot = 0; slot < 4; ++slot) {
        const uint16_t* indices = ghost->WhiteIndices(slot);
        for (int32_t k = 0; k < 9; ++k) {
            EXPECT_GE(indices[k], white + slot * 7) << slot;
            EXPECT_LT(indices[k], white + slot * 7 + 7) << slot;
        }
    }
}

TEST_F(GhostChoicesViewTest, AGhostSparklesAtItsCellsWhileTheGlowKindAsksForIt) {
    MakeView();
    ASSERT_NE(StartPlay(), nullptr);
    const CoClickableGhostView* ghost = mView->GetGhost(0);
    ASSERT_NE(ghost->GetSparkle(0, 0), nullptr) << "particles are switched on in the tests";
    auto emitting = [&](int32_t set) {
        int32_t count = 0;
        for (int32_t cell = 0; cell < 4; ++cell) count += ghost->GetSparkle(set, cell)->isEmitting() ? 1 : 0;
        return count;
    };
    auto offer = [&](intptr_t kind) {
        EngineMessaging::Send(kMsgGhostChoicesStyle, MakePayloadWord(kind));
        EngineMessaging::Send(kMsgGhostViewsReset, nullptr);
        Offer(0, 4, 0);
        mView->Tick(0, 30);
    };
    // The ordinary look: no sparkles.
    offer(9);
    ASSERT_TRUE(ghost->IsChoiceShown());
    EXPECT_EQ(emitting(0) + emitting(1), 0);
    // A dealt run of I pieces: both sets, one emitter of each per cell.
    offer(14);
    EXPECT_TRUE(ghost->IsSparkling());
    EXPECT_EQ(emitting(0), 4);
    EXPECT_EQ(emitting(1), 4);
    // Back to the ordinary look, and a lock, each stop them.
    offer(9);
    EXPECT_EQ(emitting(0) + emitting(1), 0);
    offer(14);
    EngineMessaging::Send(kMsgQuadrelLocking, nullptr);
    EXPECT_EQ(emitting(0) + emitting(1), 0);
}

// A ghost near the top of the stack may reach above the board, where the power-up console
// stands. Its faces there are cut off by the board's depth mask; its glow, its sparkles and its
// digit, drawn without it, are left out there too: a cell above the board has none, and the digit
// stands over the cells on the board, or is not drawn when none is.
TEST_F(GhostChoicesViewTest, AGhostsCellsAboveTheBoardDrawNoGlowSparklesOrDigitThere) {
    MakeView();
    ASSERT_NE(StartPlay(), nullptr);
    CoClickableGhostView* ghost = mView->GetGhost(0);
    const auto glowing = [&](int32_t cell) {
        const uint16_t* indices = ghost->GlowIndices(cell);
        return std::any_of(indices, indices + 24, [](uint16_t index) { return index != 0; });
    };
    struct Case {
        const char* name;
        int32_t row;
    };
    const Case cases[] = {
        {"on the floor", 0}, {"the top row on the board, the next above", MatrixViewManager::kInitialRow + 1},
        {"every row above", MatrixViewManager::kInitialRow + 3}, {"back on the floor", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineMessaging::Send(kMsgGhostChoicesStyle, MakePayloadWord(14));
        EngineMessaging::Send(kMsgGhostViewsReset, nullptr);
        Offer(0, 4, c.row);
        mView->Tick(0, 30);
        ASSERT_TRUE(ghost->IsChoiceShown());
        int32_t onBoard = 0;
        int32_t lowest = INT32_MAX;
        for (int32_t cell = 0; cell < CoClickableGhostView::kCells; ++cell) {
            const bool above = ghost->GetCell(cell).mRow > MatrixViewManager::kInitialRow;
            int32_t x = 0;
            int32_t y = 0;
            CellCentre(*ghost, cell, x, y);
            if (!above) {
                ++onBoard;
                lowest = std::min(lowest, y - Layout::GetCellSize() / 2);
            }
            EXPECT_EQ(glowing(cell), !above) << "cell " << cell << " in row " << ghost->GetCell(cell).mRow;
            EXPECT_EQ(ghost->GetSparkle(0, cell)->isEmitting(), !above) << "cell " << cell;
        }
        const kelvstl::string16 digit = ghost->GetShownKeyDigit();
        EXPECT_EQ(digit.empty(), onBoard == 0);
        if (!digit.empty()) EXPECT_GT(ghost->GetKeyDigit().GetY(), static_cast<float>(lowest)) << "the digit stands over the cells on the board";
    }
    EngineMessaging::Send(kMsgGhostChoicesStyle, MakePayloadWord(9));
}

// The engine announces a shown placement again when the falling or moved piece can no longer
// reach it, or can again: the ghost showing that placement takes the new record (no longer
// dimmed), is hidden while out of reach, so that no key or tap picks it, and shown again once
// within reach; a ghost whose column, row or turn differs keeps its own.
TEST_F(GhostChoicesViewTest, AnAnnouncedPlacementIsTakenOnlyByTheGhostShowingIt) {
    MakeView();
    ASSERT_NE(StartPlay(), nullptr);
    struct Case {
        const char* name;
        int32_t column;
        int32_t row;
        int32_t orientation;
        bool reachable;
        bool taken;
    };
    // Ghost 1 stands in column 4 on the floor, unturned.
    const Case cases[] = {
        {"its placement", 4, 0, 0, true, true},
        {"another column", 5, 0, 0, true, false},
        {"another row", 4, 1, 0, true, false},
        {"another turn", 4, 0, 1, true, false},
        {"its placement, out of the piece's reach", 4, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OfferThreeApart();
        CoClickableGhostView* ghost = mView->GetGhost(1);
        ghost->SetDimmed(true);
        OneInputControlGhost announced(1, 1, c.column, c.row, c.orientation, c.reachable);
        EngineMessaging::Send(kMsgOneTouchChoiceAnnounced, &announced);
        EXPECT_EQ(ghost->IsDimmed(), !c.taken);
        EXPECT_EQ(ghost->GetChoice().mUsesHold, c.taken && c.reachable);
        EXPECT_FALSE(mView->GetGhost(0)->GetChoice().mUsesHold) << "the other ghosts keep theirs";
        EXPECT_FALSE(mView->GetGhost(2)->GetChoice().mUsesHold);
        // Dimmed or out of reach, it has no key's number: the key 2 then takes the ghost after it.
        const bool keyed = c.taken && c.reachable;
        EXPECT_EQ(mView->KeyNumberOf(1), keyed ? 1 : -1);
        EXPECT_EQ(ghost->IsLive(), !c.taken || c.reachable) << "an unreachable placement is not shown";
        int32_t pick = 1;
        EngineMessaging::Send(kMsgGhostChoose, &pick);
        EXPECT_EQ(mActions.Take(), (std::vector<SentAction>{{kMsgActionOneTouchChoose, keyed ? 1 : 2}}));
    }
    // Within reach again, it is shown and keyed again.
    OfferThreeApart();
    for (bool reachable : {false, true}) {
        OneInputControlGhost announced(1, 1, 4, 0, 0, reachable);
        EngineMessaging::Send(kMsgOneTouchChoiceAnnounced, &announced);
    }
    EXPECT_TRUE(mView->GetGhost(1)->IsLive());
    EXPECT_EQ(mView->KeyNumberOf(1), 1);
}

// While the first game is directed, a tap counts only in a cell the engine keeps open: in a
// closed column or a closed row it picks nothing, whichever ghost lies under it; once the mode
// is over the engine's closed cells no longer matter.
TEST_F(GhostChoicesViewTest, WhileDirectedATapPicksOnlyInTheOpenColumnsAndRows) {
    MakeView();
    ASSERT_NE(StartPlay(), nullptr);
    OfferThreeApart();
    const CoClickableGhostView::Cell shown = mView->GetGhost(1)->GetCell(0);
    struct Case {
        const char* name;
        uint8_t directedByte;
        int32_t openColumn;
        int32_t openRow;
        int32_t tapped;
        std::vector<SentAction> asked;
    };
    const Case cases[] = {
        {"the shown ghost in its open cell", 0, shown.mColumn, shown.mRow, 1, {{kMsgActionOneTouchChoose, 1}}},
        {"another ghost in a closed column", 0, shown.mColumn, shown.mRow, 0, {}},
        {"the shown ghost's column with its row closed", 0, shown.mColumn, shown.mRow + 5, 1, {}},
        {"the shown ghost's row with its column closed", 0, shown.mColumn + 1, shown.mRow, 1, {}},
        {"after the mode, a closed column", 1, shown.mColumn, shown.mRow, 0, {{kMsgActionOneTouchChoose, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t mode = c.directedByte;
        EngineMessaging::Send(kMsgOneTouchInputGate, &mode);
        mEngine->AllowOnlyColumns(c.openColumn, -1, -1);
        mEngine->AllowOnlyRows(c.openRow, -1, -1, -1);
        OfferThreeApart();
        int32_t x = 0;
        int32_t y = 0;
        CellCentre(*mView->GetGhost(c.tapped), 0, x, y);
        EXPECT_EQ(mView->OnPointerDown(x, y), !c.asked.empty());
        mView->OnPointerUp(x, y);
        EXPECT_EQ(mActions.Take(), c.asked);
    }
    mEngine->OpenAllColumnsAndRows();
}

// The keys number the ghosts a tap would take, in their slots' order (the key 1 the first, space
// the last of them), and each such ghost draws its key's digit: a ghost a tap would not take (the
// tutorial's hold on the listener, the ghosts switched off, a hidden or dimmed ghost, another ghost
// marked as the one to take, a directed game's closed cells, a pick already made) has no digit, the
// ghosts after it count on without it, and a key of no digit places nothing.
TEST_F(GhostChoicesViewTest, TheKeysNumberTheGhostsATapWouldTakeAndEachShowsItsDigit) {
    MakeView();
    ASSERT_NE(StartPlay(), nullptr);
    const bool createdTouches = !TouchEventListener::HasInstance();
    TouchEventListener* touches = TouchEventListener::GetInstance();
    const auto pick = [](int32_t number) { EngineMessaging::Send(kMsgGhostChoose, &number); };
    constexpr int32_t kSpace = CoGhostChoicesView::kLastKeyNumber;
    struct Case {
        const char* name;
        std::function<void()> hold;
        std::function<void()> release;
        // The digit each ghost shows ("" none), the key's number pressed and the slot it places
        // (-1 none).
        std::vector<std::u16string> digits;
        int32_t key;
        int32_t chosen;
    };
    uint8_t on = 1;
    uint8_t off = 0;
    uint8_t other = 0;
    // Directed play with only the column of one cell of one ghost open, and free play again.
    const auto directedOpening = [&](int32_t ghost, int32_t cell) {
        return [&, ghost, cell] {
            uint8_t directed = 0;
            EngineMessaging::Send(kMsgOneTouchInputGate, &directed);
            mEngine->AllowOnlyColumns(mView->GetGhost(ghost)->GetCell(cell).mColumn, -1, -1);
        };
    };
    const auto undirected = [&] {
        uint8_t free = 1;
        EngineMessaging::Send(kMsgOneTouchInputGate, &free);
        mEngine->OpenAllColumnsAndRows();
    };
    const auto none = [] {};
    const auto hideSecond = [&] { int32_t ghost = 1; EngineMessaging::Send(kMsgTutorialUnmarkGhost, &ghost); };
    const auto markEvery = [&] { int32_t every = 0; EngineMessaging::Send(kMsgTutorialMarkGhosts, &every); };
    const Case cases[] = {
        {"every ghost live, the key 2", none, none, {u"1", u"2", u"3"}, 1, 1},
        {"every ghost live, space", none, none, {u"1", u"2", u"3"}, kSpace, 2},
        {"every ghost live, the key 4", none, none, {u"1", u"2", u"3"}, 3, -1},
        {"touches held", [&] { touches->SetEnabled(false); }, [&] { touches->SetEnabled(true); }, {u"", u"", u""}, 0, -1},
        {"ghosts switched off", [&] { EngineMessaging::Send(kMsgTutorialGhostsClickable, &off); },
         [&] { EngineMessaging::Send(kMsgTutorialGhostsClickable, &on); }, {u"", u"", u""}, kSpace, -1},
        {"the second hidden, the key 2", hideSecond, markEvery, {u"1", u"", u"2"}, 1, 2},
        {"the second dimmed, the key 3", [&] { mView->GetGhost(1)->SetDimmed(true); }, [&] { mView->GetGhost(1)->SetDimmed(false); },
         {u"1", u"", u"2"}, 2, -1},
        {"the first marked, space", [&] { EngineMessaging::Send(kMsgTutorialHighlightGhost, &other); },
         [] { EngineMessaging::Send(kMsgTutorialClearHighlight, nullptr); }, {u"1", u"", u""}, kSpace, 0},
        {"directed, its cells closed", directedOpening(0, 0), undirected, {u"1", u"", u""}, 1, -1},
        {"directed, the second's cell open, the key 1", directedOpening(1, 3), undirected, {u"", u"1", u""}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OfferThreeApart();
        c.hold();
        mView->Tick(0, 30);
        for (int32_t slot = 0; slot < kChoices; ++slot) {
            const kelvstl::string16 shown = mView->GetGhost(slot)->GetShownKeyDigit();
            EXPECT_EQ(std::u16string(shown.c_str()), c.digits[static_cast<size_t>(slot)]) << "the digit of ghost " << slot;
        }
        pick(c.key);
        const std::vector<SentAction> asked =
            c.chosen < 0 ? std::vector<SentAction>{} : std::vector<SentAction>{{kMsgActionOneTouchChoose, c.chosen}};
        EXPECT_EQ(mActions.Take(), asked);
        c.release();
    }
    // Each digit stands over its own ghost, inside the box of its cells on the screen.
    OfferThreeApart();
    mView->Tick(0, 30);
    for (int32_t slot = 0; slot < kChoices; ++slot) {
        CoClickableGhostView* ghost = mView->GetGhost(slot);
        int32_t left = INT32_MAX, right = INT32_MIN, top = INT32_MAX, bottom = INT32_MIN;
        for (int32_t cell = 0; cell < CoClickableGhostView::kCells; ++cell) {
            int32_t x = 0;
            int32_t y = 0;
            CellCentre(*ghost, cell, x, y);
            left = std::min(left, x - Layout::GetBlockSize() / 2);
            right = std::max(right, x + Layout::GetBlockSize() / 2);
            top = std::min(top, y - Layout::GetCellSize() / 2);
            bottom = std::max(bottom, y + Layout::GetCellSize() / 2);
        }
        const float x = ghost->GetKeyDigit().GetX();
        const float y = ghost->GetKeyDigit().GetY();
        EXPECT_TRUE(x >= left && x <= right && y >= top && y <= bottom)
            << "ghost " << slot << "'s digit at " << x << "," << y << ", its cells " << left << ".." << right << " by " << top << ".." << bottom;
    }
    // Taken once: a second pick before the next offer asks for nothing, as a second tap, and the
    // digits go with the choice.
    OfferThreeApart();
    pick(2);
    EXPECT_EQ(mActions.Take(), (std::vector<SentAction>{{kMsgActionOneTouchChoose, 2}}));
    pick(0);
    EXPECT_TRUE(mActions.Take().empty());
    EXPECT_FALSE(mView->GetGhost(0)->IsChoiceShown()) << "the pick hides the others as a tap does";
    mView->Tick(0, 30);
    for (int32_t slot = 0; slot < kChoices; ++slot) EXPECT_TRUE(mView->GetGhost(slot)->GetShownKeyDigit().empty()) << slot;
    if (createdTouches) TouchEventListener::DestroyInstance();
}

} // namespace
