#pragma once
// The resource manager: turns resource keys into loaded resources. It keeps databases,
// factories (by type) and caches, each list highest priority first with equal priorities in
// the order they were added; names for keys and types; and a registry of extra compressors
// that packed files may use. Any thread may call it.
#include "data/resources/Factory.h"
#include "data/resources/ResourceKey.h"
#include "runtime/Mutex.h"
#include "runtime/ZoneObject.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::ResourceMan {

class Cache;
class Compression;
class Database;
class KeyFilter;
class Record;
class Resource;

using DatabaseList = std::vector<Database*, kelvstl::allocator<Database*>>;
using FactoryList = std::vector<Factory*, kelvstl::allocator<Factory*>>;
using CacheList = std::vector<Cache*, kelvstl::allocator<Cache*>>;

// Told that a record changed in a database; the key is the record's.
using ChangeCallback = void (*)(Database* database, const ResourceKey& key, void* context);

class Manager : public Allocator::ZoneObject {
public:
    static constexpr int32_t kMaxCompressors = 7;
    static constexpr int32_t kDefaultCompressionMode = 2;
    static constexpr float kDefaultCompressionThreshold = 0.8f;

    // A null allocator means the default one.
    explicit Manager(Allocator::ICoreAllocator* allocator = nullptr);
    virtual ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    virtual bool Init();
    // Shuts down and releases every cache, factory and database.
    virtual bool Shutdown();

    // Loading. A cached resource (under the alias key when one is given) is handed out first;
    // otherwise the database (default: the first holding the key) opens the record and the
    // factory (default: the highest-priority one of the key's type) builds the resource, which
    // is then offered to the caches. Resources come out with one reference for the caller.
    // Without a resource pointer the answer only tells whether the resource could be loaded.
    virtual bool GetResource(const ResourceKey& key, Resource** resource, intptr_t parameter = 0,
                             Database* database = nullptr, Factory* factory = nullptr,
                             const ResourceKey* aliasKey = nullptr);
    virtual bool GetCachedResource(const ResourceKey& key, Resource** resource, const ResourceKey* aliasKey = nullptr);
    // Nothing here loads in the background: a cached resource is handed out (and the callback
    // told at once); otherwise the factory's CreateResourceAsync decides. The job is always 0.
    virtual bool GetResourceAsync(uint32_t* job, const ResourceKey& key, Resource** resource, LoadCallback callback,
                                  void* context, int32_t priority, intptr_t parameter = 0,
                                  Database* database = nullptr, Factory* factory = nullptr,
                                  const ResourceKey* aliasKey = nullptr);
    virtual bool ReloadResource(const ResourceKey& key, Resource* resource, intptr_t parameter = 0,
                                Database* database = nullptr, Factory* factory = nullptr);
    virtual bool GetResourceUncached(const ResourceKey& key, Resource** resource, intptr_t parameter = 0,
                                     Database* database = nullptr, Factory* factory = nullptr,
                                     const ResourceKey* aliasKey = nullptr);
    // Writes the resource under the alias key or its own; the default database is the first
    // that already holds the key.
    virtual bool SaveResource(Resource* resource, intptr_t parameter = 0, Database* database = nullptr,
                              Factory* factory = nullptr, const ResourceKey* aliasKey = nullptr);
    // From the caches: the keys of cached resources (a resource in two caches counts twice);
    // otherwise the sum over the databases. Keys may be null to count only.
    virtual uint32_t GetKeyList(ResourceKeyList* keys, KeyFilter* filter, bool fromCaches);

    // Listeners are told in ascending order; equal orders keep the order of registration. The
    // filter stays the caller's. Removal matches callback and context.
    virtual bool RegisterChangeListener(bool add, ChangeCallback callback, void* context, KeyFilter* filter,
                                        int32_t order);

    // The factory gets Init and one reference per type it names. Removal takes out every entry
    // of the factory, shutting it down first when the manager held the only references.
    virtual bool RegisterFactory(bool add, Factory* factory, int32_t priority);
    // With a subtype other than kKeyNone, the first factory of the type that supports it.
    virtual Factory* FindFactory(uint32_t type, uint32_t subtype = kKeyNone);
    // Type kKeyNone lists every entry of every type. The list holds no references.
    virtual uint32_t GetFactoryList(FactoryList* list, uint32_t type);

    // Adding takes a reference and calls the database's Init and Attach; adding twice fails.
    // Removal detaches, shuts down a database the manager alone held, and releases it.
    virtual bool AddDatabase(bool add, Database* database, int32_t priority);
    virtual bool IsDatabaseAdded(Database* database);
    virtual bool SetDatabasePriority(Database* database, int32_t priority);
    // The first database, by priority, holding the key; null when none does.
    virtual Database* FindDatabase(const ResourceKey& key);
    // The databases holding the key, or all of them for a null key. No references are added.
    virtual uint32_t GetDatabaseList(DatabaseList* list, const ResourceKey* key);
    // Tells the listeners about each key whose highest-priority holder is the database (or
    // that no database holds any more).
    virtual void NotifyRecordsChanged(Database* database, const ResourceKeyList& keys);
    // Holds the database list still for the caller (true) or lets it go (false).
    virtual void LockDatabases(bool lock);

    // Adding takes a reference and calls Init; adding twice fails. Removal shuts down a cache
    // the manager alone held, and releases it.
    virtual bool AddCache(bool add, Cache* cache, int32_t priority);
    // The first cache, by priority, holding the key.
    virtual Cache* FindCacheFor(const ResourceKey& key);
    // The first cache holding the resource's key gets it; else, with add, the first that takes it.
    virtual bool CacheResource(Resource* resource, bool add);
    virtual bool CacheKeyRequest(const ResourceKey& key, bool flag);
    // One cache, or all of them when none is named.
    virtual void PurgeCaches(Cache* cache, KeyFilter* filter);
    virtual uint32_t GetCacheList(CacheList* list);

    // Up to kMaxCompressors compressors with their identifiers; the manager does not own them.
    virtual bool RegisterCompressor(bool add, Compression* compressor, uint16_t identifier);
    virtual Compression* GetCompressor(uint16_t identifier);
    // 0 never compresses with the registry, 1 takes the first compressor below the threshold
    // ratio, 2 the smallest result; others measure and store uncompressed.
    virtual int32_t GetCompressionMode(float* threshold);
    // A threshold of 0 means the default.
    virtual void SetCompressionMode(int32_t mode, float threshold);
    // Null-terminated, in registration order, parallel to GetCompressorIds.
    virtual Compression* const* GetCompressors();
    virtual const uint16_t* GetCompressorIds();

    // Parses group!instance.extension (group and extension optional) into a key and remembers
    // the name for it. False for a null or empty name.
    virtual bool ParseKey(ResourceKey* key, const char16_t* name, uint32_t defaultType, uint32_t defaultGroup);
    // A remembered name, else 0xGGGGGGGG!0xIIIIIIII followed by the type's name or number.
    virtual bool GetKeyName(const ResourceKey& key, kelvstl::string16* name);
    virtual bool SetKeyName(const ResourceKey& key, const char16_t* name);
    virtual bool RemoveKeyName(const ResourceKey& key);
    // Letter case is ignored for characters below 256; kKeyNone when no type has the name.
    virtual uint32_t GetTypeFromName(const char16_t* name);
    // Null for an unnamed type; valid until the name is removed.
    virtual const char16_t* GetTypeName(uint32_t type);
    // A named type keeps its name: the answer then tells whether the names are identical.
    virtual bool RegisterTypeName(uint32_t type, const char16_t* name);
    virtual bool RemoveTypeName(uint32_t type);

    Allocator::ICoreAllocator* GetAllocator() const { return mAllocator; }

    // FNV-1 over 16-bit characters, ASCII letters lower-cased: how names become key fields.
    static uint32_t HashName(const char16_t* text, size_t length);

private:
    struct ChangeListener {
        ChangeCallback mCallback;
        void* mContext;
        KeyFilter* mFilter;
        int32_t mOrder;
    };
    struct DatabaseEntry {
        Database* mDatabase;
        int32_t mPriority;
    };
    struct FactoryEntry {
        Factory* mFactory;
        int32_t mPriority;
    };
    struct CacheEntry {
        Cache* mCache;
        int32_t mPriority;
    };
    struct TypeName {
        kelvstl::string16 mName;
        uint64_t mSequence;
    };

    // Each returns its result with one added reference, or null.
    Database* AcquireDatabase(const ResourceKey& key, Database* given);
    Factory* AcquireFactory(uint32_t type, Factory* given);
    // Opens the key's record in the chosen database and hands it, with the chosen factory, to
    // transfer (a factory read or write); every reference taken is dropped again.
    using RecordTransfer = bool (*)(Factory* factory, Record* record, Resource* resource, intptr_t parameter,
                                    uint32_t type);
    bool TransferRecord(const ResourceKey& key, Resource* resource, intptr_t parameter, Database* database,
                        Factory* factory, int32_t access, int32_t disposition, RecordTransfer transfer);
    bool LoadResource(const ResourceKey& key, Resource** resource, intptr_t parameter, Database* database,
                      Factory* factory, const ResourceKey* aliasKey, bool cache);
    Database* FindDatabaseLocked(const ResourceKey& key);
    void ReleaseEverything(bool shutDown);

    bool mInitialised;
    Allocator::ICoreAllocator* mAllocator;
    kelvstl::vector<ChangeListener> mListeners;
    kelvstl::vector<DatabaseEntry> mDatabases;
    kelvstl::hash_map<uint32_t, kelvstl::vector<FactoryEntry>> mFactories;
    kelvstl::vector<CacheEntry> mCaches;
    Compression* mCompressors[kMaxCompressors + 1];
    uint16_t mCompressorIds[kMaxCompressors + 1];
    int32_t mCompressionMode;
    float mCompressionThreshold;
    kelvstl::hash_map<uint32_t, TypeName> mTypeNames;
    kelvstl::hash_map<ResourceKey, kelvstl::string16, ResourceKeyHash> mKeyNames;
    uint64_t mTypeNameSequence;
    Thread::Mutex mNamesMutex;
    Thread::Mutex mResourcesMutex;
    Thread::Mutex mDatabasesMutex;
    Thread::Mutex mFactoriesMutex;
};

// The process-wide current manager; neither call synchronises.
Manager* GetManager();
// Returns the previous manager.
Manager* SetManager(Manager* manager);

} // namespace Zazi::ResourceMan
