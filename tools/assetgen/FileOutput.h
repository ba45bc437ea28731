#pragma once
// How the generator writes its files: atomically, and only when the bytes differ from what is
// there, so that a rerun leaves unchanged assets (and what depends on them) alone.
#include <string>
#include <vector>

namespace AssetGen {

// Makes the missing folders of the path. False, with a line in messages, when the file cannot
// be written.
bool WriteFileIfChanged(const std::string& path, const std::string& bytes, std::string* messages);

// While a list is given, every path WriteFileIfChanged is asked to write goes into it, written or
// found with the same bytes: the program names what one part of its run owns, so that a check
// of that part compares the files it wrote and no others that share its folder.
void RecordWrittenPaths(std::vector<std::string>* paths);
// For a file another writer made (a packed database): recorded as WriteFileIfChanged records.
void NoteWrittenPath(const std::string& path);

// The file, in the asset root, that lists the board part's files (see main.cpp).
inline constexpr const char* kBoardFileList = ".assetgen-board-files";
// The file, in the asset root, that lists every file the last run wrote: the folder also holds
// the repository's own assets, and a file an earlier generator wrote and this one no longer does
// would otherwise stay there for the game to load.
inline constexpr const char* kRunFileList = ".assetgen-files";

// Removes the files that the list of the run before names (relative to the root, as WritePathList
// writes them) that this run did not write. A line that leaves the root is not followed.
void RemoveFilesNoLongerWritten(const std::string& root, const std::vector<std::string>& written, std::string* messages);

// Writes the paths, relative to the root, one a line and sorted, to the file.
bool WritePathList(const std::string& file, const std::string& root, const std::vector<std::string>& paths,
                   std::string* messages);

} // namespace AssetGen
