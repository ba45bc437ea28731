// Reading a ~5 MB JSON text into a document tree: our reader and document model against
// RapidJSON parsing the same bytes into its own Document. Each iteration builds the whole tree
// and frees it again; throughput is in bytes of text per second. BM_TreeMemory sets the memory
// the two trees hold side by side; BM_WriteJsonDom writes the tree back as text beside RapidJSON's
// writer in the same layout.
#include "data/json/JsonDomDocument.h"
#include "data/json/JsonDomWriter.h"
#include "data/json/JsonReader.h"
#include "data/json/JsonUtil.h"
#include "data/json/ReadJsonDom.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/kelvstl/containers.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// RapidJSON's peers allocate over the C library's heap, whose dynamic thresholds decided their
// time: when the heap was given back to the system after each document (as it was unless an
// earlier benchmark of the same run had freed a block larger than the mapping threshold), its
// reads took 24 ms where they took 13.6 (the same as over one kept buffer), so the ratio moved
// with the benchmarks a run selected. The heap is kept and served from its own area throughout,
// so that the peer is timed at its best in every run; ours does not allocate through it.
[[maybe_unused]] const bool kPeerHeapKept = mallopt(M_MMAP_THRESHOLD, 64 << 20) == 1 && mallopt(M_TRIM_THRESHOLD, 1 << 30) == 1;

// Records like the data store's containers: objects of integers, doubles, flags, strings (some
// with escapes), small arrays and a nested object; about size bytes of them.
std::string MakeText(size_t size) {
        std::mt19937 random(1234);
        std::string out;
        out.reserve(size);
        out += "{\"Version\":\"1.0.7\",\"Records\":[";
        char buffer[160];
        for (int i = 0; out.size() < size - 512; ++i) {
            if (i) out += ',';
            const double score = static_cast<double>(random() % 1000000) / 1000.0;
            std::snprintf(buffer, sizeof buffer,
                          "{\"Id\":%d,\"Name\":\"player_%u \\\"nick\\\"\\n\\u00e9\",\"Score\":%.3f,"
                          "\"Level\":%u,\"Ratio\":%.6e,",
                          i, static_cast<unsigned>(random()), score, static_cast<unsigned>(random() % 100),
                          static_cast<double>(random()) / 3.0);
            out += buffer;
            std::snprintf(buffer, sizeof buffer,
                          "\"Active\":%s,\"Guild\":null,\"Unlocks\":[%u,%u,%u,%u],"
                          "\"Tags\":[\"alpha\",\"b\\\\c\",\"\\/path\"],",
                          (random() & 1) ? "true" : "false", static_cast<unsigned>(random() % 2000),
                          static_cast<unsigned>(random() % 2000), static_cast<unsigned>(random() % 2000),
                          static_cast<unsigned>(random() % 2000));
            out += buffer;
            std::snprintf(buffer, sizeof buffer,
                          "\"Stats\":{\"Games\":%u,\"Wins\":%u,\"Best\":%lld,\"Average\":%.2f}}",
                          static_cast<unsigned>(random() % 5000), static_cast<unsigned>(random() % 5000),
                          static_cast<long long>(random()) * 1000, score / 7.0);
            out += buffer;
        }
        out += "]}";
        return out;
}

const std::string& Text() {
    static const std::string text = MakeText(5u << 20);
    return text;
}

// A reader over the text in place, as every container load makes one: control characters read as
// spaces and the UTF-8 check left to the writer.
void StartReading(Zazi::Json::JsonReader& reader, const std::string& text) {
    reader.SetOption(Zazi::Json::kOptionControlCharsAsSpace, true);
    reader.SetOption(Zazi::Json::kOptionSkipUtf8Check, true);
    reader.Reset();
    reader.SetText(text.data(), text.size(), false);
}

// The path every container load takes: a reader over the text in place, events into a document
// on the product heap, read and freed each iteration.
void ReadEachIteration(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        Zazi::Json::JsonDomDocument document(Zazi::Allocator::GetDefaultAllocator());
        Zazi::Json::JsonReader reader(Zazi::Allocator::GetDefaultAllocator(), 256);
        StartReading(reader, text);
        if (Zazi::Json::ReadJsonDom(&reader, &document) != 0) state.SkipWithError("text not read");
        benchmark::DoNotOptimize(document.mElements.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_ReadJsonDom(benchmark::State& state) { ReadEachIteration(state, Text()); }
BENCHMARK(BM_ReadJsonDom)->Unit(benchmark::kMillisecond);

// The same path over texts of 1 to 100 MiB (the argument): a reading that takes time in
// proportion to its text has the same nanoseconds per byte at every size.
void BM_ReadJsonDomBySize(benchmark::State& state) {
    const std::string text = MakeText(static_cast<size_t>(state.range(0)) << 20);
    ReadEachIteration(state, text);
    state.counters["ns_per_byte"] = benchmark::Counter(static_cast<double>(text.size()),
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadJsonDomBySize)->Arg(1)->Arg(2)->Arg(4)->Arg(6)->Arg(8)->Arg(10)->Arg(16)->Arg(32)->Arg(64)->Arg(100)->Unit(benchmark::kMillisecond);

// The same with the UTF-8 check on, as a reader with default options runs.
void BM_ReadJsonDomUtf8Checked(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) {
        Zazi::Json::JsonDomDocument document(Zazi::Allocator::GetDefaultAllocator());
        Zazi::Json::JsonReader reader(Zazi::Allocator::GetDefaultAllocator(), 256);
        reader.Reset();
        reader.SetText(text.data(), text.size(), false);
        if (Zazi::Json::ReadJsonDom(&reader, &document) != 0) state.SkipWithError("text not read");
        benchmark::DoNotOptimize(document.mElements.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadJsonDomUtf8Checked)->Unit(benchmark::kMillisecond);

// The C library's heap behind the same interface, to tell the heap's share from the reader's.
class MallocAllocator : public Zazi::Allocator::ICoreAllocator {
public:
    void* Alloc(uint32_t size, const char*, uint32_t) override { return std::malloc(size); }
    void* Alloc(uint32_t size, const char*, uint32_t, uint32_t alignment, uint32_t) override {
        return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    }
    void Free(void* block, uint32_t) override { std::free(block); }
    void* AllocDebug(uint32_t size, const Zazi::Allocator::DebugParams&, uint32_t) override { return std::malloc(size); }
    void* AllocDebug(uint32_t size, const Zazi::Allocator::DebugParams& params, uint32_t flags, uint32_t alignment,
                     uint32_t offset) override {
        return Alloc(size, params.mName, flags, alignment, offset);
    }
};

void BM_ReadJsonDomCHeap(benchmark::State& state) {
    const std::string& text = Text();
    MallocAllocator allocator;
    for (auto _ : state) {
        Zazi::Json::JsonDomDocument document(&allocator);
        Zazi::Json::JsonReader reader(Zazi::Allocator::GetDefaultAllocator(), 256);
        StartReading(reader, text);
        if (Zazi::Json::ReadJsonDom(&reader, &document) != 0) state.SkipWithError("text not read");
        benchmark::DoNotOptimize(document.mElements.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadJsonDomCHeap)->Unit(benchmark::kMillisecond);

// Hands out memory from large chunks and never frees a block: what reading and building cost
// with the heap's share taken out. The chunks are reused from one iteration to the next, so after
// the first parse no page is faulted in again (on a loaded virtual machine a fault can cost tens
// of microseconds and swamp everything else).
class ArenaAllocator : public Zazi::Allocator::ICoreAllocator {
public:
    ~ArenaAllocator() override {
        for (char* chunk : mChunks) std::free(chunk);
    }
    void* Alloc(uint32_t size, const char*, uint32_t) override {
        const size_t rounded = (static_cast<size_t>(size) + 15u) & ~size_t{15};
        if (mChunk == mChunks.size() || mUsed + rounded > kChunkSize) {
            if (rounded > kChunkSize) return nullptr;
            if (mUsed != 0 || mChunk == mChunks.size()) {
                if (mChunk < mChunks.size()) ++mChunk;
                if (mChunk == mChunks.size()) mChunks.push_back(static_cast<char*>(std::malloc(kChunkSize)));
            }
            mUsed = 0;
        }
        void* block = mChunks[mChunk] + mUsed;
        mUsed += rounded;
        mHandedOut += rounded;
        return block;
    }
    void* Alloc(uint32_t size, const char* name, uint32_t flags, uint32_t, uint32_t) override {
        return Alloc(size, name, flags);
    }
    void Free(void*, uint32_t) override {}
    void* AllocDebug(uint32_t size, const Zazi::Allocator::DebugParams&, uint32_t flags) override {
        return Alloc(size, nullptr, flags);
    }
    void* AllocDebug(uint32_t size, const Zazi::Allocator::DebugParams&, uint32_t flags, uint32_t,
                     uint32_t) override {
        return Alloc(size, nullptr, flags);
    }
    // Every block handed out so far becomes free again.
    void Rewind() {
        mChunk = 0;
        mUsed = 0;
        mHandedOut = 0;
    }
    // Bytes handed out since the last rewind.
    size_t HandedOut() const { return mHandedOut; }

private:
    static constexpr size_t kChunkSize = 4u << 20;
    std::vector<char*> mChunks;
    size_t mChunk = 0;
    size_t mUsed = 0;
    size_t mHandedOut = 0;
};

// Parses the text into the arena and rewinds it; bytes, when given, gets what the parse took
// (the tree and the reader's scratch lists).
bool ParseIntoArena(ArenaAllocator& allocator, const std::string& text, size_t* bytes = nullptr) {
    bool read;
    {
        Zazi::Json::JsonDomDocument document(&allocator);
        Zazi::Json::JsonReader reader(&allocator, 256);
        StartReading(reader, text);
        read = Zazi::Json::ReadJsonDom(&reader, &document) == 0;
        benchmark::DoNotOptimize(document.mElements.data());
    }
    if (bytes) *bytes = allocator.HandedOut();
    allocator.Rewind();
    return read;
}

void BM_ReadJsonDomArena(benchmark::State& state) {
    const std::string& text = Text();
    static ArenaAllocator allocator;
    // Faults the arena in before the clock runs, and tells how much memory a document takes.
    size_t bytes = 0;
    ParseIntoArena(allocator, text, &bytes);
    state.counters["arena_bytes"] = static_cast<double>(bytes);
    for (auto _ : state) {
        if (!ParseIntoArena(allocator, text)) state.SkipWithError("text not read");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadJsonDomArena)->Unit(benchmark::kMillisecond);

// The reader's events alone, values fetched as the document builder fetches them: the floor
// under the document path.
void BM_ReaderEventsOnly(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) {
        Zazi::Json::JsonReader reader(Zazi::Allocator::GetDefaultAllocator(), 256);
        StartReading(reader, text);
        int64_t sum = 0;
        for (;;) {
            const Zazi::Json::EventType event = reader.Read();
            if (event == Zazi::Json::kEventError || event == Zazi::Json::kEventEndDocument) break;
            if (event == Zazi::Json::kEventInteger) sum += reader.GetInteger();
            else if (event == Zazi::Json::kEventDouble) sum += static_cast<int64_t>(reader.GetDouble());
            else if (event == Zazi::Json::kEventString || event == Zazi::Json::kEventObjectValue) {
                size_t length = 0;
                sum += static_cast<int64_t>(reader.GetString(&length)[0]) + static_cast<int64_t>(length);
            }
        }
        if (reader.GetError() != 0) state.SkipWithError("text not read");
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReaderEventsOnly)->Unit(benchmark::kMillisecond);

// The peer of ReadEachIteration: RapidJSON's default document (its pool over the C library's
// heap in 64 KB chunks, default parse flags), read and freed each iteration.
void RapidJsonEachIteration(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        if (document.HasParseError()) state.SkipWithError("text not read");
        benchmark::DoNotOptimize(&document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_RapidJsonDocument(benchmark::State& state) { RapidJsonEachIteration(state, Text()); }
BENCHMARK(BM_RapidJsonDocument)->Unit(benchmark::kMillisecond);

// The peer of BM_ReadJsonDomBySize over the same texts, so that what the memory hierarchy adds
// per byte at the larger sizes shows on both sides.
void BM_RapidJsonDocumentBySize(benchmark::State& state) {
    const std::string text = MakeText(static_cast<size_t>(state.range(0)) << 20);
    RapidJsonEachIteration(state, text);
    state.counters["ns_per_byte"] = benchmark::Counter(static_cast<double>(text.size()),
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RapidJsonDocumentBySize)->Arg(1)->Arg(2)->Arg(4)->Arg(6)->Arg(8)->Arg(10)->Arg(16)->Arg(32)->Arg(64)->Arg(100)->Unit(benchmark::kMillisecond);

// RapidJSON with its pool in one buffer that stays from one iteration to the next: the
// counterpart of BM_ReadJsonDomArena.
void BM_RapidJsonDocumentArena(benchmark::State& state) {
    const std::string& text = Text();
    static std::vector<char> buffer(64u << 20);
    size_t bytes = 0;
    for (auto _ : state) {
        rapidjson::MemoryPoolAllocator<> allocator(buffer.data(), buffer.size());
        rapidjson::Document document(&allocator);
        document.Parse(text.data(), text.size());
        if (document.HasParseError()) state.SkipWithError("text not read");
        benchmark::DoNotOptimize(&document);
        bytes = allocator.Size();
    }
    // The pool's share of the tree; the parse stack lies outside it.
    state.counters["arena_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_RapidJsonDocumentArena)->Unit(benchmark::kMillisecond);

// Blocks over the C library's heap that carry their size in front, so that the bytes live through
// a counter are exactly what its owner still has handed out.
namespace counted {
constexpr size_t kHeader = 16;
void* Malloc(size_t size, size_t& live) {
    auto* block = static_cast<char*>(std::malloc(size + kHeader));
    if (!block) return nullptr;
    std::memcpy(block, &size, sizeof size);
    live += size;
    return block + kHeader;
}
size_t SizeOf(const void* block) {
    size_t size;
    std::memcpy(&size, static_cast<const char*>(block) - kHeader, sizeof size);
    return size;
}
void Free(void* block, size_t& live) {
    if (!block) return;
    live -= SizeOf(block);
    std::free(static_cast<char*>(block) - kHeader);
}
} // namespace counted

// Counts the bytes live through it, so that what a tree holds after its reading is exactly what
// its allocator still has handed out.
class MeasuringAllocator : public Zazi::Allocator::ICoreAllocator {
public:
    void* Alloc(uint32_t size, const char*, uint32_t) override { return counted::Malloc(size, mLive); }
    void* Alloc(uint32_t size, const char* name, uint32_t flags, uint32_t, uint32_t) override {
        return Alloc(size, name, flags);
    }
    void Free(void* block, uint32_t) override { counted::Free(block, mLive); }
    void* AllocDebug(uint32_t size, const Zazi::Allocator::DebugParams&, uint32_t flags) override {
        return Alloc(size, nullptr, flags);
    }
    void* AllocDebug(uint32_t size, const Zazi::Allocator::DebugParams&, uint32_t flags, uint32_t,
                     uint32_t) override {
        return Alloc(size, nullptr, flags);
    }
    size_t Live() const { return mLive; }

private:
    size_t mLive = 0;
};

// RapidJSON's pool takes its chunks through this, so its held bytes are counted the same way.
struct MeasuringBase {
    static constexpr bool kNeedFree = true;
    static inline size_t sLive = 0;
    void* Malloc(size_t size) { return size == 0 ? nullptr : counted::Malloc(size, sLive); }
    void* Realloc(void* original, size_t, size_t newSize) {
        void* block = Malloc(newSize);
        if (original && block) {
            const size_t old = counted::SizeOf(original);
            std::memcpy(block, original, old < newSize ? old : newSize);
            Free(original);
        }
        return block;
    }
    static void Free(void* block) { counted::Free(block, sLive); }
};

// The memory each tree holds once read: ours through the document's allocator (the zone's
// blocks and the document's own list; the reader's scratch is gone by then), RapidJSON's
// default document through its pool's base allocator (its chunks; the parse stack is gone by
// then). held_* are the bytes taken from the heap, used_* the bytes handed out of them.
void BM_TreeMemory(benchmark::State& state) {
    const std::string& text = Text();
    double oursHeld = 0;
    double oursUsed = 0;
    double peerHeld = 0;
    double peerUsed = 0;
    for (auto _ : state) {
        MeasuringAllocator allocator;
        {
            Zazi::Json::JsonDomDocument document(&allocator);
            Zazi::Json::JsonReader reader(Zazi::Allocator::GetDefaultAllocator(), 256);
            StartReading(reader, text);
            if (Zazi::Json::ReadJsonDom(&reader, &document) != 0) state.SkipWithError("text not read");
            oursHeld = static_cast<double>(allocator.Live());
            oursUsed = static_cast<double>(document.GetZone().GetCarvedBytes() +
                                           document.mElements.capacity() * sizeof(void*));
        }
        if (allocator.Live() != 0) state.SkipWithError("our tree was not given back whole");
        {
            using Pool = rapidjson::MemoryPoolAllocator<MeasuringBase>;
            using Document = rapidjson::GenericDocument<rapidjson::UTF8<>, Pool, MeasuringBase>;
            Document document;
            document.Parse(text.data(), text.size());
            if (document.HasParseError()) state.SkipWithError("text not read");
            peerHeld = static_cast<double>(MeasuringBase::sLive);
            peerUsed = static_cast<double>(document.GetAllocator().Size());
        }
    }
    state.counters["held_ours"] = oursHeld;
    state.counters["held_peer"] = peerHeld;
    state.counters["held_ratio"] = peerHeld > 0 ? oursHeld / peerHeld : 0;
    state.counters["used_ours"] = oursUsed;
    state.counters["used_peer"] = peerUsed;
    state.counters["used_ratio"] = peerUsed > 0 ? oursUsed / peerUsed : 0;
}
BENCHMARK(BM_TreeMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// RapidJSON's writer in our writer's layout: every member, element and closing bracket on a
// line of its own, no indentation, a scalar right behind its name's colon, and a container
// after a name on the next line.
template <typename Stream>
class LineLayoutWriter : public rapidjson::Writer<Stream> {
    using Base = rapidjson::Writer<Stream>;

public:
    explicit LineLayoutWriter(Stream& stream) : Base(stream) {}

    // Scalars: behind the colon of their name, or on a line of their own in an array.
    bool Null() { return Line(false), Base::EndValue(Base::WriteNull()); }
    bool Bool(bool b) { return Line(false), Base::EndValue(Base::WriteBool(b)); }
    bool Int(int i) { return Line(false), Base::EndValue(Base::WriteInt(i)); }
    bool Uint(unsigned u) { return Line(false), Base::EndValue(Base::WriteUint(u)); }
    bool Int64(int64_t i) { return Line(false), Base::EndValue(Base::WriteInt64(i)); }
    bool Uint64(uint64_t u) { return Line(false), Base::EndValue(Base::WriteUint64(u)); }
    bool Double(double d) { return Line(false), Base::EndValue(Base::WriteDouble(d)); }
    bool String(const char* text, rapidjson::SizeType length, bool = false) {
        return Line(false), Base::EndValue(Base::WriteString(text, length));
    }
    bool Key(const char* text, rapidjson::SizeType length, bool = false) {
        return Line(false), Base::EndValue(Base::WriteString(text, length));
    }
    bool StartObject() { return Open(false), Base::WriteStartObject(); }
    bool EndObject(rapidjson::SizeType = 0) { return Close(), Base::EndValue(Base::WriteEndObject()); }
    bool StartArray() { return Open(true), Base::WriteStartArray(); }
    bool EndArray(rapidjson::SizeType = 0) { return Close(), Base::EndValue(Base::WriteEndArray()); }

private:
    void Open(bool array) {
        Line(true);
        new (Base::level_stack_.template Push<typename Base::Level>()) typename Base::Level(array);
    }
    // Every closing bracket on a line of its own.
    void Close() {
        Base::level_stack_.template Pop<typename Base::Level>(1);
        Base::os_->Put('\n');
    }
    // The separator before a token; containers start a line of their own even after a name.
    void Line(bool container) {
        if (Base::level_stack_.Empty()) {
            Base::hasRoot_ = true;
            return;
        }
        typename Base::Level* level = Base::level_stack_.template Top<typename Base::Level>();
        const bool value = !level->inArray && (level->valueCount % 2) == 1;
        if (value) {
            Base::os_->Put(':');
            if (container) Base::os_->Put('\n');
        } else {
            if (level->valueCount > 0) Base::os_->Put(',');
            Base::os_->Put('\n');
        }
        ++level->valueCount;
    }
};

// Writes the tree read from the text back as text, ours into the string the settings store
// writes into, RapidJSON's into its StringBuffer, alternately in each iteration. The counters
// are each side's milliseconds per text and the ratio ours / peer; bytes are those of our text.
// Doubles differ in spelling (ours six significant digits, RapidJSON's the shortest that reads
// back), so the two texts are not the same length; their sizes are reported too.
void BM_WriteJsonDom(benchmark::State& state) {
    const std::string& text = Text();
    Zazi::Json::JsonDomDocument document(Zazi::Allocator::GetDefaultAllocator());
    {
        Zazi::Json::JsonReader reader(Zazi::Allocator::GetDefaultAllocator(), 256);
        StartReading(reader, text);
        if (Zazi::Json::ReadJsonDom(&reader, &document) != 0) state.SkipWithError("text not read");
    }
    rapidjson::Document peerDocument;
    peerDocument.Parse(text.data(), text.size());
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{};
    Clock::duration peer{};
    size_t oursBytes = 0;
    size_t peerBytes = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        {
            Zazi::Json::StringWriteStream<kelvstl::string> stream;
            Zazi::Json::JsonDomWriter writer;
            writer.SetWriteStream(&stream);
            if (!writer.Write(document.mElements[0])) state.SkipWithError("text not written");
            oursBytes = stream.GetString().size();
            benchmark::DoNotOptimize(stream.GetString().data());
        }
        const Clock::time_point middle = Clock::now();
        {
            rapidjson::StringBuffer buffer;
            LineLayoutWriter<rapidjson::StringBuffer> writer(buffer);
            peerDocument.Accept(writer);
            peerBytes = buffer.GetSize();
            benchmark::DoNotOptimize(buffer.GetString());
        }
        const Clock::time_point end = Clock::now();
        ours += middle - start;
        peer += end - middle;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ms_ours"] = std::chrono::duration<double, std::milli>(ours).count() / iterations;
    state.counters["ms_peer"] = std::chrono::duration<double, std::milli>(peer).count() / iterations;
    state.counters["ratio"] = peer.count() > 0 ? static_cast<double>(ours.count()) / static_cast<double>(peer.count()) : 0;
    state.counters["bytes_ours"] = static_cast<double>(oursBytes);
    state.counters["bytes_peer"] = static_cast<double>(peerBytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(oursBytes));
}
BENCHMARK(BM_WriteJsonDom)->Unit(benchmark::kMillisecond);

} // namespace
