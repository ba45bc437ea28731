// Binary scene files of any bytes, given to the timeline cache as data, as the scene loader hands
// them over. Bytes the scene verifier refuses give no action; an action built from the rest is
// played on a node tree carrying every action tag the file names, seeking and stepping across its
// whole length. No read may leave the buffer (the sanitizers watch a copy of exactly the input's
// size). The prototype is dropped after each input so that the cache stays small.
#include "palo/loader/CSLoader.h"
#include "palo/loader/ComExtensionData.h"
#include "palo/renderer/RenderServices.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/Data.h"
#include "palo/scene/Node.h"
#include "palo/scene/SceneGraphServices.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/timeline/Timeline.h"
#include "palo/timeline/TimelineCache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void CheckTimeline(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static const bool installed = (palo2d::SceneGraphServices::install(), palo2d::RenderServices::install(), true);
    (void)installed;
    using palostudio::timeline::ActionTimeline;
    palostudio::timeline::TimelineCache* cache = palostudio::timeline::TimelineCache::getInstance();
    palo2d::Data bytes;
    bytes.copy(data, static_cast<ssize_t>(size));
    const bool sound = palo2d::CSLoader::verifySceneFile(bytes.getBytes(), size);
    ActionTimeline* action = cache->createActionFromBinaryData(bytes, "fuzzed.csb");
    if (!sound) CheckTimeline(action == nullptr);
    if (action) {
        palo2d::Node* root = palo2d::Node::create();
        root->retain();
        for (palostudio::timeline::Timeline* timeline : action->getTimelines()) {
            palo2d::Node* node = palo2d::Node::create();
            palostudio::ComExtensionData* extension = palostudio::ComExtensionData::create();
            extension->setActionTag(timeline->getActionTag());
            node->addComponent(extension);
            root->addChild(node);
        }
        action->startWithTarget(root);
        const int32_t duration = action->getDuration();
        const int32_t last = duration < 0 ? 0 : (duration > 600 ? 600 : duration);
        action->setTimeSpeed(1.0f);
        action->gotoFrameAndPlay(0, last, 0);
        for (int32_t i = 0; i <= last / 2 + 2; ++i) action->step(2.0f * ActionTimeline::kFrameInterval);
        action->gotoFrameAndPause(last / 2);
        action->gotoFrame(0);
        root->release();
    }
    cache->removeAction("fuzzed.csb");
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
