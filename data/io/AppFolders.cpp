/*
 * Builds each folder path from the start-up values, the environment, the password database or the
 * executable's own location. Most getters assemble the path in a local string and swap it out at
 * the end, so a failed call leaves the caller's string as it was. The downloads folder is built on
 * the caches folder, and GetStorageDirectory picks from the list that EnumerateStorageLocations
 * fills through the caches and documents getters. Two static buffers hold what the program sets,
 * and of these only the resource folder is guarded by a lock.
 */
#include "data/io/AppFolders.h"

#include "data/io/FileUtil.h"
#include "data/io/Path.h"
#include "runtime/ConvertToUtf8.h"
#include "runtime/StartupPaths.h"
#include "runtime/StringFunctions.h"
#include "runtime/Trace.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace Zazi::IO {
namespace {

// Set from --assets; empty means the folder beside the executable. Threads that read packaged
// files ask for it while a launch may set it (a worker of an earlier launch in the same process),
// so it is read and written under its lock.
char gResourceFolder[kFilePathCapacity];
std::mutex gResourceFolderLock;
// Read and written without a lock. GetStorageSubfolder returns a pointer into this buffer, so a
// later SetStorageSubfolder changes the text under whoever still holds it.
char gStorageSubfolder[kFilePathCapacity];

// A variable that is set but empty counts as not set. The result points into the environment, so
// callers copy it at once.
const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] != '\0' ? value : nullptr;
}

// $HOME, else the password database's entry for this user.
bool GetHomeFolder(kelvstl::string& home) {
    if (const char* value = NonEmptyEnv("HOME")) {
        home = value;
        return true;
    }
    // The entry's strings lie in scratch, so pw_dir is copied into home before this function
    // returns. The call also gives 0 when the user has no entry, which is why found is tested as
    // well.
    passwd entry {};
    passwd* found = nullptr;
    char scratch[2048];
    if (::getpwuid_r(::getuid(), &entry, scratch, sizeof(scratch), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] != '\0') {
        home = found->pw_dir;
        return true;
    }
    return false;
}

// "~" and "~/..." stand for the home folder.
bool ExpandHomeAbbreviation(kelvstl::string& path) {
    // Only the '~' itself is replaced: with the home "/home/u", "~/data" becomes "/home/u/data". A
    // form such as "~name/data" is left as it is and still counts as success; false means that a
    // home folder was needed and none was found.
    if (path.empty() || path[0] != '~' || (path.size() > 1 && path[1] != '/')) return true;
    kelvstl::string home;
    if (!GetHomeFolder(home)) return false;
    path.replace(0, 1, home);
    return true;
}

// The path must already end in '/', because the name is appended directly.
void AppendBundleName(kelvstl::string& path) {
    kelvstl::string bundle;
    StdC::ConvertToUtf8(bundle, StdC::GetStartupBundleName());
    path += bundle.empty() ? kelvstl::string("vududa") : bundle;
    path += '/';
}

} // namespace

bool GetResourceFolderPath(kelvstl::string& path) {
    bool set = false;
    {
        // Held only for the copy, so the file system calls below never run under the lock.
        std::lock_guard<std::mutex> lock(gResourceFolderLock);
        if (gResourceFolder[0] != '\0') {
            path = gResourceFolder;
            set = true;
        }
    }
    if (!set) {
        // The program's own folder does not move while it runs: read once, as every lookup of
        // a packaged file asks for it.
        static const std::string sExecutableFolder = [] {
            char executable[PATH_MAX];
            // readlink writes no terminator, so one byte is held back for it. The distance to the
            // file name is the length of the folder with its slash: "/opt/game/run" keeps 10
            // characters, "/opt/game/".
            const ssize_t length = ::readlink("/proc/self/exe", executable, sizeof(executable) - 1);
            if (length <= 0) return std::string();
            executable[length] = '\0';
            return std::string(executable, static_cast<size_t>(Path::FindFileName(executable) - executable));
        }();
        // An empty result is remembered too. Each later call then asks for the current directory
        // afresh, so in that case the answer follows a change of directory.
        if (!sExecutableFolder.empty()) {
            path = sExecutableFolder.c_str();
        } else {
            char folder[kFilePathCapacity];
            GetCurrentWorkingDirectory(folder, sizeof(folder));
            path = folder;
        }
        // Only the default location gets "assets" appended; a folder set by SetResourceFolderPath
        // is the resource folder itself.
        Path::Join(path, "assets");
    }
    Path::EnsureTrailingSeparator(path);
    return true;
}

bool SetResourceFolderPath(const char* path) {
    if (!path || path[0] == '\0') {
        std::lock_guard<std::mutex> lock(gResourceFolderLock);
        gResourceFolder[0] = '\0';
        return true;
    }
    kelvstl::string folder;
    if (path[0] != '/') {
        // Pinned now, so a later change of the current directory does not move the package.
        char current[kFilePathCapacity];
        if (GetCurrentWorkingDirectory(current, sizeof(current)) == 0) return false;
        folder = current;
    }
    Path::Join(folder, path);
    // The trailing slashes go after this, but a lone "/" stays, so the root remains a valid choice
    // and is not taken for the empty value that means the default.
    Path::Canonicalize(folder);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Tested before the lock is taken and the buffer touched, so a refused path leaves the earlier
    // setting in force. A length equal to the capacity is refused too, as the terminator needs the
    // last byte.
    if (folder.size() >= sizeof(gResourceFolder)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziIO", 0, "SetResourceFolderPath: the path is too long");
        return false;
    }
    std::lock_guard<std::mutex> lock(gResourceFolderLock);
    StdC::Strlcpy(gResourceFolder, folder.c_str(), sizeof(gResourceFolder));
    return true;
}

bool GetDocumentsFolderPath(kelvstl::string& path) {
    kelvstl::string folder;
    StdC::ConvertToUtf8(folder, StdC::GetStartupHomeDirectory());
    if (folder.empty() || !ExpandHomeAbbreviation(folder)) return false;
    Path::EnsureTrailingSeparator(folder);
    folder += "Documents/";
    // A failure here is only traced. True means that the path is known, so a caller still has to
    // handle a failing open inside it.
    if (!Directory::Create(folder.c_str())) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziIO", 0, "GetDocumentsFolderPath: cannot create %s", folder.c_str());
    }
    path.swap(folder);
    return true;
}

bool GetCachesFolderPath(kelvstl::string& path) {
    kelvstl::string folder;
    // This root wins over the others and takes no bundle name: "/data/v" gives "/data/v/Caches/".
    // A cache home of "/x" gives "/x/", then the bundle name and a '/'.
    if (const char* root = NonEmptyEnv("VUDUDA_HOME")) {
        folder = root;
        if (!ExpandHomeAbbreviation(folder)) return false;
        Path::EnsureTrailingSeparator(folder);
        folder += "Caches/";
    } else {
        if (const char* cacheHome = NonEmptyEnv("XDG_CACHE_HOME")) {
            folder = cacheHome;
            if (!ExpandHomeAbbreviation(folder)) return false;
        } else {
            if (!GetHomeFolder(folder)) return false;
            Path::Join(folder, ".cache");
        }
        Path::EnsureTrailingSeparator(folder);
        AppendBundleName(folder);
    }
    path.swap(folder);
    return true;
}

bool GetDownloadsFolderPath(kelvstl::string& path) {
    kelvstl::string folder;
    if (!GetCachesFolderPath(folder)) return false;
    Path::EnsureTrailingSeparator(folder);
    // The caches root may not exist yet on a fresh install.
    const bool rootMade = Directory::Create(folder.c_str());
    folder += "Downloads/";
    // The last level is made with mkdir so that it gets mode 0700. EEXIST is the normal result
    // from the second call on; a folder that is already there keeps its mode.
    if (!rootMade || (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziIO", 0, "GetDownloadsFolderPath: cannot create %s", folder.c_str());
        return false;
    }
    path.swap(folder);
    return true;
}

bool GetTemporaryFolderPath(kelvstl::string& path) {
    kelvstl::string folder;
    StdC::ConvertToUtf8(folder, StdC::GetStartupTemporaryDirectory());
    if (folder.empty()) return false;
    Path::EnsureTrailingSeparator(folder);
    path.swap(folder);
    return true;
}

// The kinds are tested bit by bit: 17 (1 + 16) asks for caches and documents. On false the list
// keeps what was appended before the failure, and GetStorageDirectory builds on that.
bool EnumerateStorageLocations(StorageLocationList& locations, int32_t kinds) {
    locations.clear();
    if (kinds & StorageCaches) {
        StorageLocation location;
        if (!GetCachesFolderPath(location.mPath)) return false;
        location.mKind = StorageCaches;
        location.mWritable = true;
        locations.push_back(std::move(location));
    }
    if (kinds & StorageDocuments) {
        StorageLocation location;
        if (!GetDocumentsFolderPath(location.mPath)) return false;
        location.mKind = StorageDocuments;
        location.mWritable = true;
        locations.push_back(std::move(location));
    }
    // StorageExtraRoots: the program registers none.
    return true;
}

bool GetStorageDirectory(int32_t kinds, kelvstl::string& result) {
    StorageLocationList locations;
    // The result is ignored on purpose of use: with kinds 17 and no documents folder, the caches
    // entry is still in the list and can be chosen. Without a caches root the enumeration stops
    // before documents, and the list is empty.
    EnumerateStorageLocations(locations, kinds);
    for (const StorageLocation& location : locations) {
        if (!location.mWritable) continue;
        result = location.mPath;
        if (Directory::Create(result.c_str())) return true;
    }
    // The loop assigns each candidate before trying it, so the last failed path has to be wiped
    // here.
    result.clear();
    return false;
}

void SetStorageSubfolder(const char* path) {
    if (!path) return;
    kelvstl::string folder(path);
    Path::EnsureTrailingSeparator(folder);
    // The size is taken after the slash was added, so the stored text always fits whole with its
    // '/' and terminator.
    if (folder.size() >= sizeof(gStorageSubfolder)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziIO", 0, "SetStorageSubfolder: the path is too long");
        return;
    }
    StdC::Strlcpy(gStorageSubfolder, folder.c_str(), sizeof(gStorageSubfolder));
}

const char* GetStorageSubfolder() { return gStorageSubfolder; }

} // namespace Zazi::IO
