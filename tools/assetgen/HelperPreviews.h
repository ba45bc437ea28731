#pragma once
// The pictures the power-up information popup shows above a helper's uses: one per power-up and
// finisher, a few rows of the board with a mark of what the helper does to them, written as
// image files under "Palo2dxImages/HelperPreviews/" where the definitions' "previewPath" names
// them.
#include <string>
#include <vector>

namespace AssetGen {

// The preview every icon name of the shipped definitions gets, relative to the images' folder.
std::string HelperPreviewPath(const std::string& iconBase);
// The icon names that have a preview.
std::vector<std::string> HelperPreviewNames();
bool WriteHelperPreviews(const std::string& root, std::string* messages);

} // namespace AssetGen
