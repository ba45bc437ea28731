// The TLS client against Debian's openssl command on the loopback address, in the same run:
// - the longest single Update of a full handshake with the tests' 2048-bit server key (and, in
//   the second row, a 2048-bit client key signing CertificateVerify), set against a frame of
//   33 ms. "longest_cpu_ms" is the worst over every handshake in processor time of the calling
//   thread (what the Update itself costs), "frame_share" that figure over 33 ms,
//   "longest_in_state" the connection state that Update started from; "longest_wall_ms" is the
//   worst in wall-clock time, which on a busy machine also holds the time the thread waited for
//   a processor.
//   Each handshake starts with a fresh module, so that neither a session nor a verified
//   certificate list is reused;
// - bulk throughput: a file of 32 MiB fetched from openssl s_server -WWW by our client and by
//   openssl s_client with the same version and suite, each to the end of the connection, the
//   handshake included. "MB/s" is ours, "peer_MB/s" the peer client's (its output written to a
//   file, which the benchmark checks), "ratio" ours / peer.
// Nothing of OpenSSL is linked: the peers are processes of their own, ended by their ids.
#include "support/NetTlsPeers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <time.h>

namespace {

namespace ProtoTls = Zazi::Net::ProtoTls;
using Zazi::Net::FourCc;

constexpr double kFrameMs = 33.0;
constexpr size_t kBulkBytes = 32u << 20;

double ElapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// The processor time of this thread: what an Update itself costs, whatever else the machine runs.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The module, the peer's files and the bulk file, made once for the whole run.
struct TlsBenchPeers {
    NetTls::TlsScope mScope;
    NetTls::TempFolder mFolder;
    NetTls::ServerFiles mFiles = NetTls::WriteServerFiles(mFolder);
    std::string mWebFolder;
    std::string mRequest;

    TlsBenchPeers() {
        mWebFolder = mFolder.PathOf("www");
        std::filesystem::create_directories(mWebFolder);
        std::ofstream out(mWebFolder + "/bulk.bin", std::ios::binary);
        std::string block(1 << 16, '\0');
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31 + 7);
        for (size_t written = 0; written < kBulkBytes; written += block.size()) out.write(block.data(), static_cast<std::streamsize>(block.size()));
        mRequest = mFolder.Write("request.txt", "GET /bulk.bin HTTP/1.0\r\n\r\n");
    }

    static TlsBenchPeers& Get() {
        static TlsBenchPeers peers;
        return peers;
    }
};

void HandshakeLongestUpdate(benchmark::State& state) {
    TlsBenchPeers& peers = TlsBenchPeers::Get();
    const bool clientCertificate = state.range(0) != 0;
    if (!NetTls::HaveOpenssl()) {
        state.SkipWithError("no openssl command");
        return;
    }
    std::vector<std::string> options{"-rev", "-tls1_2"};
    if (clientCertificate) options.insert(options.end(), {"-Verify", "1", "-CAfile", peers.mFiles.mRoot});
    NetTls::OpensslServer server(peers.mFolder, peers.mFiles, options);
    if (!server.Started()) {
        state.SkipWithError("openssl s_server did not start");
        return;
    }
    NetCerts::CertSpec clientSpec;
    clientSpec.mSubject = NetCerts::NameSpec{"XX", "", "", "Vududa Test Players", {}, "player-7"};
    clientSpec.mKey = NetTestKeys::kLeafKey;
    const std::string certificate = NetCerts::PemBody(NetCerts::Pem(NetCerts::MakeCertificate(clientSpec)));
    const std::string key = NetCerts::PemBody(NetTestKeys::kLeafKey);
    const std::string target = "localhost:" + std::to_string(server.Port());

    double longest = 0;
    double longestCpu = 0;
    int32_t longestState = 0;
    double longestCpuSum = 0;
    double handshakeSum = 0;
    double rsaSum = 0;
    int64_t updates = 0;
    int64_t handshakes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ProtoTls::Shutdown();
        ProtoTls::Startup();
        ProtoTls::Connection* connection = ProtoTls::Create();
        ProtoTls::Control(connection, FourCc("resu"), 0, 0, nullptr);
        if (clientCertificate) {
            ProtoTls::Control(connection, FourCc("scrt"), static_cast<int32_t>(certificate.size()), 0, const_cast<char*>(certificate.data()));
            ProtoTls::Control(connection, FourCc("skey"), static_cast<int32_t>(key.size()), 0, const_cast<char*>(key.data()));
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        ProtoTls::Connect(connection, true, target.c_str(), 0, 0);
        double worst = 0;
        double worstCpu = 0;
        int32_t worstState = 0;
        int32_t reached = 0;
        while (ElapsedMs(start) < 30000) {
            const int32_t from = NetTls::StateOf(connection);
            const auto before = std::chrono::steady_clock::now();
            const double cpuBefore = ThreadCpuMs();
            ProtoTls::Update(connection);
            const double cpu = ThreadCpuMs() - cpuBefore;
            worst = std::max(worst, ElapsedMs(before));
            if (cpu > worstCpu) {
                worstCpu = cpu;
                worstState = from;
            }
            ++updates;
            reached = NetTls::StateOf(connection);
            if (reached == ProtoTls::kStateSecure || ProtoTls::IsFailure(reached)) break;
        }
        handshakeSum += ElapsedMs(start);
        state.PauseTiming();
        rsaSum += ProtoTls::Stat(connection, FourCc("htim"), nullptr, 0);
        ProtoTls::Destroy(connection);
        state.ResumeTiming();
        if (reached != ProtoTls::kStateSecure) {
            state.SkipWithError(("handshake ended in state " + std::to_string(reached) + "\n" + server.Log()).c_str());
            return;
        }
        longest = std::max(longest, worst);
        if (worstCpu > longestCpu) {
            longestCpu = worstCpu;
            longestState = worstState;
        }
        longestCpuSum += worstCpu;
        ++handshakes;
    }
    state.counters["longest_cpu_ms"] = longestCpu;
    state.counters["mean_longest_cpu_ms"] = longestCpuSum / static_cast<double>(handshakes);
    state.counters["frame_share"] = longestCpu / kFrameMs;
    state.counters["longest_wall_ms"] = longest;
    state.counters["longest_in_state"] = longestState;
    state.counters["handshake_ms"] = handshakeSum / static_cast<double>(handshakes);
    state.counters["rsa_ms"] = rsaSum / static_cast<double>(handshakes);
    state.counters["updates"] = static_cast<double>(updates) / static_cast<double>(handshakes);
}
BENCHMARK(HandshakeLongestUpdate)->ArgName("client_certificate")->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

struct BulkSuite {
    uint16_t mMask;
    const char* mPeerName;  // the suite's name for the openssl command
};

const BulkSuite kBulkSuites[] = {
    {ProtoTls::kCipherAes256Gcm, "AES256-GCM-SHA384"},
    {ProtoTls::kCipherAes128Gcm, "AES128-GCM-SHA256"},
    {ProtoTls::kCipherAes128Sha256, "AES128-SHA256"},
    {ProtoTls::kCipherAes128Sha, "AES128-SHA"},
};

// Our client: the bytes of the answer (headers included) until the server ends the connection.
size_t OurDownload(const std::string& target, uint16_t mask, const std::string& request) {
    ProtoTls::Connection* connection = ProtoTls::Create();
    ProtoTls::Control(connection, FourCc("ciph"), mask, 0, nullptr);
    ProtoTls::Connect(connection, true, target.c_str(), 0, 0);
    size_t received = 0;
    if (NetTls::Establish(connection) == ProtoTls::kStateSecure && NetTls::SendAll(connection, request)) {
        static char buffer[1 << 16];
        const auto start = std::chrono::steady_clock::now();
        while (ElapsedMs(start) < 60000) {
            const int32_t count = ProtoTls::Recv(connection, buffer, sizeof(buffer));
            if (count < 0) break;
            received += static_cast<size_t>(count);
        }
    }
    ProtoTls::Destroy(connection);
    return received;
}

void BulkDownload(benchmark::State& state) {
    TlsBenchPeers& peers = TlsBenchPeers::Get();
    const BulkSuite& suite = kBulkSuites[state.range(0)];
    state.SetLabel(suite.mPeerName);
    if (!NetTls::HaveOpenssl()) {
        state.SkipWithError("no openssl command");
        return;
    }
    NetTls::OpensslServer server(peers.mFolder, peers.mFiles, {"-WWW", "-tls1_2", "-cipher", "ALL:@SECLEVEL=0"}, peers.mWebFolder);
    if (!server.Started()) {
        state.SkipWithError("openssl s_server did not start");
        return;
    }
    const std::string target = "localhost:" + std::to_string(server.Port());
    const std::string request = "GET /bulk.bin HTTP/1.0\r\n\r\n";
    double oursMs = 0;
    size_t oursBytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const size_t received = OurDownload(target, suite.mMask, request);
        oursMs += ElapsedMs(start);
        if (received < kBulkBytes) {
            state.SkipWithError(("our client received " + std::to_string(received) + " bytes\n" + server.Log()).c_str());
            return;
        }
        oursBytes += received;
    }
    state.SetBytesProcessed(static_cast<int64_t>(oursBytes));

    // The peer client, as many times, to the same server.
    double peerMs = 0;
    size_t peerBytes = 0;
    const std::string output = peers.mFolder.PathOf("s_client.out");
    for (int64_t i = 0; i < state.iterations(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        NetTls::PeerProcess client({"openssl", "s_client", "-connect", "127.0.0.1:" + std::to_string(server.Port()), "-tls1_2",
                                    "-cipher", suite.mPeerName, "-quiet"},
                                   output, peers.mRequest);
        const int status = client.WaitForExit(60);
        peerMs += ElapsedMs(start);
        const auto size = static_cast<size_t>(std::filesystem::file_size(output));
        if (status != 0 || size < kBulkBytes) {
            state.SkipWithError(("openssl s_client ended with " + std::to_string(status) + " after " + std::to_string(size) + " bytes").c_str());
            return;
        }
        peerBytes += size;
    }
    const double ours = static_cast<double>(oursBytes) / 1e6 / (oursMs / 1000.0);
    const double peer = static_cast<double>(peerBytes) / 1e6 / (peerMs / 1000.0);
    state.counters["MB/s"] = ours;
    state.counters["peer_MB/s"] = peer;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(BulkDownload)->ArgName("suite")->DenseRange(0, 3)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
