/*
 * Makes the action tag record in two steps: an object whose init fails is deleted before it is
 * autoreleased, so a caller gets a ready record or null.
 */
#include "palo/loader/ActionTimelineData.h"

#include <new>

namespace palostudio::timeline {

ActionTimelineData* ActionTimelineData::create(int32_t actionTag) {
    auto* data = new (std::nothrow) ActionTimelineData();
    if (!data) return nullptr;
    if (!data->init(actionTag)) {
        delete data;
        return nullptr;
    }
    data->autorelease();
    return data;
}

ActionTimelineData::~ActionTimelineData() = default;

bool ActionTimelineData::init(int32_t actionTag) {
    mActionTag = actionTag;
    return true;
}

} // namespace palostudio::timeline
