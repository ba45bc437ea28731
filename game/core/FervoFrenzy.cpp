/*
 * Keeps the frenzy meter and runs the phase that a full meter starts. Engine messages about locks
 * arrive in HandleMessage, which either feeds lines to the meter or counts a miss; filling leads
 * through TryStart to BeginPhase, while misses drain the meter or use up the phase's allowance
 * until End. Other code learns of the phase through one engine message that carries the active
 * flag, and through the observer lists. The meter must be enabled before clears or misses count.
 */
#include "game/core/FervoFrenzy.h"
#include "game/core/ResumeState.h"

#include "game/core/EngineMessages.h"
#include "game/core/Rules.h"
#include "profile/player/StatsManager.h"
#include "runtime/MessageServer.h"

namespace Zazi::VududaDezor {

namespace {

using RivoriCore::EngineMessaging::GetServer;
using RivoriCore::EngineMessaging::Send;

// Tournament event counted when a phase starts.
constexpr int32_t kFrenzyStartedEvent = 12;

constexpr bool IsValidKind(int32_t kind) { return kind >= 0 && kind < FervoFrenzy::kObserverKindCount; }

// Floor division for a positive divisor, so a negative count never rounds towards more gaps.
int32_t FloorDivide(int32_t value, int32_t divisor) {
    const int32_t quotient = value / divisor;
    // -3 / 4 truncates to 0 with remainder -3, so the correction gives -1; 3 / 4 stays 0.
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

} // namespace

FervoFrenzy::FervoFrenzy(RivoriCore::Rules* rules) : mRules(rules) {
    if (FrenzySize() == kUnlimitedFrenzySize) mUnlimitedMarker = kUnlimitedFrenzySize;
    if (Messaging::Server* server = GetServer()) {
        server->AddHandler(this, RivoriCore::kMsgRowsClearedAfterScoring, false, 0);
        server->AddHandler(this, RivoriCore::kMsgLockedWithoutClear, false, 0);
    }
}

FervoFrenzy::~FervoFrenzy() {
    if (Messaging::Server* server = GetServer()) {
        server->RemoveHandler(this, RivoriCore::kMsgRowsClearedAfterScoring, Messaging::Server::kAnyPriority);
        server->RemoveHandler(this, RivoriCore::kMsgLockedWithoutClear, Messaging::Server::kAnyPriority);
    }
}

int32_t FervoFrenzy::FrenzySize() const { return mRules ? mRules->mFrenzySize : 0; }

bool FervoFrenzy::HandleMessage(unsigned int id, void* data) {
    if (!mHandlerEnabled) return false;
    switch (id) {
    case RivoriCore::kMsgRowsClearedAfterScoring: {
        // A missing record has no scoring flag: the lock counts as a miss.
        const auto* record = static_cast<const RivoriCore::LineClearInfo*>(data);
        // A clear during the phase also goes to AddToMeter, which ignores it: it neither fills the
        // meter nor costs a miss.
        if (record && record->mValid) AddToMeter(record->GetClearedRowCount());
        else CountMiss(1);
        return true;
    }
    case RivoriCore::kMsgLockedWithoutClear:
        CountMiss(1);
        return true;
    default:
        return false;
    }
}

int32_t FervoFrenzy::GetGapCount() const {
    if (!mRules) return 1;
    // An interval below 1 from the data would divide by zero; it reads as one row per step.
    const int32_t interval = mRules->mFrenzyGapIncreaseInterval < 1 ? 1 : mRules->mFrenzyGapIncreaseInterval;
    // With an interval of 4, 0 to 3 cleared rows give 1 gap and 9 rows give 9 / 4 + 1 = 3, before
    // the limits. The maximum is applied last, so it wins if the two limits conflict.
    int32_t gaps = FloorDivide(mGarbageCleared, interval) + 1;
    if (gaps < mRules->mFrenzyGapMinGaps) gaps = mRules->mFrenzyGapMinGaps;
    if (gaps > mRules->mFrenzyGapMaxGaps) gaps = mRules->mFrenzyGapMaxGaps;
    return gaps;
}

void FervoFrenzy::NotifyKind(int32_t kind) {
    if (IsValidKind(kind)) mObservers[kind].Notify(kind);
}

void FervoFrenzy::BeginPhase() {
    mActive = true;
    // Surplus lines are dropped: a size of 20 reached with 18 + 4 lines still starts at 20.
    mMeter = FrenzySize();
    mMissesLeft = mRules ? mRules->mFrenzyInvalidMoves : 0;
    mGarbageRows = 0;
    Send(RivoriCore::kMsgFrenzyBegins, &mActive);
    NotifyKind(kObserverPhase);
    RivoriApp::StatsManager* stats = RivoriApp::StatsManager::GetInstance();
    stats->MarkCondition(RivoriApp::StatsManager::kConditionFrenzy);
    stats->OnTournamentEventChecked(kFrenzyStartedEvent, 1);
}

void FervoFrenzy::Start() { BeginPhase(); }

void FervoFrenzy::TryStart() {
    // A running phase is not started over: that would forget the garbage rows it laid.
    if (mActive || mBlocked || mMeter < FrenzySize()) return;
    BeginPhase();
}

// Can be entered again from a handler of the colouring request. The inner call then finishes the
// phase and sends the message; the outer one finds mActive false and does not send it twice.
void FervoFrenzy::End() {
    if (mActive) {
        if (mGarbageRows >= 1 && !mColouringGarbage) {
            mColouringGarbage = true;
            Send(RivoriCore::kMsgActionColourGarbageRows, &mGarbageRows);
            mColouringGarbage = false;
        }
        mMeter = 0;
        mMissCount = 0;
        // A handler of the colouring request may have ended the phase already.
        if (mActive) {
            RivoriApp::StatsManager::GetInstance()->ClearCondition(RivoriApp::StatsManager::kConditionFrenzy);
            mActive = false;
            // The same message as in BeginPhase. Its flag tells the end from the start, so mActive
            // has to be false before sending.
            Send(RivoriCore::kMsgFrenzyBegins, &mActive);
        }
    } else {
        mMeter = 0;
        mMissCount = 0;
    }
    mGarbageCleared = 0;
    mGarbageRows = 0;
    NotifyKind(kObserverMeter);
    NotifyKind(kObserverPhase);
    NotifyKind(kObserverMeterAdd);
}

// Sets mActive directly: no begin or end message goes out, and the statistics condition stays as
// it was.
void FervoFrenzy::CopyFrom(const FervoFrenzy& other) {
    mGarbageRows = other.GetGarbageRows();
    mMeter = other.GetMeter();
    mMissCount = other.GetMissCount();
    mGarbageCleared = other.mGarbageCleared;
    mTargetGarbageRows = other.GetTargetGarbageRows();
    mMissesLeft = other.mMissesLeft;
    mActive = other.mActive;
    mPendingDrop = other.mPendingDrop;
    NotifyKind(kObserverMeter);
    NotifyKind(kObserverPhase);
    NotifyKind(kObserverMeterAdd);
}

// Outside a phase each call adds the initial frenzy again, and a large enough one starts the phase
// at once.
void FervoFrenzy::EnableMeter() {
    mMeterEnabled = true;
    if (!mActive) {
        mMissCount = 0;
        mMeter += mRules ? mRules->mInitialFrenzy : 0;
        NotifyKind(kObserverMeterAdd);
        NotifyKind(kObserverMeter);
        TryStart();
    }
    mTargetGarbageRows = mRules ? mRules->mFrenzyGarbageRows : 0;
    NotifyKind(kObserverMeter);
}

void FervoFrenzy::DisableMeter() {
    // Cleared before End, so that the handlers and observers it calls find the meter off and
    // cannot refill it through AddToMeter.
    mMeterEnabled = false;
    End();
}

void FervoFrenzy::AddToMeter(int32_t lines) {
    if (!mMeterEnabled || mActive) return;
    mMissCount = 0;
    mMeter += lines;
    NotifyKind(kObserverMeterAdd);
    NotifyKind(kObserverMeter);
    TryStart();
}

void FervoFrenzy::CountMiss(int32_t misses) {
    if (!mMeterEnabled) return;
    if (mActive) {
        mMissesLeft -= misses;
        // A real miss with nothing left ends the phase, also when the allowance started at 0
        // (otherwise such a phase would never end by misses); a refund (negative) never does.
        if (misses > 0 && mMissesLeft <= 0) End();
        NotifyKind(kObserverMeter);
        return;
    }
    if (mMeter <= 0) return;
    mMissCount += misses;
    const int32_t reset = mRules ? mRules->mFrenzyReset : 0;
    // With a reset of 3 and a meter of 2, the third miss in a row lowers the meter to 1 and the
    // sixth empties it. AddToMeter zeroes the count, so a clear in between starts it over.
    if (mMissCount >= reset) {
        mMissCount = 0;
        mMeter -= 1;
        NotifyKind(kObserverMeter);
        if (mMeter == 0) End();
    }
}

void FervoFrenzy::SetBlocked(bool blocked) {
    mBlocked = blocked;
    // Lifting the block starts a phase whose meter filled up meanwhile; setting it makes TryStart
    // return at once.
    if (!mActive) TryStart();
}

bool FervoFrenzy::WouldStart(int32_t lines) const {
    return mMeterEnabled && !mActive && static_cast<int64_t>(mMeter) + lines >= FrenzySize();
}

void FervoFrenzy::RefillMisses() { mMissesLeft = mRules ? mRules->mFrenzyInvalidMoves : 0; }

void FervoFrenzy::GarbageRowCleared(int32_t rows) {
    // Rows move from the laid count to the cleared count, which GetGapCount turns into more gaps.
    mGarbageCleared += rows;
    mGarbageRows -= rows;
}

bool FervoFrenzy::AddObserver(RivoriBaseApp::IObserver* observer, int32_t kind) {
    return IsValidKind(kind) && mObservers[kind].AddObserver(observer);
}

bool FervoFrenzy::RemoveObserver(RivoriBaseApp::IObserver* observer, int32_t kind) {
    return IsValidKind(kind) && mObservers[kind].RemoveObserver(observer);
}

bool FervoFrenzy::HasObserver(const RivoriBaseApp::IObserver* observer, int32_t kind) const {
    return IsValidKind(kind) && mObservers[kind].HasObserver(observer);
}

// ---- Resume state ----

void FervoFrenzy::WriteState(RivoriCore::IOutputStream& stream) const {
    // The values carry no names, so their order and types have to match ReadState; changing one
    // side alone misreads every field after it.
    stream.WriteInt32(mMeter);
    stream.WriteInt32(mMissCount);
    stream.WriteInt32(mGarbageCleared);
    stream.WriteInt32(mGarbageRows);
    stream.WriteInt32(mTargetGarbageRows);
    stream.WriteInt32(mMissesLeft);
    stream.WriteBool(mMeterEnabled);
    stream.WriteBool(mHandlerEnabled);
    stream.WriteBool(mActive);
    stream.WriteInt32(mPendingDrop);
    stream.WriteBool(mBlocked);
}

void FervoFrenzy::ReadState(RivoriCore::ResumeReader& reader) {
    // 2^24 leaves later additions far from the int32_t limits and still has room for
    // kUnlimitedFrenzySize.
    constexpr int32_t kLimit = 1 << 24;
    const int32_t meter = reader.IntIn(-kLimit, kLimit);
    const int32_t misses = reader.IntIn(-kLimit, kLimit);
    const int32_t cleared = reader.IntIn(-kLimit, kLimit);
    const int32_t rows = reader.IntIn(-kLimit, kLimit);
    const int32_t target = reader.IntIn(-kLimit, kLimit);
    const int32_t left = reader.IntIn(-kLimit, kLimit);
    const bool meterEnabled = reader.Bool();
    const bool handlerEnabled = reader.Bool();
    const bool active = reader.Bool();
    const int32_t drop = reader.IntIn(0, kLimit);
    const bool blocked = reader.Bool();
    // Everything is read before anything is stored: a reader that is not applying still passes
    // through the whole block, and a failed read leaves the frenzy as it was.
    if (!reader.Applying() || !reader.Ok()) return;
    mMeter = meter;
    mMissCount = misses;
    mGarbageCleared = cleared;
    mGarbageRows = rows;
    mTargetGarbageRows = target;
    mMissesLeft = left;
    mMeterEnabled = meterEnabled;
    mHandlerEnabled = handlerEnabled;
    mActive = active;
    mPendingDrop = drop;
    mBlocked = blocked;
    NotifyKind(kObserverMeter);
    NotifyKind(kObserverPhase);
}

} // namespace Zazi::VududaDezor
