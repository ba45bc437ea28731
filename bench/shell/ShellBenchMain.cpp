// The window benchmarks' own entry: they refuse to run without the game's package, and a run
// that could not measure what it names makes the program fail, so that no figure of an empty
// screen passes for one of the game.
#include "BenchHost.h"

#include <benchmark/benchmark.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (!BenchHost::PackageFound()) {
        std::fprintf(stderr,
                     "%s: the game's package is not in '%s' (run the program inside its build folder of the clone, "
                     "or set VUDUDA_SOURCE_DIR to the clone)\n",
                     argv[0], BenchHost::PackageFolder().string().c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (BenchHost::gFailedRuns > 0) {
        std::fprintf(stderr, "%s: %d run(s) measured nothing (see the errors above)\n", argv[0], BenchHost::gFailedRuns);
        return 1;
    }
    return 0;
}
