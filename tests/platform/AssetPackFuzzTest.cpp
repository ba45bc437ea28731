// Replays the asset-pack fuzz target over its seed corpus and a table of damaged packs made
// from those seeds, so the target's checks run in every sanitizer build.
#include "fuzz/AssetPackFuzz.cpp"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<Bytes> LoadSeeds() {
    std::vector<Bytes> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(TestSupport::SourceDir() + "/fuzz/corpus/asset_pack")) {
        std::ifstream in(entry.path(), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return seeds;
}

TEST(AssetPackFuzzTest, SeedsAndTheirDamagedFormsPass) {
    const std::vector<Bytes> seeds = LoadSeeds();
    ASSERT_GE(seeds.size(), 2u);
    for (const Bytes& seed : seeds) {
        ASSERT_GT(seed.size(), 8u);
        // The seeds are well-formed packs: the reader must accept them with their names.
        FILE* file = fmemopen(const_cast<uint8_t*>(seed.data()), seed.size(), "rb");
        Zazi::RivoriApp::PackDirectory directory;
        EXPECT_EQ(Zazi::RivoriApp::ZipManager::ReadDirectory(file, static_cast<int64_t>(seed.size()), &directory),
                  Zazi::RivoriApp::ZipManager::DirectoryResult::kOk);
        EXPECT_FALSE(directory.empty());
        std::fclose(file);

        EXPECT_EQ(LLVMFuzzerTestOneInput(seed.data(), seed.size()), 0);
        // Every cut, and every byte of the directory's head forced to extremes.
        for (size_t length = 0; length < seed.size(); ++length) LLVMFuzzerTestOneInput(seed.data(), length);
        for (size_t at = 4; at < std::min<size_t>(seed.size(), 64); ++at) {
            for (uint8_t value : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0x80}, uint8_t{0xFF}}) {
                Bytes damaged = seed;
                damaged[at] = value;
                LLVMFuzzerTestOneInput(damaged.data(), damaged.size());
            }
        }
    }
}

} // namespace
