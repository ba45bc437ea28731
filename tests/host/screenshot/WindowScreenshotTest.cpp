// A picture of the real window, taken from the X server it is shown on (the test command runs
// this under a virtual X server of its own): the frame the game presents is the clear colour.
// GoogleTest comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "shell/GameApplication.h"
#include "host/AppDelegate.h"
#include "host/ES2Renderer.h"
#include "host/GLView.h"
#include "services/ads/UIApplicationDelegateHook.h"
#include "support/WaitUntil.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace {

struct Pixel {
    int mRed;
    int mGreen;
    int mBlue;
};

TEST(WindowScreenshot, TheShownFrameIsTheClearColour) {
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && *display) << "needs an X server: run it under xvfb-run";
    unsetenv("SDL_VIDEODRIVER");

    Zazi::Brasq::HostHooks hooks;
    hooks.mLaunch = &Zazi::RivoriApp::LaunchHook;
    hooks.mRegisterGameModule = &Zazi::RivoriApp::RegisterGameModule;
    hooks.mTerminate = &Zazi::RivoriApp::TerminateHook;
    hooks.mCreateDelegateHook = &Zazi::Ads::UIApplicationDelegateHook::Create;
    hooks.mDestroyDelegateHook = &Zazi::Ads::UIApplicationDelegateHook::Destroy;
    Zazi::Brasq::AppDelegate delegate(hooks, Zazi::Brasq::HostOptions{});
    ASSERT_TRUE(delegate.DidFinishLaunching(nullptr));
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(delegate.GetWindow(), &info));
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    Display* x = info.info.x11.display;
    auto* renderer = dynamic_cast<Zazi::Brasq::ES2Renderer*>(delegate.GetGLView()->GetRenderer());
    ASSERT_NE(renderer, nullptr);

    // Frames, with the window's events in between, until one is presented after the X server
    // shows the window: that frame is what the window holds.
    constexpr uint64_t kNotShownYet = ~uint64_t{0};
    uint64_t presentedWhenShown = kNotShownYet;
    const bool presented = TestSupport::WaitUntil([&] {
        SDL_Event event;
        while (SDL_PollEvent(&event)) delegate.HandleEvent(event);
        if (presentedWhenShown == kNotShownYet) {
            XWindowAttributes shown{};
            if (XGetWindowAttributes(x, info.info.x11.window, &shown) != 0 && shown.map_state == IsViewable)
                presentedWhenShown = renderer->GetPresentedFrameCount();
        }
        delegate.GetGLView()->DrawView();
        return presentedWhenShown != kNotShownYet && renderer->GetPresentedFrameCount() > presentedWhenShown;
    });
    ASSERT_TRUE(presented) << "the window was never shown with a frame in it";

    XSync(x, False);
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(x, info.info.x11.window, &attributes), 0);
    EXPECT_EQ(attributes.width, 640);
    EXPECT_EQ(attributes.height, 1136);
    XImage* image = XGetImage(x, info.info.x11.window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    const int points[][2] = {{0, 0}, {639, 0}, {320, 568}, {0, 1135}, {639, 1135}};
    for (const auto& point : points) {
        const unsigned long value = XGetPixel(image, point[0], point[1]);
        const Pixel pixel{static_cast<int>((value & image->red_mask) >> 16),
                          static_cast<int>((value & image->green_mask) >> 8), static_cast<int>(value & image->blue_mask)};
        // The game's clear colour, (0.125, 0.25, 0.5) of full scale.
        EXPECT_NEAR(pixel.mRed, 32, 2) << point[0] << "," << point[1];
        EXPECT_NEAR(pixel.mGreen, 64, 2) << point[0] << "," << point[1];
        EXPECT_NEAR(pixel.mBlue, 128, 2) << point[0] << "," << point[1];
    }
    XDestroyImage(image);
}

} // namespace
