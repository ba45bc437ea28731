#pragma once
// A session message bus of the test's own: a bus daemon listening on a socket in a temporary
// folder, and the notification service's stand-in (tests/peers/NotificationsPeer.cpp) owning
// org.freedesktop.Notifications on it. Both are tied to the test (TiedPeer.h) and stopped when
// the object ends. Calls() reads what the service was asked to show.
#include "support/SourceTree.h"
#include "support/TiedPeer.h"
#include "support/WaitUntil.h"

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace TestSupport {

// One Notify call as the peer recorded it.
struct DesktopNote {
    std::string mApplication;
    std::string mSummary;
    std::string mBody;
    // The action keys and labels in order, joined by '|'.
    std::string mActions;
};

class TestSessionBus {
public:
    TestSessionBus() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vududa-bus-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        mFolder = pattern;
        const std::string socket = (std::filesystem::path(mFolder) / "bus").string();
        mAddress = "unix:path=" + socket;
        mDaemon = StartTiedPeer({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + mAddress}, "",
                                (std::filesystem::path(mFolder) / "daemon.log").string());
        if (mDaemon < 0 || !WaitUntil([&] { return std::filesystem::exists(socket); })) return;
        mRecordPath = (std::filesystem::path(mFolder) / "notes.txt").string();
        const std::string peer = (std::filesystem::path(BuildDir()) / "tests" / "peers" / "notifications_peer").string();
        mPeer = StartTiedPeer({peer, mAddress, mRecordPath}, "", (std::filesystem::path(mFolder) / "peer.log").string());
        mReady = mPeer >= 0 && WaitUntil([&] { return ReadLines().size() >= 1; });
    }
    ~TestSessionBus() {
        for (pid_t pid : {mPeer, mDaemon}) {
            StopTiedPeer(pid);
        }
        if (!mFolder.empty()) std::filesystem::remove_all(mFolder);
    }
    TestSessionBus(const TestSessionBus&) = delete;
    TestSessionBus& operator=(const TestSessionBus&) = delete;

    // The daemon runs and the stand-in owns the service's name.
    bool IsReady() const { return mReady; }
    const std::string& Address() const { return mAddress; }

    std::vector<DesktopNote> Calls() const {
        std::vector<DesktopNote> notes;
        for (const std::string& line : ReadLines()) {
            std::vector<std::string> fields;
            std::stringstream stream(line);
            std::string field;
            while (std::getline(stream, field, '\t')) fields.push_back(field);
            if (fields.size() < 7 || fields[0] != "notify") continue;
            notes.push_back({fields[1], fields[3], fields[4], fields[5]});
        }
        return notes;
    }
    // Waits (with the wall-clock bound of another process) until the service heard `count` calls.
    std::vector<DesktopNote> WaitForCalls(size_t count) const {
        WaitUntil([&] { return Calls().size() >= count; });
        return Calls();
    }

private:
    std::vector<std::string> ReadLines() const { return CompleteLinesOf(mRecordPath); }

    std::string mFolder;
    std::string mAddress;
    std::string mRecordPath;
    pid_t mDaemon = -1;
    pid_t mPeer = -1;
    bool mReady = false;
};

} // namespace TestSupport
