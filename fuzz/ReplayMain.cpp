// Runs a fuzz target, named by its corpus folder's name (fuzz_replay save_file CORPUS...), over
// every file of the folders (or the single files) given, in name order, handing each over as
// libFuzzer would: in a block of exactly its size, so that the sanitizers of the test build see
// any read past the input. This is how the test command replays every corpus, crash inputs
// included, without clang.
#include "ReplayTargets.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

bool ReadFile(const std::filesystem::path& path, std::vector<char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const ReplayTarget* target = argc > 1 ? FindReplayTarget(argv[1]) : nullptr;
    if (!target) {
        std::fprintf(stderr, "replay: no such target: %s\n", argc > 1 ? argv[1] : "(none)");
        return 1;
    }
    std::vector<fs::path> inputs;
    for (int i = 2; i < argc; ++i) {
        std::error_code error;
        if (fs::is_directory(argv[i], error)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(argv[i], error)) {
                if (entry.is_regular_file()) inputs.push_back(entry.path());
            }
        } else if (fs::is_regular_file(argv[i], error)) {
            inputs.emplace_back(argv[i]);
        } else {
            std::fprintf(stderr, "replay: no such corpus: %s\n", argv[i]);
            return 1;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    // An empty corpus tests nothing; a folder that lost its files must show up as a failure.
    if (inputs.empty()) {
        std::fprintf(stderr, "replay: no inputs\n");
        return 1;
    }
    std::vector<char> bytes;
    for (const fs::path& path : inputs) {
        if (!ReadFile(path, bytes)) {
            std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
            return 1;
        }
        std::unique_ptr<uint8_t[]> block(new uint8_t[bytes.size() ? bytes.size() : 1]);
        if (!bytes.empty()) std::memcpy(block.get(), bytes.data(), bytes.size());
        std::fprintf(stderr, "replay: %s (%zu bytes)\n", path.filename().c_str(), bytes.size());
        target->run(block.get(), bytes.size());
    }
    std::fprintf(stderr, "replay: %zu inputs done\n", inputs.size());
    return 0;
}
