#pragma once
// The repository's folder and the build folder, found at run time. Test and fuzz programs reach
// the package, fonts, corpora and the program through them rather than through paths compiled
// in, so that no object embeds the folder of the clone it was built in and the compiler cache
// serves one clone's objects to another.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace TestSupport {

// The nearest folder above the running program that holds the marker file; empty when none.
inline std::string FolderAboveProgramWith(const char* marker) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    while (!error && !folder.empty()) {
        if (std::filesystem::exists(folder / marker, error)) return folder.string();
        if (folder == folder.root_path()) break;
        folder = folder.parent_path();
    }
    return std::string();
}

// $VUDUDA_SOURCE_DIR (CTest sets it for every test), else the clone that holds the build folder.
inline std::string SourceDir() {
    if (const char* dir = std::getenv("VUDUDA_SOURCE_DIR"); dir && *dir) return dir;
    const std::string found = FolderAboveProgramWith("scripts/check-layers.py");
    return found.empty() ? std::string(".") : found;
}

// The build folder of the running program: the nearest one above it with a CMake cache.
inline std::string BuildDir() {
    const std::string found = FolderAboveProgramWith("CMakeCache.txt");
    return found.empty() ? std::string(".") : found;
}

} // namespace TestSupport
