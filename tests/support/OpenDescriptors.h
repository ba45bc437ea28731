#pragma once
// How many file descriptors the process holds open, for tests that check a stream closes its own.
#include <dirent.h>

namespace TestSupport {

inline int OpenDescriptorCount() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir)) ++count;
        closedir(dir);
    }
    return count;
}

} // namespace TestSupport
