#pragma once
// The game-play touch controllers: receivers on the lowest touch level that turn touches into
// engine actions. The game-play state starts one right after creating it and stops it before
// deleting it.
#include "app/IPointerReceiver.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class TouchControllerBase : public IPointerReceiver {
public:
    // Milliseconds on a clock that does not go backwards; gestures are timed on it.
    using TimeSource = uint64_t (*)();

    ~TouchControllerBase() override = default;
    virtual void Start() {}
    virtual void Stop() {}

    // A null source restores the platform clock. Process-wide; tests script gesture timing.
    static void SetTimeSource(TimeSource source);
    static uint64_t NowMs();
};

} // namespace Zazi::RivoriApp
