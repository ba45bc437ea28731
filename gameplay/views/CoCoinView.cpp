/*
 * Counts golden coins as they arrive and shows the total beside a coin icon in the top bar. A coin
 * message raises the target and the profile's total at once and starts the animations, while
 * StepCounter moves the drawn number towards that target tick by tick. Init creates the pieces and
 * tweeners, Activate places them, and Show and Hide switch both visibility and the message
 * subscription.
 */
#include "gameplay/views/CoCoinView.h"

#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/core/EngineMessages.h"
#include "game/fervo/FervoGameSession.h"
#include "game/stats/ProfileGameSession.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/StatsLinks.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

CoCoinView::~CoCoinView() {
    Subscribe(false);
    Unregister();
}

bool CoCoinView::Init() {
    CoBaseViewIrr::Init();
    mTab.CreatePieces(55);
    mSparkle.InitFromMesh(2, 73, UI::kFlipNone, nullptr);
    mCoin.InitFromMesh(2, 73, UI::kFlipNone, nullptr);
    mDigits.Create(10, 2, 172);
    // The digits rest at half scale: each pulse shrinks them from double size back to normal.
    mPulse = UI::Easing::ScaleTweener::Create();
    mPulse->Start(250.0f, 1.0f, 1.0f, 0.5f, 0.5f);
    mPulse->mLoopsLeft = 1;
    // The tweeners are attached to their pieces without auto-start, as HandleMessage starts them
    // when coins arrive.
    mPulse->SetAutoStart(false);
    mDigits.AddBehavior(mPulse);
    mSparkleTurn = UI::Easing::RotateTweener::Create();
    mSparkleTurn->Setup(500.0f, 0, 90);
    mSparkleTurn->SetAutoStart(false);
    mSparkle.AddBehavior(mSparkleTurn);
    mDip = UI::Easing::PositionTweener::Create();
    mDip->SetEasing(UI::Easing::kBounce, UI::Easing::kInOut);
    mDip->SetAutoStart(false);
    mCoin.AddBehavior(mDip);
    return true;
}

bool CoCoinView::Activate() {
    CoBaseViewIrr::Activate();
    mTab.Init("goldentab", 3, 0.0f, 0.0f);
    mTab.SetSize(Layout::ApplyContentScale(90.0f), mTab.GetHeight());
    mTab.SetPosition(0.7f * mTab.GetWidth(), 0.5f * mTab.GetHeight());
    const float y0 = static_cast<float>(static_cast<int32_t>(Layout::GetTopBarCenterY()));
    mCoin.Init("golden_hudcoin.tga", 3, kIconX, y0);
    mSparkle.Init("golden_sparkle.tga", 3, kIconX, y0 - 4.0f);
    mSparkle.SetUniformScale(0.5f);
    Layout::SetHudCoinX(kIconX);
    Layout::SetHudCoinY(y0);
    VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    // In the all-golden mode the coin, sparkle and digits sit by the score's centre instead of at
    // the usual icon position.
    if (session && session->GetGameMode() == VududaDezor::FervoGameSession::kGameModeAllGolden) {
        const float x = Layout::GetScoreCenterX() - 1.2f * mCoin.GetWidth();
        const float y = Layout::GetTopBarCenterY();
        mCoin.SetPosition(x, y);
        mSparkle.SetPosition(x, y);
        mDigits.Init("ScoreCore", 3, x + 1.01f * mCoin.GetWidth(), y);
    } else {
        mDigits.Init("ScoreCore", 3, kIconX + 1.01f * mCoin.GetWidth(), y0);
    }
    mTab.SetVisible(false);
    mDigits.SetNumber(0, true);
    mDigits.SetScale(0.5f, 0.5f, false);
    mDigits.SetColor(255, 255, 255, 255);
    // The dip's keys are absolute positions, so they are built only after the mode has settled
    // where the coin rests. The second segment ends where the first began, which brings the coin
    // back to its place.
    const float x = static_cast<float>(static_cast<int32_t>(mCoin.GetX()));
    const float y = static_cast<float>(static_cast<int32_t>(mCoin.GetY()));
    const float dip = Layout::ApplyContentScale(5.0f);
    kelvstl::vector<UI::Easing::PositionSegment> keys;
    keys.push_back({x, y, x, y - dip, 100, UI::Easing::kBounce, UI::Easing::kInOut});
    keys.push_back({x, y - dip, x, y, 100, UI::Easing::kBounce, UI::Easing::kInOut});
    mDip->SetSegments(keys);
    return true;
}

bool CoCoinView::Release() {
    CoBaseView::Release();
    mTab.Release();
    mCoin.Release();
    mSparkle.Release();
    mDigits.Release();
    return true;
}

void CoCoinView::Subscribe(bool on) {
    // Repeated calls with the same state do nothing, so Hide followed by the destructor removes
    // the handler once. Without a server the flag stays as it was, and a later call tries again.
    if (on == mSubscribed) return;
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server) return;
    if (on) server->AddHandler(this, kGameMsgCoinsArrived, false, 0);
    else server->RemoveHandler(this, kGameMsgCoinsArrived, Messaging::Server::kAnyPriority);
    mSubscribed = on;
}

bool CoCoinView::Show() {
    CoBaseViewIrr::Show();
    mTab.SetVisible(false);
    mCoin.SetVisible(true);
    mDigits.SetVisible(true);
    mSparkle.SetVisible(false);
    Register();
    Subscribe(true);
    return true;
}

bool CoCoinView::Hide() {
    CoBaseView::Hide();
    Unregister();
    mTab.SetVisible(false);
    mCoin.SetVisible(false);
    mSparkle.SetVisible(false);
    mDigits.SetVisible(false);
    Subscribe(false);
    return true;
}

bool CoCoinView::HandleMessage(unsigned int id, void* data) {
    if (id != kGameMsgCoinsArrived) return false;
    const int32_t coins = RivoriCore::GetPayloadInt(data);
    // Both sums saturate, so a very large count stops at the limit instead of wrapping. With no
    // current profile only the drawn counter moves.
    mTarget = SaturatingAdd(mTarget, coins);
    if (NetworkUserProfile* profile = CurrentNetworkProfile()) {
        int32_t& total = profile->GetMarathonStats().mGoldenMinoCoins;
        total = SaturatingAdd(total, coins);
    }
    // Coins arriving during an animation let it run on; restarting it on each message would keep
    // throwing it back to its start.
    if (!mPulse->IsRunning()) mPulse->Start();
    if (!mSparkle.IsShown()) {
        mSparkle.SetVisible(true);
        mSparkleTurn->Start();
    }
    if (!mDip->IsRunning()) mDip->Start();
    return true;
}

void CoCoinView::StepCounter(int64_t, int32_t tickMs) {
    if (mTarget != mShown) {
        // The rate is the distance left when the target last changed, in coins per second, so a
        // count takes about one second whatever its size. More coins midway set a new rate from
        // the number then shown.
        if (mRateTarget != mTarget) {
            mRate = mTarget - mShown;
            mRateTarget = mTarget;
        }
        // With 200 coins to go, a 16 ms tick gives 3.2, cut to 3. With 4 to go it gives 0, raised
        // to 1 so that the counter still advances.
        int32_t step = static_cast<int32_t>(static_cast<double>(tickMs) / 1000.0 * static_cast<double>(mRate));
        if (step < 1) step = 1;
        // Widened to 64 bits because the sum could overflow near the saturated limit. The last
        // stretch is jumped, so the number lands exactly on the target.
        if (static_cast<int64_t>(mShown) + step > static_cast<int64_t>(mTarget) - kSnapDistance) mShown = mTarget;
        else mShown += step;
    }
    if (mSparkleTurn->IsFinished() && mSparkle.IsShown()) mSparkle.SetVisible(false);
    // The digits are rewritten only when the number has changed.
    if (mDigits.IsCreated() && mShown != mLastWritten) {
        mDigits.SetNumber(mShown, true);
        mLastWritten = mShown;
    }
}

} // namespace Zazi::RivoriApp
