/*
 * Keeps a node's action tag in a separately retained timeline record, which init makes and the
 * destructor releases. create() hands out a component only after init has succeeded, so its tag
 * calls reach a real record; on a component without one the setter does nothing and the getter
 * answers 0.
 */
#include "palo/loader/ComExtensionData.h"

#include "palo/loader/ActionTimelineData.h"

#include <new>

namespace palostudio {

const char* const ComExtensionData::COMPONENT_NAME = "ComExtensionData";

const kelvstl::string& ComExtensionData::componentName() {
    // Never destroyed: nodes may still be torn down by static objects at exit.
    static const kelvstl::string* const name = new kelvstl::string(COMPONENT_NAME);
    return *name;
}

ComExtensionData::ComExtensionData() { mName = COMPONENT_NAME; }

ComExtensionData::~ComExtensionData() {
    if (mTimelineData) mTimelineData->release();
}

ComExtensionData* ComExtensionData::create() {
    auto* component = new (std::nothrow) ComExtensionData();
    if (!component) return nullptr;
    if (!component->init()) {
        delete component;
        return nullptr;
    }
    component->autorelease();
    return component;
}

bool ComExtensionData::init() { return initWithTimelineData(timeline::ActionTimelineData::create(0)); }

bool ComExtensionData::initWithTimelineData(timeline::ActionTimelineData* timelineData) {
    if (!timelineData) return false;
    // Retained before the old record is let go, so that passing the record already held cannot
    // drop its last reference in between.
    timelineData->retain();
    if (mTimelineData) mTimelineData->release();
    mTimelineData = timelineData;
    return true;
}

void ComExtensionData::setActionTag(int32_t actionTag) {
    if (mTimelineData) mTimelineData->setActionTag(actionTag);
}

int32_t ComExtensionData::getActionTag() const { return mTimelineData ? mTimelineData->getActionTag() : 0; }

} // namespace palostudio
