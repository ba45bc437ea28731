#pragma once
// Directory searches and listings over the POSIX directory calls. Names come out as UTF-16;
// directory names always end in '/'. Symbolic links are reported as files and never entered,
// so a link that points back up the tree cannot make a recursive listing loop.
#include "runtime/kelvstl/allocator.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string_view>

namespace Zazi::IO {

// Entry types.
constexpr int32_t EntryDirectory = 1;
constexpr int32_t EntryFile = 2;

// Listing flags, a bit set.
constexpr int32_t ListDirectories = 1;      // subdirectories
constexpr int32_t ListFiles = 2;            // everything that is not a directory
constexpr int32_t ListCurrentDirectory = 4; // also an entry "./"
constexpr int32_t ListParentDirectory = 8;  // also an entry "../"

// Longest path or name a search handles, in code units with the terminator. Longer names are
// skipped, never cut.
constexpr int32_t kEntryPathCapacity = 1024;

// A listed entry's name: short names live inline, longer ones on the stream library's heap.
class DirectoryEntryName {
public:
    static constexpr uint32_t kInlineCapacity = 96;  // code units, terminator included

    DirectoryEntryName() noexcept;
    ~DirectoryEntryName();
    // A copy that cannot get its memory comes out empty.
    DirectoryEntryName(const DirectoryEntryName& other) noexcept;
    DirectoryEntryName& operator=(const DirectoryEntryName& other) noexcept;
    DirectoryEntryName(DirectoryEntryName&& other) noexcept;
    DirectoryEntryName& operator=(DirectoryEntryName&& other) noexcept;

    // False, and the name unchanged, when memory for a longer name cannot be had.
    bool Assign(const char16_t* text, size_t length);
    bool Prepend(const char16_t* text, size_t length);
    // Removes the first count units (all of them when count is larger).
    void EraseFront(size_t count);

    const char16_t* CStr() const { return mData; }
    size_t Length() const { return mLength; }
    bool Empty() const { return mLength == 0; }
    std::u16string_view View() const { return std::u16string_view(mData, mLength); }

private:
    bool Reserve(size_t length);
    void Release();

    char16_t* mData;
    uint32_t mLength;
    uint32_t mCapacity;
    char16_t mInline[kInlineCapacity];
};

struct DirectoryEntry {
    int32_t mType = 0;
    DirectoryEntryName mName;
    // Filled only when the listing reads entry information and the entry could be examined.
    uint32_t mCreationTime = 0;  // status-change time, seconds
    uint32_t mModificationTime = 0;
    uint64_t mSize = 0;
};

// The caller owns the list; its nodes come from its own allocator.
using DirectoryEntryList = std::list<DirectoryEntry, kelvstl::allocator<DirectoryEntry>>;

// The state of one directory search. A search opened by FindFirstEntry ends with
// EndEntrySearch, which closes the directory and frees find data the search allocated.
struct EntryFindData {
    bool mReadInformation;
    char16_t mName[kEntryPathCapacity];
    bool mIsDirectory;
    bool mAllocatedBySearch;
    uint32_t mCreationTime;
    uint32_t mModificationTime;
    uint64_t mSize;
    char16_t mDirectory[kEntryPathCapacity];  // with a trailing '/'
    char16_t mFilter[kEntryPathCapacity];     // "*" when none was given
    void* mHandle;                            // the open DIR
};

// Opens the directory and moves to its first accepted entry ("." and "..", names that are not
// UTF-8 or do not fit, and names the filter rejects are passed over). With null find data the
// search allocates its own, reading entry information. Returns the find data, or null (no
// entry, or the directory cannot be opened: then nothing stays open).
EntryFindData* FindFirstEntry(const char16_t* directory, const char16_t* filter, EntryFindData* findData);
// The next accepted entry, or null at the end or on a read error (the search stays open).
EntryFindData* FindNextEntry(EntryFindData* findData);
void EndEntrySearch(EntryFindData* findData);

class DirectoryLister {
public:
    // Appends the entries of one directory; returns how many it added (at most maximum). A
    // directory that cannot be opened or holds nothing adds nothing, not even "./" or "../".
    static int32_t List(const char16_t* directory, DirectoryEntryList& list, const char16_t* filter, int32_t flags,
                        int32_t maximum, bool readInformation);

    // Appends the entries of the tree in pre-order: each directory's files (matched against
    // the filter), then each subdirectory (listed with ListDirectories when its name with
    // '/' matches) followed by its contents. Subdirectories are searched whether or not their
    // names match. Names are full paths, or relative to the directory. Returns the running
    // count; 0 for a directory or filter of kEntryPathCapacity units or more.
    int32_t ListRecursive(const char16_t* directory, DirectoryEntryList& list, const char16_t* filter, int32_t flags,
                          bool includeTopLevelFiles, bool fullPaths, int32_t maximum, bool readInformation);

    int32_t mCount = 0;
    int32_t mDepth = 0;
    const char16_t* mBasePath = nullptr;  // valid during a listing only
    int32_t mBaseLength = 0;

private:
    int32_t ListFrom(const char16_t* directory, DirectoryEntryList& list, const char16_t* filter, int32_t flags,
                     bool includeTopLevelFiles, bool fullPaths, int32_t maximum, bool readInformation);
};

} // namespace Zazi::IO
