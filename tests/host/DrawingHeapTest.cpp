#include "host/DrawingHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One mapping of this process, from smaps.
struct Mapping {
    uintptr_t mLow = 0;
    uintptr_t mHigh = 0;
    std::string mName;
    std::vector<std::string> mFlags;
    size_t mResidentKb = 0;

    bool Holds(const void* address) const {
        const auto at = reinterpret_cast<uintptr_t>(address);
        return mLow <= at && at < mHigh;
    }
    bool HasFlag(const std::string& flag) const {
        for (const std::string& f : mFlags) {
            if (f == flag) return true;
        }
        return false;
    }
};

std::vector<Mapping> Mappings() {
    std::vector<Mapping> mappings;
    std::ifstream smaps("/proc/self/smaps");
    for (std::string line; std::getline(smaps, line);) {
        Mapping mapping;
        char dash = 0;
        std::istringstream fields(line);
        if (fields >> std::hex >> mapping.mLow >> dash >> mapping.mHigh && dash == '-') {
            std::string permissions, offset, device, inode;
            fields >> permissions >> offset >> device >> inode;
            std::getline(fields >> std::ws, mapping.mName);
            mappings.push_back(mapping);
        } else if (!mappings.empty() && line.rfind("Rss:", 0) == 0) {
            mappings.back().mResidentKb = std::strtoull(line.c_str() + 4, nullptr, 10);
        } else if (!mappings.empty() && line.rfind("VmFlags:", 0) == 0) {
            std::istringstream words(line.substr(8));
            for (std::string word; words >> word;) mappings.back().mFlags.push_back(word);
        }
    }
    return mappings;
}

// A texture's storage (8 MB: a 2048 x 1024 atlas) comes from the heap itself, not a mapping of
// its own, and goes back there when freed; the heap holds a stretch marked for large pages.
TEST(DrawingHeapTest, TextureSizedBlocksComeFromTheHeapWithAStretchOfLargePages) {
    if (!Zazi::Brasq::PrepareDrawingHeap()) GTEST_SKIP() << "a sanitizer's heap serves this test";
    EXPECT_TRUE(Zazi::Brasq::PrepareDrawingHeap()) << "a second call finds it prepared";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        void* texture = std::malloc(size_t{8} << 20);
        ASSERT_NE(texture, nullptr);
        bool inHeap = false;
        for (const Mapping& mapping : Mappings()) inHeap |= mapping.Holds(texture) && mapping.mName == "[heap]";
        EXPECT_TRUE(inHeap);
        std::free(texture);
    }
    uintptr_t marked = 0;
    for (const Mapping& mapping : Mappings()) {
        if (mapping.mName == "[heap]" && mapping.HasFlag("hg")) marked += mapping.mHigh - mapping.mLow;
    }
    EXPECT_GE(marked, uintptr_t{64} << 20);
}

size_t HeapResidentKb() {
    size_t total = 0;
    for (const Mapping& mapping : Mappings()) total += mapping.mName == "[heap]" ? mapping.mResidentKb : 0;
    return total;
}

// After the first board the heap is given back to the C library's ways: the freed blocks the
// preparation kept resident are returned, and a texture-sized block has a mapping of its own
// again, gone when freed. Once only, and never before a preparation (runs after the test above).
TEST(DrawingHeapTest, GivenBackTheHeapReturnsWhatItKeptAndMapsLargeBlocksAgain) {
    if (!Zazi::Brasq::PrepareDrawingHeap()) GTEST_SKIP() << "a sanitizer's heap serves this test";
    constexpr size_t kBlock = size_t{8} << 20;
    void* held = std::malloc(64);
    void* texture = std::malloc(kBlock);
    ASSERT_NE(texture, nullptr);
    std::memset(texture, 1, kBlock);
    // Freed below a live block, it is a stretch inside the heap, not its top.
    void* above = std::malloc(64);
    std::free(texture);
    const size_t kept = HeapResidentKb();
    ASSERT_TRUE(Zazi::Brasq::GiveBackDrawingHeap());
    EXPECT_FALSE(Zazi::Brasq::GiveBackDrawingHeap()) << "given back once";
    EXPECT_FALSE(Zazi::Brasq::PrepareDrawingHeap()) << "not prepared again";
    EXPECT_LE(HeapResidentKb() + (kBlock >> 10) / 2, kept) << "the freed block's pages went back";
    void* later = std::malloc(kBlock);
    ASSERT_NE(later, nullptr);
    bool inHeap = false;
    for (const Mapping& mapping : Mappings()) inHeap |= mapping.Holds(later) && mapping.mName == "[heap]";
    EXPECT_FALSE(inHeap) << "a texture-sized block is mapped on its own again";
    std::free(later);
    std::free(above);
    std::free(held);
}

} // namespace
