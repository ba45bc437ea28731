// The asset server's index as the downloader reads it: whatever the bytes, every entry that
// survives names a plain file of the documents folder, is served over https, has a size on the
// scale and stays within the bound on the list.
#include "server/AssetIndex.h"
#include "server/DownloadedFilesRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace Zazi::RivoriApp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const AssetIndex index = AssetIndex::Parse(reinterpret_cast<const char*>(data), size);
    if (index.mStatus != AssetIndex::Status::kSuccess && !index.mEntries.empty()) std::abort();
    if (index.mEntries.size() > AssetIndex::kMaxEntries) std::abort();
    for (const AssetIndexEntry& entry : index.mEntries) {
        const char* name = entry.mName.c_str();
        if (!DownloadedFilesRecord::IsSafeFileName(name) || std::strchr(name, '/') || std::strstr(name, "..") == name) std::abort();
        if (std::strncmp(entry.mServingUrl.c_str(), "https://", 8) != 0) std::abort();
        if (entry.mSize < 0 || entry.mSize > AssetIndex::kMaxFileSize) std::abort();
        uint8_t digest[16];
        HexToBytes(entry.mChecksum.c_str(), digest);
    }
    return 0;
}
