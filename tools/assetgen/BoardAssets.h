#pragma once
// The board kit's drawn assets: the mino and glow images of every display kind, packed into the
// atlases that the game's atlas table gives the layers drawing them, and the URL quad's
// placeholder in the Static folder.
#include <string>

namespace AssetGen {

// Textures ("Atlas_<atlas name>.png") go to <root>/images, description files (the names the
// game's table gives them) to databaseFolder, whose files are packed into the databases. False,
// with a line in messages, when a layer has no atlas in the table, when the layers of the mino
// (or the glow) images disagree on their atlas, or when a file cannot be written.
bool WriteBoardAssets(const std::string& root, const std::string& databaseFolder, std::string* messages);

} // namespace AssetGen
