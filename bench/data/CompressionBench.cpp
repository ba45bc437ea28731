// RefPack against zlib on one 16 MiB corpus: 64 KiB slices of text-like, binary-ish, random
// and run-length data in turn, the kinds of record a packed resource file holds. Each
// benchmark reports throughput over the uncompressed size and the ratio compressed/original.
#include "data/resources/CompressionRefpack.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// 16777216 bytes, which must stay within int32_t because the RefPack calls take their lengths in
// that type. At 65536 bytes a slice this makes 256 slices, 64 of each kind.
constexpr size_t kCorpusSize = 16u << 20;
constexpr size_t kSlice = 64u << 10;

// Adds exactly size bytes: words are appended until the end is reached or passed, and the surplus
// is cut off, so the last word may be incomplete.
void AppendText(Bytes& out, std::mt19937& random, size_t size) {
    static const char* const kWords[] = {"block", "line", "score", "level", "combo", "rotate", "drop",
                                         "\"name\": ", "\"value\": ", "{", "}", ",\n", "texture", "atlas"};
    const size_t end = out.size() + size;
    while (out.size() < end) {
        // About one word in four is a number from 0 to 9999. The 14 must equal the number of
        // entries in kWords, or the index runs past the table or misses words.
        std::string word = random() % 4 == 0 ? std::to_string(random() % 10000) : kWords[random() % 14];
        word += ' ';
        out.insert(out.end(), word.begin(), word.end());
    }
    out.resize(end);
}

// Records of small integers and floats that change slowly, like meshes and tables.
void AppendBinary(Bytes& out, std::mt19937& random, size_t size) {
    const size_t end = out.size() + size;
    int32_t counter = static_cast<int32_t>(random() % 1000);
    float position = 0.0f;
    while (out.size() < end) {
        // The counter rises by 0 to 4 and the position by 0 to 0.99 per record, so the high bytes
        // tend to repeat at a distance of 12.
        counter += static_cast<int32_t>(random() % 5);
        position += static_cast<float>(random() % 100) * 0.01f;
        const uint16_t flags = static_cast<uint16_t>(random() % 3);
        uint8_t record[12];
        // Layout of the 12 bytes: counter at 0, position at 4, flags at 8, two constant bytes at
        // 10 and 11.
        std::memcpy(record, &counter, 4);
        std::memcpy(record + 4, &position, 4);
        std::memcpy(record + 8, &flags, 2);
        record[10] = 0;
        record[11] = 0xFF;
        out.insert(out.end(), record, record + sizeof(record));
    }
    // 65536 is not a multiple of 12: 5462 records make 65544 bytes, and the last 8 are cut.
    out.resize(end);
}

// One byte per draw, so the size is met exactly and nothing needs trimming. This is the part
// neither codec can shrink.
void AppendRandom(Bytes& out, std::mt19937& random, size_t size) {
    for (size_t i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(random()));
}

// Runs of 1 to 200 equal bytes with values 0 to 7. Neighbouring runs may draw the same value and
// join into a longer one.
void AppendRuns(Bytes& out, std::mt19937& random, size_t size) {
    const size_t end = out.size() + size;
    while (out.size() < end) out.insert(out.end(), 1 + random() % 200, static_cast<uint8_t>(random() % 8));
    out.resize(end);
}

// Built on the first call and shared afterwards. The benchmarks call it ahead of their timed
// loops, so building it is not measured.
const Bytes& Corpus() {
    static const Bytes corpus = [] {
        // A fixed seed, with one generator passed through all the slices: changing how many draws
        // one kind makes changes all the slices after it.
        std::mt19937 random(4242);
        Bytes bytes;
        bytes.reserve(kCorpusSize);
        for (size_t slice = 0; bytes.size() < kCorpusSize; ++slice) {
            switch (slice % 4) {
            case 0: AppendText(bytes, random, kSlice); break;
            case 1: AppendBinary(bytes, random, kSlice); break;
            case 2: AppendRandom(bytes, random, kSlice); break;
            default: AppendRuns(bytes, random, kSlice); break;
            }
        }
        // Changes nothing while the corpus is a whole number of slices; it keeps the size exact if
        // the constants stop dividing evenly.
        bytes.resize(kCorpusSize);
        return bytes;
    }();
    return corpus;
}

// Level 0, like any value other than 1 and 2, sets no flag.
uint32_t RefpackFlags(int64_t level) {
    return level == 1 ? Zazi::ResourceMan::CompressionRefpack::kFlagLevel1
           : level == 2 ? Zazi::ResourceMan::CompressionRefpack::kFlagLevel2
                        : 0u;
}

// Both directions are rated over the uncompressed size, so their speeds compare directly. A
// compressed size of 8388608 gives a ratio of 0.5; smaller is better.
void Report(benchmark::State& state, size_t compressed) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kCorpusSize));
    state.counters["ratio"] = static_cast<double>(compressed) / static_cast<double>(kCorpusSize);
}

void RefpackCompress(benchmark::State& state) {
    const Bytes& corpus = Corpus();
    Zazi::ResourceMan::CompressionRefpack codec;
    const auto n = static_cast<int32_t>(corpus.size());
    // Called without source or destination, Compress supplies the size for the output buffer; the
    // real compression happens in the loop.
    Bytes out(static_cast<size_t>(codec.Compress(nullptr, n, nullptr, 0, 1)));
    int32_t length = 0;
    for (auto _ : state) {
        length = codec.Compress(corpus.data(), n, out.data(), static_cast<int32_t>(out.size()), RefpackFlags(state.range(0)));
        benchmark::DoNotOptimize(length);
    }
    if (length < 0) state.SkipWithError("compression failed");
    Report(state, static_cast<size_t>(length));
}

void RefpackDecompress(benchmark::State& state) {
    const Bytes& corpus = Corpus();
    Zazi::ResourceMan::CompressionRefpack codec;
    const auto n = static_cast<int32_t>(corpus.size());
    Bytes packed(static_cast<size_t>(codec.Compress(nullptr, n, nullptr, 0, 1)));
    // Compressed once, off the clock, so the loop times decompression alone.
    const int32_t length =
        codec.Compress(corpus.data(), n, packed.data(), static_cast<int32_t>(packed.size()), RefpackFlags(state.range(0)));
    // Trimmed to the real length, since packed.size() is what Report gets as the compressed size;
    // a failed compression leaves it empty.
    packed.resize(length > 0 ? static_cast<size_t>(length) : 0);
    Bytes out(corpus.size());
    for (auto _ : state) {
        const int32_t result = codec.Decompress(packed.data(), length, out.data(), n);
        benchmark::DoNotOptimize(result);
        if (result != n) state.SkipWithError("decompression failed");
    }
    // Compared after the loop to keep a 16 MiB comparison out of the timing; it sees what the last
    // iteration wrote.
    if (out != corpus) state.SkipWithError("round trip differs");
    Report(state, packed.size());
}

void ZlibCompress(benchmark::State& state) {
    const Bytes& corpus = Corpus();
    Bytes out(compressBound(corpus.size()));
    uLongf length = 0;
    for (auto _ : state) {
        // compress2 reads the buffer's capacity from length and writes the compressed size back,
        // so it is set again each time; otherwise the second pass would be offered just the first
        // one's output size.
        length = out.size();
        const int result = compress2(out.data(), &length, corpus.data(), corpus.size(), static_cast<int>(state.range(0)));
        if (result != Z_OK) state.SkipWithError("compress2 failed");
    }
    Report(state, length);
}

void ZlibUncompress(benchmark::State& state) {
    const Bytes& corpus = Corpus();
    Bytes packed(compressBound(corpus.size()));
    uLongf length = packed.size();
    compress2(packed.data(), &length, corpus.data(), corpus.size(), static_cast<int>(state.range(0)));
    Bytes out(corpus.size());
    for (auto _ : state) {
        // In and out as well: capacity before the call, bytes written after it, which the check
        // below compares with the corpus.
        uLongf outLength = out.size();
        const int result = uncompress(out.data(), &outLength, packed.data(), length);
        if (result != Z_OK || outLength != corpus.size()) state.SkipWithError("uncompress failed");
    }
    if (out != corpus) state.SkipWithError("round trip differs");
    // packed keeps its worst-case size here, so the compressed size comes from length.
    Report(state, length);
}

} // namespace

// The argument reaches RefpackFlags through state.range(0).
BENCHMARK(RefpackCompress)->ArgName("level")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(RefpackDecompress)->ArgName("level")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
// zlib's own scale: 1 is the fastest, 6 the usual default and 9 the strongest.
BENCHMARK(ZlibCompress)->ArgName("level")->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibUncompress)->ArgName("level")->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);
