/*
 * Shows points as pop-ups taken from a fixed pool of child views. Lock-downs and direct requests
 * arrive as messages and end in AddPopup, which picks a free child, a scale and any pending style,
 * then joins game time. Update steps the busy children and leaves game time once all are free.
 * Style and skip messages arrive ahead of the pop-up they concern, so they are kept in flags until
 * AddPopup uses them up. The scale table lives from Show to Hide.
 */
#include "animations/standard/ScoringAnimationView.h"

#include "animations/standard/StandardViewIds.h"
#include "board/Layout.h"
#include "data/json/JsonDomNode.h"
#include "game/core/EngineMessages.h"
#include "game/core/ScoreListener.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "profile/player/StatsManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/MessageServer.h"


namespace Zazi::RivoriApp {

namespace {

constexpr uint32_t kScoringIds[] = {RivoriCore::kMsgQuadrelLockedDown, RivoriCore::kMsgScoreAnimationResult,
                                    RivoriCore::kMsgScorePopUpStyle, RivoriCore::kMsgSkipNextScorePopUp};
constexpr int32_t kTournamentShowingPopUps = 1;

} // namespace

ScoringAnimationView::ScoringAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

ScoringAnimationView::~ScoringAnimationView() { Listen(false); }

void ScoringAnimationView::BuildView() {
    OnBuildView();
    for (SingleScoringAnimationView*& popUp : mPopUps) {
        // The children go to the view through AddChild and the pool keeps plain pointers, which
        // Release sets to null without deleting.
        popUp = new SingleScoringAnimationView(GetEngine());
        AddChild(popUp);
    }
}

bool ScoringAnimationView::Release() {
    Listen(false);
    if (IsRegistered()) Unregister();
    BasePowerUpAnimationView::Release();
    for (SingleScoringAnimationView*& popUp : mPopUps) popUp = nullptr;
    return true;
}

void ScoringAnimationView::Listen(bool on) {
    if (on == mListening) return;
    Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
    if (!server) return;
    for (uint32_t id : kScoringIds) {
        if (on)
            server->AddHandler(this, id, false, 0);
        else
            server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
    mListening = on;
}

void ScoringAnimationView::LoadScaleTable() {
    // A filled table is kept, so repeated Show calls don't append the steps twice. Hide empties
    // it, and the next Show reads the settings again.
    if (!mScaleTable.empty()) return;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance()) {
        if (Json::JsonDomArray* steps = store->GetArray(u"CoreMechanicsCoefficients.ScoreScaleValues", nullptr, true)) {
            for (Json::JsonDomNode* step : steps->mElements) {
                // Entries that are null or not objects are skipped. The rest keep the order of the
                // settings, which ScaleFor relies on: they should rise by maxScore.
                if (!step || step->mKind != Json::JsonDomNode::kKindObject) continue;
                mScaleTable.push_back(ScaleStep{store->GetGain(u"maxScore", Zazi::Json::OutsideAmount::Kind::kScore, step), store->GetField(u"scale", INT32_MIN, INT32_MAX, step)});
            }
        }
    }
    // Without a table every score gets the default scale, rather than a read of no entry.
    if (mScaleTable.empty()) mScaleTable.push_back(ScaleStep{0, kDefaultScale});
}

bool ScoringAnimationView::Show() {
    BasePowerUpAnimationView::Show();
    LoadScaleTable();
    bool snow = false;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance())
        store->TryGetBool(u"GameDesignerCoefficients.InGameHolidayThemedSnowEnabled", snow);
    // Used without a null check, unlike elsewhere: BuildView must have filled the pool before
    // Show.
    for (SingleScoringAnimationView* popUp : mPopUps) popUp->SetHolidaySnow(snow);
    Listen(true);
    return true;
}

bool ScoringAnimationView::Hide() {
    BasePowerUpAnimationView::Hide();
    Listen(false);
    for (SingleScoringAnimationView* popUp : mPopUps) {
        if (popUp) popUp->Hide();
    }
    mScaleTable.clear();
    mScaleTable.shrink_to_fit();
    return true;
}

int32_t ScoringAnimationView::ScaleFor(int32_t points) const {
    if (mScaleTable.empty()) return kDefaultScale;
    const size_t count = mScaleTable.size();
    if (count == 1) return mScaleTable[0].mScale;
    // The first step whose maximum reaches the points wins, and the last step takes everything
    // beyond, its own maximum never being compared. With maxima 100, 500 and 1000, 300 points use
    // the second step, while 700 and 2000 both use the third. A matching step with scale 0 also
    // falls through to the last one.
    for (size_t i = 0; i + 1 < count; ++i) {
        if (mScaleTable[i].mMaxScore >= points) {
            if (mScaleTable[i].mScale != 0) return mScaleTable[i].mScale;
            break;
        }
    }
    return mScaleTable[count - 1].mScale;
}

bool ScoringAnimationView::PassesPopUpTest() const {
    const VududaDezor::FervoGameSession* session = GetEngine() ? GetEngine()->GetSession() : nullptr;
    // Without an engine or a session the mode counts as 0, which passes.
    const int32_t mode = session ? session->GetGameMode() : 0;
    StatsManager* stats = StatsManager::GetInstance();
    switch (mode) {
    case 0:
    case 3: return true;
    // Mode 1 needs the one listed tournament, and fails without a stats manager. Mode 2 applies
    // the same test only while there is a current tournament status, and passes otherwise.
    case 1: return stats && stats->GetTournamentId() == kTournamentShowingPopUps;
    case 2:
        if (stats && stats->GetCurrentTournamentStatus()) return stats->GetTournamentId() == kTournamentShowingPopUps;
        return true;
    default: return false;
    }
}

int32_t ScoringAnimationView::GetBusyCount() const {
    int32_t busy = 0;
    for (SingleScoringAnimationView* popUp : mPopUps) {
        if (popUp && !popUp->IsFree()) ++busy;
    }
    return busy;
}

bool ScoringAnimationView::AddPopup(int32_t points, float x, float y, bool force) {
    // The skip is spent on the first pop-up that isn't forced. A forced one is shown anyway and
    // leaves the flag set for the next.
    if (mSkipNext && !force) {
        mSkipNext = false;
        return false;
    }
    SingleScoringAnimationView* free = nullptr;
    for (SingleScoringAnimationView* popUp : mPopUps) {
        if (popUp && popUp->IsFree()) {
            free = popUp;
            break;
        }
    }
    if (!free) {
        int32_t shown = points;
        // With the whole pool busy the points are passed on by message instead. A pending style is
        // kept for the next pop-up that does start.
        RivoriCore::EngineMessaging::Send(StandardViews::kMsgScoreShownWithoutPopUp, &shown);
        return false;
    }
    free->Start(points, static_cast<int32_t>(x), static_cast<int32_t>(y), ScaleFor(points),
                mStylePending ? &mPendingStyle : nullptr, PassesPopUpTest());
    // A style serves one pop-up only; later ones get null until another style message arrives.
    mStylePending = false;
    // The view is in game time only while pop-ups run, so the first one after a quiet spell has to
    // bring it back.
    if (!IsRegistered()) Register();
    return true;
}

void ScoringAnimationView::OnLocked(const void* data) {
    const auto* info = static_cast<const RivoriCore::QuadrelLockedDownInfo*>(data);
    if (!info) return;
    const RivoriCore::QuadrelResult& result = info->mResult;
    // A pop-up needs a special move value of 0 or 1, at least one cleared line, or an all clear.
    // Points from other locks go out only as a message.
    const bool scoringMove = result.mRotationSpecialMove == 0 || result.mRotationSpecialMove == 1 ||
                             result.mLinesCleared >= 1 || result.mAllClear;
    if (!scoringMove) {
        int32_t shown = info->mPoints;
        RivoriCore::EngineMessaging::Send(StandardViews::kMsgScoreShownWithoutPopUp, &shown);
        return;
    }
    Layout::CellPoint at;
    Layout::GetCellCenter(at, result.mPointX, result.mPointY);
    const int32_t below = Layout::GetAboveMatrixY();
    // Keeps the pop-up from starting above that line; y grows downwards. With the line at 100 and
    // cells of 30, a centre at 80 moves to 100 + 3 * 30 = 190, while one at exactly 100 stays.
    if (at.y < below) at.y = below + 3 * Layout::GetCellSize();
    AddPopup(info->mPoints, static_cast<float>(at.x), static_cast<float>(at.y), false);
}

bool ScoringAnimationView::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case RivoriCore::kMsgQuadrelLockedDown:
        // A lock that passes the test is used up here and doesn't reach the base class; one that
        // fails goes on to it.
        if (PassesPopUpTest()) {
            OnLocked(data);
            return true;
        }
        break;
    case RivoriCore::kMsgScoreAnimationResult:
        if (const auto* request = static_cast<const RivoriCore::ScoreAnimationResult*>(data))
            AddPopup(request->mPoints, request->mX, request->mY, request->mForce == 1);
        return true;
    case RivoriCore::kMsgScorePopUpStyle:
        // The engine's record, in its own field order: its first int is the extra hold, its
        // second the show delay.
        if (const auto* style = static_cast<const RivoriCore::ScorePopUpStyle*>(data)) {
            // Starts from the defaults, so nothing remains of an earlier style that no pop-up has
            // used yet.
            mPendingStyle = ScorePopupStyle{};
            mPendingStyle.mExtraHoldMs = style->mDelayOffsetMs;
            mPendingStyle.mShowDelayMs = style->mSecondValue;
            mPendingStyle.mSizePercent = style->mSize;
            mPendingStyle.mOuterRed = style->mNumberColour[0];
            mPendingStyle.mOuterGreen = style->mNumberColour[1];
            mPendingStyle.mOuterBlue = style->mNumberColour[2];
            mPendingStyle.mUseOuterColour = style->mNumberColourOn;
            mPendingStyle.mInnerRed = style->mSecondColour[0];
            mPendingStyle.mInnerGreen = style->mSecondColour[1];
            mPendingStyle.mInnerBlue = style->mSecondColour[2];
            mPendingStyle.mUseInnerColour = style->mSecondColourOn;
            mStylePending = true;
        }
        break;
    case RivoriCore::kMsgSkipNextScorePopUp: mSkipNext = true; break;
    default: break;
    }
    return BasePowerUpAnimationView::HandleMessage(id, data);
}

void ScoringAnimationView::Update(int64_t nowMs, int32_t tickMs) {
    if (!UpdatePauseState()) return;
    bool busy = false;
    for (SingleScoringAnimationView* popUp : mPopUps) {
        // Free children are not stepped. One that becomes free during its step still counts as
        // busy here, so the view leaves game time one step later.
        if (!popUp || popUp->IsFree()) continue;
        busy = true;
        popUp->Update(nowMs, tickMs);
    }
    if (!busy && IsRegistered()) Unregister();
}

void ScoringAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    // A restarted game owes nothing to pop-ups of the one before: they become free again, or the
    // pool would run dry over restarts.
    for (SingleScoringAnimationView* popUp : mPopUps) {
        if (popUp) popUp->Free();
    }
    // A style or skip requested in the old game must not affect the first pop-up of the new one.
    mStylePending = false;
    mSkipNext = false;
}

void ScoringAnimationView::OnPause() {
    for (SingleScoringAnimationView* popUp : mPopUps) {
        if (popUp) popUp->Pause();
    }
}

void ScoringAnimationView::OnResume() {
    for (SingleScoringAnimationView* popUp : mPopUps) {
        if (popUp) popUp->Resume();
    }
}

} // namespace Zazi::RivoriApp
