/*
 * Runs whole games from the command line. Options are read strictly left to right, so --help
 * prints the usage and ends with 0 even if a bad option follows it, while a bad option met first
 * ends with 2. The asset folder is set during that pass because the game data loads right after
 * it. A failed load ends with 1; otherwise the headless runner's result becomes the exit code.
 */
#include "data/io/AppFolders.h"
#include "game/fervo/FervoGameSession.h"
#include "gameplay/GameDataLoader.h"
#include "gameplay/HeadlessGame.h"
#include "gameplay/HeadlessGameRunner.h"
#include "gameplay/HeadlessGameSummary.h"
#include "runtime/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void PrintUsage() {
    std::printf("usage: vududa [--headless] [--seed N] [--games N] [--assets DIR] [--help]\n"
                "  --headless    play without a window: the computer plays whole timed games at the\n"
                "                one-touch control and the results are printed (the only mode so far)\n"
                "  --seed N      seed of the first game (default 1); game k uses N + k - 1\n"
                "  --games N     number of games to play (default 1); totals follow the last one\n"
                "  --assets DIR  read the application package from DIR instead of the assets/ folder\n"
                "                next to the executable\n"
                "  --help        show this text\n");
}

// A whole number in [low, high]; false for anything else.
bool ParseNumber(const char* text, unsigned long long low, unsigned long long high, unsigned long long& out) {
    // strtoull accepts a minus sign and wraps the value to a large unsigned one, so a leading
    // minus is refused beforehand.
    if (!text || !*text || *text == '-') return false;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // "12x" stops at 'x' and fails; an overflowing number becomes the type's maximum, above both
    // callers' limits.
    if (*end != '\0' || value < low || value > high) return false;
    out = value;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    unsigned long long seed = 1;
    unsigned long long games = 1;
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
            PrintUsage();
            return 0;
        }
        if (std::strcmp(option, "--headless") == 0) continue;
        // An option that takes a value matches only when an argument follows it; as the last word
        // it is reported as unknown.
        if (std::strcmp(option, "--assets") == 0 && i + 1 < argc) {
            Zazi::IO::SetResourceFolderPath(argv[++i]);
            continue;
        }
        if (std::strcmp(option, "--seed") == 0 && i + 1 < argc) {
            if (!ParseNumber(argv[++i], 1, 0xFFFFFFFFull, seed)) {
                std::fprintf(stderr, "vududa: --seed wants a number from 1 to 4294967295\n");
                return 2;
            }
            continue;
        }
        if (std::strcmp(option, "--games") == 0 && i + 1 < argc) {
            if (!ParseNumber(argv[++i], 1, 100000, games)) {
                std::fprintf(stderr, "vududa: --games wants a number from 1 to 100000\n");
                return 2;
            }
            continue;
        }
        std::fprintf(stderr, "vududa: unknown option '%s'\n", option);
        PrintUsage();
        return 2;
    }

    std::printf("vududa %s\n", VUDUDA_VERSION);
    if (!Zazi::RivoriApp::LoadGameData()) {
        std::fprintf(stderr, "vududa: the game data could not be read from the application package\n");
        return 1;
    }
    // Both narrowing casts keep the value, since ParseNumber has limited the seed to 32 bits and
    // the count to 100000.
    return Zazi::RivoriApp::PlayHeadlessGames(static_cast<uint32_t>(seed), static_cast<int32_t>(games), stdout);
}
