// Small GETs over one keep-alive connection to a loopback server of the benchmark's own (a
// thread answering every request with the same 64-byte body), by our client and by curl
// fetching the same URL as many times in one run (its connection reused), in the same run:
// "requests/s" ours, "peer_requests/s" curl's, "ratio" ours / curl's. "allocations" counts
// every allocation through the library's memory hooks over the timed requests: after the
// first request on the connection a request allocates nothing.
//
// The counting hooks are set once, before main and so before any benchmark of this program
// starts the library, and stay: other benchmarks keep the library running on threads of their
// own (the TLS peers), and a block must go back through the hooks that gave it out. They
// allocate where the library's own hooks do, so either kind may free the other's blocks.
#include "support/NetHttpPeers.h"

#include "net/MurkMem.h"
#include "runtime/ICoreAllocator.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace ProtoHttp = Zazi::Net::ProtoHttp;
using Zazi::Net::FourCc;

std::atomic<int64_t> gHttpBenchAllocations{0};

void* CountingAlloc(size_t size, uint32_t, int32_t, void*) {
    ++gHttpBenchAllocations;
    if (size > UINT32_MAX) return nullptr;
    return Zazi::Allocator::GetDefaultAllocator()->Alloc(static_cast<uint32_t>(size), "MurkMemAlloc", 0);
}
void CountingFree(void* block, uint32_t, int32_t, void*) {
    if (block != nullptr) Zazi::Allocator::GetDefaultAllocator()->Free(block, 0);
}

[[maybe_unused]] const bool gHttpBenchHooksSet = [] {
    Zazi::Net::SetMurkMemHooks(CountingAlloc, CountingFree);
    return true;
}();

const std::string kAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 64\r\nContent-Type: text/plain\r\n\r\n" + std::string(64, 'x');

// Answers every request on a connection until the peer closes it.
void AnswerAll(int descriptor, NetHttp::ScriptedServer& server) {
    std::string pending;
    char piece[4096];
    for (;;) {
        size_t end = 0;
        while ((end = pending.find("\r\n\r\n")) != std::string::npos) {
            pending.erase(0, end + 4);
            NetTestSupport::SendAll(descriptor, kAnswer);
        }
        pollfd waiting{descriptor, POLLIN, 0};
        if (poll(&waiting, 1, 2000) <= 0) return;
        const ssize_t count = recv(descriptor, piece, sizeof(piece), 0);
        if (count <= 0) return;
        pending.append(piece, static_cast<size_t>(count));
    }
    (void)server;
}

double CurlRequestsPerSecond(const std::string& url, int requests) {
    char path[] = "/tmp/vududa-http-bench-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0) return 0;
    close(descriptor);
    {
        std::ofstream config(path);
        for (int i = 0; i < requests; ++i) config << "url = \"" << url << "\"\noutput = \"/dev/null\"\n";
    }
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(("curl -s -K '" + std::string(path) + "'").c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::remove(path);
    return status == 0 && seconds > 0 ? requests / seconds : 0;
}

void SmallGetsKeepAlive(benchmark::State& state) {
    constexpr int kRequests = 2000;
    double ours = 0;
    double peer = 0;
    int64_t allocations = 0;
    for (auto _ : state) {
        NetTestSupport::NetLibraryScope sockets(-1);
        NetHttp::ScriptedServer server(AnswerAll);
        const std::string url = server.Url("/small");
        ProtoHttp::Client* client = ProtoHttp::Create(4096);
        ProtoHttp::Control(client, FourCc("keep"), 1, 0, nullptr);
        char body[128];
        auto get = [&] {
            ProtoHttp::Get(client, url.c_str(), false);
            int32_t total = 0;
            for (;;) {
                ProtoHttp::Update(client);
                const int32_t result = ProtoHttp::Recv(client, body, 1, sizeof(body));
                if (result > 0) total += result;
                if (result < 0 && result != ProtoHttp::kRecvNoBodyYet) return result == ProtoHttp::kRecvComplete && total == 64;
            }
        };
        if (!get()) state.SkipWithError("first request failed");
        const int64_t before = gHttpBenchAllocations.load();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRequests; ++i) {
            if (!get()) {
                state.SkipWithError("request failed");
                break;
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        allocations = gHttpBenchAllocations.load() - before;
        ours = kRequests / seconds;
        ProtoHttp::Destroy(client);
        peer = CurlRequestsPerSecond(url, kRequests);
    }
    state.counters["requests/s"] = ours;
    state.counters["peer_requests/s"] = peer;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0;
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(SmallGetsKeepAlive)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
