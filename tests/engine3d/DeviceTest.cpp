/*
 * Checks the engine port's device from creation to closing: which device and driver types
 * createDevice accepts, what a device on the null driver hands out, and how its clock and random
 * numbers behave. The helper device and the cursor are tried without such a device. Device tests
 * build their settings through Parameters, call createDevice and end with drop. Driver creators
 * and the random generator live outside any one device, so the tests that touch them depend on the
 * order of their steps.
 */
#include "EngineLogCapture.h"

#include "engine3d/device/CursorControl.h"
#include "engine3d/device/DeviceZaziBrasq.h"
#include "engine3d/device/EngineTimer.h"
#include "engine3d/device/HelperDevice.h"
#include "engine3d/video/IVideoDriverExt.h"

#include <irrlicht.h>
#include <gtest/gtest.h>

#include <vector>

using namespace Zazi::Engine3D;

namespace {

SZaziCreationParameters Parameters(int32_t deviceType, int32_t driverType) {
    SZaziCreationParameters parameters;
    parameters.DeviceType = deviceType;
    parameters.DriverType = driverType;
    parameters.Stock.WindowSize = irr::core::dimension2du(640, 960);
    parameters.Stock.LoggingLevel = irr::ELL_INFORMATION;
    return parameters;
}

// A device on the null driver still supplies a scene manager, a cursor and a file system, but its
// GUI environment and OS operator are null, so callers have to test those two before use.
TEST(DeviceTest, TheNullDriverRunsWithoutGl) {
    irr::IrrlichtDevice* device = createDevice(Parameters(kDeviceTypeZaziBrasq, kDriverTypeNull));
    ASSERT_NE(device, nullptr);
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    ASSERT_NE(driver, nullptr);
    // The engine's own driver interface is reached by a cast from the stock pointer, so even the
    // null driver has to implement it.
    EXPECT_NE(dynamic_cast<IVideoDriverExt*>(driver), nullptr);
    EXPECT_EQ(driver->getDriverType(), irr::video::EDT_NULL);
    EXPECT_EQ(driver->getMaterialRendererCount(), 24u);
    EXPECT_EQ(driver->getScreenSize(), irr::core::dimension2du(640, 960));
    EXPECT_NE(device->getSceneManager(), nullptr);
    EXPECT_NE(device->getCursorControl(), nullptr);
    EXPECT_NE(device->getFileSystem(), nullptr);
    EXPECT_EQ(device->getGUIEnvironment(), nullptr);
    EXPECT_EQ(device->getOSOperator(), nullptr);
    // getZaziType is reached through the concrete class, while the stock getType reports the
    // generic EIDT_BEST for the same device.
    EXPECT_EQ(static_cast<CIrrDeviceZaziBrasq*>(device)->getZaziType(), 9);
    EXPECT_EQ(device->getType(), irr::EIDT_BEST);
    EXPECT_STREQ(device->getVersion(), "1.7.1");
    EXPECT_EQ(device->getVideoModeList()->getVideoModeCount(), 0);
    EXPECT_EQ(device->getColorFormat(), irr::video::ECF_R5G6B5);
    EXPECT_TRUE(device->isWindowActive());
    EXPECT_FALSE(device->isWindowMinimized());
    auto* ours = static_cast<CIrrDeviceZaziBrasq*>(device);
    EXPECT_EQ(ours->getScreenWidth(), 640u);
    EXPECT_EQ(ours->getDoubleClickTime(), 10u);
    device->drop();
}

// Device type 0 yields the same kind of device as kDeviceTypeZaziBrasq, and type 3 yields none. A
// refused driver makes createDevice return null even when the device type is right.
TEST(DeviceTest, DeviceAndDriverTypes) {
    EngineLogCapture log;
    struct Case {
        int32_t mDeviceType;
        int32_t mDriverType;
        bool mMade;
        const char* mMessage;
    };
    const Case cases[] = {
        {0, kDriverTypeNull, true, nullptr},
        {kDeviceTypeZaziBrasq, 5, false, "This driver is not available. Try OpenGL-ES1 renderer."},
        {kDeviceTypeZaziBrasq, 1, false, "This driver is not available. Try OpenGL-ES1 renderer."},
        {kDeviceTypeZaziBrasq, 8, false, "Unable to create video driver of unknown type."},
        {3, kDriverTypeNull, false, nullptr},
    };
    for (const Case& c : cases) {
        // Driver types 5 and 1 log the same text, so without clearing, the second of them would
        // count 2 instead of 1.
        log.Clear();
        irr::IrrlichtDevice* device = createDevice(Parameters(c.mDeviceType, c.mDriverType));
        EXPECT_EQ(device != nullptr, c.mMade) << c.mDeviceType << "/" << c.mDriverType;
        if (device) {
            EXPECT_EQ(static_cast<CIrrDeviceZaziBrasq*>(device)->getZaziType(), 9);
            device->drop();
        }
        // A null message means that the log is not checked for this case, not that nothing may be
        // logged.
        if (c.mMessage) {
            EXPECT_EQ(log.Count(c.mMessage), 1u) << c.mDriverType;
        }
    }
}

irr::video::IVideoDriver* MakeRegisteredDriver(const SZaziCreationParameters&, irr::io::IFileSystem*) {
    return nullptr;
}

// A GL driver counts as available just while a creator is registered for its type. Registration
// outlives a single device, so the test starts with none for GLES2 and takes its own away again.
// The checks are all EXPECT, which lets the clean-up run even after one fails.
TEST(DeviceTest, GlDriversComeFromTheirRegisteredCreators) {
    EXPECT_TRUE(IsDriverAvailable(kDriverTypeNull));
    EXPECT_FALSE(IsDriverAvailable(kDriverTypeGLES2));
    SetDriverCreator(kDriverTypeGLES2, &MakeRegisteredDriver);
    EXPECT_TRUE(IsDriverAvailable(kDriverTypeGLES2));
    // The creator made nothing, so the device is given up.
    EXPECT_EQ(createDevice(Parameters(kDeviceTypeZaziBrasq, kDriverTypeGLES2)), nullptr);
    SetDriverCreator(kDriverTypeGLES2, nullptr);
    EXPECT_FALSE(IsDriverAvailable(kDriverTypeGLES2));
}

TEST(DeviceTest, RunAdvancesTheEngineClockUntilClosed) {
    irr::IrrlichtDevice* device = createDevice(Parameters(kDeviceTypeZaziBrasq, kDriverTypeNull));
    ASSERT_NE(device, nullptr);
    irr::ITimer* timer = device->getTimer();
    timer->setTime(5);
    // Read before run, so the engine time that run takes from the wall clock cannot be smaller.
    // The 5 set above would normally fail the comparison if run left the timer alone.
    const uint32_t before = WallClockMs();
    EXPECT_TRUE(device->run());
    EXPECT_GE(timer->getTime(), before);

    // Sleeping pauses nothing and keeps the clock where it was.
    timer->setTime(1234);
    // No run comes between setTime and the check, so the time has to be exactly 1234 although the
    // sleep itself takes a while.
    device->sleep(100, true);
    EXPECT_EQ(timer->getTime(), 1234u);
    EXPECT_FALSE(timer->isStopped());

    // A stopped clock stands still while the device runs.
    timer->stop();
    // Unlike the first run, this one must not carry the wall clock into the timer, because the
    // timer is stopped.
    device->run();
    EXPECT_EQ(timer->getTime(), 1234u);
    timer->start();

    // Closing makes the next run return false, which ends a main loop, but the object lives on
    // until drop.
    device->closeDevice();
    EXPECT_FALSE(device->run());
    device->drop();
}

// What a stock box emitter draws from the process-wide generator: the particles' positions.
std::vector<irr::core::vector3df> EmittedPositions(irr::scene::ISceneManager* scene) {
    // Passing false leaves out the default emitter, so the one created below is the sole source of
    // particles.
    irr::scene::IParticleSystemSceneNode* system = scene->addParticleSystemSceneNode(false);
    irr::scene::IParticleEmitter* emitter =
        system->createBoxEmitter(irr::core::aabbox3df(0, 0, 0, 100, 100, 100), irr::core::vector3df(0, 0.1f, 0), 100, 100);
    irr::scene::SParticle* particles = nullptr;
    // The rate is fixed at 100 particles a second, so 100 ms of emission gives about ten
    // particles. The array stays the emitter's property, which is why the positions are copied
    // before the emitter is dropped.
    const irr::s32 count = emitter->emitt(0, 100, particles);
    std::vector<irr::core::vector3df> positions;
    for (irr::s32 i = 0; i < count; ++i) positions.push_back(particles[i].pos);
    emitter->drop();
    // The scene holds the node, so remove detaches it, while the emitter came from a create call
    // and needs its own drop.
    system->remove();
    return positions;
}

TEST(DeviceTest, TheDefaultRandomizerIsTheGeneratorTheStockSceneNodesDrawFrom) {
    irr::IrrlichtDevice* device = createDevice(Parameters(kDeviceTypeZaziBrasq, kDriverTypeNull));
    ASSERT_NE(device, nullptr);
    irr::IRandomizer* randomizer = device->getRandomizer();
    ASSERT_NE(randomizer, nullptr);
    irr::scene::ISceneManager* scene = device->getSceneManager();

    // A seed set through the device decides what the stock nodes draw.
    randomizer->reset(7);
    const std::vector<irr::core::vector3df> first = EmittedPositions(scene);
    // Two empty lists would compare equal and make the seed check below pass without proving
    // anything.
    ASSERT_FALSE(first.empty());
    randomizer->reset(7);
    EXPECT_EQ(EmittedPositions(scene), first);
    randomizer->reset(8);
    EXPECT_NE(EmittedPositions(scene), first);

    // A new device's randomizer starts the stock sequence again, wherever draws left it.
    randomizer->rand();
    // Creating a device reseeds the shared generator, so the extra draw above must leave no trace
    // in the numbers that follow. The first device is still alive and shares that generator.
    irr::IrrlichtDevice* second = createDevice(Parameters(kDeviceTypeZaziBrasq, kDriverTypeNull));
    ASSERT_NE(second, nullptr);
    const irr::s32 stockStart[] = {632802407, 1669591634, 1237959964};
    for (irr::s32 expected : stockStart) EXPECT_EQ(second->getRandomizer()->rand(), expected);
    EXPECT_GT(randomizer->randMax(), 0);
    const irr::f32 fraction = randomizer->frand();
    EXPECT_GE(fraction, 0.0f);
    EXPECT_LE(fraction, 1.0f);
    second->drop();
    device->drop();
}

// The helper driver and file system come from static calls and are not dropped here. The image
// comes from a create call, so the caller has to release it.
TEST(DeviceTest, TheStockImageHelpersComeWithoutAStockDevice) {
    irr::video::IVideoDriver* helper = HelperDevice::GetDriver();
    ASSERT_NE(helper, nullptr);
    ASSERT_NE(HelperDevice::GetFileSystem(), nullptr);
    EXPECT_GT(helper->getImageLoaderCount(), 0u);
    EXPECT_GT(helper->getImageWriterCount(), 0u);
    EXPECT_NE(helper->getMeshManipulator(), nullptr);
    irr::video::IImage* image = helper->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(2, 2));
    ASSERT_NE(image, nullptr);
    image->drop();
    // A stock device would have built its GUI environment, whose built-in font is a texture of
    // this driver (other cases may have left textures of their own here).
    for (irr::u32 i = 0; i < helper->getTextureCount(); ++i)
        EXPECT_STRNE(helper->getTextureByIndex(i)->getName().getPath().c_str(), "#DefaultFont");
}

TEST(DeviceTest, GammaRampClearsOnlyBrightnessAndContrast) {
    irr::IrrlichtDevice* device = createDevice(Parameters(kDeviceTypeZaziBrasq, kDriverTypeNull));
    ASSERT_NE(device, nullptr);
    // Five different non-zero values make it visible which ones the call writes: it returns false,
    // yet sets brightness and contrast to 0 and leaves the colours alone.
    irr::f32 red = 1.5f, green = 2.5f, blue = 3.5f, brightness = 4.5f, contrast = 5.5f;
    EXPECT_FALSE(device->getGammaRamp(red, green, blue, brightness, contrast));
    EXPECT_EQ(red, 1.5f);
    EXPECT_EQ(blue, 3.5f);
    EXPECT_EQ(brightness, 0.0f);
    EXPECT_EQ(contrast, 0.0f);
    EXPECT_FALSE(device->setGammaRamp(1.0f, 1.0f, 1.0f, 0.0f, 0.0f));
    device->drop();
}

// Relative positions are scaled by the window size: 0.5 of 640 by 960 gives 320, 480.
TEST(CursorControlTest, PositionsRelativeToTheWindow) {
    CursorControl* cursor = new CursorControl(irr::core::dimension2du(640, 960));
    EXPECT_FALSE(cursor->isVisible());
    EXPECT_EQ(cursor->getPosition(), irr::core::position2di(0, 0));
    cursor->setPosition(0.5f, 0.5f);
    EXPECT_EQ(cursor->getPosition(), irr::core::position2di(320, 480));
    EXPECT_EQ(cursor->getRelativePosition(), irr::core::position2df(0.5f, 0.5f));
    // 0.0001 * 640 is 0.064 and rounds to 0, while 0.9999 * 960 is 959.904 and rounds to 960, one
    // past the last pixel row.
    cursor->setPosition(0.0001f, 0.9999f);
    EXPECT_EQ(cursor->getPosition(), irr::core::position2di(0, 960));
    // The relative form truncates where setPosition rounds.
    cursor->setRelativePosition(0.0001f, 0.9999f);
    EXPECT_EQ(cursor->getPosition(), irr::core::position2di(0, 959));

    // A width of 0 has no inverse, so 0 is stored in its place and the relative X stays finite.
    // The height gives 1 / 100 = 0.01.
    cursor->OnResize(irr::core::dimension2du(0, 100));
    EXPECT_EQ(cursor->getInverseWidth(), 0.0f);
    EXPECT_FLOAT_EQ(cursor->getInverseHeight(), 0.01f);
    EXPECT_EQ(cursor->getRelativePosition().X, 0.0f);
    cursor->drop();
}

} // namespace
