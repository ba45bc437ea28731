#pragma once
// The application's folders on this system, and the storage locations chosen among them.
//
//   package (resources)  the assets/ folder beside the executable, or the one given with
//                        --assets (SetResourceFolderPath)
//   documents            <data root>/Documents, the data root being $VUDUDA_HOME, else
//                        $XDG_DATA_HOME/vududa, else ~/.local/share/vududa (read at start-up)
//   caches               $VUDUDA_HOME/Caches when VUDUDA_HOME is set, else
//                        $XDG_CACHE_HOME/vududa, else ~/.cache/vududa
//   temporary            $TMPDIR, else /tmp (read at start-up)
//
// Every folder path handed out is UTF-8 and ends in '/'.
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <vector>

namespace Zazi::IO {

// Storage location kinds, a bit set. 2 and 4 name locations this system does not have.
constexpr int32_t StorageCaches = 1;
constexpr int32_t StorageExtraRoots = 8;  // none are registered
constexpr int32_t StorageDocuments = 16;

struct StorageLocation {
    int32_t mKind = 0;
    kelvstl::string mPath;  // with a trailing '/'
    bool mWritable = false;
};

using StorageLocationList = std::vector<StorageLocation, kelvstl::allocator<StorageLocation>>;

// The package's resource folder. Always succeeds.
bool GetResourceFolderPath(kelvstl::string& path);
// Called by the executable for --assets. A relative path is taken from the current directory
// now. Null or empty goes back to the folder beside the executable. False (nothing changed)
// for a path that does not fit kFilePathCapacity.
bool SetResourceFolderPath(const char* path);

// The documents folder, created when missing (as the platform guarantees it exists). False
// when no data root is known.
bool GetDocumentsFolderPath(kelvstl::string& path);
// The caches folder, not created here (GetStorageDirectory does that). False when no root
// is known.
bool GetCachesFolderPath(kelvstl::string& path);
// The folder of downloaded assets ("Downloads/" in the caches folder), created (mode 0700)
// when missing, with its trailing '/'. Only downloads are kept there, so a downloaded name can
// never stand for a file the game writes. False when no root is known or it cannot be made.
bool GetDownloadsFolderPath(kelvstl::string& path);
// The temporary folder. False when it is not known.
bool GetTemporaryFolderPath(kelvstl::string& path);

// Empties the list and appends the locations of the requested kinds: caches, then documents,
// then extra roots. False as soon as a requested folder cannot be found.
bool EnumerateStorageLocations(StorageLocationList& locations, int32_t kinds);

// The first writable location of the kinds that exists or can be created; false (and an
// empty result) when there is none.
bool GetStorageDirectory(int32_t kinds, kelvstl::string& result);

// The subfolder meant for extra storage roots, kept with a trailing '/'. A null path, or one
// of kFilePathCapacity characters or more, is ignored. Not for use across threads.
void SetStorageSubfolder(const char* path);
const char* GetStorageSubfolder();

} // namespace Zazi::IO
