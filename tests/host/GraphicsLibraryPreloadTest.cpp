#include "host/GraphicsLibraryPreload.h"
#include "support/TiedPeer.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Defined only where a sanitizer's runtime is linked in.
extern "C" void __asan_init() __attribute__((weak));
extern "C" void __tsan_init() __attribute__((weak));

namespace {

using Zazi::Brasq::GraphicsLibraryPreload;

// Only a window on an X display loads its driver ahead: an offscreen or Wayland window would have
// a display connection opened beside it, and a driver loaded that it never takes.
TEST(GraphicsLibraryPreload, AppliesOnlyToAWindowOnAnXDisplay) {
    struct Case {
        const char* mDriver;
        const char* mDisplay;
        const char* mWayland;
        bool mApplies;
    };
    const Case cases[] = {
        {nullptr, ":0", nullptr, true},         {"", ":0", "", true},
        {"x11", ":0", nullptr, true},           {"X11", ":0", "wayland-0", true},
        {"x11,wayland", ":0", nullptr, true},   {nullptr, nullptr, nullptr, false},
        {"x11", "", nullptr, false},            {"offscreen", ":0", nullptr, false},
        {"dummy", ":0", nullptr, false},        {"wayland,x11", ":0", nullptr, false},
        {"x11vnc", ":0", nullptr, false},       {nullptr, ":0", "wayland-0", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GraphicsLibraryPreload::AppliesTo(c.mDriver, c.mDisplay, c.mWayland), c.mApplies)
            << (c.mDriver ? c.mDriver : "(unset)") << " / " << (c.mDisplay ? c.mDisplay : "(unset)") << " / "
            << (c.mWayland ? c.mWayland : "(unset)");
    }
}

// An X server of the test's own, as small as it can be; stopped with the fixture.
class XServer {
public:
    XServer() {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return;
        mPid = fork();
        if (mPid == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) {
                dup2(quiet, 1);
                dup2(quiet, 2);
            }
            // The server keeps only its number's pipe: a test process's other ends (a death test's
            // status pipe among them) would stay open as long as the server runs.
            dup2(pipeEnds[1], 3);
            close_range(4, ~0U, 0);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "64x64x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        if (mPid < 0) {
            close(pipeEnds[0]);
            return;
        }
        // The server writes its number and a newline once it takes connections, not always in
        // one write: with other servers starting beside it, a single read can take the number's
        // first digit alone and name another server's display.
        std::string number;
        char c = 0;
        while (number.size() < 15 && read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
        close(pipeEnds[0]);
        if (c == '\n' && !number.empty()) mName = ":" + number;
    }
    ~XServer() {
        if (mPid <= 0) return;
        kill(mPid, SIGTERM);
        waitpid(mPid, nullptr, 0);
    }
    const std::string& Name() const { return mName; }

private:
    pid_t mPid = -1;
    std::string mName;
};

bool XServerInstalled() { return TestSupport::PeerProgramPath("Xvfb").find('/') != std::string::npos; }

// 0 when every library the query brought in is still loaded once its connection is closed, 1
// when one is not or none was brought in, 2 when no server started.
int HeldAfterTheirConnectionCloses() {
    XServer server;
    if (server.Name().empty()) return 2;
    const std::vector<std::string> held = GraphicsLibraryPreload::LoadAndHold(server.Name().c_str());
    size_t stillLoaded = 0;
    for (const std::string& name : held) {
        if (void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            ++stillLoaded;
            dlclose(handle);
        }
    }
    std::fprintf(stderr, "held %zu, still loaded %zu\n", held.size(), stillLoaded);
    return !held.empty() && stillLoaded == held.size() ? 0 : 1;
}

// In a process of its own, which has loaded no GL yet (the program's other tests make contexts of
// their own), with an X server of its own: the driver the query loaded stays loaded once its
// connection is closed, held for the window to take.
TEST(GraphicsLibraryPreload, TheDriverLoadedOnItsOwnConnectionStaysLoadedAfterIt) {
    if (!XServerInstalled()) GTEST_SKIP() << "no X server to start here";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(HeldAfterTheirConnectionCloses()), testing::ExitedWithCode(0), "");
}

// The C library's pools, as it reports them: one "<heap" element each.
int CountOfPools() {
    char* text = nullptr;
    size_t length = 0;
    FILE* stream = open_memstream(&text, &length);
    if (!stream) return -1;
    malloc_info(0, stream);
    std::fclose(stream);
    int count = 0;
    for (const char* at = text; (at = std::strstr(at, "<heap ")) != nullptr; ++at) ++count;
    std::free(text);
    return count;
}

// 0 when the driver's load ahead, started and waited for as the window's launch does, left the
// C library with no pool beyond those it had, 1 when it made one, 2 when no server started.
int PoolsAfterTheLoadAhead() {
    XServer server;
    if (server.Name().empty()) return 2;
    setenv("DISPLAY", server.Name().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
    const int before = CountOfPools();
    GraphicsLibraryPreload preload;
    preload.Start();
    const size_t held = preload.Finish().size();
    const int after = CountOfPools();
    std::fprintf(stderr, "held %zu, pools %d then %d\n", held, before, after);
    return held > 0 && after == before ? 0 : 1;
}

// The driver's start-up blocks land in a pool the process has, not in one of the thread's own
// that would keep them for the rest of the run (the C library's pools only: a sanitizer's
// allocator has none).
TEST(GraphicsLibraryPreload, TheLoadAheadMakesNoPoolOfItsOwn) {
    // The program is linked with a sanitizer's allocator even where its test sources are built
    // without the sanitizer: the runtime's own entry point tells.
    if (&__asan_init || &__tsan_init) GTEST_SKIP() << "a sanitizer's allocator stands in for the C library's pools";
    if (!XServerInstalled()) GTEST_SKIP() << "no X server to start here";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(PoolsAfterTheLoadAhead()), testing::ExitedWithCode(0), "");
}

TEST(GraphicsLibraryPreload, ADisplayThatDoesNotAnswerLoadsAndHoldsNothing) {
    EXPECT_TRUE(GraphicsLibraryPreload::LoadAndHold(":4093").empty());
}

} // namespace
