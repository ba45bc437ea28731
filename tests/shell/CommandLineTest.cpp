// The program as a person runs it: every wrong command line gets a message on stderr that
// names the option, folder or file, a non-zero exit and nothing on stdout; options of the other
// mode are refused; output reaches a pipe a line at a time; a window run prints no debug text.
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct ProgramRun {
    int mStatus = -1;
    std::string mOut;
    std::string mErr;
};

// The environment of this test less any display, plus the given settings, which replace the
// test's own of the same names. The libraries the window tests preload (the GL driver) go only
// to a run given the offscreen window: any other run never draws, and would only have the
// loader place the driver in memory at its start.
std::vector<std::string> ProgramEnvironment(const std::vector<std::string>& extra) {
    bool opensWindow = false;
    for (const std::string& setting : extra) opensWindow = opensWindow || setting == "SDL_VIDEODRIVER=offscreen";
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (text.rfind("DISPLAY=", 0) == 0 || text.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
            text.rfind("SDL_VIDEODRIVER=", 0) == 0 || (!opensWindow && text.rfind("LD_PRELOAD=", 0) == 0))
            continue;
        bool replaced = false;
        for (const std::string& setting : extra)
            replaced = replaced || text.rfind(setting.substr(0, setting.find('=') + 1), 0) == 0;
        if (!replaced) env.push_back(text);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// Starts the program with stdout and stderr on the given descriptors, the others listed closed in
// it; the pid, or -1. Spawned rather than forked: a fork of this large instrumented process would
// copy its whole page table only for the child to replace it at once.
pid_t SpawnProgram(const std::string& program, char* const argv[], char* const envp[], int out, int err,
                   std::initializer_list<int> closed) {
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0) return -1;
    bool ready = ::posix_spawn_file_actions_adddup2(&actions, out, 1) == 0 &&
                 ::posix_spawn_file_actions_adddup2(&actions, err, 2) == 0;
    for (int fd : closed) ready = ready && ::posix_spawn_file_actions_addclose(&actions, fd) == 0;
    pid_t pid = -1;
    if (ready && ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp) != 0) pid = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Starts the program with its stdout and stderr on pipes; the pid, or -1.
pid_t StartProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, int& outFd,
                   int& errFd) {
    int out[2];
    int err[2];
    if (::pipe(out) != 0) return -1;
    if (::pipe(err) != 0) return -1;
    std::vector<std::string> env = ProgramEnvironment(extraEnv);
    std::vector<char*> argv;
    std::string program = TestSupport::BuildDir() + "/shell/vududa";
    argv.push_back(program.data());
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const pid_t pid = SpawnProgram(program, argv.data(), envp.data(), out[1], err[1], {out[0], err[0], out[1], err[1]});
    ::close(out[1]);
    ::close(err[1]);
    outFd = out[0];
    errFd = err[0];
    return pid;
}

// Reads both pipes to their end, then waits for the program.
ProgramRun RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) {
    ProgramRun run;
    int outFd = -1;
    int errFd = -1;
    const pid_t pid = StartProgram(args, extraEnv, outFd, errFd);
    if (pid < 0) return run;
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&run.mOut, &run.mErr};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(got));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    ::waitpid(pid, &run.mStatus, 0);
    return run;
}

int ExitCode(const ProgramRun& run) { return WIFEXITED(run.mStatus) ? WEXITSTATUS(run.mStatus) : -1; }

bool WriteTextFile(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && written;
}

// How many times the text occurs in the output.
size_t CountOf(const std::string& output, const std::string& text) {
    size_t count = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size())) ++count;
    return count;
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vududa-cmdline-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        mFolder = pattern;
        // A package folder with an Assets/ folder and nothing in it.
        mEmptyPackage = mFolder + "/package";
        ASSERT_EQ(::mkdir(mEmptyPackage.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((mEmptyPackage + "/Assets").c_str(), 0700), 0);
        mHome = "VUDUDA_HOME=" + mFolder + "/home";
    }
    void TearDown() override {
        if (!mFolder.empty()) std::system(("rm -rf '" + mFolder + "'").c_str());
    }

    std::string mFolder;
    std::string mEmptyPackage;
    std::string mHome;
};

TEST_F(CommandLineTest, EveryWrongCommandLineIsRefusedByName) {
    struct Case {
        std::vector<std::string> mArgs;
        std::vector<std::string> mEnv;
        int mExit;
        std::string mMessage;
    };
    const std::string noPackage = mFolder;  // a folder, but without Assets/
    // A readable file that is no recorded game.
    const std::string notARecord = mFolder + "/notes.rec";
    ASSERT_TRUE(WriteTextFile(notARecord, "{\"size\": \"big\"}"));
    const std::vector<Case> cases = {
        // A value missing at the end is named as such, not as an unknown option.
        {{"--seed"}, {}, 2, "--seed wants a value"},
        {{"--games", "3", "--seed"}, {}, 2, "--seed wants a value"},
        {{"--window", "--size"}, {}, 2, "--size wants a value"},
        {{"--assets"}, {}, 2, "--assets wants a value"},
        {{"--bogus"}, {}, 2, "unknown option '--bogus'"},
        {{"--seed", "0"}, {}, 2, "--seed wants a number from 1 to 4294967295, not '0'"},
        {{"--games", "many"}, {}, 2, "--games wants a number from 1 to 100000, not 'many'"},
        {{"--window", "--size", "10x10"}, {}, 2, "--size wants WxH, each from 64 to 4096, not '10x10'"},
        {{"--window", "--frames", "-1"}, {}, 2, "--frames wants a number from 1 to 1000000000, not '-1'"},
        // Folders and files are named.
        {{"--assets", "/nonexistent-vududa-package"}, {}, 2, "'/nonexistent-vududa-package' is not a folder"},
        {{"--assets", noPackage}, {}, 1, "package " + noPackage + "/ has no Assets/ folder"},
        {{"--assets", mEmptyPackage}, {}, 1,
         mEmptyPackage + "/Assets/Coefficients/CoreMechanicsCoefficients.json is missing or unreadable"},
        {{"--window", "--assets", mEmptyPackage}, {"SDL_VIDEODRIVER=offscreen"}, 1,
         "lacks the generated Assets/Fonts/ and Assets/meshes/"},
        // A link of another scheme is refused where it is given, window or not.
        {{"--window", "--open-url", "https://example.org/"}, {}, 2,
         "--open-url wants a link of the game's scheme (VududaDezorApp:...), not 'https://example.org/'"},
        {{"--open-url", "bad"}, {}, 2, "--open-url wants a link"},
        // An option of the other mode is refused rather than ignored.
        {{"--window", "--seed", "7"}, {}, 2, "--seed applies to the headless game only"},
        {{"--window", "--games", "3"}, {}, 2, "--games applies to the headless game only"},
        {{"--size", "640x960"}, {}, 2, "--size applies to the window only"},
        {{"--frames", "5"}, {}, 2, "--frames applies to the window only"},
        {{"--open-url", "VududaDezorApp://daily"}, {}, 2, "--open-url applies to the window only"},
        {{"--headless", "--window"}, {}, 2, "--window and --headless exclude each other"},
        {{"--watch", "game.rec"}, {}, 2, "--watch applies to the window only"},
        {{"--window", "--record", "a.rec", "--watch", "b.rec"}, {}, 2, "--record and --watch exclude each other"},
        {{"--record", ""}, {}, 2, "--record wants a file name"},
        {{"--window", "--watch", "/nonexistent-vududa.rec"}, {"SDL_VIDEODRIVER=offscreen"}, 1,
         "--watch: cannot read /nonexistent-vududa.rec"},
        {{"--record", "/nonexistent-vududa-folder/game.rec"}, {}, 2,
         "--record: the folder '/nonexistent-vududa-folder' does not exist"},
        // Without a display the window is not quietly made offscreen.
        {{"--window", "--frames", "1"}, {}, 1, "--window needs a display"},
        // Nor with a display that does not answer.
        {{"--window", "--frames", "1"}, {"DISPLAY=:4093"}, 1, "the display cannot be opened (DISPLAY=:4093)"},
        // A file that is no recorded game is refused before any game is played.
        {{"--window", "--watch", notARecord}, {"SDL_VIDEODRIVER=offscreen"}, 1,
         "--watch: " + notARecord + " is not a recorded game"},
        // A folder is no file to record into, and is refused before the game is played.
        {{"--record", mFolder}, {}, 2, "--record: '" + mFolder + "' is a folder"},
        {{"--record", mFolder + "/new/"}, {}, 2, "--record: the folder '" + mFolder + "/new' does not exist"},
        {{"--record", mFolder + "/"}, {}, 2, "--record: '" + mFolder + "/' is a folder"},
        // Two controls at once cannot both be had.
        {{"--window", "--one-touch", "--swipe"}, {}, 2, "--one-touch and --swipe exclude each other"},
        {{"--swipe", "--window", "--one-touch"}, {}, 2, "--one-touch and --swipe exclude each other"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& arg : c.mArgs) line += " " + arg;
        SCOPED_TRACE("vududa" + line);
        std::vector<std::string> env = c.mEnv;
        env.push_back(mHome);
        const ProgramRun run = RunProgram(c.mArgs, env);
        EXPECT_EQ(ExitCode(run), c.mExit) << run.mErr;
        EXPECT_NE(run.mErr.find(c.mMessage), std::string::npos) << run.mErr;
        EXPECT_EQ(run.mErr.rfind("vududa: ", 0), 0u) << run.mErr;
        // Nothing on stdout: no version line before the refusal, no usage text in a pipe.
        EXPECT_EQ(run.mOut, "");
    }
}

TEST_F(CommandLineTest, HelpAndVersionEndAtOnce) {
    const ProgramRun help = RunProgram({"--seed", "3", "--help"}, {mHome});
    EXPECT_EQ(ExitCode(help), 0);
    EXPECT_EQ(help.mOut.rfind("usage: vududa", 0), 0u) << help.mOut;
    const ProgramRun version = RunProgram({"--version"}, {mHome});
    EXPECT_EQ(ExitCode(version), 0);
    EXPECT_EQ(version.mOut.rfind("vududa ", 0), 0u) << version.mOut;
    // The one version of the build, as the About screen and the crash report give it: the
    // version and the build number.
    EXPECT_EQ(version.mOut, "vududa 3.6.1.224560\n");
    EXPECT_EQ(version.mErr, "");
}

// The window's launch writes only the version line on stdout: no debug text of the libraries.
TEST_F(CommandLineTest, WindowRunPrintsOnlyItsVersion) {
    const ProgramRun run =
        RunProgram({"--window", "--frames", "2", "--size", "160x284"}, {mHome, "SDL_VIDEODRIVER=offscreen"});
    EXPECT_EQ(ExitCode(run), 0) << run.mErr;
    EXPECT_EQ(run.mOut, "vududa " + std::string(VUDUDA_VERSION) + "\n");
}

// Into a pipe each line leaves as it is printed: the version line arrives while the game is
// still being played, so that a reader of `vududa --games 20 | tee` follows the games as they
// end. Block buffering would hold every line until the program exits.
TEST_F(CommandLineTest, OutputReachesAPipeLineByLine) {
    int outFd = -1;
    int errFd = -1;
    const pid_t pid = StartProgram({"--games", "1"}, {mHome}, outFd, errFd);
    ASSERT_GT(pid, 0);
    ::close(errFd);
    std::string first;
    char c = 0;
    while (::read(outFd, &c, 1) == 1 && c != '\n') first.push_back(c);
    // The game is far from its end when its first line comes: stop it there.
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(outFd);
    EXPECT_EQ(first, "vududa " + std::string(VUDUDA_VERSION));
    EXPECT_TRUE(WIFSIGNALED(status)) << "the first line came only when the program ended";
}

// A home where nothing can be written is said once, with the reason, and the game still plays.
TEST_F(CommandLineTest, AHomeThatTakesNoSaveIsSaidOnce) {
    struct Case {
        std::string mWhat;
        std::string mHome;
        std::string mReason;
    };
    const std::string plainFile = mFolder + "/plain";
    ASSERT_TRUE(WriteTextFile(plainFile, "not a folder"));
    std::vector<Case> cases = {{"a plain file", plainFile, plainFile + "/Documents/: Not a directory"}};
    // Permissions bind every user but the superuser, who writes anywhere.
    const std::string readOnly = mFolder + "/readonly";
    ASSERT_EQ(::mkdir(readOnly.c_str(), 0500), 0);
    if (::geteuid() != 0) cases.push_back({"a read-only folder", readOnly, readOnly + "/Documents/: Permission denied"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        const ProgramRun run = RunProgram({"--window", "--frames", "2", "--size", "160x284"},
                                          {"VUDUDA_HOME=" + c.mHome, "SDL_VIDEODRIVER=offscreen", "VUDUDA_LAUNCH_TIMES=1"});
        EXPECT_EQ(ExitCode(run), 0) << run.mErr;
        EXPECT_EQ(CountOf(run.mErr, "vududa: progress cannot be saved: " + c.mReason + "\n"), 1u) << run.mErr;
        // Asked once the window and the platform's clock are there, not ahead of the window.
        EXPECT_LT(run.mErr.find(" platform system ready\n"), run.mErr.find("progress cannot be saved")) << run.mErr;
        EXPECT_EQ(CountOf(run.mErr, "progress cannot be saved"), 1u) << run.mErr;
    }
    // A home that takes files says nothing of the kind.
    const ProgramRun fine =
        RunProgram({"--window", "--frames", "2", "--size", "160x284"}, {mHome, "SDL_VIDEODRIVER=offscreen"});
    EXPECT_EQ(CountOf(fine.mErr, "progress cannot be saved"), 0u) << fine.mErr;
}

// A damaged save set aside is said once, naming where it is kept and what took its place.
TEST_F(CommandLineTest, ADamagedSaveIsSaidOnceWithTheFileKeptAside) {
    struct Case {
        std::string mWhat;
        bool mDamagedLastGood;
        std::string mMessage;
    };
    const std::vector<Case> cases = {
        {"the save alone", false, "vududa: the saved PlayerData.json did not read: it starts afresh, and the damaged "
                                  "file is kept aside as "},
        {"the save and its last good copy", true,
         "vududa: the saved PlayerData.json and its last good copy did not read: progress starts afresh, and they "
         "are kept aside as "},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        const std::string home = mFolder + "/damaged" + std::to_string(run++);
        const std::string documents = home + "/Documents";
        ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(documents.c_str(), 0700), 0);
        ASSERT_TRUE(WriteTextFile(documents + "/PlayerData.json", "{\"half a save"));
        if (c.mDamagedLastGood) ASSERT_TRUE(WriteTextFile(documents + "/PlayerData.json.previous", "\x01\x02garbage"));
        const ProgramRun result = RunProgram({"--window", "--frames", "2", "--size", "160x284"},
                                             {"VUDUDA_HOME=" + home, "SDL_VIDEODRIVER=offscreen"});
        EXPECT_EQ(ExitCode(result), 0) << result.mErr;
        EXPECT_EQ(CountOf(result.mErr, c.mMessage + documents + "/PlayerData.json."), 1u) << result.mErr;
        EXPECT_EQ(CountOf(result.mErr, "PlayerData.json"), c.mDamagedLastGood ? 3u : 2u) << result.mErr;
        // What the line names is where the damaged bytes are.
        const size_t at = result.mErr.find(documents + "/PlayerData.json.");
        ASSERT_NE(at, std::string::npos);
        const size_t end = result.mErr.find_first_of(" \n", at);
        struct stat info {};
        EXPECT_EQ(::stat(result.mErr.substr(at, end - at).c_str(), &info), 0) << result.mErr.substr(at, end - at);
    }
}

// A long run shows how far it is on a terminal, on one line written over in place, and Ctrl+C
// ends it with the totals of the games played so far.
TEST_F(CommandLineTest, ALongRunShowsProgressAndStopsWithItsTotals) {
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    std::vector<std::string> env = ProgramEnvironment({mHome});
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = TestSupport::BuildDir() + "/shell/vududa";
    std::string games = "--games";
    std::string count = "100000";
    char* argv[] = {program.data(), games.data(), count.data(), nullptr};
    const pid_t pid = SpawnProgram(program, argv, envp.data(), out[1], slave, {out[0], master});
    ASSERT_GT(pid, 0);
    ::close(out[1]);
    ::close(slave);
    // The terminal's text until the second game is counted (a run that never counts is
    // stopped after a bound rather than playing on for hours).
    std::string terminal;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (terminal.find("played 2 of 100000 games") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) break;
        terminal.append(buffer, static_cast<size_t>(got));
    }
    ::kill(pid, SIGINT);
    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(got));
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    ::close(master);
    EXPECT_NE(terminal.find("\r\033[Kplayed 1 of 100000 games (0%), about "), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("\r\033[Kplayed 2 of 100000 games"), std::string::npos) << terminal;
    EXPECT_EQ(terminal.find('\n'), std::string::npos) << "the progress line is written over, never added to";
    ASSERT_TRUE(WIFEXITED(status)) << "Ctrl+C ended the program before it printed its totals";
    EXPECT_EQ(WEXITSTATUS(status), 130);
    const size_t stopped = output.find("stopped after ");
    ASSERT_NE(stopped, std::string::npos) << output;
    const int played = std::atoi(output.c_str() + stopped + 14);
    EXPECT_GE(played, 2);
    EXPECT_NE(output.find("stopped after " + std::to_string(played) + " of 100000 games\n" + std::to_string(played) +
                          " games: total score "),
              std::string::npos)
        << output;
    EXPECT_EQ(CountOf(output, "final score "), static_cast<size_t>(played));
    // Into a pipe nothing of the progress line is written.
    EXPECT_EQ(output.find("played 1 of"), std::string::npos);
}

// A recorded game that names a power-up this version does not have is refused in the window,
// with a failure, instead of an ordinary game played in its place.
TEST_F(CommandLineTest, ARecordOfUnknownPowerUpsEndsTheWindowWithAFailure) {
    const std::string recorded = mFolder + "/played.rec";
    const ProgramRun play = RunProgram({"--seed", "3", "--record", recorded}, {mHome});
    ASSERT_EQ(ExitCode(play), 0) << play.mErr;
    std::string text;
    {
        const int fd = ::open(recorded.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        char buffer[4096];
        for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
        ::close(fd);
    }
    const size_t at = text.find("\"powerups\"");
    ASSERT_NE(at, std::string::npos) << text;
    const size_t id = text.find("\"id\":", at);
    ASSERT_NE(id, std::string::npos) << text;
    text.insert(id + 5, "4000");  // "id":0 becomes "id":40000, no power-up of this version
    const std::string unknown = mFolder + "/unknown.rec";
    ASSERT_TRUE(WriteTextFile(unknown, text));
    const ProgramRun run = RunProgram({"--window", "--watch", unknown, "--frames", "300", "--size", "160x284"},
                                      {mHome, "SDL_VIDEODRIVER=offscreen"});
    EXPECT_EQ(ExitCode(run), 1) << run.mErr;
    EXPECT_EQ(CountOf(run.mErr, "vududa: --watch: the file is not a recorded game this version can play\n"), 1u)
        << run.mErr;
}

} // namespace
