// JSON UI files of any bytes, opened by name through the JSON UI reader: an input holds the text
// file and, after the part separator, a binary JSON file. Whatever the bytes, each gives a widget
// tree or null, never reads outside its input, stays within the tree depth, and every animation
// track it keeps is posed and built without fault.
#include "FuzzSupport.h"
#include "palo/legacy/ActionManagerEx.h"
#include "palo/legacy/ActionNode.h"
#include "palo/legacy/ActionObject.h"
#include "palo/legacy/GUIReader.h"
#include "palo/legacy/LegacyUiTypes.h"
#include "palo/legacy/WidgetPropertiesReader.h"
#include "palo/renderer/RenderServices.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/SceneGraphServices.h"
#include "palo/widgets/Widget.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void CheckJsonUi(bool condition) {
    if (!condition) std::abort();
}

void WalkJsonUiTree(palo2d::Node* node, int depth) {
    // The tree's depth, plus the inner nodes some widgets keep of their own.
    CheckJsonUi(depth <= palostudio::WidgetPropertiesReader::kMaxTreeDepth + 8);
    for (palo2d::Node* child : node->getChildren()) WalkJsonUiTree(child, depth + 1);
}

void PoseJsonUiTracks(const char* fileName, bool listed) {
    const auto* list = palostudio::ActionManagerEx::getInstance()->getActionList(fileName);
    CheckJsonUi(!listed || list != nullptr);
    if (!list) return;
    for (palostudio::ActionObject* object : *list) {
        for (palostudio::ActionNode* track : object->getActionNodes()) {
            track->seekToTime(0.05f);
            track->play();
            track->stop();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    static const bool installed = (palo2d::SceneGraphServices::install(), palo2d::RenderServices::install(),
                                   palostudio::registerLegacyUiTypes(),
                                   palo2d::FileUtils::getInstance()->addSearchPath((FuzzSupport::ScratchFolder() + "/").c_str(), true), true);
    (void)installed;
    const std::vector<std::string> parts = FuzzSupport::SplitParts(data, size, 2);
    const std::string text = parts.empty() ? std::string() : parts[0];
    const std::string binary = parts.size() > 1 ? parts[1] : std::string();
    FuzzSupport::WriteScratchFile("ui.json", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    FuzzSupport::WriteScratchFile("ui.csb", reinterpret_cast<const uint8_t*>(binary.data()), binary.size());
    palostudio::GUIReader* reader = palostudio::GUIReader::getInstance();
    if (palo2d::ui::Widget* root = reader->createWidgetFromJsonFile("ui.json")) WalkJsonUiTree(root, 0);
    // A text file always hands its animation section over; a binary one only when it has one.
    PoseJsonUiTracks("ui.json", true);
    if (palo2d::ui::Widget* root = reader->createWidgetFromBinaryFile("ui.csb")) {
        WalkJsonUiTree(root, 0);
        PoseJsonUiTracks("ui.csb", false);
    }
    palostudio::ActionManagerEx::getInstance()->releaseActions();
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
