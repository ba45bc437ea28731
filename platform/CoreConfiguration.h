#pragma once
// The static record of platform options the host reads while it builds its window and views,
// adjusted by the game's launch hook before that.
#include "runtime/RefCounted.h"

#include <cstdint>

namespace Zazi::Brasq {

constexpr uint32_t kIIDIOSCoreConfiguration = 0x0D2FC1DCu;
constexpr uint32_t kIIDCoreConfiguration = 0x0D2FC0AAu;

class CoreConfiguration : public COM::IUnknown32 {
public:
    // Static: nothing is counted.
    int32_t AddRef() override { return 0; }
    int32_t Release() override { return 0; }
    virtual ~CoreConfiguration() = default;
};

class IOSCoreConfiguration : public CoreConfiguration {
public:
    // Itself for the three configuration ids, null for any other.
    void* AsInterface(uint32_t id) override;

    bool mRetinaDisplayEnabled = true;
    bool mAutoRotate = true;
    int32_t mOrientationMask = 63;  // 1 portrait, 2 and 8 landscape, 4 upside down
    bool mSecondaryDisplay = false;
    bool mUseDisplayLink = true;
};

// The one configuration, built on first use.
COM::IUnknown32* GetCoreConfiguration();
void SetRetinaDisplayEnabled(COM::IUnknown32* configuration, bool enabled);

} // namespace Zazi::Brasq
