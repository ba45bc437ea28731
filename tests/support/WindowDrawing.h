#pragma once
// The window tests' hold on the frame-skipping library (tests/frameskip/FrameSkip.c). CTest runs
// the window tests with it loaded and skipping asked for: a frame's draws into the window are
// then left out unless a WindowDrawing is alive, and the read helpers draw the frame they read
// while holding one. A test that looks at every frame holds one for its whole run. Without the
// library (a test program run by hand) every frame is drawn; the tests run the same frames
// either way, since what they do depends only on their holds.
#include <dlfcn.h>

namespace TestSupport {

class WindowDrawing {
public:
    WindowDrawing() : mWasHeld(Switch(1)) { ++sHolds; }
    ~WindowDrawing() {
        --sHolds;
        Switch(mWasHeld);
    }
    WindowDrawing(const WindowDrawing&) = delete;
    WindowDrawing& operator=(const WindowDrawing&) = delete;

    // Whether a hold is alive: every frame is drawn, and a read needs no frame of its own.
    static bool IsHeld() { return sHolds > 0; }

private:
    // The library's switch; without the library every frame is drawn anyway.
    static int Switch(int on) {
        using Function = int (*)(int);
        static const Function function = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, "VududaTestDrawing"));
        return function ? function(on) : 1;
    }

    int mWasHeld;
    static inline int sHolds = 0;
};

} // namespace TestSupport
