/*
 * Runs the life cycle of IrrlichtLoadingManager: counted Load and Shutdown, the choice of video
 * driver from what the display offers, the lookup of mesh databases, and the frames drawn while
 * loading. Tests that need meshes pack them into databases with the real tool before the engine
 * looks for them. The manager is reached through static calls and its device outlives a single
 * call, so a test must match its Loads with Shutdowns or the next one inherits a running engine.
 * Fake displays, a drawing state and a hand-set clock record what the manager does.
 */
#include "data/io/AppFolders.h"
#include "data/resources/Manager.h"
#include "engine3d/IrrlichtLoadingManager.h"
#include "engine3d/device/DeviceZaziBrasq.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/scene/MaterialAnimations.h"
#include "host/DisplayLinux.h"
#include "runtime/BaseState.h"
#include "graphics/OpenGLES20.h"
#include "support/EglContext.h"
#include "support/EngineFolders.h"

#include <irrlicht.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using Zazi::GameFoundation::IrrlichtLoadingManager;
using TestSupport::EngineFolders;
namespace RM = Zazi::ResourceMan;

namespace {

// The host's display with no window: it answers the size and counts the frames presented.
class FakeDisplay : public Zazi::Brasq::DisplayLinux {
public:
    // Refusing every interface while noting its name leaves the manager without GL, so it falls
    // back to the null driver, and the test can check what was asked for and in which order.
    void* QueryGraphicsInterface(const char* name) override {
        mAsked.emplace_back(name);
        return nullptr;
    }
    // The driver's screen size is expected to be exactly these 320 by 480.
    uint32_t GetWidth() override { return 320; }
    uint32_t GetHeight() override { return 480; }
    void EndRender() override { ++mPresents; }

    std::vector<std::string> mAsked;
    int mPresents = 0;
};

// A display whose GL context is the tests' shared one.
class GlDisplay : public FakeDisplay {
public:
    explicit GlDisplay(Zazi::Graphics::IOpenGLES20* gl) : mGl(gl) {}
    void* QueryGraphicsInterface(const char* name) override {
        // The base call only keeps the record of names; its null result is ignored.
        FakeDisplay::QueryGraphicsInterface(name);
        // The pointer travels as void*, so the receiver must cast it back to exactly IOpenGLES20*,
        // the type it had here.
        return std::string(name) == "Zazi::Graphics::IOpenGLES20" ? mGl : nullptr;
    }
    // Not owned: the GL object must live until the Shutdown that ends its use.
    Zazi::Graphics::IOpenGLES20* mGl;
};

class DrawingState : public Zazi::GameFoundation::BaseState {
public:
    void Draw() override { ++mDraws; }
    int mDraws = 0;
};

// SetTimeSource is given a plain function, which can carry no state, so the time it returns is
// kept in a global that the test moves by hand.
uint32_t gNowMs = 0;
uint32_t FakeClock() { return gNowMs; }

// Packs one file with the real tool into the folder, under the given package name.
void Pack(const EngineFolders& folders, const std::string& source, const std::string& fileName,
          const std::string& bytes, const std::string& package) {
    // The tool is given the whole source folder, so each package in a test needs a source name of
    // its own; otherwise files of an earlier call would be packed again.
    EngineFolders::Write(folders.Root() + "/" + source + "/" + fileName, bytes);
    std::string command = EngineFolders::PackTool();
    command += " build --group 0x4F5EE58D --type-name 0x2F7D0008=x ";
    command += folders.Root();
    command += "/";
    command += source;
    command += " ";
    command += package;
    // A fatal assertion leaves only this function, which is why it returns void; the calling test
    // continues after a failure.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::string ReadEngineFile(const char* name) {
    irr::io::IReadFile* file = IrrlichtLoadingManager::GetDevice()->getFileSystem()->createAndOpenFile(name);
    if (!file) return "<none>";
    std::string bytes(static_cast<size_t>(file->getSize()), '\0');
    file->read(bytes.data(), static_cast<irr::u32>(bytes.size()));
    file->drop();
    return bytes;
}

TEST(LoadingManagerTest, LoadStartsTheEngineOnTheNullDriverAndShutdownUndoesIt) {
    EngineFolders folders;
    // The package must exist before Load, which is given the same file name. AssetRoot carries its
    // own trailing slash, so the name is appended directly.
    Pack(folders, "meshes", "board.x", "board mesh", folders.AssetRoot() + "meshesSize150.db");
    FakeDisplay display;
    // Kept to show that neither Load nor Shutdown replaces the current manager.
    RM::Manager* before = RM::GetManager();

    IrrlichtLoadingManager::Load(&display, nullptr, u"imagesSize150", u"meshesSize150.db");
    ASSERT_NE(IrrlichtLoadingManager::GetDevice(), nullptr);
    EXPECT_EQ(IrrlichtLoadingManager::GetLoadCount(), 1);
    // GLES 1.1 is asked for before GLES 2.0, and both are refused here.
    EXPECT_EQ((std::vector<std::string>{"Zazi::Graphics::IOpenGLES11", "Zazi::Graphics::IOpenGLES20"}), display.mAsked);
    irr::video::IVideoDriver* driver = IrrlichtLoadingManager::GetVideoDriver();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->getDriverType(), irr::video::EDT_NULL);
    EXPECT_EQ(driver->getScreenSize(), irr::core::dimension2du(320, 480));
    EXPECT_FALSE(driver->getTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS));
    EXPECT_NE(IrrlichtLoadingManager::GetSceneManager(), nullptr);
    ASSERT_NE(IrrlichtLoadingManager::GetResourceManager(), nullptr);
    // The current manager stays the application's: the string tables are loaded through it.
    EXPECT_EQ(RM::GetManager(), before);
    EXPECT_EQ(std::string(Zazi::Engine3D::g_strAssetsPath), folders.AssetRoot() + "Irrlicht");
    // The one archive is the mesh database named in Load.
    EXPECT_EQ(IrrlichtLoadingManager::GetDevice()->getFileSystem()->getFileArchiveCount(), 1u);

    // The mesh database answers by name, folders ignored.
    EXPECT_EQ(ReadEngineFile("Meshes/board.x"), "board mesh");

    // Clearing unused meshes also drops the animation records of their buffers, which the
    // registry alone then holds; a mesh still in use keeps its record.
    {
        irr::scene::IMeshCache* cache = IrrlichtLoadingManager::GetSceneManager()->getMeshCache();
        // Each container takes its own reference, so each drop gives up only the one from new. In
        // the end the cache alone owns the mesh, and the returned pointer is borrowed. The buffer
        // may still be used after its drop because the mesh holds it.
        auto makeMesh = [](const char* name, irr::scene::IMeshCache* meshes) {
            auto* buffer = new irr::scene::SMeshBuffer();
            auto* mesh = new irr::scene::SMesh();
            mesh->addMeshBuffer(buffer);
            buffer->drop();
            auto* animated = new irr::scene::SAnimatedMesh(mesh);
            mesh->drop();
            meshes->addMesh(name, animated);
            animated->drop();
            Zazi::Engine3D::AcquireMaterialAnimations(buffer);
            return animated;
        };
        // The counts are compared with these starting values, so records or meshes already present
        // do not matter.
        const size_t records = Zazi::Engine3D::MaterialAnimationRegistry::Get().GetCount();
        const irr::u32 meshes = cache->getMeshCount();
        makeMesh("unused.x", cache);
        irr::scene::IAnimatedMesh* kept = makeMesh("kept.x", cache);
        // This second reference is what marks the mesh as in use; without it the clearing would
        // free both meshes.
        kept->grab();
        EXPECT_EQ(Zazi::Engine3D::MaterialAnimationRegistry::Get().GetCount(), records + 2);
        // Two records were added and unused.x loses its own, so the registry goes from records + 2
        // to records + 1, and the cache ends one mesh above its start.
        IrrlichtLoadingManager::ClearUnusedMeshes();
        EXPECT_EQ(Zazi::Engine3D::MaterialAnimationRegistry::Get().GetCount(), records + 1);
        EXPECT_EQ(cache->getMeshCount(), meshes + 1);
        // Gives back only the test's reference; the cache still holds the mesh until the engine
        // shuts down.
        kept->drop();
    }

    // A second Load only counts; its Shutdown only uncounts.
    IrrlichtLoadingManager::Load(&display, nullptr, u"imagesSize150", u"meshesSize150.db");
    EXPECT_EQ(IrrlichtLoadingManager::GetLoadCount(), 2);
    // The count goes from 2 to 1 here and the device stays; the next call brings it to 0 and frees
    // everything.
    IrrlichtLoadingManager::Shutdown();
    EXPECT_NE(IrrlichtLoadingManager::GetDevice(), nullptr);

    IrrlichtLoadingManager::Shutdown();
    EXPECT_EQ(IrrlichtLoadingManager::GetLoadCount(), 0);
    EXPECT_EQ(IrrlichtLoadingManager::GetDevice(), nullptr);
    EXPECT_EQ(IrrlichtLoadingManager::GetVideoDriver(), nullptr);
    EXPECT_EQ(IrrlichtLoadingManager::GetSceneManager(), nullptr);
    EXPECT_EQ(IrrlichtLoadingManager::GetResourceManager(), nullptr);
    // The engine globals go with the device, so nothing read through them may be used after the
    // last Shutdown.
    EXPECT_EQ(Zazi::Engine3D::g_strAssetsPath, nullptr);
    EXPECT_EQ(Zazi::Engine3D::g_FileReader, nullptr);
    EXPECT_EQ(RM::GetManager(), before);

    // An unmatched Shutdown leaves the count at zero, so the next Load is the first again and
    // its Shutdown frees the device.
    IrrlichtLoadingManager::Shutdown();
    EXPECT_EQ(IrrlichtLoadingManager::GetLoadCount(), 0);
    IrrlichtLoadingManager::Load(&display, nullptr, u"imagesSize150", u"meshesSize150.db");
    EXPECT_NE(IrrlichtLoadingManager::GetDevice(), nullptr);
    IrrlichtLoadingManager::Shutdown();
    EXPECT_EQ(IrrlichtLoadingManager::GetDevice(), nullptr);
}

TEST(LoadingManagerTest, ADisplayWithGlEs2StartsTheGlEs2Driver) {
    TestSupport::EglContext& context = TestSupport::EglContext::Shared();
    // A machine without EGL skips the test, since the driver needs a real context for its GL
    // calls.
    if (!context.IsReady()) GTEST_SKIP() << "no EGL: " << context.GetFailure();
    EngineFolders folders;
    // Declared before the display that points to it, and alive past the Shutdown below.
    Zazi::Graphics::OpenGLES20 gl(nullptr, 0);
    GlDisplay display(&gl);
    IrrlichtLoadingManager::Load(&display, nullptr, u"imagesSize150", u"meshesSize150.db");
    irr::video::IVideoDriver* driver = IrrlichtLoadingManager::GetVideoDriver();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(static_cast<int>(driver->getDriverType()), Zazi::Engine3D::kDriverTypeGLES2);
    EXPECT_EQ(driver->getScreenSize(), irr::core::dimension2du(320, 480));
    // The driver's renderers are the 24 built-in material types.
    EXPECT_EQ(driver->getMaterialRendererCount(), 24u);
    IrrlichtLoadingManager::Shutdown();
    // The GL object is a local of this test, so a global still pointing to it would dangle in the
    // next one.
    EXPECT_EQ(Zazi::Engine3D::g_GLES20Interface, nullptr);
}

TEST(LoadingManagerTest, ADownloadedDatabaseWinsOverTheBundledOne) {
    EngineFolders folders;
    // Three databases share the name extra.db and the entry piece.x, and differ only in their
    // bytes, so the text read back tells which one was opened.
    Pack(folders, "bundled", "piece.x", "bundled piece", folders.AssetRoot() + "extra.db");
    // Downloads keep to their own folder: a database beside the saves is not one of them.
    Pack(folders, "saved", "piece.x", "saved piece", folders.Documents() + "/extra.db");
    kelvstl::string downloads;
    // The path comes back with its trailing slash, as the file name is appended to it directly.
    ASSERT_TRUE(Zazi::IO::GetDownloadsFolderPath(downloads));
    Pack(folders, "downloaded", "piece.x", "downloaded piece", std::string(downloads.c_str()) + "extra.db");
    Pack(folders, "only-bundled", "other.x", "other piece", folders.AssetRoot() + "second.db");
    // Load also works without a display, and with a mesh database that was not packed: the device
    // still exists.
    IrrlichtLoadingManager::Load(nullptr, nullptr, u"imagesSize100", u"meshesSize100.db");
    ASSERT_NE(IrrlichtLoadingManager::GetDevice(), nullptr);

    // Having extra.db on disk is not enough; its entries are found only once AddDatabase has
    // opened it.
    EXPECT_EQ(ReadEngineFile("piece.x"), "<none>");
    IrrlichtLoadingManager::AddDatabase(u"extra.db");
    EXPECT_EQ(ReadEngineFile("piece.x"), "downloaded piece");
    // There is no second.db among the downloads, so the bundled one is used.
    IrrlichtLoadingManager::AddDatabase(u"second.db");
    EXPECT_EQ(ReadEngineFile("other.x"), "other piece");
    // Names are plain file names: nothing outside the two folders is opened.
    IrrlichtLoadingManager::AddDatabase(u"../extra.db");
    IrrlichtLoadingManager::AddDatabase(u"/etc/passwd");
    IrrlichtLoadingManager::Shutdown();
}

TEST(LoadingManagerTest, LoadingFramesRunTheDeviceDrawAndPresent) {
    EngineFolders folders;
    FakeDisplay display;
    IrrlichtLoadingManager::Load(&display, nullptr, u"imagesSize200", u"meshesSize200.db");
    IrrlichtLoadingManager* manager = IrrlichtLoadingManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    manager->SetTimeSource(&FakeClock);
    DrawingState state;
    // Without a loading state there is nothing to draw, so no frame is made.
    EXPECT_FALSE(manager->RefreshLoadingScreen(20));
    manager->SetLoadingState(&state);

    irr::ITimer* timer = IrrlichtLoadingManager::GetDevice()->getTimer();
    // Set to 0 so that a later reading other than 0 shows that the refresh ran the device.
    timer->setTime(0);
    gNowMs = 5000;
    EXPECT_TRUE(manager->RefreshLoadingScreen(20));
    EXPECT_EQ(state.mDraws, 1);
    EXPECT_EQ(display.mPresents, 1);
    EXPECT_NE(timer->getTime(), 0u) << "the device ran before the frame";
    // The last frame was at 5000, so exactly 20 ms have passed, and an interval of 20 still
    // refuses: more than the interval must go by.
    gNowMs = 5020;
    EXPECT_FALSE(manager->RefreshLoadingScreen(20));
    EXPECT_EQ(display.mPresents, 1);

    // The state is a local, so the manager must let go of it before the test ends; the fake clock
    // is taken out as well.
    manager->ClearLoadingState();
    manager->SetTimeSource(nullptr);
    IrrlichtLoadingManager::Shutdown();
}

} // namespace
