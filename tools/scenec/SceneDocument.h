#pragma once
// The file level of a scene's conversion: one design document in, the bytes of its binary scene
// file out. The node tree is written by each node's reader (buildOptionsFromXml), the timeline
// section and the sprite-sheet list by this converter. README.md describes the document.
#include <string>

namespace SceneTool {

// False, with a line in error, when the document does not parse or holds no root node. The same
// document always gives the same bytes.
bool ConvertSceneDocument(const std::string& document, std::string* bytes, std::string* error);

} // namespace SceneTool
