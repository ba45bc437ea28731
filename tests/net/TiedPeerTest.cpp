// The tests' peers end with the test process that started them, also when it is killed: a
// forked child stands for a test program (its output a pipe, as CTest gives one), starts a peer,
// and is killed with SIGKILL. The peer must go, and the pipe must reach its end once the child
// is gone, or CTest would wait on it until the whole run's limit.
#include "support/LoopbackBackend.h"
#include "support/NetTlsPeers.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

namespace {

// True while the process exists and has not ended (a dead peer may linger as a zombie until
// whoever inherited it reaps it).
bool ProcessAlive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z' && line[close + 2] != 'X';
}

// Reads the descriptor until its end; false when the bound passes first.
bool ReadsToEnd(int fd, std::chrono::seconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    char buffer[256];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 100) <= 0) continue;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0 && errno != EINTR) return false;
    }
    return false;
}

struct TiedPeerCase {
    const char* mName;
    // Starts the peer in the child and returns its id (-1 when it did not start). The child
    // never returns from the test, so the peer's owner is left alive on purpose.
    std::function<pid_t(const std::string& folder)> mStart;
};

void PrintTo(const TiedPeerCase& peerCase, std::ostream* out) { *out << peerCase.mName; }

class TiedPeer : public testing::TestWithParam<TiedPeerCase> {};

TEST_P(TiedPeer, EndsWhenTheTestProcessIsKilled) {
    if (std::system("command -v python3 >/dev/null 2>&1 && openssl version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no python3 or openssl";
    const NetTls::TempFolder folder;
    int report[2];
    int output[2];
    ASSERT_EQ(::pipe(report), 0);
    ASSERT_EQ(::pipe(output), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The stand-in test program: its output is the pipe, as a test's is CTest's.
        ::dup2(output[1], 1);
        ::dup2(output[1], 2);
        ::close(output[0]);
        ::close(report[0]);
        const pid_t peer = GetParam().mStart(folder.PathOf(""));
        [[maybe_unused]] const ssize_t written = ::write(report[1], &peer, sizeof peer);
        for (;;) ::pause();
    }
    ::close(output[1]);
    ::close(report[1]);
    pid_t peer = -1;
    const ssize_t got = ::read(report[0], &peer, sizeof peer);
    ::close(report[0]);
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof peer));
    ASSERT_GT(peer, 0) << "the peer did not start";
    const bool peerEnded = TestSupport::WaitUntil([&] { return !ProcessAlive(peer); }, std::chrono::seconds(20));
    if (!peerEnded) ::kill(peer, SIGKILL);
    EXPECT_TRUE(peerEnded) << "the peer outlived the test process";
    EXPECT_TRUE(ReadsToEnd(output[0], std::chrono::seconds(20))) << "the test's output stayed open";
    ::close(output[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Peers, TiedPeer,
    testing::Values(
        TiedPeerCase{"LoopbackBackend",
                     [](const std::string& folder) {
                         // Its folder inside the test's, which the test removes.
                         ::setenv("TMPDIR", folder.c_str(), 1);
                         auto* backend = new TestSupport::LoopbackBackend("python3", "[]");
                         return backend->IsRunning() ? backend->Pid() : -1;
                     }},
        TiedPeerCase{"PythonHttpServer",
                     [](const std::string& folder) {
                         auto* server = new NetTls::PeerProcess(
                             {"python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", folder},
                             folder + "/http-server.log");
                         return server->Running() ? server->Pid() : -1;
                     }}),
    [](const testing::TestParamInfo<TiedPeerCase>& info) { return std::string(info.param.mName); });

} // namespace

namespace {

// A peer is stopped and reaped however it takes SIGTERM: one that ends on it is reaped as it ends,
// one that ignores it is killed once the grace has passed, never waited on without a bound.
TEST(TiedPeerStop, EndsAPeerThatIgnoresSigtermAfterTheGrace) {
    struct Row {
        const char* mName;
        const char* mScript;
        bool mEndsOnSigterm;
    };
    const Row rows[] = {
        {"a peer that ends on SIGTERM", "echo up; exec sleep 1000", true},
        {"a peer that ignores SIGTERM", "trap '' TERM; echo up; exec sleep 1000", false},
    };
    for (const Row& row : rows) {
        const NetTls::TempFolder folder;
        const std::string log = folder.PathOf("peer.log");
        const pid_t peer = TestSupport::StartTiedPeer({"/bin/sh", "-c", row.mScript}, "", log);
        ASSERT_GT(peer, 0) << row.mName;
        // Set before it writes: the ignored signal stays ignored through the exec.
        ASSERT_TRUE(TestSupport::WaitUntil([&] {
            std::ifstream in(log);
            std::string line;
            return std::getline(in, line) && line == "up";
        })) << row.mName;
        EXPECT_EQ(TestSupport::StopTiedPeer(peer, std::chrono::milliseconds(300)), row.mEndsOnSigterm) << row.mName;
        EXPECT_FALSE(ProcessAlive(peer)) << row.mName;
        EXPECT_EQ(::waitpid(peer, nullptr, WNOHANG), -1) << row.mName << ": reaped";
    }
}

} // namespace
