#pragma once
// The launch's steps, marked on the monotonic clock as they end: the host's window and context,
// the application's managers, the board's views, the first frame that shows the board. With
// VUDUDA_LAUNCH_TIMES set in the environment each mark is also written to the standard error as
// "launch: <CLOCK_MONOTONIC ms> <ms since the first mark> <step>", so that a launcher that notes
// the clock before exec can tell how long the process took to reach each step.
#include <cstdint>

namespace Zazi::StdC {

// Records that the named step ended now. The name must outlive the process (a literal); a name
// marked again keeps its first time. Main thread only.
void MarkLaunchStep(const char* name);
// Milliseconds on the monotonic clock when the step was first marked; negative when it never was.
double GetLaunchStepTime(const char* name);
// Forgets every mark (a new launch in the same process, as in tests and benchmarks).
void ResetLaunchSteps();
int32_t GetLaunchStepCount();
// The step at the index, in the order marked; null past the end.
const char* GetLaunchStepName(int32_t index);
double GetLaunchStepTimeAt(int32_t index);
// Milliseconds on the monotonic clock now, on the marks' clock.
double LaunchClockNowMs();

// The steps the host and the application mark.
inline constexpr const char kLaunchStepBoardDrawn[] = "board drawn";
inline constexpr const char kLaunchStepBoardShown[] = "first board frame presented";

} // namespace Zazi::StdC
