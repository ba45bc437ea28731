// Typed reads of dotted keys from the data store, as the game's subsystems make them: 10,000
// reads per iteration, from the container list on, or with the object resolved once and passed
// as the start node. The "per_read" counter is the time of one read.
#include "profile/store/JsonSettingsStore.h"

#include "data/json/JsonDomNode.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// The three benchmarks read from one store that Store() builds on its first call, before any
// timing loop starts. Each loop cycles through a table of four keys and adds up what it reads, so
// the compiler cannot drop the reads. The start-node variant looks up its object once, ahead of
// the loop, and uses short keys relative to it. SetPerRead then turns the time of an iteration
// into the time of one read.
constexpr int kReads = 10000;

// A player record of some 40 members beside 20 other containers, as after start-up.
JsonSettingsStore& Store() {
    // Built once and never deleted, so the reference and any node resolved from it outlive every
    // benchmark run.
    static JsonSettingsStore* store = [] {
        auto* made = new JsonSettingsStore();
        char name[32];
        for (int i = 0; i < 20; ++i) {
            std::snprintf(name, sizeof name, "Coefficients%02d", i);
            // Widens byte by byte, which is right for ASCII names only. The copy also frees the
            // name buffer for reuse by the member loop below.
            const std::u16string wide(name, name + std::char_traits<char>::length(name));
            made->AddContainer(new JsonSettingsStore::Container(u"{\"Rate\": 3, \"Scale\": 1.5}", wide.c_str()));
            // The player record is added after Coefficients00 to 10 and before 11 to 19, so a
            // lookup by name meets containers added on either side of it.
            if (i == 10) {
                std::u16string text = u"{";
                for (int m = 0; m < 32; ++m) {
                    // The longest piece, for member 31, is 16 characters and fits the 32-byte
                    // buffer. Its trailing comma is valid because LevelData always follows.
                    std::snprintf(name, sizeof name, "\"Member%02d\": %d, ", m, m);
                    text += std::u16string(name, name + std::char_traits<char>::length(name));
                }
                text += u"\"LevelData\": {\"Level\": 12, \"CurrentXp\": 1200, \"NextXp\": 2000, \"Boost\": 1.25, "
                        u"\"Maxed\": false}, \"Coins\": 3000, \"Energy\": 5}";
                made->AddContainer(new JsonSettingsStore::Container(text.c_str(), u"PlayerData"));
            }
        }
        return made;
    }();
    return *store;
}

// Exactly four keys, since the loops pick one with i & 3; a table of another size needs another
// index. The record holds 1200, 12, 3000 and 20 for them.
const char16_t* const kFullKeys[] = {u"PlayerData.LevelData.CurrentXp", u"PlayerData.LevelData.Level",
                                     u"PlayerData.Coins", u"PlayerData.Member20"};
const char16_t* const kShortKeys[] = {u"CurrentXp", u"Level", u"NextXp", u"Boost"};

void SetPerRead(benchmark::State& state) {
    // The inverted rate is time / (iterations * kReads): an iteration of 500 microseconds shows as
    // 50 ns.
    state.counters["per_read"] =
        benchmark::Counter(kReads, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DottedKeyReads(benchmark::State& state) {
    JsonSettingsStore& store = Store();
    for (auto _ : state) {
        int64_t sum = 0;
        for (int i = 0; i < kReads; ++i) sum += store.GetIntTruncating(kFullKeys[i & 3]);
        benchmark::DoNotOptimize(sum);
    }
    SetPerRead(state);
}
BENCHMARK(BM_DottedKeyReads);

void BM_DottedKeyReadsWithStartNode(benchmark::State& state) {
    JsonSettingsStore& store = Store();
    Zazi::Json::JsonDomObject* levelData = store.GetObject(u"PlayerData.LevelData");
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kReads; ++i) sum += store.GetDouble(kShortKeys[i & 3], levelData);
        benchmark::DoNotOptimize(sum);
    }
    SetPerRead(state);
}
BENCHMARK(BM_DottedKeyReadsWithStartNode);

void BM_DottedKeyTryReads(benchmark::State& state) {
    JsonSettingsStore& store = Store();
    for (auto _ : state) {
        int64_t sum = 0;
        int32_t value = 0;
        // A failed read adds 0, not the value left over from the read before.
        for (int i = 0; i < kReads; ++i) sum += store.TryGetIntTruncating(kFullKeys[i & 3], value) ? value : 0;
        benchmark::DoNotOptimize(sum);
    }
    SetPerRead(state);
}
BENCHMARK(BM_DottedKeyTryReads);

} // namespace
