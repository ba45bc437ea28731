// The print engine against the C library's snprintf on the same formats. Items are single
// print calls, so the reported time per item is the time per call.
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>

#include "runtime/Printf.h"

namespace {

using SnprintfFunction = int (*)(char*, size_t, const char*, ...);

constexpr int kIntegerCalls = 4;
int Integers(SnprintfFunction print, char* buffer, size_t size, int i) {
    int total = print(buffer, size, "%d", i * 7919);
    total += print(buffer, size, "score %8d lines %-4d level %02d", i * 37, i & 255, i % 30);
    total += print(buffer, size, "%x %08X %u", i, static_cast<unsigned>(i) * 2654435761u, i);
    total += print(buffer, size, "%lld", static_cast<long long>(i) * 1000000007LL);
    return total;
}

constexpr int kStringCalls = 3;
int Strings(SnprintfFunction print, char* buffer, size_t size, int) {
    int total = print(buffer, size, "%s: %s", "player", "Alexandra");
    total += print(buffer, size, "%-12s|%12s|", "left", "right");
    total += print(buffer, size, "Assets/Textures/%s/%s.png", "Board", "mino_golden");
    return total;
}

constexpr int kDoubleCalls = 4;
int Doubles(SnprintfFunction print, char* buffer, size_t size, int i) {
    int total = print(buffer, size, "%.2f", 3.14159 * i);
    total += print(buffer, size, "%8.3f ms", 16.6667 + i);
    total += print(buffer, size, "%g", 0.000123 * i);
    total += print(buffer, size, "%e", 6.02e23 + i);
    return total;
}

constexpr int kMixedCalls = kIntegerCalls + kStringCalls + kDoubleCalls + 1;
int Mixed(SnprintfFunction print, char* buffer, size_t size, int i) {
    int total = Integers(print, buffer, size, i) + Strings(print, buffer, size, i) + Doubles(print, buffer, size, i);
    total += print(buffer, size, "frame %u: %5.1f fps, %s (%d%%)", i, 59.94, "ok", i % 100);
    return total;
}

template <int (*Table)(SnprintfFunction, char*, size_t, int), int Calls>
void Run(benchmark::State& state, SnprintfFunction print) {
    char buffer[256];
    int i = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Table(print, buffer, sizeof buffer, i));
        benchmark::ClobberMemory();
        i = (i * 17 + 3) & 0xFFFF;
    }
    state.SetItemsProcessed(state.iterations() * Calls);
}

int Ours(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = Zazi::StdC::Vsnprintf(buffer, size, format, args);
    va_end(args);
    return result;
}

int Theirs(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    return result;
}

void BM_PrintfMixed_Engine(benchmark::State& state) { Run<Mixed, kMixedCalls>(state, Ours); }
void BM_PrintfMixed_CLibrary(benchmark::State& state) { Run<Mixed, kMixedCalls>(state, Theirs); }
void BM_PrintfIntegers_Engine(benchmark::State& state) { Run<Integers, kIntegerCalls>(state, Ours); }
void BM_PrintfIntegers_CLibrary(benchmark::State& state) { Run<Integers, kIntegerCalls>(state, Theirs); }
void BM_PrintfStrings_Engine(benchmark::State& state) { Run<Strings, kStringCalls>(state, Ours); }
void BM_PrintfStrings_CLibrary(benchmark::State& state) { Run<Strings, kStringCalls>(state, Theirs); }
void BM_PrintfDoubles_Engine(benchmark::State& state) { Run<Doubles, kDoubleCalls>(state, Ours); }
void BM_PrintfDoubles_CLibrary(benchmark::State& state) { Run<Doubles, kDoubleCalls>(state, Theirs); }

BENCHMARK(BM_PrintfMixed_Engine);
BENCHMARK(BM_PrintfMixed_CLibrary);
BENCHMARK(BM_PrintfIntegers_Engine);
BENCHMARK(BM_PrintfIntegers_CLibrary);
BENCHMARK(BM_PrintfStrings_Engine);
BENCHMARK(BM_PrintfStrings_CLibrary);
BENCHMARK(BM_PrintfDoubles_Engine);
BENCHMARK(BM_PrintfDoubles_CLibrary);

} // namespace
