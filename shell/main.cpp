#include "shell/GameApplication.h"
#include "data/io/AppFolders.h"
#include "game/fervo/FervoGameSession.h"
#include "game/play/GameDataLoader.h"
#include "game/play/HeadlessGame.h"
#include "game/play/HeadlessGameRunner.h"
#include "game/play/HeadlessGameSummary.h"
#include "host/AppDelegate.h"
#include "runtime/Trace.h"
#include "services/ads/UIApplicationDelegateHook.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void PrintUsage() {
    std::printf("usage: vududa [--headless] [--seed N] [--games N] [--assets DIR] [--help]\n"
                "       vududa --window [--one-touch | --swipe] [--size WxH] [--open-url URL] [--frames N]\n"
                "              [--assets DIR]\n"
                "       vududa --version\n"
                "  --headless    play without a window: the computer plays whole timed games at the\n"
                "                one-touch control and the results are printed (the default)\n"
                "  --window      open the game's window (640x1136, portrait) and play a game in it\n"
                "                until it is closed; SDL_VIDEODRIVER=offscreen runs it without a display\n"
                "                keys: Left/Right shift, Down soft drop, Up hard drop, Z/X rotate,\n"
                "                C hold, P or Escape pause and resume; the mouse drags and taps as a finger\n"
                "  --one-touch   play the window's game at the one-touch control: the offered placements\n"
                "                are drawn as ghosts; click or tap one to place the piece there, drag\n"
                "                sideways to ask for another column, click away from them for others\n"
                "  --swipe       play the window's game with swipes and keys (without either option\n"
                "                the player's control setting decides, swipe when never set)\n"
                "  --size WxH    window size in pixels (each from 64 to 4096)\n"
                "  --open-url URL  hand a link of the game's own scheme to the game after the launch\n"
                "  --frames N    close the window after N frames\n"
                "  --seed N      seed of the first game (default 1); game k uses N + k - 1\n"
                "  --games N     number of games to play (default 1); totals follow the last one\n"
                "  --assets DIR  read the application package from DIR instead of the assets/ folder\n"
                "                next to the executable\n"
                "  --version     print the version and exit\n"
                "  --help        show this text\n");
}

// A whole number in [low, high]; false for anything else.
bool ParseNumber(const char* text, unsigned long long low, unsigned long long high, unsigned long long& out) {
    if (!text || !*text || *text == '-') return false;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (*end != '\0' || value < low || value > high) return false;
    out = value;
    return true;
}

// The window's size, "WxH" with each side from 64 to 4096.
bool ParseSize(const char* text, int32_t& width, int32_t& height) {
    if (!text) return false;
    const char* cross = std::strchr(text, 'x');
    if (!cross) return false;
    const std::string first(text, cross);
    unsigned long long w = 0;
    unsigned long long h = 0;
    if (!ParseNumber(first.c_str(), 64, 4096, w) || !ParseNumber(cross + 1, 64, 4096, h)) return false;
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    return true;
}

int RunWindow(const Zazi::Brasq::HostOptions& options) {
    Zazi::Brasq::HostHooks hooks;
    hooks.mLaunch = &Zazi::RivoriApp::LaunchHook;
    hooks.mRegisterGameModule = &Zazi::RivoriApp::RegisterGameModule;
    hooks.mTerminate = &Zazi::RivoriApp::TerminateHook;
    hooks.mCreateDelegateHook = &Zazi::Ads::UIApplicationDelegateHook::Create;
    hooks.mDestroyDelegateHook = &Zazi::Ads::UIApplicationDelegateHook::Destroy;
    Zazi::Brasq::AppDelegate delegate(hooks, options);
    if (!delegate.DidFinishLaunching(nullptr)) {
        std::fprintf(stderr, "vududa: the window could not be opened\n");
        return delegate.GetExitCode() ? delegate.GetExitCode() : 1;
    }
    return delegate.Run();
}

} // namespace

int main(int argc, char** argv) {
    unsigned long long seed = 1;
    unsigned long long games = 1;
    bool window = false;
    Zazi::Brasq::HostOptions hostOptions;
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
            PrintUsage();
            return 0;
        }
        if (std::strcmp(option, "--version") == 0) {
            std::printf("vududa %s\n", VUDUDA_VERSION);
            return 0;
        }
        if (std::strcmp(option, "--headless") == 0) continue;
        if (std::strcmp(option, "--window") == 0) {
            window = true;
            continue;
        }
        if (std::strcmp(option, "--one-touch") == 0 || std::strcmp(option, "--swipe") == 0) {
            Zazi::RivoriApp::GameApplication::SetFirstGameControls(
                option[2] == 'o' ? Zazi::RivoriApp::GameApplication::FirstGameControls::kOneTouch
                                 : Zazi::RivoriApp::GameApplication::FirstGameControls::kSwipe);
            continue;
        }
        if (std::strcmp(option, "--size") == 0 && i + 1 < argc) {
            if (!ParseSize(argv[++i], hostOptions.mWidth, hostOptions.mHeight)) {
                std::fprintf(stderr, "vududa: --size wants WxH, each from 64 to 4096\n");
                return 2;
            }
            continue;
        }
        if (std::strcmp(option, "--open-url") == 0 && i + 1 < argc) {
            hostOptions.mOpenUrl = argv[++i];
            continue;
        }
        if (std::strcmp(option, "--frames") == 0 && i + 1 < argc) {
            unsigned long long frames = 0;
            if (!ParseNumber(argv[++i], 1, 1000000000ull, frames)) {
                std::fprintf(stderr, "vududa: --frames wants a number from 1 to 1000000000\n");
                return 2;
            }
            hostOptions.mMaxFrames = frames;
            continue;
        }
        if (std::strcmp(option, "--assets") == 0 && i + 1 < argc) {
            Zazi::IO::SetResourceFolderPath(argv[++i]);
            continue;
        }
        if (std::strcmp(option, "--seed") == 0 && i + 1 < argc) {
            if (!ParseNumber(argv[++i], 1, 0xFFFFFFFFull, seed)) {
                std::fprintf(stderr, "vududa: --seed wants a number from 1 to 4294967295\n");
                return 2;
            }
            continue;
        }
        if (std::strcmp(option, "--games") == 0 && i + 1 < argc) {
            if (!ParseNumber(argv[++i], 1, 100000, games)) {
                std::fprintf(stderr, "vududa: --games wants a number from 1 to 100000\n");
                return 2;
            }
            continue;
        }
        std::fprintf(stderr, "vududa: unknown option '%s'\n", option);
        PrintUsage();
        return 2;
    }

    std::printf("vududa %s\n", VUDUDA_VERSION);
    if (window) return RunWindow(hostOptions);
    if (!Zazi::RivoriApp::LoadGameData()) {
        std::fprintf(stderr, "vududa: the game data could not be read from the application package\n");
        return 1;
    }
    return Zazi::RivoriApp::PlayHeadlessGames(static_cast<uint32_t>(seed), static_cast<int32_t>(games), stdout);
}
