#pragma once
// The file level of a scene's conversion: one design document in, the bytes of its binary scene
// file out, written by the scene converter of the readers' library. README.md describes the
// document.
#include <string>

namespace SceneTool {

// False, with a line in error, when the document does not parse or holds no root node. The same
// document always gives the same bytes.
bool ConvertSceneDocument(const std::string& document, std::string* bytes, std::string* error);

} // namespace SceneTool
