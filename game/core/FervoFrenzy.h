#pragma once
// The frenzy of a game: a meter that fills with cleared lines and drains with pieces that clear
// nothing, and the frenzy phase that starts when the meter is full. While the phase runs the
// engine keeps garbage rows with gaps at the bottom of the matrix; each piece that clears nothing
// uses up one allowed miss and the phase ends when none are left.
//
// The engine owns one active frenzy and two checkpoint copies (owned by the checkpoint matrices).
// Every frenzy listens on the engine server for the line-clear facts; a copy never counts because
// its meter is never enabled. Views watch it through three observer lists, each told its own kind.
#include "game/core/CoreObject.h"
#include "game/core/Observable.h"
#include "runtime/IHandler.h"

#include <cstdint>

namespace Zazi::RivoriCore {
class Rules;
}

namespace Zazi::RivoriCore {
class IOutputStream;
class ResumeReader;
}

namespace Zazi::VududaDezor {

class FervoFrenzy : public Messaging::IHandler, public RivoriCore::CoreObject {
public:
    // Observer lists; each observer is notified with the kind of its list.
    enum ObserverKind : int32_t {
        kObserverMeter = 0,    // meter, misses and garbage changed (frenzy and timer views)
        kObserverPhase = 1,    // the phase started or ended (score, multiplier, hold, queue views)
        kObserverMeterAdd = 2, // lines were added to the meter
    };
    static constexpr int32_t kObserverKindCount = 3;
    // A frenzy size of this value marks the unlimited frenzy.
    static constexpr int32_t kUnlimitedFrenzySize = 999999;

    // Rules are borrowed and may be null (every coefficient then reads as 0). Registers for the
    // line-clear messages when the engine server exists.
    explicit FervoFrenzy(RivoriCore::Rules* rules);
    ~FervoFrenzy() override;
    FervoFrenzy(const FervoFrenzy&) = delete;
    FervoFrenzy& operator=(const FervoFrenzy&) = delete;

    // Reacts to lines cleared and to locks without a clear while the handler is enabled.
    bool HandleMessage(unsigned int id, void* data) override;
    virtual int32_t GetMeter() const { return mMeter; }
    virtual int32_t GetMissCount() const { return mMissCount; }
    // Gaps per garbage row: one more for every interval of cleared garbage rows, kept between
    // the minimum and the maximum.
    virtual int32_t GetGapCount() const;
    virtual int32_t GetGarbageRows() const { return mGarbageRows; }
    virtual int32_t GetTargetGarbageRows() const { return mTargetGarbageRows; }
    // Ends the phase (colouring its garbage rows) or, outside it, empties the meter.
    virtual void End();
    // Starts the phase whatever the meter says.
    virtual void Start();

    // Takes the game state of another frenzy (not its observers, switches or blocking) and tells
    // every observer list.
    void CopyFrom(const FervoFrenzy& other);
    void EnableMeter();
    void DisableMeter();
    void AddToMeter(int32_t lines);
    void CountMiss(int32_t misses);
    void TryStart();
    void SetBlocked(bool blocked);
    bool WouldStart(int32_t lines) const;
    void RefillMisses();
    void ClearPendingDrop() { mPendingDrop = 0; }
    void ResetGarbageCleared() { mGarbageCleared = 0; }
    void GarbageRowCleared(int32_t rows);
    void AddGarbageRowCount(int32_t rows) { mGarbageRows += rows; }

    // False for an unknown kind, a null observer or one already in that list.
    bool AddObserver(RivoriBaseApp::IObserver* observer, int32_t kind);
    // An observer that dies before the frenzy takes itself off first.
    bool RemoveObserver(RivoriBaseApp::IObserver* observer, int32_t kind);
    bool HasObserver(const RivoriBaseApp::IObserver* observer, int32_t kind) const;

    // The resume-state block of a saved game; ReadState applies only when the reader does.
    void WriteState(RivoriCore::IOutputStream& stream) const;
    void ReadState(RivoriCore::ResumeReader& reader);
    bool IsActive() const { return mActive; }
    bool IsMeterEnabled() const { return mMeterEnabled; }
    bool IsHandlerEnabled() const { return mHandlerEnabled; }
    // The engine switches message handling with its lines-clear switch.
    void SetHandlerEnabled(bool enabled) { mHandlerEnabled = enabled; }
    bool IsBlocked() const { return mBlocked; }
    int32_t GetUnlimitedMarker() const { return mUnlimitedMarker; }
    int32_t GetGarbageCleared() const { return mGarbageCleared; }
    int32_t GetMissesLeft() const { return mMissesLeft; }
    // Rows by which the engine lowers the matrix; only checkpoint copies carry one.
    int32_t GetPendingDrop() const { return mPendingDrop; }
    void SetPendingDrop(int32_t rows) { mPendingDrop = rows; }
    RivoriCore::Rules* GetRules() const { return mRules; }

private:
    void NotifyKind(int32_t kind);
    // Puts the phase into motion: full meter, fresh misses, no garbage yet.
    void BeginPhase();

    int32_t FrenzySize() const;

    int32_t mUnlimitedMarker = 0;
    int32_t mMeter = 0;
    int32_t mMissCount = 0;
    int32_t mGarbageCleared = 0;
    int32_t mGarbageRows = 0;
    int32_t mTargetGarbageRows = 0;
    int32_t mMissesLeft = 0;
    bool mMeterEnabled = false;
    bool mHandlerEnabled = true;
    bool mActive = false;
    int32_t mPendingDrop = 0;
    bool mBlocked = false;
    RivoriCore::Observable mObservers[kObserverKindCount];
    RivoriCore::Rules* mRules;
    // Set while the garbage-colouring request is out: a handler of it that ends the frenzy
    // again must not ask for the colouring a second time (it would recurse without end).
    bool mColouringGarbage = false;
};

} // namespace Zazi::VududaDezor
