#pragma once
// Starts and stops the 3D engine for the whole application, and keeps the loading screen alive
// in between. Load hands the platform's GL interfaces, the allocator and the assets path to
// the engine, creates our device over the platform layer, and serves the packed mesh database
// to the engine's file system through the resource manager; Shutdown undoes it in a fixed
// order. While a loading state is registered, long loads call RefreshLoadingScreen, which
// draws and presents a frame at most every 20 ms, on the 20 ms grid of the first refresh.
#include "runtime/ILoadingStateObserver.h"

#include <cstdint>

namespace irr {
class IrrlichtDevice;
namespace video {
class IVideoDriver;
}
namespace scene {
class ISceneManager;
}
} // namespace irr

namespace Zazi::Allocator {
class ICoreAllocator;
}
namespace Zazi::Brasq {
class IDisplay;
}
namespace Zazi::ResourceMan {
class Manager;
}
namespace Zazi::Engine3D {
class CResourceManFactory;
class CResourceManReader;
} // namespace Zazi::Engine3D

namespace Zazi::GameFoundation {

class IrrlichtLoadingManager : public ILoadingStateObserver {
public:
    // Milliseconds on the wall clock, wrapping at 32 bits.
    using TimeSource = uint32_t (*)();

    static constexpr uint32_t kRefreshIntervalMs = 20;
    static constexpr int32_t kFactoryCount = 5;

    // Created through the default allocator on the first call, which also registers it with the
    // state machines; null only when that fails.
    static IrrlichtLoadingManager* GetInstance();

    // Counts; only the first Load (and the Shutdown that brings the count back to 0) act. The
    // image-pack name is not used. The device gets the GL ES 2 driver when one is registered,
    // else the null driver.
    static void Load(Brasq::IDisplay* display, Allocator::ICoreAllocator* allocator, const char16_t* imagePackName,
                     const char16_t* meshDatabaseName);
    static void Shutdown();
    // A further packed database: the Documents folder's file of that name, else the asset
    // root's. Names that are not plain file names are refused.
    static void AddDatabase(const char16_t* fileName);
    static void CreateResourceManager(const char16_t* meshDatabaseName);
    static bool RegisterResourceFactories();

    // Drops the cached meshes nothing else holds, and the material animations of their buffers.
    static void ClearUnusedMeshes();

    static irr::IrrlichtDevice* GetDevice();
    static irr::video::IVideoDriver* GetVideoDriver();
    static irr::scene::ISceneManager* GetSceneManager();
    static ResourceMan::Manager* GetResourceManager();
    static int32_t GetLoadCount();

    ~IrrlichtLoadingManager() override = default;
    IrrlichtLoadingManager(const IrrlichtLoadingManager&) = delete;
    IrrlichtLoadingManager& operator=(const IrrlichtLoadingManager&) = delete;

    void SetDisplay(Brasq::IDisplay* display) { mDisplay = display; }
    void SetLoadingState(BaseState* state) override;
    // Forgets the state and the last stamp; the next one set is drawn on its first refresh.
    void ClearLoadingState() override;
    BaseState* GetLoadingState() const override { return mLoadingState; }

    // The spacing asked for is ignored: frames are always 20 ms apart. Returns true when it drew.
    bool RefreshLoadingScreen(uint32_t spacingMs = kRefreshIntervalMs);
    uint32_t GetLastRefreshTime() const { return mLastRefreshTime; }

    // A null source restores the wall clock.
    void SetTimeSource(TimeSource source);

protected:
    IrrlichtLoadingManager();
    // Runs the device once, draws the loading state and presents the frame.
    virtual void DrawLoadingFrame(BaseState* state);

private:
    BaseState* mLoadingState = nullptr;
    Brasq::IDisplay* mDisplay = nullptr;
    uint32_t mLastRefreshTime = 0;
    TimeSource mTimeSource = nullptr;
};

} // namespace Zazi::GameFoundation
