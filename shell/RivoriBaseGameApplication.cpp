/*
 * Brings the game up on the platform and takes it down again. Init runs the platform base, game
 * time, device modules, message server, save system and resources, then graphics, input and the
 * state machine; later steps use the fields that earlier ones filled, so the order matters. While
 * the game runs, pointer events are turned into design points, given to TouchEventListener, then
 * mapped to a fixed pool of touches and dispatched through the UI director, while life-cycle
 * callbacks become messages on the game server. Shutdown follows its own order, not the plain
 * reverse of Init, because several objects need their engine or module alive when they are
 * released.
 */
#include "shell/RivoriBaseGameApplication.h"

#include "palo/runtime/AutoreleasePool.h"

#include "app/AppUtilities.h"
#include "app/AssetMisses.h"
#include "app/Atlas.h"
#include "app/FontManager.h"
#include "app/KeyboardEventListener.h"
#include "app/RuntimeFeatureSet.h"
#include "app/DeviceInfo.h"
#include "app/TouchEventListener.h"
#include "shell/BaseGameFSM.h"
#include "shell/StartupManagers.h"
#include "data/io/AppFolders.h"
#include "data/io/FileUtil.h"
#include "data/io/IStream.h"
#include "data/json/CheatContainer.h"
#include "data/resources/CacheBasic.h"
#include "data/resources/DatabasePackedFile.h"
#include "data/resources/FactoryBinary.h"
#include "data/resources/Manager.h"
#include "data/savegame/SGManager.h"
#include "data/strings/StringManager.h"
#include "engine3d/IrrlichtLoadingManager.h"
#include "graphics/GraphicsDriver.h"
#include "graphics/PLDriverOpenGLES20.h"
#include "graphics/PaloGlEntryPoints.h"
#include "palo/legacy/LegacyUiTypes.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/timeline/BoneNodeReader.h"
#include "palo/timeline/TimelineCache.h"
#include "palo/loader/CSLoader.h"
#include "palo/renderer/FrameBuffer.h"
#include "palo/renderer/RenderServices.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Event.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/GLView.h"
#include "palo/runtime/PLAccelerometerDispatcher.h"
#include "palo/runtime/PLKeyboardDispatcher.h"
#include "palo/runtime/Set.h"
#include "palo/runtime/Touch.h"
#include "palo/scene/SceneGraphServices.h"
#include "platform/Accelerometer.h"
#include "platform/DeviceServices.h"
#include "platform/IDisplay.h"
#include "platform/INotification.h"
#include "platform/ISystem.h"
#include "platform/Keyboard.h"
#include "platform/ModuleManager.h"
#include "platform/PlatformModules.h"
#include "platform/TouchScreen.h"
#include "host/DisplayLinux.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"

#include <IVideoDriver.h>

#include <algorithm>
#include <string>

namespace Zazi::RivoriApp {

namespace {

// Ids that AcquireModules passes to CreateModuleById. Each must belong to a module of the type it
// is acquired as, since the cast in Acquire checks nothing at run time.
constexpr int32_t kAccelerometerId = 100;
constexpr int32_t kDeviceId = 300;
constexpr int32_t kDisplayId = 400;
constexpr int32_t kPhysicalKeyboardId = 600;
constexpr int32_t kTouchScreenId = 1000;
constexpr int32_t kVibratorId = 1200;
constexpr int32_t kVirtualKeyboardId = 700;
constexpr int32_t kWebBrowserLauncherId = 1700;
constexpr int32_t kNotificationId = 1900;
constexpr uint32_t kNotificationTypesAll = 7;
// InitGraphics, InitUiEngine and Shutdown query the display with this same name, which is what
// lets Shutdown compare the interface it gets back with the one kept in mDriverGl.
constexpr const char kGlInterfaceName[] = "Zazi::Graphics::IOpenGLES20";
constexpr const char16_t kStringDatabaseName[] = u"strings.db";

// Creates a module by id and casts it to the interface the caller names. Without a module manager
// the result is null, which is why users of the module fields test them first.
template <typename T>
T* Acquire(Brasq::IModuleManager* manager, int32_t id) {
    return manager ? static_cast<T*>(manager->CreateModuleById(id, 0)) : nullptr;
}

// Takes the field by reference so that it ends up null even when there is no manager to release
// to; a second call on the same field then does nothing.
template <typename T>
void GiveBack(Brasq::IModuleManager* manager, T*& module) {
    if (manager && module) manager->ReleaseModule(module);
    module = nullptr;
}

// Out of line on purpose: inlined after the zone allocation, the release's delete looks to the
// compiler like a mismatch with the zone's own operator new, which the deleting destructor
// actually pairs it with.
[[gnu::noinline]] void ReleaseReference(ResourceMan::Cache* cache) { cache->Release(); }

kelvstl::string16 Widen(const kelvstl::string& text) {
    // Paths here are ASCII folders and file names; bytes are widened one by one.
    kelvstl::string16 wide;
    wide.reserve(text.size());
    // The step through unsigned char keeps bytes above 0x7F from being sign-extended where char is
    // signed: 0xE9 becomes 0x00E9 and not 0xFFE9.
    for (char c : text) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return wide;
}

} // namespace

RivoriBaseGameApplication::RivoriBaseGameApplication() { sInstance = this; }

// After a completed Shutdown the set and the touch slots are already null, so nothing is released
// twice here.
RivoriBaseGameApplication::~RivoriBaseGameApplication() {
    // Touches set up without a full start are not left behind.
    if (mActiveTouches) mActiveTouches->release();
    for (palo2d::Touch* touch : mTouches) {
        if (touch) touch->release();
    }
    // The constructor overwrites sInstance, so a later application may already own it; only the
    // current owner clears it.
    if (sInstance == this) sInstance = nullptr;
}

// Returns true at once when already initialised, and false when the platform base or the UI engine
// does not start. Missing modules are no failure: the steps that need a keyboard, touch screen or
// notification module are skipped.
bool RivoriBaseGameApplication::Init(Brasq::ISystem* system, Brasq::IModuleInfo* info, Allocator::ICoreAllocator* allocator) {
    if (IsInitialised()) return true;
    if (!Brasq::Application::Init(system, info, allocator)) return false;
    StartupManagers::Record("init", "PlatformApplication");
    AddMemoryListener(this);
    GameFoundation::GameTimeSystem::CreateInstance();
    StartupManagers::Record("create", "GameTimeSystem");
    // Registration comes before AcquireModules because modules are created there by the ids that
    // must be known by then.
    RegisterDeviceModules();
    AcquireModules();
    AddLifeCycleListener(this);
    AddUpdateListener(this);
    GameFoundation::GameMessaging::CreateServer(mAllocator);
    StartupManagers::Record("create", "GameMessageServer");
    SetFilesFolder();
    InitSaveSystem();
    InitResources();
    if (mResourceManager) {
        auto* factory = new ResourceMan::FactoryBinary();
        // The local reference covers the registration only. After Release the factory lives on
        // whatever reference the resource manager holds.
        factory->AddRef();
        mResourceManager->RegisterFactory(true, factory, 0);
        factory->Release();
    }
    // Needs the display from AcquireModules. The input listeners, the state machine and the mesh
    // layers come after it, so they start with the 3D and UI engines in place.
    if (!InitGraphics()) return false;
    if (mPhysicalKeyboard) {
        mPhysicalKeyboard->AddKeyListener(KeyboardEventListener::GetInstance());
        StartupManagers::Record("add", "KeyboardEventListener");
    }
    if (mTouchscreen) {
        // The application hears the pointers alone and hands them on in game points, to the
        // board's listener first and then to the screens.
        TouchEventListener::GetInstance();
        mTouchscreen->AddPointerListener(this);
        StartupManagers::Record("add", "TouchEventListener");
    }
    if (mStateMachine) {
        // The state machine gets its allocator and is reset before Start. mStateMachine is not
        // created in this method, so it has to be set beforehand or the step is skipped.
        mStateMachine->SetAllocator(mAllocator);
        mStateMachine->Reset();
        mStateMachine->Start();
        StartupManagers::Record("start", "GameAppFSM");
    }
    SetUpMeshLayers();
    if (mNotification) {
        Brasq::NotificationSettings* settings = mNotification->GetSettings();
        // The settings are asked for the iOS interface and the types are written only if it is
        // there. Registration goes ahead either way.
        void* typed = settings ? settings->AsInterface(Brasq::kIIDIOSNotificationSettings) : nullptr;
        if (typed) static_cast<Brasq::IOSNotificationSettings*>(typed)->mTypes = kNotificationTypesAll;
        mNotification->RegisterForRemoteNotifications();
        StartupManagers::Record("register", "RemoteNotifications");
    }
    return true;
}

void RivoriBaseGameApplication::RegisterDeviceModules() {
    Brasq::RegisterPlatformModules();
    Brasq::RegisterDisplayModule(0);
    Brasq::TouchScreenLinux::Register();
    StartupManagers::Record("register", "DeviceModules");
}

void RivoriBaseGameApplication::AcquireModules() {
    mAccelerometer = Acquire<Brasq::IAccelerometer>(mModuleManager, kAccelerometerId);
    mDevice = Acquire<Brasq::IDevice>(mModuleManager, kDeviceId);
    mDisplay = Acquire<Brasq::IDisplay>(mModuleManager, kDisplayId);
    mPhysicalKeyboard = Acquire<Brasq::IKeyboard>(mModuleManager, kPhysicalKeyboardId);
    mTouchscreen = Acquire<Brasq::ITouchscreen>(mModuleManager, kTouchScreenId);
    mVibrator = Acquire<Brasq::IVibrator>(mModuleManager, kVibratorId);
    mVirtualKeyboard = Acquire<Brasq::IVirtualKeyboard>(mModuleManager, kVirtualKeyboardId);
    mWebBrowserLauncher = Acquire<Brasq::IWebBrowserLauncher>(mModuleManager, kWebBrowserLauncherId);
    mNotification = Acquire<Brasq::INotification>(mModuleManager, kNotificationId);
    StartupManagers::Record("acquire", "DeviceModules");
}

void RivoriBaseGameApplication::ReleaseModules() {
    GiveBack(mModuleManager, mAccelerometer);
    GiveBack(mModuleManager, mDevice);
    GiveBack(mModuleManager, mDisplay);
    GiveBack(mModuleManager, mPhysicalKeyboard);
    GiveBack(mModuleManager, mTouchscreen);
    GiveBack(mModuleManager, mVibrator);
    GiveBack(mModuleManager, mVirtualKeyboard);
    GiveBack(mModuleManager, mWebBrowserLauncher);
    GiveBack(mModuleManager, mNotification);
    StartupManagers::Record("release", "DeviceModules");
}

// Creates the resource manager with one cache and, once its Init succeeds, publishes it and opens
// the string database. If that Init fails, mResourceManager stays set but is not made the global
// manager, which is why Shutdown compares the two before clearing the global one.
void RivoriBaseGameApplication::InitResources() {
    Allocator::ICoreAllocator* allocator = Allocator::GetDefaultAllocator();
    StartupManagers::Record("create", "ResourceManager");
    mResourceManager = new (0, allocator, "ResourceMan::Manager", 0) ResourceMan::Manager(allocator);
    if (!mResourceManager) return;
    auto* cache = new (0, allocator, "ResourceMan::CacheBasic", 0) ResourceMan::CacheBasic();
    if (cache) {
        // This reference keeps the cache alive through AddCache and the manager's Init; it is
        // given back at the end of the method, whichever way Init went.
        cache->AddRef();
        mResourceManager->AddCache(true, cache, 0);
    }
    if (mResourceManager->Init()) {
        ResourceMan::SetManager(mResourceManager);
        // A downloaded database goes through OpenStringDatabase, which looks in the downloads
        // folder first; otherwise the packaged path is opened directly without that lookup.
        if (IsDataFileDownloaded(kStringDatabaseName)) {
            OpenStringDatabase(true);
        } else {
            OpenPackagedStringDatabase(GetStringDatabasePath());
        }
    }
    if (cache) ReleaseReference(cache);
}

// Needs mResourceManager to be set, which both callers make sure of. The field is overwritten
// without unregistering an earlier database, so a switch calls OpenStringDatabase(false) first.
void RivoriBaseGameApplication::OpenPackagedStringDatabase(const kelvstl::string16& path) {
    mStringDatabase = new (0, Allocator::GetDefaultAllocator(), "ResourceMan::DatabasePackedFile", 0)
        ResourceMan::DatabasePackedFile();
    if (!mStringDatabase) return;
    mStringDatabase->Init();
    mStringDatabase->SetLocation(path.c_str());
    mStringDatabase->Open(IO::AccessRead, IO::DefaultDisposition, false);
    // From here on mStringDatabase serves as a handle: this class unregisters it or drops it
    // together with the manager, and does not delete it itself.
    mResourceManager->AddDatabase(true, mStringDatabase, 0);
}

// With true it picks a path and opens the database there; with false it unregisters the current
// one and forgets it. Closing when nothing is registered only nulls the field.
void RivoriBaseGameApplication::OpenStringDatabase(bool open) {
    if (!open) {
        if (IsStringDatabaseRegistered()) mResourceManager->AddDatabase(false, mStringDatabase, 0);
        mStringDatabase = nullptr;
        return;
    }
    if (!mResourceManager) return;
    // A downloaded string file first, else the package's.
    kelvstl::string downloads;
    kelvstl::string16 path;
    // The name is appended without a separator, so the downloads folder path has to end in one.
    // When the folder lookup fails, path stays empty going into the existence test below.
    if (IO::GetDownloadsFolderPath(downloads)) path = Widen(downloads) + kStringDatabaseName;
    if (!IO::File::ExistsWide(path.c_str())) path = GetStringDatabasePath();
    OpenPackagedStringDatabase(path);
}

// Tests the manager and the database before asking, so it is also the null check that
// OpenStringDatabase(false) relies on.
bool RivoriBaseGameApplication::IsStringDatabaseRegistered() const {
    return mResourceManager && mStringDatabase && mResourceManager->IsDatabaseAdded(mStringDatabase);
}

// Sets up the display's view and context, the drawing driver, the 3D engine, the text generator
// and last the UI engine. Only the UI engine decides the result: without GL ES 2 or a drawing
// driver the method still carries on.
bool RivoriBaseGameApplication::InitGraphics() {
    if (mSystem) mSystem->SetFpsLimit(30);
    if (mDisplay && mDisplay->IsGraphicsTypeSupported(Brasq::GraphicsType::kOpenGLES2)) {
        // The view is created before the context, and the GL interface is queried only after both.
        mDisplay->CreateView(Brasq::GraphicsType::kOpenGLES2);
        mDisplay->CreateGraphicsContext(Brasq::GraphicsType::kOpenGLES2, nullptr);
        if (void* gl = mDisplay->QueryGraphicsInterface(kGlInterfaceName)) {
            if (GraphicsDriver::CreateDriver(Allocator::GetDefaultAllocator(), gl, kGlInterfaceName)) {
                // Kept only when the driver was really created, so a null mDriverGl tells Shutdown
                // that there is no driver to destroy.
                mDriverGl = gl;
                StartupManagers::Record("create", "GraphicsDriver");
            }
        }
    }
    const char16_t* imagesFolder = GetImagesSizeFolder();
    const char16_t* meshesDatabase = GetMeshesDatabaseName();
    GameFoundation::IrrlichtLoadingManager::Load(mDisplay, Allocator::GetDefaultAllocator(), imagesFolder, meshesDatabase);
    StartupManagers::Record("load", "Engine3D");
    if (GameFoundation::IrrlichtLoadingManager* loading = GameFoundation::IrrlichtLoadingManager::GetInstance()) {
        loading->SetDisplay(mDisplay);
    }
    // The generator's start asks hook CreateFontManager for the font manager it then owns.
    StartupManagers::Init(StartupManagers::Id::TextGenerator);
    return InitUiEngine();
}

// Installs the GL driver and the bridges, then sets up the director with its view, scales, search
// paths and input. It returns false only when the director or the view cannot be had; a missing
// display gives a null driver and a size of 0 by 0 and does not stop it.
bool RivoriBaseGameApplication::InitUiEngine() {
    void* gl = mDisplay ? mDisplay->QueryGraphicsInterface(kGlInterfaceName) : nullptr;
    Zazi::palo2dx::InstallDriver(gl ? new Zazi::palo2dx::PLDriverOpenGLES20(static_cast<Graphics::IOpenGLES20*>(gl)) : nullptr);
    // Uninstalling the driver ends and purges the director first.
    Zazi::palo2dx::SetDirectorPurge(&palo2d::DisplayLinkDirector::purgeDirector);
    kelvstl::string assets;
    IO::GetResourceFolderPath(assets);
    // Appended without a separator, so the resource folder path has to end in one. The scene root
    // and most of the search paths are built on this string.
    assets += "Assets/";
    setResourceRootPath(assets + "PaloScenes/");
    const float width = mDisplay ? static_cast<float>(mDisplay->GetWidth()) : 0.0f;
    const float height = mDisplay ? static_cast<float>(mDisplay->GetHeight()) : 0.0f;
    // The director reaches the scene graph and the rendering through the bridges they install.
    palo2d::SceneGraphServices::install();
    palo2d::RenderServices::install();
    // Classes that scene files name reach the object factory before the first scene is read.
    palostudio::registerLegacyUiTypes();
    palostudio::registerSceneReaders();
    palostudio::registerTimelineReaders();
    // Scenes get their timelines from the timeline cache.
    palostudio::timeline::TimelineCache::installInSceneLoader();
    // What the scene loader cannot build of a scene counts as an asset miss; the layer is unknown.
    palo2d::CSLoader::setMissReporter(
        [](const char* what, const char* name, void*) {
            // Both pointers must be non-null, since the strings are built from them directly. A
            // miss reads as what, a colon and the name.
            const std::string line = std::string(what) + ": " + name;
            AssetMisses::Report(AssetMisses::Kind::kScenePart, line.c_str(), -1);
        },
        nullptr);
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::getInstance();
    if (!director) return false;
    auto* view = palo2d::GLViewImpl::create("palo2dx");
    if (!view) return false;
    // Must come before ShowDesignAreaIn, which takes the view from the director and returns
    // without doing anything while there is none.
    director->setOpenGLView(view);
    // What shows where neither the board nor a scene draws: the game's deep blue rather than the
    // frame buffer's black.
    if (auto* screen = palo2d::experimental::FrameBuffer::getOrCreateDefaultFBO(view)) {
        screen->setClearColor(palo2d::Color4F(0.125f, 0.25f, 0.5f, 1.0f));
    }
    director->setReferenceSize(640.0f, 960.0f);
    ShowDesignAreaIn(width, height);
    // Added once the view exists, so that a reported resize finds a view to lay out.
    if (mDisplay) mDisplay->AddDisplayListener(this);
    const auto designWidth = static_cast<float>(DeviceInfo::kDefaultDisplayWidth);
    const auto designHeight = static_cast<float>(DeviceInfo::kDefaultDisplayHeight);
    director->setAnimationInterval(1.0f / 60.0f);
    // The window size only decides whether there is a fit at all; its value comes from the design
    // size, so a resize leaves these factors alone. A design size of 640 by 960, for example,
    // gives min(2, 2) = 2, hence a content scale of mAssetScale / 2 and a scene scale of 1.
    const float fit = width > 0.0f && height > 0.0f ? std::min(designWidth / 320.0f, designHeight / 480.0f) : 0.0f;
    const float assetScale = RuntimeFeatureSet::GetInstance()->mAssetScale;
    // A display that reports no size keeps the neutral factor rather than dividing by 0.
    director->setContentScaleFactor(fit > 0.0f ? assetScale / fit : 1.0f);
    director->setSceneScale(fit * 0.5f);
    director->setGameValue(GetDirectorGameValue());
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    files->addSearchPath(assets + "Palo2dxImages/");
    files->addSearchPath(assets + "Static/");
    files->addSearchPath(GetWritableDataPath());
    // The folder follows the screen class: class 3, for instance, adds Palo2dxImages/size200.
    files->addSearchPath(assets + "Palo2dxImages/" + GetAssetSizeName());
    files->addSearchPath(assets + "Fonts/");
    files->addSearchPath(assets + "sounds/");
    // Text fields type through the virtual keyboard (the window's text input); layers hear the
    // accelerometer when the machine has one.
    palo2d::PLKeyboardDispatcher::sharedKeyboardDispatcher()->setKeyboard(mVirtualKeyboard);
    palo2d::PLAccelerometerDispatcher::sharedAccelerometerDispather()->setMotionSource(mAccelerometer);
    // Fills the slots before the active set is made. OnPointerDown tests only the set, so a
    // non-null mActiveTouches has to mean that every slot holds a touch.
    for (palo2d::Touch*& touch : mTouches) touch = new palo2d::Touch();
    mActiveTouches = new palo2d::__Set();
    StartupManagers::Record("init", "UiEngine");
    return true;
}

// Used both at start-up and on each accepted resize. Without a director or a view it does nothing,
// and the 3D driver is not resized either.
void RivoriBaseGameApplication::ShowDesignAreaIn(float width, float height) {
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance();
    palo2d::GLView* view = director ? director->getOpenGLView() : nullptr;
    if (!view) return;
    view->setFrameSize(width, height);
    // The screens are authored at the board's portrait size, and the board lays itself out at it:
    // both are shown whole and uniformly scaled in a window of any shape, centred in it (a
    // landscape window shows the portrait game between bars).
    view->setDesignResolutionSize(static_cast<float>(DeviceInfo::kDefaultDisplayWidth),
                                  static_cast<float>(DeviceInfo::kDefaultDisplayHeight), palo2d::ResolutionPolicy::SHOW_ALL);
    // The 3D engine's screen is the whole window (what it reads back and where it returns
    // after a render target when nothing was kept).
    if (irr::video::IVideoDriver* driver = GameFoundation::IrrlichtLoadingManager::GetVideoDriver()) {
        // The driver takes whole pixels, so anything below 1 would be cut to 0 by the cast; such a
        // size is not passed on.
        if (width >= 1.0f && height >= 1.0f)
            driver->OnResize(irr::core::dimension2du(static_cast<irr::u32>(width), static_cast<irr::u32>(height)));
    }
}

// Ignores other displays and sizes with a zero side, which leaves the last layout standing.
void RivoriBaseGameApplication::OnDisplaySizeChanged(Brasq::IDisplay* display, uint32_t width, uint32_t height) {
    if (display != mDisplay || width == 0 || height == 0) return;
    ShowDesignAreaIn(static_cast<float>(width), static_cast<float>(height));
}

// Classes 1 and 2 share one size and 3 and 4 the next; any other value, 0 and negatives included,
// falls back to size100.
const char* RivoriBaseGameApplication::AssetSizeNameOf(int32_t screenClass) {
    switch (screenClass) {
    case 1:
    case 2: return "size150";
    case 3:
    case 4: return "size200";
    default: return "size100";
    }
}

const char* RivoriBaseGameApplication::GetAssetSizeName() {
    return AssetSizeNameOf(RuntimeFeatureSet::GetInstance()->mScreenClass);
}

void RivoriBaseGameApplication::RegisterCheats() {
#if defined(VUDUDA_DEVELOPER_CHEATS)
    // Static, so the pointer given to the cheat stays valid after this method returns.
    static const int32_t kCode[] = {'1', '2', '3'};
    auto* cheat = new GameFoundation::Cheat();
    if (!cheat) return;
    cheat->Init(0, kCode, 3, 0);
    GameFoundation::CheatContainer::GetInstance()->Add(cheat);
#endif
}

// Does nothing when a save system exists, so a second call cannot replace a tree that is in use.
void RivoriBaseGameApplication::InitSaveSystem() {
    if (mSaveSystem) return;
    mSaveSystem = new SGSystem::SGManager();
    StartupManagers::Record("create", "SaveSystem");
}

// Skipped when there is no save system or its tree has no root. The write is recorded only when
// Save reports success.
void RivoriBaseGameApplication::WriteSaveGame() {
    if (!mSaveSystem || !mSaveSystem->GetRoot()) return;
    if (mSaveSystem->Save()) StartupManagers::Record("write", "SaveGame");
}

void RivoriBaseGameApplication::ReleaseSaveSystem() {
    if (!mSaveSystem) return;
    // The states have left by now (a game in play saved itself into the tree): the tree goes to
    // its file before it is let go.
    WriteSaveGame();
    mSaveSystem->Shutdown();
    delete mSaveSystem;
    mSaveSystem = nullptr;
    StartupManagers::Record("destroy", "SaveSystem");
}

// Keeps an existing manager, so calling it again does not lose loaded tables. Shutdown clears and
// deletes it.
void RivoriBaseGameApplication::CreateStringManager() {
    if (!mStringManager) mStringManager = new StringPackager::StringManager();
}

int32_t RivoriBaseGameApplication::GetTouchIndexOf(int32_t pointerId) const {
    auto at = mPointerMap.find(pointerId);
    return at == mPointerMap.end() ? -1 : at->second;
}

// The code is cast straight to the engine's event code: the pointer handlers pass 0 for down, 1
// for move, 2 for up and 3 for cancel. The index must be a filled slot, as it is not checked here.
void RivoriBaseGameApplication::DispatchTouch(int32_t code, int32_t index) {
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance();
    if (!director) return;
    // The event lives on the stack and ends with this call, so a listener must not keep a pointer
    // to it.
    palo2d::EventTouch event;
    event.setEventCode(static_cast<palo2d::EventTouch::EventCode>(code));
    event.addTouch(mTouches[index]);
    director->getEventDispatcher()->dispatchEvent(&event);
}

void RivoriBaseGameApplication::ToGamePoint(float& x, float& y) {
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance();
    palo2d::GLView* view = director ? director->getOpenGLView() : nullptr;
    // Without a usable scale the point is left in window pixels, which also keeps the divisions
    // below away from 0.
    if (!view || view->getScaleX() <= 0.0f || view->getScaleY() <= 0.0f) return;
    // The game's frame is centred in the window, so its margin is the same from the top as from
    // the bottom: window rows map as the view's GL rows do.
    const palo2d::Rect& frame = view->getViewPortRect();
    // With a frame starting at x = 600 and a scale of 1.125, window x 960 becomes (960 - 600) /
    // 1.125 = 320. The result is not clamped: a press in the left bar at x = 0 comes out near
    // -533.
    x = (x - frame.origin.x) / view->getScaleX();
    y = (y - frame.origin.y) / view->getScaleY();
}

// TouchEventListener hears every press, even one that gets no slot below. A slot is then bound to
// the pointer id in mPointerMap until the pointer goes up or is cancelled.
void RivoriBaseGameApplication::OnPointerDown(Brasq::ITouchscreen* source, int32_t pointerId, float x, float y) {
    ToGamePoint(x, y);
    TouchEventListener::GetInstance()->OnPointerDown(source, pointerId, x, y);
    if (!mActiveTouches) return;
    int32_t index = 0;
    for (; index < kTouchCount; ++index) {
        // Finds the lowest slot no pointer holds: with 0 and 2 taken it stops at 1. With all 15
        // taken the index reaches kTouchCount.
        const bool used = std::any_of(mPointerMap.begin(), mPointerMap.end(),
                                      [index](const auto& entry) { return entry.second == index; });
        if (!used) break;
    }
    // A second press of a pointer that is already down keeps its slot, and a sixteenth pointer
    // gets none. Without a map entry its later moves and release do not reach the UI engine.
    if (mPointerMap.count(pointerId) != 0 || index >= kTouchCount) return;
    mPointerMap[pointerId] = index;
    // A fresh touch for every press: a touch keeps the point it started at, which would
    // otherwise be the first press the slot ever had. A listener that kept the old one has it.
    auto* touch = new palo2d::Touch();
    // Drops only the slot's own reference; a listener that retained the old touch can go on using
    // it.
    mTouches[index]->release();
    mTouches[index] = touch;
    touch->setTouchInfo(index, x, y);
    // Added before the dispatch, so listeners find the new touch among the active ones.
    mActiveTouches->addObject(mTouches[index]);
    DispatchTouch(0, index);
}

void RivoriBaseGameApplication::OnPointerMove(Brasq::ITouchscreen* source, int32_t pointerId, float x, float y) {
    ToGamePoint(x, y);
    TouchEventListener::GetInstance()->OnPointerMove(source, pointerId, x, y);
    // A pointer that has no slot gives -1 and stops here, after TouchEventListener has had the
    // move.
    const int32_t index = GetTouchIndexOf(pointerId);
    if (index < 0 || !mTouches[index]) return;
    mTouches[index]->setTouchInfo(index, x, y);
    DispatchTouch(1, index);
}

void RivoriBaseGameApplication::OnPointerUp(Brasq::ITouchscreen* source, int32_t pointerId, float x, float y) {
    ToGamePoint(x, y);
    TouchEventListener::GetInstance()->OnPointerUp(source, pointerId, x, y);
    const int32_t index = GetTouchIndexOf(pointerId);
    if (index < 0 || !mTouches[index]) return;
    mTouches[index]->setTouchInfo(index, x, y);
    DispatchTouch(2, index);
    // The touch leaves the set and its pointer the map only after the dispatch, so during the
    // event it still counts as down. The slot keeps the touch object until the next press replaces
    // it.
    if (mActiveTouches) mActiveTouches->removeObject(mTouches[index]);
    mPointerMap.erase(pointerId);
}

// Ends a pointer as OnPointerUp does, slot and all, but sends the cancel code so that listeners
// can tell it from a release.
void RivoriBaseGameApplication::OnPointerCancel(Brasq::ITouchscreen* source, int32_t pointerId, float x, float y) {
    ToGamePoint(x, y);
    TouchEventListener::GetInstance()->OnPointerCancel(source, pointerId, x, y);
    const int32_t index = GetTouchIndexOf(pointerId);
    if (index < 0 || !mTouches[index]) return;
    mTouches[index]->setTouchInfo(index, x, y);
    DispatchTouch(3, index);
    if (mActiveTouches) mActiveTouches->removeObject(mTouches[index]);
    mPointerMap.erase(pointerId);
}

void RivoriBaseGameApplication::OnLowMemory(Brasq::IApplication*) {}

// Life-cycle callbacks can come while there is no message server, as Init adds the listener before
// creating it; such a message is dropped. The messages carry no payload.
void RivoriBaseGameApplication::SendLifeCycleMessage(uint32_t id) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, nullptr);
}

// Integer division drops the remainder: a time of 2,500,000 is stored as 2. Restarting from now on
// start and on return keeps the time spent away out of any delta measured from this value.
void RivoriBaseGameApplication::ResetLastFrameTime() { mLastFrameTime = GetTime() / 1000000u; }

void RivoriBaseGameApplication::OnStop() { SendLifeCycleMessage(kMsgStop); }

void RivoriBaseGameApplication::OnBecomeActive() {
    SendLifeCycleMessage(kMsgBecameActive);
    ResetLastFrameTime();
    // The virtual keyboard is hidden whenever the application becomes active, even if a text field
    // had it open before.
    if (mVirtualKeyboard) mVirtualKeyboard->SetVisible(false);
}

void RivoriBaseGameApplication::OnResignActive() {
    SendLifeCycleMessage(kMsgWillResignActive);
    // Stored here as well as in Shutdown, so an application that is ended while inactive, without
    // a Shutdown, has already stored it.
    StoreApplicationVersion();
}

void RivoriBaseGameApplication::OnEnterBackground() { SendLifeCycleMessage(kMsgEnteredBackground); }

void RivoriBaseGameApplication::OnEnterForeground() {
    SendLifeCycleMessage(kMsgWillEnterForeground);
    ResetLastFrameTime();
}

void RivoriBaseGameApplication::OnUnconnectedLifeCycle() { SendLifeCycleMessage(kMsgUnconnected); }

void RivoriBaseGameApplication::OnStart() {
    SendLifeCycleMessage(kMsgLifeCycleStart);
    ResetLastFrameTime();
}

// Does nothing unless initialised. Fields are nulled as their objects go, so the destructor and
// later null checks see them as gone.
void RivoriBaseGameApplication::Shutdown() {
    if (!IsInitialised()) return;
    if (mStringManager) {
        mStringManager->ClearTables();
        delete mStringManager;
        mStringManager = nullptr;
    }
    if (mStateMachine) {
        // Stopping first lets the states leave while the engines and the save tree still exist;
        // ReleaseSaveSystem further down counts on that to write what they saved.
        mStateMachine->Stop();
        mStateMachine->Clear();
        delete mStateMachine;
        mStateMachine = nullptr;
        StartupManagers::Record("destroy", "GameAppFSM");
    }
    // What the last frame and the screens' unloading autoreleased goes now, while the text
    // library its labels' fonts were made with is still there: an outline font released after
    // that library has ended cannot free its stroker.
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    StartupManagers::Shutdown(StartupManagers::Id::TextGenerator);
    // The listeners are taken off the modules while both sides exist: the modules go in
    // ReleaseModules and the listener singletons in DestroySingletons, both later.
    if (mPhysicalKeyboard) mPhysicalKeyboard->RemoveKeyListener(KeyboardEventListener::GetInstance());
    if (mTouchscreen) {
        mTouchscreen->RemovePointerListener(this);
    }
    // Comes before the UI driver is uninstalled, so no resize reaches this object while the view
    // is being taken down.
    if (mDisplay) mDisplay->RemoveDisplayListener(this);
    // The merged meshes hold the 3D engine's buffers and textures: they are let go while the
    // engine that made them still exists, not when the singletons are deleted after it.
    StartupManagers::Shutdown(StartupManagers::Id::MeshManager);
    GameFoundation::IrrlichtLoadingManager::Shutdown();
    StartupManagers::Record("shutdown", "Engine3D");
    if (mActiveTouches) mActiveTouches->release();
    mActiveTouches = nullptr;
    for (palo2d::Touch*& touch : mTouches) {
        if (touch) touch->release();
        touch = nullptr;
    }
    // Cleared along with the slots, so no pointer id can still lead to a slot that is now null.
    mPointerMap.clear();
    // Also ends the director, through the purge function set in InitUiEngine, so it comes before
    // the file utilities are destroyed.
    Zazi::palo2dx::UninstallDriver();
    StartupManagers::Record("uninstall", "UiEngine");
    palo2d::FileUtils::destroyInstance();
    StoreApplicationVersion();
    ReleaseSaveSystem();
    RemoveMemoryListener(this);
    RemoveUpdateListener(this);
    RemoveLifeCycleListener(this);
    // The driver's teardown talks to its GL interface: only while the display still has it.
    if (mDriverGl && mDisplay && mDisplay->QueryGraphicsInterface(kGlInterfaceName) == mDriverGl) {
        GraphicsDriver::DestroyDriver();
        StartupManagers::Record("destroy", "GraphicsDriver");
    }
    mDriverGl = nullptr;
    // The UI engine's keyboard and motion glue let go of the modules before they go.
    palo2d::PLKeyboardDispatcher::destroyInstance();
    palo2d::PLAccelerometerDispatcher::destroyInstance();
    // Returns the display too, so everything that queries it, such as the driver check above, has
    // to be done by now.
    ReleaseModules();
    DestroySingletons();
    if (mResourceManager) {
        // The global manager is cleared only if it is this one, and before the deletion, so it is
        // never left pointing at a deleted manager.
        if (ResourceMan::GetManager() == mResourceManager) ResourceMan::SetManager(nullptr);
        mResourceManager->Shutdown();
        delete mResourceManager;
        mResourceManager = nullptr;
        mStringDatabase = nullptr;
        StartupManagers::Record("destroy", "ResourceManager");
    }
    GameFoundation::GameMessaging::DestroyServer();
    StartupManagers::Record("destroy", "GameMessageServer");
    Brasq::Application::Shutdown();
    StartupManagers::Record("shutdown", "PlatformApplication");
    // Game time goes last, after the platform base that was started before it.
    GameFoundation::GameTimeSystem::DestroyInstance();
    StartupManagers::Record("destroy", "GameTimeSystem");
}

// Clears the application-wide font manager only when it is this one, then the field. Nothing is
// deleted here, as the text generator owns the object.
void RivoriBaseGameApplication::ForgetFontManager() {
    if (FontManager::GetApplicationFontManager() == mFontManager) FontManager::SetApplicationFontManager(nullptr);
    mFontManager = nullptr;
}

// Deletes the singletons after Shutdown has already shut down the text generator and the mesh
// manager. The HasInstance tests keep an object that was never made from being touched or recorded
// as destroyed.
void RivoriBaseGameApplication::DestroySingletons() {
    using StartupManagers::Id;
    StartupManagers::Destroy(Id::TextGenerator);
    StartupManagers::Destroy(Id::MeshManager);
    StartupManagers::Destroy(Id::VertexBufferManager);
    if (Atlas::HasInstance()) {
        Atlas::DestroyInstance();
        StartupManagers::Record("destroy", "Atlas");
    }
    if (GameFoundation::CheatContainer::HasInstance()) {
        GameFoundation::CheatContainer::DestroyInstance();
        StartupManagers::Record("destroy", "CheatContainer");
    }
    RuntimeFeatureSet::DestroyInstance();
    StartupManagers::Record("destroy", "RuntimeFeatureSet");
    if (TouchEventListener::HasInstance()) {
        TouchEventListener::DestroyInstance();
        StartupManagers::Record("destroy", "TouchEventListener");
    }
    if (KeyboardEventListener::HasInstance()) {
        KeyboardEventListener::DestroyInstance();
        StartupManagers::Record("destroy", "KeyboardEventListener");
    }
}

} // namespace Zazi::RivoriApp
