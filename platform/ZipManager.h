#pragma once
// The open asset packs and the look-up of entries by name across them. A pack is one file
// with a directory at its head ("FRV!", a count, then name/offset/size entries) followed by
// the entries' bytes stored as they are; ".Zip" in its file name is historical.
#include "runtime/Singleton.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace Zazi::RivoriApp {

class ZipReadFile;

struct PackEntry {
    int32_t mOffset = 0;
    int32_t mSize = 0;
};

// 32-bit FNV-1 over the name's bytes.
struct PackNameHash {
    size_t operator()(const std::string& name) const noexcept;
};

using PackDirectory = std::unordered_map<std::string, PackEntry, PackNameHash>;

class ZipManager : public GameFoundation::Singleton<ZipManager> {
public:
    // Longest name field an entry may have, zero byte included.
    static constexpr int32_t kMaxNameLength = 1024;

    enum class DirectoryResult {
        kOk,          // the directory was read (possibly empty: wrong magic, count below 1)
        kRefused,     // the directory contradicts the file; nothing of it may be used
    };

    ZipManager();
    virtual ~ZipManager();
    ZipManager(const ZipManager&) = delete;
    ZipManager& operator=(const ZipManager&) = delete;

    // Closes a pack of the same path first, so a reopened pack moves to the end of the search
    // order. A damaged pack is not registered.
    void OpenPack(const char* path);
    // Closes the first pack opened with exactly this path.
    void ClosePack(const char* path);
    bool Contains(const char* name) const;
    // Null when no open pack holds the name or its bytes cannot be read.
    ZipReadFile* CreateReadFile(const char* name);
    // The entry's bytes after a native int32 size prefix; freed with FreeEntry. Null when no
    // open pack holds the name or the bytes cannot be read.
    uint8_t* ReadEntry(const char* name);
    static void FreeEntry(uint8_t* data);
    FILE* FindPackFile(const char* name) const;

    // Reads a pack's directory from the file's start; fileSize bounds every count, name and
    // entry. The map is left empty unless the answer is kOk.
    static DirectoryResult ReadDirectory(FILE* file, int64_t fileSize, PackDirectory* map);

    size_t GetPackCount() const { return mFiles.size(); }

private:
    // Index of the first pack holding the name, or -1.
    int FindPack(const char* name) const;

    std::vector<PackDirectory> mDirectories;
    std::vector<FILE*> mFiles;
    std::vector<std::string> mPaths;
};

} // namespace Zazi::RivoriApp
