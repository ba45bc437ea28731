/*
 * Decides whether a path may be read by resolving both it and a permitted folder with realpath and
 * comparing the results as text. The folders are tried in turn (resources, assets path,
 * documents), and the first one that contains the file ends the search.
 */
#include "engine3d/io/EnginePaths.h"

#include "data/io/AppFolders.h"
#include "engine3d/device/EngineGlobals.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Zazi::Engine3D {

namespace {

bool RealPath(const char* path, std::string& out) {
    if (!path || !*path) return false;
    char resolved[PATH_MAX];
    if (!realpath(path, resolved)) return false;
    out = resolved;
    return true;
}

bool IsInside(const std::string& file, const char* root) {
    std::string base;
    if (!RealPath(root, base)) return false;
    // The closing slash keeps siblings out: "/a/res/" is no prefix of "/a/res2/x".
    if (base.empty() || base.back() != '/') base.push_back('/');
    return file.size() > base.size() && file.compare(0, base.size(), base) == 0;
}

} // namespace

bool IsInsideEngineRoots(const char* path) {
    std::string file;
    if (!RealPath(path, file)) return false;
    kelvstl::string folder;
    if (IO::GetResourceFolderPath(folder) && IsInside(file, folder.c_str())) return true;
    if (g_strAssetsPath && *g_strAssetsPath && IsInside(file, g_strAssetsPath)) return true;
    folder.clear();
    if (IO::GetDocumentsFolderPath(folder) && IsInside(file, folder.c_str())) return true;
    return false;
}

} // namespace Zazi::Engine3D
