#pragma once
// The record that carries a node's action tag, the number by which a scene file's timelines find
// the node they animate. Nodes built from scene files carry one, in their extension-data
// component or as their user object. It sits with the scene-file loader, below the readers that
// attach it and the timeline action that reads it back.
#include "palo/runtime/Ref.h"

#include <cstdint>

namespace palostudio::timeline {

class ActionTimelineData : public palo2d::Ref {
public:
    // Autoreleased; null when it cannot be allocated.
    static ActionTimelineData* create(int32_t actionTag);

    ~ActionTimelineData() override;
    virtual void setActionTag(int32_t actionTag) { mActionTag = actionTag; }
    virtual int32_t getActionTag() const { return mActionTag; }
    virtual bool init(int32_t actionTag);

protected:
    ActionTimelineData() = default;

private:
    int32_t mActionTag = 0;
};

} // namespace palostudio::timeline
