#pragma once
// A recorded game as a file: the finished game's record, in the form the player record keeps
// its last game and a watched game is read from, written whole or not at all.
#include <string>

namespace Zazi::VududaDezor {
class FervoEngine;
}

namespace Zazi::RivoriApp {

// The record of the engine's game as JSON text; empty when the engine has no recording.
std::string BuildGameRecordText(VududaDezor::FervoEngine* engine);
// Writes the record text to path, replacing the file only once it is complete. False, with the
// reason in error, when there is nothing to write or the file cannot be written.
bool WriteGameRecordFile(const std::string& text, const std::string& path, std::string* error);
// The text of a record file, read up to the longest record a watched game accepts. False, with
// the reason in error, for a file that cannot be read, is empty or is longer.
bool ReadGameRecordFile(const std::string& path, std::string& text, std::string* error);

} // namespace Zazi::RivoriApp
