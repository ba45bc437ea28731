#pragma once
// The score of a game: it owns the statistics, the calculator and the line goal, follows the
// engine's messages about each lock through its listener, adds the points to the statistics and
// tells its observers what was scored.
#include "game/core/CoreObject.h"
#include "game/core/Observable.h"
#include "game/core/ScoreListener.h"
#include "runtime/IHandler.h"

#include <cstdint>

namespace Zazi::SGSystem {
class SGFieldGroup;
}

namespace Zazi::RivoriCore {

class MarathonGameStatistics;
class ScoreCalculator;
class RivoriLineGoal;

class RivoriScore : public Messaging::IHandler, public CoreObject {
public:
    static constexpr int32_t kObserverListCount = 3;

    // Takes ownership of the three parts. A passive score subscribes to nothing; any other
    // listens on the engine server (when there is one) for the facts of each lock.
    RivoriScore(MarathonGameStatistics* statistics, ScoreCalculator* calculator, RivoriLineGoal* goal, bool passive);
    ~RivoriScore() override;
    RivoriScore(const RivoriScore&) = delete;
    RivoriScore& operator=(const RivoriScore&) = delete;

    bool HandleMessage(unsigned int id, void* data) override;
    virtual int32_t GetLevel() const;
    virtual bool IsBackToBack() const;
    virtual void Reset();
    virtual void ResetBackToBack();
    virtual void Compute(bool now) { (void)now; }
    virtual void Advance() { mListener.Advance(); }
    virtual void NewPiece();
    virtual void AddScore(int32_t points, int32_t lines);
    // Scores a clear of that many lines outside a lock and adds it; returns the points.
    virtual int32_t ScoreLines(int32_t lines);

    MarathonGameStatistics* GetStatistics() const { return mStatistics; }
    ScoreCalculator* GetCalculator() const { return mCalculator; }
    RivoriLineGoal* GetLineGoal() const { return mLineGoal; }
    ScoreListener& GetListener() { return mListener; }
    QuadrelResult& GetCurrentResult() { return mListener.GetCurrent(); }
    int32_t GetPoints() const;
    int32_t GetLastPoints() const { return mLastPoints; }
    int32_t GetLastLines() const { return mLastLines; }
    int32_t GetLastLevel() const { return mLastLevel; }
    bool IsPassive() const { return mPassive; }

    int32_t GetBackToBack() const;
    int32_t GetComboState() const;
    int16_t GetComboCount() const;
    int32_t GetCascadeLevel() const;
    int32_t GetCascadeLines() const;
    void SetGameDuration(int32_t milliseconds);
    // Non-zero while the line goal lets play go on.
    int32_t CanContinue() const;

    // Sub-groups "ScoreListener", "GameStatistics", "Calculator" and "Goal"; reading needs the
    // group's written mark.
    void Unserialize(SGSystem::SGFieldGroup* group);
    void Serialize(SGSystem::SGFieldGroup* group);

    // Lists 0 to 2; observers are not owned.
    bool AddObserver(int32_t kind, RivoriBaseApp::IObserver* observer);
    bool RemoveObserver(int32_t kind, RivoriBaseApp::IObserver* observer);
    void NotifyObservers(int32_t kind, int32_t value);

protected:
    MarathonGameStatistics* mStatistics;
    ScoreCalculator* mCalculator;
    RivoriLineGoal* mLineGoal;
    int32_t mLastPoints = 0;
    int32_t mLastLines = 0;
    int32_t mLastLevel = 1;
    ScoreListener mListener;
    bool mPassive;
    Observable mObservers[kObserverListCount];
};

} // namespace Zazi::RivoriCore
