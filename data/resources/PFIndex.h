#pragma once
// The index of a packed resource file: for every key, where its stored bytes lie, how large
// they are stored and decoded, and how they are compressed. Read from and written to the
// file's index image.
#include "data/resources/ResourceKey.h"
#include "runtime/ZoneObject.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::ResourceMan {

class KeyFilter;
class PFFreeSpaceMap;

struct PFIndexEntry {
    uint32_t mOffset = 0;
    uint32_t mDiskSize = 0;
    uint32_t mMemorySize = 0;
    uint16_t mCompressionId = 0;
    // The entry's bytes have been written; its space is not reused before the next flush.
    uint8_t mCommitted = 0;

    // Other writers mark a deleted record this way; it counts as absent.
    bool IsDeletedMarker() const { return mDiskSize == 1 && mMemorySize == 0xFFFFFFFFu; }
};

// Index image flags.
constexpr uint32_t kIndexSharedType = 1;
constexpr uint32_t kIndexSharedGroup = 2;
constexpr uint32_t kIndexInstanceHigh = 4;
// Bit 31 of an entry's disk size: a compression word follows the entry.
constexpr uint32_t kIndexDiskSizeHasWord = 0x80000000u;
// Bit 16 of the compression word.
constexpr uint32_t kIndexCommittedFlag = 0x10000u;

// Made with the zone form of new, so that a delete returns it to its allocator.
class PFIndex : public Allocator::ZoneObject {
public:
    virtual ~PFIndex();
    virtual bool IsModifiable() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual uint32_t GetCount() const = 0;
    virtual void Clear() = 0;
    virtual uint64_t GetTotalDiskSize() const = 0;
    // The largest offset + disk size.
    virtual uint64_t GetEndOffset() const = 0;
    // Appends the keys the filter accepts (all without one; deleted markers never); returns
    // how many.
    virtual uint32_t GetKeyList(ResourceKeyList* keys, KeyFilter* filter) const = 0;
    // Appends every key, by ascending offset; returns how many.
    virtual uint32_t GetKeysByOffset(ResourceKeyList* keys) const = 0;
    // Reserves every stored range in the map; false when one lies outside [from, to) or cannot
    // be reserved (entries that overlap).
    virtual bool ReserveEntries(PFFreeSpaceMap* freeSpace, uint32_t from, uint32_t to) const = 0;
    // Null when absent. Valid until the index changes.
    virtual const PFIndexEntry* FindEntry(const ResourceKey& key) const = 0;
    // Inserts or overwrites.
    virtual bool SetEntry(const ResourceKey& key, const PFIndexEntry& entry) = 0;
    virtual bool RemoveEntry(const ResourceKey& key, PFIndexEntry* oldEntry) = 0;
    // Adds the image's entries (the first of duplicate keys wins). False, with the index
    // unchanged, for an image that is malformed; entriesRead counts the entries it holds.
    virtual bool ReadImage(const void* image, uint32_t size, bool markCommitted, uint32_t* entriesRead) = 0;
    // Builds an image from the allocator (free it there); with markCommitted every entry is
    // committed afterwards.
    virtual bool WriteImage(void** image, uint32_t* size, bool markCommitted) = 0;
    // Every entry with a stored size lies in [from, to).
    virtual bool CheckBounds(uint64_t from, uint64_t to) const = 0;
    // No entry's stored bytes overlap the range.
    virtual bool IsRangeFree(uint32_t offset, uint32_t size) const = 0;
};

class PFIndexModifiable : public PFIndex {
public:
    explicit PFIndexModifiable(Allocator::ICoreAllocator* allocator = nullptr);
    ~PFIndexModifiable() override;

    bool IsModifiable() const override;
    bool IsEmpty() const override;
    uint32_t GetCount() const override;
    void Clear() override;
    uint64_t GetTotalDiskSize() const override;
    uint64_t GetEndOffset() const override;
    uint32_t GetKeyList(ResourceKeyList* keys, KeyFilter* filter) const override;
    uint32_t GetKeysByOffset(ResourceKeyList* keys) const override;
    bool ReserveEntries(PFFreeSpaceMap* freeSpace, uint32_t from, uint32_t to) const override;
    const PFIndexEntry* FindEntry(const ResourceKey& key) const override;
    bool SetEntry(const ResourceKey& key, const PFIndexEntry& entry) override;
    bool RemoveEntry(const ResourceKey& key, PFIndexEntry* oldEntry) override;
    bool ReadImage(const void* image, uint32_t size, bool markCommitted, uint32_t* entriesRead) override;
    bool WriteImage(void** image, uint32_t* size, bool markCommitted) override;
    bool CheckBounds(uint64_t from, uint64_t to) const override;
    bool IsRangeFree(uint32_t offset, uint32_t size) const override;

private:
    Allocator::ICoreAllocator* mAllocator;
    kelvstl::hash_map<ResourceKey, PFIndexEntry, ResourceKeyHash> mEntries;
};

} // namespace Zazi::ResourceMan
