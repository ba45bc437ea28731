/*
 * Walks folders through opendir and readdir and hands out their entries as UTF-16 names.
 * FindFirstEntry opens the stream and stores it, with folder and filter, in an EntryFindData; it
 * and FindNextEntry both rely on ReadAcceptedEntry, which overwrites that record with the next
 * entry that passes. List drives one such search and copies each wanted record into the caller's
 * list, and ListFrom calls List twice per folder, first for files and then for subfolders, before
 * it descends. A search that was opened has to finish with EndEntrySearch, and the recursion
 * shares its count, depth and base length through the lister's members.
 */
#include "data/io/DirectoryIterator.h"

#include "data/io/IoAllocator.h"
#include "data/io/Path.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/StringFunctions.h"
#include "runtime/TextConvert.h"
#include "runtime/Trace.h"
#include "runtime/kelvstl/string.h"

#include <cstring>
#include <dirent.h>
#include <iterator>
#include <new>
#include <sys/stat.h>

namespace Zazi::IO {
namespace {

constexpr const char* kNameTag = "ZaziIO/ZaziFileDirectory/EntryName";
constexpr const char* kFindDataTag = "ZaziIO/ZaziFileDirectory/EntryFindData";
constexpr const char* kListerTag = "ZaziIO/DirectoryLister";
// Subdirectories gathered per directory before descending.
constexpr int32_t kSubdirectoryLimit = 0x100000;
// A directory path of kEntryPathCapacity - 1 UTF-8 bytes plus the longest name Linux allows.
constexpr size_t kEntryPathBytes = kEntryPathCapacity + 256 + 1;

// The tests run left to right and stop at the terminator, so a one-character name is never read
// past its end. "..." is an ordinary name, since its third character is not the terminator.
bool IsDotName(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The UTF-8 path of an entry of the searched directory; false when it does not fit.
bool EntryPath(const EntryFindData& findData, const char* name, char (&path)[kEntryPathBytes]) {
    // mDirectory already ends in '/', so the name can be put straight behind it. A result that
    // reaches the capacity counts as cut and is refused.
    const int32_t directoryBytes = StdC::Utf16ToUtf8(path, kEntryPathCapacity, findData.mDirectory, -1);
    if (directoryBytes < 0 || directoryBytes >= kEntryPathCapacity) return false;
    const size_t nameBytes = StdC::Strlen(name);
    // The extra 1 is the terminator, which the copy below takes along with the name: 1023
    // directory bytes and a 255-byte name need 1279 of the 1281 bytes.
    if (static_cast<size_t>(directoryBytes) + nameBytes + 1 > sizeof(path)) return false;
    std::memcpy(path + directoryBytes, name, nameBytes + 1);
    return true;
}

// Reads on to the next entry the search accepts and fills the find data with it.
bool ReadAcceptedEntry(EntryFindData& findData) {
    DIR* directory = static_cast<DIR*>(findData.mHandle);
    if (!directory) return false;
    // A filter of exactly "*" accepts everything, so the pattern match is skipped for it.
    const bool filtered = !(findData.mFilter[0] == u'*' && findData.mFilter[1] == 0);
    for (;;) {
        // readdir is safe here: one search owns its directory stream.
        const dirent* entry = ::readdir(directory);
        // readdir gives null both at the end and on an error, and errno is not looked at, so
        // callers see the two as the same.
        if (!entry) return false;
        const char* name = entry->d_name;
        if (IsDotName(name) || entry->d_ino == 0) continue;

        // Room is kept for the '/' a directory name gets.
        const int32_t units = StdC::Utf8ToUtf16(findData.mName, kEntryPathCapacity, name, -1);
        // The longest accepted name has 1022 units: a directory then gets its '/' at index 1022
        // and the terminator at 1023, the last place in mName.
        if (units <= 0 || units >= kEntryPathCapacity - 1) continue;
        // The converter may stop early on some malformed input, and 16-bit text cannot hold
        // characters beyond U+FFFF: a name that does not come back byte for byte would send
        // later stat, unlink or open calls to a different file, so it is not listed.
        char check[kEntryPathCapacity * 3];
        // One 16-bit unit becomes at most three UTF-8 bytes, so 1022 units take 3066 bytes and the
        // 3072-byte buffer also holds the terminator.
        const int32_t bytes = StdC::Utf16ToUtf8(check, sizeof(check), findData.mName, units);
        if (bytes < 0 || std::strcmp(check, name) != 0) continue;
        // The filter sees the bare name, because the '/' of a directory is added further down.
        // ListFrom matches subfolders with their '/' instead.
        if (filtered && MatchPattern(findData.mFilter, findData.mName, MatchCaseFold) == 0) continue;

        char path[kEntryPathBytes];
        bool isDirectory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            // Some file systems leave the type out; lstat keeps links to directories as links.
            struct stat info {};
            // When the path does not fit or lstat fails, the entry counts as a file, so a
            // recursive listing will not enter it.
            isDirectory = EntryPath(findData, name, path) && ::lstat(path, &info) == 0 && S_ISDIR(info.st_mode);
        }
        findData.mIsDirectory = isDirectory;
        if (isDirectory) {
            findData.mName[units] = u'/';
            findData.mName[units + 1] = 0;
        }

        // The record is reused for every entry. Without this reset, an entry that cannot be
        // examined would show the times and size of the one before it.
        findData.mCreationTime = 0;
        findData.mModificationTime = 0;
        findData.mSize = 0;
        if (findData.mReadInformation) {
            struct stat info {};
            // Unlike the type test above, stat follows links: a link shows its target's times and
            // size, and a link to nothing keeps the zeros.
            if (EntryPath(findData, name, path) && ::stat(path, &info) == 0) {
                findData.mCreationTime = static_cast<uint32_t>(info.st_ctime);
                findData.mModificationTime = static_cast<uint32_t>(info.st_mtime);
                findData.mSize = static_cast<uint64_t>(info.st_size);
            }
        }
        return true;
    }
}

// Closes a search however the listing is left.
class SearchGuard {
public:
    explicit SearchGuard(EntryFindData* findData) : mFindData(findData) {}
    // The guard serves List, whose find data is on the stack and marked as not allocated, so this
    // closes the folder and frees no memory.
    ~SearchGuard() { EndEntrySearch(mFindData); }
    SearchGuard(const SearchGuard&) = delete;
    SearchGuard& operator=(const SearchGuard&) = delete;

private:
    EntryFindData* mFindData;
};

bool AppendEntry(DirectoryEntryList& list, int32_t type, const char16_t* name, size_t length, uint32_t creationTime,
                 uint32_t modificationTime, uint64_t size, bool atFront) {
    // The entry is created in the list first and named in place, so a name that gets no memory
    // means taking the entry off the same end again. On false the list is as it was.
    DirectoryEntry& entry = atFront ? list.emplace_front() : list.emplace_back();
    if (!entry.mName.Assign(name, length)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziIO", 0, "DirectoryLister: out of memory for an entry name");
        if (atFront) list.pop_front();
        else list.pop_back();
        return false;
    }
    entry.mType = type;
    entry.mCreationTime = creationTime;
    entry.mModificationTime = modificationTime;
    entry.mSize = size;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// DirectoryEntryName

DirectoryEntryName::DirectoryEntryName() noexcept : mData(mInline), mLength(0), mCapacity(kInlineCapacity) {
    // mData points at terminated text from the start, so CStr works on an empty name and Reserve
    // can copy the terminator along with the text.
    mInline[0] = 0;
}

DirectoryEntryName::~DirectoryEntryName() { Release(); }

// The default constructor runs first, so a failed Assign leaves a valid empty name.
DirectoryEntryName::DirectoryEntryName(const DirectoryEntryName& other) noexcept : DirectoryEntryName() {
    Assign(other.mData, other.mLength);
}

DirectoryEntryName& DirectoryEntryName::operator=(const DirectoryEntryName& other) noexcept {
    // A failed Assign keeps the old text. It is cleared here so that the target does not go on
    // showing a name that belongs to another entry.
    if (this != &other && !Assign(other.mData, other.mLength)) {
        mLength = 0;
        mData[0] = 0;
    }
    return *this;
}

DirectoryEntryName::DirectoryEntryName(DirectoryEntryName&& other) noexcept : DirectoryEntryName() {
    *this = static_cast<DirectoryEntryName&&>(other);
}

// Only a heap block can change hands. Inline text lives inside the other object and has to be
// copied, which needs no memory because the capacity never drops below the inline 96 units.
DirectoryEntryName& DirectoryEntryName::operator=(DirectoryEntryName&& other) noexcept {
    if (this == &other) return *this;
    if (other.mData == other.mInline) {
        Assign(other.mData, other.mLength);  // fits inline or in the heap block already held
    } else {
        Release();
        mData = other.mData;
        mLength = other.mLength;
        mCapacity = other.mCapacity;
        // The other name goes back to its inline buffer, or both destructors would free the same
        // block.
        other.mData = other.mInline;
        other.mCapacity = kInlineCapacity;
    }
    other.mLength = 0;
    other.mData[0] = 0;
    return *this;
}

// Resets the buffer and capacity but neither the length nor the text, so a caller that goes on
// using the name must set those itself, as the move assignment does.
void DirectoryEntryName::Release() {
    if (mData != mInline) GetIoAllocator()->Free(mData, 0);
    mData = mInline;
    mCapacity = kInlineCapacity;
}

// Makes room for length units plus the terminator: 95 units still fit inline, 96 need a heap
// block. The held text moves to the new block before the old one is freed, and a failure changes
// nothing.
bool DirectoryEntryName::Reserve(size_t length) {
    if (length + 1 <= mCapacity) return true;
    // Keeps the byte count within 32 bits: the largest capacity let through is 0x3FFFFFFF units,
    // or 0x7FFFFFFE bytes.
    if (length >= 0x3FFFFFFFu) return false;
    const uint32_t capacity = static_cast<uint32_t>(length + 1);
    auto* block = static_cast<char16_t*>(
        GetIoAllocator()->Alloc(capacity * static_cast<uint32_t>(sizeof(char16_t)), kNameTag, 0));
    if (!block) return false;
    std::memcpy(block, mData, (mLength + 1) * sizeof(char16_t));
    if (mData != mInline) GetIoAllocator()->Free(mData, 0);
    mData = block;
    mCapacity = capacity;
    return true;
}

bool DirectoryEntryName::Assign(const char16_t* text, size_t length) {
    if (!Reserve(length)) return false;
    // text may be a part of this same name, hence memmove; such a part is never longer than the
    // name, so Reserve keeps the buffer it points into.
    if (length > 0) std::memmove(mData, text, length * sizeof(char16_t));
    mLength = static_cast<uint32_t>(length);
    mData[mLength] = 0;
    return true;
}

bool DirectoryEntryName::Prepend(const char16_t* text, size_t length) {
    if (!Reserve(mLength + length)) return false;
    // Moves the terminator too. Putting "a/" before "b.txt" shifts six units by two, and the
    // length goes from 5 to 7. The text must not lie inside this name, since the shift would
    // change it before it is copied.
    std::memmove(mData + length, mData, (mLength + 1) * sizeof(char16_t));
    if (length > 0) std::memcpy(mData, text, length * sizeof(char16_t));
    mLength += static_cast<uint32_t>(length);
    return true;
}

void DirectoryEntryName::EraseFront(size_t count) {
    if (count >= mLength) {
        mLength = 0;
        mData[0] = 0;
        return;
    }
    // The added 1 carries the terminator: erasing 2 units from "a/b.txt" moves six units and
    // leaves "b.txt".
    std::memmove(mData, mData + count, (mLength - count + 1) * sizeof(char16_t));
    mLength -= static_cast<uint32_t>(count);
}

// ---------------------------------------------------------------------------------------------
// Directory search

EntryFindData* FindFirstEntry(const char16_t* directory, const char16_t* filter, EntryFindData* findData) {
    if (!directory) return nullptr;
    if (filter && filter[0] == 0 && directory[0] == 0) return nullptr;

    // The directory is kept with its '/', and names are formed behind it; one that does not
    // fit would be cut and name another folder, so it is refused.
    const size_t directoryLength = StdC::Strlen16(directory);
    const bool addSlash = directoryLength > 0 && directory[directoryLength - 1] != u'/';
    // With its '/' the folder may take 1023 units, which leaves one for the terminator.
    if (directoryLength + (addSlash ? 1 : 0) >= static_cast<size_t>(kEntryPathCapacity)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziIO", 0, "FindFirstEntry: directory path too long");
        return nullptr;
    }
    const size_t filterLength = filter ? StdC::Strlen16(filter) : 0;
    if (filterLength >= static_cast<size_t>(kEntryPathCapacity)) return nullptr;

    char path[kEntryPathCapacity];
    // The UTF-8 form has to fit as well, so a path can be refused at fewer units: 600 two-byte
    // letters need 1200 bytes.
    const int32_t bytes = StdC::Utf16ToUtf8(path, kEntryPathCapacity, directory, -1);
    if (bytes < 0 || bytes >= kEntryPathCapacity) return nullptr;
    DIR* handle = ::opendir(path);
    if (!handle) return nullptr;

    // From here on the open handle must be closed on every way out. A caller's own record must
    // arrive with mReadInformation and mAllocatedBySearch set, because they are set here only for
    // a record the search allocates.
    if (!findData) {
        void* block = GetIoAllocator()->Alloc(sizeof(EntryFindData), kFindDataTag, 0);
        if (!block) {
            ::closedir(handle);
            return nullptr;
        }
        findData = new (block) EntryFindData{};
        findData->mReadInformation = true;
        findData->mAllocatedBySearch = true;
    }

    std::memcpy(findData->mDirectory, directory, directoryLength * sizeof(char16_t));
    if (addSlash) findData->mDirectory[directoryLength] = u'/';
    findData->mDirectory[directoryLength + (addSlash ? 1 : 0)] = 0;
    if (filterLength > 0) {
        std::memcpy(findData->mFilter, filter, (filterLength + 1) * sizeof(char16_t));
    } else {
        findData->mFilter[0] = u'*';
        findData->mFilter[1] = 0;
    }
    findData->mName[0] = 0;
    findData->mIsDirectory = false;
    findData->mHandle = handle;

    if (ReadAcceptedEntry(*findData)) return findData;
    // The search is ended here when nothing was accepted, so a caller that gets null has nothing
    // to close.
    EndEntrySearch(findData);
    return nullptr;
}

// Null does not end the search: the caller must keep its own pointer to the find data for
// EndEntrySearch.
EntryFindData* FindNextEntry(EntryFindData* findData) {
    if (!findData) return nullptr;
    return ReadAcceptedEntry(*findData) ? findData : nullptr;
}

void EndEntrySearch(EntryFindData* findData) {
    if (!findData) return;
    if (findData->mHandle) {
        ::closedir(static_cast<DIR*>(findData->mHandle));
        // Clearing the handle makes a second call on a caller's own record do nothing. A record
        // the search allocated is gone after the first call.
        findData->mHandle = nullptr;
    }
    if (findData->mAllocatedBySearch) GetIoAllocator()->Free(findData, 0);
}

// ---------------------------------------------------------------------------------------------
// Listings

int32_t DirectoryLister::List(const char16_t* directory, DirectoryEntryList& list, const char16_t* filter,
                              int32_t flags, int32_t maximum, bool readInformation) {
    EntryFindData findData;
    findData.mReadInformation = readInformation;
    findData.mAllocatedBySearch = false;
    findData.mHandle = nullptr;
    if (!FindFirstEntry(directory, filter, &findData)) return 0;
    // Set up only after a successful start, since a failed FindFirstEntry has already closed its
    // folder.
    SearchGuard guard(&findData);

    int32_t added = 0;
    do {
        if (added >= maximum) break;
        const bool isDirectory = findData.mIsDirectory;
        // continue in a do-while jumps to the condition, so a skipped entry still moves the search
        // on.
        if ((flags & (isDirectory ? ListDirectories : ListFiles)) == 0) continue;
        if (AppendEntry(list, isDirectory ? EntryDirectory : EntryFile, findData.mName, StdC::Strlen16(findData.mName),
                        findData.mCreationTime, findData.mModificationTime, findData.mSize, false)) {
            ++added;
        }
    } while (FindNextEntry(&findData));

    // Another entry's information would be misleading here; these two carry none.
    if ((flags & ListParentDirectory) && added < maximum && AppendEntry(list, EntryDirectory, u"../", 3, 0, 0, 0, true))
        ++added;
    // Added to the front after "../", so "./" ends up first, ahead of anything the list held
    // before the call. The filter does not apply to either.
    if ((flags & ListCurrentDirectory) && added < maximum && AppendEntry(list, EntryDirectory, u"./", 2, 0, 0, 0, true))
        ++added;
    return added;
}

int32_t DirectoryLister::ListRecursive(const char16_t* directory, DirectoryEntryList& list, const char16_t* filter,
                                       int32_t flags, bool includeTopLevelFiles, bool fullPaths, int32_t maximum,
                                       bool readInformation) {
    if (!directory) return 0;
    char16_t top[kEntryPathCapacity];
    char16_t pattern[kEntryPathCapacity];
    // Strlcpy16 returns the full source length, so a result of the capacity or more means the copy
    // was cut.
    if (StdC::Strlcpy16(top, directory, kEntryPathCapacity) >= static_cast<size_t>(kEntryPathCapacity)) return 0;
    if (filter && StdC::Strlcpy16(pattern, filter, kEntryPathCapacity) >= static_cast<size_t>(kEntryPathCapacity))
        return 0;
    const int32_t count = ListFrom(top, list, filter ? pattern : nullptr, flags, includeTopLevelFiles, fullPaths,
                                   maximum, readInformation);
    if (mDepth == 0) mBasePath = nullptr;  // it pointed at this call's copy
    return count;
}

int32_t DirectoryLister::ListFrom(const char16_t* directory, DirectoryEntryList& list, const char16_t* filter,
                                  int32_t flags, bool includeTopLevelFiles, bool fullPaths, int32_t maximum,
                                  bool readInformation) {
    // Only the outermost call resets the count and the base; the nested calls add to the same
    // mCount, which is what holds the whole tree to maximum.
    if (mDepth++ == 0) {
        mCount = 0;
        mBasePath = directory;
        const size_t length = StdC::Strlen16(directory);
        // The base length counts the '/' whether or not it was given: "maps" and "maps/" both make
        // 5.
        mBaseLength = static_cast<int32_t>(length) + (length > 0 && directory[length - 1] != u'/' ? 1 : 0);
    }
    const kelvstl::allocator<char16_t> textAllocator(GetIoAllocator(), kListerTag);
    const size_t baseLength = static_cast<size_t>(mBaseLength);

    // mDepth is 1 for the top folder by now, so includeTopLevelFiles matters only there.
    if ((flags & ListFiles) && (mDepth > 1 || includeTopLevelFiles) && mCount < maximum) {
        const int32_t added = List(directory, list, filter, ListFiles, maximum - mCount, readInformation);
        if (added > 0) {
            kelvstl::basic_string<char16_t> prefix(directory, textAllocator);
            if (!prefix.empty() && prefix.back() != u'/') prefix.push_back(u'/');
            // With base "maps", the folder "maps/a/" leaves the prefix "a/", and "x.png" becomes
            // "a/x.png". In the top folder nothing is left and names stay bare.
            if (!fullPaths) prefix.erase(0, baseLength < prefix.size() ? baseLength : prefix.size());
            // List was asked for files only and so appended at the back: the last added entries
            // are the new ones. One whose prefix gets no memory keeps its bare name and still
            // counts.
            for (auto entry = std::prev(list.end(), added); entry != list.end(); ++entry) {
                ++mCount;
                if (!entry->mName.Prepend(prefix.data(), prefix.size())) {
                    ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziIO", 0, "DirectoryLister: out of memory for a path");
                }
            }
        }
    }

    if (mCount < maximum) {
        // No filter here: a folder whose name does not match may still hold matching files.
        DirectoryEntryList subdirectories(kelvstl::allocator<DirectoryEntry>(GetIoAllocator(), kListerTag));
        // The subfolders are gathered in full and the stream is closed before the descent, so open
        // descriptors do not pile up with the depth.
        List(directory, subdirectories, nullptr, ListDirectories, kSubdirectoryLimit, false);
        const bool filtered = filter && filter[0] != 0;
        kelvstl::basic_string<char16_t> child(textAllocator);
        for (const DirectoryEntry& subdirectory : subdirectories) {
            if (mCount >= maximum) break;
            child.assign(directory);
            Path::Join(child, subdirectory.mName.CStr());
            if ((flags & ListDirectories) &&
                (!filtered || MatchPattern(filter, subdirectory.mName.CStr(), MatchCaseFold) != 0)) {
                const size_t skip = fullPaths ? 0 : (baseLength < child.size() ? baseLength : child.size());
                // Times and size are zero for folders here, even with readInformation. A folder
                // that gets no memory for its name is not counted but is still entered.
                if (AppendEntry(list, EntryDirectory, child.data() + skip, child.size() - skip, 0, 0, 0, false))
                    ++mCount;
            }
            // Paths only grow on the way down and a search refuses one that no longer fits,
            // so the depth is bounded even on a tree that a bind mount folds into itself.
            ListFrom(child.c_str(), list, filter, flags, true, fullPaths, maximum, readInformation);
        }
    }

    // Pairs with the increment at the top. A return between the two would make the next listing
    // look nested and keep its old count and base.
    --mDepth;
    return mCount;
}

} // namespace Zazi::IO
