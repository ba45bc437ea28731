#include "shell/GameApplication.h"
#include "shell/GstBaseGameState.h"
#include "data/io/AppFolders.h"
#include "game/fervo/FervoGameSession.h"
#include "game/play/GameDataLoader.h"
#include "game/play/GameRecordFile.h"
#include "game/play/HeadlessGame.h"
#include "game/play/HeadlessGameRunner.h"
#include "game/play/HeadlessGameSummary.h"
#include "game/play/HeadlessTexts.h"
#include "host/AppDelegate.h"
#include "platform/OpenedUrl.h"
#include "profile/player/LoadedGameRecord.h"
#include "runtime/LaunchSteps.h"
#include "runtime/Trace.h"
#include "services/ads/UIApplicationDelegateHook.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t gStopRequested = 0;

// A frame that loads the board's views stops starting new ones after this long, so that the
// window still answers its close button while it loads.
constexpr int32_t kViewLoadBudgetMs = 250;

void OnStopSignal(int) { gStopRequested = 1; }

void PrintUsage() {
    std::printf("usage: vududa [--headless] [--seed N] [--games N] [--record FILE] [--assets DIR] [--help]\n"
                "       vududa --window [--one-touch | --swipe] [--size WxH] [--open-url URL] [--frames N]\n"
                "              [--record FILE | --watch FILE] [--assets DIR]\n"
                "       vududa --version\n"
                "  --headless    play without a window: the computer plays whole timed games at the\n"
                "                one-touch control and the results are printed (the default)\n"
                "  --window      open the game's window (640x1136, portrait) and play games in it\n"
                "                until it is closed; SDL_VIDEODRIVER=offscreen runs it without a display;\n"
                "                each game has the power-ups and finisher chosen on its play console\n"
                "                keys: Left/Right shift, Down soft drop, Up hard drop, Z/X rotate,\n"
                "                C hold, P or Escape pause and resume, Ctrl+Q save and quit; held\n"
                "                Left, Right and Down repeat; the mouse drags and taps as a finger\n"
                "  --one-touch   play the window's game at the one-touch control: the offered placements\n"
                "                are drawn as ghosts; click or tap one to place the piece there, drag\n"
                "                sideways to ask for another column, click away from them for others;\n"
                "                the digit drawn on a ghost is its key, Space the highest digit\n"
                "  --swipe       play the window's game with swipes and keys (without either option\n"
                "                the player's control setting decides, one-touch when never set)\n"
                "  --size WxH    window size in pixels (each from 64 to 4096)\n"
                "  --open-url URL  hand a link of the game's own scheme to the game after the launch\n"
                "  --frames N    close the window after N frames\n"
                "  --record FILE write the finished game to FILE as a recorded game (headless: the\n"
                "                last game played)\n"
                "  --watch FILE  watch the recorded game in FILE in the window, with the playback\n"
                "                buttons to pause, play, fast forward and skip back\n"
                "  --seed N      seed of the first game (default 1); game k uses N + k - 1\n"
                "  --games N     number of games to play (default 1); totals follow the last one;\n"
                "                on a terminal a progress line counts them, and Ctrl+C stops with\n"
                "                the totals so far\n"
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

// Where the program looks for its package, for messages: the folder that holds Assets/.
std::string PackageFolder() {
    kelvstl::string folder;
    Zazi::IO::GetResourceFolderPath(folder);
    return std::string(folder.c_str());
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Makes the folder and the folders above it; 0, or the errno of the step that failed.
int MakeFolders(const std::string& folder) {
    for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1)) {
        const std::string step = folder.substr(0, at);
        if (::mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) return errno;
        if (!IsFolder(step)) return ENOTDIR;
    }
    return 0;
}

// Why the game's progress cannot be written to its documents folder, or empty when it can: the
// folder is made and a small file written, synced and removed there, as a save would.
std::string WhyProgressCannotBeSaved() {
    kelvstl::string documents;
    if (!Zazi::IO::GetDocumentsFolderPath(documents) || documents.empty())
        return "no folder for it is known (set VUDUDA_HOME or HOME)";
    const std::string folder(documents.c_str());
    if (const int error = MakeFolders(folder)) return folder + ": " + std::strerror(error);
    const std::string probe = folder + ".vududa-write-test-" + std::to_string(::getpid());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return folder + ": " + std::strerror(errno);
    static const char kBlock[4096] = {};
    int error = 0;
    if (::write(fd, kBlock, sizeof kBlock) != static_cast<ssize_t>(sizeof kBlock)) error = errno ? errno : ENOSPC;
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    ::unlink(probe.c_str());
    return error ? folder + ": " + std::strerror(error) : std::string();
}

// The platform system registers the game's module once its clock runs, and the game's first frame
// counts the time since then in game-time ticks that the loading screen steps on. The probe of the
// documents folder, which waits on the disk's flush, is asked here rather than before the window:
// there it delayed the window and all that follows it.
void ProbeSavesAndRegisterGameModule() {
    // The game still plays, but the player hears once, as the game starts, that nothing of it
    // will last.
    const std::string unsaved = WhyProgressCannotBeSaved();
    if (!unsaved.empty()) std::fprintf(stderr, "vududa: progress cannot be saved: %s\n", unsaved.c_str());
    Zazi::RivoriApp::RegisterGameModule();
}

int RunWindow(const Zazi::Brasq::HostOptions& options) {
    Zazi::Brasq::HostHooks hooks;
    hooks.mLaunch = &Zazi::RivoriApp::LaunchHook;
    hooks.mRegisterGameModule = &ProbeSavesAndRegisterGameModule;
    hooks.mTerminate = &Zazi::RivoriApp::TerminateHook;
    hooks.mCreateDelegateHook = &Zazi::Ads::UIApplicationDelegateHook::Create;
    hooks.mDestroyDelegateHook = &Zazi::Ads::UIApplicationDelegateHook::Destroy;
    Zazi::Brasq::AppDelegate delegate(hooks, options);
    if (!delegate.DidFinishLaunching(nullptr)) {
        const std::string& why = delegate.GetLaunchError();
        std::fprintf(stderr, "vududa: %s\n", why.empty() ? "the window could not be opened" : why.c_str());
        return delegate.GetExitCode() ? delegate.GetExitCode() : 1;
    }
    std::printf("vududa %s\n", VUDUDA_VERSION);
    return delegate.Run();
}

// What the command line asks for, once read and checked.
struct CommandLine {
    unsigned long long mSeed = 1;
    unsigned long long mGames = 1;
    bool mWindow = false;
    bool mHeadless = false;
    // The first option given that belongs to one mode only, for the message when the other
    // mode is chosen.
    const char* mHeadlessOnly = nullptr;
    const char* mWindowOnly = nullptr;
    // "--one-touch" or "--swipe" once one was given.
    const char* mControl = nullptr;
    Zazi::Brasq::HostOptions mHost;
    std::string mRecordFile;
    std::string mWatchFile;
};

// Reads the options; -1 to go on, else the exit code (0 after --help or --version).
int ReadCommandLine(int argc, char** argv, CommandLine& line) {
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
        if (std::strcmp(option, "--headless") == 0) {
            line.mHeadless = true;
            continue;
        }
        if (std::strcmp(option, "--window") == 0) {
            line.mWindow = true;
            continue;
        }
        if (std::strcmp(option, "--one-touch") == 0 || std::strcmp(option, "--swipe") == 0) {
            const char* control = option[2] == 'o' ? "--one-touch" : "--swipe";
            if (line.mControl && std::strcmp(line.mControl, control) != 0) {
                std::fprintf(stderr, "vududa: --one-touch and --swipe exclude each other: choose one control\n");
                return 2;
            }
            line.mControl = control;
            Zazi::RivoriApp::GameApplication::SetFirstGameControls(
                option[2] == 'o' ? Zazi::RivoriApp::GameApplication::FirstGameControls::kOneTouch
                                 : Zazi::RivoriApp::GameApplication::FirstGameControls::kSwipe);
            if (!line.mWindowOnly) line.mWindowOnly = option;
            continue;
        }
        static const char* const kValued[] = {"--size", "--open-url", "--frames", "--assets",
                                              "--seed", "--games", "--record", "--watch"};
        bool valued = false;
        for (const char* name : kValued) valued = valued || std::strcmp(option, name) == 0;
        if (!valued) {
            std::fprintf(stderr, "vududa: unknown option '%s' (vududa --help lists them)\n", option);
            return 2;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "vududa: %s wants a value (vududa --help says which)\n", option);
            return 2;
        }
        const char* value = argv[++i];
        if (std::strcmp(option, "--size") == 0) {
            if (!ParseSize(value, line.mHost.mWidth, line.mHost.mHeight)) {
                std::fprintf(stderr, "vududa: --size wants WxH, each from 64 to 4096, not '%s'\n", value);
                return 2;
            }
            if (!line.mWindowOnly) line.mWindowOnly = "--size";
        } else if (std::strcmp(option, "--open-url") == 0) {
            Zazi::Brasq::OpenedUrl url;
            if (!Zazi::Brasq::OpenedUrl::Parse(value, &url)) {
                std::fprintf(stderr, "vududa: --open-url wants a link of the game's scheme (%s:...), not '%s'\n",
                             Zazi::Brasq::OpenedUrl::kGameScheme, value);
                return 2;
            }
            line.mHost.mOpenUrl = value;
            if (!line.mWindowOnly) line.mWindowOnly = "--open-url";
        } else if (std::strcmp(option, "--frames") == 0) {
            unsigned long long frames = 0;
            if (!ParseNumber(value, 1, 1000000000ull, frames)) {
                std::fprintf(stderr, "vududa: --frames wants a number from 1 to 1000000000, not '%s'\n", value);
                return 2;
            }
            line.mHost.mMaxFrames = frames;
            if (!line.mWindowOnly) line.mWindowOnly = "--frames";
        } else if (std::strcmp(option, "--assets") == 0) {
            if (!IsFolder(value)) {
                std::fprintf(stderr, "vududa: --assets: '%s' is not a folder\n", value);
                return 2;
            }
            if (!Zazi::IO::SetResourceFolderPath(value)) {
                std::fprintf(stderr, "vududa: --assets: the path '%s' is too long\n", value);
                return 2;
            }
        } else if (std::strcmp(option, "--record") == 0) {
            if (!*value) {
                std::fprintf(stderr, "vududa: --record wants a file name\n");
                return 2;
            }
            // Refused now rather than after a whole game has been played.
            const std::string path = value;
            const size_t slash = path.find_last_of('/');
            const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
            if (!IsFolder(folder)) {
                std::fprintf(stderr, "vududa: --record: the folder '%s' does not exist\n", folder.c_str());
                return 2;
            }
            if (IsFolder(path) || path.back() == '/') {
                std::fprintf(stderr, "vududa: --record: '%s' is a folder; name a file to write the game to\n", value);
                return 2;
            }
            line.mRecordFile = value;
        } else if (std::strcmp(option, "--watch") == 0) {
            line.mWatchFile = value;
            if (!line.mWindowOnly) line.mWindowOnly = "--watch";
        } else if (std::strcmp(option, "--seed") == 0) {
            if (!ParseNumber(value, 1, 0xFFFFFFFFull, line.mSeed)) {
                std::fprintf(stderr, "vududa: --seed wants a number from 1 to 4294967295, not '%s'\n", value);
                return 2;
            }
            if (!line.mHeadlessOnly) line.mHeadlessOnly = "--seed";
        } else {
            if (!ParseNumber(value, 1, 100000, line.mGames)) {
                std::fprintf(stderr, "vududa: --games wants a number from 1 to 100000, not '%s'\n", value);
                return 2;
            }
            if (!line.mHeadlessOnly) line.mHeadlessOnly = "--games";
        }
    }
    // An option of the other mode would be silently without effect: refused instead.
    if (line.mWindow && line.mHeadless) {
        std::fprintf(stderr, "vududa: --window and --headless exclude each other\n");
        return 2;
    }
    if (line.mWindow && line.mHeadlessOnly) {
        std::fprintf(stderr, "vududa: %s applies to the headless game only, not with --window\n", line.mHeadlessOnly);
        return 2;
    }
    if (!line.mRecordFile.empty() && !line.mWatchFile.empty()) {
        std::fprintf(stderr, "vududa: --record and --watch exclude each other: a watched game is not recorded\n");
        return 2;
    }
    if (!line.mWindow && line.mWindowOnly) {
        std::fprintf(stderr, "vududa: %s applies to the window only: add --window\n", line.mWindowOnly);
        return 2;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    Zazi::StdC::MarkLaunchStep("main entered");
    // A line at a time even into a pipe, so that a reader sees each game as it ends.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    CommandLine line;
    const int code = ReadCommandLine(argc, argv, line);
    if (code >= 0) return code;

    const std::string package = PackageFolder();
    if (!IsFolder(package + "Assets")) {
        std::fprintf(stderr, "vududa: the application package %s has no Assets/ folder (--assets names the folder that holds it)\n",
                     package.c_str());
        return 1;
    }
    if (line.mWindow) {
        // Without a display SDL would quietly pick its offscreen driver, a window nobody sees.
        if (!IsSet("SDL_VIDEODRIVER") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
            std::fprintf(stderr, "vududa: --window needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set "
                                 "(SDL_VIDEODRIVER=offscreen runs the window unseen)\n");
            return 1;
        }
        // Only the window systems the environment names are tried: when their server does not
        // answer, the launch says so instead of falling back to a window nobody sees.
        if (!IsSet("SDL_VIDEODRIVER")) {
            const bool x = IsSet("DISPLAY");
            const bool wayland = IsSet("WAYLAND_DISPLAY");
            ::setenv("SDL_VIDEODRIVER", x && wayland ? "x11,wayland" : x ? "x11" : "wayland", 1);
        }
        // The asset generator writes the fonts, pictures and meshes the window draws.
        if (!IsFolder(package + "Assets/Fonts") || !IsFolder(package + "Assets/meshes")) {
            std::fprintf(stderr, "vududa: the application package %s lacks the generated Assets/Fonts/ and "
                                 "Assets/meshes/: build the target game_assets (./run.sh does)\n",
                         package.c_str());
            return 1;
        }
        if (!line.mWatchFile.empty()) {
            std::string text;
            std::string error;
            if (!Zazi::RivoriApp::ReadGameRecordFile(line.mWatchFile, text, &error)) {
                std::fprintf(stderr, "vududa: --watch: %s\n", error.c_str());
                return 1;
            }
            // Refused before the window opens, rather than playing an ordinary game in its place.
            Zazi::RivoriApp::LoadedGameRecord record;
            if (record.Read(text.data(), text.size(), nullptr) != Zazi::RivoriApp::LoadedGameRecord::Result::kValid) {
                std::fprintf(stderr, "vududa: --watch: %s is not a recorded game (vududa --record writes one)\n",
                             line.mWatchFile.c_str());
                return 1;
            }
            Zazi::RivoriApp::GameApplication::SetWatchRecord(text);
        }
        Zazi::RivoriApp::GameApplication::SetRecordFile(line.mRecordFile);
        // No loading screen is shown yet: the board's views are loaded as fast as frames allow.
        Zazi::RivoriApp::GstBaseGameState::SetLoadBudgetMs(kViewLoadBudgetMs);
        return RunWindow(line.mHost);
    }
    std::string unreadable;
    if (!Zazi::RivoriApp::LoadGameData(&unreadable)) {
        std::fprintf(stderr, "vududa: the game data file %sAssets/%s is missing or unreadable\n", package.c_str(),
                     unreadable.c_str());
        return 1;
    }
    // The summary names power-ups and finishers in English, from the package's string file.
    Zazi::RivoriApp::HeadlessTexts texts;
    texts.Load(package + "Assets/");
    std::printf("vududa %s\n", VUDUDA_VERSION);
    // Ctrl+C ends the run after the games being played, with the totals so far; a second one
    // ends it at once.
    struct sigaction stop {};
    stop.sa_handler = &OnStopSignal;
    stop.sa_flags = SA_RESETHAND;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGINT, &stop, nullptr);
    ::sigaction(SIGTERM, &stop, nullptr);
    Zazi::RivoriApp::HeadlessRunControl control;
    control.mStop = &gStopRequested;
    if (::isatty(STDERR_FILENO)) control.mProgress = stderr;
    return Zazi::RivoriApp::PlayHeadlessGames(static_cast<uint32_t>(line.mSeed), static_cast<int32_t>(line.mGames),
                                              stdout, line.mRecordFile.empty() ? nullptr : line.mRecordFile.c_str(),
                                              control);
}
