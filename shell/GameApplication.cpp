#include "shell/GameApplication.h"

#include "shell/ApplicationPlayerServices.h"
#include "app/LocStringManager.h"
#include "app/TextFormatting.h"
#include "shell/DataFileWorker.h"
#include "shell/TelemetryReportsOfApplication.h"
#include "shell/GameAppFSM.h"
#include "shell/GameSceneOverlay.h"
#include "services/ads/AdsManager.h"
#include "services/ads/NotificationManager.h"
#include "shell/UpsightScreens.h"
#include "shell/StartupManagers.h"
#include "app/AppUtilities.h"
#include "app/Atlas.h"
#include "app/KillSwitches.h"
#include "audio/AudioManager.h"
#include "board/BoardLayers.h"
#include "board/Layout.h"
#include "board/FervoAtlasDescContainer.h"
#include "board/FervoFontManager.h"
#include "board/MeshManager.h"
#include "board/StoreRegion.h"
#include "game/powerups/FervoHelperManager.h"
#include "app/LanguageConfig.h"
#include "app/TextConversion.h"
#include "data/json/CheatContainer.h"
#if defined(VUDUDA_DEVELOPER_CHEATS)
#include "devtools/DebugCheats.h"
#include "devtools/DeveloperScreens.h"
#endif
#include "game/core/EngineMessages.h"
#include "game/core/GameSession.h"
#include "game/fervo/FervoGameSession.h"
#include "shell/GstGamePlayState.h"
#include "game/stats/LoadedGameStarter.h"
#include "game/stats/ProfileGameSession.h"
#include "data/savegame/SGEntry.h"
#include "data/savegame/SGManager.h"
#include "engine3d/video/ImagePrefetch.h"
#include "graphics/GraphicsDriver.h"
#include "host/ES2Renderer.h"
#include "palo/renderer/ImageDecodeAhead.h"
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
#include "runtime/ConvertToUtf8.h"
#include "profile/player/VersionManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "data/io/AppFolders.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/LaunchSteps.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"
#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaInfoDictionary.h"
#include "sdk/core/VantaMainRunLoop.h"
#include "screens/battles/BattleWidgetReaders.h"
#include "screens/bonus/BonusScreenParts.h"
#include "sdk/store/VantaReceiptCheck.h"
#include "screens/framework/FTUEManager.h"
#include "screens/framework/CrashReporterWrapper.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloSceneSocialPopup.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloSceneManager.h"
#include "profile/player/StatsManager.h"
#include "profile/player/GoalRecords.h"
#include "screens/framework/PaloSceneGenericRewardsPopup.h"
#include "profile/player/TimeManager.h"
#include "services/ads/NotificationManager.h"
#include "screens/goals/GoalManager.h"
#include "screens/goals/PaloLayerDailyChallengeLoading.h"
#include "screens/goals/PaloLayerDailyChallengeView.h"
#include "screens/goals/PaloSceneWrapDailyChallengeView.h"
#include "screens/menus/PaloLayerLevelPurse.h"
#include "screens/menus/PaloLayerMenuButton.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/menus/PaloSceneEditProfile.h"
#include "screens/menus/PaloSceneFTUE.h"
#include "screens/powerups/PaloPowerUpSelectionCoinAnim.h"
#include "screens/powerups/PaloPowerUpSelectionNoPowerUps.h"
#include "screens/powerups/PaloPowerUpSelectionPlayConsole.h"
#include "screens/powerups/PaloPowerUpSelectionSuggestedCombo.h"
#include "screens/powerups/PaloScenePowerUpSelection.h"
#include "services/social/FacebookManager.h"
#include "screens/menus/PaloSceneLoading.h"
#include "screens/menus/PaloSceneSplashView.h"
#include "screens/menus/PaloLayerCoinsPurse.h"
#include "screens/menus/SettingsScreenReaders.h"
#include "screens/results/ResultsScreenReaders.h"
#include "screens/tournaments/TournamentTexts.h"
#include "screens/store/StoreScreenReaders.h"
#include "screens/tournaments/TournamentWidgetReaders.h"
#include "screens/tutorial/TutorialFlowRules.h"
#include "app/NavigationManager.h"
#include "server/CheckFileVersionsOnlySweeper.h"
#include "server/ClientFileDownloader.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/BackendSettings.h"
#include "server/InboxMessageVm.h"
#include "server/CommandManager.h"
#include "server/UpdatePlayerStatsCommand.h"
#include "server/ValidateRivoriIdCommand.h"
#include "services/social/OrbixIpspInterface.h"
#include "shell/HouseAdSandbox.h"
#include "shell/SocialSandboxSignIn.h"
#include "shell/StoreSandboxFlow.h"
#include "sdk/wrapper/ZaziSPWrapper.h"
#include "services/social/LocalSandboxSocialNetworkProvider.h"
#include "services/social/SocialNetworkWrapper.h"
#include "server/CloudSaveManager.h"
#include "server/StoreCallbacks.h"
#include "services/social/RivoriSPManager.h"
#include "net/NetHub.h"
#include "services/store/BaseProductManager.h"
#include "services/store/RivoriProduct.h"
#include "services/store/GlobalRewardsManager.h"
#include "services/store/InventoryRefundManager.h"
#include "services/store/ProductManager.h"
#include "services/telemetry/AnalyticsCommandFactory.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace Zazi::RivoriApp {

// The window opens on the splash screen: boot screens on, and no recorded game to watch.
static bool StartsOnSplash();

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
// The tournament records' texts; registers itself as the statistics manager's link.
TournamentTexts* gTournamentTexts = nullptr;

// The file-version sweeper's way to the application's hashing of its data files.
class ApplicationFileHasher : public NARC::ILocalFileHasher {
public:
    explicit ApplicationFileHasher(GameApplication* application) : mApplication(application) {}
    void StartLocalFileHash() override { mApplication->StartLocalFileHashThread(); }

private:
    GameApplication* mApplication;
};

ApplicationFileHasher* gFileHasher = nullptr;

// The telemetry coordinator's events reach the social platform's tracking as its keys: the
// two libraries sit side by side, so the application joins them.
class TelemetryToSocialPlatform : public ITelemetryEventSink {
public:
    void LogTelemetryEvent(int32_t id, const TelemetryPairList& pairs) override {
        kelvstl::vector<int32_t> types;
        kelvstl::vector<kelvstl::string> values;
        for (const TelemetryPair& pair : pairs) {
            types.push_back(pair.mType);
            values.push_back(pair.mText);
        }
        IPSP::OrbixIpspInterface::GetInstance()->LogTelemetryEvent(id, static_cast<int32_t>(types.size()), types.data(),
                                                                    values.data());
    }
};

TelemetryToSocialPlatform gTelemetryToSocialPlatform;

// The inbox's texts in the player's language: the string tables with the server's overrides,
// and the duration format of the menus.
class InboxTextsOfApplication : public IInboxHost {
public:
    kelvstl::string GetLocalizedText(const char* key) override {
        if (!key) return kelvstl::string();
        return LocStringManager::HasInstance() ? LocStringManager::GetInstance()->GetString(key) : Zazi::RivoriApp::GetLocalizedText(key);
    }
    kelvstl::string GetDurationText(int64_t milliseconds) override { return FormatDuration(milliseconds); }
    // A coins gift reaches the header's purse at once, from low on the screen's middle, as the
    // player claims it in the inbox.
    void AnimateCoins(int32_t amount) override {
        const palo2d::Size visible = PaloSceneHelpers::GetVisibleSize();
        PaloSceneHelpers::AnimateCoinsFromPoint(amount, palo2d::Vec2(visible.width * 0.5f, visible.height * 0.8f));
    }
    void ChangeScene(const char* scene) override {
        if (scene && PaloSceneManager::HasInstance()) PaloSceneManager::GetInstance()->ChangeScene(kelvstl::string(scene), false);
    }
    void ShowRefusal(const char* headerId, const char* contentId) override {
        if (PaloSceneManager::HasInstance()) FervoPopUpManager::ShowGenericError(headerId, contentId);
    }
    void LogScreenAction(const char* element, const char* screen) override {
        if (!RivoriTelemetryCoordinator::HasInstance()) return;
        RivoriTelemetryCoordinator::GetInstance()->LogScreenAction(element ? element : "", screen ? screen : "");
    }
    void LogCurrencyChange(int32_t kind, int32_t uId, int32_t value) override {
        if (!RivoriTelemetryCoordinator::HasInstance()) return;
        kelvstl::vector<CurrencyItem> items{CurrencyItem{kind, uId, value}};
        RivoriTelemetryCoordinator::GetInstance()->LogCurrencyChange(items, kInboxCurrencyReason, -1);
    }
    void LogEvent40020(int32_t amount, const char* text) override {
        if (!RivoriTelemetryCoordinator::HasInstance()) return;
        RivoriTelemetryCoordinator::GetInstance()->LogEvent40020(amount, kelvstl::string(text ? text : ""));
    }
    // The action report of a message the player took (event 60006, kind "inbox message", the
    // answer "accept"). A link in it ("T:<n>-URL:<link>") is reported without its query and
    // fragment, which may carry a claim token.
    void LogSocialPopupEvent(const char* text) override {
        if (!text || !RivoriTelemetryCoordinator::HasInstance()) return;
        RivoriTelemetryCoordinator::GetInstance()->LogViralPopupEvent(
            GetViralPopupTypeName(static_cast<int32_t>(SocialPopupType::InboxMsg)),
            GetViralPopupActionName(static_cast<int32_t>(ViralPopupAction::Accept)), InboxReportWithoutLinkQuery(text));
    }

private:
    static kelvstl::string InboxReportWithoutLinkQuery(const char* text) {
        kelvstl::string report(text);
        const size_t link = report.find("-URL:");
        if (link == kelvstl::string::npos) return report;
        const size_t cut = report.find_first_of("?#", link);
        if (cut != kelvstl::string::npos) report.resize(cut);
        return report;
    }

    static constexpr int32_t kInboxCurrencyReason = 16;
};

InboxTextsOfApplication gInboxTexts;

// The cloud save's reach into the screens and the social platform. The social platform has no
// connection on this system yet (its manager is a stand-in), so an identity is never adopted
// from the cloud: the player sees the network error, as with no connection.
class CloudSaveOfApplication : public CloudSave::ICloudSaveHost {
public:
    void ShowPopup(const CloudSave::CloudPopup& popup) override {
        if (!PaloSceneManager::HasInstance()) return;
        PaloGenericPopUpButtonInfo* buttons = PaloGenericPopUpButtonInfo::Create();
        buttons->SetYesButton(popup.mFirstButton, false, popup.mFirstIntention);
        buttons->SetNoButton(popup.mSecondButton, false, popup.mSecondIntention);
        PaloGenericPopUpInfo* info = PaloGenericPopUpInfo::Create();
        info->SetHeader(popup.mHeader, false);
        info->SetContent(popup.mContent, false);
        info->SetButtonInfo(buttons);
        info->mCallback = [](kelvstl::string intention) {
            if (CloudSave::CloudSaveManager::HasInstance())
                CloudSave::CloudSaveManager::GetInstance()->OnPopupIntention(intention.c_str());
        };
        PaloSceneManager::GetInstance()->ShowViewByName(kelvstl::string("Popup_SceneGeneric"), info);
    }
    bool IsConnected() override { return false; }
    bool IsLoggedInToSocialNetwork() override {
        return SocialNetworkWrapper::HasInstance() && SocialNetworkWrapper::GetInstance()->IsLoggedIn();
    }
    bool HasGameMode() override {
        RivoriCore::GameSession* session = UserProfile::HasInstance() ? UserProfile::GetInstance()->GetGameSession() : nullptr;
        return session && session->GetGameMode() != -1;
    }
    void LogProfileAction(int32_t place, int32_t platform, int32_t action) override {
        if (RivoriTelemetryCoordinator::HasInstance()) RivoriTelemetryCoordinator::GetInstance()->LogProfileAction(place, platform, action);
    }
};

CloudSaveOfApplication gCloudSaveHost;

// The store's products for the purchase flow: the product manager's current catalogue, where a
// product's number and its store item number are both its product index.
class StoreProductsOfApplication : public IStoreProducts {
public:
    bool FindProduct(int32_t productId, int32_t& number, int32_t& storeItemNumber) override {
        if (!ProductManager::GetInstance()->GetProduct(productId)) return false;
        number = productId;
        storeItemNumber = productId;
        return true;
    }
    bool InstallCatalog(const IPSP::StoreProductList* catalog) override { return ProductManager::GetInstance()->InstallCatalogue(catalog); }
    void InstallEmpty() override { ProductManager::GetInstance()->InstallEmpty(); }
};

StoreProductsOfApplication gStoreProducts;

// What the purchase outcomes show, log and save through the layers above the store.
class StoreOutcomeServicesOfApplication : public IStoreOutcomeServices {
public:
    void ShowPopup(const char* header, const kelvstl::string& content, bool contentIsText, uint32_t closeMessage) override {
        if (!PaloSceneManager::HasInstance()) return;
        PaloGenericPopUpButtonInfo* buttons = PaloGenericPopUpButtonInfo::Create();
        buttons->SetYesButton(kelvstl::string("STRID_CORE_GENERIC_OK"), false, kelvstl::string());
        buttons->SetNoButton(kelvstl::string(), false, kelvstl::string());
        PaloGenericPopUpInfo* info = PaloGenericPopUpInfo::Create();
        info->SetHeader(kelvstl::string(header), false);
        info->SetContent(content, contentIsText);
        info->SetButtonInfo(buttons);
        info->mCallback = [closeMessage](kelvstl::string) {
            if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(closeMessage, nullptr);
        };
        PaloSceneManager::GetInstance()->ShowViewByName(kelvstl::string("Popup_SceneGeneric"), info);
    }
    kelvstl::string GetLocalizedText(const kelvstl::string& id) override { return gInboxTexts.GetLocalizedText(id.c_str()); }
    void LogIapResult(int32_t outcome, const kelvstl::string& text) override {
        if (RivoriTelemetryCoordinator::HasInstance()) RivoriTelemetryCoordinator::GetInstance()->LogIapResult(outcome, text);
    }
    void LogCurrencyChange(const CurrencyItem* items, int32_t count, int32_t reason, int32_t value) override {
        if (!RivoriTelemetryCoordinator::HasInstance()) return;
        kelvstl::vector<CurrencyItem> list(items, items + count);
        RivoriTelemetryCoordinator::GetInstance()->LogCurrencyChange(list, reason, value);
    }
    void LogEvent40020(int32_t amount, const kelvstl::string& text) override {
        if (RivoriTelemetryCoordinator::HasInstance()) RivoriTelemetryCoordinator::GetInstance()->LogEvent40020(amount, text);
    }
    void QueueCoinPurchase(int32_t productIndex) override {
        if (Network::Analytics::AnalyticsCommandFactory::HasInstance())
            Network::Analytics::AnalyticsCommandFactory::GetInstance()->QueueCoinPurchase(productIndex);
    }
    void QueuePowerupRealMoneyPurchase(int32_t productIndex) override {
        if (Network::Analytics::AnalyticsCommandFactory::HasInstance())
            Network::Analytics::AnalyticsCommandFactory::GetInstance()->QueuePowerupRealMoneyPurchase(productIndex);
    }
    void SaveGameData() override {
        if (GameApplication* application = GameApplication::GetGameInstance()) application->WriteSaveGame();
    }
    float GetPortraitWidth() override { return static_cast<float>(Layout::GetPortraitWidth()); }
    void ShowRewards(PaloGenericRewardList* rewards) override {
        if (PaloSceneManager::HasInstance())
            PaloSceneManager::GetInstance()->ShowViewByName(kelvstl::string(PaloSceneGenericRewardsPopup::kViewName), rewards);
    }
    bool IsSplashShowing() override {
        return PaloSceneManager::HasInstance() && PaloSceneManager::GetInstance()->GetCurrentStateId() == "SplashState";
    }
    bool IsMainMenuShowing() override {
        if (!PaloSceneManager::HasInstance()) return false;
        const PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        return scenes->GetStateSwitchPhase() == 0 && scenes->GetCurrentStateId() == "MenuState";
    }
    int32_t GetDailyChallengeCost() override {
        if (!GoalManager::HasInstance()) return 0;
        for (const DailyChallengeStatus* status : GoalManager::GetInstance()->GetDailyChallengeStatuses()) {
            if (!status || status->mState == DailyChallengeStatus::kStateComplete) continue;
            if (!status->mChallenge) return 0;
            return status->mState == 0 ? status->mChallenge->mTryCost : status->mChallenge->mRetryCost;
        }
        return 0;
    }
    void LogEvent3738(const kelvstl::string& reason, int64_t endTime, int32_t activeCount) override {
        if (RivoriTelemetryCoordinator::HasInstance()) RivoriTelemetryCoordinator::GetInstance()->LogEvent3738(reason, endTime, activeCount);
    }
    void CancelGlobalRewardNotes() override { NotificationManager::GetInstance()->CancelGlobalRewardNotes(); }
    void ScheduleGlobalRewardNote(bool expiry, const kelvstl::string& rewardType, int64_t secondsFromNow) override {
        Brasq::LocalNotificationData note;
        const kelvstl::string alert = GetLocalizedText(GlobalRewardsManager::NoteTextId(expiry, rewardType));
        const kelvstl::string action = GetLocalizedText(kelvstl::string("STRID_CORE_TUTORIAL_PLAYTUTORIAL"));
        note.mAlertBody.assign(alert.data(), alert.size());
        note.mAlertAction.assign(action.data(), action.size());
        StdC::DateTime date;
        TimeManager::GetInstance()->GetNowDateTime(date);
        date.AddToField(StdC::DateTime::kFieldSecond, secondsFromNow);
        if (expiry) NotificationManager::GetInstance()->ScheduleGlobalRewardExpiryNote(note, date);
        else NotificationManager::GetInstance()->ScheduleGlobalRewardStartNote(note, date);
    }
};

StoreOutcomeServicesOfApplication gStoreOutcomeServices;

UpsightScreens gUpsightScreens;

using StartupManagers::Id;

constexpr const char kStaticContentHost[] = "https://static.vududa.invalid/";
constexpr uint32_t kMainHeapSize = 0x1000000;

Brasq::Module* CreateGameApplication(Allocator::ICoreAllocator* allocator, Brasq::ISystem*) {
    return Brasq::CreateObject<GameApplication>(allocator, "RivoriApp::GameApplication");
}

Messaging::Server* GameServer() { return GameFoundation::GameMessaging::GetServer(); }

// One step of a life-cycle handler: it acts on a manager that start-up made and is traced with
// its action, so that the order of the steps can be checked. A manager that is gone (or a
// handler run outside a start) is skipped rather than made again.
template <typename Action>
void ManagerStep(StartupManagers::Id manager, const char* action, Action act) {
    if (!StartupManagers::Exists(manager)) return;
    act();
    StartupManagers::Record(action, StartupManagers::GetName(manager));
}

} // namespace

void InstallStoreCallbacks(IPSP::OrbixIpspInterface* store) {
    namespace Store = StoreCallbacks;
    store->SetStoreCallback5(&Store::OnStoreCallback5);
    store->SetStoreCallback3(&Store::OnStoreCallback3);
    store->SetStoreCallback4(&Store::OnStoreCallback4);
    store->SetCatalogCallback(&Store::OnStoreCatalog);
    store->SetPurchaseResultCallback(&Store::OnPurchaseResult);
    store->SetStoreCallback6(&Store::OnStoreCallback6);
    store->SetStoreCallback7(&Store::OnMobileUserId);
    store->SetRestoredItemCallback(&Store::OnRestoredItem);
}

namespace {

// The atlas textures the first board frame draws from on every screen, in the order the board's
// views ask for them, each with the blend of the layer that binds it first (which decides whether
// its texture keeps alpha). Decoding them takes most of the board's load; they are decoded on
// workers from the end of the window's first frame, while the loading screen waits out its
// animation and its ticks, and uploaded in the spare time of the frames before the board (the
// loading screen's). Not before: on two processors their decodes took the processor time the
// window's drawing context and first frame wait for (the driver's load, the first screen), and
// the loading screen's waits leave them more time than they need. (The power-up row's atlas,
// small and drawn only where the screen has room for the row, is left to its view.)
struct FirstBoardTexture {
    const char* mName;
    int32_t mBlendKind;
};
constexpr FirstBoardTexture kFirstBoardTextures[] = {
    {"Atlas_MenuCommonAssets.png", kBlendAlpha},      {"Atlas_GameCommonAlpha.png", kBlendAlpha},
    {"Atlas_GameCommonAdditive.png", kBlendAdditive}, {"Atlas_GameBackgrounds.png", kBlendAlpha},
    {"Atlas_GameBitmapFonts.png", kBlendAlpha},
};
constexpr int kPrefetchThreads = 3;

irr::core::stringc FirstBoardTexturePath(const FirstBoardTexture& texture) {
    irr::core::stringc path;
    Atlas::GetTexturePath(path, texture.mName);
    return path;
}

// The sheets the window's first frames draw, decoded on workers from the start of the launch
// while the window and its drawing context are made (they need no GL; their upload does, and
// stays with their first draw): the loading screen's, which every launch shows first. The other
// common sheets (the popups', the level-up's) load at their first draw, so a decode of them here
// would be held untaken through every screen that shows none of them, as would one of the
// loading screen's battles and tournament panels, built only for the game mode that shows them.
// The names are the sheets' own (the view registry's); one renamed there is decoded where it is
// drawn, as before.
constexpr const char* kCommonSheetImages[] = {"PaloScenes/Common/BootUI.png"};
constexpr int kSheetDecodeThreads = 1;

void DecodeFirstScreenSheetsAhead() {
    kelvstl::string assets;
    IO::GetResourceFolderPath(assets);
    assets += "Assets/";
    std::vector<kelvstl::string> files;
    for (const char* name : kCommonSheetImages) files.push_back(assets + name);
    palo2d::ImageDecodeAhead::start(files, kSheetDecodeThreads);
}

void PrefetchFirstBoardTextures() {
    std::vector<std::string> files;
    for (const FirstBoardTexture& texture : kFirstBoardTextures) files.emplace_back(FirstBoardTexturePath(texture).c_str());
    Engine3D::ImagePrefetch::Start(files, kPrefetchThreads);
}

// An upload is started only when the frame still has the time the longest one so far took (the
// atlases are of a size; at least a third of the period, what one takes on the software
// renderer), so that the frame ends within its period and the window's pace holds.
constexpr double kFramePeriodMs = 1000.0 / 30.0;
size_t gNextBoardUpload = 0;
// Set at a launch that goes straight to the board: its atlases are asked for once the first frame
// is presented.
bool gBoardPrefetchDue = false;
double gLongestBoardUploadMs = kFramePeriodMs / 3.0;

// Uploads the next first-board atlas whose decode is done, when the frame begun at frameStartMs
// has the time for it. An atlas the board has taken already, or that was never prefetched (a
// launch on the splash), is passed over for good; one still decoding waits for a later frame.
void UploadFirstBoardTextureInSpareTime(double frameStartMs) {
    if (gNextBoardUpload >= std::size(kFirstBoardTextures)) return;
    const double startMs = StdC::LaunchClockNowMs();
    if (startMs - frameStartMs + gLongestBoardUploadMs >= kFramePeriodMs) return;
    while (gNextBoardUpload < std::size(kFirstBoardTextures)) {
        const FirstBoardTexture& texture = kFirstBoardTextures[gNextBoardUpload];
        const irr::core::stringc path = FirstBoardTexturePath(texture);
        if (!Engine3D::ImagePrefetch::IsPending(path)) {
            ++gNextBoardUpload;
            continue;
        }
        if (!Engine3D::ImagePrefetch::IsDecoded(path)) return;
        ++gNextBoardUpload;
        MeshManager::GetInstance()->PreloadAtlasTexture(path.c_str(), texture.mBlendKind);
        gLongestBoardUploadMs = std::max(gLongestBoardUploadMs, StdC::LaunchClockNowMs() - startMs);
        return;
    }
}

// Set with gBoardPrefetchDue: once the first board's atlases are up, the board's draw set-ups are
// made in the loading screen's frames (the GL programs and the software renderer's draw code,
// each made at the first draw with its set-up), so that the frames that load the views and start
// the board do not make them. The frame it runs in started at gFrameStartMs.
bool gBoardSetUpsDue = false;
double gFrameStartMs = 0.0;
// A set-up begun within the budget runs to its end: the frame leaves room for one more.
constexpr int32_t kSetUpsAheadBudgetMs = 6;

void PrepareBoardSetUpsInSpareTime() {
    if (!gBoardSetUpsDue || gNextBoardUpload < std::size(kFirstBoardTextures) || !MeshManager::HasInstance()) return;
    MeshManager* meshes = MeshManager::GetInstance();
    // The views have begun: their own draws are prepared as they load.
    if (meshes->GetFragmentCount() > 0 || meshes->AreSetUpsPreparedAhead()) {
        gBoardSetUpsDue = false;
        return;
    }
    if (StdC::LaunchClockNowMs() - gFrameStartMs + 2.0 * kSetUpsAheadBudgetMs >= kFramePeriodMs) return;
    meshes->PrepareSetUpsAhead(kSetUpsAheadBudgetMs);
    if (!meshes->AreSetUpsPreparedAhead()) return;
    // The board's text links the last programs the board's load would build (the still layers'
    // copy program went with the set-ups): with them made here, the load's compiles are over,
    // and the shader compiler's tables (6.5 MB on the software renderer) go before the board's
    // views, textures and first draw raise the heap to its peak, not after it.
    GraphicsDriver::PrepareTextPrograms();
    Brasq::ES2Renderer::ReleaseCompilerAtFrameEnd();
    gBoardSetUpsDue = false;
}

// The SDK's settings: the application's dictionary, except that the store checks purchase
// receipts with the game server whenever one is set (its command endpoint, as the command layer
// posts to it); without one the store grants nothing but the local sandbox's own receipts.
const char* GetSdkInfoString(const char* key) {
    if (const char* sandbox = StoreSandboxSetting(key)) return sandbox;
    // The sandbox's receipts are signed with this machine's key: a game server cannot check them.
    if (key && std::strcmp(key, Vanta::kVantaReceiptServerUrlSetting) == 0 && !StoreSandboxChosen()) {
        const kelvstl::string& host = NARC::BackendSettings::GetGameServerHost();
        if (!host.empty()) {
            thread_local std::string url;
            url = std::string("https://") + host.c_str() + NARC::AppEngineCommandSweeperImpl::kProcessPath;
            return url.c_str();
        }
    }
    return GetInfoPlistString(key);
}

} // namespace

void LaunchHook() {
    // Only a launch that goes straight to the board decodes its atlases ahead: one that opens on
    // the splash would hold them (26 MB of decoded images) through every front screen the player
    // visits first, and the board's loading screen decodes them when it comes.
    gNextBoardUpload = 0;
    gLongestBoardUploadMs = kFramePeriodMs / 3.0;
    DecodeFirstScreenSheetsAhead();
    gBoardPrefetchDue = !StartsOnSplash();
    gBoardSetUpsDue = gBoardPrefetchDue;
    Brasq::SetupLogFormatter();
    auto* configuration = static_cast<Brasq::IOSCoreConfiguration*>(
        Brasq::GetCoreConfiguration()->AsInterface(Brasq::kIIDIOSCoreConfiguration));
    if (configuration) {
        configuration->mRetinaDisplayEnabled = true;
        configuration->mOrientationMask = 1;
        configuration->mAutoRotate = true;
    }
    StartupManagers::Create(Id::OrbixIpspInterface);
    InstallStoreCallbacks(IPSP::OrbixIpspInterface::GetInstance());
    // The platform SDK reads the application's dictionary and must be listening before the
    // host announces the launch, which starts its components.
    Vanta::VantaInfoDictionary::setReader(&GetSdkInfoString);
    Vanta::VantaBaseCore::getInstance();
}

void RegisterGameModule() { GameApplication::RegisterModule(true); }

void TerminateHook() {
    Engine3D::ImagePrefetch::Clear();
    palo2d::ImageDecodeAhead::clear();
    StartupManagers::Destroy(Id::OrbixIpspInterface);
    // The SDK's game wrapper lives for the whole run; its records go at the program's very end.
    if (ZaziSP::ZaziSPWrapper::HasInstance()) ZaziSP::ZaziSPWrapper::GetInstance()->Shutdown();
    ZaziSP::ZaziSPWrapper::DestroyInstance();
    ZaziSP::ZaziSPWrapper::ReleaseAll();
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
    // The build decides which helper definitions and shop items are offered, from their first read.
    FervoHelperManager::SetNorthAmericaBuild(Layout::IsNorthAmericaBundle());
    if (!mWorker) mWorker = new DataFileWorker();
    // The player record reaches the platform and the screens through these from its first use.
    if (!mPlayerServices) mPlayerServices = new ApplicationPlayerServices();
    mPlatformSystem = system;
    if (system) system->SetKeepAwake(false);
    RegisterDataFiles();
    if (!RivoriBaseGameApplication::Init(system, info, allocator)) return false;
    StdC::MarkLaunchStep("graphics and resources ready");
    StartRecordAndSaveGame();
    StartServicesAndServerCommands();
    StartAudioAndNotifications();
    RegisterScreens();
    StartFirstScreens();
    mInitialised = true;
    StartupManagers::Create(Id::CrashReporterWrapper);
    char changelist[16];
    std::snprintf(changelist, sizeof(changelist), "%d", VersionManager::kBuildNumber);
    CrashReporterWrapper::GetInstance()->SetCustomKey(kCrashKeyChangelist, changelist);
    delete gUrlOpener;
    gUrlOpener = new ApplicationUrlOpener(this);
    StatsLinks::Get().mUrls = gUrlOpener;
    delete gTournamentTexts;
    gTournamentTexts = new TournamentTexts();
    OpenFirstScreen();
    StdC::MarkLaunchStep("first screen asked for");
    return true;
}

// The managers the player record needs, then the record itself.
void GameApplication::StartRecordAndSaveGame() {
    // The record queues its server commands from its first load on (a new player's mark, a
    // version change's unlock): the command layer must be there to take them, or they are lost
    // and the server's record stays behind the game's for good. Its start-up comes later.
    StartupManagers::Create(Id::CommandManager);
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
    StdC::MarkLaunchStep("save game loaded");
}

// The texts, the telemetry, the store's and the social network's providers, then the server
// commands: their factories, sweepers and first batch, the ads and the player's profile.
void GameApplication::StartServicesAndServerCommands() {
    CreateStringManager();
    SetInboxHost(&gInboxTexts);
    CloudSave::CloudSaveManager::SetHost(&gCloudSaveHost);
    for (Id id : {Id::LocStringManager, Id::InventoryRefundManager, Id::InboxManager, Id::FervoHelperManager,
                  Id::FinisherManager, Id::ShopItemManager, Id::AchievementToastManager}) {
        StartupManagers::Init(id);
    }
    StartupManagers::Create(Id::RivoriTelemetryCoordinator);
    RivoriTelemetryCoordinator::SetEventSink(&gTelemetryToSocialPlatform);
    SetSocialTelemetry(GetSocialTelemetryOfApplication());
    NARC::AppEngineCommandSweeperImpl::SetPostReport(GetGameServerPostReportOfApplication());
    RivoriTelemetryCoordinator::GetInstance()->LogStartupMilestone(RivoriTelemetryCoordinator::kMilestoneGameStartup);
    PaloSceneCoverFlow::ArmFirstMenuMilestone(true);
    // The store's products are what the purchase flow buys; a price reads as a number to sort.
    MoneyProductManager::SetPriceReader(&ParsePriceText);
    RivoriProduct::SetCoinPriceWriter([](int32_t coins) { return FormatShortNumber(coins, ShortNumberForm::kExact); });
    RivoriSPManager::SetStoreProducts(&gStoreProducts);
    // The social network's provider is chosen before anything makes its session.
    InstallSocialProviderFromEnvironment();
    // The social sandbox asks the player before every sign-in.
    InstallSocialSandboxSignIn();
    // The store's sandbox asks the player before every purchase.
    InstallStoreSandboxConfirmation();
    StartupManagers::Init(Id::RivoriSPManager);
    StartupManagers::Init(Id::OneInputTimeLimits);
    // Server commands: the manager, the three factories, the sweepers, the first commands and
    // the global rewards.
    StartupManagers::Init(Id::CommandManager);
    // No game server is built in: its host and an extra CA come from the operator's settings.
    NARC::BackendSettings::LoadFromEnvironment();
    // With a backend set, the first request asks for the server's end point.
    RivoriSPManager::GetInstance()->UpdateConnectionState();
    NARC::ValidateRivoriIdCommand::DeviceInfo device;
    if (mDevice) {
        device.mModel = mDevice->GetModel() ? mDevice->GetModel() : "";
        device.mPlatformVersion = mDevice->GetOsVersion() ? mDevice->GetOsVersion() : "";
    }
    device.mBundleId = Layout::GetRunningBundleId();
    NARC::ValidateRivoriIdCommand::SetDeviceInfo(device);
    // The record's labels name the reason of a grant in the telemetry's words.
    NARC::UpdatePlayerStatsCommand::SetReasonNamer(&GetTelemetryReasonName);
    // The analytics events carry the same names, the client's version and the store region's
    // product ids.
    Network::Analytics::AnalyticsCommandFactory::SetReasonNamer(&GetTelemetryReasonName);
    Network::Analytics::AnalyticsCommandFactory::SetAppVersion(GetClientVersionString());
    Network::Analytics::AnalyticsCommandFactory::SetProductIdKey(Layout::GetStoreProductIdKey());
    StartupManagers::Init(Id::AppEngineCommandFactory);
    StartupManagers::Init(Id::InboxCommandFactory);
    StartupManagers::Init(Id::AnalyticsCommandFactory);
    // The file-version sweeper's start runs the first hashing pass through the application.
    delete gFileHasher;
    gFileHasher = new ApplicationFileHasher(this);
    StartupManagers::Create(Id::CheckFileVersionsOnlySweeper);
    NARC::CheckFileVersionsOnlySweeper::GetInstance()->SetLocalFileHasher(gFileHasher);
    StartupManagers::Init(Id::CheckFileVersionsOnlySweeper);
    StartupManagers::Init(Id::AppEngineCommandSweeper);
    StartupManagers::Init(Id::InboxCommandSweeper);
    NARC::CommandManager* commands = NARC::CommandManager::GetInstance();
    // The commands saved at the last run come back first, with those posted and not answered.
    commands->LoadQueue();
    commands->CreateAndAddCommand(PlayerCommand::kValidateGenerateRivoriId);
    commands->CreateAndAddCommand(PlayerCommand::kGetDailyChallenge);
    StartupManagers::Init(Id::GlobalRewardsManager);
    // The first batch goes out at the first possible update.
    commands->SweepNow();
    StartupManagers::Init(Id::AdsManager);
    RivoriServiceMessageListener::SetServices(&gStoreOutcomeServices);
    mServiceListener.Register();
    StartupManagers::Record("register", "RivoriServiceMessageListener");
    StartupManagers::Create(Id::ClientCapabilitiesMgr);
    UpsightManager::SetScreens(&gUpsightScreens);
    StartupManagers::Init(Id::UpsightManager);
    if (Messaging::Server* server = GameServer()) server->MessageSend(kMsgStartupDone, nullptr);
    StartupManagers::Create(Id::UserProfile);
    StdC::MarkLaunchStep("server commands ready");
}

// The sound, the video player, navigation, the game's notes and the levels.
void GameApplication::StartAudioAndNotifications() {
    StartupManagers::Init(Id::AudioManager);
    StdC::MarkLaunchStep("audio ready");
    StartupManagers::Init(Id::VideoPlayer);
    StartupManagers::Init(Id::NavigationManager);
    // The game's notes go to the platform's module, which shows them on the desktop when due.
    NotificationManager::SetNotificationModule(mNotification);
    if (mNotification) StartupManagers::Init(Id::RivoriPushNotificationListener);
    StartupManagers::Init(Id::NotificationManager);
    StartupManagers::Create(Id::BubbleNotificationManager);
    StartupManagers::Create(Id::LevelingManager);
}

// Every screen's readers, before the first views are built, then the scene manager.
void GameApplication::RegisterScreens() {
    // The boot screens' classes come from the menu screens; their readers must be known before
    // the first views are built.
    (void)PaloSceneLoading::IsRegistered();
    PaloSceneLoading::SetBattleReader(&ReadBattleToLoad);
    (void)PaloSceneSplashView::IsRegistered();
    (void)PaloSceneFTUE::IsRegistered();
    // The main menu's, with the widgets nested in it, and the power-up selection's.
    (void)PaloSceneCoverFlow::IsRegistered();
    (void)PaloScenePowerUpSelection::IsRegistered();
    (void)PaloPowerUpSelectionPlayConsole::IsRegistered();
    (void)PaloPowerUpSelectionNoPowerUps::IsRegistered();
    (void)PaloPowerUpSelectionCoinAnim::IsRegistered();
    (void)PaloPowerUpSelectionSuggestedCombo::IsReaderRegistered();
    // So are the classes nested in the shared background's header.
    (void)PaloLayerMenuButton::IsRegistered();
    (void)PaloLayerLevelPurse::IsRegistered();
    (void)PaloLayerCoinsPurse::IsRegistered();
    // The mini menu behind the header's button and the settings screens it leads to.
    (void)SettingsScreenReadersRegistered();
    // And the battle widgets, which the battle scene files place by name.
    (void)BattleWidgetReadersRegistered();
    // And the bonus board's screens.
    (void)BonusScreenReadersRegistered();
    // And the end-of-game screens', which a finished game leaves for.
    (void)ResultsScreenReadersRegistered();
    // And the tournament screens, the main menu's tournament button among them.
    (void)TournamentWidgetReadersRegistered();
    // And the store's, which the coins purse and the shop buttons open.
    (void)StoreScreenReadersRegistered();
    // The daily-challenge panel (in the main menu), its loading layer and its result screen.
    (void)PaloLayerDailyChallengeView::IsRegistered();
    (void)PaloLayerDailyChallengeLoading::IsRegistered();
    (void)PaloSceneWrapDailyChallengeView::IsRegistered();
    StartupManagers::Init(Id::PaloSceneManager);
#if defined(VUDUDA_DEVELOPER_CHEATS)
    // The developer screens, registered in developer builds only.
    (void)RegisterDeveloperScreens();
#endif
    // The edit-profile screen's name entry types through the application's keyboards.
    PaloSceneEditProfile::SetKeyboards(mVirtualKeyboard, mPhysicalKeyboard);
    // The splash starts the purchase interface through the screens' helper.
    PaloSceneHelpers::SetPurchaseInterfaceStarter([] {
        if (GameApplication* game = GetGameInstance()) game->InitPurchaseInterface();
    });
    RegisterSceneAssetHost();
    StdC::MarkLaunchStep("scene manager ready");
}

// What the first screens hear and show: the popups, the social sign-in, the orientation, the
// cloud save, the director's in-game delegate, the root scene and the splash, and the ads.
void GameApplication::StartFirstScreens() {
    StartupManagers::Init(Id::ViralPopupManager);
    // The screens' login and guest requests have their answer from here on; the posts format
    // their texts through the one checked formatter.
    SocialNetworkWrapper::SetTemplateFormatter(&FormatCheckedTemplate);
    FacebookManager::GetInstance()->Init();
    // The error popups asked for by message (a failed login, a lost connection, the download
    // server) are heard from the first screen on, not only once some screen has shown one.
    StartupManagers::Init(Id::FervoPopUpManager);
    if (mDevice) {
        mDevice->AddOrientationListener(this);
        if (mDisplay) mDisplay->SetOrientationAnimation(true, 0.3f);
        OnDeviceOrientationChanged(mDevice, mDevice->GetDeviceOrientation());
    }
    RivoriTelemetryCoordinator::GetInstance()->LogStartupMilestone(RivoriTelemetryCoordinator::kMilestoneGameInitDone);
    StartupManagers::Init(Id::CloudSaveManager);
    if (palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance()) {
        director->purgeCachedData();
        director->setIngameDelegate(this);
    }
    // The screens are drawn over the board: the scene manager's root scene is the director's
    // running scene from here on.
    PaloSceneManager::GetInstance()->RunRootScene();
    // The tutorial's flows start from the first screen on.
    Scripting::RegisterTutorialFlowRules(Scripting::FTUEManager::Get());
    if (StartsOnSplash()) PaloSceneManager::GetInstance()->ChangeScene(PaloSceneSplashView::kViewName, false);
    // The rewarded videos' network is chosen before it starts.
    InstallAdsSandboxFromEnvironment();
    StartupManagers::Init(Id::SuperSonicAdj);
}

namespace {

GameApplication::FirstGameControls gFirstGameControls = GameApplication::FirstGameControls::kSetting;

} // namespace

void GameApplication::SetFirstGameControls(FirstGameControls controls) { gFirstGameControls = controls; }

GameApplication::FirstGameControls GameApplication::GetFirstGameControls() { return gFirstGameControls; }

namespace {
std::string gRecordFile;
std::string gWatchRecord;
bool gOpensBootScreens = true;
GameApplication::FirstGameSetUp gFirstGameSetUp = nullptr;
} // namespace

static bool StartsOnSplash() { return gOpensBootScreens && gWatchRecord.empty(); }

void GameApplication::SetOpensBootScreens(bool open) { gOpensBootScreens = open; }
bool GameApplication::OpensBootScreens() { return gOpensBootScreens; }
void GameApplication::SetFirstGameSetUp(FirstGameSetUp setUp) { gFirstGameSetUp = setUp; }

void GameApplication::SetRecordFile(const std::string& path) { gRecordFile = path; }
const std::string& GameApplication::GetRecordFile() { return gRecordFile; }
void GameApplication::SetWatchRecord(const std::string& text) { gWatchRecord = text; }

namespace {

// Each damaged save the profile set aside at the start is said on the standard error, with the name it
// is kept under and what was loaded in its place: no menu shows it yet.
void ReportSetAsideFiles() {
    if (!UserProfile::HasInstance()) return;
    size_t reported = 0;
    const std::vector<UserProfile::SetAsideFile>& files = UserProfile::GetInstance()->GetSetAsideFiles();
    while (reported < files.size()) {
        const UserProfile::SetAsideFile& file = files[reported++];
        kelvstl::string name;
        Zazi::StdC::ConvertToUtf8(name, file.mContainer.c_str());
        name += ".json";
        // A damaged last good copy follows its save in the list.
        const UserProfile::SetAsideFile* previous = nullptr;
        if (reported < files.size() && files[reported].mContainer == file.mContainer) previous = &files[reported++];
        if (file.mFellBack) {
            std::fprintf(stderr, "vududa: the saved %s did not read: it is kept aside as %s, and its last good copy was loaded\n",
                         name.c_str(), file.mPath.c_str());
        } else if (previous) {
            std::fprintf(stderr, "vududa: the saved %s and its last good copy did not read: progress starts afresh, "
                                 "and they are kept aside as %s and %s\n",
                         name.c_str(), file.mPath.c_str(), previous->mPath.c_str());
        } else {
            std::fprintf(stderr, "vududa: the saved %s did not read: it starts afresh, and the damaged file is kept aside as %s\n",
                         name.c_str(), file.mPath.c_str());
        }
    }
}

} // namespace

void GameApplication::OpenFirstScreen() {
    ReportSetAsideFiles();
    // The player's control setting (the mini menu and the options screen write it) chooses swipe
    // or one-touch play; the command line's choice goes before it.
    bool swipe = false;
    switch (gFirstGameControls) {
    case FirstGameControls::kSwipe: swipe = true; break;
    case FirstGameControls::kOneTouch: swipe = false; break;
    case FirstGameControls::kSetting:
        swipe = UserProfile::GetInstance()->IsSwipeControlsEnabled();
        break;
    }
    VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    session->SetGameMode(VududaDezor::FervoGameSession::kGameModeSinglePlayer);
    session->SetUsingOneInput(!swipe);
    if (gFirstGameSetUp) gFirstGameSetUp(*session);
    // A recorded game to watch goes where a fetched one is kept, and is set up as one.
    if (!gWatchRecord.empty()) {
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        if (store && !store->GetRoot(u"LoadedGameData"))
            store->AddContainer(new JsonSettingsStore::Container(u"{}", u"LoadedGameData"));
        if (!store || !store->SetString(u"LoadedGameData.gameData", gWatchRecord.c_str()) ||
            !LoadedGameStarter::Start(*session)) {
            // A record that names a power-up or finisher this version lacks: the window ends
            // with a failure rather than playing a game nobody asked for.
            std::fprintf(stderr, "vududa: --watch: the file is not a recorded game this version can play\n");
            session->SetGameMode(VududaDezor::FervoGameSession::kGameModeSinglePlayer);
            if (mPlatformSystem) mPlatformSystem->Quit(1);
            return;
        }
    }
    // With the boot screens, the splash screen's way out starts the game through the loading
    // screen; a watched game goes through the loading screen at once, which stands in the window
    // while the board's views load (the window would show only its clear colour otherwise).
    if (StartsOnSplash()) return;
    if (!gWatchRecord.empty()) {
        if (Messaging::Server* server = GameServer()) server->MessageSend(PaloSceneManager::kMsgShowGameScene, nullptr);
        return;
    }
    PaloSceneManager::GetInstance()->EnteredGameplayWithoutSwitch();
    if (Messaging::Server* server = GameServer()) server->MessagePost(GameAppFSM::kMsgLoadedIntoGame);
}

uint64_t GameApplication::Update() { return UpdateAt(GetTime() / 1000000u); }

uint64_t GameApplication::UpdateAt(uint64_t nowMs) {
    const double frameStartMs = StdC::LaunchClockNowMs();
    gFrameStartMs = frameStartMs;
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
    // The one draw of the frame: the director runs its scheduler, clears, has the states update
    // and draw the board (UpdateStateMachine) and draws its scene over it; then the frame is
    // presented.
    if (palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance()) director->mainLoop();
    if (mDisplay) mDisplay->EndRender();
    StdC::MarkLaunchStep("first frame presented");
    if (StdC::GetLaunchStepTime(StdC::kLaunchStepBoardDrawn) >= 0.0 &&
        StdC::GetLaunchStepTime(StdC::kLaunchStepBoardShown) < 0.0) {
        StdC::MarkLaunchStep(StdC::kLaunchStepBoardShown);
    }
    if (Messaging::Server* server = GameServer()) server->ProcessQueue();
    // The engine's server exists while a game runs; what was posted to it waits for this.
    if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) engine->ProcessQueue();
    // What the frame granted is on the disk before the next frame: a run that ends then starts
    // again with it, as the header showed it.
    if (UserProfile::HasInstance()) {
        NetworkUserProfile* record = UserProfile::GetInstance()->GetNetworkUserProfile();
        if (record && !record->SaveGrants()) ZAZI_TRACE(Trace::kTraceKindTrace, "GameApplication", 0, "A grant could not be saved");
    }
    // A finished hashing pass is recorded here, on the main thread that owns the data store; taking the
    // results is the only check, so a frame locks the worker once.
    ApplyLocalFileHashes();
    // The platform SDK's timers (its stores' debounced saves, its log-file check) run here, on
    // the main thread.
    Vanta::VantaMainRunLoop::runDueTimers();
    // The network library's update table: its connection follow-up and, when the library was
    // started with it, the UPnP client's discovery. Empty while the game is offline.
    Net::NetHub::RunUpdaters();
    // The ads manager makes its video-ad adapter on first use; the frame asks for it every time.
    StartupManagers::Create(Id::AdsManager);
    Ads::AdsManager::GetInstance()->GetVideoAdAdapter();
    if (gBoardPrefetchDue) {
        gBoardPrefetchDue = false;
        PrefetchFirstBoardTextures();
    }
    UploadFirstBoardTextureInSpareTime(frameStartMs);
    mLastFrameTime = nowMs;
    return nowMs;
}

void GameApplication::FixedUpdate(uint64_t, uint64_t) { ++mFixedUpdates; }

void GameApplication::UpdateStateMachine() {
    if (mStateMachine) {
        mStateMachine->Update(static_cast<int32_t>(static_cast<uint32_t>(mCurrentTime)),
                              static_cast<int32_t>(static_cast<uint32_t>(mFrameDelta)));
    }
    // Where the board draws, under the UI engine's scene.
    PrepareBoardSetUpsInSpareTime();
}

void GameApplication::Shutdown() {
    if (!IsInitialised()) return;
    if (StatsLinks::Get().mUrls == gUrlOpener) StatsLinks::Get().mUrls = nullptr;
    delete gUrlOpener;
    gUrlOpener = nullptr;
    delete gTournamentTexts;
    gTournamentTexts = nullptr;
    if (mWorker && !mWorker->Stop(kWorkerJoinTimeoutMs)) {
        ZAZI_TRACE(2, "Game", 0, "GameApplication: the data-file worker did not end in time; left to finish alone");
    }
    // Each manager is stopped only when it exists: none is created only to be stopped.
    StartupManagers::Shutdown(Id::CloudSaveManager);
    ManagerStep(Id::RivoriTelemetryCoordinator, "event 20000", [] { RivoriTelemetryCoordinator::GetInstance()->LogEvent20000(); });
    StartupManagers::Shutdown(Id::OrbixIpspInterface);
    // The analytics events still waiting are kept while the data store is there to keep them.
    StartupManagers::Shutdown(Id::AnalyticsCommandSweeper);
    if (mDevice) mDevice->RemoveOrientationListener(this);
    if (FacebookManager::HasInstance()) FacebookManager::DestroyInstance();
    // A flow still running lets go of its screens before they go.
    Scripting::FTUEManager::Get().ClearRules();
    for (Id id : {Id::AdsManager, Id::BattleTierManager, Id::PaloSceneManager, Id::ViralPopupManager,
                  Id::GlobalRewardsManager}) {
        StartupManagers::Shutdown(id);
    }
    StartupManagers::Destroy(Id::VersionManager);
    // The keyboard modules go back to the module manager after this.
    PaloSceneEditProfile::SetKeyboards(nullptr, nullptr);
    for (Id id : {Id::VideoPlayer, Id::AudioManager, Id::NavigationManager, Id::RivoriSPManager, Id::BonusFervoManager}) {
        StartupManagers::Shutdown(id);
    }
    mServiceListener.Unregister();
    StartupManagers::Record("unregister", "RivoriServiceMessageListener");
    if (mNotification) StartupManagers::Shutdown(Id::RivoriPushNotificationListener);
    // The module goes back to the platform below.
    NotificationManager::SetNotificationModule(nullptr);
    UpsightManager::SetScreens(nullptr);
    for (Id id : {Id::TimeManager, Id::AchievementToastManager, Id::LocStringManager}) StartupManagers::Shutdown(id);
    RivoriBaseGameApplication::Shutdown();
    ProfileGameSession::Detach();
    delete mPlayerServices;
    mPlayerServices = nullptr;
    if (NARC::CheckFileVersionsOnlySweeper::HasInstance()) {
        NARC::CheckFileVersionsOnlySweeper::GetInstance()->SetLocalFileHasher(nullptr);
    }
    delete gFileHasher;
    gFileHasher = nullptr;
    if (RivoriTelemetryCoordinator::GetEventSink() == &gTelemetryToSocialPlatform) RivoriTelemetryCoordinator::SetEventSink(nullptr);
    if (GetSocialTelemetry() == GetSocialTelemetryOfApplication()) SetSocialTelemetry(nullptr);
    if (NARC::AppEngineCommandSweeperImpl::GetPostReport() == GetGameServerPostReportOfApplication()) {
        NARC::AppEngineCommandSweeperImpl::SetPostReport(nullptr);
    }
    if (&GetInboxHost() == &gInboxTexts) SetInboxHost(nullptr);
    CloudSave::CloudSaveManager::SetHost(nullptr);
    mInitialised = false;
}

void GameApplication::DestroySingletons() {
    RivoriBaseGameApplication::DestroySingletons();
    // Absent managers are skipped: none is created only to be deleted.
    for (Id id : {Id::CommandManager, Id::NotificationManager, Id::BubbleNotificationManager, Id::AudioInteruptHandler,
                  Id::RivoriSPManager, Id::VertexBufferManager, Id::ParticlePool, Id::MinoRenderResources,
                  Id::UserProfile, Id::OneInputTimeLimits, Id::NavigationManager, Id::ProductManager,
                  Id::RivoriTelemetryCoordinator, Id::RivoriPushNotificationListener, Id::TimeManager,
                  Id::SinglePlayerLeaderboardManager, Id::JsonSettingsStore, Id::SocialNetworkWrapper, Id::FacebookManager,
                  Id::AdsManager, Id::IrrlichtLoadingManager, Id::FervoPopUpManager, Id::DiskSpaceChecker,
                  Id::ClientCapabilitiesMgr, Id::FervoHelperManager, Id::FinisherManager,
                  Id::GoalManager, Id::StatsManager, Id::PrizeManager, Id::ProfilePicManager, Id::InboxManager,
                  Id::LevelingManager, Id::PlayerWalletCounters, Id::ShopItemManager, Id::LocStringManager,
                  Id::VersionManager, Id::AnalyticsCommandSweeper, Id::AppEngineCommandSweeper, Id::InboxCommandSweeper,
                  Id::AnalyticsCommandFactory, Id::AppEngineCommandFactory, Id::InboxCommandFactory,
                  Id::CheckFileVersionsOnlySweeper, Id::GlobalRewardsManager, Id::ClientFileDownloader,
                  Id::CloudSaveManager, Id::ViralPopupManager, Id::PaloSceneManager, Id::UpsightManager,
                  Id::AudioManager, Id::VideoPlayer, Id::SuperSonicAdj, Id::CrashReporterWrapper, Id::BattleTierManager,
                  Id::BattleLeaderBoardManager, Id::DailyBattleQuestManager, Id::InventoryRefundManager,
                  Id::AchievementToastManager, Id::BonusFervoManager}) {
        StartupManagers::Destroy(id);
    }
}

void GameApplication::NotifyAudioSessionChanged() {
    if (StartupManagers::Exists(Id::AudioManager)) AudioManager::GetInstance()->NotifyAudioSessionChanged();
}

void GameApplication::LogBalances() {
    if (!StartupManagers::Exists(Id::UserProfile)) return;
    NetworkUserProfile* record = UserProfile::GetInstance()->GetNetworkUserProfile();
    RivoriTelemetryCoordinator* telemetry = RivoriTelemetryCoordinator::GetInstance();
    telemetry->LogEvent40022(record->CoinCount());
    telemetry->LogEvent70010(RivoriTelemetryCoordinator::GetPlayerXp(*record), record->GetLevelIndex());
}

void GameApplication::OnBecomeActive() {
    NotifyAudioSessionChanged();
    ManagerStep(Id::InventoryRefundManager, "closed manually 0",
                [] { InventoryRefundManager::GetInstance()->SetAppClosedManually(false); });
    ManagerStep(Id::RivoriTelemetryCoordinator, "refresh first run",
                [] { RivoriTelemetryCoordinator::GetInstance()->RefreshFirstRunFlag(); });
    RivoriBaseGameApplication::OnBecomeActive();
    ManagerStep(Id::FacebookManager, "friends telemetry",
                [] { FacebookManager::GetInstance()->LogFriendsTelemetry(); });
    // The command, analytics and telemetry steps wait for the purchase interface's start.
    if (mPurchaseInterfaceReady) {
        ManagerStep(Id::CommandManager, "resume sweepers", [] { NARC::CommandManager::GetInstance()->OnResume(); });
        ManagerStep(Id::AnalyticsCommandFactory, "queue session start",
                    [] { Network::Analytics::AnalyticsCommandFactory::GetInstance()->QueueSessionStart(); });
        ManagerStep(Id::RivoriTelemetryCoordinator, "active events", [] {
            LogBalances();
            // The connection as the command manager's resume has just checked it.
            const bool online = StartupManagers::Exists(Id::CommandManager) && NARC::CommandManager::GetInstance()->mOnline;
            RivoriTelemetryCoordinator::GetInstance()->LogServerConnectionState(online);
        });
    }
    // Energy refilled while the application was away shows at once, not at the next tick.
    ManagerStep(Id::UserProfile, "refresh timed state", [] { UserProfile::GetInstance()->RefreshTimedState(); });
    ManagerStep(Id::VersionManager, "check versions", [] { VersionManager::GetInstance()->CheckVersions(); });
    ManagerStep(Id::PaloSceneManager, "resume", [] { PaloSceneManager::GetInstance()->OnApplicationResume(); });
}

void GameApplication::OnResignActive() {
    RivoriBaseGameApplication::OnResignActive();
    ManagerStep(Id::InventoryRefundManager, "closed manually 1",
                [] { InventoryRefundManager::GetInstance()->SetAppClosedManually(true); });
    ManagerStep(Id::CommandManager, "pause sweepers", [] { NARC::CommandManager::GetInstance()->OnPause(); });
    // The time manager announces a change of its synchronised state when it happens, so no
    // change waits here to be sent.
    ManagerStep(Id::PaloSceneManager, "pause", [] { PaloSceneManager::GetInstance()->OnApplicationPause(); });
}

void GameApplication::OnEnterBackground() {
    mBackground = true;
    ManagerStep(Id::RivoriSPManager, "background", [] { RivoriSPManager::GetInstance()->OnEnterBackground(); });
    RivoriBaseGameApplication::OnEnterBackground();
    ManagerStep(Id::CommandManager, "background sweepers", [] { NARC::CommandManager::GetInstance()->OnBackground(); });
    // The game in play saved itself into the tree as the application became inactive; a player
    // who does not come back finds it in the file.
    WriteSaveGame();
}

void GameApplication::OnEnterForeground() {
    mBackground = false;
    ManagerStep(Id::RivoriSPManager, "foreground", [] { RivoriSPManager::GetInstance()->OnEnterForeground(); });
    RivoriBaseGameApplication::OnEnterForeground();
    NotifyAudioSessionChanged();
    // The file-version sweeper's hook starts a new hashing pass.
    ManagerStep(Id::CommandManager, "foreground sweepers", [] { NARC::CommandManager::GetInstance()->OnForeground(); });
    ManagerStep(Id::RivoriTelemetryCoordinator, "resume event", [] { RivoriTelemetryCoordinator::GetInstance()->LogResume(); });
    if (Messaging::Server* server = GameServer()) server->MessageSend(RivoriServiceMessageListener::kMsgRestorePopupRequest, nullptr);
    const bool onShop = StartupManagers::Exists(Id::PaloSceneManager) &&
                        PaloSceneManager::GetInstance()->GetCurrentSceneName() == kShopViewName;
    if (onShop) ManagerStep(Id::RivoriSPManager, "refresh catalog", [] { RivoriSPManager::GetInstance()->RefreshStoreCatalog(); });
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
    const int32_t* version = VersionManager::kOwnVersion;
    std::snprintf(text, sizeof(text), "%d.%d.%d", version[0], version[1], version[2]);
    return kelvstl::string(text);
}

kelvstl::string GameApplication::FormatAppVersion() {
    char text[32];
    const int32_t* version = VersionManager::kOwnVersion;
    std::snprintf(text, sizeof(text), "%i.%i.%i", version[0], version[1], version[2]);
    return kelvstl::string(text);
}

kelvstl::string GameApplication::GetFullVersionString() { return VersionManager::GetBuildVersionString(); }

bool GameApplication::OpenUrl(const char* url) {
    // The launcher passes only safe links to the desktop's opener, never through a shell.
    const int32_t answer = mWebBrowserLauncher && url ? mWebBrowserLauncher->OpenUrl(url) : 1;
    if (answer != 0) {
        ZAZI_TRACE(2, "Game", 0, "GameApplication: no web browser opened the link");
        // The player tapped a link: the failure is said on screen, not only in the log, with the
        // address to open some other way (the game has no setting that would help).
        if (PaloSceneManager::HasInstance()) FervoPopUpManager::ShowLinkNotOpenedPopup(url);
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
    const char* storeLink = std::getenv(VersionManager::kStoreLinkVariable);
    settings.mDefaultStoreLink = storeLink ? storeLink : "";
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

void GameApplication::SetFilesFolder() { IO::SetStorageSubfolder(kFilesFolder); }

void GameApplication::RegisterCheats() {
    RivoriBaseGameApplication::RegisterCheats();
#if defined(VUDUDA_DEVELOPER_CHEATS)
    RegisterDebugCheats();
#endif
}

const char16_t* GameApplication::GetImagesSizeFolder() { return u""; }

const char16_t* GameApplication::GetMeshesDatabaseName() {
    // The package of meshes and atlas descriptions made for the display's screen class.
    static kelvstl::string16 name;
    name = GetMeshesFileName();
    return name.c_str();
}

void GameApplication::LoadSaveGame() {
    StartupManagers::Record("load", "SaveGame");
    // A save that does not load leaves the profile as the data files gave it.
    if (!mSaveSystem || mSaveSystem->Load(u"ROOT", false) != 1) return;
    UserProfile* profile = UserProfile::GetInstance();
    profile->LoadPlayerContainers();
    StartupManagers::Record("reload from save", "UserProfile");
    profile->ReapplyShareUsageData();
    // A game left in an earlier run (the window closed, the main menu, a crash) stays left: the
    // session's resume flag stays clear, and the next game, a new one, consumes the save.
}

void GameApplication::CreateStringManager() {
    RivoriBaseGameApplication::CreateStringManager();
    // The device's language on the first launch, the stored one afterwards.
    InitGameLanguage(mDevice ? mDevice->GetLanguage() : nullptr);
}

void GameApplication::InitPurchaseInterface() {
    // The splash asks for it at each of its steps after the age gate; it starts once.
    if (mPurchaseInterfaceReady) return;
    StartupManagers::Init(Id::OrbixIpspInterface);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store->HasKey(u"DeviceSettings.ArePushNotesEnabled")) store->SetBool(u"DeviceSettings.ArePushNotesEnabled", true);
    KillSwitches::GetInstance()->ClearMaintenanceModes();
    StartupManagers::Init(Id::BonusFervoManager);
    StartupManagers::Init(Id::AnalyticsCommandSweeper);
    Network::Analytics::AnalyticsCommandFactory::GetInstance()->QueueSessionStart();
    // Launch telemetry: the session and the milestones held back, the balances, the connection
    // as checked now, and the helper snapshot.
    RivoriTelemetryCoordinator* telemetry = RivoriTelemetryCoordinator::GetInstance();
    telemetry->LogLaunch();
    LogBalances();
    NARC::CommandManager* commands = NARC::CommandManager::GetInstance();
    commands->RefreshNetworkState();
    telemetry->LogServerConnectionState(commands->mOnline);
    telemetry->LogEvent3736();
    RivoriSPManager::GetInstance()->RefreshStoreCatalog();
    mPurchaseInterfaceReady = true;
}

} // namespace Zazi::RivoriApp
