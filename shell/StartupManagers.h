#pragma once
// The managers that the application creates at start-up and deletes at shutdown, in one list:
// each by its id, with how it is created, initialised, shut down, looked for and deleted. The
// application calls them in its own orders; every call can be traced so that those orders are
// visible. A manager whose class has not landed yet keeps its place in the orders and does
// nothing.
#include <cstdint>

namespace Zazi::RivoriApp::StartupManagers {

enum class Id : int32_t {
    TimeManager,
    PrizeManager,
    GoalManager,
    StatsManager,
    ProfilePicManager,
    DailyBattleQuestManager,
    BattleTierManager,
    BattleLeaderBoardManager,
    VersionManager,
    SinglePlayerLeaderboardManager,
    LocStringManager,
    InventoryRefundManager,
    InboxManager,
    FervoHelperManager,
    FinisherManager,
    ShopItemManager,
    AchievementToastManager,
    RivoriTelemetryCoordinator,
    RivoriSPManager,
    OneInputTimeLimits,
    CommandManager,
    AppEngineCommandFactory,
    InboxCommandFactory,
    AnalyticsCommandFactory,
    CheckFileVersionsOnlySweeper,
    AppEngineCommandSweeper,
    InboxCommandSweeper,
    AnalyticsCommandSweeper,
    GlobalRewardsManager,
    AdsManager,
    ClientCapabilitiesMgr,
    UpsightManager,
    UserProfile,
    AudioManager,
    VideoPlayer,
    NavigationManager,
    RivoriPushNotificationListener,
    NotificationManager,
    BubbleNotificationManager,
    LevelingManager,
    PaloSceneManager,
    ViralPopupManager,
    CloudSaveManager,
    SuperSonicAdj,
    CrashReporterWrapper,
    OrbixIpspInterface,
    BonusFervoManager,
    AudioInteruptHandler,
    VertexBufferManager,
    ParticlePool,
    MinoRenderResources,
    JsonSettingsStore,
    SocialNetworkWrapper,
    FacebookManager,
    IrrlichtLoadingManager,
    FervoPopUpManager,
    DiskSpaceChecker,
    PlayerWalletCounters,
    ClientFileDownloader,
    TextGenerator,
    MeshManager,
    ProductManager,
    kCount,
};

const char* GetName(Id id);
// Creates the manager when it does not exist yet.
void Create(Id id);
// Creates it when needed, then its initialisation.
void Init(Id id);
// Its shutdown step, only when it exists: a missing manager is not created only to stop it.
void Shutdown(Id id);
bool Exists(Id id);
// Deletes it and clears its global; nothing when it is absent.
void Destroy(Id id);

// The trace of the calls above that acted, as "create X", "init X", "shutdown X" and
// "destroy X" (off by default; turning it on clears it).
struct TraceEntry {
    const char* mAction;
    const char* mName;
};
void SetTracing(bool on);
void Record(const char* action, const char* name);
int32_t GetTraceCount();
const TraceEntry& GetTraceEntry(int32_t index);

} // namespace Zazi::RivoriApp::StartupManagers
