/*
 * Reads one whole animation, its name, loop flag, unit time and tracks, from JSON or the binary
 * form. Each track is loaded and bound first, then given the unit time, which builds its action,
 * and kept with a reference. The longest track sets the total time. The scheduler is held from
 * construction on, so that the destructor can still cancel what was scheduled for the animation.
 */
#include "palo/legacy/ActionObject.h"

#include "palo/legacy/ActionNode.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Scheduler.h"
#include "palo/runtime/Utils.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/scene/JsonValueHelper.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace palostudio {

ActionObject* ActionObject::create() {
    auto* object = new (std::nothrow) ActionObject();
    if (object) object->autorelease();
    return object;
}

ActionObject::ActionObject() {
    // Peeking can come back empty; the animation then has no scheduler, and the destructor skips
    // that part.
    if (palo2d::DisplayLinkDirector* director = palo2d::Director::peekInstance()) mScheduler = director->getScheduler();
    if (mScheduler) mScheduler->retain();
}

ActionObject::~ActionObject() {
    mLoop = false;
    if (mScheduler) {
        // Cancelled before the reference is given up, so that no scheduled callback reaches a
        // destroyed animation.
        mScheduler->unscheduleAllForTarget(this);
        mScheduler->release();
    }
    for (ActionNode* track : mActionNodes) track->release();
}

// Call this once the track is loaded: setting the unit time builds its action from the frames and
// target it has by then. Returns the track's length in frames, so ids 5 to 30 give 25.
int32_t ActionObject::keepTrack(ActionNode* track) {
    track->setUnitTime(mUnitTime);
    track->retain();
    mActionNodes.push_back(track);
    return track->getEndFrameIndex() - track->getStartFrameIndex();
}

void ActionObject::loadFromJson(const Zazi::Json::JsonDomNode& object, palo2d::Ref* root) {
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    // An animation without a name is kept under the empty name.
    const char* name = json->getStringValue(object, "name", "");
    mName = name ? name : "";
    mLoop = json->getBoolValue(object, "loop", false);
    // Must be read before the tracks, since keepTrack() hands it to each of them.
    mUnitTime = json->getFloatValue(object, "unittime", 0.0f);
    int32_t longest = 0;
    const int32_t count = json->getArrayCount(object, "actionnodelist", 0);
    for (int32_t i = 0; i < count; ++i) {
        ActionNode* track = ActionNode::create();
        if (!track) continue;
        track->loadFromJson(json->getArrayItem(object, "actionnodelist", i), root);
        const int32_t span = keepTrack(track);
        if (span > longest) longest = span;
    }
    // Spans of 25 and 40 frames at a unit time of 0.1 give 4 seconds.
    mTotalTime = static_cast<float>(longest) * mUnitTime;
}

void ActionObject::loadFromBinary(const BinaryJsonLoader* loader, const BinaryJsonNode* node, palo2d::Ref* root) {
    const BinaryJsonNode* children = node && loader ? node->getChildArray(loader) : nullptr;
    const BinaryJsonNode* trackList = nullptr;
    for (int i = 0; children && i < node->getChildCount(); ++i) {
        const char* key = children[i].getName(loader);
        const char* value = children[i].getValue(loader);
        if (!key) continue;
        if (!std::strcmp(key, "actionnodelist")) {
            // Only noted for now, so a unit time stored after the list still reaches the tracks.
            trackList = &children[i];
        } else if (!std::strcmp(key, "unittime")) {
            mUnitTime = static_cast<float>(palo2d::utils::atof(value));
            // Tracks kept from before this call rebuild their actions with the new step.
            for (ActionNode* track : mActionNodes) track->setUnitTime(mUnitTime);
        } else if (!std::strcmp(key, "name")) {
            mName = value ? value : "";
        } else if (!std::strcmp(key, "loop")) {
            // Only a number equal to 1 turns looping on; the word "true" reads as 0 and leaves it
            // off.
            mLoop = value && std::atoi(value) == 1;
        }
    }
    // Without a track list the total time stays as it was.
    if (!trackList) return;
    int32_t longest = 0;
    const BinaryJsonNode* elements = trackList->getChildArray(loader);
    for (int e = 0; elements && e < trackList->getChildCount(); ++e) {
        ActionNode* track = ActionNode::create();
        if (!track) continue;
        track->loadFromBinary(loader, &elements[e], root);
        const int32_t span = keepTrack(track);
        if (span > longest) longest = span;
    }
    mTotalTime = static_cast<float>(longest) * mUnitTime;
}

} // namespace palostudio
