#pragma once
// The pictures of the seasonal and sponsored power-up animations that the board loads by name
// from the Static folder: the sleigh with its flame frames and lights, the elf and its gift
// boxes, the sponsor's car with its banners, and the two rams, drawn by BoardArt (the generator
// writes them with every other Static picture; this writes only these, for the views' tests).
#include <string>
#include <vector>

namespace AssetGen {

// The file names written, in the order they are drawn.
std::vector<std::string> SeasonalViewImageNames();
// Writes every picture as PNG into <root>/Static. False, with a line in messages, when one
// cannot be encoded or written.
bool WriteSeasonalViewAssets(const std::string& root, std::string* messages);

} // namespace AssetGen
