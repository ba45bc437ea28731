/*
 * Builds the engine device over the platform layer: logger, timer, file system, video driver,
 * cursor and scene manager, made in that order because later parts take earlier ones as arguments.
 * The driver comes from a creator registered through SetDriverCreator, or is the built-in null
 * driver. createDevice is the entry point and turns a device left without a driver into a null
 * result. Afterwards the caller's run drives the clock, and posted events go to the user's
 * receiver before a scene manager.
 */
#include "engine3d/device/DeviceZaziBrasq.h"

#include "engine3d/EngineLog.h"
#include "engine3d/device/CursorControl.h"
#include "engine3d/device/EngineTimer.h"
#include "engine3d/device/HelperDevice.h"
#include "engine3d/device/SceneManagerShim.h"
#include "engine3d/io/CFileSystem.h"
#include "engine3d/scene/MeshLoaders.h"
#include "engine3d/video/DriverBase.h"

#include <irrlicht.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace Zazi::Engine3D {

namespace {

// Process-wide and read when a device is constructed, so a creator has to be set before
// createDevice; setting one later does not change an existing device.
DriverCreator gGLES1Creator = nullptr;
DriverCreator gGLES2Creator = nullptr;

// The platform decides the display mode; the device offers none.
class EmptyVideoModeList : public irr::video::IVideoModeList {
public:
    irr::s32 getVideoModeCount() const override { return 0; }
    irr::core::dimension2d<irr::u32> getVideoModeResolution(irr::s32) const override { return {0, 0}; }
    irr::core::dimension2d<irr::u32> getVideoModeResolution(const irr::core::dimension2d<irr::u32>&,
                                                            const irr::core::dimension2d<irr::u32>&) const override {
        return {0, 0};
    }
    irr::s32 getVideoModeDepth(irr::s32) const override { return 0; }
    const irr::core::dimension2d<irr::u32>& getDesktopResolution() const override { return mDesktop; }
    irr::s32 getDesktopDepth() const override { return 0; }

private:
    // A member because getDesktopResolution returns a reference, which must outlive the call.
    irr::core::dimension2d<irr::u32> mDesktop{0, 0};
};

} // namespace

// Other driver types are ignored without a message. Passing null makes the type unavailable again.
void SetDriverCreator(int32_t driverType, DriverCreator creator) {
    if (driverType == kDriverTypeGLES1) gGLES1Creator = creator;
    else if (driverType == kDriverTypeGLES2) gGLES2Creator = creator;
}

bool IsDriverAvailable(int32_t driverType) {
    if (driverType == kDriverTypeNull) return true;
    if (driverType == kDriverTypeGLES1) return gGLES1Creator != nullptr;
    if (driverType == kDriverTypeGLES2) return gGLES2Creator != nullptr;
    return false;
}

CIrrDeviceZaziBrasq::CIrrDeviceZaziBrasq(const SZaziCreationParameters& parameters) : mParameters(parameters) {
    EngineLogger* logger = EngineLogger::Get();
    // Paired with the drop in the destructor. The logger's first reference is never given up, so
    // it outlives the device.
    logger->grab();
    // Set before the first Log call, so the version lines below already obey the caller's level;
    // with ELL_NONE they are not printed.
    logger->setLogLevel(parameters.Stock.LoggingLevel);
    mTimer = new EngineTimer();
    mFileSystem = new CFileSystem();
    mVideoModeList = new EmptyVideoModeList();
    const std::string version = std::string("Irrlicht Engine version ") + kEngineVersion;
    Log(version.c_str(), irr::ELL_INFORMATION);
    // The parameters carry the version of the headers the caller was built with; this layer
    // was built with the package's own.
    const char* asked = parameters.Stock.SDK_version_do_not_use;
    if (!asked || std::strcmp(asked, IRRLICHT_SDK_VERSION) != 0) {
        const std::string warning = std::string("Warning: The library version of the Irrlicht Engine (") + IRRLICHT_SDK_VERSION +
                                    ") does not match the version the application was compiled with (" +
                                    (asked ? asked : "") + "). This may cause problems.";
        Log(warning.c_str(), irr::ELL_WARNING);
    }
    mRandomizer = createDefaultRandomizer();
    // Taps on a touch screen never form double clicks in this game.
    mDoubleClickTime = 10;

    CreateDriver();
    // Leaves the cursor control and scene manager unmade. The destructor therefore tests each
    // pointer, and createDevice checks for the driver before handing the device out.
    if (!mVideoDriver) return;
    // Material animations play by the engine clock.
    if (auto* driver = dynamic_cast<DriverBase*>(mVideoDriver)) driver->setTimer(mTimer);
    const irr::core::dimension2du& screen = mVideoDriver->getScreenSize();
    mScreenWidth = screen.Width;
    mScreenHeight = screen.Height;
    mCursorControl = new CursorControl(screen);
    mSceneManager = CreateStockSceneManager(mVideoDriver, mFileSystem, mCursorControl, nullptr);
    // Our Collada loader and the X loader with side files come before the stock loaders.
    RegisterMeshLoaders(mSceneManager);
    mUserReceiver = parameters.Stock.EventReceiver;
}

// Each drop gives up only the device's own reference, so an object that something else has grabbed
// lives on after the device.
CIrrDeviceZaziBrasq::~CIrrDeviceZaziBrasq() {
    if (mFileSystem) mFileSystem->drop();
    if (mVideoDriver) mVideoDriver->drop();
    if (mSceneManager) mSceneManager->drop();
    if (mInputReceivingSceneManager) mInputReceivingSceneManager->drop();
    if (mCursorControl) mCursorControl->drop();
    if (mTimer) mTimer->drop();
    if (mRandomizer) mRandomizer->drop();
    if (mVideoModeList) mVideoModeList->drop();
    EngineLogger::Get()->drop();
}

// Failure is reported by leaving mVideoDriver null and logging an error; nothing is thrown, and no
// other driver is tried in its place.
void CIrrDeviceZaziBrasq::CreateDriver() {
    const int32_t type = mParameters.DriverType;
    if (type == kDriverTypeNull) {
        DriverBase* driver = new DriverBase(mFileSystem, mParameters.Stock.WindowSize);
        driver->addEmptyMaterialRenderers();
        mVideoDriver = driver;
        return;
    }
    if (type >= 1 && type <= 5) {
        Log("This driver is not available. Try OpenGL-ES1 renderer.", irr::ELL_ERROR);
        return;
    }
    if (type == kDriverTypeGLES1 || type == kDriverTypeGLES2) {
        DriverCreator creator = type == kDriverTypeGLES1 ? gGLES1Creator : gGLES2Creator;
        if (creator) mVideoDriver = creator(mParameters, mFileSystem);
        else Log("This driver is not available. Try OpenGL-ES1 renderer.", irr::ELL_ERROR);
        return;
    }
    Log("Unable to create video driver of unknown type.", irr::ELL_ERROR);
}

bool CIrrDeviceZaziBrasq::run() {
    // The driver was given this same timer, so the frame time set here is the one material
    // animations follow. It is updated even when the device is closed and false is returned.
    mTimer->setFrameTime(WallClockMs());
    return !mClosed;
}

void CIrrDeviceZaziBrasq::sleep(irr::u32, bool pauseTimer) {
    // The frame loop belongs to the platform: never block it. Pausing only restarts the clock.
    if (mTimer && !mTimer->isStopped() && pauseTimer) {
        mTimer->stop();
        mTimer->start();
    }
}

irr::io::IFileSystem* CIrrDeviceZaziBrasq::getFileSystem() { return mFileSystem; }
irr::gui::ICursorControl* CIrrDeviceZaziBrasq::getCursorControl() { return mCursorControl; }
irr::ILogger* CIrrDeviceZaziBrasq::getLogger() { return EngineLogger::Get(); }
irr::video::IVideoModeList* CIrrDeviceZaziBrasq::getVideoModeList() { return mVideoModeList; }
irr::ITimer* CIrrDeviceZaziBrasq::getTimer() { return mTimer; }

// The device base makes no OS operator (the desktop devices do), so there is none to hand out.
irr::IOSOperator* CIrrDeviceZaziBrasq::getOSOperator() { return nullptr; }

void CIrrDeviceZaziBrasq::setRandomizer(irr::IRandomizer* randomizer) {
    // Setting the current randomizer again changes no reference counts. Otherwise the new one is
    // grabbed and the old one dropped; null leaves the device without one.
    if (randomizer == mRandomizer) return;
    if (randomizer) randomizer->grab();
    if (mRandomizer) mRandomizer->drop();
    mRandomizer = randomizer;
}

irr::IRandomizer* CIrrDeviceZaziBrasq::createDefaultRandomizer() const { return new StockRandomizer(); }

bool CIrrDeviceZaziBrasq::postEventFromUser(const irr::SEvent& event) {
    // An event the user's receiver absorbs never reaches a scene manager. Otherwise the
    // input-receiving manager gets it in place of the device's own, not in addition to it.
    bool absorbed = mUserReceiver && mUserReceiver->OnEvent(event);
    irr::scene::ISceneManager* receiver = mInputReceivingSceneManager ? mInputReceivingSceneManager : mSceneManager;
    if (!absorbed && receiver) absorbed = receiver->postEventFromUser(event);
    return absorbed;
}

void CIrrDeviceZaziBrasq::setInputReceivingSceneManager(irr::scene::ISceneManager* sceneManager) {
    // Grabbing before dropping matters when the same manager is set again: its count cannot touch
    // zero in between. Null sends events back to the device's own manager.
    if (sceneManager) sceneManager->grab();
    if (mInputReceivingSceneManager) mInputReceivingSceneManager->drop();
    mInputReceivingSceneManager = sceneManager;
}

// Gamma is not supported: the three colour values are left untouched, so callers must go by the
// false result.
bool CIrrDeviceZaziBrasq::getGammaRamp(irr::f32&, irr::f32&, irr::f32&, irr::f32& brightness, irr::f32& contrast) {
    brightness = 0.0f;
    contrast = 0.0f;
    return false;
}

irr::u32 CIrrDeviceZaziBrasq::checkSuccessiveClicks(irr::s32 mouseX, irr::s32 mouseY, irr::u32 nowMs) {
    constexpr irr::s32 kMaxMove = 3;
    // The unsigned difference stays right when the millisecond clock wraps. With a limit of 10,
    // clicks at 1000 and 1009 ms count as 2, while 1000 and 1010 start again at 1. A move of 3
    // pixels on either axis still counts, and after a triple click the next one is 1.
    if (nowMs - mLastClickTime < mDoubleClickTime && std::abs(mLastClickPosition.X - mouseX) <= kMaxMove &&
        std::abs(mLastClickPosition.Y - mouseY) <= kMaxMove && mClickCount < 3)
        ++mClickCount;
    else
        mClickCount = 1;
    mLastClickTime = nowMs;
    mLastClickPosition = irr::core::position2di(mouseX, mouseY);
    return mClickCount;
}

irr::IrrlichtDevice* createDevice(const SZaziCreationParameters& parameters) {
    // A device type of 0 is accepted as well as the platform's own; any other yields null before
    // anything is built.
    if (parameters.DeviceType != kDeviceTypeZaziBrasq && parameters.DeviceType != 0) return nullptr;
    CIrrDeviceZaziBrasq* device = new CIrrDeviceZaziBrasq(parameters);
    // The constructor cannot return a failure, so a missing driver is detected here. The drop
    // releases the half-built device along with the parts it did create.
    if (!device->getVideoDriver() && parameters.DriverType != kDriverTypeNull) {
        device->closeDevice();
        device->run();
        device->drop();
        return nullptr;
    }
    return device;
}

} // namespace Zazi::Engine3D
