// The zip reader's entries the file utilities call, loaded from the library at the first archive
// opened (runtime/LibraryOnDemand.h): the game's packages are folders, and most runs open no
// archive.
#include "runtime/LibraryOnDemand.h"

#include <minizip/unzip.h>

// The library's file as the linked program asked for it.
#define MINIZIP_ENTRY(ret, name, params, args) VUDUDA_LIBRARY_ENTRY("libminizip.so.1", ret, name, params, args)

extern "C" {

MINIZIP_ENTRY(unzFile, unzOpen, (const char* path), (path))
MINIZIP_ENTRY(int, unzClose, (unzFile file), (file))
MINIZIP_ENTRY(int, unzLocateFile, (unzFile file, const char* szFileName, int iCaseSensitivity), (file, szFileName,
              iCaseSensitivity))
MINIZIP_ENTRY(int, unzGetCurrentFileInfo, (unzFile file, unz_file_info* pfile_info, char* szFileName,
              uLong fileNameBufferSize, void* extraField, uLong extraFieldBufferSize, char* szComment,
              uLong commentBufferSize), (file, pfile_info, szFileName, fileNameBufferSize, extraField,
              extraFieldBufferSize, szComment, commentBufferSize))
MINIZIP_ENTRY(int, unzOpenCurrentFile, (unzFile file), (file))
MINIZIP_ENTRY(int, unzReadCurrentFile, (unzFile file, voidp buf, unsigned len), (file, buf, len))
MINIZIP_ENTRY(int, unzCloseCurrentFile, (unzFile file), (file))

} // extern "C"
