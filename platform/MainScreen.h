#pragma once
// What the main screen tells of itself: how many pixels make a point, what kind of device it
// belongs to, and the density the window system measured. The desktop host answers from its
// window system when it launches; without a host (tests, headless runs) nothing is installed
// and every answer is "not known".
#include <cstdint>

namespace Zazi::Brasq {

struct MainScreenMetrics {
    // Kinds of device, as the handheld platform numbers them.
    static constexpr int32_t kIdiomUnknown = -1;
    static constexpr int32_t kIdiomPhone = 0;
    static constexpr int32_t kIdiomTablet = 1;

    // Pixels per point; 0 when the screen does not say.
    float mScale = 0.0f;
    int32_t mIdiom = kIdiomUnknown;
    // Pixels per inch along the diagonal; 0 when the window system measured none.
    float mMeasuredDpi = 0.0f;
};

class IMainScreen {
public:
    virtual ~IMainScreen() = default;
    virtual MainScreenMetrics GetMetrics() = 0;
};

// Installs the screen (null removes it); the caller keeps it alive while it is installed.
void SetMainScreen(IMainScreen* screen);
IMainScreen* GetMainScreen();
// Counts the installations, so that a value worked out from one screen can tell it is stale.
uint32_t GetMainScreenGeneration();

} // namespace Zazi::Brasq
