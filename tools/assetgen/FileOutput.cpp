/*
 * Writes generated files only when their bytes change, notes the paths asked for, and clears out
 * files an earlier run left behind. RecordWrittenPaths sets one shared pointer, and
 * WriteFileIfChanged appends to its vector through NoteWrittenPath. RemoveFilesNoLongerWritten has
 * to run before WritePathList replaces the run's list, because it finds leftovers by comparing the
 * old list with the new paths.
 */
#include "FileOutput.h"

#include "data/io/AtomicFile.h"

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <system_error>

namespace AssetGen {

namespace {
// Not owned: the caller's vector must outlive the recording, which stops when RecordWrittenPaths
// is given null.
std::vector<std::string>* gRecordedPaths = nullptr;
} // namespace

void RecordWrittenPaths(std::vector<std::string>* paths) { gRecordedPaths = paths; }

void NoteWrittenPath(const std::string& path) {
    if (gRecordedPaths) gRecordedPaths->push_back(path);
}

namespace {
// The list's form of a path: relative to the root, with forward slashes.
std::string RelativeTo(const std::string& root, const std::string& path) {
    return std::filesystem::path(path).lexically_normal().lexically_relative(
        std::filesystem::path(root).lexically_normal()).generic_string();
}
} // namespace

void RemoveFilesNoLongerWritten(const std::string& root, const std::vector<std::string>& written, std::string* messages) {
    std::ifstream list(root + "/" + kRunFileList);
    if (!list) return;
    std::vector<std::string> now;
    now.reserve(written.size());
    for (const std::string& path : written) now.push_back(RelativeTo(root, path));
    std::sort(now.begin(), now.end());
    for (std::string line; std::getline(list, line);) {
        const std::filesystem::path relative = std::filesystem::path(line).lexically_normal();
        // Normalising has already turned a line such as "a/../../b" into "../b", so testing the
        // first part is enough to catch a path that climbs out of the root.
        if (line.empty() || relative.is_absolute() || relative.empty() || *relative.begin() == "..") continue;
        if (std::binary_search(now.begin(), now.end(), relative.generic_string())) continue;
        std::error_code error;
        // A file that is already gone sets no error, so it is passed over in silence.
        std::filesystem::remove(std::filesystem::path(root) / relative, error);
        if (error && messages) *messages += "cannot remove " + line + ", which this run no longer writes\n";
    }
}

bool WritePathList(const std::string& file, const std::string& root, const std::vector<std::string>& paths,
                   std::string* messages) {
    std::vector<std::string> relative;
    relative.reserve(paths.size());
    for (const std::string& path : paths) relative.push_back(RelativeTo(root, path));
    std::sort(relative.begin(), relative.end());
    relative.erase(std::unique(relative.begin(), relative.end()), relative.end());
    std::string text;
    for (const std::string& path : relative) text += path + "\n";
    // The text is complete before this call, which may itself append the list's own path to the
    // recorded vector.
    return WriteFileIfChanged(file, text, messages);
}

bool WriteFileIfChanged(const std::string& path, const std::string& bytes, std::string* messages) {
    // Noted before the comparison, so a file found unchanged still counts as this run's and is not
    // removed as a leftover.
    NoteWrittenPath(path);
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) return true;
        }
    }
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    if (!Zazi::IO::WriteFileAtomically(path.c_str(), bytes.data(), static_cast<uint32_t>(bytes.size()))) {
        if (messages) *messages += "cannot write " + path + "\n";
        return false;
    }
    return true;
}

} // namespace AssetGen
