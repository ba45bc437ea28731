/*
 * Shows the remaining time as a clock with a shrinking bar, pulses glows around the matrix when
 * time runs low, and draws the frenzy meter as two columns at the matrix's sides. Init creates the
 * quads and particles, Activate gives them pictures and places, and Show and Hide switch the
 * engine messages and the per-tick Update on and off together. Meter changes arrive through
 * OnNotify or the frenzy message: MeterUpdate stores the new target and fraction, and
 * MeterDisplayStep eases the drawn fill towards them on later ticks. The clock, bar and warnings
 * are worked out anew from the timer on each tick.
 */
#include "gameplay/views/CoFervoTimerView.h"

#include "animations/ParticlesSystem.h"
#include "app/AppUtilities.h"
#include "board/Layout.h"
#include "board/LitShares.h"
#include "board/MeshManager.h"
#include "board/QuadTweeners.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/RivoriTimer.h"
#include "game/core/Rules.h"
#include "game/fervo/FervoGameSession.h"
#include "game/stats/ProfileGameSession.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Zazi::RivoriApp {

namespace {

// Named one by one: a using-directive for the engine's namespace would make its name, which is
// also the name of its engine class, ambiguous in every source built after this one.
using RivoriCore::RivoriTimer;
using RivoriCore::Rules;
using RivoriCore::kMsgActionStartTimer;
using RivoriCore::kMsgActionStopTimer;
using RivoriCore::kMsgFrenzyBegins;
using RivoriCore::kMsgGameOver;
using RivoriCore::kMsgMeterFractionFell;
using RivoriCore::kMsgMeterFractionRose;
using RivoriCore::kMsgTimerFillGlowFlash;
using RivoriCore::kMsgTimerShowFillGlow;
using RivoriCore::kMsgTimerShowTime;
using RivoriCore::kMsgTimerStartText;
using RivoriCore::kMsgTimerWarningsOff;
using RivoriCore::kMsgTimerWarningsOn;

using VududaDezor::FervoFrenzy;

// One row per quad role. Init reads pivot, flip and layer to build the mesh; Activate later reads
// the texture, so a row serves both steps.
struct TimerQuadSpec {
    const char* mTexture;
    int32_t mPivot;
    int32_t mFlip;
    int32_t mLayer;
};

// Indexed by role, so the rows must stay in the order of the role constants. Loops also run over
// ranges of roles (the glows up to the overlay, the right meter, the left meter), which must stay
// contiguous.
constexpr TimerQuadSpec kTimerQuads[CoFervoTimerView::kQuadCount] = {
    {"Frenzy_Bar_Border.tga", 8, 0, 55},   {"Frenzy_Bar_Fill_Glow.tga", 3, 0, 55}, {"Frenzy_Bar_Fill.tga", 3, 0, 55},
    {"RedGlow.tga", 1, 0, 31},             {"RedGlow.tga", 2, 1, 31},              {"RedGlow.tga", 1, 0, 31},
    {"RedGlow.tga", 2, 1, 31},             {"", 0, 0, 8},                          {"Timer_Bar_BG.tga", 6, 0, 30},
    {"Timer_Bar_Arrow_Fill.tga", 6, 0, 52}, {"Timer_Bar.tga", 6, 0, 58},           {"Timer_Bar_Fill.tga", 6, 0, 58},
    {"Timer_Bar_BG.tga", 7, 1, 30},        {"Timer_Bar_Arrow_Fill.tga", 7, 0, 52}, {"Timer_Bar.tga", 7, 1, 58},
    {"Timer_Bar_Fill.tga", 7, 1, 58},
};

// Subscribe walks this one list both to add and to remove handlers, so an id added here is also
// taken off again. A new case in HandleMessage needs its id here unless the base view listens for
// it.
constexpr uint32_t kTimerIds[] = {kMsgTimerFillGlowFlash, kMsgTimerShowTime,    kMsgTimerStartText,
                                  kMsgTimerShowFillGlow,  kMsgActionStopTimer,  kMsgActionStartTimer,
                                  kMsgGameOver,           kMsgFrenzyBegins,     kMsgTimerWarningsOff,
                                  kMsgTimerWarningsOn};

// Game messages and engine messages go through two different servers; without a server the message
// is dropped.
void SendTimerGame(uint32_t id) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id);
}

void SendTimerEngine(uint32_t id) {
    if (Messaging::Server* server = RivoriCore::EngineMessaging::GetServer()) server->MessageSend(id);
}

// A message without a payload counts as false, so it hides the parts it names.
bool PayloadFlag(const void* data) { return data && *static_cast<const bool*>(data); }

float ContentPixels(float value) { return Layout::ApplyContentScale(value); }

// Gives -1 when no game session is attached.
int32_t TimerGameMode() {
    VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    return session ? session->GetGameMode() : -1;
}

// A quad's point at fractions of its size from its top-left corner.
void QuadPoint(UI::Quad& quad, float fx, float fy, float* x, float* y) {
    // GetTopLeft fills the outputs first and the fractions are added in place. For a quad 80 wide
    // with its corner at (100, 40), fractions 0.5 and 0 give (140, 40), the middle of its top
    // edge.
    quad.GetTopLeft(x, y);
    *x += fx * quad.GetWidth();
    *y += fy * quad.GetHeight();
}

} // namespace

CoFervoTimerView::CoFervoTimerView(RivoriTimer* timer, FervoFrenzy* frenzy, Rules* rules)
    : CoTimerView(timer), mFrenzy(frenzy), mRules(rules) {
    // A tournament or daily challenge in its holiday look.
    const int32_t mode = TimerGameMode();
    const TournamentInfo* info =
        StatsManager::HasInstance() ? StatsManager::GetInstance()->GetCurrentTournamentInfo() : nullptr;
    // Worked out once here, so a tournament change during the view's life does not alter the look.
    // WarningPulse uses it to keep the overlay hidden.
    mHolidayTheme = info && info->mTournamentMode == 2 &&
                    (mode == VududaDezor::FervoGameSession::kGameModeTournament ||
                     mode == VududaDezor::FervoGameSession::kGameModeDailyChallenge);
}

CoFervoTimerView::~CoFervoTimerView() {
    // Handlers and the tick registration go first, so that neither can reach the view while its
    // particles are being deleted. Both deletes are harmless after Release, which leaves the
    // pointers null.
    Subscribe(false);
    if (IsRegistered()) Unregister();
    delete mGain;
    delete mDrain;
}

void CoFervoTimerView::Subscribe(bool on) {
    // Repeated calls change nothing, so Show, Hide and the destructor can call this without
    // tracking state and no handler is added twice.
    if (on == mSubscribed) return;
    Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
    if (!server) {
        // Nothing could be added without a server; staying unsubscribed lets a later call try
        // again.
        mSubscribed = false;
        return;
    }
    for (uint32_t id : kTimerIds) {
        if (on) {
            server->AddHandler(this, id, false, 0);
        } else {
            server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
        }
    }
    mSubscribed = on;
}

bool CoFervoTimerView::Init() {
    CoTimerView::Init();
    for (int32_t role = 0; role < kQuadCount; ++role) {
        mQuads[role].InitFromMesh(kTimerQuads[role].mPivot, kTimerQuads[role].mLayer, kTimerQuads[role].mFlip, nullptr);
    }
    mTimeText.Create(5, 5, 172);
    // Both particle systems are owned by the view and deleted in Release or the destructor. Gain
    // sparks come from the fills' tops while the meter rises, drain particles from the part just
    // lost.
    mGain = new ParticlesSystem(50, 100, 250, 1000, 360, 0.0f, 0.0f, false);
    mGain->Create("particleSmall.x", 88, 600, false);
    mGain->setScale(2.5f, 2.5f, 0.01f, 0.01f);
    mGain->setColors(0xFFFFFFFFu, 0x00FFFF00u);
    mGain->setSpinRange(100, 3000);
    mGain->setSpawnRadius(10.0f);
    mGain->setRadialSpeed(10.0f, 50.0f, false);
    mDrain = new ParticlesSystem(50, 100, 1000, 1200, 360, 0.0f, 7.0f, false);
    mDrain->Create("particleSmall.x", 88, 600, false);
    mDrain->setScale(2.0f, 2.0f, 2.0f, 2.0f);
    mDrain->setColors(0xFFFFFFFFu, 0x32FFFFFFu);
    mDrain->setSpinRange(100, 300);
    // Only a starting value: Activate publishes the meter's width later, and DrainBurst sets the
    // area again before each burst.
    mDrain->setSpawnArea(static_cast<int32_t>(Layout::GetFrenzyMeterWidth() / 2.0f), 1);
    mDrain->setRadialSpeed(50.0f, 80.0f, false);
    return true;
}

bool CoFervoTimerView::Activate() {
    CoTimerView::Activate();
    const float centreX = static_cast<float>(Layout::GetCenterX());
    // The game names the matrix's ends from row 0 upwards: its "top" is the edge of row 0, the
    // lower edge on screen. The clock sits on the timer panel past that edge, clear of the rows.
    const float rowZeroEdge = static_cast<float>(Layout::GetMatrixBottomEdgeY());
    // Screen y grows downwards, so adding moves away from the rows: with the edge at 400 and cells
    // of 20, the bar sits at 430.
    const float barY = rowZeroEdge + 1.5f * static_cast<float>(Layout::GetCellSize());
    const float left = static_cast<float>(Layout::GetMatrixLeftX());
    const float right = static_cast<float>(Layout::GetMatrixRightX());
    const float middleY = static_cast<float>(Layout::GetMatrixCenterY());
    const float matrixWidth = static_cast<float>(Layout::GetMatrixWidth());
    const float matrixHeight = static_cast<float>(Layout::GetMatrixHeight());
    Layout::SetTimerBarX(centreX);
    Layout::SetTimerBarY(barY);
    auto place = [this](int32_t role, float x, float y) { mQuads[role].Init(kTimerQuads[role].mTexture, 3, x, y); };
    place(kBarBorder, centreX, barY);
    float cornerX = 0.0f;
    float cornerY = 0.0f;
    // The border must be placed before this, since the fill, its glow and the clock text are all
    // positioned from its corner.
    QuadPoint(mQuads[kBarBorder], 0.0f, 0.0f, &cornerX, &cornerY);
    place(kBarFillGlow, cornerX, cornerY);
    place(kBarFill, cornerX, cornerY);
    float textX = 0.0f;
    float textY = 0.0f;
    QuadPoint(mQuads[kBarBorder], 0.5f, 0.0f, &textX, &textY);
    mTimeText.Init("Score", 3, textX, textY - ContentPixels(12.0f));
    mTimeText.SetScale(0.5f, 0.5f, false);
    mTimeText.SetColor(51, 225, 0, 255);
    place(kGlowLeft, left, middleY);
    // Keeps the picture's own width and stretches its height along the whole side of the matrix.
    mQuads[kGlowLeft].SetSize(mQuads[kGlowLeft].GetWidth(), matrixHeight);
    place(kGlowRight, right, middleY);
    mQuads[kGlowRight].SetSize(mQuads[kGlowRight].GetWidth(), matrixHeight);
    // The two end glows lie outside the matrix like the side glows: the "bottom" one on the line
    // a quarter cell past the upper edge on screen, the "top" one on row 0's edge.
    place(kGlowBottom, centreX, static_cast<float>(Layout::GetAboveMatrixY()));
    // The same upright picture serves the ends: its height gets the matrix's width because the
    // quarter turn makes the height run horizontally.
    mQuads[kGlowBottom].SetSize(mQuads[kGlowBottom].GetWidth(), matrixWidth);
    mQuads[kGlowBottom].SetRotation(90.0f);
    place(kGlowTop, centreX, rowZeroEdge);
    mQuads[kGlowTop].SetSize(mQuads[kGlowTop].GetWidth(), matrixWidth);
    mQuads[kGlowTop].SetRotation(90.0f);
    place(kOverlay, centreX, middleY);
    mQuads[kOverlay].SetSize(matrixWidth, matrixHeight);
    const float rightX = right - ContentPixels(8.5f);
    const float leftX = left + ContentPixels(8.5f);
    // Placed at the middle first so that its height can be read for mArrowStartY; the loop below
    // then moves it to its final place with the others.
    place(kRightMeterBack, rightX, middleY);
    // The lower end of the meters, where the parts stand and the arrows start. With the middle at
    // 200, a height of 300 and scale 1, this is 200 + 150 - 2 = 348.
    mArrowStartY = middleY + mQuads[kRightMeterBack].GetHeight() / 2.0f - ContentPixels(2.0f);
    for (int32_t role = kRightMeterBack; role <= kRightMeterFill; ++role) place(role, rightX, mArrowStartY);
    for (int32_t role = kLeftMeterBack; role <= kLeftMeterFill; ++role) place(role, leftX, mArrowStartY);
    Layout::SetFrenzyMeterWidth(mQuads[kLeftMeterBack].GetWidth());
    // The meters light a narrow column of their pictures only, over the matrix's height: they draw
    // that column and leave the clear rest undrawn.
    if (MeshManager::HasInstance()) {
        // The arrows are left out and keep their whole picture.
        for (int32_t role : {kRightMeterBack, kRightMeterFrame, kRightMeterFill, kLeftMeterBack, kLeftMeterFrame, kLeftMeterFill}) {
            const bool mirrored = kTimerQuads[role].mFlip != 0;
            // A flipped picture has its lit column on the other side, so the shares swap and count
            // from the far edge: 0.2 to 0.5 becomes 0.5 to 0.8.
            const float from = mirrored ? 1.0f - kMeterLitRightShare : kMeterLitLeftShare;
            const float to = mirrored ? 1.0f - kMeterLitLeftShare : kMeterLitRightShare;
            MeshManager::GetInstance()->SetFragmentPart(mQuads[role].GetFragment(), from, 0.0f, to, 1.0f);
        }
    }
    return true;
}

bool CoFervoTimerView::Show() {
    const bool result = CoTimerView::Show();
    RefreshTime();
    HideWarning();
    for (int32_t role : {kBarBorder, kBarFill}) mQuads[role].SetVisible(true);
    mTimeText.SetVisible(true);
    for (int32_t role = kRightMeterBack; role < kQuadCount; ++role) mQuads[role].SetVisible(true);
    if (!IsRegistered()) Register();
    // Has to follow the loop above, which shows every meter part: this hides the fills again when
    // the meter is empty. With zero elapsed time it sets their scale without easing.
    MeterDisplayStep(0);
    // Forgets an alarm from an earlier showing, so the next Update in the alarm range raises it
    // afresh.
    mAlarmActive = false;
    Subscribe(true);
    return result;
}

bool CoFervoTimerView::Hide() {
    const bool result = CoTimerView::Hide();
    for (UI::Quad& quad : mQuads) quad.SetVisible(false);
    mTimeText.SetVisible(false);
    if (IsRegistered()) Unregister();
    // Once unsubscribed, a start-timer message can no longer register the hidden view for ticks
    // again.
    Subscribe(false);
    return result;
}

bool CoFervoTimerView::Release() {
    CoTimerView::Release();
    // Must come before the quads are released, because the flash tweeners are removed from the
    // fill quads.
    StopMeterFlash();
    mTimeText.Release();
    for (UI::Quad& quad : mQuads) quad.Release();
    delete mGain;
    // The null matters: MeterDisplayStep and DrainBurst test these pointers, and the destructor
    // deletes them once more.
    mGain = nullptr;
    delete mDrain;
    mDrain = nullptr;
    return true;
}

void CoFervoTimerView::OnNotify(int32_t changeCode) {
    CoTimerView::OnNotify(changeCode);
    MeterUpdate();
    CheckTieBreaker();
}

// Stores the tournament score reached at the tie-break time and announces it. It acts only in
// tournament mode, in sessions that do not use the score counter, and with a timer, status and
// tournament present.
void CoFervoTimerView::CheckTieBreaker() {
    VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    if (!session || session->GetGameMode() != VududaDezor::FervoGameSession::kGameModeTournament) return;
    if (session->UsesScoreCounter() || !StatsManager::HasInstance() || !mTimer) return;
    TournamentStatus* status = StatsManager::GetInstance()->GetCurrentTournamentStatus();
    if (!status || !status->mTournament) return;
    // Every notification within the tie-break second keeps the value reached by then.
    if (status->mTournament->mTieBreakTimeSecs != mTimer->GetElapsedTotal() / 1000) return;
    status->mCurrentMiniTargetScore = status->GetScore();
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(kGameMsgTieBreakerReached);
}

// The first four flags pick the parts and the last one is the visibility they get; parts not
// picked stay as they are.
void CoFervoTimerView::ShowTimeParts(bool text, bool border, bool fill, bool glow, bool shown) {
    if (text) mTimeText.SetVisible(shown);
    if (border) mQuads[kBarBorder].SetVisible(shown);
    if (fill) mQuads[kBarFill].SetVisible(shown);
    if (glow) mQuads[kBarFillGlow].SetVisible(shown);
}

bool CoFervoTimerView::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgFrenzyBegins:
        // The meter changes over to counting misses before the engine is told that the frenzy is
        // shown.
        MeterUpdate();
        SendTimerEngine(kEngineMsgFrenzyShown);
        break;
    case kMsgTimerFillGlowFlash:
        // Visibility is set first because RefreshTime passes its string on only while the text is
        // visible.
        ShowTimeParts(true, true, true, true, PayloadFlag(data));
        ScaleTimeBar();
        RefreshTime();
        break;
    case kMsgTimerShowTime:
        ShowTimeParts(true, false, true, true, PayloadFlag(data));
        ScaleTimeBar();
        RefreshTime();
        break;
    case kMsgTimerStartText:
        ShowTimeParts(true, false, false, false, PayloadFlag(data));
        RefreshTime();
        break;
    case kMsgTimerShowFillGlow: ShowTimeParts(false, false, false, true, PayloadFlag(data)); break;
    case kMsgActionStopTimer:
        // Without ticks the clock, the warnings, the arrows and the meter's easing all stand still
        // until the start message.
        if (IsRegistered()) Unregister();
        break;
    case kMsgActionStartTimer:
        if (!IsRegistered()) Register();
        break;
    case kMsgTimerWarningsOff: mWarningsEnabled = false; break;
    case kMsgTimerWarningsOn: mWarningsEnabled = true; break;
    case kMsgGameOver:
        if (IsRegistered()) Unregister();
        // Sent whatever mAlarmActive says, since with the ticks stopped Update can no longer end
        // the alarm.
        SendTimerGame(kGameMsgAlarmOff);
        break;
    default: break;
    }
    // Every message also goes to the base view, including those handled above, and its result is
    // the one returned.
    return CoTimerView::HandleMessage(id, data);
}

void CoFervoTimerView::RefreshTime() {
    const int32_t remaining = mTimer ? mTimer->GetRemaining() : 0;
    // A missing timer or a negative remainder reads as zero, so the clock never shows a time below
    // it.
    const kelvstl::string clock = FormatClockMs(std::max(remaining, 0));
    mTimeString.assign(clock.begin(), clock.end());
    if (mTimeText.IsVisible()) mTimeText.SetText(mTimeString);
}

void CoFervoTimerView::ScaleTimeBar() {
    const int32_t duration = mTimer ? mTimer->GetDuration() : 0;
    // 30000 ms left of 120000 scales the bar to 0.25, and time beyond the duration is capped at a
    // full bar. A positive duration also proves that mTimer is not null; otherwise the bar is
    // empty.
    const float fraction =
        duration > 0 ? std::min(static_cast<float>(mTimer->GetRemaining()) / static_cast<float>(duration), 1.0f) : 0.0f;
    mQuads[kBarFill].SetScale(fraction, 1.0f, false);
    mQuads[kBarFillGlow].SetScale(fraction, 1.0f, false);
}

void CoFervoTimerView::HideWarning() {
    for (int32_t role = kGlowLeft; role <= kOverlay; ++role) mQuads[role].SetVisible(false);
}

void CoFervoTimerView::Update(int64_t, int32_t tickMs) {
    RefreshTime();
    const int32_t remaining = mTimer ? mTimer->GetRemaining() : 0;
    // Cut down to whole seconds, so 9999 becomes 9000 and 999 becomes 0.
    const int32_t whole = remaining / 1000 * 1000;
    if (mWarningsEnabled) {
        // The alarm starts with 1000 to 9999 ms left but, once on, holds up to 10999 ms. A small
        // gain from 9.2 to 10.5 seconds therefore keeps it on, while 11.2 seconds or less than one
        // second ends it.
        if (!mAlarmActive && whole >= 1000 && whole <= 9000) {
            mAlarmActive = true;
            SendTimerGame(kGameMsgAlarmOn);
        } else if (mAlarmActive) {
            if (whole >= 1000 && whole <= 10000) {
                // Repeated on each tick while the alarm holds, so receivers must accept the
                // message many times over.
                SendTimerGame(kGameMsgAlarmOn);
            } else {
                mAlarmActive = false;
                SendTimerGame(kGameMsgAlarmOff);
            }
        }
    }
    if (mWarningsEnabled && whole < kWarningBelowMs) {
        WarningPulse(remaining, whole, tickMs);
    } else {
        HideWarning();
    }
    ScaleTimeBar();
    MeterDisplayStep(tickMs);
    // Time counts during a frenzy too, though the arrows do not move then; after one longer than
    // three seconds the sweep goes on with the first tick.
    mArrowMs += tickMs;
    const bool frenzy = mFrenzy && mFrenzy->IsActive();
    if (!frenzy && mArrowMs > 3000) {
        mQuads[kLeftMeterArrow].SetVisible(true);
        mQuads[kRightMeterArrow].SetVisible(true);
        // Upwards by 1.8 units per millisecond, so a 16 ms tick moves 28.8. The left arrow's
        // height on screen drives both.
        float y = mQuads[kLeftMeterArrow].GetY() - 1.8f * static_cast<float>(tickMs);
        float backX = 0.0f;
        float backY = 0.0f;
        QuadPoint(mQuads[kLeftMeterBack], 0.0f, 0.0f, &backX, &backY);
        // Near the top of the meter the sweep ends: the arrows are hidden, go back to the lower
        // end and wait another three seconds.
        if (y < backY + mQuads[kLeftMeterArrow].GetHeight()) {
            mArrowMs = 0;
            mQuads[kLeftMeterArrow].SetVisible(false);
            mQuads[kRightMeterArrow].SetVisible(false);
            y = mArrowStartY;
        }
        mQuads[kRightMeterArrow].SetPosition(static_cast<float>(Layout::GetMatrixRightX()) - ContentPixels(8.5f), y);
        mQuads[kLeftMeterArrow].SetPosition(static_cast<float>(Layout::GetMatrixLeftX()) + ContentPixels(8.5f), y);
    }
}

// Moves mPulse between 0 and 1 and colours the glows from it while time is left; after that it
// lets the last brightness fade.
void CoFervoTimerView::WarningPulse(int32_t remainingMs, int32_t wholeMs, int32_t tickMs) {
    if (remainingMs >= 1 && wholeMs <= 9999) {
        for (int32_t role = kGlowLeft; role <= kOverlay; ++role) mQuads[role].SetVisible(true);
        if (mHolidayTheme) mQuads[kOverlay].SetVisible(false);
        // The pulse takes 500 ms from dark to full, and 250 ms in the last five seconds.
        const float speed = remainingMs < 5000 ? 4.0f : 2.0f;
        const float move = static_cast<float>(tickMs) * 0.001f * speed;
        if (mPulseRising) {
            mPulse += move;
            // Clamping at both ends before turning round keeps the colours below within 0 to 255.
            if (mPulse >= 1.0f) {
                mPulse = 1.0f;
                mPulseRising = false;
            }
        } else {
            mPulse -= move;
            if (mPulse <= 0.0f) {
                mPulse = 0.0f;
                mPulseRising = true;
            }
        }
        const int32_t g = static_cast<int32_t>(mPulse * 255.0f);
        for (int32_t role = kGlowLeft; role <= kGlowTop; ++role) mQuads[role].SetColor(g, g, g, 255);
        if (mQuads[kOverlay].IsShown()) {
            // Red runs from 64 to 128 and green from 0 to 128, so the overlay never goes fully
            // black during the pulse.
            mQuads[kOverlay].SetColor(static_cast<int32_t>(mPulse * 64.0f) + 64, static_cast<int32_t>(mPulse * 128.0f), 0, 255);
        }
        return;
    }
    // Time is up: the pulse fades out for good.
    mPulse -= static_cast<float>(tickMs) * 0.001f * 0.3333f;
    if (mPulse < 0.0f) {
        HideWarning();
        return;
    }
    const int32_t g = static_cast<int32_t>(mPulse * 255.0f);
    for (int32_t role = kGlowLeft; role <= kGlowTop; ++role) {
        // Only glows already on screen are recoloured, so the fade does not bring up hidden ones.
        if (mQuads[role].IsShown()) mQuads[role].SetColor(g, g, g, 255);
    }
    if (mQuads[kOverlay].IsShown()) mQuads[kOverlay].SetColor(g / 2, g / 2, 0, 255);
}

// The scale changes with the state: allowed misses during a frenzy, the meter's size otherwise.
// Zero means there are no rules or no size, and the callers then draw a full meter.
int32_t CoFervoTimerView::MeterMaximum() const {
    if (!mRules) return 0;
    return mFrenzy && mFrenzy->IsActive() ? mRules->mFrenzyInvalidMoves : mRules->mFrenzySize;
}

void CoFervoTimerView::MeterUpdate() {
    if (!mFrenzy) return;
    const bool frenzy = mFrenzy->IsActive();
    const int32_t value = frenzy ? mFrenzy->GetMissesLeft() : mFrenzy->GetMeter();
    // Notifications come for other changes too; an unchanged value sends no messages and starts no
    // burst.
    if (value == mLastMeterValue) return;
    mLastMeterValue = value;
    mTargetValue = static_cast<float>(value);
    const float oldFraction = mFraction;
    const int32_t maximum = MeterMaximum();
    // A meter without a size is shown full: there is nothing to divide by.
    mFraction = maximum > 0 ? std::min(static_cast<float>(value) / static_cast<float>(maximum), 1.0f) : 1.0f;
    if (!frenzy) {
        float fillX = 0.0f;
        float fillY = 0.0f;
        mQuads[kRightMeterFill].GetTopLeft(&fillX, &fillY);
        // The fill grows upwards from its Y: with Y at 348.6, a height of 300 and a fraction of
        // 0.25 the top is 348 - 75 = 273. It is published before the messages below, so their
        // handlers can already read the new top.
        const float top = std::trunc(std::trunc(mQuads[kRightMeterFill].GetY()) -
                                     mQuads[kRightMeterFill].GetHeight() * mFraction);
        Layout::SetFrenzyMeterTopY(top);
    }
    if (mFraction > oldFraction) {
        SendTimerEngine(kMsgMeterFractionRose);
    } else if (mFraction < oldFraction) {
        SendTimerEngine(kMsgMeterFractionFell);
        // Runs before the display step, so the fill still has the scale it was last drawn with.
        DrainBurst(oldFraction, mFraction);
    }
    MeterDisplayStep(0);
}

void CoFervoTimerView::DrainBurst(float oldFraction, float newFraction) {
    if (!mDrain) return;
    // The height of the lost part: a fall from 0.75 to 0.5 on a meter 300 high gives 75, and the
    // burst is centred 37.5 below the fill's top.
    const auto lost = static_cast<uint32_t>(std::fabs(newFraction - oldFraction) * mQuads[kRightMeterBack].GetHeight());
    for (int32_t role : {kRightMeterFill, kLeftMeterFill}) {
        float x = 0.0f;
        float y = 0.0f;
        QuadPoint(mQuads[role], 0.5f, 0.0f, &x, &y);
        // One system serves both meters, so it is moved to each in turn before it emits.
        mDrain->setPosition(x + ContentPixels(0.5f), y + static_cast<float>(lost) / 2.0f);
        mDrain->setSpawnArea(static_cast<int32_t>(Layout::GetFrenzyMeterWidth() / 2.0f), static_cast<int32_t>(lost));
        mDrain->emit(60);
    }
}

// Moves the displayed value a share of the way to the target, then sets the fills' scale and
// colour. A call with 0 ms applies the current maximum and visibility without easing.
void CoFervoTimerView::MeterDisplayStep(int32_t dtMs) {
    mQuads[kRightMeterFill].SetVisible(mFraction > 0.0f);
    mQuads[kLeftMeterFill].SetVisible(mFraction > 0.0f);
    const float before = mDisplayedValue;
    // Easing by shares alone would only creep towards the target; the snap ends it, which also
    // makes the step zero and lets the colour return to rest.
    if (std::fabs(mTargetValue - mDisplayedValue) < 0.02f) mDisplayedValue = mTargetValue;
    // A rise eases ten times slower than a fall. Over a gap of 10 and a tick of 16 ms, a rise
    // moves 0.32 and a fall 3.2.
    const float rate = mTargetValue > before ? 2.0f : 20.0f;
    const float step = (mTargetValue - mDisplayedValue) * static_cast<float>(dtMs) / 1000.0f * rate;
    mDisplayedValue += step;
    const int32_t maximum = MeterMaximum();
    const float shown = maximum > 0 ? std::min(mDisplayedValue / static_cast<float>(maximum), 1.0f) : 1.0f;
    mQuads[kRightMeterFill].SetScale(1.0f, shown, false);
    mQuads[kLeftMeterFill].SetScale(1.0f, shown, false);
    // The resting colour; a fall darkens its red, and a rise turns the target yellow and throws
    // sparks from the top of both fills.
    int32_t target[3] = {192, 0, 255};
    if (step < 0.0f) {
        target[0] = 156;
    } else if (step > 0.0f) {
        target[0] = 255;
        target[1] = 255;
        target[2] = 0;
        if (mGain) {
            for (int32_t role : {kRightMeterFill, kLeftMeterFill}) {
                float x = 0.0f;
                float y = 0.0f;
                QuadPoint(mQuads[role], 0.5f, 0.0f, &x, &y);
                mGain->setPosition(x + (role == kRightMeterFill ? 0.5f : -0.5f) * ContentPixels(1.0f), y);
                mGain->emit(30);
            }
        }
    }
    // While a flash runs, its tweener owns the fills' colour and writing it here would fight with
    // it.
    if (mFlash[0] || mFlash[1]) return;
    for (int32_t c = 0; c < 3; ++c) {
        // Each channel covers a share of its gap, cut to a whole number: a gap of 100 at 16 ms
        // moves 3.2, so 3.
        mFillColor[c] += static_cast<int32_t>(static_cast<float>(dtMs) / 1000.0f * 2.0f * static_cast<float>(target[c] - mFillColor[c]));
    }
    for (int32_t role : {kRightMeterFill, kLeftMeterFill}) mQuads[role].SetColor(mFillColor[0], mFillColor[1], mFillColor[2], 255);
}

void CoFervoTimerView::StartMeterFlash() {
    // Ends any flash still running, so each fill carries at most one tweener.
    StopMeterFlash();
    int32_t index = 0;
    for (int32_t role : {kRightMeterFill, kLeftMeterFill}) {
        UI::Easing::ColorTweener* tweener = UI::Easing::ColorTweener::Create();
        tweener->Setup(500.0f, 0xFFFF00FFu, 0x7F081D5Cu);
        tweener->SetEasing(6, 2);
        tweener->mPlayMode = 1;
        tweener->mLoopsLeft = -1;
        if (mQuads[role].AddBehavior(tweener)) {
            tweener->Start();
            // Remembered only once the quad has taken it. The index follows the role list, right
            // first and then left, which StopMeterFlash relies on.
            mFlash[index] = tweener;
        }
        ++index;
    }
}

void CoFervoTimerView::StopMeterFlash() {
    if (mFlash[0]) mQuads[kRightMeterFill].RemoveBehavior(mFlash[0]);
    if (mFlash[1]) mQuads[kLeftMeterFill].RemoveBehavior(mFlash[1]);
    // Cleared so that nothing is removed twice and MeterDisplayStep colours the fills again.
    mFlash[0] = mFlash[1] = nullptr;
}

} // namespace Zazi::RivoriApp
