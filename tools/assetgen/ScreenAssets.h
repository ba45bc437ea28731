#pragma once
// The pictures of the shared screens (header purses, flying coins, the progress ring), packed into
// the sprite sheet that their scene files name: "PaloScenes/Common/CommonUI.plist" with its texture.
#include <string>

namespace AssetGen {

// Frame names carry the "Common/" folder, as the screens ask for them.
bool WriteScreenSheets(const std::string& root, std::string* messages);

} // namespace AssetGen
