/*
 * Ties the three owned parts of a score together and keeps working when one of them is null, by
 * falling back to neutral values. Engine messages arrive in HandleMessage, which counts some of
 * them in the statistics and then passes each one to the listener. AddScore hands points to the
 * statistics together with the level that GetLevel reports. Reset, saving and loading fan out to
 * the listener and to the parts that exist.
 */
#include "game/core/RivoriScore.h"

#include "data/savegame/SGEntry.h"
#include "game/core/EngineMessages.h"
#include "game/core/GameStatistics.h"
#include "game/core/RivoriLineGoal.h"
#include "game/core/ScoreCalculator.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriCore {

namespace {

// The facts of a lock that the score follows.
constexpr uint32_t kScoreMessages[] = {
    kMsgHardDrop,       kMsgSoftDropRows,   kMsgRowsCleared, kMsgLockedWithoutClear,      kMsgSpecialMoveLocked,
    kMsgQuadrelLocking, kMsgPlacedByEffect, kMsgStackHeight, kMsgOneTouchGhostPercentage, kMsgStatisticsCounted,
};

bool IsValidObserverKind(int32_t kind) { return kind >= 0 && kind < RivoriScore::kObserverListCount; }

} // namespace

RivoriScore::RivoriScore(MarathonGameStatistics* statistics, ScoreCalculator* calculator, RivoriLineGoal* goal,
                         bool passive)
    : mStatistics(statistics), mCalculator(calculator), mLineGoal(goal), mPassive(passive) {
    if (mPassive) return;
    if (Messaging::Server* server = EngineMessaging::GetServer()) {
        // The destructor walks the same id table, so an id added there is both subscribed and
        // removed.
        for (uint32_t id : kScoreMessages) server->AddHandler(this, id, false, 0);
    }
}

RivoriScore::~RivoriScore() {
    // The handlers go before the parts are deleted, so that no message can reach HandleMessage
    // with a dangling statistics pointer. A passive score added none and has none to remove.
    if (!mPassive) {
        if (Messaging::Server* server = EngineMessaging::GetServer()) {
            for (uint32_t id : kScoreMessages) server->RemoveHandler(this, id);
        }
    }
    delete mLineGoal;
    delete mCalculator;
    delete mStatistics;
}

// The statistics see a message first, so the listener already finds the placement or stack height
// counted. Ids without a case go straight to the listener, whose answer is the return value.
bool RivoriScore::HandleMessage(unsigned int id, void* data) {
    if (mStatistics) {
        switch (id) {
        case kMsgQuadrelLocking:
        case kMsgPlacedByEffect:
            mStatistics->CountPlacement(GetPayloadInt(data));
            break;
        case kMsgStackHeight:
            mStatistics->AddStackHeight(GetPayloadWordInt(data));
            break;
        case kMsgStatisticsCounted:
            mStatistics->CountMessage1130();
            break;
        default:
            break;
        }
    }
    return mListener.HandleMessage(id, data);
}

// Without a goal the level is 1, which leaves points unscaled because the calculator multiplies by
// the level.
int32_t RivoriScore::GetLevel() const { return mLineGoal ? mLineGoal->GetLevel() : 1; }

bool RivoriScore::IsBackToBack() const { return mCalculator && mCalculator->IsBackToBack(); }

void RivoriScore::Reset() {
    mListener.Advance();
    if (mStatistics) mStatistics->Reset();
    if (mCalculator) mCalculator->Reset();
    if (mLineGoal) mLineGoal->Reset();
}

void RivoriScore::ResetBackToBack() {
    if (mCalculator) mCalculator->SetBackToBack(ScoreCalculator::kBackToBackNone);
}

void RivoriScore::NewPiece() {
    // Puts the cascade level back to -1, so the first calculation for the new piece raises it to 0
    // and can earn the lock points.
    if (mCalculator) mCalculator->ResetCascade();
    if (mStatistics) mStatistics->NewPiece();
    if (mLineGoal) mLineGoal->OnNewPiece();
}

void RivoriScore::AddScore(int32_t points, int32_t lines) {
    if (mStatistics) mStatistics->AddScore(points, GetLevel(), lines);
}

// Runs a result that carries a line count through the full calculation, so the combo, back-to-back
// and cascade state move on as they do for a lock. Without a calculator it still adds 0 points
// along with the lines.
int32_t RivoriScore::ScoreLines(int32_t lines) {
    QuadrelResult result;
    result.mLinesCleared = lines;
    const int32_t points = mCalculator ? mCalculator->CalculateScore(result, GetLevel()) : 0;
    AddScore(points, lines);
    return points;
}

int32_t RivoriScore::GetPoints() const { return mStatistics ? mStatistics->GetPoints() : 0; }

int32_t RivoriScore::GetBackToBack() const { return mCalculator ? mCalculator->GetBackToBack() : 0; }

int32_t RivoriScore::GetComboState() const { return mCalculator ? mCalculator->GetComboState() : 0; }

int16_t RivoriScore::GetComboCount() const { return mCalculator ? mCalculator->GetComboCount() : 0; }

// The fallback -1 is the value the calculator itself holds before its first calculation.
int32_t RivoriScore::GetCascadeLevel() const { return mCalculator ? mCalculator->GetCascadeLevel() : -1; }

int32_t RivoriScore::GetCascadeLines() const { return mCalculator ? mCalculator->GetCascadeLines() : 0; }

void RivoriScore::SetGameDuration(int32_t milliseconds) {
    if (mStatistics) mStatistics->SetGameDuration(milliseconds);
}

int32_t RivoriScore::CanContinue() const { return mLineGoal ? mLineGoal->CanContinue() : 0; }

void RivoriScore::Unserialize(SGSystem::SGFieldGroup* group) {
    // A group that was never marked as written leaves the whole score as it is, rather than
    // loading part of it.
    if (!group || !group->IsValid()) return;
    mListener.Unserialize(group->FindGroup(u"ScoreListener"));
    if (mStatistics) mStatistics->Unserialize(group->FindGroup(u"GameStatistics"));
    if (mCalculator) mCalculator->Unserialize(group->FindGroup(u"Calculator"));
    if (mLineGoal) mLineGoal->Unserialize(group->FindGroup(u"Goal"));
}

void RivoriScore::Serialize(SGSystem::SGFieldGroup* group) {
    if (!group) return;
    mListener.Serialize(group->FindGroup(u"ScoreListener"));
    if (mStatistics) mStatistics->Serialize(group->FindGroup(u"GameStatistics"));
    if (mCalculator) mCalculator->Serialize(group->FindGroup(u"Calculator"));
    if (mLineGoal) mLineGoal->Serialize(group->FindGroup(u"Goal"));
    // Unserialize refuses a group without this mark, so it is set last, after the sub-groups are
    // filled.
    group->SetValid(true);
}

bool RivoriScore::AddObserver(int32_t kind, RivoriBaseApp::IObserver* observer) {
    // The range check must come first, since kind indexes the array directly.
    return IsValidObserverKind(kind) && mObservers[kind].AddObserver(observer);
}

bool RivoriScore::RemoveObserver(int32_t kind, RivoriBaseApp::IObserver* observer) {
    return IsValidObserverKind(kind) && mObservers[kind].RemoveObserver(observer);
}

void RivoriScore::NotifyObservers(int32_t kind, int32_t value) {
    if (IsValidObserverKind(kind)) mObservers[kind].Notify(value);
}

} // namespace Zazi::RivoriCore
