#pragma once
// The manager of local notifications, as the application's start-up and shutdown and the bonus
// board reach it: created on first use, initialised, shut down and deleted, and asked to
// schedule and cancel the bonus board's notes.
#include "runtime/DateTime.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

// Stand-in until the ads, marketing and notifications subsystem lands: it keeps the one pending
// note of each group (0: the free-spin note, 1: the premium-board note) and the global rewards'
// notes, and delivers none.
class NotificationManager : public Zazi::GameFoundation::Singleton<NotificationManager> {
public:
    struct Note {
        kelvstl::string mAlert;
        kelvstl::string mAction;
        kelvstl::string mSound;
        int32_t mBadge = 0;
    };
    struct Pending {
        bool mScheduled = false;
        Note mNote;
        Zazi::StdC::DateTime mDate;
        int32_t mRepeat = 0;
    };
    static constexpr int32_t kGroupCount = 2;

    void Init() {}
    void Shutdown() {}

    // Scheduling in a group first cancels that group's pending note.
    void ScheduleNote(const Note& note, const Zazi::StdC::DateTime& date, int32_t repeat) {
        mPending[0] = Pending{true, note, date, repeat};
    }
    void ScheduleGroupNote(const Note& note, const Zazi::StdC::DateTime& date, int32_t repeat) {
        mPending[1] = Pending{true, note, date, repeat};
    }
    // Cancels the group-0 notes.
    void CancelNotes() { mPending[0] = Pending{}; }

    // The global rewards' notes of their starts and ends: kept, delivered none. Updating the
    // count cancels every one scheduled so far.
    void ScheduleGlobalRewardStartNote(const Note& note, const Zazi::StdC::DateTime& date) { mGlobalRewardNotes.push_back({true, note, date, 0}); }
    void ScheduleGlobalRewardExpiryNote(const Note& note, const Zazi::StdC::DateTime& date) { mGlobalRewardNotes.push_back({true, note, date, 0}); }
    void UpdateGlobalRewardsCount() { mGlobalRewardNotes.clear(); }
    const kelvstl::vector<Pending>& GetGlobalRewardNotes() const { return mGlobalRewardNotes; }

    // The pending note of a group; an unknown group has none.
    const Pending& GetPending(int32_t group) const {
        static const Pending kNone;
        return group >= 0 && group < kGroupCount ? mPending[group] : kNone;
    }

private:
    Pending mPending[kGroupCount];
    kelvstl::vector<Pending> mGlobalRewardNotes;
};

} // namespace Zazi::RivoriApp
