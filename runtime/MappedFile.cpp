#include "runtime/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zazi {

MappedFile MapWholeFile(const char* path, uint64_t expectedSize) {
    MappedFile file;
    if (!path || !*path) return file;
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return file;
    // The size is the descriptor's: a file replaced since the caller measured it is not taken
    // for the one it measured.
    struct stat info {};
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        (expectedSize == 0 || static_cast<uint64_t>(info.st_size) == expectedSize)) {
        void* mapping = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
        if (mapping != MAP_FAILED) file = MappedFile{mapping, static_cast<size_t>(info.st_size)};
    }
    ::close(descriptor);
    return file;
}

void UnmapFile(const MappedFile& file) {
    if (file.mData) ::munmap(file.mData, file.mSize);
}

} // namespace Zazi
