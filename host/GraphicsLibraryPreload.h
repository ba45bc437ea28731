#pragma once
// The window's GL driver is the largest library of the launch: the loader maps and relocates it,
// with the compiler it makes shader code with, when the window's first GL call names the display
// (about 15 ms on one core, while the second core waits). A thread of its own, started before
// the video starts, asks the GL library about the display on a connection of its own: the driver
// loads there while the main thread connects to the display and opens its input method. The
// libraries that query brought in are held for the whole run, so that the window's GL finds them
// mapped and relocated when it asks for them.
#include <string>
#include <thread>
#include <vector>

namespace Zazi::Brasq {

class GraphicsLibraryPreload {
public:
    GraphicsLibraryPreload() = default;
    ~GraphicsLibraryPreload();
    GraphicsLibraryPreload(const GraphicsLibraryPreload&) = delete;
    GraphicsLibraryPreload& operator=(const GraphicsLibraryPreload&) = delete;

    // Whether a window made with these settings (SDL_VIDEODRIVER, DISPLAY, WAYLAND_DISPLAY; null
    // when unset) shows on an X display. Only there does the load ahead pay: a surface without a
    // screen loads its driver another way, and a second connection to a display that the window
    // does not use would only load a driver the window never takes.
    static bool AppliesTo(const char* videoDriver, const char* display, const char* waylandDisplay);

    // Starts the thread when the process's environment AppliesTo. Before any other call into the
    // display library: it is told here that threads share it.
    void Start();
    // Waits for the thread; answers the libraries it holds (their paths), empty when none.
    const std::vector<std::string>& Finish();

    // What the thread does: on a connection of its own to the display named (null: DISPLAY), asks
    // for the GL extensions of its screen, then holds every library that brought in. Answers their
    // paths; none when the display does not answer.
    static std::vector<std::string> LoadAndHold(const char* display);

private:
    std::thread mThread;
    std::vector<std::string> mHeld;
};

} // namespace Zazi::Brasq
