/*
 * Keeps two numbers, the score on display and the target it counts towards. Engine messages about
 * arriving pop-ups raise the target, and StepCounter, run by Update on each game tick, moves the
 * shown number after it and writes it through ShowValue. The game mode decides which texts and
 * bars appear: the plain score, a daily challenge's progress, a tournament's value or nothing.
 * Activate lays these out, and Show picks the visible ones, reads the current score and starts
 * both the ticks and the subscription. Hide stops both again.
 */
#include "gameplay/views/CoScoreView.h"

#include <algorithm>

#include "app/AppUtilities.h"
#include "app/LocStringManager.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/RivoriScore.h"
#include "game/fervo/FervoGameSession.h"
#include "game/stats/ProfileGameSession.h"
#include "gameplay/GamePlayMessages.h"
#include "gameplay/views/CoBlackBackgroundView.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/OutsideText.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

namespace {

constexpr uint32_t kScoreViewIds[] = {RivoriCore::kMsgScorePopUpArrived, RivoriCore::kMsgDebugViewRequest,
                                      RivoriCore::kMsgSnapshotRestored};

// Gives -1 when there is no session.
int32_t ScoreViewGameMode() {
    VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    return session ? session->GetGameMode() : -1;
}

bool ScoreViewRetroLook() {
    if (!StatsManager::HasInstance()) return false;
    const TournamentInfo* info = StatsManager::GetInstance()->GetCurrentTournamentInfo();
    return info && info->mRetro;
}

kelvstl::string ScoreSeparator() {
    if (!LocStringManager::HasInstance()) return ",";
    kelvstl::string separator = LocStringManager::GetInstance()->GetString("STRID_CORE_GENERIC_SEPARATOR");
    // Falls back to a comma when the string is empty, and also when the lookup hands back the id
    // itself, which would otherwise be printed between the digits.
    return separator.empty() || separator == "STRID_CORE_GENERIC_SEPARATOR" ? kelvstl::string(",") : separator;
}

kelvstl::string FormatScore(uint32_t value) {
    return FormatNumberWithSeparator(static_cast<int32_t>(value), ScoreSeparator());
}

} // namespace

CoScoreView::CoScoreView(RivoriCore::RivoriScore* score, VududaDezor::FervoFrenzy* frenzy)
    : mScore(score), mFrenzy(frenzy) {}

CoScoreView::~CoScoreView() {
    // All three links are cut here so that neither the message server, the game clock nor the
    // frenzy object calls into a destroyed view.
    Subscribe(false);
    Unregister();
    if (mFrenzy) mFrenzy->RemoveObserver(this, 1);
}

uint32_t CoScoreView::ReadScore() const {
    const int32_t points = mScore ? mScore->GetPoints() : 0;
    // The counters are unsigned, so a negative score is read as 0: -5 would otherwise turn into
    // more than four billion.
    return points > 0 ? static_cast<uint32_t>(points) : 0u;
}

bool CoScoreView::FrenzyActive() const { return mFrenzy && mFrenzy->IsActive(); }

// True only if a current tournament status exists, and StepCounter and Activate rely on that when
// they use the status without a null check of their own.
bool CoScoreView::IsTournamentValueShown() {
    return StatsManager::HasInstance() && StatsManager::GetInstance()->GetCurrentTournamentStatus() &&
           StatsManager::GetInstance()->GetTournamentId() != 1;
}

void CoScoreView::OnNotify(int32_t changeCode) {
    ApplyScoreColors();
    CoBaseViewIrr::OnNotify(changeCode);
}

bool CoScoreView::Init() {
    CoBaseViewIrr::Init();
    mGlow.InitFromMesh(0, kGlowLayer, UI::kFlipNone, nullptr);
    mDigits.Create(11, 0, kDigitLayer);
    mGlowFade = new UI::Easing::AlphaTweener();
    mGlowFade->Start(180.0f, 0, 255);
    // The flash rises from 0 to 255 and falls back again. StepCounter hides the glow once this has
    // finished.
    mGlowFade->mPlayMode = UI::Easing::kPingPong;
    mGlowFade->SetAutoStart(true);
    mGlow.AddBehavior(mGlowFade);
    mPopScale = UI::Easing::ScaleTweener::Create();
    // Forward grows the digits from normal size to 125%, and backward brings them back.
    // StartScorePop plays the first half and StepCounter the second, when the count arrives.
    mPopScale->Start(90.0f, 1.0f, 1.0f, 1.25f, 1.25f);
    mPopScale->SetAutoStart(false);
    mPopColor = UI::Easing::ColorTweener::Create();
    mPopColor->SetAutoStart(false);
    // The first colour of each pair is the one ApplyScoreColors uses outside a frenzy. In the
    // ordinary look both are the same, so there a pop changes only the size.
    if (ScoreViewRetroLook()) mPopColor->Setup(90.0f, 0xFF000000u, 0xFFCDDFC0u);
    else if (CoBlackBackgroundView::IsSnowEnabled()) mPopColor->Setup(90.0f, 0xFF16D9FFu, 0xFFB72CFFu);
    else mPopColor->Setup(90.0f, 0xFFF0F0F0u, 0xFFF0F0F0u);
    // The digit number owns the pop tweeners from here on; they run only when a pop starts them.
    mDigits.AddBehavior(mPopScale);
    mDigits.AddBehavior(mPopColor);
    mBorder.InitFromMesh(8, kBarLayer, UI::kFlipNone, nullptr);
    mFill.InitFromMesh(3, kBarLayer, UI::kFlipNone, nullptr);
    return true;
}

bool CoScoreView::Activate() {
    CoBaseViewIrr::Activate();
    const int32_t mode = ScoreViewGameMode();
    VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    const float x = Layout::GetScoreCenterX();
    float y = Layout::GetTopBarCenterY();
    // A session without a score counter gets its line at 70% of the top bar's height, so a bar 100
    // high puts it at 70.
    if (session && !session->UsesScoreCounter())
        y = static_cast<float>(Layout::GetTopBarHeight()) * 0.7f;
    mDigits.Init("Score", 3, x, y);
    mDigits.SetNumber(0, true);
    mDigits.SetVisible(false);
    mDigits.SetScale(0.8f, 0.8f, false);
    mScoreText.Init("0", 102, 7, kTextLayer, 3, x, y, true);
    mLabelText.Init("", 105, 1, kTextLayer, 3, x, y, false);
    mLabelText.SetPosition(Layout::GetCenterXf(), y - 2.0f * mLabelText.GetHeight());
    mGlow.Init("lineClearMinoGlow.tga", 3, x, y);
    if (CoBlackBackgroundView::IsSnowEnabled()) mScoreText.SetColor(255, 255, 255, 255);
    if (mode == VududaDezor::FervoGameSession::kGameModeDailyChallenge) {
        mDigits.SetVisible(false);
        mScoreText.SetVisible(false);
        mGoal = nullptr;
        DailyChallengeStatus* status =
            StatsManager::HasInstance() ? StatsManager::GetInstance()->GetDailyChallengeStatus() : nullptr;
        // Every objective is visited in order, so the last one's goal and title are shown.
        const char* title = "";
        // Without a challenge mGoal stays null, and UpdateChallengeGoal then does nothing.
        if (status && status->mChallenge) {
            for (DailyChallengeGoal& goal : status->mChallenge->mObjectives) {
                // Points at the entry inside the challenge's own list, so progress made there is
                // seen without copying. The pointer holds only as long as that list keeps its
                // entries in place.
                mGoal = &goal;
                mChallengeGoalValue = goal.mTarget;
                title = goal.GetTitleId();
            }
        }
        if (title[0] != '\0') mLabelText.SetText(title, false, -1.0f);
        mInfoText.Init("", 106, 1, kTextLayer, 3, x, y, false);
        mInfoText.SetPosition(Layout::GetCenterXf(), y - 0.5f * mInfoText.GetHeight());
        mBorder.Init("Frenzy_Bar_Border.tga", 3, Layout::GetCenterXf(),
                     mInfoText.GetY() + 2.0f * mInfoText.GetHeight() - Layout::ApplyContentScale(1.0f));
        float left = 0.0f, top = 0.0f;
        // The fill is placed at a point read from the border, so the border has to be set up
        // first.
        mBorder.GetAnchorPoint(3, &left, &top);
        mFill.Init("DC_Pro_Fill.tga", 3, left, top);
        // Writes the progress text before the label is placed, because PlaceLabelOverInfo measures
        // that text's height.
        RefreshChallengeProgress();
        PlaceLabelOverInfo(y);
    } else if (mode == VududaDezor::FervoGameSession::kGameModeAllGolden) {
        mDigits.SetVisible(false);
        mScoreText.SetVisible(false);
        mGlow.SetVisible(false);
    } else if (IsTournamentValueShown()) {
        mInfoText.Init("", 105, 1, kTextLayer, 3, x, y, false);
        mInfoText.SetPosition(Layout::GetCenterXf(), y - 0.5f * mInfoText.GetHeight());
        const TournamentStatus* status = StatsManager::GetInstance()->GetCurrentTournamentStatus();
        if (status->mTournament && LocStringManager::HasInstance()) {
            // The name as the cards draw it: localised, then cut.
            const kelvstl::string title = OutsideText::Bounded(LocStringManager::GetInstance()->GetString(status->mTournament->mName.c_str()),
                                                               OutsideText::kNameCharacters, "tournament name");
            mLabelText.SetText(title.c_str(), true, -1.0f);
        }
        PlaceLabelOverInfo(y);
    }
    ApplyScoreColors();
    return true;
}

// Releases just the texts that Activate sets up. The digits, glow and bars are created in Init and
// stay until Release.
bool CoScoreView::Deactivate() {
    mScoreText.Release();
    mLabelText.Release();
    mInfoText.Release();
    return CoBaseView::Deactivate();
}

bool CoScoreView::Release() {
    CoBaseViewIrr::Release();
    mDigits.Release();
    mGlow.Release();
    mBorder.Release();
    mFill.Release();
    return true;
}

// Chooses by look, with retro before snow, and then by frenzy. It runs at activation and on each
// notification, so a change of frenzy recolours the digits at once.
void CoScoreView::ApplyScoreColors() {
    const bool retro = ScoreViewRetroLook();
    if (!FrenzyActive()) {
        if (retro) mDigits.SetColor(0, 0, 0, 255);
        else if (CoBlackBackgroundView::IsSnowEnabled()) {
            mDigits.SetColor(22, 217, 255, 255);
            mScoreText.SetColor(255, 255, 255, 255);
        } else mDigits.SetColor(240, 240, 240, 255);
    } else {
        if (retro) mDigits.SetColor(205, 223, 192, 255);
        else if (CoBlackBackgroundView::IsSnowEnabled()) {
            mDigits.SetColor(22, 44, 255, 255);
            mScoreText.SetColor(255, 255, 255, 255);
        } else mDigits.SetColor(240, 240, 240, 255);
    }
    ShowValue(mShown);
}

// Called on every tick, so it returns early when the number is already written. mLastWritten
// starts at -1, which lets a first score of 0 through. While the digits are not created nothing is
// recorded, and the value is written by a later call. The digits and the text are both updated,
// whichever is visible.
void CoScoreView::ShowValue(uint32_t value) {
    if (!mDigits.IsCreated() || static_cast<int32_t>(value) == mLastWritten) return;
    mDigits.SetNumber(static_cast<int32_t>(value), true);
    mScoreText.SetText(FormatScore(value).c_str(), true, -1.0f);
    mLastWritten = static_cast<int32_t>(value);
}

void CoScoreView::PlaceLabelOverInfo(float y) {
    // Placed once it holds its text: at activation it was empty and measured no height, which
    // left the title on the progress line it stands above. The progress line, set with a number
    // from the start, measures the line even when the title is still empty.
    const float line = std::max(mLabelText.GetHeight(), mInfoText.GetHeight());
    mLabelText.SetPosition(Layout::GetCenterXf(), y - 2.0f * line);
}

void CoScoreView::RefreshChallengeProgress() {
    const kelvstl::string text = FormatNumberWithSeparator(mChallengeValue, ScoreSeparator()) + " / " +
                                 FormatNumberWithSeparator(mChallengeGoalValue, ScoreSeparator());
    mInfoText.SetText(text.c_str(), true, -1.0f);
    // A goal of no value is reached from the start: a full bar rather than a division by zero.
    const float fraction =
        mChallengeGoalValue > 0 ? static_cast<float>(mChallengeValue) / static_cast<float>(mChallengeGoalValue) : 1.0f;
    // The bar's width is the share reached: 3 of 12 scales it to 0.25. There is no upper limit
    // here, as UpdateChallengeGoal calls this only while the value is below the goal.
    mFill.SetScale(fraction, 1.0f, false);
}

void CoScoreView::UpdateChallengeGoal() {
    // A daily challenge started without a goal has nothing to check: the score keeps counting.
    if (!mGoal) return;
    // Progress is read from the goal on each tick and does not depend on the score that is
    // counting up.
    mChallengeValue = mGoal->mValue;
    if (mChallengeValue < mChallengeGoalValue) {
        RefreshChallengeProgress();
        return;
    }
    mLabelText.SetText("STRID_CORE_CHALLENGE_COMPLETE", false, -1.0f);
    mInfoText.SetVisible(false);
    mFill.SetScale(1.0f, 1.0f, false);
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgStopGame);
    // Ends the ticks, so the stop message is not sent again on the next one. Show registers the
    // view anew.
    Unregister();
}

void CoScoreView::StartScorePop() {
    mGlow.SetVisible(false);
    mGlow.SetColor(0, 0, 0, 255);
    // The digits' measured size includes their scale, so it is divided out to keep the glow the
    // same size in mid-pop. Digits 160 wide at 0.8 give 200, plus 50 at a UI scale of 1 makes 250.
    // A scale of 0 counts as 1 to avoid dividing by zero.
    const float scaleX = mDigits.GetScaleX() != 0.0f ? mDigits.GetScaleX() : 1.0f;
    const float scaleY = mDigits.GetScaleY() != 0.0f ? mDigits.GetScaleY() : 1.0f;
    mGlow.SetSize(mDigits.GetWidth() / scaleX + Layout::GetUiScale() * 50.0f,
                  mDigits.GetHeight() / scaleY + Layout::GetUiScale() * 50.0f);
    mGlow.SetVisible(true);
    if (mGlowFade) mGlowFade->Start();
    // The glow flashes even when the digits are hidden, but the pop needs them on screen.
    if (!mDigits.IsShown() || !mPopScale || !mPopColor) return;
    mPopScale->mPlayMode = UI::Easing::kForward;
    // In a frenzy the digits already wear the second colour, so the colour runs the other way
    // while the size still grows.
    mPopColor->mPlayMode = FrenzyActive() ? UI::Easing::kBackward : UI::Easing::kForward;
    // The two tweeners are started and reversed together, so asking the scale one is enough.
    if (mPopScale->IsRunning()) {
        mPopScale->Reverse();
        mPopColor->Reverse();
    } else {
        mPopScale->Start();
        mPopColor->Start();
    }
}

// Moves the shown score towards the target by a share of the distance that matches the tick. From
// 1000 to 1500 the rate is 500 a second, so a tick of 33 ms gives 16.5, cut to 16, and shows 1016.
void CoScoreView::StepCounter(int64_t, int32_t tickMs) {
    const int32_t mode = ScoreViewGameMode();
    if (mTarget != mShown) {
        // The rate is fixed once for each new target. Working it out again on every tick would
        // slow the count down as the distance shrinks.
        if (mRateTarget != mTarget) {
            mRate = static_cast<float>(mTarget - mShown);
            mRateTarget = mTarget;
        }
        uint32_t step = static_cast<uint32_t>(static_cast<double>(tickMs) / 1000.0 * static_cast<double>(mRate));
        // Short distances round down to nothing: 20 points at 33 ms give 0.66. Without a minimum
        // of 1 such a count would never arrive.
        if (step < 1) step = 1;
        // Unsigned, so the target must not be below the shown score, or the distance wraps to a
        // huge number.
        const uint32_t left = mTarget - mShown;
        // The first test keeps the subtraction in the second from wrapping. With 25 left and a
        // step of 16, 9 would remain, which is under the snap distance, so the count ends here.
        if (step >= left || left - step < kSnapDistance) {
            mShown = mTarget;
            if (mDigits.IsShown() && mPopScale && mPopColor) {
                // Arrival plays the pop backwards: the digits shrink to normal size and the colour
                // returns to the one for the current frenzy state.
                mPopScale->mPlayMode = UI::Easing::kBackward;
                mPopColor->mPlayMode = FrenzyActive() ? UI::Easing::kForward : UI::Easing::kBackward;
                // These two modes do not show the digits, so there is nothing to pop.
                if (mode != VududaDezor::FervoGameSession::kGameModeDailyChallenge &&
                    mode != VududaDezor::FervoGameSession::kGameModeAllGolden) {
                    if (!mPopScale->IsRunning()) {
                        mPopScale->Start();
                        mPopColor->Start();
                    } else {
                        mPopScale->Reverse();
                        mPopColor->Reverse();
                    }
                }
            }
            // Sent once per arrival, because on the next tick both numbers are equal and this
            // block is skipped.
            RivoriCore::EngineMessaging::Send(RivoriCore::kMsgEndSequenceUnblock);
        } else {
            mShown += step;
        }
    }
    ShowValue(mShown);
    if (mode == VududaDezor::FervoGameSession::kGameModeDailyChallenge) {
        UpdateChallengeGoal();
    } else if (IsTournamentValueShown()) {
        const TournamentStatus* status = StatsManager::GetInstance()->GetCurrentTournamentStatus();
        mInfoText.SetText(FormatNumberWithSeparator(status->GetScore(), ScoreSeparator()).c_str(), true, -1.0f);
    }
    if (mGlow.IsShown() && mGlowFade && mGlowFade->IsFinished()) mGlow.SetVisible(false);
}

bool CoScoreView::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case RivoriCore::kMsgSnapshotRestored:
        // A restored game jumps straight to its score instead of counting up or down to it.
        mShown = mTarget = ReadScore();
        ShowValue(mShown);
        return false;
    case RivoriCore::kMsgDebugViewRequest: {
        const uint32_t points = static_cast<uint32_t>(RivoriCore::GetPayloadInt(data));
        // Both numbers move by the same amount, so a count under way keeps its remaining distance.
        // The score object itself is not changed.
        mShown += points;
        mTarget += points;
        ShowValue(mShown);
        return true;
    }
    case RivoriCore::kMsgScorePopUpArrived: {
        VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
        if (!session || !session->UsesScoreCounter()) return false;
        // A pop-up that lands during a count merges with it, and the merged count arrives only
        // once, so the earlier one is answered here. With 100 shown, a target of 200 and 50 more
        // arriving, one message goes out now and one at 250.
        if (mShown != mTarget) RivoriCore::EngineMessaging::Send(RivoriCore::kMsgEndSequenceUnblock);
        mTarget += static_cast<uint32_t>(RivoriCore::GetPayloadInt(data));
        StartScorePop();
        return true;
    }
    default:
        return false;
    }
}

void CoScoreView::Subscribe(bool on) {
    if (on == mSubscribed) return;
    Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
    // Without a server the flag stays as it was, so a later call tries again.
    if (!server) return;
    for (uint32_t id : kScoreViewIds) {
        if (on) server->AddHandler(this, id, false, 0);
        else server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
    mSubscribed = on;
}

bool CoScoreView::Show() {
    CoBaseViewIrr::Show();
    mScoreText.SetVisible(true);
    // Starts from the plain score line. The branches below then change it for the modes that show
    // something else.
    mLabelText.SetVisible(false);
    mInfoText.SetVisible(false);
    const int32_t mode = ScoreViewGameMode();
    if (mode == VududaDezor::FervoGameSession::kGameModeDailyChallenge) {
        mScoreText.SetVisible(false);
        mLabelText.SetVisible(true);
        mInfoText.SetVisible(true);
        mBorder.SetVisible(true);
        mFill.SetVisible(true);
    } else if (mode == VududaDezor::FervoGameSession::kGameModeAllGolden) {
        mScoreText.SetVisible(false);
        mDigits.SetVisible(false);
        mGlow.SetVisible(false);
        mInfoText.SetVisible(false);
        mBorder.SetVisible(false);
        mFill.SetVisible(false);
    } else if (IsTournamentValueShown()) {
        mScoreText.SetVisible(false);
        mLabelText.SetVisible(true);
        mInfoText.SetVisible(true);
    }
    // All three are set to the present score, so a view opened at 500 shows 500 at once and has
    // nothing to count. This comes before Register, so the first tick finds them equal.
    mShown = mTarget = mRateTarget = ReadScore();
    ShowValue(mShown);
    Register();
    Subscribe(true);
    return true;
}

bool CoScoreView::Hide() {
    CoBaseView::Hide();
    // A count still under way is dropped with the ticks. The next Show reads the score afresh, so
    // no points are lost from the display.
    Unregister();
    mDigits.SetVisible(false);
    mScoreText.SetVisible(false);
    mGlow.SetVisible(false);
    mLabelText.SetVisible(false);
    mInfoText.SetVisible(false);
    mBorder.SetVisible(false);
    mFill.SetVisible(false);
    Subscribe(false);
    return true;
}

} // namespace Zazi::RivoriApp
