#pragma once
// The component through which a node built from a scene file carries the file's extras: the
// node's custom property text and its action tag. The node and widget readers attach one to every
// node they build, replacing any the node had; the timeline action finds it under
// COMPONENT_NAME and binds each timeline to the node whose component carries the timeline's tag.
#include "palo/scene/Component.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palostudio {

namespace timeline {
class ActionTimelineData;
}

class ComExtensionData : public palo2d::Component {
public:
    // Every instance is found under this name on its node.
    static const char* const COMPONENT_NAME;
    // The same name as a string made once: its sixteen letters are past the short string's own
    // room, so a lookup by COMPONENT_NAME allocated a copy of it on every call (the loader asks
    // for every node it builds, the timelines for every node of the tree they start on).
    static const kelvstl::string& componentName();

    // Action tag 0 and no custom property; null when the component or its timeline record
    // cannot be allocated. Also what the object factory creates for "ComExtensionData".
    static ComExtensionData* create();

    ~ComExtensionData() override;
    bool init() override;
    void onEnter() override {}
    void onExit() override { onRemove(); }
    void onAdd() override {}
    void onRemove() override {}
    bool updatesEachFrame() const override { return false; }

    virtual void setCustomProperty(const kelvstl::string& customProperty) { mCustomProperty = customProperty; }
    virtual kelvstl::string getCustomProperty() const { return mCustomProperty; }
    virtual void setActionTag(int32_t actionTag);
    virtual int32_t getActionTag() const;

protected:
    ComExtensionData();
    // Takes one reference on the record; false without one, so that a component never stands
    // without the record its tag lives in.
    bool initWithTimelineData(timeline::ActionTimelineData* timelineData);

private:
    kelvstl::string mCustomProperty;
    // Retained.
    timeline::ActionTimelineData* mTimelineData = nullptr;
};

} // namespace palostudio
