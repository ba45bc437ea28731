/*
 * Flies coins from the cleared cells to the coin counter of the HUD and reports the reward when
 * the first coin lands. The trigger view holds a set of flights as children and hands each clear
 * to the first one that is free. A flight copies the cells and the reward in Start and ticks by
 * itself, so it no longer needs the power-up and several clears can be in the air at once. The
 * trigger view stays registered until no flight is active and then finishes.
 */
#include "animations/views/GoldenMinoAnimationView.h"

#include "animations/views/ViewMessages.h"
#include "animations/views/ViewSounds.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/PowerUpGoldenMino.h"

#include <algorithm>

namespace Zazi::RivoriApp {

// ---- One clear's coins -------------------------------------------------------------------------

SingleGoldenMinoAnimationView::~SingleGoldenMinoAnimationView() {
    if (IsRegistered()) Unregister();
}

bool SingleGoldenMinoAnimationView::Init() {
    CoBaseView::Init();
    for (int32_t i = 0; i < kCoinCount; ++i) {
        mCoins[i].InitFromMesh(UI::kAnchorCenter, kLayer, UI::kFlipNone, nullptr);
        // One arc per coin for the life of the game: a coin flies again on the same arc.
        mArcs[i] = UI::Easing::ArcTweener::Create();
        mArcs[i]->SetEasing(UI::Easing::kLinear, UI::Easing::kOut);
        // A refused arc leaves a null pointer, which Launch and End test for. Such a coin has no
        // flight of its own and appears at its cell.
        if (!mCoins[i].AddBehavior(mArcs[i])) mArcs[i] = nullptr;
    }
    return true;
}

bool SingleGoldenMinoAnimationView::Activate() {
    CoBaseView::Activate();
    for (UI::Quad& coin : mCoins) {
        coin.Init(kCoinImage, UI::kAnchorTopLeft, 0.0f, 0.0f);
        coin.SetVisible(false);
        coin.SetUniformScale(1.0f);
    }
    return true;
}

bool SingleGoldenMinoAnimationView::Release() {
    for (int32_t i = 0; i < kCoinCount; ++i) {
        mCoins[i].Release();
        mCoins[i].ClearBehaviors();
        // The arcs go with the behaviours, so no pointer to them may stay behind. Activate does
        // not make new ones; that takes another Init.
        mArcs[i] = nullptr;
    }
    CoBaseView::Release();
    return true;
}

bool SingleGoldenMinoAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool SingleGoldenMinoAnimationView::Hide() {
    CoBaseView::Hide();
    return true;
}

// Expects a flight that is not active: it sets the cells and the reward but relies on End having
// cleared the launch counters, the elapsed time and the state. A null request counts as a clear
// without cells.
void SingleGoldenMinoAnimationView::Start(const VududaDezor::PowerUpGoldenMino* request) {
    mCellCount = 0;
    if (request) {
        // One coin per cell, cut off at kCoinCount because the cell index is also the coin index.
        // The reward is taken whole, however many cells are dropped.
        const int32_t count = std::min(static_cast<int32_t>(request->mPositions.size()), kCoinCount);
        for (int32_t i = 0; i < count; ++i) {
            mCells[i][0] = request->mPositions[static_cast<size_t>(i)].first;
            mCells[i][1] = request->mPositions[static_cast<size_t>(i)].second;
        }
        mCellCount = count;
        mReward = request->GetCoins();
    }
    // A clear without cells has no coin to fly: it stays idle, so the parent can finish.
    if (mCellCount == 0) return;
    mActive = true;
    mPaid = false;
    if (!IsRegistered()) Register();
}

// Unregistering stops the launch clock, so no coin starts during a pause. The lowest bit of the
// interruption decides whether the coins of an active flight stay in view; coins not launched yet
// are left alone.
void SingleGoldenMinoAnimationView::Pause(int32_t interruption) {
    if (IsRegistered()) Unregister();
    const bool keepShown = mActive && (interruption & 1) != 0;
    for (int32_t i = 0; i < mLaunched; ++i) mCoins[i].Pause(keepShown);
}

void SingleGoldenMinoAnimationView::Resume() {
    // An idle flight must not be registered by a resume, as it has nothing to fly.
    if (mActive && !IsRegistered()) Register();
    for (int32_t i = 0; i < mLaunched; ++i) mCoins[i].Resume();
}

void SingleGoldenMinoAnimationView::Launch(int32_t coin, int32_t column, int32_t row) {
    ViewSounds::PlayUnlessLooping(kLaunchSound);
    Layout::CellPoint start;
    Layout::GetCellCenter(start, static_cast<float>(column), static_cast<float>(row));
    const int32_t targetX = static_cast<int32_t>(Layout::GetHudCoinX());
    const int32_t targetY = static_cast<int32_t>(Layout::GetHudCoinY() + Layout::ApplyContentScale(10.0f));
    UI::Quad& quad = mCoins[coin];
    // The new end points must be set before the quad is shown, because showing it can restart the
    // arc, which would then run along the path of the previous flight.
    if (mArcs[coin]) mArcs[coin]->Setup(static_cast<float>(kFlightMs), start.x, start.y, targetX, targetY);
    quad.SetPosition(static_cast<float>(start.x), static_cast<float>(start.y));
    quad.SetColor(255, 255, 255, 255);
    quad.SetVisible(true);
    // Shown again after an earlier flight the quad restarts its behaviours itself; the arc is
    // started here for a coin that never went out of sight.
    if (mArcs[coin]) mArcs[coin]->Start();
}

// Returns the flight to the state Start expects. The arcs are stopped explicitly, since the
// landing of the first coin leads here and later coins can still be on their way. The loop needs
// mLaunched, so the counters are cleared after it.
void SingleGoldenMinoAnimationView::End() {
    mElapsedMs = 0;
    mState = kIdle;
    for (int32_t i = 0; i < mLaunched; ++i) {
        if (mArcs[i]) mArcs[i]->Stop();
        mCoins[i].SetVisible(false);
    }
    mCellCount = mNextCell = mLaunched = 0;
    mReward = 0;
    mPaid = false;
    mActive = false;
    if (IsRegistered()) Unregister();
}

void SingleGoldenMinoAnimationView::Update(int64_t, int32_t tickMs) {
    mElapsedMs += tickMs;
    if (mState == kIdle) {
        if (mCellCount == 0) {
            mElapsedMs = 0;
            mActive = false;
            if (IsRegistered()) Unregister();
            return;
        }
        // The first coin waits a full launch interval too, since the elapsed time is tested again
        // just below.
        mState = kLaunching;
    }
    switch (mState) {
    case kLaunching:
        if (mElapsedMs < kLaunchEveryMs) return;
        mElapsedMs = 0;
        if (mLaunched < mCellCount) {
            if (mNextCell < mCellCount) Launch(mLaunched, mCells[mNextCell][0], mCells[mNextCell][1]);
            ++mLaunched;
            ++mNextCell;
        }
        // Switches in the same Update as the last launch. With three cells the coins leave on the
        // first, second and third interval, and the third one also moves the state to kFlying.
        if (mLaunched >= mCellCount) mState = kFlying;
        return;
    case kFlying:
        for (int32_t i = 0; i < mLaunched; ++i) {
            UI::Quad& coin = mCoins[i];
            if (!coin.IsShown()) continue;
            // Coins leave in order, so the first one still moving ends the search and those behind
            // it are not looked at.
            if (coin.HasRunningBehavior()) break;
            // The whole reward goes out once, with coin 0. mPaid guards against a second message
            // and also lets the state move on to kEnding, so End runs on the next Update.
            if (i == 0 && !mPaid) {
                int32_t reward = mReward;
                AnimationMessages::SendGame(kGameMsgCoinsArrived, &reward);
                mPaid = true;
            }
            coin.SetVisible(false);
        }
        if (mPaid) mState = kEnding;
        return;
    case kEnding: End(); return;
    default: return;
    }
}

// ---- The trigger view ------------------------------------------------------------------------

GoldenMinoAnimationView::GoldenMinoAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

GoldenMinoAnimationView::~GoldenMinoAnimationView() {
    if (IsRegistered()) Unregister();
}

int32_t GoldenMinoAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

// The flights become children of this view, and nothing here deletes them. Until this has run the
// pointers are unusable for a clear, so it has to come before the first Start.
void GoldenMinoAnimationView::BuildView() {
    OnBuildView();
    for (SingleGoldenMinoAnimationView*& flight : mFlights) {
        flight = new SingleGoldenMinoAnimationView();
        AddChild(flight);
    }
}

bool GoldenMinoAnimationView::Release() {
    CoBaseView::Release();
    // The pointers are dropped once the base class has released the view; the loops over mFlights
    // skip null entries.
    std::fill(std::begin(mFlights), std::end(mFlights), nullptr);
    return true;
}

bool GoldenMinoAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool GoldenMinoAnimationView::Hide() {
    CoBaseView::Hide();
    return true;
}

void GoldenMinoAnimationView::Start(VududaDezor::MatrixAnimatorBase* animator) {
    // The coins of the earlier clear fly on by themselves; its effect is let go at once.
    if (IsStarted() && GetAnimator()) BasePowerUpAnimationView::Finish();
    BasePowerUpAnimationView::Start(animator);
}

void GoldenMinoAnimationView::OnStart() {
    const auto* request = dynamic_cast<const VududaDezor::PowerUpGoldenMino*>(GetAnimator());
    // The first idle flight takes the clear. If all are active, none is started and the view
    // simply waits for the running ones.
    for (SingleGoldenMinoAnimationView* flight : mFlights) {
        if (!flight || flight->IsActive()) continue;
        flight->Start(request);
        break;
    }
    if (!IsRegistered()) Register();
}

void GoldenMinoAnimationView::Finish() {
    BasePowerUpAnimationView::Finish();
    if (IsRegistered()) Unregister();
}

void GoldenMinoAnimationView::OnPause() {
    for (SingleGoldenMinoAnimationView* flight : mFlights) {
        // Flights register for ticks on their own and do not check the pause state in Update, so
        // the pause has to be passed on to them by hand.
        if (flight) flight->Pause(GetPauseKind());
    }
}

void GoldenMinoAnimationView::OnResume() {
    for (SingleGoldenMinoAnimationView* flight : mFlights) {
        if (flight) flight->Resume();
    }
}

// A clear without cells leaves its flight inactive, so with no other flight in the air the next
// unpaused tick already finishes the view.
void GoldenMinoAnimationView::Update(int64_t, int32_t) {
    if (!UpdatePauseState()) return;
    for (SingleGoldenMinoAnimationView* flight : mFlights) {
        if (flight && flight->IsActive()) return;
    }
    Finish();
}

} // namespace Zazi::RivoriApp
