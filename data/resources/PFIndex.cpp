/*
 * Holds the index as a hash map from key to entry and converts it from and to an image of 32-bit
 * words. An image starts with flags, then a type and group if all entries share them, then a zero
 * word, and the entries follow. ReadImage adds to what the map holds, WriteImage encodes the map
 * into a new block, and the other methods query or edit single entries or check their byte ranges.
 * The entries come in no useful order, so whatever needs offset order sorts, and the range checks
 * scan the whole map. No method locks.
 */
#include "data/resources/PFIndex.h"

#include "data/resources/KeyFilter.h"
#include "data/resources/PFFreeSpaceMap.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <cstring>

namespace Zazi::ResourceMan {
namespace {

constexpr const char* kPFIndexTag = "ResourceLoad/PackedFile/Index";
constexpr const char* kPFImageTag = "ResourceLoad/PackedFile/IndexImage";

// Least significant byte first, put together byte by byte, so neither the host's byte order nor
// the image's alignment matters. The bytes 01 02 00 00 give 0x201.
uint32_t LoadWord(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void StoreWord(uint8_t* bytes, uint32_t value) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    bytes[2] = static_cast<uint8_t>(value >> 16);
    bytes[3] = static_cast<uint8_t>(value >> 24);
}

void RefuseImage(const char* why) {
    ZAZI_TRACE(Trace::kTraceKindTrace, "ResourceMan", 0, "PFIndex: index image refused (%s)", why);
}

} // namespace

PFIndex::~PFIndex() = default;

// The map's allocator is built from mAllocator, which therefore has to stay declared before
// mEntries.
PFIndexModifiable::PFIndexModifiable(Allocator::ICoreAllocator* allocator)
    : mAllocator(allocator ? allocator : Allocator::GetDefaultAllocator()),
      mEntries(kelvstl::allocator<std::pair<const ResourceKey, PFIndexEntry>>(mAllocator, kPFIndexTag)) {}

PFIndexModifiable::~PFIndexModifiable() = default;

bool PFIndexModifiable::IsModifiable() const { return true; }

bool PFIndexModifiable::IsEmpty() const { return mEntries.empty(); }

uint32_t PFIndexModifiable::GetCount() const { return static_cast<uint32_t>(mEntries.size()); }

void PFIndexModifiable::Clear() { mEntries.clear(); }

uint64_t PFIndexModifiable::GetTotalDiskSize() const {
    uint64_t total = 0;
    for (const auto& [key, entry] : mEntries) total += entry.mDiskSize;
    return total;
}

// Entries without stored bytes count here too, with their bare offset, although the range checks
// below skip them.
uint64_t PFIndexModifiable::GetEndOffset() const {
    uint64_t end = 0;
    for (const auto& [key, entry] : mEntries) {
        end = std::max(end, static_cast<uint64_t>(entry.mOffset) + entry.mDiskSize);
    }
    return end;
}

uint32_t PFIndexModifiable::GetKeyList(ResourceKeyList* keys, KeyFilter* filter) const {
    uint32_t count = 0;
    for (const auto& [key, entry] : mEntries) {
        // GetCount does include these markers, so the two counts can differ.
        if (entry.IsDeletedMarker()) continue;
        if (filter && !filter->Accept(key)) continue;
        if (keys) keys->push_back(key);
        ++count;
    }
    return count;
}

uint32_t PFIndexModifiable::GetKeysByOffset(ResourceKeyList* keys) const {
    if (!keys) return GetCount();
    // Only the keys appended here are sorted; those the caller already had in the list keep their
    // places.
    const size_t first = keys->size();
    for (const auto& [key, entry] : mEntries) keys->push_back(key);
    std::stable_sort(keys->begin() + static_cast<std::ptrdiff_t>(first), keys->end(),
                     [this](const ResourceKey& a, const ResourceKey& b) {
                         // Each key was just copied from the map, so at() finds it. Keys with
                         // equal offsets stay in map order.
                         return mEntries.at(a).mOffset < mEntries.at(b).mOffset;
                     });
    return GetCount();
}

// Entries arrive in any order, which works because Reserve records gaps as holes: on an empty map,
// 100..150 leaves the hole 0..100, and 0..50 then fits in it. On failure the ranges reserved so
// far stay in the map, so the caller must reset it before using it again.
bool PFIndexModifiable::ReserveEntries(PFFreeSpaceMap* freeSpace, uint32_t from, uint32_t to) const {
    if (!freeSpace) return false;
    for (const auto& [key, entry] : mEntries) {
        if (entry.mDiskSize == 0) continue;
        const uint64_t end = static_cast<uint64_t>(entry.mOffset) + entry.mDiskSize;
        if (entry.mOffset < from || end > to) return false;
        if (!freeSpace->Reserve(entry.mOffset, entry.mDiskSize)) return false;
    }
    return true;
}

const PFIndexEntry* PFIndexModifiable::FindEntry(const ResourceKey& key) const {
    auto found = mEntries.find(key);
    return found == mEntries.end() ? nullptr : &found->second;
}

bool PFIndexModifiable::SetEntry(const ResourceKey& key, const PFIndexEntry& entry) {
    mEntries[key] = entry;
    return true;
}

bool PFIndexModifiable::RemoveEntry(const ResourceKey& key, PFIndexEntry* oldEntry) {
    auto found = mEntries.find(key);
    if (found == mEntries.end()) return false;
    if (oldEntry) *oldEntry = found->second;
    mEntries.erase(found);
    return true;
}

bool PFIndexModifiable::ReadImage(const void* image, uint32_t size, bool markCommitted, uint32_t* entriesRead) {
    if (entriesRead) *entriesRead = 0;
    if (!image) return false;
    const auto* bytes = static_cast<const uint8_t*>(image);
    if (size % 4 != 0) {
        RefuseImage("size is not a whole number of words");
        return false;
    }
    const uint32_t words = size / 4;
    uint32_t at = 0;
    auto next = [&]() { return LoadWord(bytes + 4 * at++); };

    if (words < 1) {
        RefuseImage("no flags");
        return false;
    }
    const uint32_t flags = next();
    if (!(flags & kIndexInstanceHigh)) {
        RefuseImage("no instance-high word");
        return false;
    }
    // The two fixed words are the flags and the instance-high word.
    const uint32_t headerWords = 2 + ((flags & kIndexSharedType) ? 1 : 0) + ((flags & kIndexSharedGroup) ? 1 : 0);
    if (words < headerWords) {
        RefuseImage("image shorter than its header");
        return false;
    }
    const uint32_t sharedType = (flags & kIndexSharedType) ? next() : 0;
    const uint32_t sharedGroup = (flags & kIndexSharedGroup) ? next() : 0;
    // Nothing below stores this word, so a non-zero value would be lost and different keys could
    // become one.
    if (next() != 0) {
        RefuseImage("non-zero instance-high word");
        return false;
    }
    // Type, group, instance, offset, disk size and memory size, less the shared ones; with both
    // shared it is four. The optional compression word is not counted and gets its own check.
    const uint32_t entryWords =
        6 - ((flags & kIndexSharedType) ? 1 : 0) - ((flags & kIndexSharedGroup) ? 1 : 0);

    // Parse into a separate map first, so that a malformed image leaves the index as it was.
    kelvstl::hash_map<ResourceKey, PFIndexEntry, ResourceKeyHash> parsed(
        kelvstl::allocator<std::pair<const ResourceKey, PFIndexEntry>>(mAllocator, kPFIndexTag));
    uint32_t count = 0;
    while (at < words) {
        if (words - at < entryWords) {
            RefuseImage("partial entry at the end");
            return false;
        }
        ResourceKey key;
        // The calls to next() must stay in this order, as each one consumes the following word of
        // the image.
        key.mType = (flags & kIndexSharedType) ? sharedType : next();
        key.mGroup = (flags & kIndexSharedGroup) ? sharedGroup : next();
        key.mInstance = next();
        PFIndexEntry entry;
        entry.mOffset = next();
        const uint32_t diskWord = next();
        // A word of 0x80000010 means 16 stored bytes and a compression word after the memory size.
        entry.mDiskSize = diskWord & ~kIndexDiskSizeHasWord;
        entry.mMemorySize = next();
        if (diskWord & kIndexDiskSizeHasWord) {
            if (at >= words) {
                RefuseImage("missing compression word");
                return false;
            }
            const uint32_t compression = next();
            entry.mCompressionId = static_cast<uint16_t>(compression & 0xFFFFu);
            entry.mCommitted = (markCommitted || (compression & kIndexCommittedFlag)) ? 1 : 0;
        } else {
            // Without a compression word the id follows from the sizes: equal sizes give 0,
            // different ones 0xFFFF.
            entry.mCompressionId = entry.mDiskSize != entry.mMemorySize ? 0xFFFF : 0;
            entry.mCommitted = markCommitted ? 1 : 0;
        }
        // A repeated key keeps its first entry but is still counted, so three entries with one
        // repeat report 3 and add 2.
        parsed.try_emplace(key, entry);
        ++count;
    }
    // Entries already in the index also win over the image's. To replace the contents, call Clear
    // first.
    for (const auto& [key, entry] : parsed) mEntries.try_emplace(key, entry);
    if (entriesRead) *entriesRead = count;
    return true;
}

bool PFIndexModifiable::WriteImage(void** image, uint32_t* size, bool markCommitted) {
    if (!image || !size) return false;
    *image = nullptr;
    *size = 0;
    // False for an empty index, so that first, null in that case, is never dereferenced. The image
    // is then just the flags and the zero word, 8 bytes.
    bool sameType = !mEntries.empty();
    bool sameGroup = !mEntries.empty();
    const ResourceKey* first = mEntries.empty() ? nullptr : &mEntries.begin()->first;
    for (const auto& [key, entry] : mEntries) {
        sameType = sameType && key.mType == first->mType;
        sameGroup = sameGroup && key.mGroup == first->mGroup;
    }
    const uint32_t shared = (sameType ? 1 : 0) + (sameGroup ? 1 : 0);
    // Each shared field adds one header word and saves one word per entry. Three entries of one
    // type in different groups take 4 * 3 + 3 * 4 * 6 = 84 bytes.
    const uint64_t bytes = 4ull * (2 + shared) + static_cast<uint64_t>(mEntries.size()) * 4ull * (7 - shared);
    if (bytes > 0x7FFFFFFFull) return false;
    auto* out = static_cast<uint8_t*>(mAllocator->Alloc(static_cast<uint32_t>(bytes), kPFImageTag, 0));
    if (!out) return false;

    uint8_t* at = out;
    auto put = [&](uint32_t value) {
        StoreWord(at, value);
        at += 4;
    };
    put(kIndexInstanceHigh | (sameType ? kIndexSharedType : 0) | (sameGroup ? kIndexSharedGroup : 0));
    if (sameType) put(first->mType);
    if (sameGroup) put(first->mGroup);
    put(0);
    for (auto& [key, entry] : mEntries) {
        // Set before the compression word is put together, so the image carries the flag as well.
        // Both size and allocation failures return earlier, leaving the entries unchanged.
        if (markCommitted) entry.mCommitted = 1;
        if (!sameType) put(key.mType);
        if (!sameGroup) put(key.mGroup);
        put(key.mInstance);
        put(entry.mOffset);
        // The flag is set for every entry, which is why the size above allows seven words. Disk
        // sizes must stay below 0x80000000, or their top bit would merge with the flag.
        put(entry.mDiskSize | kIndexDiskSizeHasWord);
        put(entry.mMemorySize);
        put(entry.mCompressionId | (entry.mCommitted ? kIndexCommittedFlag : 0));
    }
    *image = out;
    *size = static_cast<uint32_t>(bytes);
    return true;
}

bool PFIndexModifiable::CheckBounds(uint64_t from, uint64_t to) const {
    for (const auto& [key, entry] : mEntries) {
        // An entry without stored bytes occupies nothing, so its offset may be anything.
        if (entry.mDiskSize == 0) continue;
        if (entry.mOffset < from || static_cast<uint64_t>(entry.mOffset) + entry.mDiskSize > to) return false;
    }
    return true;
}

bool PFIndexModifiable::IsRangeFree(uint32_t offset, uint32_t size) const {
    const uint64_t end = static_cast<uint64_t>(offset) + size;
    for (const auto& [key, entry] : mEntries) {
        if (entry.mDiskSize == 0) continue;
        const uint64_t entryEnd = static_cast<uint64_t>(entry.mOffset) + entry.mDiskSize;
        // Both ranges exclude their ends, so touching is no overlap: beside an entry at 100..150,
        // ten bytes at 150 are free, but ten at 145 are not.
        if (entry.mOffset < end && offset < entryEnd) return false;
    }
    return true;
}

} // namespace Zazi::ResourceMan
