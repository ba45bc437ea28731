/*
 * Checks the display, the touch screen and the GL renderer behind a launched application delegate.
 * SDL events go in through HandleEvent; finger positions are scaled to drawable pixels, numbered
 * as pointers and delivered to the listeners when a frame is drawn, where recorders turn them into
 * short text lines to compare. Size and context messages go through the message queue or are
 * handed to the display directly. A test that takes the GL context away calls StopContextUsers()
 * first and ends by making a view and then a context again.
 */
#include "graphics/GraphicsDriver.h"
#include "graphics/PaloGlEntryPoints.h"
#include "engine3d/IrrlichtLoadingManager.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "HostFixture.h"

#include "graphics/IOpenGLES20.h"
#include "platform/DeviceServices.h"
#include "platform/IDisplay.h"
#include "platform/PlatformMessages.h"
#include "platform/TouchScreen.h"
#include "host/DisplayLinux.h"
#include "host/ES2Renderer.h"
#include "host/GLView.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

namespace {

// The game's drawing driver, the 3D engine and the UI engine (its renderer keeps GL buffers) live
// on the context that some tests take away: they go first, as the application's own shutdown has
// them go.
void StopContextUsers() {
    // Nothing here starts these again, so the tests that call this draw no further frame.
    Zazi::GraphicsDriver::DestroyDriver();
    Zazi::GameFoundation::IrrlichtLoadingManager::Shutdown();
    Zazi::palo2dx::UninstallDriver();
}

using namespace HostTest;
using Zazi::Brasq::IDisplay;
using Zazi::Brasq::ITouchscreen;

class PointerRecorder : public Zazi::Brasq::IPointerListener {
public:
    void OnPointerDown(ITouchscreen*, int32_t id, float x, float y) override { Add("down", id, x, y); }
    void OnPointerMove(ITouchscreen*, int32_t id, float x, float y) override { Add("move", id, x, y); }
    void OnPointerUp(ITouchscreen*, int32_t id, float x, float y) override { Add("up", id, x, y); }
    void OnPointerCancel(ITouchscreen*, int32_t id, float x, float y) override { Add("cancel", id, x, y); }
    Trace Take() {
        Trace taken;
        taken.swap(mTrace);
        return taken;
    }

private:
    // %g prints six significant digits, so 320.0 becomes "320", and a tiny float error, as 0.1f *
    // 3 * 640 may have, does not spoil a comparison with 192.
    void Add(const char* kind, int32_t id, float x, float y) {
        char line[64];
        std::snprintf(line, sizeof(line), "%s %d %g %g", kind, id, x, y);
        mTrace.push_back(line);
    }
    Trace mTrace;
};

// x and y are fractions of the window from 0 to 1, as SDL reports fingers, unlike the pixels that
// Mouse() takes.
SDL_Event Finger(uint32_t type, int64_t finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

SDL_Event Mouse(uint32_t type, int32_t x, int32_t y, uint8_t button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    // Motion and button events keep x and y in different members of the SDL union, so the matching
    // one has to be filled. The button argument has no effect on a motion.
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

class DisplayTouchTest : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        mDisplay = Module<IDisplay>(Zazi::Brasq::DisplayId::kModuleId);
        mTouch = Module<ITouchscreen>(Zazi::Brasq::TouchId::kModuleId);
        // A failed ASSERT leaves SetUp early and skips the test body, yet TearDown still runs;
        // that is why it tests mTouch for null.
        ASSERT_NE(mDisplay, nullptr);
        ASSERT_NE(mTouch, nullptr);
        mTouch->AddPointerListener(&mPointers);
    }
    void TearDown() override {
        // The recorder is taken off the list while the touch module still exists, before the base
        // class shuts things down.
        if (mTouch) mTouch->RemovePointerListener(&mPointers);
        HostFixture::TearDown();
    }
    // Feeds the events, draws one frame and returns what the listener heard since the last take.
    // With an empty list it just draws, which delivers events handled earlier.
    Trace Script(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& event : events) EXPECT_TRUE(mDelegate->HandleEvent(event));
        mDelegate->GetGLView()->DrawView();
        return mPointers.Take();
    }

    IDisplay* mDisplay = nullptr;
    ITouchscreen* mTouch = nullptr;
    PointerRecorder mPointers;
};

TEST_F(DisplayTouchTest, TheGameGetsAGlEs2ContextOnThePortraitWindow) {
    EXPECT_EQ(mDisplay->GetPixelWidth(), 640u);
    EXPECT_EQ(mDisplay->GetPixelHeight(), 1136u);
    EXPECT_EQ(mDisplay->GetOrientation(), 1);
    EXPECT_EQ(mDisplay->GetViewType(), 6);
    EXPECT_EQ(mDisplay->GetGraphicsContextType(), 6);
    EXPECT_TRUE(mDisplay->HasNativeView());
    EXPECT_TRUE(mDisplay->IsGraphicsTypeSupported(6));
    for (int32_t type : {5, 7, 9}) EXPECT_FALSE(mDisplay->IsGraphicsTypeSupported(type)) << type;
    auto* renderer = static_cast<Zazi::Brasq::DisplayLinux*>(mDisplay)->GetRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetBackingWidth(), 640);
    EXPECT_EQ(renderer->GetBackingHeight(), 1136);
    EXPECT_EQ(mDelegate->GetGLView()->GetRenderer(), renderer);
    // The same view again is fine and makes nothing new; another type is refused.
    EXPECT_TRUE(mDisplay->CreateView(6));
    EXPECT_EQ(static_cast<Zazi::Brasq::DisplayLinux*>(mDisplay)->GetRenderer(), renderer);
    EXPECT_FALSE(mDisplay->CreateView(9));
    // Refused because a context already exists; once that is destroyed the same call succeeds, as
    // the test of context creation shows.
    EXPECT_FALSE(mDisplay->CreateGraphicsContext(6, nullptr));
    float width = 0;
    float height = 0;
    mTouch->GetSurfaceSize(&width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 1136);
}

TEST_F(DisplayTouchTest, AFrameIsClearedAndPresented) {
    auto* gl = static_cast<Zazi::Graphics::IOpenGLES20*>(mDisplay->QueryGraphicsInterface("Zazi::Graphics::IOpenGLES20"));
    ASSERT_NE(gl, nullptr);
    auto* game = Module<Zazi::RivoriApp::GameApplication>(Zazi::RivoriApp::GameApplication::kModuleId);
    ASSERT_NE(game, nullptr);
    auto* director = palo2d::DisplayLinkDirector::peekInstance();
    ASSERT_NE(director, nullptr);
    // Launching may have drawn frames already, so the count is compared with a starting value and
    // not with 2.
    const uint64_t before = director->getFrameCount();
    mDelegate->GetGLView()->DrawView();
    mDelegate->GetGLView()->DrawView();
    EXPECT_EQ(director->getFrameCount(), before + 2);
    // Asked before the test's own GL calls, so an error left by the game's frames shows here and
    // not at the last check.
    EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // After a present the back buffer is undefined; clear once more through the game's
    // context to read a defined frame (the shown frame is checked on a real window elsewhere).
    gl->glClearColor(0.125f, 0.25f, 0.5f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    uint8_t pixel[4] = {};
    gl->glReadPixels(320, 568, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // A channel is stored as value * 255: 31.875, 63.75 and 127.5. The last may round to either
    // side, hence the tolerance of 1.
    EXPECT_NEAR(pixel[0], 32, 1);
    EXPECT_NEAR(pixel[1], 64, 1);
    EXPECT_NEAR(pixel[2], 128, 1);
    EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    mDisplay->StopRender();
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    // StopRender takes the context off this thread without destroying it, so BeginRender can make
    // it current again.
    mDisplay->BeginRender();
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
}

TEST_F(DisplayTouchTest, ContextIsMadeOnlyOnAViewAndFoundByName) {
    StopContextUsers();
    mDisplay->DestroyGraphicsContext();
    EXPECT_EQ(mDisplay->GetGraphicsContextType(), 0);
    EXPECT_EQ(mDisplay->QueryGraphicsInterface("Zazi::Graphics::IOpenGLES20"), nullptr);
    // Type 8 is refused though a view is there and no context stands in the way; type 6 then
    // succeeds, so the type alone decides.
    EXPECT_FALSE(mDisplay->CreateGraphicsContext(8, nullptr));
    EXPECT_TRUE(mDisplay->CreateGraphicsContext(6, nullptr));
    EXPECT_NE(mDisplay->QueryGraphicsInterface("Zazi::Graphics::IOpenGLES20"), nullptr);
    EXPECT_EQ(mDisplay->QueryGraphicsInterface("Zazi::Graphics::Unknown"), nullptr);
    // Without a view there is no context.
    mDisplay->DestroyGraphicsContext();
    // Destroying the view also takes the renderer and its shared GL context, so both read null
    // below.
    mDisplay->DestroyView();
    EXPECT_EQ(mDisplay->GetViewType(), 0);
    EXPECT_EQ(mDelegate->GetGLView()->GetRenderer(), nullptr);
    EXPECT_EQ(Zazi::Brasq::ES2Renderer::GetSharedContext(), nullptr);
    EXPECT_FALSE(mDisplay->CreateGraphicsContext(6, nullptr));
    // The order matters: the context call above has just failed for want of a view.
    EXPECT_TRUE(mDisplay->CreateView(6));
    EXPECT_TRUE(mDisplay->CreateGraphicsContext(6, nullptr));
}

TEST_F(DisplayTouchTest, OrientationFollowsTheSimulatedDevice) {
    // Portrait only: the game's launch hook allows nothing else, and the system rotates.
    EXPECT_FALSE(mDisplay->SetOrientation(2));
    EXPECT_EQ(mDisplay->GetSupportedOrientations(), 1);
    mDelegate->RotateDevice(3);
    mDelegate->GetGLView()->DrawView();
    EXPECT_EQ(mDisplay->GetOrientation(), 1);
    // Once landscape is allowed, a turn of the device turns the interface.
    mDisplay->SetSupportedOrientations(1 | 2 | 8);
    // The device already stands at 3 from the ignored turn, so the same turn is reported again;
    // this time the mask 1 | 2 | 8 = 11 allows it and the interface goes to 2.
    mDelegate->RotateDevice(3);
    mTracer.Take();
    mDelegate->GetGLView()->DrawView();
    EXPECT_EQ(mDisplay->GetOrientation(), 2);
    EXPECT_EQ(mDisplay->GetPixelWidth(), 1136u);
    EXPECT_EQ(mDisplay->GetPixelHeight(), 640u);
    const Trace trace = mTracer.Take();
    // The orientation's pair comes first and the size's pair after it, since the turn swaps
    // 640x1136 into 1136x640.
    EXPECT_EQ(trace, (Trace{"0x20005", "0x20105", "0x5", "0x105"}));
    mDisplay->SetSupportedOrientations(1);
}

TEST_F(DisplayTouchTest, FingersAndTheMouseBecomePointersInDrawablePixels) {
    // 0.5 * 640 = 320 and 0.25 * 1136 = 284. SDL's finger 7 is given pointer id 1, the first
    // number handed out, and keeps it until it lifts.
    EXPECT_EQ(Script({Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f),
                      Finger(SDL_FINGERUP, 7, 0.75f, 0.5f)}),
              (Trace{"down 1 320 284", "move 1 320 568", "up 1 480 568"}));
    // The mouse press gets the next id, 2. Moves with no button held and the right button are
    // accepted by HandleEvent but produce no pointer. Positions pass unscaled, as they are pixels
    // already.
    EXPECT_EQ(Script({Mouse(SDL_MOUSEMOTION, 1, 1), Mouse(SDL_MOUSEBUTTONDOWN, 10, 20),
                      Mouse(SDL_MOUSEMOTION, 12, 22), Mouse(SDL_MOUSEBUTTONUP, 13, 23),
                      Mouse(SDL_MOUSEMOTION, 50, 50), Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT)}),
              (Trace{"down 2 10 20", "move 2 12 22", "up 2 13 23"}));
}

TEST_F(DisplayTouchTest, ASixthFingerCancelsEveryTouch) {
    Trace expected;
    for (int finger = 0; finger < 5; ++finger) {
        EXPECT_TRUE(mDelegate->HandleEvent(Finger(SDL_FINGERDOWN, finger, 0.1f * static_cast<float>(finger), 0)));
        // Ids start at 1 and x is 0.1 * finger * 640, so finger 3 is expected as "down 4 192 0".
        expected.push_back("down " + std::to_string(finger + 1) + " " + std::to_string(64 * finger) + " 0");
    }
    EXPECT_EQ(mDelegate->GetGLView()->GetTrackedTouchCount(), 5u);
    EXPECT_EQ(Script({}), expected);
    // Five touches are the limit. The sixth finger gets no down of its own; it cancels the others
    // where they last were and leaves nothing tracked.
    EXPECT_EQ(Script({Finger(SDL_FINGERDOWN, 5, 0.9f, 0.9f)}),
              (Trace{"cancel 1 0 0", "cancel 2 64 0", "cancel 3 128 0", "cancel 4 192 0", "cancel 5 256 0"}));
    EXPECT_EQ(mDelegate->GetGLView()->GetTrackedTouchCount(), 0u);
    // The earlier fingers are not followed until they touch down again.
    EXPECT_TRUE(Script({Finger(SDL_FINGERMOTION, 0, 0.5f, 0.5f), Finger(SDL_FINGERUP, 1, 0.5f, 0.5f)}).empty());
    // The lift of the forgotten finger 0 is swallowed. Its new touch gets id 6, because ids are
    // not reused after a cancel and the refused sixth finger took none.
    EXPECT_EQ(Script({Finger(SDL_FINGERUP, 0, 0, 0), Finger(SDL_FINGERDOWN, 0, 0, 0)}), (Trace{"down 6 0 0"}));
}

TEST_F(DisplayTouchTest, TouchesAreDroppedWhenTheWindowLosesFocus) {
    Script({Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)});
    EXPECT_TRUE(mDelegate->HandleEvent([] {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        return event;
    }()));
    // Taken without a frame, so the cancel is delivered before HandleEvent returns, at the touch's
    // last place.
    EXPECT_EQ(mPointers.Take(), (Trace{"cancel 1 320 568"}));
    EXPECT_EQ(mTouch->GetPointerCount(), 0u);
}

// One trace serves both listener interfaces, so the order between size and context announcements
// can be checked.
class DisplayRecorder : public Zazi::Brasq::IDisplayListener, public Zazi::Brasq::IDisplayContextListener {
public:
    void OnDisplaySizeChanged(IDisplay*, uint32_t width, uint32_t height) override {
        mTrace.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
    }
    void OnDisplayOrientationChanged(IDisplay*, int32_t orientation) override {
        mTrace.push_back("orientation " + std::to_string(orientation));
    }
    void OnDisplayContextLost(IDisplay*) override { mTrace.push_back("lost"); }
    void OnDisplayContextRestored(IDisplay*) override { mTrace.push_back("restored"); }
    Trace mTrace;
};

TEST_F(DisplayTouchTest, RawDisplayMessagesAreAnnouncedOnlyWhenSomethingChanged) {
    DisplayRecorder recorder;
    mDisplay->AddDisplayListener(&recorder);
    mDisplay->AddContextListener(&recorder);
    auto* allocator = mDelegate->GetSystem().GetMessageAllocator();
    // Builds a fresh message per call. The index says which display the size belongs to; the one
    // under test has 0.
    auto postSize = [&](int32_t width, int32_t height, int32_t index) {
        auto* size = Zazi::Brasq::MessageRC::Create<Zazi::Brasq::MessageCoord2i>(allocator, "test");
        size->mSourceIndex = index;
        size->mX = width;
        size->mY = height;
        mServer->MessagePost(Zazi::Brasq::DisplayId::kRawSize, size, 0, nullptr);
    };
    mTracer.Take();
    postSize(640, 1136, 0);  // the size it has
    postSize(320, 568, 1);   // another display's
    mServer->MessagePost(Zazi::Brasq::DisplayId::kRawContextLost, nullptr, 0, nullptr);  // every display's
    mServer->ProcessQueue();
    EXPECT_EQ(recorder.mTrace, (Trace{"lost"}));
    // Both raw sizes pass the queue as 0x5, but neither is followed by 0x105: the first brings
    // nothing new and the second is for display 1. The lost context is announced, as 0x40105.
    EXPECT_EQ(mTracer.Take(), (Trace{"0x5", "0x5", "0x40005", "0x40105"}));
    // The window's size is the display's while the system rotates; a new size is announced.
    static_cast<Zazi::Brasq::DisplayLinux*>(mDisplay)->OnSizeMessage(100, 200);
    // The display's size handler was called directly, so the listener has heard of the new size
    // with no queue to process.
    EXPECT_EQ(recorder.mTrace, (Trace{"lost", "size 100x200"}));
    float width = 0;
    float height = 0;
    mTouch->GetSurfaceSize(&width, &height);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 200);
    // The recorder is a local and sits in two lists; it must leave both before it is destroyed.
    mDisplay->RemoveDisplayListener(&recorder);
    mDisplay->RemoveContextListener(&recorder);
}

// A window the person resizes: the drawable is measured again, the display takes the new size and
// tells its listeners, and the pointers are mapped into the new surface.
TEST_F(DisplayTouchTest, AResizedWindowsDrawableAndDisplayTakeTheNewSize) {
    DisplayRecorder recorder;
    mDisplay->AddDisplayListener(&recorder);
    SDL_Window* window = mDelegate->GetGLView()->GetLayer();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 480, 800);
    // The test does not poll SDL's own event queue, so the event is built by hand with the size
    // just given to the window.
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    event.window.data1 = 480;
    event.window.data2 = 800;
    EXPECT_TRUE(mDelegate->HandleEvent(event));
    auto* renderer = static_cast<Zazi::Brasq::DisplayLinux*>(mDisplay)->GetRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetBackingWidth(), 480);
    EXPECT_EQ(renderer->GetBackingHeight(), 800);
    EXPECT_EQ(mDisplay->GetPixelWidth(), 480u);
    EXPECT_EQ(mDisplay->GetPixelHeight(), 800u);
    // A single entry, and no frame drawn: the new size is announced inside HandleEvent.
    EXPECT_EQ(recorder.mTrace, (Trace{"size 480x800"}));
    float width = 0;
    float height = 0;
    mTouch->GetSurfaceSize(&width, &height);
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 800);
    // A finger at the window's middle is at the middle of the new surface.
    EXPECT_EQ(Script({Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), Finger(SDL_FINGERUP, 7, 0.25f, 0.75f)}),
              (Trace{"down 1 240 400", "up 1 120 600"}));
    mDisplay->RemoveDisplayListener(&recorder);
}

TEST_F(DisplayTouchTest, ViewsAreListedAsAddedAndAllCopiesGoAtOnce) {
    Zazi::Brasq::View view;
    Zazi::Brasq::View never;
    mDisplay->AddView(&view);
    mDisplay->AddView(&view);
    mDisplay->AddView(nullptr);
    mDisplay->AddView(mDisplay->GetMainView());
    auto* display = static_cast<Zazi::Brasq::DisplayLinux*>(mDisplay);
    // Two entries: the same view counts twice, while null and the display's main view are not
    // taken in. RemoveView then drops both copies in one call and clears the view's display.
    EXPECT_EQ(display->GetViews().size(), 2u);
    EXPECT_EQ(view.GetDisplay(), mDisplay);
    mDisplay->RemoveView(&view);
    EXPECT_TRUE(display->GetViews().empty());
    EXPECT_EQ(view.GetDisplay(), nullptr);
    // This view was never added and its display is set by hand; RemoveView clears it nevertheless.
    never.SetDisplay(mDisplay);
    mDisplay->RemoveView(&never);
    EXPECT_EQ(never.GetDisplay(), nullptr);
    ASSERT_NE(mDisplay->GetMainView(), nullptr);
    EXPECT_EQ(mDisplay->GetMainView()->GetWidth(), 640u);
    EXPECT_EQ(mDisplay->GetMainView()->GetHeight(), 1136u);
}

TEST_F(DisplayTouchTest, SharedRenderersShareOneMainContextUntilTheLastGoes) {
    auto* display = static_cast<Zazi::Brasq::DisplayLinux*>(mDisplay);
    void* shared = Zazi::Brasq::ES2Renderer::GetSharedContext();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(display->GetRenderer()->GetMainContext(), shared);
    EXPECT_EQ(Zazi::Brasq::ES2Renderer::GetSharedUserCount(), 1);

    // Passing true joins the shared context and raises its user count to 2. The renderer made with
    // false below gets a main context of its own and does not count.
    auto* second = Zazi::Brasq::ES2Renderer::InitUsingSharedContext(mDelegate->GetWindow(), true);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetMainContext(), shared);
    EXPECT_EQ(Zazi::Brasq::ES2Renderer::GetSharedUserCount(), 2);
    auto* own = Zazi::Brasq::ES2Renderer::InitUsingSharedContext(mDelegate->GetWindow(), false);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->GetMainContext(), shared);
    EXPECT_EQ(Zazi::Brasq::ES2Renderer::GetSharedUserCount(), 2);
    delete own;
    delete second;
    // Deleting the second renderer brings the count from 2 to 1. The display's renderer still
    // holds the context, so the pointer is unchanged.
    EXPECT_EQ(Zazi::Brasq::ES2Renderer::GetSharedContext(), shared);
    EXPECT_EQ(Zazi::Brasq::ES2Renderer::GetSharedUserCount(), 1);

    // The display's own renderer is the last user: its view going takes the context along.
    StopContextUsers();
    mDisplay->DestroyGraphicsContext();
    mDisplay->DestroyView();
    EXPECT_EQ(Zazi::Brasq::ES2Renderer::GetSharedContext(), nullptr);
    EXPECT_EQ(Zazi::Brasq::ES2Renderer::GetSharedUserCount(), 0);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    // A new view makes a shared context again where none was left, and the display's graphics
    // context can then be made on it, which leaves the fixture a complete display.
    ASSERT_TRUE(mDisplay->CreateView(6));
    EXPECT_NE(Zazi::Brasq::ES2Renderer::GetSharedContext(), nullptr);
    EXPECT_TRUE(mDisplay->CreateGraphicsContext(6, nullptr));
}

} // namespace
