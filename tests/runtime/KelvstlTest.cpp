/*
 * Checks the string formatting and the allocator handling of the kelvstl containers. The string
 * tests print into narrow and 16-bit strings and compare both the text and, once, the returned
 * length. The container test hands a counting allocator to a vector and a map, then compares
 * allocations with frees after both are destroyed.
 */
#include "runtime/kelvstl/containers.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Counts what passes through it, so tests can see that containers use the allocator they
// were given, with the tag they were given.
class TagRecordingAllocator : public Zazi::Allocator::ICoreAllocator {
public:
    // The other allocation overloads end up here, so one call from a container counts once
    // whichever overload it picks.
    void* Alloc(uint32_t size, const char* name, uint32_t) override {
        ++mAllocs;
        // Keeps the pointer, not a copy, so the tag must outlive the allocator's use; the tests
        // pass literals.
        mLastName = name;
        // malloc(0) may return null, so an empty request asks for one byte.
        return std::malloc(size ? size : 1);
    }
    void* Alloc(uint32_t size, const char* name, uint32_t flags, uint32_t, uint32_t) override {
        return Alloc(size, name, flags);
    }
    void Free(void* block, uint32_t) override {
        // Null frees are not counted, as they match no allocation and would upset the final
        // comparison.
        if (block) ++mFrees;
        std::free(block);
    }
    void* AllocDebug(uint32_t size, const Zazi::Allocator::DebugParams& p, uint32_t flags) override {
        return Alloc(size, p.mName, flags);
    }
    void* AllocDebug(uint32_t size, const Zazi::Allocator::DebugParams& p, uint32_t flags, uint32_t, uint32_t) override {
        return Alloc(size, p.mName, flags);
    }
    int mAllocs = 0;
    int mFrees = 0;
    const char* mLastName = nullptr;
};

} // namespace

TEST(KelvstlString, SprintfConvertsBetweenWidths) {
    kelvstl::string s("old text");
    // The result counts bytes, not characters: 2 + 1 + 2 for the accented word, 1 for the bar and
    // 2 for "ab" make 8.
    EXPECT_EQ(s.sprintf("%S|%s%s", u"\u00e9t\u00e9", "a", "b"), 8);
    EXPECT_EQ(s, "\xC3\xA9t\xC3\xA9|ab"); // emptied first, UTF-16 written as UTF-8

    kelvstl::string16 w;
    // In a 16-bit format the roles swap: %s takes 16-bit text and %S takes UTF-8.
    w.sprintf(u"%s-%S", u"wide", "\xC3\xA9");
    EXPECT_EQ(w, u"wide-\u00e9");

    kelvstl::string16 appended(u"x");
    appended.append_sprintf(u"%d", 42);
    EXPECT_EQ(appended, u"x42");
}

TEST(KelvstlString, DataIsNeverAFormat) {
    kelvstl::string s;
    const char* fromData = "%s%s%n";
    s.sprintf("%s", fromData);
    EXPECT_EQ(s, fromData);
}

TEST(KelvstlContainers, AllocateThroughTheGivenAllocatorAndTag) {
    TagRecordingAllocator counting;
    {
        kelvstl::vector<int> v{kelvstl::allocator<int>(&counting, "Test/Vector")};
        for (int i = 0; i < 100; ++i) v.push_back(i);
        EXPECT_GT(counting.mAllocs, 0);
        EXPECT_STREQ(counting.mLastName, "Test/Vector");

        kelvstl::map<int, int> m{kelvstl::allocator<std::pair<const int, int>>(&counting, "Test/Map")};
        m[1] = 2;
        EXPECT_STREQ(counting.mLastName, "Test/Map");
    }
    // Checked outside the block, because the containers return their last memory in their
    // destructors.
    EXPECT_EQ(counting.mAllocs, counting.mFrees);
}
