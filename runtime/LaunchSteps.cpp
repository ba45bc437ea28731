/*
 * Keeps a list of named times in the order they were first marked, and answers lookups by name or
 * by index. Marking reads the clock, appends to the list and, if the environment asks for it,
 * prints the time since the first entry. The list has no lock, so its users must stay on one
 * thread.
 */
#include "runtime/LaunchSteps.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace Zazi::StdC {

namespace {

struct Mark {
    const char* mName;
    double mTimeMs;
};

// Plain library vector: the marks begin before the game's heaps exist.
std::vector<Mark>& Marks() {
    static std::vector<Mark> marks;
    return marks;
}

// Reads the environment once, at the first mark; later changes to the variable have no effect.
// Unset, empty and "0" all mean off.
bool Printing() {
    static const bool printing = [] {
        const char* value = std::getenv("VUDUDA_LAUNCH_TIMES");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return printing;
}

const Mark* Find(const char* name) {
    for (const Mark& mark : Marks()) {
        // Compares the text, so equal names from different literals count as one step.
        if (std::strcmp(mark.mName, name) == 0) return &mark;
    }
    return nullptr;
}

} // namespace

double LaunchClockNowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

void MarkLaunchStep(const char* name) {
    if (!name || Find(name)) return;
    // Read before the list grows, so that an allocation there does not count towards the step.
    const double now = LaunchClockNowMs();
    Marks().push_back(Mark{name, now});
    if (Printing()) {
        std::fprintf(stderr, "launch: %.3f %8.1f %s\n", now, now - Marks().front().mTimeMs, name);
    }
}

double GetLaunchStepTime(const char* name) {
    const Mark* mark = name ? Find(name) : nullptr;
    return mark ? mark->mTimeMs : -1.0;
}

void ResetLaunchSteps() { Marks().clear(); }

int32_t GetLaunchStepCount() { return static_cast<int32_t>(Marks().size()); }

const char* GetLaunchStepName(int32_t index) {
    if (index < 0 || index >= GetLaunchStepCount()) return nullptr;
    return Marks()[static_cast<size_t>(index)].mName;
}

double GetLaunchStepTimeAt(int32_t index) {
    if (index < 0 || index >= GetLaunchStepCount()) return -1.0;
    return Marks()[static_cast<size_t>(index)].mTimeMs;
}

} // namespace Zazi::StdC
