#pragma once
// The board kit's drawn assets: the mino and glow images of every display kind packed into two
// atlases (one texture for the mino layers, one for the glow layer), and the URL quad's
// placeholder in the Static folder.
#include <string>

namespace AssetGen {

constexpr const char* kMinoAtlas = "Minos";
constexpr const char* kGlowAtlas = "Glows";

// Textures go to <root>/images, description files ("Atlas_<name>.atlasmapstring") to
// databaseFolder, whose files are packed into the databases.
bool WriteBoardAssets(const std::string& root, const std::string& databaseFolder, std::string* messages);

} // namespace AssetGen
