#include "app/DiskSpaceChecker.h"

#include "data/io/AppFolders.h"
#include "data/io/FileUtil.h"

namespace Zazi::RivoriApp {

namespace {
// What the file library answers when it cannot measure.
constexpr uint64_t kUnknownFreeSpace = ~uint64_t{0};
} // namespace

bool DiskSpaceChecker::HasFreeSpace(uint64_t bytes) const {
    kelvstl::string folder;
    if (!IO::GetDocumentsFolderPath(folder) || folder.empty()) return false;
    const uint64_t freeBytes = IO::GetFreeSpace(folder.c_str());
    if (freeBytes == kUnknownFreeSpace) return false;
    return freeBytes > bytes;
}

} // namespace Zazi::RivoriApp
