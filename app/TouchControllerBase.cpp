/*
 * Supplies the millisecond clock for gesture timing: an installed source, or else the platform's
 * nanosecond time divided down.
 */
#include "app/TouchControllerBase.h"

#include "runtime/Clock.h"

namespace Zazi::RivoriApp {

namespace {
TouchControllerBase::TimeSource gTimeSource = nullptr;
}

void TouchControllerBase::SetTimeSource(TimeSource source) { gTimeSource = source; }

uint64_t TouchControllerBase::NowMs() { return gTimeSource ? gTimeSource() : StdC::GetTime() / 1000000u; }

} // namespace Zazi::RivoriApp
