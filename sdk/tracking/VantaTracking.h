#pragma once
// The tracking front as the other components reach it: the component registered under
// "com.zazi.vanta.tracking", to which they hand their standard events. While no such component
// is registered, their events are not sent.
#include "sdk/core/VantaComponent.h"

#include <json/value.h>

#include <string>

namespace Zazi::Vanta {

class VantaTracking : public VantaComponent {
public:
    static constexpr const char* kComponentId = "com.zazi.vanta.tracking";

    const char* getComponentId() const override { return kComponentId; }
    // An event type and its parameters (a dictionary of texts).
    virtual void logEvent(const std::string& type, const ::Json::Value& parameters) = 0;
};

} // namespace Zazi::Vanta
