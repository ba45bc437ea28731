#pragma once
// The platform system of the desktop host: routes the frame-rate operations to the GL view,
// answers the root view controller, opens links with the desktop's opener and fills the
// platform properties of the device this host stands in for.
#include "platform/System.h"

namespace Zazi::Brasq {

class SystemLinux : public System {
public:
    // The platform type of the handheld host the game was made for; callers only compare it.
    static constexpr int32_t kPlatformType = 3;
    // Longer property texts are cut to this many bytes.
    static constexpr size_t kMaxPropertyLength = 255;

    int32_t GetPlatformType() override { return kPlatformType; }
    // The GL view's limit; 0 without a GL view.
    uint32_t GetFpsLimit() override;
    void SetFpsLimit(uint32_t framesPerSecond) override;
    void* GetNativeViewController() override;
    // The frame timer paces frames.
    void WaitForNextFrame() override {}
    // 0 when opened, 1 when not.
    int32_t OpenUrl(const char* url) override;
    void FillPlatformProperties() override;
    void CreateFpsLimiter() override {}
    void DestroyFpsLimiter() override {}

private:
    void SetCut(const char* key, const char* value);
};

} // namespace Zazi::Brasq
