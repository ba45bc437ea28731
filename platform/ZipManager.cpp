/*
 * Keeps the open packs and serves entries by name from the first pack that holds them. OpenPack
 * reads and checks a pack's directory before registering it, and the later reads rely on those
 * checks for offsets and sizes. The file handles, directories and paths sit in three parallel
 * vectors, so opening or closing a pack must change all three at the same index. An entry's bytes
 * are copied into a buffer of their own, which outlives the pack.
 */
#include "platform/ZipManager.h"

#include "platform/ZipReadFile.h"
#include "runtime/Trace.h"

#include <cstring>
#include <new>

namespace Zazi::RivoriApp {

namespace {

constexpr char kMagic[4] = {'F', 'R', 'V', '!'};
// The smallest directory entry: a length, a one-byte name (its zero byte), offset and size.
constexpr int64_t kMinEntryBytes = 4 + 1 + 4 + 4;

// Puts the number together from its bytes, lowest first, so the result does not depend on the
// host's byte order: 2C 01 00 00 gives 300. A short read returns false and leaves value untouched.
bool ReadInt32(FILE* file, int32_t* value) {
    uint8_t bytes[4];
    if (std::fread(bytes, 1, 4, file) != 4) return false;
    *value = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                  static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

// Leaves the file at its start, where ReadDirectory expects to find the magic.
int64_t FileSizeOf(FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(file);
    if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
    return size;
}

} // namespace

// Multiplies before mixing in the byte, the order that makes this FNV-1 and not FNV-1a. The
// unsigned cast keeps bytes of 0x80 and above from being sign-extended into the upper bits.
size_t PackNameHash::operator()(const std::string& name) const noexcept {
    uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash *= 16777619u;
        hash ^= static_cast<uint8_t>(c);
    }
    return hash;
}

ZipManager::ZipManager() = default;

ZipManager::~ZipManager() {
    for (FILE* file : mFiles) std::fclose(file);
}

ZipManager::DirectoryResult ZipManager::ReadDirectory(FILE* file, int64_t fileSize, PackDirectory* map) {
    map->clear();
    char magic[4];
    // A file without the magic counts as an empty pack: OpenPack still registers it and holds it
    // open, but no name is ever found in it.
    if (std::fread(magic, 1, 4, file) != 4 || std::memcmp(magic, kMagic, 4) != 0) return DirectoryResult::kOk;
    int32_t count = 0;
    if (!ReadInt32(file, &count)) return DirectoryResult::kRefused;
    if (count < 1) return DirectoryResult::kOk;
    // A count the file cannot hold would otherwise drive the loop over garbage.
    if (static_cast<int64_t>(count) > (fileSize - 8) / kMinEntryBytes) {
        ZAZI_TRACE(2, "Platform", 0, "ZipManager: %d entries cannot fit a pack of %lld bytes", count,
                   static_cast<long long>(fileSize));
        return DirectoryResult::kRefused;
    }
    // The length check below keeps every read within this buffer, and the search for a zero byte
    // makes it a valid C string before a key is built from it.
    char name[kMaxNameLength];
    for (int32_t i = 0; i < count; ++i) {
        int32_t length = 0;
        if (!ReadInt32(file, &length) || length < 1 || length > kMaxNameLength) {
            ZAZI_TRACE(2, "Platform", 0, "ZipManager: entry %d has a bad name length", i);
            map->clear();
            return DirectoryResult::kRefused;
        }
        if (std::fread(name, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length) ||
            std::memchr(name, 0, static_cast<size_t>(length)) == nullptr) {
            ZAZI_TRACE(2, "Platform", 0, "ZipManager: entry %d has no terminated name", i);
            map->clear();
            return DirectoryResult::kRefused;
        }
        // The end is summed in 64 bits, since two large int32 values would overflow. In a pack of
        // 100 bytes, offset 90 with size 10 passes and offset 90 with size 11 refuses the whole
        // pack.
        PackEntry entry;
        if (!ReadInt32(file, &entry.mOffset) || !ReadInt32(file, &entry.mSize) || entry.mOffset < 0 ||
            entry.mSize < 0 || static_cast<int64_t>(entry.mOffset) + entry.mSize > fileSize) {
            ZAZI_TRACE(2, "Platform", 0, "ZipManager: entry %d lies outside the pack", i);
            map->clear();
            return DirectoryResult::kRefused;
        }
        // The key ends at the first zero byte, even if the name field is longer. The last
        // backslash alone becomes a slash, so a\b.png is found as a/b.png; a name that occurs
        // twice keeps its later entry.
        std::string key(name);
        const size_t slash = key.rfind('\\');
        if (slash != std::string::npos) key[slash] = '/';
        (*map)[std::move(key)] = entry;
    }
    return DirectoryResult::kOk;
}

void ZipManager::OpenPack(const char* path) {
    // The old pack goes before the new file is tried, so if the reopening fails, no pack of this
    // path remains open.
    ClosePack(path);
    FILE* file = std::fopen(path, "rb");
    if (!file) return;
    PackDirectory directory;
    directory.max_load_factor(1.0f);
    const int64_t size = FileSizeOf(file);
    if (size < 0 || ReadDirectory(file, size, &directory) != DirectoryResult::kOk) {
        ZAZI_TRACE(2, "Platform", 0, "ZipManager: pack %s refused", path);
        std::fclose(file);
        return;
    }
    mFiles.push_back(file);
    mDirectories.push_back(std::move(directory));
    mPaths.emplace_back(path);
}

void ZipManager::ClosePack(const char* path) {
    for (size_t i = 0; i < mPaths.size(); ++i) {
        // The whole path must match: a prefix would close an unrelated pack whose path merely
        // begins with this one (p.Zip closing p.Zip.bak).
        if (mPaths[i] != path) continue;
        std::fclose(mFiles[i]);
        mFiles.erase(mFiles.begin() + static_cast<std::ptrdiff_t>(i));
        mDirectories.erase(mDirectories.begin() + static_cast<std::ptrdiff_t>(i));
        mPaths.erase(mPaths.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

// Packs are searched in the order they were opened, so the earliest one wins when several hold the
// same name. The comparison is exact, case included.
int ZipManager::FindPack(const char* name) const {
    const std::string key(name);
    for (size_t i = 0; i < mDirectories.size(); ++i) {
        if (mDirectories[i].count(key) != 0) return static_cast<int>(i);
    }
    return -1;
}

bool ZipManager::Contains(const char* name) const { return FindPack(name) >= 0; }

// The handle still belongs to the manager and is closed with its pack. Its position is wherever
// the last read left it, so seek before reading.
FILE* ZipManager::FindPackFile(const char* name) const {
    const int pack = FindPack(name);
    return pack >= 0 ? mFiles[static_cast<size_t>(pack)] : nullptr;
}

uint8_t* ZipManager::ReadEntry(const char* name) {
    const int pack = FindPack(name);
    if (pack < 0) return nullptr;
    const PackEntry& entry = mDirectories[static_cast<size_t>(pack)].at(name);
    FILE* file = mFiles[static_cast<size_t>(pack)];
    // Four extra bytes in front hold the size: an entry of 300 bytes takes a block of 304, and the
    // caller gets the address of byte 4.
    auto* block = static_cast<uint8_t*>(::operator new(static_cast<size_t>(entry.mSize) + 4, std::nothrow));
    if (!block) return nullptr;
    std::memcpy(block, &entry.mSize, 4);
    uint8_t* data = block + 4;
    if (std::fseek(file, entry.mOffset, SEEK_SET) != 0 ||
        std::fread(data, 1, static_cast<size_t>(entry.mSize), file) != static_cast<size_t>(entry.mSize)) {
        // The file changed under the open pack; hand out nothing rather than stale bytes.
        ZAZI_TRACE(2, "Platform", 0, "ZipManager: entry %s could not be read", name);
        ::operator delete(block);
        return nullptr;
    }
    return data;
}

void ZipManager::FreeEntry(uint8_t* data) {
    // Steps back over the size prefix to the address that was allocated, so data must be exactly
    // what ReadEntry returned. Null is ignored.
    if (data) ::operator delete(data - 4);
}

ZipReadFile* ZipManager::CreateReadFile(const char* name) {
    const int pack = FindPack(name);
    if (pack < 0) return nullptr;
    const int32_t size = mDirectories[static_cast<size_t>(pack)].at(name).mSize;
    uint8_t* data = ReadEntry(name);
    if (!data) return nullptr;
    auto* file = new (std::nothrow) ZipReadFile(name, size, data);
    // Ownership passes to the read file only once it exists; if its allocation fails, the buffer
    // must be freed here or it would leak.
    if (!file) FreeEntry(data);
    return file;
}

} // namespace Zazi::RivoriApp
