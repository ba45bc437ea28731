#include "host/GraphicsLibraryPreload.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <malloc.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace Zazi::Brasq {

namespace {

std::vector<std::string> LoadedLibraries() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && *info->dlpi_name) static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    std::sort(names.begin(), names.end());
    return names;
}

bool IsSet(const char* value) { return value && *value; }

} // namespace

GraphicsLibraryPreload::~GraphicsLibraryPreload() { Finish(); }

bool GraphicsLibraryPreload::AppliesTo(const char* videoDriver, const char* display, const char* waylandDisplay) {
    if (!IsSet(display)) return false;
    // A named driver is taken as SDL takes it: the first of a comma-separated list.
    if (IsSet(videoDriver)) {
        const char* end = std::strchr(videoDriver, ',');
        const size_t length = end ? static_cast<size_t>(end - videoDriver) : std::strlen(videoDriver);
        return length == 3 && strncasecmp(videoDriver, "x11", 3) == 0;
    }
    // Left to choose, the video library may take a Wayland compositor over its X server.
    return !IsSet(waylandDisplay);
}

void GraphicsLibraryPreload::Start() {
    if (mThread.joinable()) return;
    if (!AppliesTo(std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"))) return;
    // Two connections used from two threads: the display library locks its shared state only
    // when told so before its first call.
    if (!XInitThreads()) return;
    // The C library gives a thread that allocates a pool of its own, and keeps the blocks the
    // driver's start-up freed in it for good. With one pool for every thread they land where the
    // main thread's would have, and are taken again. The game's own blocks come from its own heap:
    // the pool serves the libraries alone.
    mallopt(M_ARENA_MAX, 1);
    mThread = std::thread([this] { mHeld = LoadAndHold(nullptr); });
}

const std::vector<std::string>& GraphicsLibraryPreload::Finish() {
    if (mThread.joinable()) mThread.join();
    return mHeld;
}

std::vector<std::string> GraphicsLibraryPreload::LoadAndHold(const char* display) {
    std::vector<std::string> held;
    const std::vector<std::string> before = LoadedLibraries();
    ::Display* connection = XOpenDisplay(display);
    if (!connection) return held;
    // The extension list is the screen's driver's answer: the GL library loads the driver for it.
    (void)glXQueryExtensionsString(connection, DefaultScreen(connection));
    for (const std::string& name : LoadedLibraries()) {
        if (std::binary_search(before.begin(), before.end(), name)) continue;
        // Held for the whole run (never closed): closing the connection unloads the driver
        // otherwise, and the window would load and relocate it again.
        if (dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD)) held.push_back(name);
    }
    XCloseDisplay(connection);
    return held;
}

} // namespace Zazi::Brasq
