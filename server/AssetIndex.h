#pragma once
// The asset server's index of the files a client should have ("FileNames.json"): a status and,
// when it is "SUCCESS", one entry per file with its name, size, version, MD5 checksum and the
// address it is served from. The reader checks what the server sends before any of it becomes
// a path or an address: names stay plain names of the downloads folder and never name a file
// the game writes, a control character refuses a name and a zero byte the whole index (rather
// than cutting a name at it),
// addresses are https on the one origin allowed, sizes are not negative and the list is
// bounded. An entry that fails a check is dropped.
#include "runtime/kelvstl/string.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zazi::RivoriApp {

struct AssetIndexEntry {
    kelvstl::string mName;
    int64_t mSize = 0;
    int32_t mVersion = 0;
    kelvstl::string mChecksum;
    kelvstl::string mServingUrl;
};

struct AssetIndex {
    enum class Status : int32_t {
        kSuccess,
        kNotForDevice,   // "DEVICE_SPECIFIC_ASSET_INDEX_NOT_AVAILABLE"
        kLoadFailed,     // "SERVER_FAILED_TO_LOAD_ASSET_INDEX"
        kFailed,         // any other status or message, or no index at all
    };
    static constexpr size_t kMaxEntries = 4096;
    static constexpr int64_t kMaxFileSize = int64_t{1} << 40;

    Status mStatus = Status::kFailed;
    std::vector<AssetIndexEntry> mEntries;
    // Entries the checks refused.
    int32_t mDropped = 0;

    // Reads the reply's bytes; never fails harder than kFailed. With an origin ("host:port",
    // see DownloadedFilesRecord::OriginOf) only files served from there are kept.
    static AssetIndex Parse(const char* data, size_t length, const char* servingOrigin = nullptr);
};

// The 16 bytes of a 32-digit hex text (either case); false for anything else.
bool HexToBytes(const char* text, uint8_t (&bytes)[16]);

} // namespace Zazi::RivoriApp
