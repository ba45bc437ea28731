#pragma once
// Whether the documents folder's file system can take a download. Asked by the asset-index
// downloader before it starts; keeps no state.
#include "runtime/Singleton.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class DiskSpaceChecker : public GameFoundation::Singleton<DiskSpaceChecker> {
public:
    virtual ~DiskSpaceChecker() = default;
    // True when the free size of the documents folder's file system is greater than the byte
    // count. A size that cannot be measured counts as the largest value, so it lets the download
    // start: the download's own writes are atomic and report a full disk, while refusing would
    // hold back every download for good on a file system that cannot be measured.
    bool HasFreeSpace(uint64_t bytes) const;
};

} // namespace Zazi::RivoriApp
