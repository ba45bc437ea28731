// The zip reader's entries the file utilities call, loaded from the library at the first archive
// opened (runtime/LibraryOnDemand.h): the game's packages are folders, and most runs open no
// archive.
#include "runtime/LibraryOnDemand.h"

#include <minizip/unzip.h>

namespace {

template <typename F>
F* Entry(const char* name) {
    // The library's file as the linked program asked for it.
    return reinterpret_cast<F*>(Zazi::LibraryOnDemand::Entry("libminizip.so.1", name));
}

} // namespace

#define VUDUDA_HIDDEN __attribute__((visibility("hidden")))

extern "C" {

VUDUDA_HIDDEN unzFile unzOpen(const char* path) {
    static auto* const entry = Entry<decltype(unzOpen)>("unzOpen");
    return entry(path);
}

VUDUDA_HIDDEN int unzClose(unzFile file) {
    static auto* const entry = Entry<decltype(unzClose)>("unzClose");
    return entry(file);
}

VUDUDA_HIDDEN int unzLocateFile(unzFile file, const char* szFileName, int iCaseSensitivity) {
    static auto* const entry = Entry<decltype(unzLocateFile)>("unzLocateFile");
    return entry(file, szFileName, iCaseSensitivity);
}

VUDUDA_HIDDEN int unzGetCurrentFileInfo(unzFile file, unz_file_info* pfile_info, char* szFileName,
                                        uLong fileNameBufferSize, void* extraField, uLong extraFieldBufferSize,
                                        char* szComment, uLong commentBufferSize) {
    static auto* const entry = Entry<decltype(unzGetCurrentFileInfo)>("unzGetCurrentFileInfo");
    return entry(file, pfile_info, szFileName, fileNameBufferSize, extraField, extraFieldBufferSize, szComment,
                 commentBufferSize);
}

VUDUDA_HIDDEN int unzOpenCurrentFile(unzFile file) {
    static auto* const entry = Entry<decltype(unzOpenCurrentFile)>("unzOpenCurrentFile");
    return entry(file);
}

VUDUDA_HIDDEN int unzReadCurrentFile(unzFile file, voidp buf, unsigned len) {
    static auto* const entry = Entry<decltype(unzReadCurrentFile)>("unzReadCurrentFile");
    return entry(file, buf, len);
}

VUDUDA_HIDDEN int unzCloseCurrentFile(unzFile file) {
    static auto* const entry = Entry<decltype(unzCloseCurrentFile)>("unzCloseCurrentFile");
    return entry(file);
}

} // extern "C"
