// The animation view base against a real engine and its message server, with effects that
// count what their view hands them.
#include "animations/BasePowerUpAnimationView.h"
#include "game/core/EngineMessages.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "support/BuiltEngineFixture.h"
#include "support/FakeAnimator.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Zazi::RivoriApp::BasePowerUpAnimationView;
using Zazi::VududaDezor::MatrixAnimatorDetails;
using TestSupport::FakeAnimator;

// A view of the power-up type 16 that counts its pause hooks and finishes a previous run before
// taking the next, as derived views may.
class CountingView : public BasePowerUpAnimationView {
public:
    using BasePowerUpAnimationView::BasePowerUpAnimationView;
    // The category and the type id together decide which requests this view takes. Kind power-up
    // with type 16 is its single match.
    int32_t GetCategory() override { return MatrixAnimatorDetails::kKindPowerUp; }
    int32_t GetTypeId() override { return 16; }
    // Only counts. The base version is not called, so the tests can tell that a hook ran and how
    // many times, but no more.
    void Reset() override { ++mResets; }
    void OnStart() override { ++mStarts; }
    void OnPause() override { ++mPauses; }
    void OnResume() override { ++mResumes; }
    int mResets = 0, mStarts = 0, mPauses = 0, mResumes = 0;
};

class BasePowerUpAnimationViewTest : public TestSupport::BuiltEngineFixture {
protected:
    void SetUp() override {
        TestSupport::BuiltEngineFixture::SetUp();
        Build();
        mView = std::make_unique<CountingView>(mEngine.get(), nullptr);
        // Activation puts the view on the engine's message server, so that Request reaches it. A
        // view that was not activated has to be given its messages through HandleMessage.
        mView->Activate();
    }
    void TearDown() override {
        // The view goes before the base TearDown, while the engine it was built on still exists.
        mView->Deactivate();
        mView.reset();
        TestSupport::BuiltEngineFixture::TearDown();
    }
    static void Request(FakeAnimator& animator) {
        // The animator's address is the message payload. The view keeps that very pointer, as the
        // GetAnimator comparisons show, so the animator must live as long as the view uses it.
        Zazi::RivoriCore::EngineMessaging::Send(Zazi::VududaDezor::kMsgEffectRequestView, &animator);
    }

    std::unique_ptr<CountingView> mView;
};

TEST_F(BasePowerUpAnimationViewTest, OnlyTheMatchingKindAndTypeStartTheView) {
    struct Case {
        int32_t kind;
        int32_t typeId;
        bool accepted;
    };
    const Case cases[] = {
        {MatrixAnimatorDetails::kKindPowerUp, 16, true},
        {MatrixAnimatorDetails::kKindPowerUp, 17, false},
        {MatrixAnimatorDetails::kKindFinisher, 16, false},
    };
    // A fresh view for each case keeps mStarts at 0 beforehand. The case {finisher, 16} has the
    // right type but the wrong kind, so it must be refused, with IsStarted false and mStarts still
    // 0.
    for (const Case& c : cases) {
        FakeAnimator animator(c.kind, c.typeId);
        CountingView view(mEngine.get(), nullptr);
        EXPECT_EQ(view.HandleMessage(Zazi::VududaDezor::kMsgEffectRequestView, &animator), c.accepted)
            << "kind " << c.kind << " type " << c.typeId;
        EXPECT_EQ(view.IsStarted(), c.accepted);
        EXPECT_EQ(view.mStarts, c.accepted ? 1 : 0);
    }
    FakeAnimator matching(MatrixAnimatorDetails::kKindPowerUp, 16);
    Request(matching);
    EXPECT_EQ(mView->GetAnimator(), &matching) << "a request sent on the engine server reaches the active view";
}

TEST_F(BasePowerUpAnimationViewTest, FinishHandsBackOnceAndStepsReachOnlyAHeldEffect) {
    FakeAnimator animator(MatrixAnimatorDetails::kKindPowerUp, 16);
    // Nothing is held yet, so step 3 is dropped and not kept for later: after the request below,
    // mSteps holds 2 alone.
    mView->NotifyAnimator(3);
    mView->Finish();
    EXPECT_TRUE(animator.mSteps.empty());
    EXPECT_EQ(animator.mFinishes, 0) << "an idle view calls no effect";

    Request(animator);
    mView->OnBehaviorFrame(2);
    // The behaviour's end already finishes the run and lets go of the effect, so the Finish that
    // follows finds nothing to hand back.
    mView->OnBehaviorFinished();
    mView->Finish();
    EXPECT_EQ(animator.mSteps, std::vector<int32_t>{2}) << "a behaviour's frames reach the effect";
    EXPECT_EQ(animator.mFinishes, 1) << "a second Finish after the behaviour's end hands back nothing";
    EXPECT_FALSE(mView->IsStarted());
    EXPECT_EQ(mView->GetAnimator(), nullptr);

    FakeAnimator second(MatrixAnimatorDetails::kKindPowerUp, 16);
    // The first animator is taken again after its run ended, and no Finish comes before the next
    // request, so the view has to swap effects while one is held.
    Request(animator);
    Request(second);
    EXPECT_EQ(mView->GetAnimator(), &second) << "a second request replaces the held effect";
}

TEST_F(BasePowerUpAnimationViewTest, PauseHooksRunOncePerHalt) {
    // The answer is true while the game runs. This first call must not fire the resume hook, since
    // mResumes is still expected to be 0 after the halt.
    EXPECT_TRUE(mView->UpdatePauseState());
    mEngine->HandleAction(Zazi::RivoriCore::kMsgActionFinishingPlayMode, nullptr);
    // Five polls during one halt give one OnPause: the hook follows the change of state and not
    // the state itself.
    for (int tick = 0; tick < 5; ++tick) EXPECT_FALSE(mView->UpdatePauseState());
    EXPECT_EQ(mView->mPauses, 1);
    EXPECT_EQ(mView->mResumes, 0);
    mEngine->SetPlayMode(Zazi::RivoriCore::kPlayModePlaying);
    EXPECT_TRUE(mView->UpdatePauseState());
    EXPECT_TRUE(mView->UpdatePauseState());
    EXPECT_EQ(mView->mResumes, 1);
}

TEST_F(BasePowerUpAnimationViewTest, PauseKindAndRewind) {
    uint8_t kind = 5;
    // The payload is one byte holding the pause kind. A null payload gives kind 0, while the
    // separate pause request below gives kind 1 although it carries no data.
    mView->HandleMessage(Zazi::RivoriCore::kMsgActionFinishingPlayMode, &kind);
    EXPECT_EQ(mView->GetPauseKind(), 5);
    mView->HandleMessage(Zazi::RivoriCore::kMsgActionFinishingPlayMode, nullptr);
    EXPECT_EQ(mView->GetPauseKind(), 0);
    mView->HandleMessage(BasePowerUpAnimationView::kGameMsgPauseRequest, nullptr);
    EXPECT_EQ(mView->GetPauseKind(), 1);
    // Sent through the server and not through HandleMessage, so this also shows that the active
    // view is registered for the message.
    Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgEndSequenceClearBlockers, nullptr);
    EXPECT_EQ(mView->mResets, 1);
}

TEST_F(BasePowerUpAnimationViewTest, TuningValuesComeFromTheHeldEffectsDefinitionOnly) {
    FakeAnimator animator(MatrixAnimatorDetails::kKindPowerUp, 16);
    EXPECT_EQ(mView->GetIntParam(u"totalNumRows", 9), 9) << "an idle view answers the default";
    Request(animator);
    // The definition says 4 and the default passed in is 9, so the two sources cannot be mistaken
    // for each other.
    EXPECT_EQ(mView->GetIntParam(u"totalNumRows", 9), 4);
    EXPECT_EQ(mView->GetIntParam(u"noSuchKey", 9), 9);
    EXPECT_EQ(mView->GetStringParam(u"noSuchKey", u"x"), kelvstl::string16(u"x"));
}

TEST_F(BasePowerUpAnimationViewTest, MinoTexturesByColour) {
    // Colours 6 and -1 both give the red texture, and 48 stands apart from the run of 0 to 6.
    const std::pair<int32_t, const char*> table[] = {
        {0, "MinoYellowSingle.tga"},  {1, "MinoLightBlueSingle.tga"}, {2, "MinoPurpleSingle.tga"},
        {3, "MinoOrangeSingle.tga"},  {4, "MinoDarkBlueSingle.tga"},  {5, "MinoGreenSingle.tga"},
        {48, "MinoPinkSingle.tga"},   {6, "MinoRedSingle.tga"},       {-1, "MinoRedSingle.tga"},
    };
    for (const auto& [colour, name] : table)
        EXPECT_STREQ(BasePowerUpAnimationView::GetMinoTextureName(colour), name) << "colour " << colour;
}

} // namespace
