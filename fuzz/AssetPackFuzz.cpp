// Feeds arbitrary bytes to the asset-pack directory reader. Whatever it accepts must only
// hold entries that lie inside the input.
#include "platform/ZipManager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    Zazi::RivoriApp::PackDirectory directory;
    const auto result =
        Zazi::RivoriApp::ZipManager::ReadDirectory(file, static_cast<int64_t>(size), &directory);
    std::fclose(file);
    if (result != Zazi::RivoriApp::ZipManager::DirectoryResult::kOk && !directory.empty()) std::abort();
    for (const auto& [name, entry] : directory) {
        if (entry.mOffset < 0 || entry.mSize < 0 ||
            static_cast<uint64_t>(entry.mOffset) + static_cast<uint64_t>(entry.mSize) > size)
            std::abort();
    }
    return 0;
}
