// The network library's ciphers, hash and RSA beside OpenSSL's own figures, measured in the same
// run with Debian's openssl command ("openssl speed", 16 KiB blocks as a TLS record carries).
// Each benchmark reports its MB/s (or milliseconds per private-key operation), the peer's
// figure and the ratio ours / peer; "soft" is the peer with its AES, carry-less multiply and
// SHA instructions switched off. The library's primitives run on libcrypto, so the ratio
// shows what its interfaces cost around it. A missing openssl command leaves the peer figures
// at 0.
#include "net/crypto/Aes.h"
#include "net/crypto/CryptHash.h"
#include "net/crypto/Gcm.h"
#include "net/crypto/ProtoTlsCertCheck.h"
#include "net/crypto/Rsa.h"
#include "net/crypto/Sha2.h"
#include "support/NetCertificates.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <time.h>
#include <vector>

using namespace Zazi::Net;

namespace {

constexpr int32_t kBlockBytes = 16384;
// Clears the AES-NI and PCLMULQDQ bits of the first capability word and SHA-NI of the second.
constexpr const char* kSoftCapabilities = "OPENSSL_ia32cap='~0x200000200000000:~0x20000000' ";

std::string RunCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof(line), pipe) != nullptr) output += line;
        pclose(pipe);
    }
    return output;
}

// OpenSSL's MB/s for one EVP algorithm on 16 KiB blocks, 0 when the command is missing.
double PeerMegabytes(const std::string& algorithm, bool soft) {
    static std::map<std::string, double> cache;
    const std::string key = algorithm + (soft ? "/soft" : "");
    if (auto found = cache.find(key); found != cache.end()) return found->second;
    const std::string output = RunCommand(std::string(soft ? kSoftCapabilities : "") + "openssl speed -seconds 1 -bytes " +
                                          std::to_string(kBlockBytes) + " -evp " + algorithm + " 2>/dev/null");
    // The last line: the algorithm's name and its thousands of bytes per second.
    double value = 0;
    const size_t lastLine = output.find_last_of('\n', output.size() >= 2 ? output.size() - 2 : 0);
    const std::string line = output.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
    const size_t k = line.rfind('k');
    const size_t space = line.rfind(' ', k);
    if (k != std::string::npos && space != std::string::npos) value = std::atof(line.substr(space + 1, k - space - 1).c_str()) / 1000.0;
    cache[key] = value;
    return value;
}

// OpenSSL's milliseconds per RSA-2048 signature (column 0) and per verification (column 1),
// from its operations per second, which keep more digits than its seconds per operation.
double PeerRsaMilliseconds(int column) {
    static const std::string output = RunCommand("openssl speed -seconds 1 rsa2048 2>/dev/null");
    const size_t at = output.find("rsa 2048 bits ");
    if (at == std::string::npos) return 0.0;
    // "rsa 2048 bits 0.000284s 0.000018s 3520.0 55484.0": two times, then the two rates.
    const char* cursor = output.c_str() + at + 14;
    double figures[4] = {};
    for (double& figure : figures) {
        char* end = nullptr;
        figure = std::strtod(cursor, &end);
        if (end == cursor) return 0.0;
        cursor = *end == 's' ? end + 1 : end;
    }
    const double perSecond = figures[2 + column];
    return perSecond > 0 ? 1000.0 / perSecond : 0.0;
}

void ReportThroughput(benchmark::State& state, double seconds, const std::string& peerAlgorithm) {
    const double ours = static_cast<double>(state.iterations()) * kBlockBytes / seconds / 1e6;
    const double peer = PeerMegabytes(peerAlgorithm, false);
    const double soft = PeerMegabytes(peerAlgorithm, true);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlockBytes);
    state.counters["MBps"] = ours;
    state.counters["openssl_MBps"] = peer;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0;
    state.counters["openssl_soft_MBps"] = soft;
    state.counters["ratio_soft"] = soft > 0 ? ours / soft : 0;
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The loop's processor time: "openssl speed" divides by its processor time too, so a machine
// busy with other work slows both sides alike.
template <typename Step>
double TimedLoop(benchmark::State& state, Step step) {
    const double start = ThreadCpuSeconds();
    for (auto _ : state) step();
    return ThreadCpuSeconds() - start;
}

void AesGcm128(benchmark::State& state) {
    const std::vector<uint8_t> key(16, 0x42);
    Gcm::Context context;
    Gcm::Init(&context, key.data(), 16);
    std::vector<uint8_t> data(kBlockBytes, 0x17);
    const uint8_t iv[12] = {1, 2, 3};
    const uint8_t aad[13] = {};
    uint8_t tag[16];
    const double seconds = TimedLoop(state, [&] {
        benchmark::DoNotOptimize(Gcm::Encrypt(&context, data.data(), kBlockBytes, iv, 12, aad, sizeof(aad), tag, 16));
    });
    ReportThroughput(state, seconds, "aes-128-gcm");
}
BENCHMARK(AesGcm128);

void AesCbc128(benchmark::State& state) {
    const std::vector<uint8_t> key(16, 0x42);
    Aes::Context context;
    Aes::CbcSetup(&context, key.data(), 16, false, key.data());
    std::vector<uint8_t> data(kBlockBytes, 0x17);
    const double seconds = TimedLoop(state, [&] { benchmark::DoNotOptimize(Aes::CbcEncrypt(&context, data.data(), kBlockBytes)); });
    ReportThroughput(state, seconds, "aes-128-cbc");
}
BENCHMARK(AesCbc128);

void Sha256(benchmark::State& state) {
    std::vector<uint8_t> data(kBlockBytes, 0x17);
    uint8_t digest[32];
    const double seconds = TimedLoop(state, [&] {
        Sha2::Context context;
        Sha2::Init(&context, 32);
        Sha2::Update(&context, data.data(), kBlockBytes);
        Sha2::Final(&context, digest, 32);
        benchmark::DoNotOptimize(digest);
    });
    ReportThroughput(state, seconds, "sha256");
}
BENCHMARK(Sha256);

// One RSA-2048 private-key operation (a signature, as the client certificate's is made) with the
// key's primes, as OpenSSL signs; "NoFactors" is a key that carries its private exponent alone.
void RsaPrivate2048(benchmark::State& state, bool withFactors) {
    const NetCerts::TestKey& key = NetCerts::Key(NetTestKeys::kLeafKey);
    std::vector<uint8_t> block(key.mModulus.size(), 0x11);
    block[0] = 0x00;
    Rsa::State rsa;
    const Rsa::KeyFactors none{};
    Rsa::Init(&rsa, key.mModulus.data(), static_cast<int32_t>(key.mModulus.size()), key.mPrivateExponent.data(),
              static_cast<int32_t>(key.mPrivateExponent.size()), withFactors ? key.Factors() : none);
    const double seconds = TimedLoop(state, [&] {
        Rsa::LoadBlock(&rsa, block.data(), static_cast<int32_t>(block.size()));
        Rsa::Exponentiate(&rsa, 0);
        benchmark::DoNotOptimize(rsa.mBlock);
    });
    const double ours = seconds * 1000.0 / static_cast<double>(state.iterations());
    const double peer = PeerRsaMilliseconds(0);
    state.counters["ms"] = ours;
    state.counters["openssl_ms"] = peer;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK_CAPTURE(RsaPrivate2048, Factors, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RsaPrivate2048, NoFactors, false)->Unit(benchmark::kMillisecond);

// One RSA-2048 signature check as a certificate's is checked (the public-key operation and the
// comparison with the expected PKCS #1 block), against "openssl speed"'s verify column, which
// checks a PKCS #1 signature over a digest the same way.
void RsaVerify2048(benchmark::State& state) {
    const NetCerts::TestKey& key = NetCerts::Key(NetTestKeys::kLeafKey);
    const std::vector<uint8_t> message(36, 0x5A);
    const std::vector<uint8_t> digest = NetCerts::Digest(CryptHash::kSha256, message);
    const std::vector<uint8_t> signature = NetCerts::Sign(message, CryptHash::kSha256, NetTestKeys::kLeafKey);
    int32_t failures = 0;
    const double seconds = TimedLoop(state, [&] {
        failures += ProtoTls::VerifyDigestSignature(nullptr, CryptHash::kSha256, digest.data(), signature.data(),
                                                    static_cast<int32_t>(signature.size()), key.mModulus.data(),
                                                    static_cast<int32_t>(key.mModulus.size()), key.mPublicExponent.data(),
                                                    static_cast<int32_t>(key.mPublicExponent.size())) != 0;
    });
    if (failures != 0) state.SkipWithError("the signature did not verify");
    const double ours = seconds * 1000.0 / static_cast<double>(state.iterations());
    const double peer = PeerRsaMilliseconds(1);
    state.counters["ms"] = ours;
    state.counters["openssl_ms"] = peer;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(RsaVerify2048)->Unit(benchmark::kMicrosecond);

} // namespace
