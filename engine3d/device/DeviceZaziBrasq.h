#pragma once
// The engine's device on the platform layer. The platform made the display and the GL
// context before the device exists, and touch input reaches the game through the platform, so
// the device owns no window and no event loop: it makes the video driver for the requested
// driver type, a cursor control of the driver's screen size and the stock scene manager over
// the driver. run only advances the engine clock; sleep never sleeps.
#include <IrrlichtDevice.h>
#include <SIrrCreationParameters.h>

#include <cstdint>

namespace Zazi::Engine3D {

class CFileSystem;
class CursorControl;
class EngineTimer;

// Device and driver type numbers outside the stock enumerations.
constexpr int32_t kDeviceTypeZaziBrasq = 9;
constexpr int32_t kDriverTypeNull = 0;
constexpr int32_t kDriverTypeGLES1 = 6;
constexpr int32_t kDriverTypeGLES2 = 7;

// The version this engine reports.
constexpr const char* kEngineVersion = "1.7.1";

// Our device and driver types do not fit the stock enumerations (their ranges end at 7, so a
// 9 stored there is undefined), so they travel beside the stock parameters as plain integers;
// the stock DeviceType and DriverType fields are not read.
struct SZaziCreationParameters {
    int32_t DeviceType = kDeviceTypeZaziBrasq;
    int32_t DriverType = kDriverTypeNull;
    irr::SIrrlichtCreationParameters Stock;
};

// Makes the driver of one of our GL driver types; registered by the driver library, so that
// this layer does not depend on it. Returns a driver with one reference, or null.
using DriverCreator = irr::video::IVideoDriver* (*)(const SZaziCreationParameters& parameters,
                                                    irr::io::IFileSystem* fileSystem);
// Types 6 and 7 only; null unregisters.
void SetDriverCreator(int32_t driverType, DriverCreator creator);
// The null driver always; 6 and 7 once registered.
bool IsDriverAvailable(int32_t driverType);

class CIrrDeviceZaziBrasq : public irr::IrrlichtDevice {
public:
    explicit CIrrDeviceZaziBrasq(const SZaziCreationParameters& parameters);
    ~CIrrDeviceZaziBrasq() override;

    bool run() override;
    void yield() override {}
    void sleep(irr::u32 timeMs, bool pauseTimer) override;
    irr::video::IVideoDriver* getVideoDriver() override { return mVideoDriver; }
    irr::io::IFileSystem* getFileSystem() override;
    irr::gui::IGUIEnvironment* getGUIEnvironment() override { return nullptr; }
    irr::scene::ISceneManager* getSceneManager() override { return mSceneManager; }
    irr::gui::ICursorControl* getCursorControl() override;
    irr::ILogger* getLogger() override;
    irr::video::IVideoModeList* getVideoModeList() override;
    irr::IOSOperator* getOSOperator() override;
    irr::ITimer* getTimer() override;
    irr::IRandomizer* getRandomizer() const override { return mRandomizer; }
    void setRandomizer(irr::IRandomizer* randomizer) override;
    irr::IRandomizer* createDefaultRandomizer() const override;
    void setWindowCaption(const wchar_t*) override {}
    bool isWindowActive() const override { return true; }
    bool isWindowFocused() const override { return true; }
    bool isWindowMinimized() const override { return false; }
    bool isFullscreen() const override { return mParameters.Stock.Fullscreen; }
    irr::video::ECOLOR_FORMAT getColorFormat() const override { return irr::video::ECF_R5G6B5; }
    void closeDevice() override { mClosed = true; }
    const irr::c8* getVersion() const override { return kEngineVersion; }
    void setEventReceiver(irr::IEventReceiver* receiver) override { mUserReceiver = receiver; }
    irr::IEventReceiver* getEventReceiver() override { return mUserReceiver; }
    bool postEventFromUser(const irr::SEvent& event) override;
    void setInputReceivingSceneManager(irr::scene::ISceneManager* sceneManager) override;
    void setResizable(bool) override {}
    void minimizeWindow() override {}
    void maximizeWindow() override {}
    void restoreWindow() override {}
    bool activateJoysticks(irr::core::array<irr::SJoystickInfo>&) override { return false; }
    bool setGammaRamp(irr::f32, irr::f32, irr::f32, irr::f32, irr::f32) override { return false; }
    bool getGammaRamp(irr::f32& red, irr::f32& green, irr::f32& blue, irr::f32& brightness, irr::f32& contrast) override;
    void clearSystemMessages() override {}
    // The stock enumeration cannot hold 9: stock callers see "best"; ours ask getZaziType.
    irr::E_DEVICE_TYPE getType() const override { return irr::EIDT_BEST; }
    int32_t getZaziType() const { return kDeviceTypeZaziBrasq; }

    void setDoubleClickTime(irr::u32 timeMs) { mDoubleClickTime = timeMs; }
    irr::u32 getDoubleClickTime() const { return mDoubleClickTime; }
    // The stock rule: a press within the double-click time and 3 pixels of the last one counts
    // one more click (up to three). Returns the count.
    irr::u32 checkSuccessiveClicks(irr::s32 mouseX, irr::s32 mouseY, irr::u32 nowMs);

    bool isClosed() const { return mClosed; }
    // The screen size the driver reported at construction; 0 x 0 without a driver.
    uint32_t getScreenWidth() const { return mScreenWidth; }
    uint32_t getScreenHeight() const { return mScreenHeight; }
    const SZaziCreationParameters& getCreationParameters() const { return mParameters; }

private:
    void CreateDriver();

    SZaziCreationParameters mParameters;
    irr::video::IVideoDriver* mVideoDriver = nullptr;
    irr::scene::ISceneManager* mSceneManager = nullptr;
    irr::scene::ISceneManager* mInputReceivingSceneManager = nullptr;
    EngineTimer* mTimer = nullptr;
    CursorControl* mCursorControl = nullptr;
    CFileSystem* mFileSystem = nullptr;
    irr::video::IVideoModeList* mVideoModeList = nullptr;
    irr::IRandomizer* mRandomizer = nullptr;
    irr::IEventReceiver* mUserReceiver = nullptr;
    irr::u32 mDoubleClickTime = 500;
    irr::u32 mClickCount = 0;
    irr::u32 mLastClickTime = 0;
    irr::core::position2di mLastClickPosition{0, 0};
    uint32_t mScreenWidth = 0;
    uint32_t mScreenHeight = 0;
    bool mClosed = false;
};

// Device types 9 and 0 give our device; others give null. A device that got no driver is
// closed and dropped unless the null driver was asked for.
irr::IrrlichtDevice* createDevice(const SZaziCreationParameters& parameters);

} // namespace Zazi::Engine3D
