// The views beside the matrix over the board kit's merged meshes on a recording driver, with a
// real engine: the hold buttons and the held piece, the queue's previews and badges, the
// multiplier tab placed from the queue, and the recycle button placed from the hold.
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "app/TouchEventListener.h"
#include "board/Button.h"
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "board/MinoRenderResources.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/FervoScore.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelHold.h"
#include "game/core/QuadrelQueue.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "gameplay/GamePlayMessages.h"
#include "gameplay/GameSceneViewControllerBuilder.h"
#include "gameplay/views/CoFervoMultiplierView.h"
#include "gameplay/views/CoHoldView.h"
#include "gameplay/views/CoPlaybackControlsView.h"
#include "gameplay/views/CoQueueView.h"
#include "gameplay/views/CoRecycleButtonView.h"
#include "gameplay/views/PiecePreview.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/MessageServer.h"
#include "support/BoardMeshFixture.h"
#include "support/BuiltEngineFixture.h"
#include "support/ShippedTexts.h"
#include "board/TextGenerator.h"
#include "text/layout/LineLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include "support/TelemetrySink.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;
using namespace Zazi::RivoriCore;

// What a server carried: the id and, for the engine's int payloads, the int.
struct SideViewMessage {
    uint32_t mId;
    // Stays 0 in a log that does not read payloads, so such messages compare by id alone.
    int32_t mValue;
    bool operator==(const SideViewMessage& other) const { return mId == other.mId && mValue == other.mValue; }
};

// Lets a failed EXPECT_EQ on a message list print ids and values instead of raw bytes. GoogleTest
// finds it by argument-dependent lookup, so it has to stay in the same namespace as the struct.
std::ostream& operator<<(std::ostream& out, const SideViewMessage& message) {
    return out << "{" << message.mId << ", " << message.mValue << "}";
}

// Records what a messaging server delivers, in order of arrival, and returns false for every
// message. One log can be registered for several ids, which is why the id is stored with each
// entry.
class SideViewMessageLog : public Zazi::Messaging::IHandler {
public:
    explicit SideViewMessageLog(bool intPayload) : mIntPayload(intPayload) {}
    bool HandleMessage(unsigned int id, void* data) override {
        // The flag belongs to the whole log, not to a message: a log built with true may only be
        // registered for ids whose payload GetPayloadInt can read. With false the payload pointer
        // is never touched, so messages sent with a null payload are fine there.
        mSeen.push_back(SideViewMessage{id, mIntPayload ? GetPayloadInt(data) : 0});
        return false;
    }
    // Hands over the list and leaves an empty one behind, so each call returns only what arrived
    // since the last. The tests also call it and drop the result, to forget earlier messages
    // before the step they measure.
    std::vector<SideViewMessage> Take() { return std::exchange(mSeen, {}); }

private:
    bool mIntPayload;
    std::vector<SideViewMessage> mSeen;
};

// Holds the hold, recycle, queue and multiplier views over a real engine. SetUp prepares only the
// services around them; a test adjusts the session first and then calls MakeViews, because several
// choices, such as the number of previews, are set before the views are built.
class BoardSideViewsTest : public TestSupport::BuiltEngineFixture {
protected:
    void SetUp() override {
        TestSupport::BuiltEngineFixture::SetUp();
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(640, 1136);
        Layout::SetMatrixColumns(10);
        ASSERT_TRUE(Zazi::GameFoundation::GameTimeSystem::CreateInstance());
        ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator()));
        // The time system has to exist before this first step. It starts game time at 0, matching
        // mNow, and Tick carries on from there.
        Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(0, 1);
        // The click lock is static and outlives a test, so it is released here and again in
        // TearDown; otherwise a tap in one test could block the taps of the next.
        UI::Button::SetClickLock(false);
        MeshManager* meshes = MeshManager::GetInstance();
        for (int32_t layer : {55, 58, 78, 79}) meshes->SetLayer(layer, kBlendAlpha, 0, true, true);
        meshes->SetLayer(59, kBlendAdditive, 0, true, true);
        MinoRenderResources::GetInstance()->Init();
        UserProfile::GetInstance()->SetGameSession(&mSession);
        // Two slots, because MakeViews creates a hold view for slot 0 and one for slot 1. It is
        // set before any test can call Build.
        mSession.SetHoldSlotCount(2);
        // The coordinator gets a pointer to a member of this fixture, so TearDown takes it back
        // before the fixture dies.
        Zazi::RivoriApp::RivoriTelemetryCoordinator::SetEventSink(&mTelemetry);
        // A player record with no unlocks yet.
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(u"{\"Unlocks\": []}", u"PlayerData"));
    }

    // Takes things down from the outside in: message logs, then views, then the singletons and
    // servers the views work with. GoogleTest runs TearDown even when an ASSERT ended SetUp early,
    // so it has to cope with a half-built fixture.
    void TearDown() override {
        for (Zazi::Messaging::Server* server :
             {EngineMessaging::GetServer(), Zazi::GameFoundation::GameMessaging::GetServer()}) {
            // A server may be missing when SetUp stopped at one of its assertions. The logs are
            // members of the fixture, so no living server may keep a pointer to them.
            if (server) {
                server->RemoveHandlerFromAll(&mActions);
                server->RemoveHandlerFromAll(&mGameMessages);
            }
        }
        // The views are still deactivated and released against living servers, mesh resources and
        // time system; moving this below the destroy calls would pull those from under them.
        DropViews();
        Zazi::RivoriApp::RivoriTelemetryCoordinator::SetEventSink(nullptr);
        Zazi::RivoriApp::RivoriTelemetryCoordinator::DestroyInstance();
        MinoRenderResources::DestroyInstance();
        // The profile is a singleton and would otherwise keep pointing at this test's session.
        UserProfile::GetInstance()->SetGameSession(nullptr);
        Zazi::GameFoundation::GameMessaging::DestroyServer();
        Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
        TouchEventListener::DestroyInstance();
        UI::Button::SetClickLock(false);
        TestSupport::BuiltEngineFixture::TearDown();
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(0, 0);
    }

    // The side views as the scene makes them, in its order (hold before recycle, queue before
    // multiplier): built into the meshes, activated, opened and marked.
    void MakeViews() {
        // The engine is built first because the builder takes it. The views come back as raw
        // pointers that the fixture owns until DropViews deletes them.
        Build();
        GameSceneViewControllerBuilder builder(mEngine.get(), nullptr);
        mHold0 = static_cast<CoHoldView*>(builder.CreateHold(0));
        mHold1 = static_cast<CoHoldView*>(builder.CreateHold(1));
        mRecycle = static_cast<CoRecycleButtonView*>(builder.CreateRecycleButton(2));
        mQueue = static_cast<CoQueueView*>(builder.CreateQueue());
        mMultiplier = static_cast<CoFervoMultiplierView*>(builder.CreateMultiplier());
        // This order drives every later phase and each Tick; DropViews walks it backwards. The
        // recycle button is placed from the hold and the multiplier from the queue, so those two
        // have to come after the views they follow.
        mViews = {mHold0, mHold1, mRecycle, mQueue, mMultiplier};
        // Each phase finishes for all views before the next one starts: every view adds its parts
        // in Init, and only then are the shared meshes prepared and drawing enabled.
        for (CoBaseView* view : mViews) view->Init();
        MeshManager::GetInstance()->Prepare();
        MeshManager::GetInstance()->EnableDrawing();
        for (CoBaseView* view : mViews) view->Activate();
        for (CoBaseView* view : mViews) {
            view->Open();
            view->RunOpenedHooks();
        }
        Zazi::Messaging::Server* engine = EngineMessaging::GetServer();
        // The logs join only after the views have opened, so messages sent while opening are not
        // recorded. The action log hears two engine ids and the other log only the cycle sound.
        for (uint32_t id : {kMsgActionHold, kMsgActionOneTouchRecycle}) engine->AddHandler(&mActions, id, false, 0);
        Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&mGameMessages, kGameMsgCycleSound, false, 0);
    }

    // Deletes in reverse order of creation and empties the list, so a second call does nothing;
    // the label tests rely on that. The named pointers such as mHold0 are not reset and must not
    // be used until MakeViews sets them again.
    void DropViews() {
        for (auto it = mViews.rbegin(); it != mViews.rend(); ++it) {
            (*it)->Deactivate();
            (*it)->Release();
            delete *it;
        }
        mViews.clear();
    }

    // One frame of 30 ms. The time system moves first, so the views are ticked with game time
    // already at the new mNow. The clock is not reset when a test builds its views a second time.
    void Tick() {
        mNow += 30;
        Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(mNow, 30);
        for (CoBaseView* view : mViews) view->Tick(static_cast<uint32_t>(mNow), 30);
    }

    static void SendGame(uint32_t id, void* payload = nullptr) {
        Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(id, payload);
    }

    // A finger on the middle of a sliced button: it takes the touch and posts its message on
    // the next game-time step.
    void TapButton(UI::ThreeSliceButton& button) {
        float x = 0.0f;
        float y = 0.0f;
        button.GetAnchorPoint(UI::kAnchorCenter, &x, &y);
        // The click depends on the hit test, so a hidden or disabled button can refuse the tap.
        // The two ticks run either way, and each call moves the clock on by 60 ms.
        if (button.HitTest(static_cast<int32_t>(x), static_cast<int32_t>(y))) button.OnClick();
        Tick();
        Tick();
    }

    // An unused mino keeps its six vertices in the merged mesh but has them all collapsed onto (0,
    // 0). One vertex away from the origin is enough to count as shown, so a quad with just a
    // corner there is not mistaken for a hidden one.
    static bool IsHidden(const MergedVertex* quad) {
        for (int k = 0; k < 6; ++k) {
            if (quad[k].mX != 0 || quad[k].mY != 0) return false;
        }
        return true;
    }

    static NetworkUserProfile* Player() { return UserProfile::GetInstance()->GetNetworkUserProfile(); }

    // Declared first among these members, so it is destroyed last of them, after TearDown has
    // already deleted the views that draw into the board's meshes.
    TestSupport::BoardMeshScope mBoard;
    RecordingTelemetrySink mTelemetry;
    std::vector<CoBaseView*> mViews;
    CoHoldView* mHold0 = nullptr;
    CoHoldView* mHold1 = nullptr;
    CoRecycleButtonView* mRecycle = nullptr;
    CoQueueView* mQueue = nullptr;
    CoFervoMultiplierView* mMultiplier = nullptr;
    // Reads the int payload, which tells the hold slots apart; the other log counts messages sent
    // with no payload to read.
    SideViewMessageLog mActions{true};
    SideViewMessageLog mGameMessages{false};
    int64_t mNow = 0;
};

TEST_F(BoardSideViewsTest, AHoldButtonTapAsksTheEngineToHoldIntoItsOwnSlot) {
    MakeViews();
    struct Case {
        const char* mName;
        int32_t mGameMode;
        uint32_t mBefore;
        int32_t mIndex;
        bool mHolds;
    };
    // The rows run in order on the same views and lean on each other: "enabled again" only means
    // something after "disabled", and "shown again" after "hidden". An mBefore of 0 sends no
    // message before the tap.
    const Case cases[] = {
        {"first slot", 0, 0, 0, true},
        {"second slot", 0, 0, 1, true},
        {"disabled", 0, kGameMsgHoldDisable, 0, false},
        {"enabled again", 0, kGameMsgHoldEnable, 0, true},
        {"hidden", 0, kGameMsgHoldHide, 1, false},
        {"shown again", 0, kGameMsgHoldShow, 1, true},
    };
    for (const Case& c : cases) {
        mSession.SetGameMode(c.mGameMode);
        if (c.mBefore) SendGame(c.mBefore);
        // Both logs are emptied just before the tap, so whatever the message above caused is not
        // counted as the tap's result.
        mActions.Take();
        mGameMessages.Take();
        CoHoldView* view = c.mIndex == 0 ? mHold0 : mHold1;
        TapButton(view->GetButton());
        // A touch the button did not take reaches the view's own clickable part.
        float x = 0.0f;
        float y = 0.0f;
        view->GetButton().GetAnchorPoint(UI::kAnchorCenter, &x, &y);
        // Only the hidden row gets here with an unshown button. The view is probed at the same
        // point as the button, to show that the tap does not fall through to the part behind it.
        if (!view->GetButton().IsShown()) EXPECT_FALSE(view->HitTest(static_cast<int32_t>(x), static_cast<int32_t>(y)));
        const std::vector<SideViewMessage> sent = mActions.Take();
        if (c.mHolds) {
            // The payload must be the view's own slot: a tap on the second button has to send 1,
            // not 0.
            EXPECT_EQ(sent, (std::vector<SideViewMessage>{{kMsgActionHold, c.mIndex}})) << c.mName;
            EXPECT_EQ(mGameMessages.Take().size(), 1u) << c.mName << ": the cycle sound";
        } else {
            EXPECT_TRUE(sent.empty()) << c.mName;
        }
    }
    mSession.SetGameMode(0);
    EXPECT_TRUE(Player()->IsUnlocked(kUnlockFirstHold));
    // Four of the six rows hold a piece, yet a single event is expected, since the unlock set by
    // the first hold keeps the later ones quiet.
    ASSERT_EQ(mTelemetry.Ids(), std::vector<int32_t>{60004}) << "the tutorial funnel hears of the first hold only";
    EXPECT_EQ(mTelemetry.mEvents[0].mPairs[0].mText, "XX - Hold Interaction");
}

TEST_F(BoardSideViewsTest, OnlyTheFirstHoldViewStepsTheOneTouchSelectorOncePerFrameInOneTouchPlay) {
    MakeViews();
    struct Case {
        bool mOneTouch;
        bool mUnlocked;
        size_t mSteps;
    };
    // The unlock carries over between rows: the first adds it, the second finds it already there
    // and changes only the input mode, and the third takes it away again.
    for (const Case& c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}}) {
        mSession.SetUsingOneInput(c.mOneTouch);
        if (c.mUnlocked && !Player()->IsUnlocked(kUnlockOneTouchStep)) Player()->AddUnlock(kUnlockOneTouchStep);
        if (!c.mUnlocked) Player()->RemoveUnlock(kUnlockOneTouchStep);
        mActions.Take();
        Tick();
        std::vector<SideViewMessage> sent = mActions.Take();
        // Both hold views are ticked in this frame, so a count of 1 instead of 2 shows that only
        // one of them steps the selector.
        EXPECT_EQ(sent.size(), c.mSteps) << "one-touch " << c.mOneTouch << ", unlocked " << c.mUnlocked;
        // The value 4 sets the selector's step apart from a tap on the recycle button, which sends
        // the same id with 0.
        for (const SideViewMessage& message : sent) EXPECT_EQ(message, (SideViewMessage{kMsgActionOneTouchRecycle, 4}));
    }
}

TEST_F(BoardSideViewsTest, TheHeldPieceIsDrawnSmallInTheButtonAndTheSecondButtonSitsOneHeightLower) {
    MakeViews();
    Tick();
    for (int32_t slot = 0; slot < 4; ++slot) EXPECT_TRUE(IsHidden(mHold0->FaceVertices(slot))) << "empty hold";
    // The piece is put straight into the engine's hold without playing one, and the view picks it
    // up on the next Tick.
    mEngine->GetHold(0)->SetHeld(QuadrelDescription::Plain(kQuadrelT));
    Tick();
    float cx = 0.0f;
    float cy = 0.0f;
    mHold0->GetButton().GetAnchorPoint(UI::kAnchorCenter, &cx, &cy);
    // The bounds start inside out, so the first vertex replaces all four of them.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (int32_t slot = 0; slot < 4; ++slot) {
        const MergedVertex* face = mHold0->FaceVertices(slot);
        ASSERT_FALSE(IsHidden(face)) << "slot " << slot;
        for (int k = 0; k < 6; ++k) {
            left = std::min(left, static_cast<float>(face[k].mX));
            right = std::max(right, static_cast<float>(face[k].mX));
            top = std::min(top, static_cast<float>(face[k].mY));
            bottom = std::max(bottom, static_cast<float>(face[k].mY));
        }
    }
    // Three cells wide and two high at 0.45 of a cell, around the button's centre moved up.
    const float cell = static_cast<float>(Layout::GetCellSize());
    const float s = Layout::ApplyContentScale(1.0f);
    // Three cells at 0.45 make 1.35 cells. The factors accept 1.215 to 1.755 cells, which leaves
    // room for faces drawn a little larger or smaller than their cell.
    EXPECT_LT(right - left, 3.0f * 0.45f * cell * 1.3f);
    EXPECT_GT(right - left, 3.0f * 0.45f * cell * 0.9f);
    // Half of the three small cells is 0.675 of a cell, measured from a point one scaled unit left
    // of the button's centre.
    EXPECT_NEAR(left, cx - s - 1.5f * 0.45f * cell, 2.0f);
    // Half of the two small rows is 0.45 of a cell, measured from a point six scaled units above
    // the button's centre.
    EXPECT_NEAR(top, cy - 6.0f * s - 0.45f * cell, 2.0f);
    EXPECT_LT(bottom, cy + mHold0->GetButton().GetHeight() / 2.0f);

    float x1 = 0.0f;
    float y1 = 0.0f;
    mHold1->GetButton().GetAnchorPoint(UI::kAnchorCenter, &x1, &y1);
    EXPECT_FLOAT_EQ(x1, cx);
    EXPECT_NEAR(y1 - cy, mHold0->GetButton().GetHeight(), 1.0f);
    for (int32_t slot = 0; slot < 4; ++slot) EXPECT_TRUE(IsHidden(mHold1->FaceVertices(slot))) << "second hold is empty";

    // The board's meshes built anew (a look changed, a layer came): the next frame draws the held
    // piece again, each mino's two triangles over its own six vertices.
    MeshManager::GetInstance()->Build();
    Tick();
    for (int32_t slot = 0; slot < 4; ++slot) {
        ASSERT_FALSE(IsHidden(mHold0->FaceVertices(slot))) << "slot " << slot;
        const uint16_t* indices = mHold0->FaceIndices(slot);
        // Sorting first lets std::unique drop every repeated index. Six distinct values with the
        // first vertex as smallest and that plus 5 as largest can only be the unbroken run of this
        // mino's own vertices, so no triangle reaches into a neighbour's.
        std::vector<uint16_t> corners(indices, indices + 6);
        std::sort(corners.begin(), corners.end());
        corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
        ASSERT_EQ(corners.size(), 6u) << "slot " << slot;
        EXPECT_EQ(corners.front(), mHold0->FaceFirstVertex(slot)) << "slot " << slot;
        EXPECT_EQ(corners.back(), mHold0->FaceFirstVertex(slot) + 5) << "slot " << slot;
    }
}

TEST_F(BoardSideViewsTest, TheQueueShowsOneOrThreeNextPiecesInItsSlots) {
    for (bool three : {false, true}) {
        // The preview setting has to be in the session before MakeViews, so each round builds a
        // new engine and new views instead of switching a living queue.
        mSession.SetUsingThreePreviews(three);
        MakeViews();
        const int32_t previews = three ? 3 : 1;
        EXPECT_EQ(mQueue->GetPreviewCount(), previews);
        // Four minos for each preview: 4 faces with one preview, 12 with three.
        EXPECT_EQ(mQueue->GetFaceCapacity(), 4 * previews);
        mEngine->GetQueue()->Fill();
        Tick();
        float previousTop = -1.0f;
        for (int32_t i = 0; i < previews; ++i) {
            const QuadrelDescription* entry = mEngine->GetQueue()->GetAt(i);
            ASSERT_NE(entry, nullptr);
            float top = 1e9f;
            // Preview i owns the four slots from 4 * i, so the third preview uses slots 8 to 11.
            for (int32_t slot = 4 * i; slot < 4 * i + 4; ++slot) {
                const MergedVertex* face = mQueue->FaceVertices(slot);
                ASSERT_FALSE(IsHidden(face)) << "preview " << i << " slot " << slot;
                top = std::min(top, static_cast<float>(face[0].mY));
            }
            // Pieces of different shapes can have their tops at different heights within a slot,
            // so the distance between two tops may differ from the pitch by 0.45 * 2.5 = 1.125
            // cells.
            if (i > 0) EXPECT_NEAR(top - previousTop, Layout::GetQueueSlotPitch(), 0.45f * Layout::GetCellSize() * 2.5f);
            previousTop = top;
            // Every preview lies inside the panel at the right edge.
            const float panelLeft = mQueue->GetTabTop().GetX();
            for (int32_t slot = 4 * i; slot < 4 * i + 4; ++slot)
                EXPECT_GE(mQueue->FaceVertices(slot)[0].mX, static_cast<int16_t>(panelLeft)) << "preview " << i;
        }
        // The views of this round must be gone before the next MakeViews overwrites the pointers
        // to them.
        for (auto it = mViews.rbegin(); it != mViews.rend(); ++it) {
            (*it)->Deactivate();
            (*it)->Release();
            delete *it;
        }
        mViews.clear();
        // MakeViews registers the action log again in the next round, so its old registration is
        // removed first.
        EngineMessaging::GetServer()->RemoveHandlerFromAll(&mActions);
    }
}

TEST_F(BoardSideViewsTest, TheBadgeModeShowsTheBadgeOfAnEquippedDealerAndHidesThePreviewsUnderLuckySeven) {
    FervoHelperManager* helpers = FervoHelperManager::GetInstance();
    Zazi::VududaDezor::FervoHelper* luckySeven = helpers->FindPowerUp(CoQueueView::kLuckySevenPowerUp);
    Zazi::VududaDezor::FervoHelper* threeStrikes = helpers->FindPowerUp(CoQueueView::kThreeStrikesPowerUp);
    ASSERT_NE(luckySeven, nullptr);
    ASSERT_NE(threeStrikes, nullptr);
    ASSERT_TRUE(mSession.SetChosenPowerUp(luckySeven, 0));
    ASSERT_TRUE(mSession.SetChosenPowerUp(threeStrikes, 1));
    MakeViews();
    // The choice is cleared once the views exist: the badges were decided while the views were
    // made, and the checks below show that they stay without it.
    mSession.ClearChosenPowerUps();
    ASSERT_TRUE(mQueue->HasLuckySevenBadge());
    ASSERT_TRUE(mQueue->HasThreeStrikesBadge());
    mEngine->GetQueue()->Fill();
    struct Case {
        intptr_t mMode;
        bool mLuckySeven;
        bool mThreeStrikes;
        bool mPreviews;
    };
    // Mode 1 shows one badge and hides the previews, mode 2 shows the other and keeps them. Mode 0
    // and a mode with no badge of its own, 5, both fall back to plain previews.
    for (const Case& c : {Case{1, true, false, false}, Case{2, false, true, true}, Case{0, false, false, true},
                          Case{5, false, false, true}}) {
        SendGame(kGameMsgSpecialBag, MakePayloadWord(c.mMode));
        Tick();
        EXPECT_EQ(mQueue->GetBadgeMode(), c.mMode);
        EXPECT_EQ(mQueue->GetLuckySevenBadge().IsShown(), c.mLuckySeven) << "mode " << c.mMode;
        EXPECT_EQ(mQueue->GetThreeStrikesBadge().IsShown(), c.mThreeStrikes) << "mode " << c.mMode;
        // The first mino of the first preview stands for all previews here.
        EXPECT_EQ(!IsHidden(mQueue->FaceVertices(0)), c.mPreviews) << "mode " << c.mMode;
    }
}

TEST_F(BoardSideViewsTest, ABadgeModeWithoutItsPowerUpEquippedShowsNoBadge) {
    MakeViews();
    EXPECT_FALSE(mQueue->HasLuckySevenBadge());
    EXPECT_FALSE(mQueue->HasThreeStrikesBadge());
    // Mode 2 would show a badge if its power-up were equipped. The getters may be called without a
    // badge and then return an object that is not shown.
    SendGame(kGameMsgSpecialBag, MakePayloadWord(2));
    Tick();
    EXPECT_FALSE(mQueue->GetThreeStrikesBadge().IsShown());
    EXPECT_FALSE(mQueue->GetLuckySevenBadge().IsShown());
}

TEST_F(BoardSideViewsTest, TheLayoutChainsTheMultiplierBelowTheQueueAndTheRecycleButtonBelowTheHold) {
    MakeViews();
    // The screen size of one layout point; the expected distances below are written in points and
    // multiplied by it.
    const float s = Layout::ApplyContentScale(1.0f);
    // The queue publishes its panel's lower edge and tab height; the multiplier's tab hangs
    // one point below that edge and fills the rest of 90 points.
    float bgX = 0.0f;
    float bgBottom = 0.0f;
    mQueue->GetBackground().GetAnchorPoint(UI::kAnchorBottomLeft, &bgX, &bgBottom);
    EXPECT_NEAR(Layout::GetQueueBottomY(), bgBottom, 1.0f);
    EXPECT_FLOAT_EQ(Layout::GetQueueTabHeight(), mQueue->GetTabTop().GetHeight());
    UI::Quad& tab = mMultiplier->GetTab();
    EXPECT_NEAR(tab.GetY(), Layout::GetQueueBottomY() + s, 1.0f);
    // The two tab heights share 90 points: if the queue's tab took 30 of them, the multiplier's
    // would take 60.
    EXPECT_NEAR(tab.GetHeight(), 90.0f * s - Layout::GetQueueTabHeight(), 1.0f);
    EXPECT_NEAR(tab.GetX() + tab.GetWidth(), static_cast<float>(Layout::GetPortraitWidth()), 1.0f);
    // The published anchor is the centre of the tab, while the tab's own position is its top-left
    // corner, hence the added half width and half height.
    EXPECT_NEAR(Layout::GetMultiplierAnchorX(), tab.GetX() + tab.GetWidth() / 2.0f, 0.5f);
    EXPECT_NEAR(Layout::GetMultiplierAnchor(), tab.GetY() + tab.GetHeight() / 2.0f, 0.5f);

    // The hold publishes the line below its button (the lower one of two); the recycle
    // button's top sits on it.
    float holdX = 0.0f;
    float holdBottom = 0.0f;
    mHold1->GetButton().GetAnchorPoint(UI::kAnchorBottomCenter, &holdX, &holdBottom);
    EXPECT_NEAR(Layout::GetHoldBottomY(), holdBottom + s, 0.5f);
    EXPECT_NEAR(Layout::GetCycleButtonY(), Layout::GetHoldBottomY(), 1.0f);
    EXPECT_NEAR(Layout::GetCycleButtonX(), holdX, 1.0f);
    EXPECT_FLOAT_EQ(Layout::GetCycleButtonHeight(), mRecycle->GetButton().GetHeight());
    EXPECT_FLOAT_EQ(Layout::GetHoldButtonWidth(), mHold0->GetButton().GetWidth());
}

TEST_F(BoardSideViewsTest, AWatchedGamesPlaybackButtonsHangBelowTheMultiplierTabNotOverIt) {
    MakeViews();
    UI::Quad& tab = mMultiplier->GetTab();
    const float tabBottom = tab.GetY() + tab.GetHeight();
    for (const bool rewind : {false, true}) {
        SCOPED_TRACE(rewind ? "with the rewind button" : "without the rewind button");
        // The switch goes into the store before the controls are constructed, so each round builds
        // its view under its own setting.
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(
            rewind ? u"{\"EnableWatchRewindButton\": true}" : u"{\"EnableWatchRewindButton\": false}", u"Killswitches"));
        CoPlaybackControlsView controls;
        controls.Init();
        // The new view added its parts after MakeViews had prepared the meshes, so they are
        // prepared once more before it is activated.
        MeshManager::GetInstance()->Prepare();
        controls.Activate();
        // Without the rewind button the check starts one index later, as the skip-back button has
        // no place to be checked in that round.
        const int32_t first = rewind ? CoPlaybackControlsView::kSkipBack : CoPlaybackControlsView::kSkipBack + 1;
        for (int32_t index = first; index < CoPlaybackControlsView::kButtonCount; ++index) {
            float left = 0.0f;
            float top = 0.0f;
            controls.GetButton(index).GetTopLeft(&left, &top);
            EXPECT_GE(top, tabBottom) << "button " << index;
        }
        controls.Deactivate();
        controls.Release();
    }
    // Nothing in this fixture's TearDown resets the settings store, so an empty container is left
    // behind instead of the last round's switch.
    JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(u"{}", u"Killswitches"));
}

TEST_F(BoardSideViewsTest, TheMultiplierTextChangesWhenItsAnimationArrivesNotWithTheMultiplier) {
    MakeViews();
    // The engine hands out its score through a more general type; the cast gives null if this
    // engine keeps another kind of score, and the next line stops the test then.
    auto* score = dynamic_cast<FervoScore*>(mEngine->GetScore());
    ASSERT_NE(score, nullptr);
    // A copy of the text, not a pointer into the label, so a later change of the label cannot
    // alter what it is compared with.
    const std::u16string before(mMultiplier->GetText().GetText().c_str());
    score->SetMultiplier(12, false);
    // The score event alone must leave the old text standing although the multiplier is already
    // 12; the snapshot event below is what brings the new text to both labels.
    EngineMessaging::Send(kMsgScoreEvent, nullptr);
    EXPECT_EQ(std::u16string(mMultiplier->GetText().GetText().c_str()), before);
    EngineMessaging::Send(kMsgSnapshotEvent, nullptr);
    EXPECT_EQ(std::u16string(mMultiplier->GetText().GetText().c_str()), u"x12");
    EXPECT_EQ(std::u16string(mMultiplier->GetFrenzyText().GetText().c_str()), u"x12");

    // A tap on the shown tab is taken and changes nothing; a hidden tab takes none.
    UI::Quad& tab = mMultiplier->GetTab();
    const int32_t x = static_cast<int32_t>(tab.GetX() + tab.GetWidth() / 2.0f);
    const int32_t y = static_cast<int32_t>(tab.GetY() + tab.GetHeight() / 2.0f);
    EXPECT_TRUE(mMultiplier->HitTest(x, y));
    mMultiplier->OnClick();
    EXPECT_FALSE(mMultiplier->HitTest(x, static_cast<int32_t>(tab.GetY() - 20.0f)));
    mMultiplier->Hide();
    EXPECT_FALSE(mMultiplier->HitTest(x, y));
}

TEST_F(BoardSideViewsTest, ARecycleTapCyclesTheChoicesAndTurnsTheIconAQuarterTurn) {
    MakeViews();
    UI::Quad& icon = mRecycle->GetIcon();
    const float start = icon.GetRotation();
    for (int tap = 1; tap <= 4; ++tap) {
        mActions.Take();
        TapButton(mRecycle->GetButton());
        EXPECT_EQ(mActions.Take(), (std::vector<SideViewMessage>{{kMsgActionOneTouchRecycle, 0}})) << "tap " << tap;
        // Adding ten full turns keeps the value positive even if the icon turns backwards, because
        // fmod keeps the sign of its input. After three taps the result is 270, and after the
        // fourth it is back at 0.
        const float turned = std::fmod(icon.GetRotation() - start + 3600.0f, 360.0f);
        EXPECT_NEAR(turned, std::fmod(90.0f * tap, 360.0f), 0.01f) << "tap " << tap;
        EXPECT_NEAR(std::fmod(mRecycle->GetFrenzyIcon().GetRotation() - start + 3600.0f, 360.0f), turned, 0.01f);
    }
    EXPECT_TRUE(Player()->IsUnlocked(kUnlockFirstRecycle));
    // Four taps were made, but only the first one finds the unlock missing and reports.
    ASSERT_EQ(mTelemetry.Ids(), std::vector<int32_t>{60004}) << "the tutorial funnel hears of the first cycle only";
    EXPECT_EQ(mTelemetry.mEvents[0].mPairs[0].mText, "XX - Cycle Interaction");

    // Disabled: nothing is sent or turned, on the button or on the view's own part.
    SendGame(kGameMsgRecycleDisable);
    const float before = icon.GetRotation();
    mActions.Take();
    TapButton(mRecycle->GetButton());
    // Called directly, without the hit test, so the view's own click handler must refuse by itself
    // while it is disabled.
    mRecycle->OnClick();
    EXPECT_TRUE(mActions.Take().empty());
    EXPECT_FLOAT_EQ(icon.GetRotation(), before);
    SendGame(kGameMsgRecycleEnable);
    EXPECT_TRUE(mRecycle->IsEnabled());
}

TEST_F(BoardSideViewsTest, AWatchedGameStartsWithTheRecycleButtonDisabledAndKeepsItSo) {
    // The mode is set before MakeViews because the views have to start out disabled, not be
    // switched off later.
    mSession.SetGameMode(kGameModePlayback);
    MakeViews();
    EXPECT_FALSE(mRecycle->IsEnabled());
    EXPECT_FALSE(mHold0->IsHoldEnabled());
    // The hold button refuses too, and stays so when told to enable.
    SendGame(kGameMsgHoldEnable);
    mActions.Take();
    TapButton(mHold0->GetButton());
    mHold0->OnClick();
    EXPECT_TRUE(mActions.Take().empty());
    SendGame(kGameMsgRecycleEnable);
    EXPECT_FALSE(mRecycle->IsEnabled());
    // Shown again, the flag comes back while the button keeps its grey look.
    SendGame(kGameMsgRecycleShow);
    EXPECT_TRUE(mRecycle->IsEnabled());
    EXPECT_FALSE(mRecycle->GetButton().IsEnabled());
}

TEST_F(BoardSideViewsTest, TheTutorialsPulseSwellsTheButtonsAndStopsWhenAsked) {
    MakeViews();
    struct Pulsed {
        const char* mName;
        UI::AbstractBehaviorGraphicalObject& mObject;
        std::function<void()> mStart;
        std::function<void()> mStop;
    };
    // Each row holds a reference to the measured object and the calls that start and stop its
    // pulse. The hold view's pulse covers two objects, button and box, and so does the recycle
    // view's, so each pair is started twice and measured one object at a time.
    const Pulsed pulsed[] = {
        {"hold button", mHold0->GetButton(), [&] { mHold0->StartPulse(); }, [&] { mHold0->StopPulse(); }},
        {"hold box", mHold0->GetPanel(), [&] { mHold0->StartPulse(); }, [&] { mHold0->StopPulse(); }},
        {"recycle button", mRecycle->GetButton(), [&] { mRecycle->StartHighlight(); }, [&] { mRecycle->StopHighlight(); }},
        {"recycle icon", mRecycle->GetIcon(), [&] { mRecycle->StartHighlight(); }, [&] { mRecycle->StopHighlight(); }},
    };
    for (const Pulsed& p : pulsed) {
        const float width = p.mObject.GetWidth();
        const float height = p.mObject.GetHeight();
        p.mStart();
        float widest = width;
        float tallest = height;
        // 17 ticks of 30 ms make 510 ms, just past one whole pulse. The peak at 250 ms falls
        // between the ticks at 240 and 270 ms, so the lower bounds stay well below the full 110 %
        // and 107 %.
        for (int tick = 0; tick < 17; ++tick) {
            Tick();
            widest = std::max(widest, p.mObject.GetWidth());
            tallest = std::max(tallest, p.mObject.GetHeight());
        }
        // At most 110 % wide and 107 % high, reached half way through its 500 ms.
        EXPECT_GT(widest, width * 1.05f) << p.mName;
        // A sliced button rounds its caps and centre to whole and even pixels.
        EXPECT_LE(widest, width * 1.1f + 4.0f) << p.mName;
        EXPECT_GT(tallest, height * 1.03f) << p.mName;
        EXPECT_LE(tallest, height * 1.07f + 4.0f) << p.mName;
        p.mStop();
        const float stopped = p.mObject.GetWidth();
        // Another 150 ms would move a pulse that was still running, so the width must not change
        // at all.
        for (int tick = 0; tick < 5; ++tick) Tick();
        EXPECT_FLOAT_EQ(p.mObject.GetWidth(), stopped) << p.mName << " goes on after the stop";
    }
}

} // namespace

// The side views' labels in the game's own font styles and every shipped language's texts.
class BoardSideLabelsTest : public BoardSideViewsTest {
protected:
    // The base SetUp runs first, then real fonts and strings are loaded, because measuring whether
    // a word fits needs the true glyph widths.
    void SetUp() override {
        BoardSideViewsTest::SetUp();
        mFonts = new TestSupport::ShippedFonts();
        TextGenerator::GetInstance()->Init(nullptr, mFonts);
        mTexts.AddStrings(AssetGen::StringSourceFolder());
    }
    void TearDown() override {
        // The views go before the text generator, since their labels hold handles to its text
        // meshes. The base TearDown calls DropViews again and finds the list empty.
        DropViews();
        TextGenerator::GetInstance()->ReleaseAllTextMeshes();
        TextGenerator::GetInstance()->Shutdown();
        TextGenerator::DestroyInstance();
        BoardSideViewsTest::TearDown();
    }

    struct Span {
        float mLeft;
        float mRight;
    };
    // Where a label's glyphs lie across the screen; a hidden label holds no glyphs, and answers
    // with the box its measured width takes.
    static Span Across(UI::Text& label) {
        const int32_t mesh = label.GetMeshHandle();
        // A negative handle means the label has no text mesh to look into.
        if (mesh < 0) {
            float left = 0.0f, top = 0.0f;
            label.GetTopLeft(&left, &top);
            return {left, left + label.GetWidth()};
        }
        float width = 0.0f, height = 0.0f;
        TextGenerator::GetInstance()->GetTextMeshSize(mesh, &width, &height);
        const Zazi::Text::LineLayout* layout = TextGenerator::GetInstance()->GetTextMeshLayout(mesh);
        // Starts inside out as well: if no glyph is laid out, the right end stays below the left
        // one and the test's "nothing laid out" check fails instead of passing by accident.
        Span span{1e9f, -1e9f};
        for (int32_t g = 0; layout && g < layout->GetGlyphCount(); ++g) {
            const Zazi::Text::GlyphLayout& glyph = layout->mGlyphLayout[g];
            // Glyphs without width, such as blanks may be, put no ink on the screen and must not
            // stretch the span.
            if (glyph.mX2 <= glyph.mX1) continue;
            span.mLeft = std::min(span.mLeft, glyph.mX1);
            span.mRight = std::max(span.mRight, glyph.mX2);
        }
        return span;
    }
    // Within the frame's rim: the button's or panel's face, which the label is written on.
    static Span Face(UI::AbstractBehaviorGraphicalObject& frame) {
        float x = 0.0f, y = 0.0f;
        frame.GetAnchorPoint(UI::kAnchorCenter, &x, &y);
        // A glyph's ink may reach a pixel past its advance ("T"), which is what a text measures.
        const float half = frame.GetWidth() / 2.0f - Layout::ApplyContentScale(PiecePreview::kLabelInset) + 1.0f;
        return {x - half, x + half};
    }

    TestSupport::ShippedFonts* mFonts = nullptr;
    TestSupport::ShippedTexts mTexts;
};

// A translation runs longer than the English word ("Siguiente", "Vasthouden"): each label keeps
// its whole word inside the button or panel it is written on, set smaller where it must be, and
// the English labels keep their style's size.
TEST_F(BoardSideLabelsTest, EveryLanguagesSideLabelsLieWholeInsideTheirFrames) {
    const std::vector<int32_t> languages = TestSupport::ShippedTexts::Languages();
    // With a single language the loop would prove nothing about translations.
    ASSERT_GE(languages.size(), 2u);
    for (int32_t language : languages) {
        mTexts.UseLanguage(language, mFonts);
        // The views are built anew for each language, after the switch, so every label is set and
        // fitted with that language's word. In the first round there is nothing to drop.
        DropViews();
        MakeViews();
        struct Label {
            const char* mName;
            const char* mId;
            UI::Text& mText;
            UI::AbstractBehaviorGraphicalObject& mFrame;
        };
        // The frenzy labels are listed too: they are separate text objects over the same frame and
        // need to fit on their own, even while hidden.
        const Label labels[] = {
            {"first hold", CoHoldView::kLabelId, mHold0->GetLabel(), mHold0->GetButton()},
            {"second hold", CoHoldView::kLabelId, mHold1->GetLabel(), mHold1->GetButton()},
            {"hold in a frenzy", CoHoldView::kLabelId, mHold0->GetFrenzyLabel(), mHold0->GetButton()},
            {"cycle", CoRecycleButtonView::kLabelId, mRecycle->GetLabel(), mRecycle->GetButton()},
            {"cycle in a frenzy", CoRecycleButtonView::kLabelId, mRecycle->GetFrenzyLabel(), mRecycle->GetButton()},
            {"next", CoQueueView::kLabelId, mQueue->GetLabel(), mQueue->GetBackground()},
            {"next in a frenzy", CoQueueView::kLabelId, mQueue->GetFrenzyLabel(), mQueue->GetBackground()},
        };
        for (const Label& label : labels) {
            const std::string word = TestSupport::Std(mTexts.Strings().GetStringWide(label.mId));
            SCOPED_TRACE("language " + std::to_string(language) + ", " + label.mName + " label \"" + word + "\"");
            // Compares the label with the string table itself, so a word shortened to fit fails
            // here even if it lies inside its frame.
            EXPECT_EQ(TestSupport::Std(label.mText.GetText()), word) << "the word is cut";
            EXPECT_FALSE(label.mText.IsTruncated());
            const Span face = Face(label.mFrame);
            const Span text = Across(label.mText);
            EXPECT_GT(text.mRight, text.mLeft) << "nothing laid out";
            EXPECT_GE(text.mLeft, face.mLeft) << "the label starts left of its frame's face";
            EXPECT_LE(text.mRight, face.mRight) << "the label ends right of its frame's face";
            // Only English has to keep the scale at exactly 1; any other language may be shrunk as
            // long as it passes the checks above.
            if (language == kLanguageEnglish) EXPECT_EQ(label.mText.GetShrinkScale(), 1.0f) << "English is set smaller";
        }
    }
}
