// The print engine against {fmt}'s format_to_n and the C library's snprintf, on the same tables of
// values. {fmt} writes the same bytes from its own format strings (checked once before the
// runs), into the same bounded buffer with a terminator after. Items are single print calls, so
// the reported time per item is the time per call; the engine's figure over {fmt}'s is the ratio.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/Printf.h"

namespace {

// Each workload is a table function that makes a fixed number of print calls for one integer and
// returns the sum of their lengths. The printf tables take the print function as an argument, so
// the engine and the C library run through the same code behind matching variadic wrappers; the
// {fmt} tables repeat the calls with their own format strings. Before a {fmt} run is timed,
// SameText plays both tables over the same values and compares the texts gathered through sRecord.
// That pointer must be null again before timing begins, because the {fmt} calls pass through
// Recorded in timed runs too.
int Ours(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = Zazi::StdC::Vsnprintf(buffer, size, format, args);
    va_end(args);
    return result;
}

int OursRecorded(char* buffer, size_t size, const char* format, ...);

// Has the same variadic shape as the engine's wrapper, so both sides pay alike for the argument
// list and the indirect call.
int Theirs(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    return result;
}

// What the tables' calls wrote, kept only while the texts are compared.
std::string* sRecord = nullptr;

int Recorded(int result, const char* buffer) {
    // Null in timed runs, which leaves one test per call. When recording, the line break after
    // each text marks where a call ended, so "ab", "c" and "a", "bc" do not compare equal.
    if (sRecord) {
        *sRecord += buffer;
        *sRecord += '\n';
    }
    return result;
}

// {fmt}'s bounded form, terminated as snprintf terminates.
template <typename... Args>
int Fmt(char* buffer, size_t size, fmt::format_string<Args...> format, Args&&... args) {
    // One byte is held back for the terminator, so size must be at least 1; 0 would wrap around.
    // The result's size is the full length before truncation, as with snprintf: "12345" into 4
    // bytes writes "123", puts the terminator at index 3 and returns 5.
    const auto result = fmt::format_to_n(buffer, size - 1, format, std::forward<Args>(args)...);
    *result.out = '\0';
    return Recorded(static_cast<int>(result.size), buffer);
}

using SnprintfFunction = int (*)(char*, size_t, const char*, ...);

// Each table exists twice: with printf formats (the engine, the C library) and with {fmt}'s.
constexpr int kIntegerCalls = 4;
// The number of print calls must match kIntegerCalls, or the time per item is wrong. i stays
// within 0..65535, so i * 7919 is at most 518,971,665 and fits an int.
int Integers(SnprintfFunction print, char* buffer, size_t size, int i) {
    int total = print(buffer, size, "%d", i * 7919);
    total += print(buffer, size, "score %8d lines %-4d level %02d", i * 37, i & 255, i % 30);
    // The unsigned multiplication wraps modulo 2^32, which is well defined and fills all eight hex
    // digits for many values.
    total += print(buffer, size, "%x %08X %u", i, static_cast<unsigned>(i) * 2654435761u, i);
    total += print(buffer, size, "%lld", static_cast<long long>(i) * 1000000007LL);
    return total;
}
int FmtIntegers(char* buffer, size_t size, int i) {
    int total = Fmt(buffer, size, "{}", i * 7919);
    total += Fmt(buffer, size, "score {:8} lines {:<4} level {:02}", i * 37, i & 255, i % 30);
    // {fmt} prints a negative int in hex with a minus sign where printf shows its two's
    // complement; the texts agree because i is never negative.
    total += Fmt(buffer, size, "{:x} {:08X} {}", i, static_cast<unsigned>(i) * 2654435761u, static_cast<unsigned>(i));
    total += Fmt(buffer, size, "{}", static_cast<long long>(i) * 1000000007LL);
    return total;
}

constexpr int kStringCalls = 3;
// The integer is unnamed because the strings are constant; it is there only to fit the signature
// that Run and SameText expect.
int Strings(SnprintfFunction print, char* buffer, size_t size, int) {
    int total = print(buffer, size, "%s: %s", "player", "Alexandra");
    total += print(buffer, size, "%-12s|%12s|", "left", "right");
    total += print(buffer, size, "Assets/Textures/%s/%s.png", "Board", "mino_golden");
    return total;
}
int FmtStrings(char* buffer, size_t size, int) {
    int total = Fmt(buffer, size, "{}: {}", "player", "Alexandra");
    // {fmt} aligns strings to the left by default and printf to the right, so the second field
    // needs its explicit >.
    total += Fmt(buffer, size, "{:<12}|{:>12}|", "left", "right");
    total += Fmt(buffer, size, "Assets/Textures/{}/{}.png", "Board", "mino_golden");
    return total;
}

constexpr int kDoubleCalls = 4;
int Doubles(SnprintfFunction print, char* buffer, size_t size, int i) {
    int total = print(buffer, size, "%.2f", 3.14159 * i);
    total += print(buffer, size, "%8.3f ms", 16.6667 + i);
    total += print(buffer, size, "%g", 0.000123 * i);
    // i is lost in the addition: doubles near 6.02e23 lie 2^26 apart, far more than 65535, so this
    // call formats the same value each time.
    total += print(buffer, size, "%e", 6.02e23 + i);
    return total;
}
int FmtDoubles(char* buffer, size_t size, int i) {
    int total = Fmt(buffer, size, "{:.2f}", 3.14159 * i);
    total += Fmt(buffer, size, "{:8.3f} ms", 16.6667 + i);
    total += Fmt(buffer, size, "{:g}", 0.000123 * i);
    total += Fmt(buffer, size, "{:e}", 6.02e23 + i);
    return total;
}

// 4 + 3 + 4 calls from the three tables and the one made in Mixed itself: 12 per iteration.
constexpr int kMixedCalls = kIntegerCalls + kStringCalls + kDoubleCalls + 1;
int Mixed(SnprintfFunction print, char* buffer, size_t size, int i) {
    int total = Integers(print, buffer, size, i) + Strings(print, buffer, size, i) + Doubles(print, buffer, size, i);
    // 59.94 becomes 59.9 and is padded to five characters, so i = 1 gives two spaces after the
    // colon: one from the format, one from the width.
    total += print(buffer, size, "frame %u: %5.1f fps, %s (%d%%)", i, 59.94, "ok", i % 100);
    return total;
}
int FmtMixed(char* buffer, size_t size, int i) {
    int total = FmtIntegers(buffer, size, i) + FmtStrings(buffer, size, i) + FmtDoubles(buffer, size, i);
    total += Fmt(buffer, size, "frame {}: {:5.1f} fps, {} ({}%)", static_cast<unsigned>(i), 59.94, "ok", i % 100);
    return total;
}

// The values each iteration prints: a short walk over 0..0xFFFF.
inline int NextValue(int i) { return (i * 17 + 3) & 0xFFFF; }

// The table is a template argument, so only the print function is called through a pointer passed
// at run time.
template <int (*Table)(SnprintfFunction, char*, size_t, int), int Calls>
void Run(benchmark::State& state, SnprintfFunction print) {
    char buffer[256];
    int i = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Table(print, buffer, sizeof buffer, i));
        // Makes the compiler assume that memory is read here, so the text counts as used although
        // the next iteration overwrites it.
        benchmark::ClobberMemory();
        i = NextValue(i);
    }
    state.SetItemsProcessed(state.iterations() * Calls);
}

// Kept apart from Ours so that the engine's timed calls do not carry the test of sRecord.
int OursRecorded(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = Zazi::StdC::Vsnprintf(buffer, size, format, args);
    va_end(args);
    return Recorded(result, buffer);
}

// Every call of the {fmt} table must write what the engine writes, or the race is not fair.
template <int (*Table)(SnprintfFunction, char*, size_t, int), int (*FmtTable)(char*, size_t, int)>
bool SameText() {
    // A static for each pair of tables: the library may call a benchmark function several times
    // while it settles the iteration count, and the comparison runs only the first time.
    static const bool same = [] {
        std::string ours;
        std::string theirs;
        char buffer[256];
        int i = 1;
        // The same walk as the timed runs: 1, 20, 343, 5834, then 99181 & 0xFFFF = 33645. It does
        // not repeat within 65,536 steps, so these are 4,000 different values.
        for (int n = 0; n < 4000; ++n, i = NextValue(i)) {
            sRecord = &ours;
            Table(OursRecorded, buffer, sizeof buffer, i);
            sRecord = &theirs;
            FmtTable(buffer, sizeof buffer, i);
        }
        // Must come before the return: both strings are locals, and a later {fmt} call would
        // append to a destroyed one.
        sRecord = nullptr;
        if (ours != theirs) std::fprintf(stderr, "{fmt} differs:\n%.400s\n---\n%.400s\n", ours.c_str(), theirs.c_str());
        return ours == theirs;
    }();
    return same;
}

// The caller's SameText argument is evaluated before the body starts, so the comparison never
// falls into the timed loop.
template <int (*FmtTable)(char*, size_t, int), int Calls>
void RunFmt(benchmark::State& state, bool same) {
    if (!same) {
        state.SkipWithError("{fmt} does not write the engine's text");
        return;
    }
    char buffer[256];
    int i = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FmtTable(buffer, sizeof buffer, i));
        benchmark::ClobberMemory();
        i = NextValue(i);
    }
    state.SetItemsProcessed(state.iterations() * Calls);
}

// The entries of a workload share its call count, which makes their items per second comparable.
// The {fmt} entry names the printf table as well, because SameText needs it as the reference.
void BM_PrintfMixed_Engine(benchmark::State& state) { Run<Mixed, kMixedCalls>(state, Ours); }
void BM_PrintfMixed_Fmt(benchmark::State& state) { RunFmt<FmtMixed, kMixedCalls>(state, SameText<Mixed, FmtMixed>()); }
void BM_PrintfMixed_CLibrary(benchmark::State& state) { Run<Mixed, kMixedCalls>(state, Theirs); }
void BM_PrintfIntegers_Engine(benchmark::State& state) { Run<Integers, kIntegerCalls>(state, Ours); }
void BM_PrintfIntegers_Fmt(benchmark::State& state) {
    RunFmt<FmtIntegers, kIntegerCalls>(state, SameText<Integers, FmtIntegers>());
}
void BM_PrintfIntegers_CLibrary(benchmark::State& state) { Run<Integers, kIntegerCalls>(state, Theirs); }
void BM_PrintfStrings_Engine(benchmark::State& state) { Run<Strings, kStringCalls>(state, Ours); }
void BM_PrintfStrings_Fmt(benchmark::State& state) {
    RunFmt<FmtStrings, kStringCalls>(state, SameText<Strings, FmtStrings>());
}
void BM_PrintfStrings_CLibrary(benchmark::State& state) { Run<Strings, kStringCalls>(state, Theirs); }
void BM_PrintfDoubles_Engine(benchmark::State& state) { Run<Doubles, kDoubleCalls>(state, Ours); }
void BM_PrintfDoubles_Fmt(benchmark::State& state) {
    RunFmt<FmtDoubles, kDoubleCalls>(state, SameText<Doubles, FmtDoubles>());
}
void BM_PrintfDoubles_CLibrary(benchmark::State& state) { Run<Doubles, kDoubleCalls>(state, Theirs); }

BENCHMARK(BM_PrintfMixed_Engine);
BENCHMARK(BM_PrintfMixed_Fmt);
BENCHMARK(BM_PrintfMixed_CLibrary);
BENCHMARK(BM_PrintfIntegers_Engine);
BENCHMARK(BM_PrintfIntegers_Fmt);
BENCHMARK(BM_PrintfIntegers_CLibrary);
BENCHMARK(BM_PrintfStrings_Engine);
BENCHMARK(BM_PrintfStrings_Fmt);
BENCHMARK(BM_PrintfStrings_CLibrary);
BENCHMARK(BM_PrintfDoubles_Engine);
BENCHMARK(BM_PrintfDoubles_Fmt);
BENCHMARK(BM_PrintfDoubles_CLibrary);

} // namespace
