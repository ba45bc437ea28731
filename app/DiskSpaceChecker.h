#pragma once
// Whether the documents folder's file system can take a download. Asked by the asset-index
// downloader before it starts; keeps no state.
#include "runtime/Singleton.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class DiskSpaceChecker : public GameFoundation::Singleton<DiskSpaceChecker> {
public:
    virtual ~DiskSpaceChecker() = default;
    // True only when the free size is known and greater than the byte count. A size that
    // cannot be measured answers false: a download that would not fit must not start.
    bool HasFreeSpace(uint64_t bytes) const;
};

} // namespace Zazi::RivoriApp
