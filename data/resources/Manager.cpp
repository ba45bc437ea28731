/*
 * Finds, loads, saves and caches resources by key, and keeps the lists of caches, factories,
 * databases, change listeners, compressors and names that this work needs. A load asks the caches
 * first, then picks a database that can open the key's record and a factory for the key's type,
 * lets the factory build the resource, and offers the result to the caches. Separate mutexes guard
 * the caches, the databases with their listeners, the factories with their compressors, and the
 * names. Methods call each other while holding a lock, so one thread must be able to lock the same
 * mutex again. A load takes the resources mutex before the databases or factories mutex, and new
 * code must keep that order.
 */
#include "data/resources/Manager.h"

#include "data/io/IStream.h"
#include "data/resources/Cache.h"
#include "data/resources/Compression.h"
#include "data/resources/Database.h"
#include "data/resources/KeyFilter.h"
#include "data/resources/MutexLock.h"
#include "data/resources/Record.h"
#include "data/resources/Resource.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/Printf.h"

#include <algorithm>
#include <cstring>

namespace Zazi::ResourceMan {
namespace {

constexpr const char* kManagerTag = "ResourceMan/Manager";
constexpr const char* kTypeIdArrayTag = "ResourceMan/TypeIdArray";
// Factories with up to this many types are registered without a heap allocation.
constexpr uint32_t kTypeListStackCapacity = 8;

// Plain pointer set through SetManager; it holds no reference and does not keep the manager alive.
Manager* sCurrentManager = nullptr;

// Entries go before the first entry of lower priority, so equal priorities keep their order of
// addition.
template <typename Vector, typename Entry>
void InsertByPriority(Vector& entries, const Entry& entry) {
    // The search relies on the list already running from high to low priority. Adding priority 5
    // to 10, 5, 1 stops at the 1 and gives 10, 5, 5, 1. Lookups walk from the front, so the
    // highest priority is asked first.
    auto place = std::find_if(entries.begin(), entries.end(),
                              [&](const Entry& other) { return other.mPriority < entry.mPriority; });
    entries.insert(place, entry);
}

bool IsHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Expects a character that passed IsHexDigit, since whatever is neither a decimal digit nor a
// small letter is treated as A to F. For example, 'c' gives 99 - 97 + 10 = 12.
uint32_t HexDigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return static_cast<uint32_t>(c - u'0');
    if (c >= u'a' && c <= u'f') return static_cast<uint32_t>(c - u'a' + 10);
    return static_cast<uint32_t>(c - u'A' + 10);
}

// A field written as a number: "0x" followed by the digits, or the digits alone when they start
// with a decimal digit; 8 hexadecimal digits, or 16 where allowed (values past 32 bits give
// kKeyNone).
bool ParseNumber(const char16_t* text, size_t length, bool allowSixteenDigits, uint32_t* value) {
    // Eight characters is the shortest form that can succeed, and this test also makes the reads
    // of text[0] and text[1] below valid for empty or one-letter text.
    if (length < 8) return false;
    size_t start = 0;
    if (text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        start = 2;
    } else if (!(text[0] >= u'0' && text[0] <= u'9')) {
        // A bare number must start with a decimal digit, so a word such as "deadbeef" is left to
        // be hashed as a name.
        return false;
    }
    const size_t digits = length - start;
    // Counts digits without the prefix: "0x123456" passes the length test above but has only 6
    // digits and is refused here.
    if (digits != 8 && !(allowSixteenDigits && digits == 16)) return false;
    // Sixteen digits fill the 64 bits exactly, so the shifts lose nothing. "0x0000000012345678"
    // gives 0x12345678, while "0x0000000100000000" exceeds 32 bits and becomes kKeyNone.
    uint64_t result = 0;
    for (size_t i = start; i < length; ++i) {
        if (!IsHexDigit(text[i])) return false;
        result = (result << 4) | HexDigitValue(text[i]);
    }
    *value = result > 0xFFFFFFFFull ? kKeyNone : static_cast<uint32_t>(result);
    return true;
}

// The instance and group rule: the number after the last '_' when there is one, else the hash
// of the whole text.
uint32_t ParseNameField(const char16_t* text, size_t length, bool allowSixteenDigits) {
    // With no '_' this stays 0 and the whole text is tried as a number. "tree_0x00000010" gives
    // 16. For "tree_oak" the part "oak" is too short to be a number, so all of "tree_oak" is
    // hashed, not just the part.
    size_t partStart = 0;
    for (size_t i = length; i > 0; --i) {
        if (text[i - 1] == u'_') {
            partStart = i;
            break;
        }
    }
    uint32_t value = 0;
    if (ParseNumber(text + partStart, length - partStart, allowSixteenDigits, &value)) return value;
    return Manager::HashName(text, length);
}

// Folds more letters than HashName, which lowers A to Z only, so two names can compare equal here
// and still have different hashes.
char16_t LowerBelow256(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    // Latin-1 capitals, except the multiplication sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
    // 0xDF lies just past the range above because it is already a small letter.
    return c;
}

bool EqualIgnoringCase(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b) {
        // When one text is shorter, its terminator differs from the other's character, so the loop
        // ends here before reading past either end.
        if (LowerBelow256(*a) != LowerBelow256(*b)) return false;
        if (*a == 0) return true;
    }
}

size_t Length16(const char16_t* text) {
    size_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

void AppendAscii(kelvstl::string16& out, const char* text) {
    // Going through unsigned char keeps a char above 127 from being sign-extended into a large
    // 16-bit value.
    for (; *text; ++text) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
}

} // namespace

Manager* GetManager() { return sCurrentManager; }

// Hands back the previous manager so that a caller can restore it later; neither manager is
// initialised, shut down or released here.
Manager* SetManager(Manager* manager) {
    Manager* previous = sCurrentManager;
    sCurrentManager = manager;
    return previous;
}

// 32-bit FNV-1: multiply first, then XOR, with the product wrapping at 32 bits. It mixes in whole
// 16-bit units, not bytes. Empty text gives the start value 0x811C9DC5, and both "a" and "A" give
// 0x050C5D7E. Keys made from names depend on these exact steps, so changing them would break the
// match with stored keys.
uint32_t Manager::HashName(const char16_t* text, size_t length) {
    uint32_t hash = 0x811C9DC5u;
    for (size_t i = 0; i < length; ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        hash = (hash * 0x01000193u) ^ c;
    }
    return hash;
}

Manager::Manager(Allocator::ICoreAllocator* allocator)
    : mInitialised(false),
      mAllocator(allocator ? allocator : Allocator::GetDefaultAllocator()),
      mListeners(kelvstl::allocator<ChangeListener>(mAllocator, kManagerTag)),
      mDatabases(kelvstl::allocator<DatabaseEntry>(mAllocator, kManagerTag)),
      mFactories(kelvstl::allocator<std::pair<const uint32_t, kelvstl::vector<FactoryEntry>>>(mAllocator, kManagerTag)),
      mCaches(kelvstl::allocator<CacheEntry>(mAllocator, kManagerTag)),
      mCompressionMode(kDefaultCompressionMode),
      mCompressionThreshold(kDefaultCompressionThreshold),
      mTypeNames(kelvstl::allocator<std::pair<const uint32_t, TypeName>>(mAllocator, kManagerTag)),
      mKeyNames(kelvstl::allocator<std::pair<const ResourceKey, kelvstl::string16>>(mAllocator, kManagerTag)),
      mTypeNameSequence(0) {
    // The bound is inclusive because both arrays have one slot more than may be used. That spare
    // slot stays null and ends the list.
    for (int32_t i = 0; i <= kMaxCompressors; ++i) {
        mCompressors[i] = nullptr;
        mCompressorIds[i] = 0;
    }
}

// Only drops the references; the members' own Shutdown calls happen in Manager::Shutdown. After a
// Shutdown the lists are already empty, so this finds only what was added since.
Manager::~Manager() { ReleaseEverything(false); }

bool Manager::Init() {
    mInitialised = true;
    return true;
}

bool Manager::Shutdown() {
    // A second call, or a call without Init, does nothing and still reports success; whatever is
    // registered then waits for the destructor.
    if (!mInitialised) return true;
    mInitialised = false;
    ReleaseEverything(true);
    return true;
}

// Goes through caches, then factories, then databases, holding one of the three mutexes at a time.
// With shutDown false, nothing is told to shut down and only the manager's references go.
void Manager::ReleaseEverything(bool shutDown) {
    {
        MutexLock lock(mResourcesMutex);
        if (shutDown) {
            for (const CacheEntry& entry : mCaches) {
                // A count of 1 means the manager's reference is the last one. A cache that someone
                // else still holds is released without being shut down.
                if (entry.mCache->GetRefCount() == 1) entry.mCache->Shutdown();
            }
        }
        // The list is emptied before the releases, so code that runs because of a Release finds no
        // half-released entries in the manager. The clear is needed because a moved-from container
        // may hold anything.
        kelvstl::vector<CacheEntry> caches(std::move(mCaches));
        mCaches.clear();
        for (const CacheEntry& entry : caches) entry.mCache->Release();
    }
    {
        MutexLock lock(mFactoriesMutex);
        // A factory has an entry for each type it makes, so it can turn up several times.
        // Collecting it once here gives one Shutdown, while the loop further down releases once
        // per entry to match the AddRef calls. A factory with 3 types gets 1 Shutdown and 3
        // Releases.
        FactoryList distinct(kelvstl::allocator<Factory*>(mAllocator, kManagerTag));
        for (auto& [type, entries] : mFactories) {
            for (const FactoryEntry& entry : entries) {
                if (std::find(distinct.begin(), distinct.end(), entry.mFactory) == distinct.end()) {
                    distinct.push_back(entry.mFactory);
                }
            }
        }
        // Shutdown comes before the first Release, while the manager's references still keep the
        // factories alive.
        if (shutDown) {
            for (Factory* factory : distinct) factory->Shutdown();
        }
        auto factories = std::move(mFactories);
        mFactories.clear();
        for (auto& [type, entries] : factories) {
            for (const FactoryEntry& entry : entries) entry.mFactory->Release();
        }
    }
    {
        MutexLock lock(mDatabasesMutex);
        kelvstl::vector<DatabaseEntry> databases(std::move(mDatabases));
        mDatabases.clear();
        for (const DatabaseEntry& entry : databases) {
            // A database that outlives the manager must not keep pointing at it.
            entry.mDatabase->Attach(false, this, true);
            if (shutDown) entry.mDatabase->Shutdown();
            entry.mDatabase->Release();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Loading

Database* Manager::FindDatabaseLocked(const ResourceKey& key) {
    // The caller must hold mDatabasesMutex. The null record pointer makes this a test of whether
    // the key can be opened for reading. The first database in priority order that says yes wins,
    // and no reference is added to it.
    for (const DatabaseEntry& entry : mDatabases) {
        if (entry.mDatabase->OpenRecord(key, nullptr, IO::AccessRead, IO::DefaultDisposition, kOpenDecode, nullptr)) {
            return entry.mDatabase;
        }
    }
    return nullptr;
}

// The reference is taken under the lock, so the database stays alive if another thread removes it
// during the load. A given database is used as it is, without checking that it was added or holds
// the key, and it is referenced too, so callers release the result in both cases.
Database* Manager::AcquireDatabase(const ResourceKey& key, Database* given) {
    MutexLock lock(mDatabasesMutex);
    Database* database = given ? given : FindDatabaseLocked(key);
    if (database) database->AddRef();
    return database;
}

Factory* Manager::AcquireFactory(uint32_t type, Factory* given) {
    // A factory the caller hands in stays the caller's: it may live on the caller's stack.
    if (given) return given;
    // The lock spans both the search and the AddRef, as FindFactory returns a pointer without a
    // reference. Callers must release the result only when it differs from the factory they passed
    // in.
    MutexLock lock(mFactoriesMutex);
    Factory* factory = FindFactory(type, kKeyNone);
    if (factory) factory->AddRef();
    return factory;
}

// Shared path of GetResource and GetResourceUncached. On success the reference made by the factory
// passes to the caller through resource.
bool Manager::LoadResource(const ResourceKey& key, Resource** resource, intptr_t parameter, Database* database,
                           Factory* factory, const ResourceKey* aliasKey, bool cache) {
    Database* chosenDatabase = AcquireDatabase(key, database);
    if (!chosenDatabase) return false;
    Factory* chosenFactory = AcquireFactory(key.mType, factory);
    bool result = chosenFactory != nullptr;
    // With a null resource nothing is loaded: the result only says that a database and a factory
    // were found.
    if (result && resource) {
        Record* record = nullptr;
        Resource* created = nullptr;
        // The order matters: the factory runs only with an opened record, and a factory that
        // reports success but leaves created null still counts as a failure.
        result = chosenDatabase->OpenRecord(key, &record, IO::AccessRead, IO::OpenExisting, kOpenDecode, nullptr) &&
                 chosenFactory->CreateResource(record, &created, parameter, key.mType) && created;
        if (record) record->Release();
        if (result) {
            // The alias must be set before caching, because CacheResource files the resource under
            // the key it carries at that moment.
            if (aliasKey) created->SetKey(*aliasKey);
            // The result is ignored on purpose of the flow: a resource that no cache takes is
            // still returned to the caller.
            if (cache) CacheResource(created, true);
            *resource = created;
        } else if (created) {
            created->Release();
        }
    }
    if (chosenFactory && chosenFactory != factory) chosenFactory->Release();
    chosenDatabase->Release();
    return result;
}

bool Manager::GetResource(const ResourceKey& key, Resource** resource, intptr_t parameter, Database* database,
                          Factory* factory, const ResourceKey* aliasKey) {
    // Held through the whole load, so when two threads ask for the same uncached key, the second
    // waits and can then find the first one's resource in a cache.
    MutexLock lock(mResourcesMutex);
    if (resource) *resource = nullptr;
    // The caches know the resource by its alias, the databases by its real key. With key A and
    // alias B, the caches are asked for B, and on a miss record A is read and its resource is
    // named B.
    const ResourceKey& lookup = aliasKey ? *aliasKey : key;
    for (const CacheEntry& entry : mCaches) {
        // Loads that finish in the background would be waited for here; nothing here starts
        // one, so a cached resource is always complete.
        if (entry.mCache->Get(lookup, resource)) return true;
    }
    return LoadResource(key, resource, parameter, database, factory, aliasKey, true);
}

// Cache-only lookup: a miss returns false and leaves *resource null, with no database asked.
bool Manager::GetCachedResource(const ResourceKey& key, Resource** resource, const ResourceKey* aliasKey) {
    MutexLock lock(mResourcesMutex);
    if (resource) *resource = nullptr;
    const ResourceKey& lookup = aliasKey ? *aliasKey : key;
    for (const CacheEntry& entry : mCaches) {
        if (entry.mCache->Get(lookup, resource)) return true;
    }
    return false;
}

bool Manager::GetResourceAsync(uint32_t* job, const ResourceKey& key, Resource** resource, LoadCallback callback,
                               void* context, int32_t priority, intptr_t parameter, Database* database,
                               Factory* factory, const ResourceKey* aliasKey) {
    if (job) *job = 0;
    if (resource) *resource = nullptr;
    MutexLock lock(mResourcesMutex);
    const ResourceKey& lookup = aliasKey ? *aliasKey : key;
    for (const CacheEntry& entry : mCaches) {
        Resource* cached = nullptr;
        if (entry.mCache->Get(lookup, &cached)) {
            // For a cached resource the callback runs before this method returns, with job number
            // 0 and with mResourcesMutex held. It comes before the Release below, so the resource
            // is still referenced while the callback uses it.
            if (callback) callback(0, cached, context);
            // The reference obtained from Get goes to the caller, or is dropped when the caller
            // wants no pointer.
            if (resource) *resource = cached;
            else cached->Release();
            return true;
        }
    }
    Database* chosenDatabase = AcquireDatabase(key, database);
    if (!chosenDatabase) return false;
    Factory* chosenFactory = AcquireFactory(key.mType, factory);
    bool result = false;
    if (chosenFactory) {
        Record* record = nullptr;
        if (chosenDatabase->OpenRecord(key, &record, IO::AccessRead, IO::OpenExisting, kOpenDecode, nullptr)) {
            Resource* created = nullptr;
            // Unlike LoadResource, the manager does not set the alias itself; it passes it to the
            // factory together with the callback, the priority and the job pointer.
            result = chosenFactory->CreateResourceAsync(job, priority, record, &created, callback, context, parameter,
                                                        key.mType, aliasKey) &&
                     created;
            record->Release();
            if (result) {
                // Caching comes before the reference is handed over or dropped, so created is
                // still held by this method while the caches take it.
                CacheResource(created, true);
                if (resource) *resource = created;
                else created->Release();
            } else if (created) {
                created->Release();
            }
        }
        if (chosenFactory != factory) chosenFactory->Release();
    }
    chosenDatabase->Release();
    return result;
}

// Common frame for ReloadResource and SaveResource: finds both helpers, opens the record, runs
// transfer and gives everything back. The result is false if a step before transfer fails,
// otherwise what transfer returns.
bool Manager::TransferRecord(const ResourceKey& key, Resource* resource, intptr_t parameter, Database* database,
                             Factory* factory, int32_t access, int32_t disposition, RecordTransfer transfer) {
    Database* chosenDatabase = AcquireDatabase(key, database);
    if (!chosenDatabase) return false;
    Factory* chosenFactory = AcquireFactory(key.mType, factory);
    bool result = false;
    if (chosenFactory) {
        Record* record = nullptr;
        if (chosenDatabase->OpenRecord(key, &record, access, disposition, kOpenDecode, nullptr)) {
            result = transfer(chosenFactory, record, resource, parameter, key.mType);
            record->Release();
        }
        if (chosenFactory != factory) chosenFactory->Release();
    }
    chosenDatabase->Release();
    return result;
}

bool Manager::ReloadResource(const ResourceKey& key, Resource* resource, intptr_t parameter, Database* database,
                             Factory* factory) {
    if (!resource) return false;
    // Reads into the existing object, so those who hold a pointer to it see the new contents. The
    // caches are not consulted, and the record comes from key, whatever key the resource itself
    // carries.
    return TransferRecord(key, resource, parameter, database, factory, IO::AccessRead, IO::OpenExisting,
                          [](Factory* f, Record* r, Resource* res, intptr_t p, uint32_t type) {
                              return f->ReadResource(r, res, p, type);
                          });
}

bool Manager::GetResourceUncached(const ResourceKey& key, Resource** resource, intptr_t parameter,
                                  Database* database, Factory* factory, const ResourceKey* aliasKey) {
    if (resource) *resource = nullptr;
    return LoadResource(key, resource, parameter, database, factory, aliasKey, false);
}

bool Manager::SaveResource(Resource* resource, intptr_t parameter, Database* database, Factory* factory,
                           const ResourceKey* aliasKey) {
    if (!resource) return false;
    // The alias replaces the resource's own key altogether, so its type also decides which factory
    // writes the record.
    const ResourceKey key = aliasKey ? *aliasKey : resource->GetKey();
    // Without a given database, AcquireDatabase picks the first one where the key can already be
    // read. A key that is in no database yet can therefore be saved only by passing the database.
    return TransferRecord(key, resource, parameter, database, factory, IO::AccessReadWrite, IO::CreateAlways,
                          [](Factory* f, Record* r, Resource* res, intptr_t p, uint32_t type) {
                              return f->WriteResource(res, r, p, type);
                          });
}

// A null keys list gives just the count. Counts are added up per cache or per database with no
// check for repeats between them.
uint32_t Manager::GetKeyList(ResourceKeyList* keys, KeyFilter* filter, bool fromCaches) {
    uint32_t count = 0;
    if (fromCaches) {
        MutexLock lock(mResourcesMutex);
        ResourceList resources(kelvstl::allocator<Resource*>(mAllocator, kManagerTag));
        for (const CacheEntry& entry : mCaches) {
            // The pointers left from the previous cache have been released already, so they must
            // go before List fills the list again; otherwise they would be released twice.
            resources.clear();
            count += entry.mCache->List(&resources, filter);
            for (Resource* resource : resources) {
                if (keys) keys->push_back(resource->GetKey());
                resource->Release();
            }
        }
        return count;
    }
    MutexLock lock(mDatabasesMutex);
    for (const DatabaseEntry& entry : mDatabases) count += entry.mDatabase->GetKeyList(keys, filter);
    return count;
}

// ---------------------------------------------------------------------------------------------
// Change listeners

bool Manager::RegisterChangeListener(bool add, ChangeCallback callback, void* context, KeyFilter* filter,
                                     int32_t order) {
    if (!callback) return false;
    MutexLock lock(mDatabasesMutex);
    if (add) {
        // Listeners run from low to high order, the reverse of the priority lists. Adding order 3
        // to 1, 3, 7 puts it just before the 7, behind the equal one.
        auto place = std::find_if(mListeners.begin(), mListeners.end(),
                                  [&](const ChangeListener& other) { return other.mOrder > order; });
        mListeners.insert(place, ChangeListener{callback, context, filter, order});
        return true;
    }
    // Removal looks at callback and context only; filter and order are ignored. A pair that was
    // added twice needs two removals, as one entry goes per call.
    auto found = std::find_if(mListeners.begin(), mListeners.end(), [&](const ChangeListener& other) {
        return other.mCallback == callback && other.mContext == context;
    });
    if (found == mListeners.end()) return false;
    mListeners.erase(found);
    return true;
}

void Manager::NotifyRecordsChanged(Database* database, const ResourceKeyList& keys) {
    if (!database) return;
    MutexLock lock(mDatabasesMutex);
    // Changes are reported only for databases that are in the manager's list.
    if (!IsDatabaseAdded(database)) return;
    // A copy, since a callback may register or remove listeners while the lock is let go.
    kelvstl::vector<ChangeListener> listeners(mListeners);
    for (const ChangeListener& listener : listeners) {
        for (const ResourceKey& key : keys) {
            // A change is reported only if this database is the one a lookup would reach. If A
            // with priority 10 and B with priority 5 both hold a key, a change in B is skipped
            // because A hides it. When no database holds the key any more, as after a removal, the
            // listener is still told.
            Database* holder = FindDatabaseLocked(key);
            if (holder && holder != database) continue;
            if (listener.mFilter && !listener.mFilter->Accept(key)) continue;
            // The callback runs without this lock, so other threads can use the databases
            // meanwhile. It must be taken again afterwards, because the next FindDatabaseLocked
            // needs it and the MutexLock will unlock it at the end.
            mDatabasesMutex.Unlock();
            listener.mCallback(database, key, listener.mContext);
            mDatabasesMutex.Lock();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Factories

bool Manager::RegisterFactory(bool add, Factory* factory, int32_t priority) {
    if (!factory) return false;
    if (add) {
        // Init comes before the factory is asked for its types.
        factory->Init();
        // This first call only asks for the number of types; the second one, below, fills the
        // array.
        const uint32_t count = factory->GetTypeList(nullptr, 0);
        if (count == 0) return false;
        uint32_t stackTypes[kTypeListStackCapacity];
        uint32_t* types = stackTypes;
        if (count > kTypeListStackCapacity) {
            types = static_cast<uint32_t*>(mAllocator->Alloc(count * sizeof(uint32_t), kTypeIdArrayTag, 0));
            if (!types) return false;
        }
        // The second answer is capped at the first, since the array has room for count entries
        // only.
        const uint32_t stored = std::min(factory->GetTypeList(types, count), count);
        {
            MutexLock lock(mFactoriesMutex);
            for (uint32_t i = 0; i < stored; ++i) {
                auto [place, inserted] = mFactories.try_emplace(
                    types[i], kelvstl::vector<FactoryEntry>(kelvstl::allocator<FactoryEntry>(mAllocator, kManagerTag)));
                (void)inserted;
                // One entry and one reference per type. Adding the same factory again is not
                // refused: with 2 types, two additions make 4 entries and 4 references, and a
                // single removal takes away all 4.
                InsertByPriority(place->second, FactoryEntry{factory, priority});
                factory->AddRef();
            }
        }
        if (types != stackTypes) mAllocator->Free(types, count * sizeof(uint32_t));
        return stored > 0;
    }

    MutexLock lock(mFactoriesMutex);
    int32_t entries = 0;
    for (auto& [type, list] : mFactories) {
        entries += static_cast<int32_t>(
            std::count_if(list.begin(), list.end(), [&](const FactoryEntry& e) { return e.mFactory == factory; }));
    }
    if (entries == 0) return false;
    // If the count is no higher than the manager's own entries, nobody else holds the factory, so
    // it is shut down while those references still keep it alive.
    if (factory->GetRefCount() <= entries) factory->Shutdown();
    for (auto it = mFactories.begin(); it != mFactories.end();) {
        auto& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const FactoryEntry& e) { return e.mFactory == factory; }),
                   list.end());
        // Types left without a factory are dropped from the map; erase returns the next position,
        // so the loop carries on correctly.
        it = list.empty() ? mFactories.erase(it) : std::next(it);
    }
    // Released last, once per removed entry. The final Release may destroy the factory, so it must
    // not be touched after this loop.
    for (int32_t i = 0; i < entries; ++i) factory->Release();
    return true;
}

Factory* Manager::FindFactory(uint32_t type, uint32_t subtype) {
    MutexLock lock(mFactoriesMutex);
    auto found = mFactories.find(type);
    if (found == mFactories.end() || found->second.empty()) return nullptr;
    // With kKeyNone as the subtype the highest priority factory is taken unasked; with another
    // subtype the factories are asked in priority order. The returned pointer carries no added
    // reference.
    if (subtype == kKeyNone) return found->second.front().mFactory;
    for (const FactoryEntry& entry : found->second) {
        if (entry.mFactory->Supports(type, subtype)) return entry.mFactory;
    }
    return nullptr;
}

uint32_t Manager::GetFactoryList(FactoryList* list, uint32_t type) {
    MutexLock lock(mFactoriesMutex);
    uint32_t count = 0;
    for (auto& [entryType, entries] : mFactories) {
        // With kKeyNone as the type the whole map is listed, and a factory then appears once for
        // each of its entries. No references are added.
        if (type != kKeyNone && entryType != type) continue;
        for (const FactoryEntry& entry : entries) {
            if (list) list->push_back(entry.mFactory);
            ++count;
        }
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// Databases

bool Manager::AddDatabase(bool add, Database* database, int32_t priority) {
    if (!database) return false;
    if (add) {
        {
            MutexLock lock(mDatabasesMutex);
            if (IsDatabaseAdded(database)) return false;
            database->AddRef();
            InsertByPriority(mDatabases, DatabaseEntry{database, priority});
        }
        // Init and Attach run after the lock is let go, but the entry is already in the list, so
        // lookups from other threads can reach the database from that point on. The result is that
        // of Attach.
        database->Init();
        return database->Attach(true, this, true);
    }

    if (!IsDatabaseAdded(database)) return false;
    // Detached while the manager still holds its reference, and outside the lock.
    database->Attach(false, this, true);
    bool soleHolder = false;
    {
        MutexLock lock(mDatabasesMutex);
        auto found = std::find_if(mDatabases.begin(), mDatabases.end(),
                                  [&](const DatabaseEntry& e) { return e.mDatabase == database; });
        // Checked again because the lock was free after the first test and another thread may have
        // removed the database in between.
        if (found == mDatabases.end()) return false;
        mDatabases.erase(found);
        // Read after the entry is gone from the list, so no new lookup can take a reference
        // through the manager. Shutdown then runs outside the lock, before the last Release.
        soleHolder = database->GetRefCount() == 1;
    }
    if (soleHolder) database->Shutdown();
    database->Release();
    return true;
}

bool Manager::IsDatabaseAdded(Database* database) {
    MutexLock lock(mDatabasesMutex);
    return std::any_of(mDatabases.begin(), mDatabases.end(),
                       [&](const DatabaseEntry& e) { return e.mDatabase == database; });
}

bool Manager::SetDatabasePriority(Database* database, int32_t priority) {
    MutexLock lock(mDatabasesMutex);
    auto found = std::find_if(mDatabases.begin(), mDatabases.end(),
                              [&](const DatabaseEntry& e) { return e.mDatabase == database; });
    if (found == mDatabases.end()) return false;
    // An unchanged priority keeps the database's place among equals. With A 5, B 5, C 3, setting A
    // to 5 changes nothing, while setting C to 5 puts it behind B. The reference count stays as it
    // is, since the entry is only moved.
    if (found->mPriority != priority) {
        mDatabases.erase(found);
        InsertByPriority(mDatabases, DatabaseEntry{database, priority});
    }
    return true;
}

// The pointer comes back without a reference of its own; loads go through AcquireDatabase for that
// reason.
Database* Manager::FindDatabase(const ResourceKey& key) {
    MutexLock lock(mDatabasesMutex);
    return FindDatabaseLocked(key);
}

uint32_t Manager::GetDatabaseList(DatabaseList* list, const ResourceKey* key) {
    MutexLock lock(mDatabasesMutex);
    uint32_t count = 0;
    for (const DatabaseEntry& entry : mDatabases) {
        // With a key, only the databases that can open it for reading are listed and counted; a
        // null key lists them all.
        if (key && !entry.mDatabase->OpenRecord(*key, nullptr, IO::AccessRead, IO::DefaultDisposition, kOpenDecode,
                                                nullptr)) {
            continue;
        }
        if (list) list->push_back(entry.mDatabase);
        ++count;
    }
    return count;
}

// Lets a caller keep the database list unchanged over several calls. Each lock needs a matching
// unlock from the same thread.
void Manager::LockDatabases(bool lock) {
    if (lock) mDatabasesMutex.Lock();
    else mDatabasesMutex.Unlock();
}

// ---------------------------------------------------------------------------------------------
// Caches

bool Manager::AddCache(bool add, Cache* cache, int32_t priority) {
    if (!cache) return false;
    MutexLock lock(mResourcesMutex);
    auto found =
        std::find_if(mCaches.begin(), mCaches.end(), [&](const CacheEntry& e) { return e.mCache == cache; });
    if (add) {
        // A cache can be in the list once only, so the manager holds exactly one reference to it.
        // The test for a count of 1 on removal depends on that.
        if (found != mCaches.end()) return false;
        cache->AddRef();
        InsertByPriority(mCaches, CacheEntry{cache, priority});
        cache->Init();
        return true;
    }
    if (found == mCaches.end()) return false;
    // Shutdown must come before the Release below, which gives up the last reference in this case.
    if (cache->GetRefCount() == 1) cache->Shutdown();
    mCaches.erase(found);
    cache->Release();
    return true;
}

Cache* Manager::FindCacheFor(const ResourceKey& key) {
    MutexLock lock(mResourcesMutex);
    for (const CacheEntry& entry : mCaches) {
        // The null pointer asks only whether the key is there, so no reference comes back with the
        // answer.
        if (entry.mCache->Get(key, nullptr)) return entry.mCache;
    }
    return nullptr;
}

bool Manager::CacheResource(Resource* resource, bool add) {
    if (!resource) return false;
    MutexLock lock(mResourcesMutex);
    for (const CacheEntry& entry : mCaches) {
        // A cache that already has the key handles the request, even if one of higher priority has
        // room, so the same key does not end up in two caches. Its answer is final.
        if (entry.mCache->Get(resource->GetKey(), nullptr)) return entry.mCache->Put(resource, add);
    }
    // With add false there is nothing left to do, as no cache has the key.
    if (!add) return false;
    for (const CacheEntry& entry : mCaches) {
        // For a new key the caches are tried in priority order until one accepts.
        if (entry.mCache->Put(resource, true)) return true;
    }
    return false;
}

bool Manager::CacheKeyRequest(const ResourceKey& key, bool flag) {
    MutexLock lock(mResourcesMutex);
    for (const CacheEntry& entry : mCaches) {
        // The first cache that accepts the request ends the search; later ones are not told.
        if (entry.mCache->RequestKey(key, flag)) return true;
    }
    return false;
}

void Manager::PurgeCaches(Cache* cache, KeyFilter* filter) {
    MutexLock lock(mResourcesMutex);
    if (cache) {
        // A given cache is purged whether or not it is in the manager's list.
        cache->Purge(filter);
        return;
    }
    for (const CacheEntry& entry : mCaches) entry.mCache->Purge(filter);
}

uint32_t Manager::GetCacheList(CacheList* list) {
    MutexLock lock(mResourcesMutex);
    if (list) {
        for (const CacheEntry& entry : mCaches) list->push_back(entry.mCache);
    }
    // The count is returned even when list is null, and the listed pointers carry no added
    // references.
    return static_cast<uint32_t>(mCaches.size());
}

// ---------------------------------------------------------------------------------------------
// Compressors

bool Manager::RegisterCompressor(bool add, Compression* compressor, uint16_t identifier) {
    // Compressors share the factories mutex. No reference is taken, so the caller must keep a
    // compressor alive until it has been removed.
    if (!compressor) return false;
    MutexLock lock(mFactoriesMutex);
    if (add) {
        for (int32_t i = 0; i < kMaxCompressors; ++i) {
            if (!mCompressors[i]) {
                mCompressors[i] = compressor;
                mCompressorIds[i] = identifier;
                compressor->SetAllocator(mAllocator);
                return true;
            }
        }
        // All usable slots are taken; the spare last slot must stay null.
        return false;
    }
    for (int32_t i = 0; i < kMaxCompressors; ++i) {
        if (mCompressors[i] == compressor) {
            // Later entries move down one place, so the list has no gap: A, B, C without A becomes
            // B, C, null. The last step reads index kMaxCompressors, which is the spare slot. Both
            // arrays must shift together, since an identifier belongs to the compressor at the
            // same index.
            for (int32_t j = i; j < kMaxCompressors; ++j) {
                mCompressors[j] = mCompressors[j + 1];
                mCompressorIds[j] = mCompressorIds[j + 1];
            }
            mCompressors[kMaxCompressors] = nullptr;
            mCompressorIds[kMaxCompressors] = 0;
            return true;
        }
    }
    return false;
}

Compression* Manager::GetCompressor(uint16_t identifier) {
    MutexLock lock(mFactoriesMutex);
    // Stops at the first null, which works because removal closes gaps. If two compressors share
    // an identifier, the one in the earlier slot is found.
    for (int32_t i = 0; i < kMaxCompressors && mCompressors[i]; ++i) {
        if (mCompressorIds[i] == identifier) return mCompressors[i];
    }
    return nullptr;
}

int32_t Manager::GetCompressionMode(float* threshold) {
    if (threshold) *threshold = mCompressionThreshold;
    return mCompressionMode;
}

void Manager::SetCompressionMode(int32_t mode, float threshold) {
    mCompressionMode = mode;
    // A threshold of exactly 0 selects the default, so 0 itself cannot be set.
    mCompressionThreshold = threshold == 0.0f ? kDefaultCompressionThreshold : threshold;
}

// Gives out the live array, which ends at the first null pointer. Entry i belongs to entry i of
// GetCompressorIds, and a removal shifts both.
Compression* const* Manager::GetCompressors() { return mCompressors; }

const uint16_t* Manager::GetCompressorIds() { return mCompressorIds; }

// ---------------------------------------------------------------------------------------------
// Names

bool Manager::ParseKey(ResourceKey* key, const char16_t* name, uint32_t defaultType, uint32_t defaultGroup) {
    if (!key || !name || name[0] == 0) return false;
    const size_t length = Length16(name);

    // The first dot ends the instance, so "a.b.c" has the instance "a" and the type text "b.c".
    // Without a dot the instance runs to the end.
    size_t dot = length;
    for (size_t i = 0; i < length; ++i) {
        if (name[i] == u'.') {
            dot = i;
            break;
        }
    }
    // Only a '!' before the dot separates a group; in "a.b!c" it is part of the type text.
    size_t bang = dot;
    for (size_t i = 0; i < dot; ++i) {
        if (name[i] == u'!') {
            bang = i;
            break;
        }
    }
    const bool hasGroup = bang < dot;
    const size_t instanceStart = hasGroup ? bang + 1 : 0;

    ResourceKey result;
    const size_t instanceLength = dot - instanceStart;
    // Sixteen digits are allowed for the instance only. A group written that way is not read as a
    // number and gets hashed.
    result.mInstance = instanceLength == 0 ? kKeyNone : ParseNameField(name + instanceStart, instanceLength, true);

    // A missing group and an empty one differ: "tree.png" takes defaultGroup, while "!tree.png"
    // gives kKeyNone.
    if (!hasGroup) result.mGroup = defaultGroup;
    else if (bang == 0) result.mGroup = kKeyNone;
    else result.mGroup = ParseNameField(name, bang, false);

    // A non-zero defaultType wins over whatever extension the name has.
    if (defaultType != 0) {
        result.mType = defaultType;
    } else if (dot >= length || dot + 1 == length) {
        result.mType = kKeyNone;
    } else {
        const char16_t* extension = name + dot + 1;
        const size_t extensionLength = length - dot - 1;
        uint32_t value = 0;
        if (ParseNumber(extension, extensionLength, false, &value)) {
            result.mType = value;
        } else {
            // A registered type name takes precedence over the hash. The extension reaches to the
            // end of name, so it is already zero-terminated as GetTypeFromName needs.
            result.mType = GetTypeFromName(extension);
            if (result.mType == kKeyNone) result.mType = HashName(extension, extensionLength);
        }
    }

    *key = result;
    // Remembers the text so that GetKeyName can return it. If another spelling gives the same key,
    // the later text replaces the earlier one.
    SetKeyName(result, name);
    return true;
}

bool Manager::GetKeyName(const ResourceKey& key, kelvstl::string16* name) {
    if (!name) return false;
    MutexLock lock(mNamesMutex);
    auto found = mKeyNames.find(key);
    if (found != mKeyNames.end()) {
        name->assign(found->second.data(), found->second.size());
        return true;
    }
    char prefix[32];
    // Takes 22 characters and the terminator, which fits in 32. This fallback means that true does
    // not prove a name was recorded. With the type written as a number, ParseKey without a default
    // type turns the text back into the same key.
    StdC::Snprintf(prefix, sizeof(prefix), "0x%08x!0x%08x.", key.mGroup, key.mInstance);
    name->clear();
    AppendAscii(*name, prefix);
    auto type = mTypeNames.find(key.mType);
    if (type != mTypeNames.end()) {
        name->append(type->second.mName.data(), type->second.mName.size());
    } else {
        char number[16];
        StdC::Snprintf(number, sizeof(number), "0x%08x", key.mType);
        AppendAscii(*name, number);
    }
    return true;
}

bool Manager::SetKeyName(const ResourceKey& key, const char16_t* name) {
    if (!name) return false;
    MutexLock lock(mNamesMutex);
    auto [place, inserted] =
        mKeyNames.try_emplace(key, kelvstl::string16(kelvstl::allocator<char16_t>(mAllocator, kManagerTag)));
    (void)inserted;
    // Overwrites an existing name, so the last one set counts, unlike RegisterTypeName, where the
    // first one stays.
    place->second.assign(name, Length16(name));
    return true;
}

bool Manager::RemoveKeyName(const ResourceKey& key) {
    MutexLock lock(mNamesMutex);
    return mKeyNames.erase(key) != 0;
}

uint32_t Manager::GetTypeFromName(const char16_t* name) {
    if (!name) return kKeyNone;
    MutexLock lock(mNamesMutex);
    uint32_t result = kKeyNone;
    uint64_t firstSequence = UINT64_MAX;
    for (const auto& [type, typeName] : mTypeNames) {
        // Several types can share a name, and the map's order says nothing about age, so the
        // lowest sequence number decides. If type 5 was registered as "png" and then type 2 as
        // "PNG", both spellings give 5.
        if (typeName.mSequence < firstSequence && EqualIgnoringCase(typeName.mName.c_str(), name)) {
            result = type;
            firstSequence = typeName.mSequence;
        }
    }
    return result;
}

const char16_t* Manager::GetTypeName(uint32_t type) {
    MutexLock lock(mNamesMutex);
    auto found = mTypeNames.find(type);
    // The pointer leads into the stored entry and must not be used after RemoveTypeName for this
    // type.
    return found == mTypeNames.end() ? nullptr : found->second.mName.c_str();
}

bool Manager::RegisterTypeName(uint32_t type, const char16_t* name) {
    if (!name) return false;
    MutexLock lock(mNamesMutex);
    auto found = mTypeNames.find(type);
    // An existing name is not replaced. The result is true only for the same spelling, compared
    // with case, so "PNG" after "png" gives false.
    if (found != mTypeNames.end()) return found->second.mName == name;
    TypeName entry{kelvstl::string16(name, kelvstl::allocator<char16_t>(mAllocator, kManagerTag)),
                   mTypeNameSequence++};
    mTypeNames.emplace(type, std::move(entry));
    return true;
}

bool Manager::RemoveTypeName(uint32_t type) {
    MutexLock lock(mNamesMutex);
    return mTypeNames.erase(type) != 0;
}

} // namespace Zazi::ResourceMan
