/*
 * Runs callbacks once per step or at intervals, from two stores: three priority lists of per-frame
 * updates and one list of targets with their timer arrays, each store paired with a hash map that
 * finds a target's entry. update walks the update lists under a lock, then lets the timers count
 * their own time and call trigger. A timer that is done calls cancel, which comes back through
 * unschedule to the very entry being walked. mUpdateHashLocked, mCurrentTarget and the salvaged
 * flags exist for that re-entry: they put off erasing what the walk still stands on.
 */
#include "palo/runtime/Scheduler.h"

#include "palo/runtime/plArray.h"

#include <new>

namespace palo2d {

namespace {

constexpr ssize_t kTimerArrayRoom = 10;

} // namespace

// Sets everything but mTimesExecuted, which the arming step in update zeroes.
void Timer::setupTimerWithInterval(Scheduler* scheduler, float seconds, unsigned int repeat, float delay) {
    mScheduler = scheduler;
    mElapsed = -1.0f;
    mInterval = seconds;
    mDelay = delay;
    mUseDelay = delay > 0.0f;
    mRepeat = repeat;
    mRunForever = repeat == Scheduler::REPEAT_FOREVER;
}

void Timer::update(float dt) {
    // A timer never fires in the step that first sees it.
    if (mElapsed == -1.0f) {
        // The dt of this step is dropped; time counts from the next step on.
        mElapsed = 0.0f;
        mTimesExecuted = 0;
        return;
    }
    mElapsed += dt;
    if (mUseDelay) {
        if (mElapsed < mDelay) return;
        // The delayed firing passes the delay as its dt and counts as an execution, so a repeat of
        // 0 ends here.
        trigger(mDelay);
        // The rest carries into the loop below: with delay 0.5, interval 0.25 and 0.75 elapsed,
        // trigger(0.5) leaves 0.25 and trigger(0.25) follows in the same step.
        mElapsed -= mDelay;
        mTimesExecuted += 1;
        mUseDelay = false;
        if (!mRunForever && mTimesExecuted > mRepeat) {
            cancel();
            return;
        }
        if (mScheduler && mScheduler->isRunningTimerSalvaged()) return;
    }
    // Interval 0 fires once per step with the step's time; a positive one catches up. A timer
    // that a trigger unscheduled is only kept alive for the rest of this update: firing it again
    // would call a target that let it go.
    const float step = mInterval > 0.0f ? mInterval : mElapsed;
    // With interval 0.5 and 1.25 elapsed this fires twice and keeps 0.25 for the next step.
    while (mElapsed >= step) {
        trigger(step);
        mElapsed -= step;
        mTimesExecuted += 1;
        if (!mRunForever && mTimesExecuted > mRepeat) {
            cancel();
            break;
        }
        // Needed for interval 0 in a step of no time: step is then 0 and the loop condition would
        // stay true forever.
        if (mElapsed <= 0.0f) break;
        if (mScheduler && mScheduler->isRunningTimerSalvaged()) break;
    }
}

bool TimerTargetSelector::initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target, float seconds,
                                           unsigned int repeat, float delay) {
    mTarget = target;
    mSelector = selector;
    setupTimerWithInterval(scheduler, seconds, repeat, delay);
    return true;
}

void TimerTargetSelector::trigger(float dt) {
    if (mTarget && mSelector) (mTarget->*mSelector)(dt);
}

// The scheduler finds the timer by selector and target, not by its address. During update this
// drops the array's reference, and the one removeTimerAt adds keeps the object alive until update
// returns.
void TimerTargetSelector::cancel() { getScheduler()->unschedule(mSelector, mTarget); }

bool TimerTargetCallback::initWithCallback(Scheduler* scheduler, const SchedulerFunc& callback, void* target,
                                           const kelvstl::string& key, float seconds, unsigned int repeat, float delay) {
    mTarget = target;
    mCallback = callback;
    mKey = key;
    setupTimerWithInterval(scheduler, seconds, repeat, delay);
    return true;
}

void TimerTargetCallback::trigger(float dt) {
    if (mCallback) mCallback(dt);
}

void TimerTargetCallback::cancel() { getScheduler()->unschedule(mKey, mTarget); }

Scheduler::Scheduler() = default;

// The entries hold their timer arrays by raw pointer, so destroying the lists alone would not free
// them.
Scheduler::~Scheduler() { unscheduleAll(); }

// --- per-frame updates ---

void Scheduler::schedulePerFrame(const SchedulerFunc& callback, void* target, int priority, bool paused) {
    const auto found = mHashForUpdates.find(target);
    if (found != mHashForUpdates.end()) {
        UpdateEntry& entry = *found->second.entry;
        // During a step unscheduleUpdate only marks the old entry. Adding a second one then would
        // leave two in the lists with the map knowing just the newer, so the old one is revived
        // instead.
        if (entry.priority == priority || mUpdateHashLocked) {
            entry.markedForDeletion = false;
            entry.paused = paused;
            return;
        }
        // Erases the entry, so found and entry must not be used after this call.
        unscheduleUpdate(target);
    }
    UpdateList* list = priority == 0 ? &mUpdates0List : (priority < 0 ? &mUpdatesNegList : &mUpdatesPosList);
    auto place = list->end();
    if (priority != 0) {
        // Before the first entry of a greater priority: equal priorities keep their order.
        for (auto it = list->begin(); it != list->end(); ++it) {
            // With priorities 1, 3, 3, 5 in the list, a new 3 stops at the 5 and lands after both
            // older 3s.
            if (it->priority > priority) {
                place = it;
                break;
            }
        }
    }
    UpdateEntry entry;
    entry.callback = callback;
    entry.target = target;
    entry.priority = priority;
    entry.paused = paused;
    // List iterators stay valid while other entries come and go, so the map can keep this one.
    const auto inserted = list->insert(place, std::move(entry));
    mHashForUpdates[target] = UpdateTableEntry{list, inserted};
}

void Scheduler::removeUpdateEntry(void* target) {
    const auto found = mHashForUpdates.find(target);
    if (found == mHashForUpdates.end()) return;
    // The list entry goes first because the map row holds the only iterator to it.
    found->second.list->erase(found->second.entry);
    mHashForUpdates.erase(found);
}

void Scheduler::unscheduleUpdate(void* target) {
    if (!target) return;
    const auto found = mHashForUpdates.find(target);
    if (found == mHashForUpdates.end()) return;
    if (mUpdateHashLocked) {
        // The callback of this entry may be the one running; erasing it would destroy the function
        // object in the middle of its call.
        found->second.entry->markedForDeletion = true;
    } else {
        removeUpdateEntry(target);
    }
}

// --- timers ---

Scheduler::TimerTableEntry* Scheduler::findTimerEntry(void* target) {
    const auto found = mHashForTimers.find(target);
    // List elements do not move, so the pointer holds until removeTimerEntry erases the entry.
    return found == mHashForTimers.end() ? nullptr : &*found->second;
}

Scheduler::TimerTableEntry* Scheduler::findOrAddTimerEntry(void* target, bool paused) {
    if (TimerTableEntry* entry = findTimerEntry(target)) return entry;
    TimerTableEntry fresh;
    fresh.target = target;
    fresh.paused = paused;
    // A target added by a callback goes to the end, so the walk in update still reaches it in the
    // same step; unless paused, its timers are only armed there.
    mTimerList.push_back(fresh);
    const auto last = std::prev(mTimerList.end());
    mHashForTimers[target] = last;
    return &*last;
}

void Scheduler::removeTimerEntry(TimerTableEntry* entry) {
    const auto found = mHashForTimers.find(entry->target);
    if (found == mHashForTimers.end()) return;
    plArrayFree(entry->timers);
    // Copied out before the map row is erased. The entry itself ends with the list erase, so
    // callers must not touch it afterwards.
    const TimerList::iterator at = found->second;
    mHashForTimers.erase(found);
    mTimerList.erase(at);
}

void Scheduler::addTimer(TimerTableEntry* entry, Timer* timer) {
    plArrayAppendObject(entry->timers, timer);
    // The array holds the one reference that counts.
    timer->release();
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat, float delay,
                         bool paused, const kelvstl::string& key) {
    TimerTableEntry* entry = findOrAddTimerEntry(target, paused);
    if (!entry->timers) {
        entry->timers = plArrayNew(kTimerArrayRoom);
    } else {
        for (ssize_t i = 0; i < entry->timers->num; ++i) {
            // One array can mix selector and callback timers of the same target; the cast passes
            // over the other kind.
            auto* timer = dynamic_cast<TimerTargetCallback*>(entry->timers->arr[i]);
            if (timer && timer->getKey() == key) {
                // Elapsed time, delay and repeat count stay. A timer 1.5 seconds into a 2 second
                // interval that gets 1 second fires at its next step.
                timer->setInterval(interval);
                return;
            }
        }
        plArrayEnsureExtraCapacity(entry->timers, 1);
    }
    auto* timer = new (std::nothrow) TimerTargetCallback();
    if (!timer) return;
    timer->initWithCallback(this, callback, target, key, interval, repeat, delay);
    addTimer(entry, timer);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused) {
    TimerTableEntry* entry = findOrAddTimerEntry(target, paused);
    if (!entry->timers) {
        entry->timers = plArrayNew(kTimerArrayRoom);
    } else {
        for (ssize_t i = 0; i < entry->timers->num; ++i) {
            auto* timer = dynamic_cast<TimerTargetSelector*>(entry->timers->arr[i]);
            if (timer && timer->getSelector() == selector) {
                timer->setInterval(interval);
                return;
            }
        }
        plArrayEnsureExtraCapacity(entry->timers, 1);
    }
    auto* timer = new (std::nothrow) TimerTargetSelector();
    if (!timer) return;
    timer->initWithSelector(this, selector, target, interval, repeat, delay);
    addTimer(entry, timer);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    // With no delay, the first call comes one full interval after the arming step.
    schedule(selector, target, interval, REPEAT_FOREVER, 0.0f, paused);
}

void Scheduler::removeTimerAt(TimerTableEntry* entry, ssize_t index) {
    Ref* timer = entry->timers->arr[index];
    // The running timer survives its removal until its update returns.
    if (timer == entry->currentTimer && !entry->currentTimerSalvaged) {
        // This reference replaces the array's, which goes below; update releases it once the timer
        // returns. The flag keeps a second removal path from retaining again.
        entry->currentTimer->retain();
        entry->currentTimerSalvaged = true;
    }
    plArrayRemoveObjectAtIndex(entry->timers, index, true);
    // Later timers slide down by one. If the timer at index 1 of three removes itself, the index
    // drops to 0 and the loop's increment brings it to 1, where the third timer now is; otherwise
    // that timer would miss the step.
    if (entry->timerIndex >= index) entry->timerIndex--;
    if (entry->timers->num == 0) {
        // update still reads this entry after the callback returns, so it is only flagged here and
        // removed there.
        if (mCurrentTarget == entry) {
            mCurrentTargetSalvaged = true;
        } else {
            removeTimerEntry(entry);
        }
    }
}

void Scheduler::unschedule(const kelvstl::string& key, void* target) {
    if (!target || key.empty()) return;
    TimerTableEntry* entry = findTimerEntry(target);
    if (!entry || !entry->timers) return;
    for (ssize_t i = 0; i < entry->timers->num; ++i) {
        auto* timer = dynamic_cast<TimerTargetCallback*>(entry->timers->arr[i]);
        if (timer && timer->getKey() == key) {
            // One match is enough, since schedule never adds a second timer for a key the target
            // already has.
            removeTimerAt(entry, i);
            return;
        }
    }
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    if (!target || !selector) return;
    TimerTableEntry* entry = findTimerEntry(target);
    if (!entry || !entry->timers) return;
    for (ssize_t i = 0; i < entry->timers->num; ++i) {
        auto* timer = dynamic_cast<TimerTargetSelector*>(entry->timers->arr[i]);
        if (timer && timer->getSelector() == selector) {
            removeTimerAt(entry, i);
            return;
        }
    }
}

// mCurrentTarget is null outside the timer pass, which makes the answer false there.
bool Scheduler::isRunningTimerSalvaged() const { return mCurrentTarget && mCurrentTarget->currentTimerSalvaged; }

// --- both kinds ---

void Scheduler::unscheduleAllForTarget(void* target) {
    if (!target) return;
    if (TimerTableEntry* entry = findTimerEntry(target)) {
        if (entry->timers) {
            // Emptying the array would destroy the running timer, so it gets the same extra
            // reference as in removeTimerAt. The count of 0 then ends the target's pass.
            if (entry->currentTimer && plArrayContainsObject(entry->timers, entry->currentTimer) &&
                !entry->currentTimerSalvaged) {
                entry->currentTimer->retain();
                entry->currentTimerSalvaged = true;
            }
            plArrayRemoveAllObjects(entry->timers);
        }
        if (mCurrentTarget == entry) {
            mCurrentTargetSalvaged = true;
        } else {
            removeTimerEntry(entry);
        }
    }
    unscheduleUpdate(target);
}

void Scheduler::unscheduleAllWithMinPriority(int minPriority) {
    // Timers have no priority: all of them go.
    for (auto it = mTimerList.begin(); it != mTimerList.end();) {
        // Taken first because the call below may erase the entry at it.
        const auto next = std::next(it);
        unscheduleAllForTarget(it->target);
        it = next;
    }
    auto unscheduleFrom = [this, minPriority](UpdateList& list) {
        for (auto it = list.begin(); it != list.end();) {
            const auto next = std::next(it);
            if (it->priority >= minPriority) unscheduleUpdate(it->target);
            it = next;
        }
    };
    // A list that cannot hold a matching priority is skipped. A minimum of 1 scans only the
    // positive list; -5 scans all three, and an entry of -6 fails the test.
    if (minPriority < 0) unscheduleFrom(mUpdatesNegList);
    if (minPriority <= 0) unscheduleFrom(mUpdates0List);
    unscheduleFrom(mUpdatesPosList);
}

// PRIORITY_SYSTEM is INT_MIN, so every priority passes the test.
void Scheduler::unscheduleAll() { unscheduleAllWithMinPriority(PRIORITY_SYSTEM); }

void Scheduler::pauseTarget(void* target) {
    // update skips a paused entry whole, so its timers gain no time and have nothing to catch up
    // on after resumeTarget.
    if (TimerTableEntry* entry = findTimerEntry(target)) entry->paused = true;
    const auto found = mHashForUpdates.find(target);
    if (found != mHashForUpdates.end()) found->second.entry->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    if (TimerTableEntry* entry = findTimerEntry(target)) entry->paused = false;
    const auto found = mHashForUpdates.find(target);
    if (found != mHashForUpdates.end()) found->second.entry->paused = false;
}

void Scheduler::resumeTargets(const kelvstl::set<void*>& targets) {
    for (void* target : targets) resumeTarget(target);
}

bool Scheduler::isTargetPaused(void* target) const {
    const auto timers = mHashForTimers.find(target);
    // The timer entry answers when there is one; the per-frame flag counts only without it. An
    // unknown target is not paused.
    if (timers != mHashForTimers.end()) return timers->second->paused;
    const auto updates = mHashForUpdates.find(target);
    return updates != mHashForUpdates.end() && updates->second.entry->paused;
}

// --- the step ---

void Scheduler::update(float dt) {
    // Held through the timer pass too, so an update unscheduled by a timer is also only marked.
    mUpdateHashLocked = true;
    for (UpdateList* list : {&mUpdatesNegList, &mUpdates0List, &mUpdatesPosList}) {
        // Entries are only marked while the table is locked, so the next one stays valid.
        for (auto it = list->begin(); it != list->end();) {
            const auto next = std::next(it);
            // The mark is tested at the moment of the call: an update unscheduled earlier in this
            // step stays silent, and one revived since then runs.
            if (!it->paused && !it->markedForDeletion) it->callback(dt);
            it = next;
        }
    }
    for (auto it = mTimerList.begin(); it != mTimerList.end();) {
        TimerTableEntry* entry = &*it;
        mCurrentTarget = entry;
        mCurrentTargetSalvaged = false;
        // Read once per target: when a timer pauses its own target, the timers after it still run
        // in this step.
        if (!entry->paused) {
            for (entry->timerIndex = 0; entry->timerIndex < entry->timers->num; ++entry->timerIndex) {
                entry->currentTimer = static_cast<Timer*>(entry->timers->arr[entry->timerIndex]);
                entry->currentTimerSalvaged = false;
                entry->currentTimer->update(dt);
                // Drops the reference taken at removal, which may destroy the timer; the pointer
                // is cleared right after.
                if (entry->currentTimerSalvaged) entry->currentTimer->release();
                entry->currentTimer = nullptr;
            }
        }
        // Read after the pass: the callbacks may have removed the entry that followed.
        const auto next = std::next(it);
        // A callback may have emptied the target and then scheduled on it again; the count keeps
        // such an entry in the list.
        if (mCurrentTargetSalvaged && entry->timers->num == 0) {
            mCurrentTarget = nullptr;
            removeTimerEntry(entry);
        }
        it = next;
    }
    for (UpdateList* list : {&mUpdatesNegList, &mUpdates0List, &mUpdatesPosList}) {
        for (auto it = list->begin(); it != list->end();) {
            const auto next = std::next(it);
            // Safe from the walks above, which are over; a mark taken back by schedulePerFrame
            // during the step leaves its entry in place.
            if (it->markedForDeletion) removeUpdateEntry(it->target);
            it = next;
        }
    }
    mUpdateHashLocked = false;
    mCurrentTarget = nullptr;
}

} // namespace palo2d
