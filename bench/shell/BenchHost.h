#pragma once
// What the window benchmarks share: a fresh home for each launch on SDL's offscreen driver, the
// game's host hooks, and the game-play state of the launched application.
#include "shell/BaseGameFSM.h"
#include "shell/GameApplication.h"
#include "shell/GstGamePlayState.h"
#include "host/AppDelegate.h"
#include "runtime/StartupPaths.h"
#include "support/SourceTree.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace BenchHost {

inline Zazi::Brasq::HostHooks GameHooks() {
    // The benchmarks measure the game, entered straight away without the boot screens.
    Zazi::RivoriApp::GameApplication::SetOpensBootScreens(false);
    Zazi::Brasq::HostHooks hooks;
    hooks.mLaunch = &Zazi::RivoriApp::LaunchHook;
    hooks.mRegisterGameModule = &Zazi::RivoriApp::RegisterGameModule;
    hooks.mTerminate = &Zazi::RivoriApp::TerminateHook;
    return hooks;
}

// The game's package, which the benchmarks draw from: the clone above the program holds it.
inline std::filesystem::path PackageFolder() { return std::filesystem::path(TestSupport::SourceDir()) / "assets"; }

// Whether the package is there to draw from; without it the window shows an empty screen and
// every figure would measure nothing.
inline bool PackageFound() {
    std::error_code error;
    return std::filesystem::is_regular_file(PackageFolder() / "Assets" / "strings.db", error);
}

// Runs that could not measure what they name; the program then exits with a failure.
inline int gFailedRuns = 0;

inline void Fail(benchmark::State& state, const char* why) {
    state.SkipWithError(why);
    ++gFailedRuns;
}

// A home of its own for each launch, so that every start is a first start; removed with it.
class FreshHome {
public:
    FreshHome() {
        mPath = std::filesystem::temp_directory_path() /
                ("vududa-bench-" + std::to_string(::getpid()) + "-" + std::to_string(sCount++));
        std::filesystem::create_directories(mPath);
        setenv("VUDUDA_HOME", mPath.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Zazi::StdC::InitStartupPaths();
    }
    ~FreshHome() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;

private:
    std::filesystem::path mPath;
    static inline int sCount = 0;
};

// The game-play state of the application's machine, or null before the game starts.
inline Zazi::RivoriApp::GstGamePlayState* PlayState(Zazi::RivoriApp::GameApplication* game) {
    Zazi::RivoriApp::BaseGameFSM* machine = game ? game->GetStateMachine() : nullptr;
    return machine ? dynamic_cast<Zazi::RivoriApp::GstGamePlayState*>(machine->GetState(1)) : nullptr;
}

} // namespace BenchHost
