// Binary scene files of any bytes, given to the scene loader as data. Bytes that the loader's
// verifier refuses must build nothing; bytes it accepts are built whole by the loader's readers, and
// the tree that comes back is walked. No read may leave the buffer (the sanitizers watch a copy of
// exactly the input's size), and the loader's handler stack ends as it began.
#include "palo/loader/CSLoader.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/timeline/BoneNodeReader.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/Data.h"
#include "palo/scene/Node.h"
#include "palo/renderer/RenderServices.h"
#include "palo/scene/SceneGraphServices.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void CheckSceneFile(bool condition) {
    if (!condition) std::abort();
}

size_t WalkSceneNodes(palo2d::Node* node, int depth) {
    CheckSceneFile(depth <= static_cast<int>(palo2d::CSLoader::kMaxTableDepth));
    size_t count = 1;
    for (palo2d::Node* child : node->getChildren()) count += WalkSceneNodes(child, depth + 1);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // Widgets reach the director, which needs the scene graph and the rendering.
    // The widget readers build what their classes name, as in the game.
    static const bool installed =
        (palo2d::SceneGraphServices::install(), palo2d::RenderServices::install(), palostudio::registerSceneReaders(),
         palostudio::registerTimelineReaders(), true);
    (void)installed;
    palo2d::CSLoader* loader = palo2d::CSLoader::getInstance();
    palo2d::Data bytes;
    bytes.copy(data, static_cast<ssize_t>(size));
    const bool sound = palo2d::CSLoader::verifySceneFile(bytes.getBytes(), size);
    size_t built = 0;
    palo2d::Node* root = palo2d::CSLoader::createNodeFromData(bytes, [&built](palo2d::Ref*) { ++built; });
    if (!sound) CheckSceneFile(root == nullptr && built == 0);
    if (root) WalkSceneNodes(root, 0);
    CheckSceneFile(loader->getHandlerDepth() == 0 && loader->getCurrentHandler() == nullptr);
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
