#pragma once
// The game application as the platform system creates it: its launch, module and terminate
// hooks, and the module whose initialisation starts the game's graphics. The game's scenes are
// not in this program yet: every frame shows the clear colour.
#include "platform/Application.h"
#include "platform/ApplicationHandlers.h"

namespace Zazi::Brasq {
class IDisplay;
class ITouchscreen;
} // namespace Zazi::Brasq
namespace Zazi::Graphics {
class IOpenGLES20;
}

namespace Zazi::RivoriApp {

// Runs first at launch: the platform log formatter and the core configuration (retina on,
// portrait only, rotation by the system).
void LaunchHook();
// Registers "GameApplication" (created at start) with the display and touch-screen modules it
// uses.
void RegisterGameModule();
// Runs after the platform system's shutdown.
void TerminateHook();

class GameApplication : public Brasq::Application, public Brasq::IUpdateListener {
public:
    static constexpr int32_t kModuleId = 1000000;
    // The frame's colour until the game draws scenes of its own (red, green, blue, alpha).
    static constexpr float kClearColour[4] = {0.125f, 0.25f, 0.5f, 1.0f};

    GameApplication() = default;
    ~GameApplication() override = default;

    bool Init(Brasq::ISystem* system, Brasq::IModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;
    void OnUpdate(Brasq::IApplication* application) override;

    Brasq::IDisplay* GetDisplay() const { return mDisplay; }
    Graphics::IOpenGLES20* GetGL() const { return mGL; }
    uint64_t GetFrameCount() const { return mFrames; }

    // Opens a link in the browser through the platform's launcher, which takes only https and
    // the game's own scheme; false (and a log line) when it could not.
    static bool OpenUrl(const char* link);

private:
    // The display's view, its GL ES 2 context and the GL interface; false without them.
    bool StartGraphics();

    Brasq::IDisplay* mDisplay = nullptr;
    Brasq::ITouchscreen* mTouchscreen = nullptr;
    Graphics::IOpenGLES20* mGL = nullptr;
    uint64_t mFrames = 0;
};

} // namespace Zazi::RivoriApp
