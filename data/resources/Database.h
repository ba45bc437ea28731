#pragma once
// A store of records addressed by resource keys, searched by the resource manager in priority
// order. The packed resource file is the one kind built here.
#include "data/resources/ResourceKey.h"
#include "runtime/RefCounted.h"
#include "runtime/ZoneObject.h"

#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::ResourceMan {

class KeyFilter;
class Manager;
class Record;

// OpenRecord flags, a bit set.
constexpr uint32_t kOpenDecode = 1;          // the decompressed content, not the stored bytes
constexpr uint32_t kOpenStreamFromFile = 2;  // a read record streams from the file even when small

// Where and how a record is stored, as OpenRecord reports it.
struct RecordInfo {
    uint32_t mOffset = 0;
    uint32_t mDiskSize = 0;
    uint32_t mMemorySize = 0;
    uint16_t mCompressionId = 0;
};

class Database : public Allocator::ZoneObject, public COM::IUnknown32 {
public:
    ~Database() override;

    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual uint32_t GetDatabaseType() const = 0;
    int32_t AddRef() override = 0;
    // The release that brings the count to 0 destroys the database.
    int32_t Release() override = 0;
    virtual int32_t GetRefCount() const = 0;
    void* AsInterface(uint32_t id) override = 0;
    // Takes (true) or gives back (false) the database's index lock.
    virtual bool Lock(bool lock) = 0;
    // Access: IO::AccessRead, IO::AccessWrite or both; dispositions as for files.
    virtual bool Open(int32_t access, int32_t disposition, bool remember) = 0;
    // False when written data could not be committed; the database is closed either way.
    virtual bool Close() = 0;
    // 0 when closed.
    virtual int32_t GetAccessFlags() const = 0;
    // False when written data could not be committed.
    virtual bool Flush() = 0;
    // Empty when none is set.
    virtual const char16_t* GetLocation() const = 0;
    // Only while closed.
    virtual bool SetLocation(const char16_t* path) = 0;
    // Appends the keys the filter accepts (all without one); returns how many.
    virtual uint32_t GetKeyList(ResourceKeyList* keys, KeyFilter* filter) = 0;
    // With a null record pointer only tells whether the key exists (and fills the information).
    // A record is given out with one reference for the caller.
    virtual bool OpenRecord(const ResourceKey& key, Record** record, int32_t access, int32_t disposition,
                            uint32_t flags, RecordInfo* info) = 0;
    virtual int32_t GetOpenCount(const ResourceKey& key) = 0;
    virtual bool CloseRecord(Record* record) = 0;
    virtual bool DeleteRecord(const ResourceKey& key) = 0;
    // A word of the stored header that identifies the build of the data; 0 here.
    virtual uint32_t GetHeaderStamp() const;
    // Called by the manager with fromManager true when it adds or removes the database; called
    // by others with fromManager false, it asks the manager to do so.
    virtual bool Attach(bool add, Manager* manager, bool fromManager) = 0;
    virtual Allocator::ICoreAllocator* GetAllocator() const = 0;
};

} // namespace Zazi::ResourceMan
