#pragma once
// Peers and helpers of the TLS client's tests and benchmark: Debian's openssl command as an
// independent server (s_server) and client (s_client), started on the loopback address and
// ended by their process ids (or with the test process, see TiedPeer.h); the PEM files they
// read, made by the tests' certificate writer; a driver that runs a connection until it is
// established or has failed; and the skipping of certificate checks, which only tests can reach.
// Nothing here links OpenSSL.
#include "net/MurkCert.h"
#include "net/NetCore.h"
#include "net/tls/ProtoTls.h"
#include "net/tls/ProtoTlsState.h"
#include "NetCertificates.h"
#include "NetTestKeys.h"
#include "NetTestSupport.h"
#include "TiedPeer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace NetTls {

namespace ProtoTls = Zazi::Net::ProtoTls;
using Zazi::Net::FourCc;

// The product has no control for it: only a test reaches into the connection to set it.
inline void SkipCertificateChecks(ProtoTls::Connection* connection, bool skip) { connection->mSkipCertificateChecks = skip; }
inline int32_t StateOf(const ProtoTls::Connection* connection) { return connection->mState; }

inline bool HaveOpenssl() { return std::system("openssl version >/dev/null 2>&1") == 0; }

// A folder of this process for the peers' files, removed with the object.
class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        mPath = std::filesystem::temp_directory_path() /
                ("vududa-tls-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(mPath);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Write(const std::string& name, const std::string& text) const {
        const std::filesystem::path path = mPath / name;
        std::ofstream out(path, std::ios::binary);
        out << text;
        return path.string();
    }
    std::string PathOf(const std::string& name) const { return (mPath / name).string(); }

private:
    std::filesystem::path mPath;
};

// A peer tool run as a process of its own, its standard output and error in a file. Ended by
// its own id when the object goes.
class PeerProcess {
public:
    PeerProcess(const std::vector<std::string>& arguments, const std::string& logPath, const std::string& inputPath = "")
        : mLogPath(logPath) {
        // Debian's system-wide settings would decide which versions and suites the peer may
        // speak; each test says so itself.
        const std::vector<std::string> environment{"OPENSSL_CONF=/dev/null", "PATH=/usr/bin:/bin"};
        mPid = TestSupport::StartTiedPeer(arguments, inputPath, logPath, &environment);
    }
    ~PeerProcess() { Stop(); }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool Running() const { return mPid > 0; }
    pid_t Pid() const { return mPid; }
    std::string Log() const {
        std::ifstream in(mLogPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The exit status once the process has ended by itself, -1 when it did not within the time.
    int WaitForExit(int seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (mPid > 0) {
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid) {
                mPid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            if (std::chrono::steady_clock::now() > deadline) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return -1;
    }
    void Stop() {
        TestSupport::StopTiedPeer(mPid);
        mPid = -1;
    }

private:
    pid_t mPid = -1;
    std::string mLogPath;
};

// The server's files: a leaf for "localhost" (and "tls.vududa.test") issued by an intermediate
// CA that the tests' public root issued, with their keys; and the root, for a peer that checks
// the client's certificate.
struct ServerFiles {
    std::string mCertificate;
    std::string mKey;
    std::string mChain;
    std::string mRoot;
};

inline NetCerts::CertSpec IntermediateSpec() {
    NetCerts::CertSpec spec = NetCerts::CASpec("Vududa Test Intermediate CA", NetTestKeys::kIntermediateKey, 2);
    spec.mPathLength = 0;
    return spec;
}

inline NetCerts::CertSpec ServerLeafSpec() {
    NetCerts::CertSpec spec;
    spec.mSubject = NetCerts::NameSpec{"XX", "", "", "Vududa Test Servers", {}, "localhost"};
    spec.mDnsNames = {"localhost", "tls.vududa.test"};
    spec.mIssuer = IntermediateSpec().mSubject;
    spec.mSigner = NetTestKeys::kIntermediateKey;
    spec.mKey = NetTestKeys::kLeafKey;
    return spec;
}

inline ServerFiles WriteServerFiles(const TempFolder& folder, const NetCerts::CertSpec& leaf = ServerLeafSpec(),
                                    const std::string& tag = "server") {
    ServerFiles files;
    files.mCertificate = folder.Write(tag + ".crt", NetCerts::Pem(NetCerts::MakeCertificate(leaf)));
    files.mKey = folder.Write(tag + ".key", leaf.mKey);
    files.mChain = folder.Write(tag + "-chain.crt", NetCerts::Pem(NetCerts::MakeCertificate(IntermediateSpec())));
    files.mRoot = folder.Write(tag + "-root.crt", NetCerts::Pem(NetCerts::TestRootCertificate(2)));
    return files;
}

// openssl s_server on 127.0.0.1 at a port the system picks, with the server files and the
// options given (-rev answers every line reversed; -WWW serves files of its folder).
class OpensslServer {
public:
    OpensslServer(const TempFolder& folder, const ServerFiles& files, const std::vector<std::string>& options,
                  const std::string& workFolder = "")
        : mProcess(Arguments(files, options, workFolder), folder.PathOf("s_server-" + std::to_string(++Counter()) + ".log")) {
        TestSupport::WaitUntil([&] {
            const std::string log = mProcess.Log();
            const size_t at = log.find("ACCEPT 127.0.0.1:");
            if (at == std::string::npos) return !mProcess.Running();
            mPort = static_cast<uint16_t>(std::atoi(log.c_str() + at + 17));
            return mPort != 0;
        }, NetTestSupport::kPeerStartBound);
    }

    uint16_t Port() const { return mPort; }
    bool Started() const { return mPort != 0; }
    std::string Log() const { return mProcess.Log(); }

private:
    static int& Counter() {
        static int counter = 0;
        return counter;
    }
    static std::vector<std::string> Arguments(const ServerFiles& files, const std::vector<std::string>& options,
                                              const std::string& workFolder) {
        // The system's trust store is left unread (a test that verifies a client names its own
        // authority with -CAfile): reading its few hundred certificates was most of a server's
        // start, and the network tests start some eighty servers.
        std::vector<std::string> arguments{"openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", files.mCertificate,
                                           "-key", files.mKey, "-cert_chain", files.mChain,
                                           "-no-CAfile", "-no-CApath", "-no-CAstore"};
        if (!workFolder.empty()) {
            // -WWW serves paths relative to the working folder; the shell is the only way to
            // give the process one.
            arguments = {"sh", "-c", "cd \"" + workFolder + "\" && exec openssl s_server -accept 127.0.0.1:0 -cert \"" +
                                         files.mCertificate + "\" -key \"" + files.mKey + "\" -cert_chain \"" + files.mChain +
                                         "\" -no-CAfile -no-CApath -no-CAstore"};
            for (const std::string& option : options) arguments.back() += " '" + option + "'";
            return arguments;
        }
        arguments.insert(arguments.end(), options.begin(), options.end());
        return arguments;
    }

    PeerProcess mProcess;
    uint16_t mPort = 0;
};

// The module, the socket layer and the CA-fetch service name that every secure connection
// needs, with the tests' roots in the CA store; the module is stopped again (its caches go
// with it) when the scope ends.
class TlsScope {
public:
    TlsScope() {
        NetCerts::RegisterTestRoots();
        Zazi::Net::MurkCert::Control(FourCc("snam"), 0, nullptr, "vududa-tests");
        mStarted = ProtoTls::Startup();
    }
    ~TlsScope() {
        if (mStarted == 0) ProtoTls::Shutdown();
    }
    TlsScope(const TlsScope&) = delete;
    TlsScope& operator=(const TlsScope&) = delete;
    int32_t Started() const { return mStarted; }

private:
    NetTestSupport::NetLibraryScope mSockets;
    int32_t mStarted;
};

// Runs Update until the connection is established (32 or 33), has failed, or the seconds have
// passed; returns the state it reached.
inline int32_t Establish(ProtoTls::Connection* connection, int seconds = 30) {
    TestSupport::WaitUntil(
        [&] {
            ProtoTls::Update(connection);
            const int32_t state = StateOf(connection);
            return state == ProtoTls::kStateSecure || state == ProtoTls::kStatePlain || (state & ProtoTls::kStateFailed) != 0;
        },
        std::chrono::seconds(seconds));
    return StateOf(connection);
}

// Sends all of the text, driving the connection while the record layer is busy.
inline bool SendAll(ProtoTls::Connection* connection, const std::string& text, int seconds = 20) {
    size_t sent = 0;
    TestSupport::WaitUntil(
        [&] {
            const int32_t result =
                ProtoTls::Send(connection, text.data() + sent, static_cast<int32_t>(text.size() - sent));
            if (result < 0) return true;
            sent += static_cast<size_t>(result);
            ProtoTls::Update(connection);
            return sent == text.size();
        },
        std::chrono::seconds(seconds));
    return sent == text.size();
}

// Receives until the text holds the ending, the connection ends or the seconds have passed.
inline std::string ReceiveUntil(ProtoTls::Connection* connection, const std::string& ending, int seconds = 20) {
    std::string received;
    TestSupport::WaitUntil(
        [&] {
            char piece[4096];
            const int32_t count = ProtoTls::Recv(connection, piece, sizeof(piece));
            if (count < 0) return true;
            received.append(piece, static_cast<size_t>(count));
            return received.find(ending) != std::string::npos;
        },
        std::chrono::seconds(seconds));
    return received;
}

} // namespace NetTls
