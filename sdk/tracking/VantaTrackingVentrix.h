#pragma once
// The backend tracking service's numeric event ids: which of them open and close a tracking
// session, and their names for the log.
#include <cstdint>

namespace Zazi::Vanta {

class VantaTrackingVentrix {
public:
    static constexpr int32_t kSessionEndEventType = 20003;
    static constexpr int32_t kUndefinedEventType = -1;

    // 10000 to 10004, 10007, 10009, 10010 and 10012.
    static bool isSessionStartEventType(int32_t type);
    static bool isSessionEndEventType(int32_t type) { return type == kSessionEndEventType; }
    // "EVT_UNDEFINED" for -1, "UNDEFINED_ENUM" for an id without a name.
    static const char* getStringNameForVentrixTrackingEventType(int32_t type);
};

} // namespace Zazi::Vanta
