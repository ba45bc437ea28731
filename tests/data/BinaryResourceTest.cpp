/*
 * Checks a reference-counted resource cache, and the factory that turns database records into
 * binary resources and back. The cache tests read reference counts and destruction flags to see
 * who holds a resource at each step. The factory tests run on a packed database in a fresh
 * temporary directory, filled by Put and reopened by Open. Ownership runs through both halves: a
 * test gives back each reference it takes or is handed, and the factory closes a record without
 * releasing the caller's reference to it.
 */
#include "data/io/IStream.h"
#include "data/resources/CacheBasic.h"
#include "data/resources/DatabasePackedFile.h"
#include "data/resources/FactoryBinary.h"
#include "data/resources/KeyFilter.h"
#include "data/resources/Record.h"
#include "data/resources/ResourceBinary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using namespace Zazi::ResourceMan;
namespace IO = Zazi::IO;
namespace fs = std::filesystem;

// Tells when it is destroyed.
class TrackedResource : public Resource {
public:
    TrackedResource(const ResourceKey& key, bool* destroyed) : Resource(key), mDestroyed(destroyed) {}
    ~TrackedResource() override { *mDestroyed = true; }

private:
    // Belongs to the test and must outlive the resource, since the destructor writes through it.
    bool* mDestroyed;
};

// Accepts the keys of one group. The group is the third number of a key as the tests write it, so
// ResourceKey{1, 1, 7} is in group 7.
class GroupFilter : public KeyFilter {
public:
    explicit GroupFilter(uint32_t group) : mGroup(group) {}
    bool Accept(const ResourceKey& key) override { return key.mGroup == mGroup; }

private:
    uint32_t mGroup;
};

// The caller owns the one reference taken here and ends with Release.
CacheBasic* NewCache() {
    auto* cache = new (0, nullptr, "ResourceMan/CacheBasic", 0) CacheBasic();
    cache->AddRef();
    return cache;
}

TEST(CacheBasicTest, PutKeepsTheFirstResourceOfAKey) {
    CacheBasic* cache = NewCache();
    EXPECT_EQ(cache->GetCacheType(), 0x27738492u);
    bool firstGone = false;
    bool secondGone = false;
    auto* first = new TrackedResource(ResourceKey{1, 2, 3}, &firstGone);
    auto* second = new TrackedResource(ResourceKey{1, 2, 3}, &secondGone);
    // A new resource starts at zero references. This one belongs to the test, and the cache adds
    // its own on a successful Put, which makes the two expected below.
    first->AddRef();
    second->AddRef();

    EXPECT_FALSE(cache->Put(nullptr, true));
    EXPECT_TRUE(cache->Put(first, true));
    EXPECT_EQ(first->GetRefCount(), 2);
    // True here means that the key is cached, not that this object is: the count of second stays
    // at 1 and Get still returns first.
    EXPECT_TRUE(cache->Put(second, true)) << "the key is cached already";
    EXPECT_EQ(second->GetRefCount(), 1);
    EXPECT_FALSE(cache->Put(second, false)) << "another resource of the key removes nothing";
    Resource* got = nullptr;
    ASSERT_TRUE(cache->Get(ResourceKey{1, 2, 3}, &got));
    EXPECT_EQ(got, first);
    // Get hands out a reference of its own, so the count is 3 until this call. Without it the
    // check for 1 after the removal would fail.
    got->Release();
    EXPECT_TRUE(cache->Put(first, false));
    // With a null result pointer Get just tells whether the key is present and hands out no
    // reference.
    EXPECT_FALSE(cache->Get(ResourceKey{1, 2, 3}, nullptr));
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_TRUE(cache->Put(first, false)) << "absent without add: nothing to do";
    EXPECT_FALSE(cache->RequestKey(ResourceKey{1, 2, 3}, true));

    first->Release();
    second->Release();
    EXPECT_TRUE(firstGone);
    EXPECT_TRUE(secondGone);
    cache->Release();
}

TEST(CacheBasicTest, PurgeDropsOnlyWhatNobodyElseHolds) {
    CacheBasic* cache = NewCache();
    ASSERT_TRUE(cache->Init());
    bool heldGone = false;
    bool looseGone = false;
    auto* held = new TrackedResource(ResourceKey{1, 1, 1}, &heldGone);
    auto* loose = new TrackedResource(ResourceKey{2, 1, 2}, &looseGone);
    held->AddRef();
    loose->AddRef();
    cache->Put(held, true);
    cache->Put(loose, true);
    // From here the cache is the sole holder of loose, while held still has the test's reference
    // as well.
    loose->Release();

    // The filter picks what may be purged, not what is kept. It matches held, which survives
    // because the test holds it, and passes over loose, which is in group 2.
    GroupFilter groupOne(1);
    cache->Purge(&groupOne);
    EXPECT_FALSE(looseGone) << "outside the filter";
    // Without a filter both resources are candidates, and just the one with no outside holder
    // goes.
    cache->Purge(nullptr);
    EXPECT_TRUE(looseGone);
    EXPECT_FALSE(heldGone);
    EXPECT_TRUE(cache->Get(ResourceKey{1, 1, 1}, nullptr));

    ResourceList list;
    EXPECT_EQ(cache->List(&list, nullptr), 1u);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], held);
    // One reference each for the test, the cache and the list. The list's reference must be
    // released by hand, as the vector holds plain pointers.
    EXPECT_EQ(held->GetRefCount(), 3);
    list[0]->Release();

    // A disabled cache still answers; going away it gives its references back.
    ASSERT_TRUE(cache->Shutdown());
    EXPECT_FALSE(cache->IsEnabled());
    EXPECT_TRUE(cache->Get(ResourceKey{1, 1, 1}, nullptr));
    cache->Release();
    // The list's reference went above and the cache's went with the cache, so the test's own is
    // left.
    EXPECT_EQ(held->GetRefCount(), 1);
    held->Release();
    EXPECT_TRUE(heldGone);
}

TEST(CacheBasicTest, TheFilterDecidesWhatIsKept) {
    CacheBasic* cache = NewCache();
    cache->SetFilter(new GroupFilter(7));
    bool gone = false;
    auto* outside = new TrackedResource(ResourceKey{1, 1, 8}, &gone);
    auto* inside = new TrackedResource(ResourceKey{1, 1, 7}, &gone);
    outside->AddRef();
    inside->AddRef();
    EXPECT_FALSE(cache->Accepts(outside));
    // A refused resource is not stored, although add is true.
    EXPECT_FALSE(cache->Put(outside, true));
    EXPECT_TRUE(cache->Accepts(inside));
    EXPECT_TRUE(cache->Put(inside, true));
    GroupFilter seven(7);
    // A null list asks for the number of matches alone, so there are no references to give back.
    EXPECT_EQ(cache->List(nullptr, &seven), 1u);
    cache->SetFilter(nullptr);
    // The filter is consulted at the time of the call: the same resource is taken once the filter
    // is gone.
    EXPECT_TRUE(cache->Put(outside, true));
    cache->Release();
    outside->Release();
    inside->Release();
}

// --- binary resources --------------------------------------------------------------------------

class BinaryResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("TMPDIR");
        std::string pattern = std::string(root && *root ? root : "/tmp") + "/binary-XXXXXX";
        // mkdtemp writes the final name over the X characters in place, so it needs the string's
        // writable buffer.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
        mDatabase = DatabasePackedFile::Create();
        mDatabase->AddRef();
        mDatabase->Init();
        const std::string path = mDir + "/binary.db";
        const std::u16string location(path.begin(), path.end());
        mDatabase->SetLocation(location.c_str());
        ASSERT_TRUE(mDatabase->Open(IO::AccessReadWrite, IO::DefaultDisposition, false));
    }
    void TearDown() override {
        // The database is shut down and released before its directory is removed. The error_code
        // overload keeps a failed cleanup from throwing.
        mDatabase->Shutdown();
        mDatabase->Release();
        std::error_code ignored;
        fs::remove_all(mDir, ignored);
    }

    // Stores bytes under key, replacing a record that is already there. The record is closed
    // before its reference is released, so the key is free to be opened again.
    void Put(const ResourceKey& key, const std::string& bytes) {
        Record* record = nullptr;
        ASSERT_TRUE(mDatabase->OpenRecord(key, &record, IO::AccessReadWrite, IO::CreateAlways, kOpenDecode, nullptr));
        record->GetStream()->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        ASSERT_TRUE(record->RecordClose());
        record->Release();
    }

    // Reading needs an existing record, while other access starts a new one, so opening for
    // writing discards what the key held. The caller releases the returned reference.
    Record* Open(const ResourceKey& key, int32_t access = IO::AccessRead) {
        Record* record = nullptr;
        EXPECT_TRUE(mDatabase->OpenRecord(key, &record, access,
                                          access == IO::AccessRead ? IO::OpenExisting : IO::CreateAlways, kOpenDecode,
                                          nullptr));
        return record;
    }

    std::string mDir;
    DatabasePackedFile* mDatabase = nullptr;
    FactoryBinary mFactory;
};

TEST_F(BinaryResourceTest, TypeList) {
    // A null array asks how many types there are. With an array the result is the number written,
    // so a capacity of 0 gives 0.
    EXPECT_EQ(mFactory.GetTypeList(nullptr, 0), 1u);
    uint32_t types[2] = {0, 0};
    EXPECT_EQ(mFactory.GetTypeList(types, 0), 0u);
    EXPECT_EQ(mFactory.GetTypeList(types, 2), 1u);
    EXPECT_EQ(types[0], 0x4A2A4645u);
    EXPECT_EQ(mFactory.GetFactoryType(), 0x247A467Bu);
    EXPECT_FALSE(mFactory.Supports(0x4A2A4645u, 1));
}

TEST_F(BinaryResourceTest, ReadsTheRecordWithOrWithoutALeadingWord) {
    const ResourceKey key{5, FactoryBinary::kResourceType, 1};
    const ResourceKey marked{6, FactoryBinary::kResourceType, 1};
    const ResourceKey shortKey{7, FactoryBinary::kResourceType, 1};
    // The literal is split because a hex escape takes in each hex digit that follows, and "abcdef"
    // consists of them. The length is 4 + 6 = 10.
    Put(key, std::string("\x01\x02\x03\x04" "abcdef", 10));
    Put(marked, std::string("\xFF\xFF\xFF\xFF" "abcdef", 10));
    Put(shortKey, "abc");
    // The factory parameter is the address of a flag byte passed as an integer, so these two must
    // live until the calls are done.
    const uint8_t yes = 1;
    const uint8_t no = 0;
    struct Case {
        const char* mName;
        const ResourceKey* mKey;
        intptr_t mParameter;
        bool mReads;
        std::string mData;
    };
    // With the flag set the first four bytes are checked and dropped: 10 stored bytes give the 6
    // of "abcdef". Four 0xFF bytes or a record of 3 bytes make the read fail.
    const Case cases[] = {
        {"no parameter", &key, 0, true, std::string("\x01\x02\x03\x04" "abcdef", 10)},
        {"parameter at a zero byte", &key, reinterpret_cast<intptr_t>(&no), true,
         std::string("\x01\x02\x03\x04" "abcdef", 10)},
        {"leading word", &key, reinterpret_cast<intptr_t>(&yes), true, "abcdef"},
        {"leading word of all ones", &marked, reinterpret_cast<intptr_t>(&yes), false, ""},
        {"shorter than the word", &shortKey, reinterpret_cast<intptr_t>(&yes), false, ""},
    };
    for (const Case& c : cases) {
        Resource* resource = nullptr;
        Record* record = Open(*c.mKey);
        EXPECT_EQ(mFactory.CreateResource(record, &resource, c.mParameter, c.mKey->mType), c.mReads) << c.mName;
        // The record must be closed on failure as well as on success. The object itself stays
        // valid until the test releases it.
        EXPECT_EQ(mDatabase->GetOpenCount(*c.mKey), 0) << c.mName << ": the record is closed";
        EXPECT_EQ(record->GetStream(), nullptr) << c.mName;
        record->Release();
        if (!c.mReads) {
            EXPECT_EQ(resource, nullptr) << c.mName;
            continue;
        }
        ASSERT_NE(resource, nullptr);
        auto* binary = static_cast<ResourceBinary*>(resource);
        EXPECT_EQ(binary->GetKey(), *c.mKey);
        EXPECT_EQ(std::string(static_cast<const char*>(binary->GetData()), binary->GetSize()), c.mData) << c.mName;
        // The new resource comes with one reference, which belongs to the caller.
        EXPECT_EQ(binary->GetRefCount(), 1);
        binary->Release();
    }
}

TEST_F(BinaryResourceTest, AFailedReadLeavesTheResourceEmpty) {
    const ResourceKey marked{6, FactoryBinary::kResourceType, 1};
    Put(marked, std::string("\xFF\xFF\xFF\xFF" "abcdef", 10));
    Resource* resource = nullptr;
    // Without a record the factory still succeeds and gives a resource with no data, ready for
    // ReadResource.
    ASSERT_TRUE(mFactory.CreateResource(nullptr, &resource, 0, FactoryBinary::kResourceType));
    auto* binary = static_cast<ResourceBinary*>(resource);
    EXPECT_EQ(binary->GetData(), nullptr);
    Record* record = Open(marked);
    // Parameter 0 treats the four 0xFF bytes as plain content, so this read succeeds with 10 bytes
    // and gives the failing read below something to clear.
    ASSERT_TRUE(mFactory.ReadResource(record, binary, 0, FactoryBinary::kResourceType));
    EXPECT_EQ(binary->GetSize(), 10u);
    record->Release();
    const uint8_t yes = 1;
    record = Open(marked);
    EXPECT_FALSE(mFactory.ReadResource(record, binary, reinterpret_cast<intptr_t>(&yes), FactoryBinary::kResourceType));
    // The 10 bytes of the earlier read must be gone, so that old data is not taken for the result
    // of the failed read.
    EXPECT_EQ(binary->GetData(), nullptr);
    EXPECT_EQ(binary->GetSize(), 0u);
    record->Release();
    binary->Release();
}

TEST_F(BinaryResourceTest, WritesGoThroughTheRecord) {
    const ResourceKey key{8, FactoryBinary::kResourceType, 1};
    Put(key, "original bytes");
    Resource* resource = nullptr;
    Record* record = Open(key);
    ASSERT_TRUE(mFactory.CreateResource(record, &resource, 0, key.mType));
    record->Release();

    const ResourceKey copy{9, FactoryBinary::kResourceType, 1};
    record = Open(copy, IO::AccessReadWrite);
    // WriteResource closes the record itself, as the open count shows. The copy is then read back
    // through a new record, so the check covers what the database stored.
    EXPECT_TRUE(mFactory.WriteResource(resource, record, 0, copy.mType));
    EXPECT_EQ(mDatabase->GetOpenCount(copy), 0);
    record->Release();

    Resource* reread = nullptr;
    record = Open(copy);
    ASSERT_TRUE(mFactory.CreateResource(record, &reread, 0, copy.mType));
    record->Release();
    auto* binary = static_cast<ResourceBinary*>(reread);
    EXPECT_EQ(std::string(static_cast<const char*>(binary->GetData()), binary->GetSize()), "original bytes");
    reread->Release();

    // An empty resource writes nothing and says so, and still closes the record.
    Resource* empty = nullptr;
    ASSERT_TRUE(mFactory.CreateResource(nullptr, &empty, 0, key.mType));
    record = Open(copy, IO::AccessReadWrite);
    EXPECT_FALSE(mFactory.WriteResource(empty, record, 0, copy.mType));
    EXPECT_EQ(mDatabase->GetOpenCount(copy), 0);
    record->Release();
    empty->Release();
    resource->Release();
}

} // namespace
