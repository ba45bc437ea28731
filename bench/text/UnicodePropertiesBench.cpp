/*
 * Measures the library's lookups of general category, bidi class and script over one shared sample
 * of UTF-16 units, the first two beside ICU's counterparts. Each benchmark fetches the sample
 * before its loop, so building it is not timed, and each iteration classifies the whole sample.
 */
#include <benchmark/benchmark.h>
#include <unicode/uchar.h>

#include <vector>

#include "text/layout/UnicodeProperties.h"

namespace {

// Mostly Latin with some Cyrillic, Hebrew, Arabic, Thai, kana, Han and Hangul, as game text is.
const std::vector<char16_t>& Sample() {
    // Built on the first call and kept, so a lookup and its ICU peer read the same characters in
    // the same order.
    static const std::vector<char16_t> sample = [] {
        std::vector<char16_t> s;
        const char16_t ranges[][2] = {{0x20, 0x7E},     {0xC0, 0xFF},     {0x410, 0x44F},
                                      {0x5D0, 0x5EA},   {0x620, 0x64A},   {0xE01, 0xE3A},
                                      {0x3041, 0x3096}, {0x4E00, 0x4EFF}, {0xAC00, 0xACFF}};
        // Both ends of a range count, so 0x20 to 0x7E gives 95 characters; the nine ranges give
        // 949 and the four rounds 3796. A range must end below 0xFFFF, where the char16_t counter
        // would wrap to 0 and the loop would not stop.
        for (int rep = 0; rep < 4; ++rep)
            for (auto& r : ranges)
                for (char16_t c = r[0]; c <= r[1]; ++c)
                    s.push_back(c);
        return s;
    }();
    return sample;
}

void BM_GeneralCategory_Ours(benchmark::State& state) {
    const auto& s = Sample();
    // DoNotOptimize uses up the result; without it the compiler could drop a lookup whose value
    // nothing reads.
    for (auto _ : state)
        for (char16_t c : s)
            benchmark::DoNotOptimize(Zazi::Text::GetGeneralCategory(c));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.size()));
}
BENCHMARK(BM_GeneralCategory_Ours);

// The sample holds no surrogates, so each unit widens to a whole code point for ICU's 32-bit
// argument.
void BM_GeneralCategory_IcuCharType(benchmark::State& state) {
    const auto& s = Sample();
    for (auto _ : state)
        for (char16_t c : s)
            benchmark::DoNotOptimize(u_charType(c));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.size()));
}
BENCHMARK(BM_GeneralCategory_IcuCharType);

void BM_BidiClass_Ours(benchmark::State& state) {
    const auto& s = Sample();
    for (auto _ : state)
        for (char16_t c : s)
            benchmark::DoNotOptimize(Zazi::Text::GetBidiClass(c));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.size()));
}
BENCHMARK(BM_BidiClass_Ours);

// ICU's bidi engine classifies through u_charDirection (its ubidi_getClass is not public).
void BM_BidiClass_IcuCharDirection(benchmark::State& state) {
    const auto& s = Sample();
    for (auto _ : state)
        for (char16_t c : s)
            benchmark::DoNotOptimize(u_charDirection(c));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.size()));
}
BENCHMARK(BM_BidiClass_IcuCharDirection);

void BM_Script_Ours(benchmark::State& state) {
    const auto& s = Sample();
    for (auto _ : state)
        for (char16_t c : s)
            benchmark::DoNotOptimize(Zazi::Text::GetScript(c));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.size()));
}
BENCHMARK(BM_Script_Ours);

}  // namespace
