/*
 * Each scoring step runs in two halves: Compute stores the step's points, lines and multiplier,
 * then Apply uses them to update the cascade total, raise the multiplier and send notices. Engine
 * messages arriving in between or outside steps also raise the multiplier and switch the frenzy
 * and finisher flags, under which points are booked in the statistics. Apply finds newly passed
 * cascade sizes by comparing the calculator's line count with the count it kept last time, and
 * NewPiece clears that memory. During play the multiplier changes through SetMultiplier, while
 * ReadState restores it directly.
 */
#include "game/core/FervoScore.h"
#include "game/core/FervoScoreCalculator.h"
#include "game/core/ResumeState.h"

#include "game/core/EngineMessages.h"
#include "game/core/GameStatistics.h"
#include "game/core/ScoreCalculator.h"
#include "profile/player/StatsManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/MessageServer.h"
#include "runtime/SaturatingMath.h"

namespace Zazi::RivoriCore {

namespace {

// What an announcing score follows beyond the facts of a lock.
constexpr uint32_t kAnnouncingMessages[] = {
    kMsgRaiseScoreMultiplier,
    kMsgFrenzyBegins,
    kMsgGameTimerTick,
    kMsgFinisherStarted,
};

constexpr int32_t kMultiplierEvent = 13;

// The product and the sum are formed in 64 bits, where two 32-bit factors cannot overflow. A sum
// of 2,000,000,000 with weight 2 and value 100,000,000 makes 2,200,000,000, which is held at
// 2,147,483,647 instead of wrapping to a negative total.
int32_t SaturatingAddProduct(int32_t sum, int32_t weight, int32_t value) {
    return SaturateInt32(static_cast<int64_t>(sum) + static_cast<int64_t>(weight) * value);
}

} // namespace

FervoScore::FervoScore(MarathonGameStatistics* statistics, ScoreCalculator* calculator, RivoriLineGoal* goal,
                       bool passive, bool announcing)
    : RivoriScore(statistics, calculator, goal, passive), mAnnouncing(announcing) {
    SetMultiplier(1);
    // The destructor repeats this test, so both flags must keep their values for the object's
    // lifetime; otherwise the server would be left with handlers for a destroyed score.
    if (mAnnouncing && !mPassive) {
        if (Messaging::Server* server = EngineMessaging::GetServer()) {
            for (uint32_t id : kAnnouncingMessages) server->AddHandler(this, id, false, 0);
        }
    }
}

FervoScore::~FervoScore() {
    if (mAnnouncing && !mPassive) {
        if (Messaging::Server* server = EngineMessaging::GetServer()) {
            for (uint32_t id : kAnnouncingMessages) server->RemoveHandler(this, id);
        }
    }
}

// A raise or a frenzy message ends here with true. Timer ticks and the finisher's start are only
// noted, then go on to the base class, which decides the result.
bool FervoScore::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgGameTimerTick: {
        const int32_t amount = GetPayloadInt(data);
        if (mStatistics) {
            // The two checks are independent, so one tick can count towards both the frenzy and
            // the cascade amounts.
            if (mFrenzyActive) mStatistics->AddAmountDuringFrenzy(amount);
            if (mCalculator && mCalculator->GetCascadeLevel() > 0) mStatistics->AddAmountDuringCascades(amount);
        }
        break;
    }
    case kMsgRaiseScoreMultiplier:
        SetMultiplier(mMultiplier + 1);
        return true;
    case kMsgFrenzyBegins:
        // The frenzy passes its one-byte phase flag.
        mFrenzyActive = data && *static_cast<const uint8_t*>(data) != 0;
        // Each message with a nonzero flag counts as a frenzy; a null payload or a zero flag only
        // ends the active state.
        if (mFrenzyActive && mStatistics) mStatistics->SetFrenzyCount(mStatistics->GetFrenzyCount() + 1);
        return true;
    case kMsgFinisherStarted:
        mFrenzyFinished = true;
        break;
    default:
        break;
    }
    return RivoriScore::HandleMessage(id, data);
}

void FervoScore::SetMultiplier(int32_t value, bool silent) {
    // While frozen, a call stores nothing and tells nobody. Otherwise silent holds back only the
    // score event; the stats manager still hears the value.
    if (!mMultiplierEnabled) return;
    mMultiplier = value;
    if (mAnnouncing && !silent) EngineMessaging::Send(kMsgScoreEvent);
    RivoriApp::StatsManager::GetInstance()->OnTournamentEvent(kMultiplierEvent, value);
}

void FervoScore::Reset() {
    // A finisher freezes the multiplier for the rest of its game only; the next game starts at 1.
    mMultiplierEnabled = true;
    // Works only after the enable above, since a frozen multiplier would ignore the call.
    SetMultiplier(1);
    RivoriScore::Reset();
    mFrenzyActive = false;
    mFrenzyFinished = false;
    mPreviousCascadeLines = 0;
    mRegularCascadeReached = false;
    mMegaCascadeReached = false;
    mUltraCascadeReached = false;
}

void FervoScore::Compute(bool now) {
    mPlayerActed = now;
    if (!now) return;
    // Taken before the calculator runs, because a clear of more than three lines makes it send the
    // raise message; this keeps the multiplier the step was scored with.
    mLastLevel = mMultiplier;
    mLastPoints = mCalculator ? mCalculator->CalculateScore(GetCurrentResult(), mMultiplier) : 0;
    mLastLines = GetCurrentResult().mLinesCleared;
}

// Cascade tracking belongs to one piece, so its weight returns to 1 and every size can be
// announced again. The multiplier itself carries over.
void FervoScore::NewPiece() {
    RivoriScore::NewPiece();
    mCascadePoints = 0;
    mCascadeWeight = 1;
    mPreviousCascadeLines = 0;
    mRegularCascadeReached = false;
    mMegaCascadeReached = false;
    mUltraCascadeReached = false;
}

void FervoScore::AddScore(int32_t points, int32_t lines) {
    RivoriScore::AddScore(points, lines);
    if (mStatistics) mStatistics->AddPointsByPhase(points, mFrenzyFinished, mFrenzyActive);
}

// Apply divides by the result, so it may pass only the three known classes; anything else gives 0.
int32_t FervoScore::GetCascadeSize(int32_t cascadeClass) {
    const char16_t* key = nullptr;
    int32_t size = 0;
    switch (cascadeClass) {
    case kCascadeRegular:
        key = u"CoreMechanicsCoefficients.RegularCascadeSize";
        size = kDefaultRegularCascadeSize;
        break;
    case kCascadeMega:
        key = u"CoreMechanicsCoefficients.MegaCascadeSize";
        size = kDefaultMegaCascadeSize;
        break;
    case kCascadeUltra:
        key = u"CoreMechanicsCoefficients.UltraCascadeSize";
        size = kDefaultUltraCascadeSize;
        break;
    default:
        return 0;
    }
    // Starts at a value that cannot stand, so without a settings store the default is returned.
    int32_t stored = -1;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance()) store->ReadField(key, INT32_MIN, INT32_MAX, stored);
    // The size divides the cascade's lines: only a positive one can stand.
    return stored > 0 ? stored : size;
}

bool FervoScore::IsCascadeReached(int32_t cascadeClass) const {
    switch (cascadeClass) {
    case kCascadeRegular:
        return mRegularCascadeReached;
    case kCascadeMega:
        return mMegaCascadeReached;
    case kCascadeUltra:
        return mUltraCascadeReached;
    default:
        return false;
    }
}

void FervoScore::Apply(bool now) {
    QuadrelResult& result = GetCurrentResult();
    const bool backToBack = mCalculator && mCalculator->IsBackToBack();
    const int32_t cascadeLines = mCalculator ? mCalculator->GetCascadeLines() : 0;
    // Without a calculator the combo is 0 and the cascade level -1. This local is also the payload
    // of the lock message below, so its address is good only until Apply returns.
    QuadrelLockedDownInfo info(result, backToBack, mCalculator ? mCalculator->GetComboCount() : int16_t{0},
                               mCalculator ? mCalculator->GetCascadeLevel() : -1, mLastPoints, cascadeLines);

    // Only the bookkeeping depends on the flag; the cascade work and the lock message below run
    // for every call.
    if (now && mAnnouncing) {
        if (mStatistics) {
            mStatistics->RecordLock(info, mLastPoints, mMultiplier);
            mStatistics->AddPointsByPhase(mLastPoints, mFrenzyFinished, mFrenzyActive);
        }
        NotifyObservers(1, 1);
    }

    // A multiplier below 1 never comes from play; it must not divide by zero either.
    const int32_t divisor = mMultiplier > 0 ? mMultiplier : 1;
    // With 1200 points, multiplier 3 and weight 2 this adds 400 x 2 = 800. The weight is raised
    // only afterwards, so a raise counts from the next step on.
    mCascadePoints = SaturatingAddProduct(mCascadePoints, mCascadeWeight, mLastPoints / divisor);

    // Whole division counts the eights passed. Going from 6 to 9 lines gives 1 > 0 and raises; 9
    // to 12 gives 1 > 1 and does not. A jump from 7 to 16 passes two eights but still raises once.
    if (cascadeLines / kMultiplierCascadeLines > mPreviousCascadeLines / kMultiplierCascadeLines) {
        SetMultiplier(mMultiplier + 1);
        // Grows even when the multiplier is frozen and the call above changed nothing.
        ++mCascadeWeight;
        EngineMessaging::Send(kMsgCascadeMultiplierRaised);
        if (mFrenzyActive) EngineMessaging::Send(kMsgFrenzyCascadeMultiplierRaised);
    }

    if (cascadeLines >= 1) {
        // Must be read before the loop, which may set one of these flags.
        const bool first = !mRegularCascadeReached && !mMegaCascadeReached && !mUltraCascadeReached;
        struct CascadeStep {
            int32_t mClass;
            bool* mReached;
        };
        // Largest first, and the loop stops at the first hit: with the default sizes, a step from
        // 6 to 17 lines passes both 8 and 16 and is announced as mega alone.
        const CascadeStep classes[] = {
            {kCascadeUltra, &mUltraCascadeReached},
            {kCascadeMega, &mMegaCascadeReached},
            {kCascadeRegular, &mRegularCascadeReached},
        };
        int32_t reached = -1;
        for (const CascadeStep& step : classes) {
            const int32_t size = GetCascadeSize(step.mClass);
            // The flag limits each class to one announcement per piece, even when a further
            // multiple of its size is passed.
            if (!*step.mReached && cascadeLines / size > mPreviousCascadeLines / size) {
                *step.mReached = true;
                reached = step.mClass;
                break;
            }
        }

        const int32_t lines = result.mLinesCleared;
        // The big-clear notices carry the back-to-back flag as a 32-bit value.
        int32_t backToBackValue = backToBack ? 1 : 0;
        if (reached >= 0) {
            // A big clear that is also the piece's first cascade notice is announced as the clear;
            // the class still counts as reached.
            if (lines > 3 && first) {
                EngineMessaging::Send(lines == 4 ? kMsgFourLinesCleared : kMsgMoreThanFourLinesCleared,
                                      &backToBackValue);
            } else {
                EngineMessaging::Send(kMsgSpecialCascade, &reached);
            }
        } else if (first && lines >= 4) {
            // No size was passed in this step. Once any class has been reached, later big clears
            // of the same piece send no notice.
            EngineMessaging::Send(lines == 4 ? kMsgFourLinesCleared : kMsgMoreThanFourLinesCleared, &backToBackValue);
        }
    }

    // Has to follow both comparisons above, which need the count of the step before.
    mPreviousCascadeLines = cascadeLines;
    EngineMessaging::Send(kMsgQuadrelLockedDown, &info);
    mListener.Advance();
}

void FervoScore::CopyFrom(const FervoScore& other) {
    if (&other == this) return;
    mFrenzyActive = other.mFrenzyActive;
    mFrenzyFinished = other.mFrenzyFinished;
    // Uses the setter, so a frozen score keeps its own multiplier and an announcing one sends the
    // score event.
    SetMultiplier(other.mMultiplier);
    mLastPoints = other.mLastPoints;
    mLastLines = other.mLastLines;
    mLastLevel = other.mLastLevel;
    if (mCalculator && other.mCalculator) {
        mCalculator->SetBackToBack(other.mCalculator->GetBackToBack());
        mCalculator->SetComboCount(other.mCalculator->GetComboCount());
        mCalculator->SetComboState(other.mCalculator->GetComboState());
        mCalculator->SetCascadeLines(other.mCalculator->GetCascadeLines());
    }
    if (mStatistics && other.mStatistics) mStatistics->CopyFrom(*other.mStatistics);
}

// ---- Resume state ----

void FervoScore::WriteState(IOutputStream& stream) const {
    // ReadState takes the values back in exactly this order and these types; a field added here
    // needs the same place there.
    stream.WriteInt32(mMultiplier);
    stream.WriteInt32(mCascadePoints);
    stream.WriteInt32(mCascadeWeight);
    stream.WriteInt32(mPreviousCascadeLines);
    stream.WriteBool(mFrenzyActive);
    stream.WriteBool(mFrenzyFinished);
    stream.WriteBool(mMultiplierEnabled);
    stream.WriteBool(mRegularCascadeReached);
    stream.WriteBool(mMegaCascadeReached);
    stream.WriteBool(mUltraCascadeReached);
    // The saved calculator fields leave out the cascade's lines and whether play scores yet.
    stream.WriteInt32(mCalculator ? mCalculator->GetCascadeLines() : 0);
    const auto* calculator = dynamic_cast<const FervoScoreCalculator*>(mCalculator);
    // A calculator of another kind, or none, is written as inactive.
    stream.WriteBool(calculator && calculator->IsActive());
}

void FervoScore::ReadState(ResumeReader& reader) {
    const int32_t multiplier = reader.IntIn(0, 1 << 20);
    const int32_t cascadePoints = reader.Int();
    const int32_t cascadeWeight = reader.Int();
    const int32_t previousLines = reader.IntIn(0, 1 << 24);
    bool flags[6];
    for (bool& flag : flags) flag = reader.Bool();
    const int32_t cascadeLines = reader.IntIn(0, 1 << 24);
    const bool active = reader.Bool();
    // The whole block has been read into locals by now, so a pass that does not apply still moves
    // past it, and a failed read leaves the score untouched.
    if (!reader.Applying() || !reader.Ok()) return;
    if (mCalculator) mCalculator->SetCascadeLines(cascadeLines);
    if (auto* calculator = dynamic_cast<FervoScoreCalculator*>(mCalculator)) calculator->SetActive(active);
    // Assigned directly: the setter would refuse while frozen, and would report a restored value
    // as a new event.
    mMultiplier = multiplier;
    mCascadePoints = cascadePoints;
    mCascadeWeight = cascadeWeight;
    mPreviousCascadeLines = previousLines;
    mFrenzyActive = flags[0];
    mFrenzyFinished = flags[1];
    mMultiplierEnabled = flags[2];
    mRegularCascadeReached = flags[3];
    mMegaCascadeReached = flags[4];
    mUltraCascadeReached = flags[5];
}

} // namespace Zazi::RivoriCore
