/*
 * Passes one design document to the shared scene converter and hands back its result unchanged.
 */
#include "SceneDocument.h"

#include "palo/readers/SceneXmlConverter.h"

namespace SceneTool {

bool ConvertSceneDocument(const std::string& document, std::string* bytes, std::string* error) {
    return palostudio::SceneXmlConverter::getInstance()->convertDocument(document, bytes, error);
}

} // namespace SceneTool
