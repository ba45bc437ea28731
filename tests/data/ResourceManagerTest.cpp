/*
 * Exercises a resource manager from end to end: naming keys, choosing factories by type, finding
 * records in prioritised databases, caching what was loaded, saving, change notices, requests from
 * several threads and compressor slots. The naming, factory and compressor tests use a bare
 * manager, while the loading tests share a fixture that registers a factory and a cache and writes
 * two small databases to a temporary directory. Those databases are not added to the manager in
 * advance, so a test picks its own order and priorities. Reference counts matter throughout, as
 * the tests hold references beside the manager's own and must give them back.
 */
#include "data/io/IStream.h"
#include "data/resources/CacheBasic.h"
#include "data/resources/Compression.h"
#include "data/resources/DatabasePackedFile.h"
#include "data/resources/FactoryBinary.h"
#include "data/resources/KeyFilter.h"
#include "data/resources/Manager.h"
#include "data/resources/Record.h"
#include "data/resources/ResourceBinary.h"
#include "support/KelvStrings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace Zazi::ResourceMan;
namespace IO = Zazi::IO;
namespace fs = std::filesystem;

// Copies the bytes out, so the string stays usable after the resource is released. A null pointer
// also ends as "<not binary>", since dynamic_cast turns null into null. The caller's reference is
// left alone.
std::string DataOf(Resource* resource) {
    auto* binary = dynamic_cast<ResourceBinary*>(resource);
    if (!binary) return "<not binary>";
    return std::string(static_cast<const char*>(binary->GetData()), binary->GetSize());
}

// --- names -----------------------------------------------------------------------------------

TEST(ResourceManagerNames, ParseKey) {
    Manager manager;
    ASSERT_TRUE(manager.RegisterTypeName(0x2000, u"png"));
    struct Case {
        // Text in the order group!instance.type, where the group and the type may be missing. The
        // expected key lists instance, type, group instead, so "0x00000001!0x00000002.0x00000003"
        // becomes {2, 3, 1}.
        const char16_t* mName;
        // Zero means no default, and a name without a type then gets kKeyNone. A nonzero default
        // beats the type in the name: "a.0x00000009" with default 4 gives type 4.
        uint32_t mDefaultType;
        // Used only when the name has no "!". In "!thing.png" the group is present but empty, so
        // it becomes kKeyNone and not the default 3.
        uint32_t mDefaultGroup;
        ResourceKey mExpected;  // instance, type, group
    };
    // The rows pin down when text is read as a number and when it is hashed. Eight hex digits
    // count, with or without 0x, also after an underscore: "abc_0x0000000A" is instance 10. Four
    // digits do not, so "abc_0x000A" and the type "0xABCD" are hashed. Sixteen digits work for an
    // instance if the value fits 32 bits; 0x00000001000000FF does not and yields kKeyNone. As a
    // group, sixteen digits are hashed like any other text. The hash depends on the part: "a" is
    // 0x050c5d7e as an instance but 0x56fc10f5 as a group.
    const Case cases[] = {
        {u"0x00000001!0x00000002.0x00000003", 0, 0, {2, 3, 1}},
        {u"MyThing", 5, 7, {0x7aaa357d, 5, 7}},
        {u"abc_0x0000000A", 0, 9, {10, kKeyNone, 9}},
        {u"abc_0x000A", 0, 9, {0xc7a5db47, kKeyNone, 9}},
        {u"a_b_0x00000005.b", 0, 0, {5, 0x050c5d7d, 0}},
        {u"12345678", 1, 1, {0x12345678, 1, 1}},
        {u"0x00000000000000FF", 1, 1, {0xFF, 1, 1}},
        {u"0x00000001000000FF", 1, 1, {kKeyNone, 1, 1}},
        {u"0x00000000000000FF!a", 1, 1, {0x050c5d7e, 1, 0x56fc10f5}},
        {u"!thing.png", 0, 3, {0x4b80826f, 0x2000, kKeyNone}},
        {u"grp!.PNG", 0, 3, {kKeyNone, 0x2000, 0x338d0b1e}},
        {u"a.tex", 0, 0, {0x050c5d7e, 0x366cbc04, 0}},
        {u"a.0x0000ABCD", 0, 0, {0x050c5d7e, 0xABCD, 0}},
        {u"a.0xABCD", 0, 0, {0x050c5d7e, 0xd159b735, 0}},
        {u"a.0x00000009", 4, 0, {0x050c5d7e, 4, 0}},
        {u"a.", 0, 0, {0x050c5d7e, kKeyNone, 0}},
    };
    // One manager serves all rows. That works because no two rows expect the same key, so a
    // remembered name cannot be replaced by a later row.
    for (const Case& c : cases) {
        ResourceKey key;
        const std::string name = TestSupport::Std(kelvstl::string16(c.mName));
        ASSERT_TRUE(manager.ParseKey(&key, c.mName, c.mDefaultType, c.mDefaultGroup)) << name;
        EXPECT_EQ(key.mInstance, c.mExpected.mInstance) << name;
        EXPECT_EQ(key.mType, c.mExpected.mType) << name;
        EXPECT_EQ(key.mGroup, c.mExpected.mGroup) << name;
        kelvstl::string16 stored;
        manager.GetKeyName(key, &stored);
        EXPECT_EQ(TestSupport::Std(stored), name) << "the parsed name is remembered";
    }
    // An empty name is refused, and the output key must keep its earlier value.
    ResourceKey untouched{1, 2, 3};
    EXPECT_FALSE(manager.ParseKey(&untouched, u"", 0, 0));
    EXPECT_EQ(untouched, (ResourceKey{1, 2, 3}));
}

TEST(ResourceManagerNames, KeyAndTypeNames) {
    Manager manager;
    ASSERT_TRUE(manager.RegisterTypeName(0x2000, u"png"));
    // Registering the same pair again succeeds; only a different name for a type that already has
    // one is refused.
    EXPECT_TRUE(manager.RegisterTypeName(0x2000, u"png"));
    EXPECT_FALSE(manager.RegisterTypeName(0x2000, u"jpg")) << "a named type keeps its name";
    // Two types may share a name that differs only in case. The second one becomes reachable by
    // name once the first is removed, as the last check of this test shows.
    ASSERT_TRUE(manager.RegisterTypeName(0x2001, u"PNG"));
    EXPECT_EQ(manager.GetTypeFromName(u"Png"), 0x2000u) << "case ignored, first registered wins";
    EXPECT_EQ(manager.GetTypeFromName(u"gif"), kKeyNone);

    kelvstl::string16 name;
    // No name was stored for this key, so one is built as group!instance.type. A type without a
    // registered name is written as eight hex digits.
    ASSERT_TRUE(manager.GetKeyName(ResourceKey{2, 0x2000, 7}, &name));
    EXPECT_EQ(TestSupport::Std(name), "0x00000007!0x00000002.png");
    ASSERT_TRUE(manager.GetKeyName(ResourceKey{2, 0xabc, 7}, &name));
    EXPECT_EQ(TestSupport::Std(name), "0x00000007!0x00000002.0x00000abc");

    ASSERT_TRUE(manager.SetKeyName(ResourceKey{2, 0xabc, 7}, u"sprite.sheet"));
    manager.GetKeyName(ResourceKey{2, 0xabc, 7}, &name);
    EXPECT_EQ(TestSupport::Std(name), "sprite.sheet");
    // Removal reports whether there was a name to remove, so the second call returns false. The
    // key then falls back to its built name.
    EXPECT_TRUE(manager.RemoveKeyName(ResourceKey{2, 0xabc, 7}));
    EXPECT_FALSE(manager.RemoveKeyName(ResourceKey{2, 0xabc, 7}));
    manager.GetKeyName(ResourceKey{2, 0xabc, 7}, &name);
    EXPECT_EQ(TestSupport::Std(name), "0x00000007!0x00000002.0x00000abc");

    EXPECT_TRUE(manager.RemoveTypeName(0x2000));
    EXPECT_EQ(manager.GetTypeName(0x2000), nullptr);
    EXPECT_EQ(manager.GetTypeFromName(u"png"), 0x2001u);
}

// --- factories -------------------------------------------------------------------------------

class TestFactory : public Factory {
public:
    TestFactory(std::vector<uint32_t> types, uint32_t subtype = kKeyNone)
        : mTypes(std::move(types)), mSubtype(subtype) {}
    bool Init() override {
        ++mInits;
        return true;
    }
    bool Shutdown() override {
        ++mShutdowns;
        return true;
    }
    uint32_t GetFactoryType() const override { return 0x7E57; }
    // Each of the three record methods closes the record it was given even though it reports
    // failure, so no record stays open behind a refused request.
    bool CreateResource(Record* record, Resource**, intptr_t, uint32_t) override {
        if (record) record->RecordClose();
        return false;
    }
    bool ReadResource(Record* record, Resource*, intptr_t, uint32_t) override {
        if (record) record->RecordClose();
        return false;
    }
    bool WriteResource(Resource*, Record* record, intptr_t, uint32_t) override {
        if (record) record->RecordClose();
        return false;
    }
    // Works in two steps: a null array asks for the number of types, a real one is filled up to
    // its capacity. With types {0x10, 0x20} and capacity 1, only 0x10 is written and 1 is
    // returned.
    uint32_t GetTypeList(uint32_t* types, uint32_t capacity) override {
        if (!types) return static_cast<uint32_t>(mTypes.size());
        uint32_t n = 0;
        for (; n < capacity && n < mTypes.size(); ++n) types[n] = mTypes[n];
        return n;
    }
    // Ignores the type and compares the subtype alone.
    bool Supports(uint32_t, uint32_t subtype) override { return subtype == mSubtype; }

    std::vector<uint32_t> mTypes;
    uint32_t mSubtype;
    int mInits = 0;
    int mShutdowns = 0;
};

TEST(ResourceManagerFactories, PriorityOrderAndRemoval) {
    Manager manager;
    manager.Init();
    TestFactory a({0x10}, 1);
    TestFactory b({0x10, 0x20}, 2);
    TestFactory c({0x10});
    for (Factory* factory : {static_cast<Factory*>(&a), static_cast<Factory*>(&b), static_cast<Factory*>(&c)}) {
        // The extra reference keeps the count from reaching zero when the manager releases its
        // own, which would otherwise delete an object that was never allocated with new.
        factory->AddRef();  // these live on the stack
    }
    ASSERT_TRUE(manager.RegisterFactory(true, &a, 1));
    ASSERT_TRUE(manager.RegisterFactory(true, &b, 2));
    // Found by priority alone: b supports only subtype 2, yet it wins a lookup that names no
    // subtype. Asking for subtype 1 skips b and reaches a, despite its lower priority.
    EXPECT_EQ(manager.FindFactory(0x10), &b);
    EXPECT_EQ(manager.FindFactory(0x10, 1), &a) << "the first that supports the subtype";
    EXPECT_EQ(manager.FindFactory(0x30), nullptr);
    ASSERT_TRUE(manager.RegisterFactory(true, &c, 2));
    EXPECT_EQ(manager.FindFactory(0x10), &b) << "equal priority: the earlier one";
    EXPECT_EQ(a.mInits, 1);
    // One reference from the test plus one each for types 0x10 and 0x20 makes 3.
    EXPECT_EQ(b.GetRefCount(), 3) << "one reference per type entry";

    FactoryList list;
    // Here kKeyNone matches every type, and entries are counted rather than factories: one for a,
    // two for b, one for c. A null list just returns the count.
    EXPECT_EQ(manager.GetFactoryList(&list, kKeyNone), 4u);
    EXPECT_EQ(manager.GetFactoryList(nullptr, 0x10), 3u);

    // Removal takes out all entries of the factory at once and does not compare the priority: b
    // was added with 2 and is removed with 0.
    ASSERT_TRUE(manager.RegisterFactory(false, &b, 0));
    EXPECT_EQ(b.GetRefCount(), 1);
    EXPECT_EQ(b.mShutdowns, 0) << "the caller still holds it";
    EXPECT_EQ(manager.FindFactory(0x10), &c);
    EXPECT_EQ(manager.FindFactory(0x20), nullptr);
    EXPECT_FALSE(manager.RegisterFactory(false, &b, 0));

    // A factory the manager alone holds is shut down and released on removal.
    auto* owned = new TestFactory({0x40});
    ASSERT_TRUE(manager.RegisterFactory(true, owned, 0));
    int shutdowns = 0;
    // Counts into a variable outside the object, because the factory is gone after its removal and
    // its own mShutdowns could no longer be read.
    struct Watch : TestFactory {
        int* mCounter;
        Watch(int* counter) : TestFactory({0x50}), mCounter(counter) {}
        bool Shutdown() override {
            ++*mCounter;
            return true;
        }
    };
    ASSERT_TRUE(manager.RegisterFactory(true, new Watch(&shutdowns), 0));
    EXPECT_TRUE(manager.RegisterFactory(false, manager.FindFactory(0x50), 0));
    EXPECT_EQ(shutdowns, 1);
    // Must run before the test ends: a, b and c are declared after the manager and so are
    // destroyed before it. Unlike removal, this shuts down factories that the caller still holds.
    EXPECT_TRUE(manager.Shutdown());
    EXPECT_EQ(a.mShutdowns, 1);
    EXPECT_EQ(c.mShutdowns, 1);
}

// --- databases and loading -------------------------------------------------------------------

const ResourceKey kShared{1, FactoryBinary::kResourceType, 0};
const ResourceKey kLowOnly{2, FactoryBinary::kResourceType, 0};

class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp. mkdtemp overwrites the six X characters in
        // place, so it needs a writable buffer, and mDir can be set only afterwards.
        std::string pattern = std::string(root && *root ? root : "/tmp") + "/resman-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
        mManager.Init();
        mFactory = new FactoryBinary();
        ASSERT_TRUE(mManager.RegisterFactory(true, mFactory, 0));
        mCache = new (0, nullptr, "ResourceMan/CacheBasic", 0) CacheBasic();
        ASSERT_TRUE(mManager.AddCache(true, mCache, 0));
        mHigh = MakeDatabase("high.db", {{kShared, "from the high one"}});
        mLow = MakeDatabase("low.db", {{kShared, "from the low one"}, {kLowOnly, "only low"}});
    }
    // The order matters: the manager lets go of the databases first, then the test drops its own
    // references, and the files are deleted last. The error_code overload keeps a failed cleanup
    // from throwing.
    void TearDown() override {
        mManager.Shutdown();
        for (DatabasePackedFile* database : {mHigh, mLow}) database->Release();
        std::error_code ignored;
        fs::remove_all(mDir, ignored);
    }

    // Held by the test as well as (once added) by the manager.
    DatabasePackedFile* MakeDatabase(const std::string& name, std::vector<std::pair<ResourceKey, std::string>> records) {
        DatabasePackedFile* database = DatabasePackedFile::Create();
        database->AddRef();
        database->Init();
        const std::string path = mDir + "/" + name;
        // Widens byte by byte without decoding, so the directory path has to be plain ASCII.
        const std::u16string location(path.begin(), path.end());
        database->SetLocation(location.c_str());
        EXPECT_TRUE(database->Open(IO::AccessReadWrite, IO::DefaultDisposition, false));
        for (const auto& [key, bytes] : records) {
            Record* record = nullptr;
            EXPECT_TRUE(database->OpenRecord(key, &record, IO::AccessReadWrite, IO::CreateAlways, kOpenDecode, nullptr));
            record->GetStream()->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
            // Closing ends the access to the record, while Release gives back the reference that
            // OpenRecord handed out. Both are needed.
            EXPECT_TRUE(record->RecordClose());
            record->Release();
        }
        EXPECT_TRUE(database->Flush());
        return database;
    }

    std::string Load(const ResourceKey& key, bool cached = true) {
        Resource* resource = nullptr;
        const bool found = cached ? mManager.GetResource(key, &resource) : mManager.GetResourceUncached(key, &resource);
        if (!found) return "<none>";
        std::string data = DataOf(resource);
        resource->Release();
        return data;
    }

    std::string mDir;
    Manager mManager;
    // This and mCache are handed to the manager without a reference of the test's own, so TearDown
    // releases only the two databases.
    FactoryBinary* mFactory = nullptr;
    CacheBasic* mCache = nullptr;
    DatabasePackedFile* mHigh = nullptr;
    DatabasePackedFile* mLow = nullptr;
};

TEST_F(ResourceManagerTest, DatabasesAreSearchedByPriority) {
    // Added lowest first: the order comes from the priorities.
    ASSERT_TRUE(mManager.AddDatabase(true, mLow, 0));
    ASSERT_TRUE(mManager.AddDatabase(true, mHigh, 5));
    EXPECT_FALSE(mManager.AddDatabase(true, mHigh, 5)) << "added twice";
    EXPECT_TRUE(mManager.IsDatabaseAdded(mHigh));

    EXPECT_EQ(mManager.FindDatabase(kShared), mHigh);
    EXPECT_EQ(mManager.FindDatabase(kLowOnly), mLow);
    EXPECT_EQ(mManager.FindDatabase(ResourceKey{3, 1, 1}), nullptr);
    EXPECT_EQ(Load(kShared, false), "from the high one");
    EXPECT_EQ(Load(kLowOnly, false), "only low");
    // The type is one the registered factory handles, so the miss comes from the databases and not
    // from a lacking factory.
    EXPECT_EQ(Load(ResourceKey{3, FactoryBinary::kResourceType, 0}), "<none>");
    DatabaseList holders;
    // Both databases hold kShared, and the list starts with the one of higher priority.
    EXPECT_EQ(mManager.GetDatabaseList(&holders, &kShared), 2u);
    EXPECT_EQ(holders.front(), mHigh);
    // One key from the high database plus two from the low one; kShared is counted twice.
    EXPECT_EQ(mManager.GetKeyList(nullptr, nullptr, false), 3u) << "keys may repeat across databases";

    // Moves mHigh from 5 to below mLow's 0 without removing it, so the search order turns around
    // at once.
    ASSERT_TRUE(mManager.SetDatabasePriority(mHigh, -1));
    EXPECT_EQ(mManager.FindDatabase(kShared), mLow);
    EXPECT_EQ(Load(kShared, false), "from the low one");

    ASSERT_TRUE(mManager.AddDatabase(false, mLow, 0));
    EXPECT_FALSE(mManager.IsDatabaseAdded(mLow));
    EXPECT_EQ(mManager.FindDatabase(kShared), mHigh);
    EXPECT_EQ(mLow->GetRefCount(), 1) << "the manager's reference is given back";
    EXPECT_NE(mLow->GetAccessFlags(), 0) << "the test still holds it, so it stays open";
}

TEST_F(ResourceManagerTest, LoadedResourcesAreCachedAndPurged) {
    ASSERT_TRUE(mManager.AddDatabase(true, mHigh, 0));
    Resource* first = nullptr;
    ASSERT_TRUE(mManager.GetResource(kShared, &first));
    EXPECT_EQ(mHigh->GetOpenCount(kShared), 0) << "the factory closed the record";
    EXPECT_EQ(mManager.FindCacheFor(kShared), mCache);

    // The database no longer holds the key; the cache still answers.
    ASSERT_TRUE(mHigh->DeleteRecord(kShared));
    Resource* second = nullptr;
    ASSERT_TRUE(mManager.GetResource(kShared, &second));
    // The same object comes back, not a second copy. Each successful call still added a reference,
    // so first and second are released separately.
    EXPECT_EQ(second, first);
    EXPECT_TRUE(mManager.GetCachedResource(kShared, nullptr));
    // The database's only record was deleted above, so this one key can come only from the cache.
    EXPECT_EQ(mManager.GetKeyList(nullptr, nullptr, true), 1u);
    second->Release();

    mManager.PurgeCaches(nullptr, nullptr);
    EXPECT_TRUE(mManager.GetCachedResource(kShared, nullptr)) << "held by the test";
    // Once the last outside reference is gone, the next purge may drop the entry. With the record
    // deleted too, GetResource then has nowhere left to find it.
    first->Release();
    mManager.PurgeCaches(nullptr, nullptr);
    EXPECT_FALSE(mManager.GetCachedResource(kShared, nullptr));
    EXPECT_FALSE(mManager.GetResource(kShared, nullptr));

    // An alias key names the loaded resource and its cache entry.
    ASSERT_TRUE(mManager.AddDatabase(true, mLow, 0));
    const ResourceKey alias{77, FactoryBinary::kResourceType, 9};
    Resource* aliased = nullptr;
    // The record is looked up as kLowOnly, but the resource carries the alias and is cached under
    // it alone. A later request for kLowOnly would not find this entry.
    ASSERT_TRUE(mManager.GetResource(kLowOnly, &aliased, 0, nullptr, nullptr, &alias));
    EXPECT_EQ(aliased->GetKey(), alias);
    EXPECT_EQ(DataOf(aliased), "only low");
    EXPECT_TRUE(mManager.GetCachedResource(alias, nullptr));
    EXPECT_FALSE(mManager.GetCachedResource(kLowOnly, nullptr));
    aliased->Release();
}

TEST_F(ResourceManagerTest, SavedResourcesReachTheDatabase) {
    ASSERT_TRUE(mManager.AddDatabase(true, mHigh, 0));
    auto* resource = new ResourceBinary();
    resource->AddRef();
    const ResourceKey key{42, FactoryBinary::kResourceType, 0};
    resource->SetKey(key);
    void* data = ResourceBinary::AllocateData(5);
    std::memcpy(data, "saved", 5);
    // The resource takes over the buffer, so the test does not free it. The five bytes have no
    // terminator, and the size alone marks their end.
    resource->AdoptData(data, 5);
    EXPECT_FALSE(mManager.SaveResource(resource)) << "no database holds the key yet";
    // Naming the database lets a new key be written. Without it the manager needs a database that
    // already holds the key.
    EXPECT_TRUE(mManager.SaveResource(resource, 0, mHigh));
    resource->Release();
    // Read past the cache, to show that the bytes really reached the database.
    EXPECT_EQ(Load(key, false), "saved");
}

TEST_F(ResourceManagerTest, ListenersHearOfTheirDatabasesRecords) {
    ASSERT_TRUE(mManager.AddDatabase(true, mLow, 0));
    ASSERT_TRUE(mManager.AddDatabase(true, mHigh, 5));
    std::vector<std::pair<Database*, ResourceKey>> heard;
    // Captures nothing, so it can be passed as a plain function pointer; the vector travels
    // through the context argument.
    auto callback = [](Database* database, const ResourceKey& key, void* context) {
        static_cast<std::vector<std::pair<Database*, ResourceKey>>*>(context)->emplace_back(database, key);
    };
    ASSERT_TRUE(mManager.RegisterChangeListener(true, callback, &heard, nullptr, 0));
    const ResourceKey unheld{9, 9, 9};
    // Three keys go in and two are reported. A change to kShared in mLow is hidden by mHigh's
    // record at priority 5, while a key that no database holds is still passed on.
    mManager.NotifyRecordsChanged(mLow, ResourceKeyList{kShared, kLowOnly, unheld});
    ASSERT_EQ(heard.size(), 2u) << "kShared belongs to the higher database";
    EXPECT_EQ(heard[0].second, kLowOnly);
    EXPECT_EQ(heard[1].second, unheld);

    heard.clear();
    DatabasePackedFile* stranger = DatabasePackedFile::Create();
    stranger->AddRef();
    mManager.NotifyRecordsChanged(stranger, ResourceKeyList{unheld});
    EXPECT_TRUE(heard.empty()) << "not one of the manager's databases";
    stranger->Release();
    // The callback and context given at registration identify the listener. It has to go while
    // heard still exists, because the manager outlives this local vector.
    EXPECT_TRUE(mManager.RegisterChangeListener(false, callback, &heard, nullptr, 0));
    EXPECT_FALSE(mManager.RegisterChangeListener(false, callback, &heard, nullptr, 0));
}

TEST_F(ResourceManagerTest, DatabasesCanAskToBeAdded) {
    ASSERT_TRUE(mHigh->Attach(true, &mManager, false));
    EXPECT_TRUE(mManager.IsDatabaseAdded(mHigh));
    EXPECT_EQ(Load(kShared), "from the high one");
    // Moving to another manager leaves the first one.
    Manager other;
    other.Init();
    // A database belongs to one manager at a time: adding it here takes it out of mManager without
    // a separate call.
    ASSERT_TRUE(other.AddDatabase(true, mHigh, 0));
    EXPECT_FALSE(mManager.IsDatabaseAdded(mHigh));
    // other is destroyed when the test body ends, before TearDown, so the database leaves it
    // first. The count of 1 shows that neither manager kept a reference.
    ASSERT_TRUE(mHigh->Attach(false, &other, false));
    EXPECT_FALSE(other.IsDatabaseAdded(mHigh));
    EXPECT_EQ(mHigh->GetRefCount(), 1);
}

TEST_F(ResourceManagerTest, AsynchronousRequestsAnswerFromTheCache) {
    ASSERT_TRUE(mManager.AddDatabase(true, mHigh, 0));
    int calls = 0;
    auto callback = [](uint32_t job, Resource* resource, void* context) {
        EXPECT_EQ(job, 0u);
        EXPECT_NE(resource, nullptr);
        ++*static_cast<int*>(context);
    };
    // Starts at 99 so that the check below proves the call wrote 0, even though it failed.
    uint32_t job = 99;
    Resource* resource = nullptr;
    EXPECT_FALSE(mManager.GetResourceAsync(&job, kShared, &resource, callback, &calls, 0))
        << "the binary factory does not load in the background";
    EXPECT_EQ(job, 0u);
    EXPECT_EQ(mHigh->GetOpenCount(kShared), 0);
    // A null output just loads the resource into the cache and leaves the test no reference to
    // release.
    ASSERT_TRUE(mManager.GetResource(kShared, nullptr));
    EXPECT_EQ(Load(kShared), "from the high one");
    ASSERT_TRUE(mManager.GetResourceAsync(&job, kShared, &resource, callback, &calls, 0));
    // The callback has already run when the call returns, with job 0, since no background work was
    // started. The total of 1 also shows that the refused request above never called it.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(DataOf(resource), "from the high one");
    resource->Release();
}

TEST_F(ResourceManagerTest, ManyThreadsShareOneManager) {
    ASSERT_TRUE(mManager.AddDatabase(true, mHigh, 5));
    ASSERT_TRUE(mManager.AddDatabase(true, mLow, 0));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Odd and even threads are out of step, so both keys are asked for at the same
                // time. The reference binds to one of the two constants without a copy, which is
                // why comparing addresses further down works.
                const ResourceKey& key = (i + t) % 2 ? kShared : kLowOnly;
                Resource* resource = nullptr;
                if (!mManager.GetResource(key, &resource)) {
                    ++wrong;
                    continue;
                }
                if (DataOf(resource) != (&key == &kShared ? "from the high one" : "only low")) ++wrong;
                // Released before the purge, so this thread's own reference does not keep the
                // entry cached. Each thread purges when i is 0, 16 and so on up to 192, which
                // forces reloads while others are reading.
                resource->Release();
                if (i % 16 == 0) mManager.PurgeCaches(nullptr, nullptr);
            }
        });
    }
    // Joining first makes the count final, and the threads use local variables of this test by
    // reference.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(ResourceManagerCompressors, SevenSlotsInOrder) {
    // Never compresses anything; it just remembers the allocator it was given, so the test can
    // check that registration passes on the manager's own.
    struct Dummy : Compression {
        int32_t Compress(const void*, int32_t, void*, int32_t, uint32_t) override { return -1; }
        int32_t Decompress(const void*, int32_t, void*, int32_t) override { return -1; }
        bool IsValid(const void*, int32_t) const override { return false; }
        const char* GetName() const override { return "Dummy"; }
        Compression* SetAllocator(Zazi::Allocator::ICoreAllocator* allocator) override {
            mAllocator = allocator;
            return this;
        }
        Zazi::Allocator::ICoreAllocator* mAllocator = nullptr;
    };
    Manager manager;
    Dummy codecs[8];
    // Fills the seven slots with ids 100 to 106, codec i under 100 + i. The eighth is refused
    // although its id is new.
    for (uint16_t i = 0; i < 7; ++i) ASSERT_TRUE(manager.RegisterCompressor(true, &codecs[i], 100 + i));
    EXPECT_FALSE(manager.RegisterCompressor(true, &codecs[7], 107));
    EXPECT_EQ(codecs[0].mAllocator, manager.GetAllocator());
    ASSERT_TRUE(manager.RegisterCompressor(false, &codecs[2], 102));
    EXPECT_EQ(manager.GetCompressor(102), nullptr);
    EXPECT_EQ(manager.GetCompressor(103), &codecs[3]);
    // Removing 102 closes the gap: 103 moves from index 2 + 1 to index 2, and the last slot
    // becomes null. That frees room for 107.
    EXPECT_EQ(manager.GetCompressorIds()[2], 103);
    EXPECT_EQ(manager.GetCompressors()[6], nullptr);
    EXPECT_TRUE(manager.RegisterCompressor(true, &codecs[7], 107));

    float threshold = 0.0f;
    EXPECT_EQ(manager.GetCompressionMode(&threshold), 2);
    EXPECT_FLOAT_EQ(threshold, 0.8f);
    // A threshold of zero changes the mode only and leaves the earlier 0.8 in place.
    manager.SetCompressionMode(1, 0.0f);
    EXPECT_EQ(manager.GetCompressionMode(&threshold), 1);
    EXPECT_FLOAT_EQ(threshold, 0.8f);
}

TEST(ResourceManagerCurrent, SetManagerReturnsThePreviousOne) {
    Manager first;
    Manager second;
    // The previous manager is kept and put back at the end, as the current one must not go on
    // pointing at a local object of this test.
    Manager* before = SetManager(&first);
    EXPECT_EQ(GetManager(), &first);
    EXPECT_EQ(SetManager(&second), &first);
    EXPECT_EQ(SetManager(before), &second);
}

} // namespace
