/*
 * Starts, shuts down and destroys the application's singleton managers by id, so that callers need
 * no knowledge of each manager's own interface. A constant table holds one row of plain functions
 * per id, and each public lifecycle call looks up its row, checks existence where that matters,
 * runs the row's function and then notes the step in a shared trace. Init creates the manager
 * first, while Shutdown and Destroy are separate steps that do not call each other. The order
 * among managers is left to the caller, since nothing here walks the table or knows of
 * dependencies.
 */
#include "shell/StartupManagers.h"

#include "animations/ParticlePool.h"
#include "app/DiskSpaceChecker.h"
#include "app/LocStringManager.h"
#include "app/NavigationManager.h"
#include "shell/GameApplication.h"
#include "shell/RivoriBaseGameApplication.h"
#include "audio/AudioInteruptHandler.h"
#include "audio/AudioManager.h"
#include "board/MeshManager.h"
#include "board/MinoRenderResources.h"
#include "board/TextGenerator.h"
#include "board/VertexBufferManager.h"
#include "game/core/OneInputTimeLimits.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/ProfilePicManager.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/player/VersionManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/battles/BattleLeaderBoardManager.h"
#include "screens/battles/BattleTierManager.h"
#include "screens/battles/DailyBattleQuestManager.h"
#include "screens/bonus/BonusFervoManager.h"
#include "screens/goals/GoalManager.h"
#include "screens/framework/BubbleNotificationManager.h"
#include "screens/framework/CrashReporterWrapper.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/menus/AchievementToastManager.h"
#include "screens/results/SinglePlayerLeaderboardManager.h"
#include "server/CheckFileVersionsOnlySweeper.h"
#include "server/ClientCapabilitiesMgr.h"
#include "server/ClientFileDownloader.h"
#include "server/CloudSaveManager.h"
#include "server/CommandManager.h"
#include "server/AppEngineCommandFactory.h"
#include "server/AppEngineCommandSweeper.h"
#include "services/store/GlobalRewardsManager.h"
#include "server/InboxCommandFactory.h"
#include "server/InboxCommandSweeper.h"
#include "server/InboxManager.h"
#include "services/ads/AdsManager.h"
#include "services/ads/NotificationManager.h"
#include "services/ads/RivoriPushNotificationListener.h"
#include "services/ads/SuperSonicAdj.h"
#include "services/ads/UpsightManager.h"
#include "services/ads/VideoPlayer.h"
#include "services/social/FacebookManager.h"
#include "services/social/SocialNetworkWrapper.h"
#include "services/social/OrbixIpspInterface.h"
#include "services/social/RivoriSPManager.h"
#include "screens/framework/ViralPopupManager.h"
#include "game/powerups/FervoHelperCatalog.h"
#include "game/powerups/FervoHelperManager.h"
#include "screens/framework/FervoPopUpManager.h"
#include "services/store/FinisherManager.h"
#include "services/store/InventoryRefundManager.h"
#include "services/store/PrizeManager.h"
#include "services/store/ProductManager.h"
#include "services/store/ShopItemManager.h"
#include "services/telemetry/AnalyticsCommandFactory.h"
#include "services/telemetry/AnalyticsCommandSweeper.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include "runtime/ICoreAllocator.h"

#include <vector>

namespace Zazi::RivoriApp::StartupManagers {

namespace {

// One manager's row in the table. The functions are plain pointers without arguments or state, so
// templates, named functions and lambdas without captures all fit; a lambda that captured
// something would not convert. No slot is tested for null before it is called, so a step with
// nothing to do needs a function that does nothing.
struct Entry {
    // Serves both as the answer of GetName and as the name written beside each traced step.
    const char* mName;
    // Called by Create once mExists has answered false.
    void (*mCreate)();
    // Runs on every Init, with no guard against a second run here. Many rows simply fetch the
    // instance again, because those managers have no start-up work beyond their construction.
    void (*mInit)();
    // Ends the manager's work but is not the deletion, which belongs to mDestroy. It runs on an
    // existing instance, since Shutdown asks mExists first.
    void (*mShutdown)();
    // Steers three of the lifecycle calls: true makes Create return early, and false makes
    // Shutdown and Destroy return early. It must not create the instance as a side effect, or the
    // question would change its own answer.
    bool (*mExists)();
    // Deletes the instance without running mShutdown, so a row that unregisters or releases
    // something in mShutdown relies on the caller to have called Shutdown before.
    void (*mDestroy)();
};

// Fills the slots of steps that a manager does not have. The step is still traced when its turn
// comes: Shutdown on an existing PrizeManager does no work yet records "shutdown".
void Nothing() {}
// For a row with no object behind it, IrrlichtLoadingManager. Create never returns early there, so
// each Init records both "create" and "init", while Shutdown and Destroy return without a record.
bool Never() { return false; }
// For singletons that cannot tell whether they exist; their deletion copes with none.
bool Always() { return true; }

// Fetches the instance for the sake of its creation and drops the result. One template gives each
// manager type its own function with the signature that the table needs, and it doubles as the
// init step of managers that need nothing more.
template <typename T>
void CreateOf() { T::GetInstance(); }
// Asks through HasInstance rather than GetInstance, as the latter would create the very object
// being asked about.
template <typename T>
bool ExistsOf() { return T::HasInstance(); }
// Leaves the deletion to the type's own DestroyInstance, so that the class stays in charge of its
// instance pointer.
template <typename T>
void DestroyOf() { T::DestroyInstance(); }

// The generator starts with the application's display and the font manager that the
// application's hook makes for it; it owns that font manager from then on.
void InitTextGenerator() {
    // The application may be absent, and both values taken from it then become null; the
    // generator's Init is still called, with a null display and null fonts.
    RivoriBaseGameApplication* application = RivoriBaseGameApplication::GetInstance();
    // Each run asks the hook for a font manager, so this belongs to one start of the generator and
    // is paired with ShutdownTextGenerator.
    FontManager* fonts = application ? application->CreateFontManager() : nullptr;
    // The font manager passes to the generator here; nothing in this function may delete it
    // afterwards.
    TextGenerator::GetInstance()->Init(application ? application->GetDisplay() : nullptr, fonts);
}

// The rewarded-video manager shows the screens' no-internet popup, and starts its network unless
// the offer wall is switched off.
void InitSuperSonicAdj() {
    // Set before the manager is started, so the popup is in place by the time its network runs. It
    // is set even when the offer wall is switched off, because the test below guards the start
    // alone.
    Zazi::RivoriApp::SuperSonicAdj::SetNoInternetPopup([] { FervoPopUpManager::ShowNoInternetPopup(); });
    // Create has already run when Init reaches this function, so this fetches the existing
    // manager.
    Zazi::RivoriApp::SuperSonicAdj* manager = Zazi::RivoriApp::SuperSonicAdj::GetInstance();
    // With the offer wall killed the manager exists but is not started. Init still records "init"
    // for it, so the trace tells that this function ran, not that the network did.
    if (!manager->IsOfferWallKilled()) manager->Init(GameApplication::GetClientVersionString().c_str());
}

// Shutting the generator down deletes its font manager: the application forgets it first.
void ShutdownTextGenerator() {
    // The application can already be gone at this point, in which case there is no pointer to
    // forget and the generator is still shut down.
    if (RivoriBaseGameApplication* application = RivoriBaseGameApplication::GetInstance()) {
        // Must come before the generator's Shutdown below: once the font manager is deleted, a
        // pointer kept by the application would dangle.
        application->ForgetFontManager();
    }
    // Shutdown has checked that the generator exists before it calls this function, so the fetch
    // does not make a new one at the end of the run.
    TextGenerator* generator = TextGenerator::GetInstance();
    // The meshes go while the generator still has its font manager; the next call takes that away.
    generator->ReleaseAllTextMeshes();
    // Ends the generator's ownership of the font manager by deleting it. The generator object
    // itself stays until Destroy.
    generator->Shutdown();
}

// The player record prices, counts and unlocks the helpers through the definitions' catalogue,
// which follows the helper manager for as long as it runs.
Zazi::RivoriApp::FervoHelperCatalog gHelperCatalog;

// The init step of FervoHelperManager, paired with StopHelperDefinitions as its shutdown step.
// Loading comes first, so that whoever reaches the definitions through the registered catalogue
// finds them already read.
void StartHelperDefinitions() {
    // Runs again if Init is called again, as neither this function nor Init remembers an earlier
    // load.
    Zazi::RivoriApp::FervoHelperManager::GetInstance()->Load();
    // Registers the address of a global, so there is nothing to free when the registration ends.
    Zazi::RivoriApp::FervoHelperCatalog::Register(&gHelperCatalog);
}

// Withdraws the catalogue while the helper manager still exists. Destroy does not do this by
// itself, so the order for this manager is Shutdown, then Destroy; the other way round, Shutdown
// would find no instance and return before it reached this function.
void StopHelperDefinitions() { Zazi::RivoriApp::FervoHelperCatalog::Register(nullptr); }

// Rows stand in the order of the Id values, because the id's number is the index: value 0 gives
// TimeManager, 1 PrizeManager, 2 GoalManager. A new manager needs its row at the same position as
// its enumerator. Each row gives name, create, init, shutdown, exists and destroy, in that order,
// and must name the same type throughout; the compiler cannot tell a mixed row, since the slots
// share their signatures.
const Entry kEntries[] = {
    {"TimeManager", &CreateOf<Zazi::RivoriApp::TimeManager>, [] { CreateOf<Zazi::RivoriApp::TimeManager>(); }, [] { auto* m = Zazi::RivoriApp::TimeManager::GetInstance(); m->Unregister(); }, &ExistsOf<Zazi::RivoriApp::TimeManager>, &DestroyOf<Zazi::RivoriApp::TimeManager>},
    {"PrizeManager", &CreateOf<Zazi::RivoriApp::PrizeManager>, [] { auto* m = Zazi::RivoriApp::PrizeManager::GetInstance(); m->Init(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::PrizeManager>, &DestroyOf<Zazi::RivoriApp::PrizeManager>},
    {"GoalManager", &CreateOf<Zazi::RivoriApp::GoalManager>, [] { auto* m = Zazi::RivoriApp::GoalManager::GetInstance(); m->Init(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::GoalManager>, &DestroyOf<Zazi::RivoriApp::GoalManager>},
    {"StatsManager", &CreateOf<Zazi::RivoriApp::StatsManager>, [] { Zazi::RivoriApp::StatsManager::GetInstance()->Init(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::StatsManager>, &DestroyOf<Zazi::RivoriApp::StatsManager>},
    {"ProfilePicManager", &CreateOf<Zazi::RivoriApp::ProfilePicManager>, [] { Zazi::RivoriApp::ProfilePicManager::GetInstance()->Load(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::ProfilePicManager>, &DestroyOf<Zazi::RivoriApp::ProfilePicManager>},
    {"DailyBattleQuestManager", &CreateOf<Zazi::RivoriApp::DailyBattleQuestManager>, [] { auto* m = Zazi::RivoriApp::DailyBattleQuestManager::GetInstance(); m->Init(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::DailyBattleQuestManager>, &DestroyOf<Zazi::RivoriApp::DailyBattleQuestManager>},
    {"BattleTierManager", &CreateOf<Zazi::RivoriApp::BattleTierManager>, [] { auto* m = Zazi::RivoriApp::BattleTierManager::GetInstance(); m->Init(); }, [] { auto* m = Zazi::RivoriApp::BattleTierManager::GetInstance(); m->Shutdown(); }, &ExistsOf<Zazi::RivoriApp::BattleTierManager>, &DestroyOf<Zazi::RivoriApp::BattleTierManager>},
    {"BattleLeaderBoardManager", &CreateOf<Zazi::RivoriApp::BattleLeaderBoardManager>, [] { auto* m = Zazi::RivoriApp::BattleLeaderBoardManager::GetInstance(); m->Init(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::BattleLeaderBoardManager>, &DestroyOf<Zazi::RivoriApp::BattleLeaderBoardManager>},
    {"VersionManager", &CreateOf<Zazi::RivoriApp::VersionManager>, [] { CreateOf<Zazi::RivoriApp::VersionManager>(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::VersionManager>, &DestroyOf<Zazi::RivoriApp::VersionManager>},
    {"SinglePlayerLeaderboardManager", &CreateOf<Zazi::RivoriApp::SinglePlayerLeaderboardManager>, [] { CreateOf<Zazi::RivoriApp::SinglePlayerLeaderboardManager>(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::SinglePlayerLeaderboardManager>, &DestroyOf<Zazi::RivoriApp::SinglePlayerLeaderboardManager>},
    {"LocStringManager", &CreateOf<Zazi::RivoriApp::LocStringManager>, [] { auto* m = Zazi::RivoriApp::LocStringManager::GetInstance(); m->Init(); }, [] { auto* m = Zazi::RivoriApp::LocStringManager::GetInstance(); m->Shutdown(); }, &ExistsOf<Zazi::RivoriApp::LocStringManager>, &DestroyOf<Zazi::RivoriApp::LocStringManager>},
    {"InventoryRefundManager", &CreateOf<Zazi::RivoriApp::InventoryRefundManager>, [] { auto* m = Zazi::RivoriApp::InventoryRefundManager::GetInstance(); m->Init(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::InventoryRefundManager>, &DestroyOf<Zazi::RivoriApp::InventoryRefundManager>},
    {"InboxManager", &CreateOf<Zazi::RivoriApp::InboxManager>, [] { auto* m = Zazi::RivoriApp::InboxManager::GetInstance(); m->Init(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::InboxManager>, &DestroyOf<Zazi::RivoriApp::InboxManager>},
    {"FervoHelperManager", &CreateOf<Zazi::RivoriApp::FervoHelperManager>, &StartHelperDefinitions, &StopHelperDefinitions, &ExistsOf<Zazi::RivoriApp::FervoHelperManager>, &DestroyOf<Zazi::RivoriApp::FervoHelperManager>},
    {"FinisherManager", &CreateOf<Zazi::RivoriApp::FinisherManager>, [] { CreateOf<Zazi::RivoriApp::FinisherManager>(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::FinisherManager>, &DestroyOf<Zazi::RivoriApp::FinisherManager>},
    {"ShopItemManager", &CreateOf<Zazi::RivoriApp::ShopItemManager>, [] { auto* m = Zazi::RivoriApp::ShopItemManager::GetInstance(); m->Init(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::ShopItemManager>, &DestroyOf<Zazi::RivoriApp::ShopItemManager>},
    {"AchievementToastManager", &CreateOf<Zazi::RivoriApp::ViewControllers::Achievements::AchievementToastManager>, [] { auto* m = Zazi::RivoriApp::ViewControllers::Achievements::AchievementToastManager::GetInstance(); m->Init(); }, [] { auto* m = Zazi::RivoriApp::ViewControllers::Achievements::AchievementToastManager::GetInstance(); m->Shutdown(); }, &ExistsOf<Zazi::RivoriApp::ViewControllers::Achievements::AchievementToastManager>, &DestroyOf<Zazi::RivoriApp::ViewControllers::Achievements::AchievementToastManager>},
    {"RivoriTelemetryCoordinator", &CreateOf<Zazi::RivoriApp::RivoriTelemetryCoordinator>, [] { CreateOf<Zazi::RivoriApp::RivoriTelemetryCoordinator>(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::RivoriTelemetryCoordinator>, &DestroyOf<Zazi::RivoriApp::RivoriTelemetryCoordinator>},
    {"RivoriSPManager", &CreateOf<Zazi::RivoriApp::RivoriSPManager>, [] { auto* m = Zazi::RivoriApp::RivoriSPManager::GetInstance(); m->Init(); }, [] { auto* m = Zazi::RivoriApp::RivoriSPManager::GetInstance(); m->Shutdown(); }, &ExistsOf<Zazi::RivoriApp::RivoriSPManager>, &DestroyOf<Zazi::RivoriApp::RivoriSPManager>},
    {"OneInputTimeLimits", &CreateOf<Zazi::RivoriCore::OneInputTimeLimits>, [] { CreateOf<Zazi::RivoriCore::OneInputTimeLimits>(); }, &Nothing, &Always, &DestroyOf<Zazi::RivoriCore::OneInputTimeLimits>},
    {"CommandManager", &CreateOf<Zazi::RivoriApp::NARC::CommandManager>, [] { auto* m = Zazi::RivoriApp::NARC::CommandManager::GetInstance(); m->Init(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::NARC::CommandManager>, &DestroyOf<Zazi::RivoriApp::NARC::CommandManager>},
    {"AppEngineCommandFactory", &CreateOf<Zazi::RivoriApp::NARC::AppEngineCommandFactory>, [] { auto* m = Zazi::RivoriApp::NARC::AppEngineCommandFactory::GetInstance(); m->Init(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::NARC::AppEngineCommandFactory>, &DestroyOf<Zazi::RivoriApp::NARC::AppEngineCommandFactory>},
    {"InboxCommandFactory", &CreateOf<Zazi::RivoriApp::NARC::InboxCommandFactory>, [] { auto* m = Zazi::RivoriApp::NARC::InboxCommandFactory::GetInstance(); m->Init(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::NARC::InboxCommandFactory>, &DestroyOf<Zazi::RivoriApp::NARC::InboxCommandFactory>},
    {"AnalyticsCommandFactory", &CreateOf<Zazi::RivoriApp::Network::Analytics::AnalyticsCommandFactory>, [] { auto* m = Zazi::RivoriApp::Network::Analytics::AnalyticsCommandFactory::GetInstance(); m->Init(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::Network::Analytics::AnalyticsCommandFactory>, &DestroyOf<Zazi::RivoriApp::Network::Analytics::AnalyticsCommandFactory>},
    {"CheckFileVersionsOnlySweeper", &CreateOf<Zazi::RivoriApp::NARC::CheckFileVersionsOnlySweeper>, [] { auto* m = Zazi::RivoriApp::NARC::CheckFileVersionsOnlySweeper::GetInstance(); m->Init(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::NARC::CheckFileVersionsOnlySweeper>, &DestroyOf<Zazi::RivoriApp::NARC::CheckFileVersionsOnlySweeper>},
    {"AppEngineCommandSweeper", &CreateOf<Zazi::RivoriApp::NARC::AppEngineCommandSweeper>, [] { auto* m = Zazi::RivoriApp::NARC::AppEngineCommandSweeper::GetInstance(); m->Init(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::NARC::AppEngineCommandSweeper>, &DestroyOf<Zazi::RivoriApp::NARC::AppEngineCommandSweeper>},
    {"InboxCommandSweeper", &CreateOf<Zazi::RivoriApp::NARC::InboxCommandSweeper>, [] { auto* m = Zazi::RivoriApp::NARC::InboxCommandSweeper::GetInstance(); m->Init(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::NARC::InboxCommandSweeper>, &DestroyOf<Zazi::RivoriApp::NARC::InboxCommandSweeper>},
    {"AnalyticsCommandSweeper", &CreateOf<Zazi::RivoriApp::Network::Analytics::AnalyticsCommandSweeper>, [] { auto* m = Zazi::RivoriApp::Network::Analytics::AnalyticsCommandSweeper::GetInstance(); m->Init(); }, [] { Zazi::RivoriApp::Network::Analytics::AnalyticsCommandSweeper::GetInstance()->Shutdown(); }, &ExistsOf<Zazi::RivoriApp::Network::Analytics::AnalyticsCommandSweeper>, &DestroyOf<Zazi::RivoriApp::Network::Analytics::AnalyticsCommandSweeper>},
    {"GlobalRewardsManager", &CreateOf<Zazi::RivoriApp::GlobalRewardsManager>, [] { auto* m = Zazi::RivoriApp::GlobalRewardsManager::GetInstance(); m->Init(); }, [] { auto* m = Zazi::RivoriApp::GlobalRewardsManager::GetInstance(); m->Shutdown(); }, &ExistsOf<Zazi::RivoriApp::GlobalRewardsManager>, &DestroyOf<Zazi::RivoriApp::GlobalRewardsManager>},
    {"AdsManager", &CreateOf<Zazi::RivoriApp::Ads::AdsManager>, [] { auto* m = Zazi::RivoriApp::Ads::AdsManager::GetInstance(); m->Init(); }, [] { auto* m = Zazi::RivoriApp::Ads::AdsManager::GetInstance(); m->Shutdown(); }, &ExistsOf<Zazi::RivoriApp::Ads::AdsManager>, &DestroyOf<Zazi::RivoriApp::Ads::AdsManager>},
    {"ClientCapabilitiesMgr", &CreateOf<Zazi::RivoriApp::ClientCapabilitiesMgr>, [] { CreateOf<Zazi::RivoriApp::ClientCapabilitiesMgr>(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::ClientCapabilitiesMgr>, &DestroyOf<Zazi::RivoriApp::ClientCapabilitiesMgr>},
    {"UpsightManager", &CreateOf<Zazi::RivoriApp::UpsightManager>, [] { auto* m = Zazi::RivoriApp::UpsightManager::GetInstance(); m->Init(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::UpsightManager>, &DestroyOf<Zazi::RivoriApp::UpsightManager>},
    {"UserProfile", &CreateOf<Zazi::RivoriApp::UserProfile>, [] { CreateOf<Zazi::RivoriApp::UserProfile>(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::UserProfile>, &DestroyOf<Zazi::RivoriApp::UserProfile>},
    {"AudioManager", &CreateOf<Zazi::RivoriApp::AudioManager>, [] { auto* m = Zazi::RivoriApp::AudioManager::GetInstance(); m->Init(); }, [] { auto* m = Zazi::RivoriApp::AudioManager::GetInstance(); m->Shutdown(); }, &ExistsOf<Zazi::RivoriApp::AudioManager>, &DestroyOf<Zazi::RivoriApp::AudioManager>},
    {"VideoPlayer", &CreateOf<Zazi::RivoriApp::VideoPlayer>, [] { auto* m = Zazi::RivoriApp::VideoPlayer::GetInstance(); m->Init(); }, [] { auto* m = Zazi::RivoriApp::VideoPlayer::GetInstance(); m->Shutdown(); }, &ExistsOf<Zazi::RivoriApp::VideoPlayer>, &DestroyOf<Zazi::RivoriApp::VideoPlayer>},
    {"NavigationManager", &CreateOf<Zazi::RivoriApp::NavigationManager>, [] { CreateOf<Zazi::RivoriApp::NavigationManager>(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::NavigationManager>, &DestroyOf<Zazi::RivoriApp::NavigationManager>},
    {"RivoriPushNotificationListener", &CreateOf<Zazi::RivoriApp::RivoriPushNotificationListener>, [] { auto* m = Zazi::RivoriApp::RivoriPushNotificationListener::GetInstance(); m->Init(); }, [] { auto* m = Zazi::RivoriApp::RivoriPushNotificationListener::GetInstance(); m->Shutdown(); }, &ExistsOf<Zazi::RivoriApp::RivoriPushNotificationListener>, &DestroyOf<Zazi::RivoriApp::RivoriPushNotificationListener>},
    {"NotificationManager", &CreateOf<Zazi::RivoriApp::NotificationManager>, [] { auto* m = Zazi::RivoriApp::NotificationManager::GetInstance(); m->Init(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::NotificationManager>, &DestroyOf<Zazi::RivoriApp::NotificationManager>},
    {"BubbleNotificationManager", &CreateOf<Zazi::RivoriApp::BubbleNotificationManager>, [] { CreateOf<Zazi::RivoriApp::BubbleNotificationManager>(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::BubbleNotificationManager>, &DestroyOf<Zazi::RivoriApp::BubbleNotificationManager>},
    {"LevelingManager", &CreateOf<Zazi::RivoriApp::Profile::LevelingManager>, [] { CreateOf<Zazi::RivoriApp::Profile::LevelingManager>(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::Profile::LevelingManager>, &DestroyOf<Zazi::RivoriApp::Profile::LevelingManager>},
    {"PaloSceneManager", &CreateOf<Zazi::RivoriApp::PaloSceneManager>, [] { auto* m = Zazi::RivoriApp::PaloSceneManager::GetInstance(); m->Init(); }, [] { auto* m = Zazi::RivoriApp::PaloSceneManager::GetInstance(); m->Shutdown(); }, &ExistsOf<Zazi::RivoriApp::PaloSceneManager>, &DestroyOf<Zazi::RivoriApp::PaloSceneManager>},
    {"ViralPopupManager", &CreateOf<Zazi::RivoriApp::ViralPopupManager>, [] { auto* m = Zazi::RivoriApp::ViralPopupManager::GetInstance(); m->Init(); }, [] { auto* m = Zazi::RivoriApp::ViralPopupManager::GetInstance(); m->Shutdown(); }, &ExistsOf<Zazi::RivoriApp::ViralPopupManager>, &DestroyOf<Zazi::RivoriApp::ViralPopupManager>},
    {"CloudSaveManager", &CreateOf<Zazi::RivoriApp::CloudSave::CloudSaveManager>, [] { auto* m = Zazi::RivoriApp::CloudSave::CloudSaveManager::GetInstance(); m->Init(); }, [] { auto* m = Zazi::RivoriApp::CloudSave::CloudSaveManager::GetInstance(); m->Shutdown(); }, &ExistsOf<Zazi::RivoriApp::CloudSave::CloudSaveManager>, &DestroyOf<Zazi::RivoriApp::CloudSave::CloudSaveManager>},
    {"SuperSonicAdj", &CreateOf<Zazi::RivoriApp::SuperSonicAdj>, &InitSuperSonicAdj, &Nothing, &ExistsOf<Zazi::RivoriApp::SuperSonicAdj>, &DestroyOf<Zazi::RivoriApp::SuperSonicAdj>},
    {"CrashReporterWrapper", &CreateOf<Zazi::RivoriApp::CrashReporterWrapper>, [] { CreateOf<Zazi::RivoriApp::CrashReporterWrapper>(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::CrashReporterWrapper>, &DestroyOf<Zazi::RivoriApp::CrashReporterWrapper>},
    {"OrbixIpspInterface", &CreateOf<Zazi::IPSP::OrbixIpspInterface>, [] { Zazi::IPSP::OrbixIpspInterface::GetInstance()->Init(Zazi::Allocator::GetDefaultAllocator()); }, [] { Zazi::IPSP::OrbixIpspInterface::GetInstance()->Shutdown(); }, &ExistsOf<Zazi::IPSP::OrbixIpspInterface>, &DestroyOf<Zazi::IPSP::OrbixIpspInterface>},
    {"BonusFervoManager", &CreateOf<Zazi::RivoriApp::BonusFervoManager>, [] { auto* m = Zazi::RivoriApp::BonusFervoManager::GetInstance(); m->Init(); }, [] { auto* m = Zazi::RivoriApp::BonusFervoManager::GetInstance(); m->Shutdown(); }, &ExistsOf<Zazi::RivoriApp::BonusFervoManager>, &DestroyOf<Zazi::RivoriApp::BonusFervoManager>},
    {"AudioInteruptHandler", &CreateOf<Zazi::RivoriApp::AudioInteruptHandler>, [] { CreateOf<Zazi::RivoriApp::AudioInteruptHandler>(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::AudioInteruptHandler>, &DestroyOf<Zazi::RivoriApp::AudioInteruptHandler>},
    {"VertexBufferManager", &CreateOf<Zazi::RivoriApp::VertexBufferManager>, [] { CreateOf<Zazi::RivoriApp::VertexBufferManager>(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::VertexBufferManager>, &DestroyOf<Zazi::RivoriApp::VertexBufferManager>},
    {"ParticlePool", &CreateOf<Zazi::RivoriApp::ParticlePool>, [] { CreateOf<Zazi::RivoriApp::ParticlePool>(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::ParticlePool>, &DestroyOf<Zazi::RivoriApp::ParticlePool>},
    {"MinoRenderResources", &CreateOf<Zazi::RivoriApp::MinoRenderResources>, [] { if (auto* m = Zazi::RivoriApp::MinoRenderResources::GetInstance()) m->Init(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::MinoRenderResources>, &DestroyOf<Zazi::RivoriApp::MinoRenderResources>},
    {"JsonSettingsStore", &CreateOf<::JsonSettingsStore>, [] { CreateOf<::JsonSettingsStore>(); }, &Nothing, &Always, &DestroyOf<::JsonSettingsStore>},
    {"SocialNetworkWrapper", &CreateOf<Zazi::RivoriApp::SocialNetworkWrapper>, [] { CreateOf<Zazi::RivoriApp::SocialNetworkWrapper>(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::SocialNetworkWrapper>, &DestroyOf<Zazi::RivoriApp::SocialNetworkWrapper>},
    {"FacebookManager", &CreateOf<Zazi::RivoriApp::FacebookManager>, [] { CreateOf<Zazi::RivoriApp::FacebookManager>(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::FacebookManager>, &DestroyOf<Zazi::RivoriApp::FacebookManager>},
    {"IrrlichtLoadingManager", &Nothing, &Nothing, &Nothing, &Never, &Nothing},
    {"FervoPopUpManager", &CreateOf<Zazi::RivoriApp::FervoPopUpManager>, [] { CreateOf<Zazi::RivoriApp::FervoPopUpManager>(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::FervoPopUpManager>, &DestroyOf<Zazi::RivoriApp::FervoPopUpManager>},
    {"DiskSpaceChecker", &CreateOf<Zazi::RivoriApp::DiskSpaceChecker>, [] { CreateOf<Zazi::RivoriApp::DiskSpaceChecker>(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::DiskSpaceChecker>, &DestroyOf<Zazi::RivoriApp::DiskSpaceChecker>},
    {"PlayerWalletCounters", &CreateOf<Zazi::RivoriApp::PlayerWalletCounters>, [] { CreateOf<Zazi::RivoriApp::PlayerWalletCounters>(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::PlayerWalletCounters>, &DestroyOf<Zazi::RivoriApp::PlayerWalletCounters>},
    {"ClientFileDownloader", &CreateOf<Zazi::RivoriApp::ClientFileDownloader>, [] { CreateOf<Zazi::RivoriApp::ClientFileDownloader>(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::ClientFileDownloader>, &DestroyOf<Zazi::RivoriApp::ClientFileDownloader>},
    {"TextGenerator", &CreateOf<Zazi::RivoriApp::TextGenerator>, &InitTextGenerator, &ShutdownTextGenerator, &ExistsOf<Zazi::RivoriApp::TextGenerator>, &DestroyOf<Zazi::RivoriApp::TextGenerator>},
    {"MeshManager", &CreateOf<Zazi::RivoriApp::MeshManager>, [] { CreateOf<Zazi::RivoriApp::MeshManager>(); }, [] { Zazi::RivoriApp::MeshManager::GetInstance()->ReleaseAll(); }, &ExistsOf<Zazi::RivoriApp::MeshManager>, &DestroyOf<Zazi::RivoriApp::MeshManager>},
    {"ProductManager", &CreateOf<Zazi::RivoriApp::ProductManager>, [] { CreateOf<Zazi::RivoriApp::ProductManager>(); }, &Nothing, &ExistsOf<Zazi::RivoriApp::ProductManager>, &DestroyOf<Zazi::RivoriApp::ProductManager>},
};
// Breaks the build when an id is added without a row, or a row without an id. It compares the
// counts alone: two rows swapped still pass, and each of the two ids would then drive the other's
// manager.
static_assert(sizeof(kEntries) / sizeof(kEntries[0]) == static_cast<size_t>(Id::kCount));

// Off at first, so that a normal run gathers no entries.
bool gTracing = false;
// Steps in the order in which they finished, oldest first. It grows without limit while tracing is
// on and is emptied by SetTracing.
std::vector<TraceEntry> gTrace;

// Turns an id into its row by plain indexing, with no range check. The id must lie below
// Id::kCount, which is a count and not a manager; passing it would read one row past the end.
const Entry& At(Id id) { return kEntries[static_cast<int32_t>(id)]; }

} // namespace

// Answers from the table, so it works whether or not the manager exists.
const char* GetName(Id id) { return At(id).mName; }

// Makes the manager if it is not there yet; a repeated call does nothing and leaves no record.
void Create(Id id) {
    const Entry& entry = At(id);
    // For the rows that use Always, OneInputTimeLimits and JsonSettingsStore, this returns every
    // time. Create alone does not make them and never traces a "create"; their instance comes from
    // the init step, which fetches it.
    if (entry.mExists()) return;
    entry.mCreate();
    // Recorded after the work, so if a constructor creates another manager through these
    // functions, the inner one stands first in the trace.
    Record("create", entry.mName);
}

// Brings a manager up from nothing, or starts one that Create has already made. On a new
// TimeManager the trace gains "create" and then "init"; a second call adds just another "init",
// since the creation is skipped but the init step is not.
void Init(Id id) {
    // Most init steps work on the instance, so it is made first, and through Create so that the
    // trace shows the creation as a step of its own.
    Create(id);
    const Entry& entry = At(id);
    entry.mInit();
    Record("init", entry.mName);
}

// Stops a manager but leaves its deletion to Destroy. While the instance exists, each further call
// runs the row's shutdown step again, so a caller should call it once per start.
void Shutdown(Id id) {
    const Entry& entry = At(id);
    // The shutdown steps reach their manager through GetInstance, which would create a missing one
    // just to stop it; this test prevents that.
    if (!entry.mExists()) return;
    entry.mShutdown();
    Record("shutdown", entry.mName);
}

// Means that the instance is there, not that it was initialised: it is true after Create alone and
// may stay true after Shutdown. The two rows that use Always say true even before their first use.
bool Exists(Id id) { return At(id).mExists(); }

// Deletes the manager without shutting it down first. Afterwards Create can make a new instance,
// which has to go through Init again.
void Destroy(Id id) {
    const Entry& entry = At(id);
    // A second Destroy ends here for a manager that reports its absence. The rows that use Always
    // pass each time, so they call their deletion and record "destroy" on every call.
    if (!entry.mExists()) return;
    entry.mDestroy();
    Record("destroy", entry.mName);
}

// Switches the trace on or off and empties it in both cases. Read the entries before switching
// off; switching on while already on starts a fresh trace.
void SetTracing(bool on) {
    gTracing = on;
    gTrace.clear();
}

// Adds a step to the trace, or does nothing while tracing is off. It takes any action and name, so
// steps beyond the four lifecycle calls can be placed in the same sequence.
void Record(const char* action, const char* name) {
    if (gTracing) gTrace.push_back(TraceEntry{action, name});
}

// Gives the upper bound for GetTraceEntry, whose indices run from 0 to this count minus one; 0
// when nothing was traced.
int32_t GetTraceCount() { return static_cast<int32_t>(gTrace.size()); }

// An index outside the trace throws std::out_of_range; a negative one does too, because -1 becomes
// the largest size_t. The reference points into the vector, so it holds until the next recorded
// step, which may move the entries, or until SetTracing clears them.
const TraceEntry& GetTraceEntry(int32_t index) { return gTrace.at(static_cast<size_t>(index)); }

} // namespace Zazi::RivoriApp::StartupManagers
