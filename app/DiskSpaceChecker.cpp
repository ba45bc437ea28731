/*
 * Compares a byte count with the free space where the documents folder lies.
 */
#include "app/DiskSpaceChecker.h"

#include "data/io/AppFolders.h"
#include "data/io/FileUtil.h"
#include "runtime/Trace.h"

namespace Zazi::RivoriApp {

namespace {
// What the file library answers when it cannot measure.
constexpr uint64_t kUnknownFreeSpace = ~uint64_t{0};
} // namespace

bool DiskSpaceChecker::HasFreeSpace(uint64_t bytes) const {
    kelvstl::string folder;
    const uint64_t freeBytes =
        IO::GetDocumentsFolderPath(folder) && !folder.empty() ? IO::GetFreeSpace(folder.c_str()) : kUnknownFreeSpace;
    if (freeBytes == kUnknownFreeSpace)
        ZAZI_TRACE(Trace::kTraceKindTrace, "DiskSpaceChecker", 0, "The free space of %s cannot be measured",
                   folder.empty() ? "the documents folder" : folder.c_str());
    // Strictly greater: 1000 free bytes do not satisfy a request for 1000. The unknown value is
    // the largest uint64_t, so it passes for smaller counts.
    return freeBytes > bytes;
}

} // namespace Zazi::RivoriApp
