#pragma once
// The sprite sheets of the UI-engine effect scenes: their pictures drawn with the game's palette
// and packed into one texture per scene, named as the scene files and the effects look them up.
#include <string>
#include <vector>

namespace AssetGen {

struct SceneSheetFiles {
    std::string mPlist;    // relative to the asset root's Static folder
    std::string mTexture;  // likewise
    std::vector<std::string> mFrames;
};

// The SuperNova finisher's sheet: the star, its rays and glow, and the slot machine's parts.
SceneSheetFiles SuperNovaSheetFiles();
bool WriteSceneSheets(const std::string& root, std::string* messages);

} // namespace AssetGen
