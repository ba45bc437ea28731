#pragma once
// The desktop's web view: the system's web engine (WebKitGTK), loaded at run time so that the
// game starts and plays without it, showing pages in an undecorated window of its own that
// stands over the game window at the view's frame. The engine's events are taken in the game's
// frame loop, each time a web view is drawn.
#include "palo/widgets/WebViewBackend.h"

#include <functional>
#include <memory>

namespace palo2d::experimental::ui {

class WebViewBackendGtk {
public:
    // Where the game window's top-left corner is on the screen; the host tells it.
    using WindowOrigin = std::function<void(int* x, int* y)>;
    static void setWindowOrigin(WindowOrigin origin);

    // Whether the engine loaded and found a display.
    static bool isAvailable();
    // A backend for the delegate, or null when the engine or a display is missing.
    static std::unique_ptr<WebViewBackend> create(WebViewBackendDelegate* delegate);
    // Runs the engine's pending events without waiting.
    static void pumpEvents();
    // Where a backend's window stands on the screen and how large it is; false without one.
    static bool windowGeometry(WebViewBackend* backend, int* x, int* y, int* width, int* height);
};

} // namespace palo2d::experimental::ui
