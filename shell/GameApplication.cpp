#include "shell/GameApplication.h"

#include "shell/ApplicationPlayerServices.h"
#include "shell/DataFileWorker.h"
#include "shell/GameAppFSM.h"
#include "shell/StartupManagers.h"
#include "app/Atlas.h"
#include "app/KillSwitches.h"
#include "audio/AudioManager.h"
#include "board/BoardLayers.h"
#include "board/FervoAtlasDescContainer.h"
#include "board/FervoFontManager.h"
#include "board/MeshManager.h"
#include "board/StoreRegion.h"
#include "app/LanguageConfig.h"
#include "data/json/CheatContainer.h"
#include "data/savegame/SGEntry.h"
#include "data/savegame/SGManager.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "platform/CoreConfiguration.h"
#include "platform/Device.h"
#include "platform/DeviceServices.h"
#include "platform/IDisplay.h"
#include "platform/ISystem.h"
#include "platform/LogFormatter.h"
#include "platform/ModuleRegistry.h"
#include "platform/PlatformObject.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/SaveFileUpdaterV1.h"
#include "profile/player/UserProfile.h"
#include "profile/player/VersionManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"

#include <cstdio>
#include <iterator>

namespace Zazi::RivoriApp {

namespace {

// The profile's way to the browser: the application's own opener, with its safe launcher.
class ApplicationUrlOpener : public IUrlOpener {
public:
    explicit ApplicationUrlOpener(GameApplication* application) : mApplication(application) {}
    bool OpenUrl(const char* url) override { return mApplication->OpenUrl(url); }

private:
    GameApplication* mApplication;
};

ApplicationUrlOpener* gUrlOpener = nullptr;

using StartupManagers::Id;

constexpr const char kStaticContentHost[] = "https://static.vududa.invalid/";
constexpr uint32_t kMainHeapSize = 0x1000000;

Brasq::Module* CreateGameApplication(Allocator::ICoreAllocator* allocator, Brasq::ISystem*) {
    return Brasq::CreateObject<GameApplication>(allocator, "RivoriApp::GameApplication");
}

Messaging::Server* GameServer() { return GameFoundation::GameMessaging::GetServer(); }

} // namespace

void LaunchHook() {
    Brasq::SetupLogFormatter();
    auto* configuration = static_cast<Brasq::IOSCoreConfiguration*>(
        Brasq::GetCoreConfiguration()->AsInterface(Brasq::kIIDIOSCoreConfiguration));
    if (configuration) {
        configuration->mRetinaDisplayEnabled = true;
        configuration->mOrientationMask = 1;
        configuration->mAutoRotate = true;
    }
    StartupManagers::Create(Id::OrbixIpspInterface);
}

void RegisterGameModule() { GameApplication::RegisterModule(true); }

void TerminateHook() {
    StartupManagers::Destroy(Id::OrbixIpspInterface);
    Brasq::ShutdownTrace();
}

uint32_t GetMainHeapSize() { return kMainHeapSize; }

void GameApplication::RegisterModule(bool autoCreate) {
    Brasq::ModuleRegistryEntry entry{nullptr, nullptr, autoCreate ? 1 : 0,
                                     Brasq::ModuleInfo(0, "GameApplication", "Game Application", kModuleId, 0)};
    entry.mFactory = &CreateGameApplication;
    Brasq::ModuleRegistry::Register("GameApplication", entry);
}

GameApplication::GameApplication() : mServerUrl(kStaticContentHost), mCountryCode("ZZ") {
    mFixedStepAccumulator = 0;
    mFixedStep = kFixedStepMs;
    sGameInstance = this;
}

GameApplication::~GameApplication() {
    delete mWorker;
    delete mPlayerServices;
    if (sGameInstance == this) sGameInstance = nullptr;
}

bool GameApplication::Init(Brasq::ISystem* system, Brasq::IModuleInfo* info, Allocator::ICoreAllocator* allocator) {
    if (IsInitialised()) return true;
    if (!mWorker) mWorker = new DataFileWorker();
    // The player record reaches the platform and the screens through these from its first use.
    if (!mPlayerServices) mPlayerServices = new ApplicationPlayerServices();
    mPlatformSystem = system;
    if (system) system->SetKeepAwake(false);
    RegisterDataFiles();
    if (!RivoriBaseGameApplication::Init(system, info, allocator)) return false;
    CheckClientVersionChange();
    OpenDownloadedDataPacks();
    StartupManagers::Create(Id::TimeManager);
    for (Id id : {Id::PrizeManager, Id::GoalManager, Id::StatsManager, Id::ProfilePicManager,
                  Id::DailyBattleQuestManager, Id::BattleTierManager, Id::BattleLeaderBoardManager}) {
        StartupManagers::Init(id);
    }
    StartupManagers::Create(Id::VersionManager);
    SetUpVersionManager();
    StartupManagers::Create(Id::SinglePlayerLeaderboardManager);
    LoadSaveGame();
    CreateStringManager();
    for (Id id : {Id::LocStringManager, Id::InventoryRefundManager, Id::InboxManager, Id::FervoHelperManager,
                  Id::FinisherManager, Id::ShopItemManager, Id::AchievementToastManager}) {
        StartupManagers::Init(id);
    }
    StartupManagers::Create(Id::RivoriTelemetryCoordinator);
    StartupManagers::Init(Id::RivoriSPManager);
    StartupManagers::Init(Id::OneInputTimeLimits);
    // Server commands: the manager, the three factories, the sweepers (the file-version
    // sweeper's start runs the first hashing pass) and the global rewards.
    StartupManagers::Init(Id::CommandManager);
    StartupManagers::Init(Id::GameServerCommandFactory);
    StartupManagers::Init(Id::InboxCommandFactory);
    StartupManagers::Init(Id::AnalyticsCommandFactory);
    StartupManagers::Init(Id::CheckFileVersionsOnlySweeper);
    StartLocalFileHashThread();
    StartupManagers::Init(Id::GameServerSweeper);
    StartupManagers::Init(Id::InboxCommandSweeper);
    StartupManagers::Init(Id::GlobalRewardsManager);
    StartupManagers::Init(Id::AdsManager);
    StartupManagers::Record("subscribe", "RivoriServiceMessageListener");
    StartupManagers::Create(Id::ClientCapabilitiesMgr);
    StartupManagers::Init(Id::UpsightManager);
    if (Messaging::Server* server = GameServer()) server->MessageSend(kMsgStartupDone, nullptr);
    StartupManagers::Create(Id::UserProfile);
    StartupManagers::Init(Id::AudioManager);
    StartupManagers::Init(Id::VideoPlayer);
    StartupManagers::Init(Id::NavigationManager);
    if (mNotification) StartupManagers::Init(Id::RivoriPushNotificationListener);
    StartupManagers::Init(Id::NotificationManager);
    StartupManagers::Create(Id::BubbleNotificationManager);
    StartupManagers::Create(Id::LevelingManager);
    StartupManagers::Init(Id::PaloSceneManager);
    StartupManagers::Init(Id::ViralPopupManager);
    if (mDevice) {
        mDevice->AddOrientationListener(this);
        if (mDisplay) mDisplay->SetOrientationAnimation(true, 0.3f);
        OnDeviceOrientationChanged(mDevice, mDevice->GetDeviceOrientation());
    }
    StartupManagers::Init(Id::CloudSaveManager);
    if (palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance()) {
        director->purgeCachedData();
        director->setIngameDelegate(this);
        director->pushScene(nullptr);
    }
    StartupManagers::Init(Id::AdNetworkAdj);
    mInitialised = true;
    StartupManagers::Create(Id::CrashReporterWrapper);
    delete gUrlOpener;
    gUrlOpener = new ApplicationUrlOpener(this);
    StatsLinks::Get().mUrls = gUrlOpener;
    return true;
}

uint64_t GameApplication::Update() { return UpdateAt(GetTime() / 1000000u); }

uint64_t GameApplication::UpdateAt(uint64_t nowMs) {
    const uint64_t delta = nowMs - mLastFrameTime;
    mCurrentTime = nowMs;
    mFrameDelta = delta;
    mFixedStepAccumulator += delta;
    while (mFixedStepAccumulator > mFixedStep) {
        mLastFrameTime += mFixedStep;
        FixedUpdate(mLastFrameTime, mFixedStep);
        mFixedStepAccumulator -= mFixedStep;
    }
    if (GameFoundation::GameTimeSystem* time = GameFoundation::GameTimeSystem::GetInstance()) {
        time->Update(static_cast<int64_t>(static_cast<uint32_t>(nowMs)), static_cast<int32_t>(static_cast<uint32_t>(delta)));
    }
    // The one draw of the frame: the director clears, has the states update and draw the board
    // (UpdateStateMachine) and draws its scenes over it; then the frame is presented.
    if (palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance()) director->mainLoop();
    if (mDisplay) mDisplay->EndRender();
    if (Messaging::Server* server = GameServer()) server->ProcessQueue();
    // A finished hashing pass is recorded here, on the main thread that owns the data store; taking the
    // results is the only check, so a frame locks the worker once.
    ApplyLocalFileHashes();
    StartupManagers::Create(Id::AdsManager);
    mLastFrameTime = nowMs;
    return nowMs;
}

void GameApplication::FixedUpdate(uint64_t, uint64_t) { ++mFixedUpdates; }

void GameApplication::UpdateStateMachine() {
    if (mStateMachine) {
        mStateMachine->Update(static_cast<int32_t>(static_cast<uint32_t>(mCurrentTime)),
                              static_cast<int32_t>(static_cast<uint32_t>(mFrameDelta)));
    }
}

void GameApplication::Shutdown() {
    if (!IsInitialised()) return;
    if (StatsLinks::Get().mUrls == gUrlOpener) StatsLinks::Get().mUrls = nullptr;
    delete gUrlOpener;
    gUrlOpener = nullptr;
    if (mWorker && !mWorker->Stop(kWorkerJoinTimeoutMs)) {
        ZAZI_TRACE(2, "Game", 0, "GameApplication: the data-file worker did not end in time; left to finish alone");
    }
    // Each manager is stopped only when it exists: none is created only to be stopped.
    StartupManagers::Shutdown(Id::CloudSaveManager);
    if (StartupManagers::Exists(Id::RivoriTelemetryCoordinator)) {
        StartupManagers::Record("event 20000", "RivoriTelemetryCoordinator");
    }
    StartupManagers::Shutdown(Id::OrbixIpspInterface);
    if (mDevice) mDevice->RemoveOrientationListener(this);
    for (Id id : {Id::AdsManager, Id::BattleTierManager, Id::PaloSceneManager, Id::ViralPopupManager,
                  Id::GlobalRewardsManager}) {
        StartupManagers::Shutdown(id);
    }
    StartupManagers::Destroy(Id::VersionManager);
    for (Id id : {Id::VideoPlayer, Id::AudioManager, Id::NavigationManager, Id::RivoriSPManager, Id::BonusFervoManager}) {
        StartupManagers::Shutdown(id);
    }
    StartupManagers::Record("unsubscribe", "RivoriServiceMessageListener");
    if (mNotification) StartupManagers::Shutdown(Id::RivoriPushNotificationListener);
    for (Id id : {Id::TimeManager, Id::AchievementToastManager, Id::LocStringManager}) StartupManagers::Shutdown(id);
    RivoriBaseGameApplication::Shutdown();
    delete mPlayerServices;
    mPlayerServices = nullptr;
    mInitialised = false;
}

void GameApplication::DestroySingletons() {
    RivoriBaseGameApplication::DestroySingletons();
    // Absent managers are skipped: none is created only to be deleted.
    for (Id id : {Id::CommandManager, Id::NotificationManager, Id::BubbleNotificationManager, Id::AudioInteruptHandler,
                  Id::RivoriSPManager, Id::VertexBufferManager, Id::ParticlePool, Id::MinoRenderResources,
                  Id::UserProfile, Id::OneInputTimeLimits, Id::NavigationManager, Id::ProductManager,
                  Id::RivoriTelemetryCoordinator, Id::RivoriPushNotificationListener, Id::TimeManager,
                  Id::SinglePlayerLeaderboardManager, Id::JsonSettingsStore, Id::SocialNetworkWrapper, Id::SocialNetworkManager,
                  Id::AdsManager, Id::IrrlichtLoadingManager, Id::FervoPopUpManager, Id::DiskSpaceChecker,
                  Id::AdNetworkAwards, Id::ClientCapabilitiesMgr, Id::FervoHelperManager, Id::FinisherManager,
                  Id::GoalManager, Id::StatsManager, Id::PrizeManager, Id::ProfilePicManager, Id::InboxManager,
                  Id::LevelingManager, Id::PlayerWalletCounters, Id::ShopItemManager, Id::LocStringManager,
                  Id::VersionManager, Id::AnalyticsCommandSweeper, Id::GameServerSweeper, Id::InboxCommandSweeper,
                  Id::AnalyticsCommandFactory, Id::GameServerCommandFactory, Id::InboxCommandFactory,
                  Id::CheckFileVersionsOnlySweeper, Id::GlobalRewardsManager, Id::ClientFileDownloader,
                  Id::CloudSaveManager, Id::ViralPopupManager, Id::PaloSceneManager, Id::UpsightManager,
                  Id::AudioManager, Id::VideoPlayer, Id::AdNetworkAdj, Id::CrashReporterWrapper, Id::BattleTierManager,
                  Id::BattleLeaderBoardManager, Id::DailyBattleQuestManager, Id::InventoryRefundManager,
                  Id::AchievementToastManager, Id::BonusFervoManager}) {
        StartupManagers::Destroy(id);
    }
}

void GameApplication::Step(int32_t manager, const char* action) {
    // A step of a manager that is gone is skipped rather than creating it again.
    const auto id = static_cast<Id>(manager);
    if (StartupManagers::Exists(id)) StartupManagers::Record(action, StartupManagers::GetName(id));
}

void GameApplication::NotifyAudioSessionChanged() {
    if (StartupManagers::Exists(Id::AudioManager)) AudioManager::GetInstance()->NotifyAudioSessionChanged();
}

void GameApplication::OnBecomeActive() {
    NotifyAudioSessionChanged();
    Step(static_cast<int32_t>(Id::InventoryRefundManager), "closed manually 0");
    Step(static_cast<int32_t>(Id::RivoriTelemetryCoordinator), "note profile id");
    RivoriBaseGameApplication::OnBecomeActive();
    Step(static_cast<int32_t>(Id::SocialNetworkManager), "friends telemetry");
    // The command, analytics and telemetry steps wait for the purchase interface's start.
    if (mPurchaseInterfaceReady) {
        StartupManagers::Record("resume sweepers", "CommandManager");
        StartupManagers::Record("queue session start", "CommandManager");
        StartupManagers::Record("active events", "RivoriTelemetryCoordinator");
    }
    Step(static_cast<int32_t>(Id::UserProfile), "refresh timed state");
    Step(static_cast<int32_t>(Id::VersionManager), "check forced update");
    if (StartupManagers::Exists(Id::VersionManager)) VersionManager::GetInstance()->CheckVersions();
    Step(static_cast<int32_t>(Id::PaloSceneManager), "resume");
    if (palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance()) {
        director->setAnimationInterval(kActiveAnimationInterval);
    }
}

void GameApplication::OnResignActive() {
    RivoriBaseGameApplication::OnResignActive();
    Step(static_cast<int32_t>(Id::InventoryRefundManager), "closed manually 1");
    Step(static_cast<int32_t>(Id::CommandManager), "pause sweepers");
    Step(static_cast<int32_t>(Id::TimeManager), "flush pending change");
    Step(static_cast<int32_t>(Id::PaloSceneManager), "pause");
    // A paused director only ticks slowly until the game is active again.
    if (palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance()) {
        director->setAnimationInterval(kPausedAnimationInterval);
    }
}

void GameApplication::OnEnterBackground() {
    mBackground = true;
    Step(static_cast<int32_t>(Id::RivoriSPManager), "background");
    RivoriBaseGameApplication::OnEnterBackground();
    Step(static_cast<int32_t>(Id::TimeManager), "flush pending change");
    Step(static_cast<int32_t>(Id::CommandManager), "background sweepers");
}

void GameApplication::OnEnterForeground() {
    mBackground = false;
    Step(static_cast<int32_t>(Id::RivoriSPManager), "foreground");
    RivoriBaseGameApplication::OnEnterForeground();
    NotifyAudioSessionChanged();
    Step(static_cast<int32_t>(Id::CommandManager), "foreground sweepers");
    // The file-version sweeper's foreground hook starts a new hashing pass.
    StartLocalFileHashThread();
    Step(static_cast<int32_t>(Id::RivoriTelemetryCoordinator), "resume event");
    if (Messaging::Server* server = GameServer()) server->MessageSend(kMsgResumed, nullptr);
}

int32_t GameApplication::MapDeviceOrientation(int32_t value) {
    static constexpr int32_t kTable[8] = {1, 8, 0, 4, 0, 0, 0, 2};
    return value >= 1 && value <= 8 ? kTable[value - 1] : -1;
}

void GameApplication::OnDeviceOrientationChanged(Brasq::IDevice*, int orientation) {
    const int32_t display = MapDeviceOrientation(orientation);
    if ((display == 1 || display == 4) && mDisplay) mDisplay->SetOrientation(display);
}

kelvstl::string GameApplication::GetClientVersionString() {
    char text[32];
    std::snprintf(text, sizeof(text), "%d.%d.%d", kVersionMajor, kVersionMinor, kVersionPatch);
    return kelvstl::string(text);
}

kelvstl::string GameApplication::FormatAppVersion() {
    char text[32];
    std::snprintf(text, sizeof(text), "%i.%i.%i", kVersionMajor, kVersionMinor, kVersionPatch);
    return kelvstl::string(text);
}

kelvstl::string GameApplication::GetFullVersionString() {
    char text[48];
    std::snprintf(text, sizeof(text), "%d.%d.%d.%d", kVersionMajor, kVersionMinor, kVersionPatch, kBuildNumber);
    return kelvstl::string(text);
}

bool GameApplication::OpenUrl(const char* url) {
    // The launcher passes only safe links to the desktop's opener, never through a shell.
    const int32_t answer = mWebBrowserLauncher && url ? mWebBrowserLauncher->OpenUrl(url) : 1;
    if (answer != 0) {
        // The generic popup belongs to the screens; until they land the failure is logged.
        ZAZI_TRACE(2, "Game", 0, "GameApplication: Could not open browser! Please check your settings!");
        return false;
    }
    if (StartupManagers::Exists(Id::AudioManager)) AudioManager::GetInstance()->Resume();
    return true;
}

void GameApplication::SetServerEndPoint(const kelvstl::string& url, const kelvstl::string& emailUrl) {
    if (&url != &mServerUrl) mServerUrl = url;
    if (&emailUrl != &mEmailUrl) mEmailUrl = emailUrl;
}

FontManager* GameApplication::CreateFontManager() {
    // The text generator takes over the font manager it is handed; a second call would leave
    // the first one to it and make another, so the field is only filled once.
    if (!mFontManager) {
        mFontManager = new FervoFontManager();
        FontManager::SetApplicationFontManager(mFontManager);
    }
    return mFontManager;
}

void GameApplication::StoreApplicationVersion() {
    StartupManagers::Record("store", "ApplicationVersion");
    if (mSaveSystem) {
        SGSystem::SGFieldGroup* root = mSaveSystem->GetRoot();
        SGSystem::SGFieldGroup* info = root ? root->FindGroup(u"ApplicationInfo") : nullptr;
        if (SGSystem::SGField* field = info ? info->FindField(u"ApplicationVersion") : nullptr) {
            const kelvstl::string version = FormatAppVersion();
            field->SetWideString(kelvstl::string16(version.begin(), version.end()));
        }
    }
    if (UserProfile::HasInstance()) UserProfile::GetInstance()->SaveSettings();
}

void GameApplication::InitSaveSystem() {
    RivoriBaseGameApplication::InitSaveSystem();
    if (!mSaveSystem) return;
    mSaveSystem->Init(u"RivoriSave.sav", 1, 1, -32768);
    if (!mSaveFileUpdater) mSaveFileUpdater = new SaveFileUpdaterV1();
    mSaveSystem->AddUpdater(mSaveFileUpdater);
}

void GameApplication::ReleaseSaveSystem() {
    RivoriBaseGameApplication::ReleaseSaveSystem();
    delete mSaveFileUpdater;
    mSaveFileUpdater = nullptr;
}

void GameApplication::SetUpVersionManager() {
    // The update link is chosen by the running build; both builds are told apart by the same
    // identifiers as the shop's.
    VersionManager* versions = VersionManager::GetInstance();
    VersionManager::Settings& settings = versions->GetSettings();
    settings.mNorthAmericaBundleId = Layout::GetNorthAmericaBundleId();
    settings.mRestOfWorldBundleId = Layout::GetRestOfWorldBundleId();
    versions->SetBundleIdentifier(Layout::GetRunningBundleId());
    // The splash screen that reads the published versions at start is not part of this build:
    // they are read here, so that the check on becoming active compares real versions.
    versions->ReadVersions();
}

void GameApplication::SetUpMeshLayers() {
    SetAtlasSet(kelvstl::string());
    StartupManagers::Create(Id::MeshManager);
    ConfigureBoardLayers(*MeshManager::GetInstance());
    StartupManagers::Record("setup", "MeshLayers");
}

IAtlasDescriptionContainer* GameApplication::CreateAtlasDescContainer(const kelvstl::string& suffix) {
    if (suffix.empty()) return new FervoAtlasDescContainer();
    if (suffix == "_Retro") {
        auto* retro = new FervoRetroAtlasDescContainer();
        retro->SetDescriptionSuffix(suffix);
        return retro;
    }
    return nullptr;
}

void GameApplication::SetAtlasSet(const kelvstl::string& suffix) {
    Atlas::GetInstance()->Init(CreateAtlasDescContainer(suffix));
}

void GameApplication::ReleaseAtlases() { Atlas::GetInstance()->Release(); }

namespace {

// The atlas indices of each group, each range inclusive.
struct AtlasRange {
    int32_t mFirst;
    int32_t mLast;
};
constexpr AtlasRange kMenuAtlases[] = {{28, 32}};
constexpr AtlasRange kGameAtlases[] = {{18, 26}, {28, 31}};

template <typename Action>
void ForEachAtlasOf(GameApplication::AtlasGroup group, Action action) {
    const bool menu = group == GameApplication::AtlasGroup::kMenu;
    const AtlasRange* ranges = menu ? kMenuAtlases : kGameAtlases;
    const size_t count = menu ? std::size(kMenuAtlases) : std::size(kGameAtlases);
    for (size_t r = 0; r < count; ++r) {
        for (int32_t index = ranges[r].mFirst; index <= ranges[r].mLast; ++index) action(index);
    }
}

} // namespace

void GameApplication::LoadAtlasGroup(AtlasGroup group) {
    Atlas* atlas = Atlas::GetInstance();
    ForEachAtlasOf(group, [atlas](int32_t index) { atlas->LoadAtlas(index); });
}

void GameApplication::UnloadAtlasGroup(AtlasGroup group) {
    Atlas* atlas = Atlas::GetInstance();
    ForEachAtlasOf(group, [atlas](int32_t index) { atlas->UnloadAtlas(index); });
}

void GameApplication::AcquireModules() {
    RivoriBaseGameApplication::AcquireModules();
    if (!mStateMachine) {
        mStateMachine = new GameAppFSM();
        StartupManagers::Record("create", "GameAppFSM");
    }
}

void GameApplication::SetFilesFolder() {}

void GameApplication::RegisterCheats() {
    RivoriBaseGameApplication::RegisterCheats();
#if defined(VUDUDA_DEVELOPER_CHEATS)
    // Id and flag of each cheat; its code is "9" followed by the last two digits of the id.
    struct CheatRow {
        int32_t mId;
        int32_t mFlag;
    };
    static const CheatRow kCheats[] = {{1000, 1}, {1001, 1}, {1002, 0}, {3001, 0}, {3000, 0},
                                       {1003, 1}, {1004, 0}, {1005, 0}, {3003, 0}, {3004, 0},
                                       {3005, 0}, {1006, 0}, {3006, 0}, {1, 0},    {3008, 1}};
    for (const CheatRow& row : kCheats) {
        const int32_t code[3] = {'9', '0' + (row.mId / 10) % 10, '0' + row.mId % 10};
        auto* cheat = new GameFoundation::Cheat();
        if (!cheat) return;
        cheat->Init(row.mId, code, 3, row.mFlag);
        GameFoundation::CheatContainer::GetInstance()->Add(cheat);
    }
#endif
}

const char16_t* GameApplication::GetImagesSizeFolder() { return u""; }

const char16_t* GameApplication::GetMeshesDatabaseName() { return u"Meshes.package"; }

void GameApplication::LoadSaveGame() {
    StartupManagers::Record("load", "SaveGame");
    // A save that does not load leaves the profile as the data files gave it.
    if (!mSaveSystem || mSaveSystem->Load(u"ROOT", false) != 1) return;
    StartupManagers::Record("reload from save", "UserProfile");
    if (UserProfile::HasInstance()) UserProfile::GetInstance()->ReapplyShareUsageData();
}

void GameApplication::CreateStringManager() {
    RivoriBaseGameApplication::CreateStringManager();
    // The device's language on the first launch, the stored one afterwards.
    InitGameLanguage(mDevice ? mDevice->GetLanguage() : nullptr);
}

void GameApplication::InitPurchaseInterface() {
    StartupManagers::Create(Id::OrbixIpspInterface);
    StartupManagers::Record("init", "OrbixIpspInterface");
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store->HasKey(u"DeviceSettings.ArePushNotesEnabled")) store->SetBool(u"DeviceSettings.ArePushNotesEnabled", true);
    KillSwitches::GetInstance()->ClearMaintenanceModes();
    StartupManagers::Init(Id::BonusFervoManager);
    StartupManagers::Init(Id::AnalyticsCommandSweeper);
    StartupManagers::Record("queue 20008", "CommandManager");
    StartupManagers::Record("launch events", "RivoriTelemetryCoordinator");
    StartupManagers::Record("refresh catalog", "RivoriSPManager");
    mPurchaseInterfaceReady = true;
}

} // namespace Zazi::RivoriApp
