#pragma once
// The UI engine's scheduler: code that runs as frames pass, keyed by an opaque target (normally
// a node). Two kinds of registration: one per-frame update per target, ordered by priority, and
// any number of timers per target, each firing at an interval after an optional delay for a
// number of repeats. The director advances it once per drawn frame while it is not paused.
// Callbacks may schedule and unschedule anything, themselves included, while the scheduler runs
// them: updates removed then are only marked and go at the end of the step, and a timer removed
// while it runs is kept alive until its update returns.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <sys/types.h>

namespace palo2d {

class Scheduler;
struct plArray;

using SchedulerFunc = std::function<void(float)>;
// A member function of the target, called with the delta in seconds.
using SEL_SCHEDULE = void (Ref::*)(float);

class Timer : public Ref {
public:
    // One step of the timer: arms it when it was just scheduled, otherwise fires it as often as
    // the accumulated time allows and cancels it once it has fired repeat + 1 times.
    void update(float dt);

    float getInterval() const { return mInterval; }
    void setInterval(float interval) { mInterval = interval; }
    unsigned int getTimesExecuted() const { return mTimesExecuted; }

    virtual void trigger(float dt) = 0;
    // Unschedules the timer from its scheduler.
    virtual void cancel() = 0;

protected:
    Timer() = default;
    // Elapsed -1 marks a timer that has not seen a step yet.
    void setupTimerWithInterval(Scheduler* scheduler, float seconds, unsigned int repeat, float delay);
    Scheduler* getScheduler() const { return mScheduler; }

private:
    Scheduler* mScheduler = nullptr;
    float mElapsed = -1.0f;
    bool mRunForever = false;
    bool mUseDelay = false;
    unsigned int mTimesExecuted = 0;
    unsigned int mRepeat = 0;
    float mDelay = 0.0f;
    float mInterval = 0.0f;
};

class TimerTargetSelector : public Timer {
public:
    TimerTargetSelector() = default;
    bool initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target, float seconds, unsigned int repeat,
                          float delay);

    SEL_SCHEDULE getSelector() const { return mSelector; }
    void trigger(float dt) override;
    void cancel() override;

private:
    Ref* mTarget = nullptr;
    SEL_SCHEDULE mSelector = nullptr;
};

class TimerTargetCallback : public Timer {
public:
    TimerTargetCallback() = default;
    bool initWithCallback(Scheduler* scheduler, const SchedulerFunc& callback, void* target, const kelvstl::string& key,
                          float seconds, unsigned int repeat, float delay);

    const SchedulerFunc& getCallback() const { return mCallback; }
    const kelvstl::string& getKey() const { return mKey; }
    void trigger(float dt) override;
    void cancel() override;

private:
    void* mTarget = nullptr;
    SchedulerFunc mCallback;
    kelvstl::string mKey;
};

class Scheduler : public Ref {
public:
    // The priority of the action manager's update: before every other.
    static constexpr int PRIORITY_SYSTEM = INT_MIN;
    static constexpr unsigned int REPEAT_FOREVER = 0xFFFFFFFEu;

    Scheduler();
    // Unschedules everything, the system-priority updates included.
    ~Scheduler() override;

    // One step: the updates (negative, zero, then positive priorities, each list in its order),
    // then the timers of every target in the order the targets were first scheduled.
    void update(float dt);

    // The target's update(dt) as its per-frame update.
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    // A target has one update. Registering it again with the same priority, or while the step
    // runs, only revives it and sets its paused flag; outside a step a new priority replaces it.
    void schedulePerFrame(const SchedulerFunc& callback, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);

    // Timers. A target's first timer decides whether its timers start paused. A key or selector
    // the target already has only gets the new interval.
    void schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const kelvstl::string& key);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay, bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
    // Nothing for a null target, an empty key or a null selector.
    void unschedule(const kelvstl::string& key, void* target);
    void unschedule(SEL_SCHEDULE selector, Ref* target);

    void unscheduleAllForTarget(void* target);
    // Every timer, and the updates whose priority is at least the minimum.
    void unscheduleAllWithMinPriority(int minPriority);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    void resumeTargets(const kelvstl::set<void*>& targets);
    bool isTargetPaused(void* target) const;

private:
    friend class Timer;

    struct UpdateEntry {
        SchedulerFunc callback;
        void* target = nullptr;
        int priority = 0;
        bool paused = false;
        bool markedForDeletion = false;
    };
    using UpdateList = kelvstl::list<UpdateEntry>;
    struct UpdateTableEntry {
        UpdateList* list = nullptr;
        UpdateList::iterator entry;
    };
    struct TimerTableEntry {
        plArray* timers = nullptr;
        void* target = nullptr;
        ssize_t timerIndex = 0;
        Timer* currentTimer = nullptr;
        bool currentTimerSalvaged = false;
        bool paused = false;
    };
    // A list keeps the table's insertion order and lets entries go from the middle while the
    // step walks it; the map finds a target's entry.
    using TimerList = kelvstl::list<TimerTableEntry>;

    TimerTableEntry* findTimerEntry(void* target);
    TimerTableEntry* findOrAddTimerEntry(void* target, bool paused);
    void removeTimerEntry(TimerTableEntry* entry);
    void removeUpdateEntry(void* target);
    // The index in the entry's array of the timer to remove; the timer array bookkeeping of both
    // unschedule forms.
    void removeTimerAt(TimerTableEntry* entry, ssize_t index);
    void addTimer(TimerTableEntry* entry, Timer* timer);
    // Whether the timer running now was unscheduled by its own trigger.
    bool isRunningTimerSalvaged() const;

    UpdateList mUpdatesNegList;
    UpdateList mUpdates0List;
    UpdateList mUpdatesPosList;
    kelvstl::hash_map<void*, UpdateTableEntry> mHashForUpdates;
    TimerList mTimerList;
    kelvstl::hash_map<void*, TimerList::iterator> mHashForTimers;
    TimerTableEntry* mCurrentTarget = nullptr;
    bool mCurrentTargetSalvaged = false;
    bool mUpdateHashLocked = false;
};

} // namespace palo2d
