#include "engine3d/IrrlichtLoadingManager.h"

#include "data/io/AppFolders.h"
#include "data/io/FileUtil.h"
#include "data/io/Path.h"
#include "data/resources/CacheBasic.h"
#include "data/resources/DatabasePackedFile.h"
#include "data/resources/Manager.h"
#include "engine3d/device/DeviceZaziBrasq.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/device/EngineTimer.h"
#include "engine3d/device/GameKeyEncoder.h"
#include "engine3d/io/ResourceManArchive.h"
#include "engine3d/io/ResourceManFactory.h"
#include "engine3d/scene/MaterialAnimations.h"
#include "engine3d/video/COGLES2Driver.h"
#include "engine3d/video/ImagePrefetch.h"
#include "platform/IDisplay.h"
#include "runtime/BaseState.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/TextConvert.h"
#include "runtime/kelvstl/string.h"

#include <irrlicht.h>

#include <cstdio>
#include <new>

namespace Zazi::GameFoundation {

namespace {

IrrlichtLoadingManager* gInstance = nullptr;

irr::IrrlichtDevice* gDevice = nullptr;
irr::video::IVideoDriver* gVideoDriver = nullptr;
irr::scene::ISceneManager* gSceneManager = nullptr;
int32_t gLoadCount = 0;
ResourceMan::Manager* gResourceManager = nullptr;
Engine3D::CResourceManFactory* gFactories[IrrlichtLoadingManager::kFactoryCount] = {};
// Owned by the engine file system; only referred to here.
Engine3D::CResourceManReader* gResourceReader = nullptr;

constexpr uint32_t kFactoryTypes[IrrlichtLoadingManager::kFactoryCount] = {
    kResourceTypeTga, kResourceTypeJpg, kResourceTypeX, kResourceTypeX3g, kResourceTypePng};

// The bundle's resource folder followed by "Assets/".
kelvstl::string AssetRootPath() {
    kelvstl::string root;
    IO::GetResourceFolderPath(root);
    root += "Assets/";
    return root;
}

kelvstl::string16 Widen(const kelvstl::string& text) {
    kelvstl::string16 wide;
    const int32_t units = StdC::Utf8ToUtf16(nullptr, 0, text.c_str(), -1);
    if (units <= 0) return wide;
    wide.resize(static_cast<size_t>(units));
    StdC::Utf8ToUtf16(wide.data(), units + 1, text.c_str(), -1);
    return wide;
}

// Registered all the same when it does not open: lookups in it then find nothing.
void OpenDatabase(const kelvstl::string16& path) {
    if (!gResourceManager) return;
    ResourceMan::DatabasePackedFile* database = ResourceMan::DatabasePackedFile::Create(Allocator::GetDefaultAllocator());
    if (!database) return;
    database->AddRef();
    database->Init();
    database->SetLocation(path.c_str());
    database->Open(IO::AccessRead, IO::DefaultDisposition, false);
    gResourceManager->AddDatabase(true, database, 0);
    database->Release();
}

} // namespace

IrrlichtLoadingManager* IrrlichtLoadingManager::GetInstance() {
    if (!gInstance) {
        Allocator::ICoreAllocator* allocator = Allocator::GetDefaultAllocator();
        void* memory = allocator ? allocator->Alloc(sizeof(IrrlichtLoadingManager), "IrrlichtLoadingManager", 0,
                                                    alignof(IrrlichtLoadingManager), 0)
                                 : nullptr;
        if (memory) {
            gInstance = new (memory) IrrlichtLoadingManager();
            SetLoadingStateObserver(gInstance);
        }
    }
    return gInstance;
}

IrrlichtLoadingManager::IrrlichtLoadingManager() : mTimeSource(&Engine3D::WallClockMs) {}

void IrrlichtLoadingManager::Load(Brasq::IDisplay* display, Allocator::ICoreAllocator* allocator, const char16_t*,
                                  const char16_t* meshDatabaseName) {
    ++gLoadCount;
    if (gLoadCount > 1 || gDevice) return;

    kelvstl::string assetsPath = AssetRootPath();
    assetsPath += "Irrlicht";

    auto* gles11 = display ? static_cast<Graphics::IOpenGLES11*>(display->QueryGraphicsInterface("Zazi::Graphics::IOpenGLES11"))
                           : nullptr;
    auto* gles20 = display ? static_cast<Graphics::IOpenGLES20*>(display->QueryGraphicsInterface("Zazi::Graphics::IOpenGLES20"))
                           : nullptr;
    Engine3D::IrrInitZaziBrasqInterface(gles11, gles20, allocator, assetsPath.c_str(), nullptr);

    Engine3D::RegisterOGLES2Driver();
    Engine3D::SZaziCreationParameters zazi;
    zazi.DeviceType = Engine3D::kDeviceTypeZaziBrasq;
    // A display without a GL ES 2 interface (headless runs, tests) keeps the engine on the null
    // driver rather than leaving it without a device.
    zazi.DriverType = gles20 && Engine3D::IsDriverAvailable(Engine3D::kDriverTypeGLES2) ? Engine3D::kDriverTypeGLES2
                                                                                       : Engine3D::kDriverTypeNull;
    irr::SIrrlichtCreationParameters& parameters = zazi.Stock;
    parameters.WindowSize = irr::core::dimension2du(800, 600);
    if (display) {
        parameters.WindowSize = irr::core::dimension2du(static_cast<irr::u32>(display->GetWidth()),
                                                        static_cast<irr::u32>(display->GetHeight()));
    }
    parameters.Bits = 16;
    parameters.ZBufferBits = 16;
    parameters.Fullscreen = false;
    parameters.Stencilbuffer = false;
    parameters.Vsync = false;
    parameters.AntiAlias = 0;
    parameters.WithAlphaChannel = false;
    parameters.Doublebuffer = true;
    parameters.IgnoreInput = false;
    parameters.Stereobuffer = false;
    parameters.HighPrecisionFPU = false;
    parameters.EventReceiver = nullptr;
    parameters.WindowId = nullptr;
    parameters.LoggingLevel = irr::ELL_NONE;
    gDevice = Engine3D::createDevice(zazi);
    if (!gDevice) return;

    gVideoDriver = gDevice->getVideoDriver();
    gSceneManager = gDevice->getSceneManager();
    // New animated mesh nodes start at 30 frames per second (the loaders set it on the meshes).
    gVideoDriver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);

    CreateResourceManager(meshDatabaseName);
    RegisterResourceFactories();

    gResourceReader = new Engine3D::CResourceManReader(gResourceManager, new GameKeyEncoder());
    // The file system takes over the reader's first reference.
    gDevice->getFileSystem()->addFileArchive(gResourceReader);
    // Loading frames are presented on the display the engine was started on.
    if (IrrlichtLoadingManager* instance = GetInstance()) instance->SetDisplay(display);
}

void IrrlichtLoadingManager::CreateResourceManager(const char16_t* meshDatabaseName) {
    Allocator::ICoreAllocator* allocator = Allocator::GetDefaultAllocator();
    gResourceManager = new (0, allocator, "ResourceMan::Manager", 0) ResourceMan::Manager(allocator);
    if (!gResourceManager) return;
    // Not installed as the current manager: that one is the application's, through which the
    // string tables are loaded. The atlases ask for this one by name.
    if (!gResourceManager->Init()) return;

    auto* cache = new (0, allocator, "ResourceMan::CacheBasic", 0) ResourceMan::CacheBasic(allocator);
    if (cache) {
        cache->AddRef();
        gResourceManager->AddCache(true, cache, 0);
    }
    kelvstl::string16 path = Widen(AssetRootPath());
    IO::Path::MakeCanonical(path, meshDatabaseName ? meshDatabaseName : u"");
    OpenDatabase(path);
    if (cache) cache->Release();
}

bool IrrlichtLoadingManager::RegisterResourceFactories() {
    Allocator::ICoreAllocator* allocator = Allocator::GetDefaultAllocator();
    for (int32_t i = 0; i < kFactoryCount; ++i) {
        gFactories[i] = new (0, allocator, "irr::io::CResourceManFactory", 0) Engine3D::CResourceManFactory(kFactoryTypes[i]);
        // Our own reference: the manager may drop its references before we unregister.
        if (gFactories[i]) gFactories[i]->AddRef();
    }
    if (!gResourceManager) return false;
    bool result = false;
    for (Engine3D::CResourceManFactory* factory : gFactories) {
        result = factory && gResourceManager->RegisterFactory(true, factory, 0);
        if (!result) return false;
    }
    return result;
}

void IrrlichtLoadingManager::AddDatabase(const char16_t* fileName) {
    if (!gResourceManager || !fileName) return;
    kelvstl::string downloads;
    kelvstl::string16 path;
    // The name comes with downloaded data: it must stay a plain file name in its folder.
    if (IO::GetDownloadsFolderPath(downloads) && IO::Path::JoinChecked(path, Widen(downloads).c_str(), fileName) &&
        IO::File::ExistsWide(path.c_str())) {
        OpenDatabase(path);
        return;
    }
    path.clear();
    if (!IO::Path::JoinChecked(path, Widen(AssetRootPath()).c_str(), fileName)) return;
    OpenDatabase(path);
}

void IrrlichtLoadingManager::Shutdown() {
    // An unmatched shutdown must not drive the count below zero: the next load would then not
    // count as the first, and its shutdown would never free the device.
    if (gLoadCount <= 0) return;
    const int32_t before = gLoadCount--;
    if (before != 1) return;
    Engine3D::MaterialAnimationRegistry::Get().Clear();
    Engine3D::ImagePrefetch::Clear();
    if (gDevice) {
        gDevice->closeDevice();
        gDevice->drop();
    }
    gDevice = nullptr;
    gVideoDriver = nullptr;
    gSceneManager = nullptr;
    Engine3D::IrrUninitZaziBrasqInterface();
    for (Engine3D::CResourceManFactory*& factory : gFactories) {
        if (!factory) continue;
        if (gResourceManager) gResourceManager->RegisterFactory(false, factory, 0);
        factory->Release();
        factory = nullptr;
    }
    if (gResourceManager) {
        gResourceManager->Shutdown();
        delete gResourceManager;
        gResourceManager = nullptr;
    }
    gResourceReader = nullptr;
    if (gInstance) gInstance->SetDisplay(nullptr);
}

irr::IrrlichtDevice* IrrlichtLoadingManager::GetDevice() { return gDevice; }
irr::video::IVideoDriver* IrrlichtLoadingManager::GetVideoDriver() { return gVideoDriver; }
irr::scene::ISceneManager* IrrlichtLoadingManager::GetSceneManager() { return gSceneManager; }
ResourceMan::Manager* IrrlichtLoadingManager::GetResourceManager() { return gResourceManager; }
int32_t IrrlichtLoadingManager::GetLoadCount() { return gLoadCount; }

void IrrlichtLoadingManager::ClearUnusedMeshes() {
    if (gSceneManager) {
        if (irr::scene::IMeshCache* cache = gSceneManager->getMeshCache()) cache->clearUnusedMeshes();
    }
    // The registry holds the buffers it animates: once their meshes are gone it is their last
    // holder, and the records would keep them alive for the rest of the run.
    Engine3D::MaterialAnimationRegistry::Get().Purge();
}

void IrrlichtLoadingManager::SetLoadingState(BaseState* state) { mLoadingState = state; }

void IrrlichtLoadingManager::ClearLoadingState() {
    mLoadingState = nullptr;
    mLastRefreshTime = 0;
}

bool IrrlichtLoadingManager::RefreshLoadingScreen(uint32_t) {
    if (!mLoadingState) return false;
    const uint32_t now = mTimeSource();
    if (mLastRefreshTime != 0 && static_cast<int32_t>(now - (mLastRefreshTime + kRefreshIntervalMs)) <= 0) return false;
    DrawLoadingFrame(mLoadingState);
    if (mLastRefreshTime == 0) mLastRefreshTime = now;
    else mLastRefreshTime += kRefreshIntervalMs * ((now - mLastRefreshTime) / kRefreshIntervalMs);
    return true;
}

void IrrlichtLoadingManager::SetTimeSource(TimeSource source) { mTimeSource = source ? source : &Engine3D::WallClockMs; }

void IrrlichtLoadingManager::DrawLoadingFrame(BaseState* state) {
    if (gDevice) gDevice->run();
    state->Draw();
    if (mDisplay) mDisplay->EndRender();
}

} // namespace Zazi::GameFoundation
