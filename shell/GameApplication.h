#pragma once
// The game as the platform system sees it: the one application module whose initialisation
// brings the game up, whose frame update drives the fixed step, game time, the UI engine and
// the message servers, and whose shutdown takes everything down in fixed orders. It also
// hashes the coefficient files on a worker for the file-version check.
#include "shell/DataFileWorker.h"
#include "shell/RivoriBaseGameApplication.h"
#include "profile/player/VersionManager.h"
#include "palo/runtime/Application.h"
#include "services/store/RivoriServiceMessageListener.h"
#include "runtime/kelvstl/containers.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Zazi::IPSP {
class OrbixIpspInterface;
}

namespace Zazi::VududaDezor {
class FervoGameSession;
}

namespace Zazi::RivoriApp {

class ApplicationPlayerServices;
class DataFileWorker;
class IAtlasDescriptionContainer;
class SaveFileUpdaterV1;

// One entry of the file-version check: file name, stored version and local hash.
struct FileVersionEntry {
    kelvstl::string mFileName;
    kelvstl::string mVersion;
    kelvstl::string mHash;
};

// Runs first at launch: the log formatter, the core configuration (portrait only), the
// purchase interface with the store's callbacks, and the platform SDK.
void LaunchHook();
// The eight store callbacks on the purchase interface.
void InstallStoreCallbacks(IPSP::OrbixIpspInterface* store);
// Registers "GameApplication" (created at start).
void RegisterGameModule();
// Runs after the platform system's shutdown.
void TerminateHook();
// The application's heap size: 16 MiB.
uint32_t GetMainHeapSize();

class GameApplication : public RivoriBaseGameApplication, public palo2d::MIngameDelegate {
public:
    static constexpr int32_t kModuleId = 1000000;
    static constexpr uint64_t kFixedStepMs = 30;
    static constexpr uint32_t kMsgStartupDone = 344;
    // The crash-report key that names the build.
    static constexpr const char* kCrashKeyChangelist = "changelist";
    // The file library's folder below the storage roots: the application's reverse-domain id.
    static constexpr const char* kFilesFolder = "com.zazi.vududa/files";
    // Coming back to this view refreshes the store's catalog.
    static constexpr const char* kShopViewName = "ShopView";
    // The data-file worker gets this long to end at shutdown before it is abandoned.
    static constexpr uint32_t kWorkerJoinTimeoutMs = 5000;

    GameApplication();
    ~GameApplication() override;

    static GameApplication* GetGameInstance() { return sGameInstance; }
    static void RegisterModule(bool autoCreate);

    bool Init(Brasq::ISystem* system, Brasq::IModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;
    void OnUpdate(Brasq::IApplication*) override { Update(); }
    void OnDeviceOrientationChanged(Brasq::IDevice* device, int orientation) override;

    // One frame; answers now in milliseconds.
    uint64_t Update();
    // The frame update with the clock read by the caller (milliseconds).
    uint64_t UpdateAt(uint64_t nowMs);
    // The first screen the player sees once the start-up is done.
    // How the window's first game is controlled: by the player's setting, or as the command line
    // says for this run.
    enum class FirstGameControls { kSetting, kSwipe, kOneTouch };
    static void SetFirstGameControls(FirstGameControls controls);
    static FirstGameControls GetFirstGameControls();
    // The window's game file options: a finished game is written to the record file as a
    // recorded game; the text of a recorded game makes the first game a watched one.
    static void SetRecordFile(const std::string& path);
    static const std::string& GetRecordFile();
    static void SetWatchRecord(const std::string& text);
    // Whether the window opens on the splash screen (legal notice, age gate, welcome) and comes to
    // its game through the loading screen (the default), or goes straight into a game, as the
    // window tests of the game itself and a watched game do.
    static void SetOpensBootScreens(bool open);
    static bool OpensBootScreens();
    // Set before the launch: shapes the first game's session (seed, finisher) once the session
    // exists and before that game starts, so no frame of the launch can start it unshaped.
    using FirstGameSetUp = void (*)(VududaDezor::FervoGameSession& session);
    static void SetFirstGameSetUp(FirstGameSetUp setUp);
    virtual void OpenFirstScreen();
    virtual void FixedUpdate(uint64_t timeMs, uint64_t stepMs);
    // The director's in-game delegate: the states update with this frame's time and delta, and
    // the state on screen draws the board.
    void UpdateStateMachine() override;
    uint64_t GetFixedStepAccumulator() const { return mFixedStepAccumulator; }
    uint64_t GetFixedUpdateCount() const { return mFixedUpdates; }
    void SetLastFrameTime(uint64_t ms) { mLastFrameTime = ms; }

    // Life-cycle handlers of the game.
    void OnBecomeActive() override;
    void OnResignActive() override;
    void OnEnterBackground() override;
    void OnEnterForeground() override;

    // Hooks.
    FontManager* CreateFontManager() override;
    void StoreApplicationVersion() override;
    void SetUpMeshLayers() override;
    bool IsDataFileDownloaded(const char16_t* fileName) override;
    void OpenDownloadedDataPacks() override;
    int32_t GetDirectorGameValue() override { return -1; }
    void AcquireModules() override;
    void SetFilesFolder() override;
    void RegisterCheats() override;
    const char16_t* GetImagesSizeFolder() override;
    const char16_t* GetMeshesDatabaseName() override;
    void DestroySingletons() override;
    void LoadSaveGame() override;
    void InitSaveSystem() override;
    void ReleaseSaveSystem() override;
    void CreateStringManager() override;

    // Texture atlases: the set by its suffix ("" standard, "_Retro" the retro look, anything
    // else none), their release, and the loads of the menu and game-play groups.
    enum class AtlasGroup : int32_t { kMenu, kGame };
    virtual void SetAtlasSet(const kelvstl::string& suffix);
    virtual void ReleaseAtlases();
    virtual void LoadAtlasGroup(AtlasGroup group);
    virtual void UnloadAtlasGroup(AtlasGroup group);
    // Null for a suffix that names no set.
    static IAtlasDescriptionContainer* CreateAtlasDescContainer(const kelvstl::string& suffix);

    // Values 1 to 8 map to display orientations; only 1 and 4 are applied.
    static int32_t MapDeviceOrientation(int32_t value);

    static kelvstl::string GetClientVersionString();
    static kelvstl::string GetAppVersionString() { return GetClientVersionString(); }
    static kelvstl::string FormatAppVersion();
    static kelvstl::string GetFullVersionString();
    static const char* GetLiveEnvironmentName() { return "live"; }

    // Started by the splash view after the age gate: the purchase interface, push-note default,
    // kill switches, bonus board, analytics sweeper and launch telemetry; sets the ready flag.
    void InitPurchaseInterface();
    bool IsPurchaseInterfaceReady() const { return mPurchaseInterfaceReady; }
    // Through the web-browser launcher, which hands on only safe links; false when it failed.
    bool OpenUrl(const char* url);
    void SetServerEndPoint(const kelvstl::string& url, const kelvstl::string& emailUrl);
    const kelvstl::string& GetServerUrl() const { return mServerUrl; }
    bool IsInBackground() const { return mBackground; }
    const RivoriServiceMessageListener& GetServiceMessageListener() const { return mServiceListener; }
    bool IsInitialisedGame() const { return mInitialised; }

    // Coefficient files.
    void RegisterDataFiles();
    void CheckClientVersionChange();
    // Starts a hashing pass unless one is pending; answers the pending count or 0 when started.
    int32_t StartLocalFileHashThread();
    // Applies a finished pass on the main thread: records the hashes, saves LocalFileHash and
    // sends the check. True when a pass was applied.
    bool ApplyLocalFileHashes();
    void SendFileVersionCheck();
    void OpenDownloadedPack(const char* name, bool open);
    void OpenClientFiles();
    // The scene manager's reload after an asset download reaches the client files and the
    // string database through the application.
    void RegisterSceneAssetHost();
    int32_t GetPendingJobCount() const;
    DataFileWorker* GetDataFileWorker() const { return mWorker; }
    const kelvstl::vector<FileVersionEntry>& GetLastFileVersionCheck() const { return mLastCheck; }
    // The 46 coefficient files in load order, and the checked containers in job and command order.
    static int32_t GetDataFileCount();
    static const char16_t* GetDataFile(int32_t index);
    static int32_t GetCheckedContainerCount();
    static const char16_t* GetJobContainer(int32_t index);
    static const char16_t* GetCommandContainer(int32_t index);

    // A name from a download list or answer that may name a pack: a plain file name of the
    // documents folder ending in ".Zip" (case as written).
    static bool IsAcceptedPackName(const char* name);

private:
    // The launch's steps after the base application's, in their order (Init).
    void StartRecordAndSaveGame();
    void StartServicesAndServerCommands();
    void StartAudioAndNotifications();
    void RegisterScreens();
    void StartFirstScreens();
    // The version manager's store identifiers and the running build's.
    void SetUpVersionManager();
    // The audio manager (when it exists) re-checks the platform's audio session.
    static void NotifyAudioSessionChanged();
    // The coin balance, experience and level: reported at launch and each time the application
    // becomes active once the purchase interface started.
    static void LogBalances();

    kelvstl::string mServerUrl;
    kelvstl::string mEmailUrl;
    kelvstl::string mCountryCode;
    bool mPurchaseInterfaceReady = false;
    [[maybe_unused]] bool mEndPointReceived = false;
    bool mBackground = false;
    Brasq::ISystem* mPlatformSystem = nullptr;
    DataFileWorker* mWorker = nullptr;
    SaveFileUpdaterV1* mSaveFileUpdater = nullptr;
    ApplicationPlayerServices* mPlayerServices = nullptr;
    RivoriServiceMessageListener mServiceListener;
    bool mInitialised = false;
    uint64_t mFixedUpdates = 0;
    kelvstl::vector<FileVersionEntry> mLastCheck;
    kelvstl::vector<DataFileJob> mResults;

    static inline GameApplication* sGameInstance = nullptr;
};

} // namespace Zazi::RivoriApp
