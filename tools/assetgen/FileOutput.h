#pragma once
// How the generator writes its files: atomically, and only when the bytes differ from what is
// there, so that a rerun leaves unchanged assets (and what depends on them) alone.
#include <string>

namespace AssetGen {

// Makes the missing folders of the path. False, with a line in messages, when the file cannot
// be written.
bool WriteFileIfChanged(const std::string& path, const std::string& bytes, std::string* messages);

} // namespace AssetGen
