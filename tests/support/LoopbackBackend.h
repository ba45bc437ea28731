#pragma once
// Runs the loopback test backend (tests/peers/test_backend.py) for one test: a test CA and a
// server certificate for 127.0.0.1 (made with openssl once for the process) copied into a fresh
// folder, the answers table written there, the server started on an ephemeral loopback port and
// waited for with a bound, and stopped when the object ends (or with the test process, see
// TiedPeer.h). A second CA that signed nothing stands for a wrong one. The backend's own output goes to backend.log there.
// An answer marked "hold" waits for Release(); Answered() tells which answers have gone out, so
// that a test waits for the answer itself rather than for a time it hopes the answer is within.
#include "support/SourceTree.h"
#include "support/TiedPeer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

class LoopbackBackend {
public:
    // answersJson: the JSON list of answers, in order.
    LoopbackBackend(const std::string& python, const std::string& answersJson) : LoopbackBackend(python, answersJson, "", "") {}
    // The same serving the PEM texts given (the leaf followed by its chain, and the leaf's key)
    // instead of a certificate of its own test CA.
    LoopbackBackend(const std::string& python, const std::string& answersJson, const std::string& chainPem,
                    const std::string& keyPem) {
        Start(python, answersJson, "", chainPem, keyPem);
    }
    // A world file (see World in test_backend.py) in place of a table: the backend answers every
    // service from it and keeps what the client did there.
    struct World {
        std::string mFile;
    };
    LoopbackBackend(const std::string& python, const World& world) { Start(python, "", world.mFile, "", ""); }
    ~LoopbackBackend() {
        StopTiedPeer(mPid);
        std::error_code ignored;
        if (!mFolder.empty()) std::filesystem::remove_all(mFolder, ignored);
    }
    LoopbackBackend(const LoopbackBackend&) = delete;
    LoopbackBackend& operator=(const LoopbackBackend&) = delete;

    bool IsRunning() const { return mPort > 0; }
    pid_t Pid() const { return mPid; }
    int Port() const { return mPort; }
    std::string CaFile() const { return (mFolder / "ca.pem").string(); }
    std::string WrongCaFile() const { return (mFolder / "wrong-ca.pem").string(); }
    // The recorded requests, one JSON line each.
    std::vector<std::string> Requests() const { return Lines("requests.log"); }
    // Lets every held answer, and every later one, go out.
    void Release() const { std::ofstream(mFolder / "release") << "go\n"; }
    // The paths of the requests whose answers have been written out (or failed to, the client
    // gone), one per answer, in the order they went.
    std::vector<std::string> Answered() const { return Lines("answered.log"); }
    // A world's record of its player as the world keeps it, JSON text, as of its last batch.
    std::string ServerRecord() const {
        std::ifstream file(mFolder / "record.json");
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

private:
    void Start(const std::string& python, const std::string& answersJson, const std::string& worldFile,
               const std::string& chainPem, const std::string& keyPem) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "vududa-backend-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        mFolder = pattern;
        if (chainPem.empty()) {
            if (!MakeCertificates()) return;
        } else {
            std::ofstream(mFolder / "server.pem") << chainPem;
            std::ofstream(mFolder / "server.key") << keyPem;
        }
        if (worldFile.empty()) std::ofstream(mFolder / "answers.json") << answersJson;
        const std::string script = (std::filesystem::path(TestSupport::SourceDir()) / "tests" / "peers" / "test_backend.py").string();
        // Without the site module (-S): the backend reads the standard library alone, and the
        // site module of a version manager's interpreter (which CMake may find first) runs the
        // start-up hooks of its installed packages: a start took 73 ms of CPU with it and 60
        // without (49 with the system's interpreter), and a run starts the backend 156 times.
        std::vector<std::string> args = {python, "-S", script, worldFile.empty() ? "--answers" : "--world",
                                         worldFile.empty() ? (mFolder / "answers.json").string() : worldFile,
                                         "--log", (mFolder / "requests.log").string(), "--port-file", (mFolder / "port").string(),
                                         "--cert", (mFolder / "server.pem").string(), "--key", (mFolder / "server.key").string(),
                                         "--release", (mFolder / "release").string(), "--answered", (mFolder / "answered.log").string()};
        if (!worldFile.empty()) {
            args.push_back("--record");
            args.push_back((mFolder / "record.json").string());
        }
        mPid = StartTiedPeer(args, "", (mFolder / "backend.log").string());
        if (mPid < 0) return;
        // The bound is only a guard against a hang: the interpreter starts slowly on a loaded
        // machine beside the sanitized tests, and a backend that fails ends its wait at once.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream port(mFolder / "port");
            if (port >> mPort) break;
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid) {
                mPid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::vector<std::string> Lines(const char* file) const { return CompleteLinesOf(mFolder / file); }
    // The test CA, the wrong CA and the server's certificate and key: made once for the process
    // (four runs of openssl), in a folder of their own removed at its end, and copied into each
    // backend's folder. Empty when openssl failed.
    class Certificates {
    public:
        static const std::filesystem::path& Folder() {
            static const Certificates made;
            return made.mFolder;
        }
        ~Certificates() {
            // Not by a forked child that ends through exit(): the folder is the process's.
            std::error_code ignored;
            if (!mFolder.empty() && getpid() == mMaker) std::filesystem::remove_all(mFolder, ignored);
        }

    private:
        Certificates() {
            std::string pattern = (std::filesystem::temp_directory_path() / "vududa-backend-certs-XXXXXX").string();
            if (!mkdtemp(pattern.data())) return;
            mFolder = pattern;
            const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
            std::ofstream(mFolder / "server.ext") << "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n";
            if (!Run("openssl req -x509 " + key + " -keyout ca.key -out ca.pem -days 2 -subj /CN=VududaTestCA") ||
                !Run("openssl req -x509 " + key + " -keyout wrong-ca.key -out wrong-ca.pem -days 2 -subj /CN=VududaOtherCA") ||
                !Run("openssl req " + key + " -keyout server.key -out server.csr -subj /CN=127.0.0.1") ||
                !Run("openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
                     "-extfile server.ext")) {
                std::error_code ignored;
                std::filesystem::remove_all(mFolder, ignored);
                mFolder.clear();
            }
        }
        // Run as a peer is, so that the shell and openssl do not load what this process preloads.
        bool Run(const std::string& command) const {
            const std::string line = "cd '" + mFolder.string() + "' && " + command;
            const pid_t pid = StartTiedPeer({"/bin/sh", "-c", line}, "", "/dev/null");
            int status = 0;
            return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        std::filesystem::path mFolder;
        pid_t mMaker = getpid();
    };
    bool MakeCertificates() const {
        const std::filesystem::path& made = Certificates::Folder();
        if (made.empty()) return false;
        std::error_code failed;
        for (const char* name : {"ca.pem", "wrong-ca.pem", "server.pem", "server.key"}) {
            if (!std::filesystem::copy_file(made / name, mFolder / name, failed)) return false;
        }
        return true;
    }

    std::filesystem::path mFolder;
    pid_t mPid = -1;
    int mPort = 0;
};

} // namespace TestSupport
