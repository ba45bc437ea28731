#pragma once
// Path conversions and checks that the file sources share: one definition, so the sources
// can be compiled together.
#include "data/io/FileUtil.h"
#include "runtime/TextConvert.h"

#include <sys/stat.h>

namespace Zazi::IO::PathChecks {

// The UTF-8 form of a path argument; false for an empty, unconvertible or too long path.
inline bool ToUtf8(const char16_t* path, char (&out)[kFilePathCapacity]) {
    if (!path || path[0] == 0) return false;
    const int32_t bytes = StdC::Utf16ToUtf8(out, kFilePathCapacity, path, -1);
    return bytes > 0 && bytes < kFilePathCapacity;
}

inline bool IsDirectory(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace Zazi::IO::PathChecks
