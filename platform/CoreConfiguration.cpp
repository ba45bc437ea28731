/*
 * Holds one static set of platform options and hands it out through a lookup by interface id.
 */
#include "platform/CoreConfiguration.h"

namespace Zazi::Brasq {

void* IOSCoreConfiguration::AsInterface(uint32_t id) {
    switch (id) {
    case kIIDIOSCoreConfiguration:
    case kIIDCoreConfiguration:
    case COM::kIIDUnknown32: return this;
    default: return nullptr;
    }
}

COM::IUnknown32* GetCoreConfiguration() {
    static IOSCoreConfiguration configuration;
    return &configuration;
}

void SetRetinaDisplayEnabled(COM::IUnknown32* configuration, bool enabled) {
    if (!configuration) return;
    // The lookup guards the cast: an object that answers null for this id is left unchanged.
    if (auto* ios = static_cast<IOSCoreConfiguration*>(configuration->AsInterface(kIIDIOSCoreConfiguration)))
        ios->mRetinaDisplayEnabled = enabled;
}

} // namespace Zazi::Brasq
