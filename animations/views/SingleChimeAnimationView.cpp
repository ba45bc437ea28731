/*
 * Flies one dragon along its band as a small state machine driven by game-time ticks: Start moves
 * it from idle to waiting, and Update takes it through flying, with one hold for a lead trail,
 * until StepFlight passes the end point and resets it. The sign of the x position carries the
 * direction, so a trail flying left works with mirrored, negative positions. The sparkle trail
 * runs on its own timer beside these states. A caller follows progress by polling the finished and
 * next-may-start flags, which Start clears and Reset leaves alone.
 */
#include "animations/views/SingleChimeAnimationView.h"

#include "animations/views/AmplifierAnimationView.h"
#include "animations/views/ViewMessages.h"
#include "animations/views/ViewSounds.h"
#include "board/Layout.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoMatrix.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/PowerUpChime.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

// Three chevrons of five sparkles fill the fifteen entries of mSparkles exactly; raising either
// count without kSparkleCount would make StepTrail index past the array.
constexpr int32_t kChimeChevronCount = 3;
constexpr int32_t kChimeSparklesPerChevron = 5;
// The trail's tip runs this far past the band before the trail is done.
constexpr int32_t kChimeRightTrailLastColumn = 15;
constexpr int32_t kChimeLeftTrailLastColumn = -7;
constexpr float kChimeHoldShare = 1.75f;
constexpr int32_t kChimePopUpDelayMs = 90;
constexpr int32_t kChimePopUpSecondValue = 300;
constexpr float kChimePopUpSize = 130.0f;

} // namespace

// InitialTrailColumn reads mIndex, which is set by then only because mIndex is declared before
// mTrailColumn in the class. The row is the middle of the band: index 1 gives 5 * 1 + 2 = 7, for
// rows 5 to 9.
SingleChimeAnimationView::SingleChimeAnimationView(VududaDezor::FervoEngine* engine, int32_t index)
    : mEngine(engine), mIndex(index), mTrailRow(kBandRows * index + 2), mTrailColumn(InitialTrailColumn()) {}

SingleChimeAnimationView::~SingleChimeAnimationView() {
    if (IsRegistered()) Unregister();
}

bool SingleChimeAnimationView::Init() {
    CoBaseView::Init();
    for (UI::UrlQuad& frame : mFrames) {
        if (FliesRight())
            frame.InitFromMesh(UI::kAnchorRightMiddle, kLayer, UI::kFlipNone, nullptr);
        else
            frame.InitFromMesh(UI::kAnchorLeftMiddle, kLayer, UI::kFlipHorizontal, nullptr);
    }
    for (UI::Quad& sparkle : mSparkles) sparkle.InitFromMesh(UI::kAnchorCenter, kSparkleLayer, UI::kFlipNone, nullptr);
    return true;
}

bool SingleChimeAnimationView::Activate() {
    // The base's activation is left out on purpose: the trail has no children and no listeners.
    const int32_t corner = Layout::GetMatrixCornerX();
    const int32_t cell = Layout::GetCellSize();
    // StepFlight picks its direction from the sign of this value, so the matrix corner must lie
    // above zero: a start at exactly 0 fits neither direction and counts as a finished flight.
    mX = Signed(static_cast<float>(corner));
    char name[32];
    for (int32_t n = 0; n < kFrameCount; ++n) {
        std::snprintf(name, sizeof(name), "dragon_trail_anim_0%d.png", static_cast<int>(n + 1) % 10);
        UI::UrlQuad& frame = mFrames[n];
        frame.Init(name, FliesRight() ? UI::kAnchorTopLeft : UI::kAnchorTopRight, 0.0f, 0.0f);
        // The middle of the band, counted up from the matrix's bottom edge: with cells of 40 and
        // index 1 it is 200 + 100 = 300 above that edge.
        const int32_t y = Layout::GetMatrixBottomEdgeY() - kBandRows * mIndex * cell - (kBandRows * cell) / 2;
        frame.SetPosition(mX, static_cast<float>(y));
        frame.SetClipRect(corner, Layout::GetMatrixRightX(), Layout::GetAboveMatrixY(), Layout::GetMatrixBottomEdgeY());
    }
    // Worked out after the loop because it needs the first frame's width. With a portrait width of
    // 640, a corner of 120 and a frame of 200 it is 720, or -720 for a trail flying left.
    mEndX = Signed(static_cast<float>(Layout::GetPortraitWidth()) - static_cast<float>(corner) + mFrames[0].GetWidth());
    for (UI::Quad& sparkle : mSparkles) {
        sparkle.Init("followmylead.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
        sparkle.SetVisible(false);
    }
    return true;
}

bool SingleChimeAnimationView::Release() {
    if (IsRegistered()) Unregister();
    for (UI::UrlQuad& frame : mFrames) frame.Release();
    for (UI::Quad& sparkle : mSparkles) sparkle.Release();
    CoBaseView::Release();
    return true;
}

bool SingleChimeAnimationView::Hide() {
    Stop();
    CoBaseView::Hide();
    return true;
}

// Without a chime the trail still flies, showing zero points on the default number of pop-ups.
// Position, timers and sparkle column are not set here: they come from the Reset that ended the
// last run, or from construction and Activate.
int32_t SingleChimeAnimationView::Start(VududaDezor::PowerUpChime* chime, bool lead) {
    mPoints = chime ? chime->GetBandScore(mIndex) : 0;
    mPopUpCount = chime ? chime->mScoreItems : kDefaultPopUpCount;
    mLead = lead;
    if (!IsRegistered()) Register();
    mFinished = false;
    mNextMayStart = false;
    mState = kWaiting;
    return 1;
}

void SingleChimeAnimationView::Stop() { Reset(); }

// Puts back all that the next Start takes for granted. The finished flag must survive, because
// StepFlight sets it just before coming here and a caller polls it afterwards.
void SingleChimeAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    for (UI::UrlQuad& frame : mFrames) frame.SetVisible(false);
    for (UI::Quad& sparkle : mSparkles) sparkle.SetVisible(false);
    mX = Signed(static_cast<float>(Layout::GetMatrixCornerX()));
    for (UI::UrlQuad& frame : mFrames) frame.SetPosition(mX, frame.GetLocalY());
    mFrame = 1;
    mBurstDone = false;
    mPoints = 0;
    mState = kIdle;
    mFrameTimer = mFlightTimer = mHoldTimer = mWaitTimer = mTrailTimer = 0;
    mTrailRow = kBandRows * mIndex + 2;
    mTrailColumn = InitialTrailColumn();
    mTrailDone = false;
}

// The state and timers are kept, so Resume carries on from the same point of the wait, flight or
// hold.
void SingleChimeAnimationView::Pause() {
    if (IsRegistered()) Unregister();
    for (UI::UrlQuad& frame : mFrames) frame.Pause(frame.IsShown());
    for (UI::Quad& sparkle : mSparkles) sparkle.Pause(sparkle.IsShown());
}

void SingleChimeAnimationView::Resume() {
    // A trail not started yet stays out of game time: its sparkles would sweep its band early
    // and be spent before its dragon flies.
    if (mState != kIdle && !IsRegistered()) Register();
    for (UI::UrlQuad& frame : mFrames) frame.Resume();
    for (UI::Quad& sparkle : mSparkles) sparkle.Resume();
}

// A sparkle that fails the test is not hidden here; it stays dark because StepTrail hides the
// whole set before placing any.
void SingleChimeAnimationView::ShowSparkle(UI::Quad& sparkle, int32_t column, int32_t row) {
    const VududaDezor::FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    // Sparkles glitter only over minos of the matrix.
    if (!matrix || !matrix->IsInside(column, row) || !matrix->GetMino(column, row)) return;
    Layout::CellPoint centre;
    Layout::GetCellCenter(centre, static_cast<float>(column), static_cast<float>(row));
    sparkle.SetPosition(static_cast<float>(centre.x), static_cast<float>(centre.y));
    sparkle.SetVisible(true);
}

void SingleChimeAnimationView::StepTrail() {
    for (UI::Quad& sparkle : mSparkles) sparkle.SetVisible(false);
    const int32_t old = mTrailColumn;
    mTrailColumn += FliesRight() ? 1 : -1;
    // The test uses the column before the move, so the last chevrons drawn going right have their
    // tip at 16. The third tip is then at 12 and its arms end at column 10. The step after that
    // only hides the sparkles and ends the trail.
    if (FliesRight() ? old > kChimeRightTrailLastColumn : old < kChimeLeftTrailLastColumn) {
        mTrailDone = true;
        return;
    }
    // Three chevrons pointing the way the dragon flies, their tips two columns apart.
    const int32_t back = FliesRight() ? -1 : 1;
    const int32_t row = mTrailRow;
    for (int32_t k = 0; k < kChimeChevronCount; ++k) {
        // Flying right with the trail at column 6, the tips are at 6, 4 and 2. The first chevron
        // then has its tip at 6 on the middle row, and its arms at 5 one row off and at 4 two rows
        // off, which spans the band's five rows.
        const int32_t tip = mTrailColumn + 2 * k * back;
        UI::Quad* chevron = &mSparkles[kChimeSparklesPerChevron * k];
        ShowSparkle(chevron[2], tip, row);
        ShowSparkle(chevron[1], tip + back, row + 1);
        ShowSparkle(chevron[3], tip + back, row - 1);
        ShowSparkle(chevron[0], tip + 2 * back, row + 2);
        ShowSparkle(chevron[4], tip + 2 * back, row - 2);
    }
}

void SingleChimeAnimationView::BurstScore() {
    Layout::CellPoint left;
    Layout::CellPoint right;
    Layout::GetCellCenter(left, 4.0f, static_cast<float>(mTrailRow));
    Layout::GetCellCenter(right, 5.0f, static_cast<float>(mTrailRow));
    // Halfway between the centres of columns 4 and 5, so the pop-ups spread around a cell border
    // and not around one cell.
    const int32_t baseX = (left.x + right.x) / 2;
    const int32_t baseY = (left.y + right.y) / 2;
    // A count of none sends no pop-up, and divides by nothing.
    for (int32_t k = 0; k < mPopUpCount; ++k) {
        int32_t dx = 0;
        int32_t dy = 0;
        AmplifierAnimationView::GetItemOffset(k, dx, dy);
        RivoriCore::ScorePopUpStyle style;
        // The delays grow with the index so that the pop-ups follow one another: five of them get
        // 90, 180, 270, 360 and 450.
        style.mDelayOffsetMs = kChimePopUpDelayMs * (k + 1);
        style.mSecondValue = kChimePopUpSecondValue;
        style.mSize = kChimePopUpSize;
        style.mNumberColour[0] = 255;
        style.mNumberColour[1] = 0;
        style.mNumberColour[2] = 0;
        style.mNumberColourOn = 1;
        style.mSecondColour[0] = 255;
        style.mSecondColour[1] = 232;
        style.mSecondColour[2] = 4;
        style.mSecondColourOn = 1;
        AnimationMessages::SendEngine(RivoriCore::kMsgScorePopUpStyle, &style);
        RivoriCore::ScoreAnimationResult popUp;
        popUp.mX = static_cast<float>(baseX) + Layout::ApplyContentScale(static_cast<float>(dx));
        popUp.mY = static_cast<float>(baseY) + Layout::ApplyContentScale(static_cast<float>(dy));
        // Whole-number division drops the remainder: 1000 points over 3 pop-ups show 333 each, 999
        // together.
        popUp.mPoints = mPoints / mPopUpCount;
        // The chime has scored already: the pop-ups only show the points.
        popUp.mAddToScore = 0;
        popUp.mForce = 1;
        AnimationMessages::SendEngine(RivoriCore::kMsgScoreAnimationResult, &popUp);
    }
}

void SingleChimeAnimationView::StepFlight() {
    // Compared with x itself, which starts at the corner and not at zero: with a centre at 320 and
    // a corner at 120 the lead holds once x reaches 350.
    const float hold = (Layout::GetCenterXf() - static_cast<float>(Layout::GetMatrixCornerX())) * kChimeHoldShare;
    const float burst = static_cast<float>(Layout::GetMatrixRightX()) - 0.5f * mFrames[0].GetWidth();
    const float step = Layout::ApplyContentScale(kFlightStepPixels);
    // The end is tested before the step, so the dragon may go one step beyond it, and the flight
    // is closed on the flight step that follows.
    if (mX > 0.0f && mX < mEndX) {
        mX += step;
        if (mLead && mX >= hold) mState = kHolding;
        if (!mBurstDone && mX >= burst) {
            // The flag lets the burst happen once a flight, as x stays beyond the burst point for
            // all later steps; Reset clears it.
            mBurstDone = true;
            BurstScore();
        }
    } else if (mX < 0.0f && mX > mEndX) {
        mX -= step;
        if (mLead && mX <= -hold) mState = kHolding;
        if (!mBurstDone && mX <= -burst) {
            mBurstDone = true;
            BurstScore();
        }
    } else {
        mFinished = true;
        Stop();
        return;
    }
    for (UI::UrlQuad& frame : mFrames) frame.SetPosition(mX, frame.GetLocalY());
}

// Each timer is set to zero when it fires and drops any excess, so real intervals depend on the
// tick: at 16 ms a flight step comes every 32 ms. A long tick still moves the dragon by one step
// only.
void SingleChimeAnimationView::Update(int64_t, int32_t tickMs) {
    mFrameTimer += tickMs;
    if (mFrameTimer > kFrameMs) {
        mFrameTimer = 0;
        // mFrame counts from 1 to 4, hence the minus one for the array; after 4 it returns to 1.
        mFrames[mFrame - 1].SetVisible(false);
        mFrame = mFrame >= kFrameCount ? 1 : mFrame + 1;
        mFrames[mFrame - 1].SetVisible(true);
    }
    // This also runs during the wait, which gives the sparkles their lead: with 16 ms ticks a
    // trail flying right has reached column 7 when the dragon takes off.
    if (!mTrailDone) {
        mTrailTimer += tickMs;
        if (mTrailTimer > kTrailStepMs) {
            mTrailTimer = 0;
            StepTrail();
        }
    }
    switch (mState) {
    case kWaiting:
        mWaitTimer += tickMs;
        // A lead trail doesn't release the next one here; it does so later, during its hold.
        if (mWaitTimer >= kNextMayStartMs && !mLead) mNextMayStart = true;
        if (mWaitTimer >= kWaitMs) {
            mWaitTimer = 0;
            mState = kFlying;
            if (Messaging::Server* game = GameFoundation::GameMessaging::GetServer()) {
                // The payload is the address of a local, valid only inside this block, so a
                // receiver has to read it during the send.
                int32_t first = mIndex == 0 ? 1 : 0;
                game->MessageSend(kGameMsgTrailTakesOff, &first);
            }
            ViewSounds::Play(mIndex == 0 ? "SFX_DragonTrail_Shine" : "SFX_DragonTrail_Echo");
        }
        break;
    case kFlying:
        mFlightTimer += tickMs;
        if (mFlightTimer > kFlightStepMs) {
            mFlightTimer = 0;
            StepFlight();
        }
        break;
    case kHolding:
        mHoldTimer += tickMs;
        if (mHoldTimer >= kHoldNextMs) mNextMayStart = true;
        if (mHoldTimer >= kHoldMs) {
            mHoldTimer = 0;
            mState = kFlying;
            // x is still past the hold point, so without clearing the lead flag the next flight
            // step would send the dragon straight back into the hold.
            mLead = false;
            mNextMayStart = true;
        }
        break;
    default: break;
    }
}

} // namespace Zazi::RivoriApp
