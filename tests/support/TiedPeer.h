#pragma once
// Starts a peer program for a test (the loopback backend, openssl, Python's http.server) tied to
// the test process: the kernel kills the peer when the thread that started it ends, however the
// test process ends (a crash, a sanitizer's abort, SIGKILL from CTest's time-out), so that no
// peer outlives its test and holds its port or its files. Its standard output and error go to a
// file of its own, never to the test's: CTest reads a test's output until every holder has
// closed it, and an orphaned peer writing there would keep the whole run waiting.
//
// A test starts its peers from its own thread (the one that runs the test body), which lives
// until the test ends: a peer started from a worker thread would end with that worker.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace TestSupport {

// The program's path: as given when it holds a '/', else the first executable of that name on
// this process's PATH (looked up before the fork, where the child may no longer allocate).
inline std::string PeerProgramPath(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return program;
}

// This process's environment without the libraries it had loaded first (LD_PRELOAD): the window
// tests load the GL driver and the frame-skipping library that way, and every program a peer runs
// (the interpreter's launcher scripts and their helpers, openssl) would load the driver and the
// compiler library it links, which took 30 ms a program and 1.5 s of CPU for one start of the
// loopback backend through the interpreter's launcher. No peer draws.
inline std::vector<std::string> PeerEnvironment() {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::string(*entry).rfind("LD_PRELOAD=", 0) != 0) environment.push_back(*entry);
    }
    return environment;
}

// Starts arguments[0] with the arguments, its input read from inputPath (/dev/null when empty)
// and its output and errors written to outputPath (created or emptied), in the environment given,
// else in PeerEnvironment(). Returns the peer's process id, -1 when it did not start.
inline pid_t StartTiedPeer(const std::vector<std::string>& arguments, const std::string& inputPath,
                           const std::string& outputPath, const std::vector<std::string>* environment = nullptr) {
    if (arguments.empty()) return -1;
    // Everything the child needs is made here: between fork and exec only system calls are safe.
    const std::string program = PeerProgramPath(arguments[0]);
    const std::string input = inputPath.empty() ? "/dev/null" : inputPath;
    const std::string output = outputPath.empty() ? "/dev/null" : outputPath;
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const std::vector<std::string> ownEnvironment = environment != nullptr ? std::vector<std::string>() : PeerEnvironment();
    std::vector<char*> envp;
    for (const std::string& entry : environment != nullptr ? *environment : ownEnvironment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
    char* const* childEnvironment = envp.data();
    // A pipe closed by the exec tells the parent that the program runs; an errno written to it,
    // that it did not start.
    int started[2];
    if (::pipe2(started, O_CLOEXEC) != 0) return -1;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) {
        ::close(started[1]);
        int error = 0;
        ssize_t got = 0;
        do {
            got = ::read(started[0], &error, sizeof error);
        } while (got < 0 && errno == EINTR);
        ::close(started[0]);
        if (pid < 0) return -1;
        if (got > 0) {
            ::waitpid(pid, nullptr, 0);
            return -1;
        }
        return pid;
    }
    // The child. SIGKILL, as the peer's own handlers (Python's, openssl's) could hold it up.
    const auto fail = [&] {
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(started[1], &error, sizeof error);
        ::_exit(127);
    };
    ::close(started[0]);
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail();
    // The test may have ended before the line above: then the child belongs to another process.
    if (::getppid() != parent) ::_exit(127);
    const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) fail();
    // Nothing else of the test's goes along (a pipe the test inherited would stay open), but the
    // pipe that reports the start, which the exec closes.
    if (started[1] != 3 && ::dup2(started[1], 3) < 0) fail();
    started[1] = 3;
    ::fcntl(3, F_SETFD, FD_CLOEXEC);
    ::close_range(4, ~0U, 0);
    ::execve(program.c_str(), argv.data(), childEnvironment);
    fail();
    return -1;
}

// Ends a peer started above and reaps it: SIGTERM, and SIGKILL when it has not ended within the
// grace. The loopback backend once stayed serving after its SIGTERM (its handler runs only when
// the interpreter's main thread gets to it), and the test that waited on it without a bound held
// its CTest slot until the run's limit. Returns false when the peer had to be killed.
inline bool StopTiedPeer(pid_t pid, std::chrono::milliseconds grace = std::chrono::seconds(10)) {
    if (pid <= 0) return true;
    ::kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    for (;;) {
        const pid_t reaped = ::waitpid(pid, nullptr, WNOHANG);
        if (reaped == pid || (reaped < 0 && errno != EINTR)) return true;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return false;
}

// The complete lines of a record a peer appends to while the test reads it. A long line reaches
// the file a page at a time, so the last line read may be only its start (a post without its
// body); it is left for the next read, once its newline is there.
inline std::vector<std::string> CompleteLinesOf(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (in.eof()) break;
        lines.push_back(line);
    }
    return lines;
}

} // namespace TestSupport
