#pragma once
// The release notes of this version, the pages About's "What's new" and the main menu page
// through: written by the build so that their version is always the program's own.
#include <string>

namespace AssetGen {

// Coefficients/WhatsNew.json under the asset root: the version, the header's string id and one
// page per note (title and text are string ids of the string tables, the picture a frame of the
// paged popup's sheet). False, with a line in messages, when it cannot be written.
bool WriteWhatsNewNotes(const std::string& root, const std::string& version, std::string* messages);

} // namespace AssetGen
