// JSON scene files of any text, opened by name through the scene loader. An input holds the file
// and, after the part separator, a second file it may nest ("inner.json"). Whatever the text, the
// loader gives a tree or null, never reads outside its input, and stays within the node depth.
#include "FuzzSupport.h"
#include "palo/loader/CSLoader.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/renderer/RenderServices.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/Node.h"
#include "palo/scene/SceneGraphServices.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void CheckJsonScene(bool condition) {
    if (!condition) std::abort();
}

size_t WalkJsonSceneNodes(palo2d::Node* node, int depth) {
    CheckJsonScene(depth <= static_cast<int>(palo2d::CSLoader::kMaxTableDepth));
    size_t count = 1;
    for (palo2d::Node* child : node->getChildren()) count += WalkJsonSceneNodes(child, depth + 1);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    static const bool installed = (palo2d::SceneGraphServices::install(), palo2d::RenderServices::install(),
                                   palostudio::registerSceneReaders(),
                                   palo2d::FileUtils::getInstance()->addSearchPath((FuzzSupport::ScratchFolder() + "/").c_str(), true), true);
    (void)installed;
    const std::vector<std::string> parts = FuzzSupport::SplitParts(data, size, 2);
    const std::string& scene = parts.empty() ? std::string() : parts[0];
    const std::string inner = parts.size() > 1 ? parts[1] : std::string();
    FuzzSupport::WriteScratchFile("scene.json", reinterpret_cast<const uint8_t*>(scene.data()), scene.size());
    FuzzSupport::WriteScratchFile("inner.json", reinterpret_cast<const uint8_t*>(inner.data()), inner.size());
    palo2d::CSLoader* loader = palo2d::CSLoader::getInstance();
    palo2d::Node* root = palo2d::CSLoader::createNode("scene.json");
    if (root) WalkJsonSceneNodes(root, 0);
    CheckJsonScene(loader->getHandlerDepth() == 0);
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
