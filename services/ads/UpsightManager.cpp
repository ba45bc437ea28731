/*
 * Decides when marketing content is shown and carries out what that content hands back.
 * HandleMessage turns game messages into state flags and placement requests; the screen functions
 * choose a placement name, and ShowPlacement applies the common gates before asking the
 * implementation from UpsightImplHolder. In the other direction, OnRewardUnlocked credits prizes
 * from the shop settings, and HandleOpenUrl follows links into the store, the prize page or a
 * lobby. Init must have found the message server before any message arrives, and OnContentClosed
 * must follow shown content before another placement can pass.
 */
#include "services/ads/UpsightManager.h"

#include "services/ads/UpsightImpl.h"
#include "services/social/RivoriSPManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include "app/TextFormatting.h"
#include "app/UtilityFunctions.h"
#include "data/json/JsonUtil.h"
#include "data/json/JsonDomNode.h"
#include "data/json/OutsideAmount.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/player/WebLinks.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "sdk/bridge/MTXBridge.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace Zazi::RivoriApp {

namespace {

namespace JsonUtil = GameFoundation::JsonUtil;

// Not owned. While it is null, popups count as closed, the main lobby asks for no content, lobby
// links do nothing and rewards are credited without being shown.
IUpsightScreens* sUpsightScreens = nullptr;

// Heard and left alone: the manager only keeps its place on these.
constexpr uint32_t kQuietIds[] = {11, 55, 109, 207, 247, 249, 337, 344, 345, 630};
// Any of these ends the social dialog state that kMsgSocialDialogOpened began.
constexpr uint32_t kSocialResults[] = {674, 675, 678, 679, 680, 683, 685, 686, 689, 690};
constexpr uint32_t kHandledIds[] = {UpsightManager::kMsgEnteredBackground, UpsightManager::kMsgWillEnterForeground,
                                    UpsightManager::kMsgPurchaseSucceeded, UpsightManager::kMsgPurchaseFailed,
                                    UpsightManager::kMsgScreenEntered, UpsightManager::kMsgSocialDialogOpened,
                                    UpsightManager::kMsgAdVisibility, UpsightManager::kMsgStoreClosed,
                                    UpsightManager::kMsgVideoStarted, UpsightManager::kMsgVideoEnded};

// Unlock items that open the lobbies a link may lead to.
constexpr int32_t kUnlockTournaments = 1110;
constexpr int32_t kUnlockBattles = 1123;
constexpr int32_t kUnlockBonusBoard = 1155;

// An absent switch reads as false. A placement without a kill switch is therefore allowed, while
// the whole feature stays off until its enable flag is set.
bool UpsightFlag(const std::string& key) {
    bool value = false;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance()) store->TryGetBool(key.c_str(), value);
    return value;
}

int32_t UpsightInt(const char* key, int32_t absent) {
    int32_t value = absent;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance()) store->ReadField(key, INT32_MIN, INT32_MAX, value);
    return value;
}

bool UpsightOnline() {
    // The link may be unset, which counts as offline.
    const bool* online = StatsLinks::Get().mCommandManagerOnline;
    return online && *online;
}

// The text after the prefix when the link starts with it byte for byte.
bool After(const char* url, const char* prefix, const char** rest) {
    const size_t length = std::strlen(prefix);
    // The output pointer is written only on a match, so the caller must not use it after false.
    if (std::strncmp(url, prefix, length) != 0) return false;
    *rest = url + length;
    return true;
}

// Link targets ignore case, unlike the prefixes in front of them: "upsight/store/COINS" is
// accepted, "Upsight/store/coins" is not.
bool Same(const char* text, const char* target) { return strcasecmp(text, target) == 0; }

int32_t PrizeKindOf(const kelvstl::string& type) {
    // The position in this table is the kind number that BoundedAmount and the switch in
    // OnRewardUnlocked use, so reordering it would pay out the wrong currency. New names belong at
    // the end, with the loop's bound raised to match.
    static constexpr const char* kKinds[] = {"coins", "spins", "time", "unlock", "helperUses", "energy", "energyMax", "energyRecharge"};
    for (int32_t i = 0; i < 8; ++i) {
        if (type == kKinds[i]) return i;
    }
    return -1;
}

// Amounts from the content's data pass the amount rule of their kind; one it refuses is none.
int32_t BoundedAmount(int64_t amount, int32_t prizeKind) {
    const Json::OutsideAmount::Kind kind = prizeKind == 0   ? Json::OutsideAmount::Kind::kCoins
                                     : prizeKind == 1 ? Json::OutsideAmount::Kind::kSpins
                                     : prizeKind == 4 ? Json::OutsideAmount::Kind::kHelperUses
                                     : prizeKind >= 5 ? Json::OutsideAmount::Kind::kEnergy
                                                      : Json::OutsideAmount::Kind::kCoins;
    // Starts at 0 and the result of Gain is ignored, so a caller sees a refused amount as nothing
    // to grant.
    int32_t granted = 0;
    Json::OutsideAmount::Gain(amount, kind, granted, "marketing reward");
    return granted;
}

} // namespace

MarketingLink::Kind MarketingLink::Read(const char* url) {
    const char* rest = nullptr;
    if (!url || !After(url, UpsightManager::kScheme, &rest)) return kNone;
    const char* target = nullptr;
    // The longer prefixes have to be tried before the plain "upsight/". Otherwise
    // "upsight/store/coins" would be compared as the target "store/coins" and match nothing.
    if (After(rest, "upsight/store/", &target)) {
        if (Same(target, "coins")) return kStoreCoins;
        if (Same(target, "spins")) return kStoreSpins;
        if (Same(target, "combos")) return kStoreCombos;
        return kNone;
    }
    // Whatever follows this prefix is ignored; the page's address comes from the settings.
    if (After(rest, "upsight/prizelogic/", &target)) return kPrizeLogic;
    if (After(rest, "upsight/", &target)) {
        if (Same(target, "tournamentsLobby")) return kTournamentsLobby;
        if (Same(target, "battlesLobby")) return kBattlesLobby;
        if (Same(target, "bonusFervoBoard")) return kBonusBoard;
    }
    return kNone;
}

void UpsightManager::SetScreens(IUpsightScreens* screens) { sUpsightScreens = screens; }

UpsightManager::~UpsightManager() {
    // Handlers exist only after a successful Init. The same three lists are used for adding and
    // removing, so an id added to one of them is covered in both places.
    if (!mListening) return;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (uint32_t id : kHandledIds) server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
        for (uint32_t id : kSocialResults) server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
        for (uint32_t id : kQuietIds) server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
}

void UpsightManager::Init() {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    // Without a server mListening stays false, so Init can be called again later; once listening,
    // a further call does not add the handlers twice.
    if (mListening || !server) return;
    for (uint32_t id : kHandledIds) server->AddHandler(this, id, false, 0);
    for (uint32_t id : kSocialResults) server->AddHandler(this, id, false, 0);
    for (uint32_t id : kQuietIds) server->AddHandler(this, id, false, 0);
    mListening = true;
}

void UpsightManager::Send(uint32_t id, void* data) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, data);
}

bool UpsightManager::IsPopupOpen() const { return sUpsightScreens && sUpsightScreens->IsPopupOpen(); }

// Returns false for every message, including the ones acted on here.
bool UpsightManager::HandleMessage(unsigned int id, void* data) {
    for (uint32_t result : kSocialResults) {
        if (id == result) mSocialDialogOpen = false;
    }
    switch (id) {
    // The decision is taken on the way into the background, from what was on screen then, and is
    // only read on the way back.
    case kMsgEnteredBackground: DecideResumePlacement(); break;
    case kMsgWillEnterForeground:
        if (mResumePlacementAllowed) ShowPlacement("game_resume", true);
        break;
    case kMsgPurchaseSucceeded:
    case kMsgPurchaseFailed: {
        if (!IsEnabled()) break;
        // The payload is cast without a type check, so senders of these two messages must pass a
        // transaction or null. Null is reported as an empty product with price 0.
        const auto* transaction = static_cast<const Vanta::MTX::MTXTransactionBridge*>(data);
        const std::string sku = transaction ? transaction->getItemSku() : std::string();
        const double price = transaction ? transaction->getPriceDecimal() : 0.0;
        if (id == kMsgPurchaseSucceeded) {
            // Remembers a purchase until the store closes. A failed purchase does not set it, so
            // leaving the store after one still asks for the exit placement.
            mPurchaseMade = true;
            UpsightImplHolder::Get()->TrackSuccessfulPurchase(sku.c_str(), price, 1, nullptr);
        } else {
            UpsightImplHolder::Get()->TrackFailedPurchase(sku.c_str(), price, 1, nullptr, nullptr);
        }
        break;
    }
    case kMsgScreenEntered: {
        // Recorded even while an ad covers the screen, because DecideResumePlacement later
        // compares against it.
        if (ISceneViews* scenes = StatsLinks::Get().mScenes) mCurrentScreen = scenes->GetCurrentSceneName();
        // The pointer itself carries a number here, such as a battle's result, and must not be
        // dereferenced.
        if (!mAdShowing) ShowScreenPlacement(mCurrentScreen, reinterpret_cast<intptr_t>(data));
        break;
    }
    case kMsgSocialDialogOpened: mSocialDialogOpen = true; break;
    // The payload serves as a flag: non-null means the ad is visible.
    case kMsgAdVisibility: mAdShowing = data != nullptr; break;
    case kMsgStoreClosed:
        if (!mPurchaseMade) ShowPlacement("ige_store_exit_no_purchase", true);
        // Reset on every closing, so a purchase suppresses the exit placement for one store visit
        // only.
        mPurchaseMade = false;
        break;
    case kMsgVideoStarted: mVideoPlaying = true; break;
    case kMsgVideoEnded: mVideoPlaying = false; break;
    default: break;
    }
    return false;
}

void UpsightManager::DecideResumePlacement() {
    // Only over a scene of the menus, with nothing else on screen, does a resume get content.
    ISceneViews* scenes = StatsLinks::Get().mScenes;
    // The scene and its active view must both still be the last screen entered. A view opened over
    // the scene makes the names differ and blocks the resume content, as does an empty name from
    // before the first screen message.
    const bool menuScene = scenes && !mCurrentScreen.empty() && scenes->GetCurrentSceneName() == mCurrentScreen &&
                           scenes->GetActiveViewName() == mCurrentScreen;
    mResumePlacementAllowed = menuScene && !mContentShowing && !mVideoPlaying && !mSocialDialogOpen && !IsPopupOpen();
}

bool UpsightManager::IsEnabled() const { return UpsightFlag("Killswitches.EnableUpsight"); }

bool UpsightManager::IsPlacementKilled(const char* name) const {
    return UpsightFlag(std::string("Killswitches.UpsightKillSwitches.") + (name ? name : ""));
}

bool UpsightManager::IsUnlockedByLevel() const {
    NetworkUserProfile* player = CurrentNetworkProfile();
    // The level index counts from 0, so index 6 is level 7 and just meets the default limit.
    // Without a player the answer is false.
    return player && player->GetLevelIndex() + 1 >= UpsightInt("CoreMechanicsCoefficients.UpsightUnlockLevel", 7);
}

bool UpsightManager::IsUnlockedByAge() const {
    NetworkUserProfile* player = CurrentNetworkProfile();
    const int32_t age = player ? player->GetPlayerDataInt(u"Age") : 0;
    // Without a profile the age is 0, which stays below the default limit of 13.
    return age >= UpsightInt("CoreMechanicsCoefficients.UpsightUnlockAge", 13);
}

// Every placement in this class goes through here, so a gate added here covers all of them. A
// refused request is dropped, not queued.
void UpsightManager::ShowPlacement(const char* name, bool sendMessage) {
    if (!name || !IsEnabled() || IsPlacementKilled(name) || !IsUnlockedByLevel() || !IsUnlockedByAge()) return;
    if (mContentShowing || mAdShowing || mSocialDialogOpen || IsPopupOpen() || !UpsightOnline()) return;
    if (sendMessage) Send(kMsgContentShown);
    // Set before the request, not when the content appears, so a second placement is refused while
    // the first is still loading. OnContentClosed clears it.
    mContentShowing = true;
    UpsightImplHolder::Get()->RequestContent(name, false);
}

void UpsightManager::OnContentClosed() {
    // Sent for each closing, including placements that were requested without kMsgContentShown, so
    // receivers cannot rely on the two messages coming in pairs. The flag is cleared afterwards,
    // so a placement asked for from within Send is still refused.
    Send(kMsgContentClosed);
    mContentShowing = false;
}

// Scene names are matched exactly, and a screen that is not listed asks for nothing. The value
// matters only to the end-of-game screens.
void UpsightManager::ShowScreenPlacement(const kelvstl::string& screen, intptr_t value) {
    if (screen == "CoverFlow") ShowMainLobbyPlacement();
    else if (screen == "BonusFervoBoard") ShowPlacement("reward_claim_spinboard", true);
    else if (screen == "WrapScreenGoldRush") ShowPlacement("end_of_goldrush", true);
    else if (screen == "PaloSceneBattlesLobby") ShowPlacement("enter_battles", true);
    else if (screen == "Palo_Scene_Tournaments") ShowPlacement("enter_tournaments", true);
    else if (screen == "WrapScreenSingleplayer" || screen == "WrapScreenBattles" || screen == "WrapScreenTournaments" ||
             screen == "WrapScreenDailyChallenge")
        ShowEndOfGamePlacement(screen, value);
}

// Tries the reasons in order of priority and asks for at most one: premium board, first visit, top
// rank, few coins, few spins, plain lobby. A chosen branch returns even if ShowPlacement then
// refuses, so a lower one does not step in.
void UpsightManager::ShowMainLobbyPlacement() {
    if (!sUpsightScreens || !sUpsightScreens->IsLeaderboardPeriodRunning()) return;
    NetworkUserProfile* player = CurrentNetworkProfile();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (sUpsightScreens->IsPremiumBoardRunning() && store) {
        Json::JsonDomObject* first =
            JsonUtil::GetArrayObject(store->GetArray(u"LocalPushNotes.PremiumBoard.pushNotes", nullptr, true), 0);
        if (first) {
            // The window is how long before the reset the placement starts, in milliseconds.
            // Server time is in seconds and is multiplied by 1000 to match. With a window of
            // 3600000, a reset 50 minutes away leaves 3000000 and qualifies, while one two hours
            // away leaves 7200000 and does not.
            int64_t window = 0;
            int64_t reset = 0;
            // Both moments come from outside (the notes' file, the server's record): the lead
            // is reckoned only with two the time rule passes.
            if (Json::OutsideAmount::ReadTime(JsonUtil::GetMember(first, "time"), Json::OutsideAmount::Kind::kMilliseconds, window, "premium board note lead") &&
                store->ReadTime(u"PlayerData.NextBoardResetTime", Json::OutsideAmount::Kind::kMilliseconds, reset) &&
                reset - TimeManager::GetServerTime() * 1000 <= window) {
                // Returning here leaves mFirstLobbyVisit untouched, so the launch placement waits
                // for a later lobby visit.
                ShowPlacement("premium_board_spins", false);
                return;
            }
        }
    }
    if (mFirstLobbyVisit) {
        // Used up by the first visit that gets this far, even when the launch placement is killed;
        // in that case the checks below still run.
        mFirstLobbyVisit = false;
        if (!IsPlacementKilled("game_launch")) {
            ShowPlacement("game_launch", false);
            return;
        }
    }
    bool shown = false;
    if (store) store->TryGetBool("DeviceSettings.TopSingleplayerLeaderboardShown", shown);
    // The stored flag limits this placement to one choice per device settings, not one per
    // session.
    if (sUpsightScreens->HoldsLeaderboardTopRank() && !shown && !IsPlacementKilled("top_singleplayer_leaderboard")) {
        store->SetBool(u"DeviceSettings.TopSingleplayerLeaderboardShown", true);
        ShowPlacement("top_singleplayer_leaderboard", false);
        return;
    }
    // Without a player this is 0 and meets the default limit, but ShowPlacement then refuses
    // because the level check needs a player.
    const int32_t coins = player ? player->GetPlayerDataInt(u"Coins") : 0;
    if (!IsPlacementKilled("coins_depleted_main_lobby") &&
        coins <= UpsightInt("CoreMechanicsCoefficients.UpsightCoinsDepletedLimit", 0)) {
        // The switch and the dashboard name differ by one underscore; both are consulted.
        ShowPlacement("coins_depleted_mainlobby", false);
        return;
    }
    // A killed coins placement leads here even when coins are low, and a killed spins placement
    // leads on to the plain lobby one.
    const int32_t spins = player ? player->GetSpins() : 0;
    if (!IsPlacementKilled("spins_depleted_main_lobby") &&
        spins <= UpsightInt("CoreMechanicsCoefficients.UpsightSpinsDepletedLimit", 0)) {
        ShowPlacement("spins_depleted_main_lobby", false);
    } else {
        ShowPlacement("enter_mainlobby", false);
    }
}

void UpsightManager::ShowEndOfGamePlacement(const kelvstl::string& screen, intptr_t value) {
    const int32_t games = UpsightInt("DeviceSettings.NumberOfGamesPlayedCurrentDate", 0);
    // The count must match exactly. With a setting of 3, the special placement belongs to the
    // third game of the window, and the second and fourth get the placement of their screen.
    if (games == UpsightInt("CoreMechanicsCoefficients.NumberOfGamesForSpcialUpsightInterstitial", 1) &&
        !IsPlacementKilled("upsight_for_x_games")) {
        ShowPlacement("upsight_for_x_games", true);
        return;
    }
    if (screen == "WrapScreenBattles") {
        // A value of 1 marks a win. When the win placement is killed, a win uses the general
        // battle placement instead of showing nothing.
        ShowPlacement(value == 1 && !IsPlacementKilled("end_of_battle_win") ? "end_of_battle_win" : "end_of_battle", true);
    } else if (screen == "WrapScreenTournaments") {
        ShowPlacement("end_of_tournament", true);
    } else if (screen == "WrapScreenSingleplayer") {
        ShowPlacement("end_of_single_player", true);
    } else if (screen == "WrapScreenDailyChallenge") {
        // Room enough for the 9 characters of the prefix, an int of up to 11 characters and the
        // terminator.
        char name[40];
        std::snprintf(name, sizeof name, "end_of_dc%d", static_cast<int>(value));
        ShowPlacement(name, true);
    }
}

// The window runs from the first counted game, not from midnight. With a first game at second
// 1000, one at 87399 is 86399 seconds later and still counts, while one at 87400 starts a new
// window with a count of 1.
void UpsightManager::CountGameForPlacement(int32_t mode) {
    if (mode == kGameModeNotCounted) return;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store) return;
    const int64_t now = TimeManager::GetDeviceTimeSeconds();
    int64_t first = 0;
    // A clock that went backwards counts as the same window; a saved moment the time rule refuses
    // starts a new one.
    if (store->ReadTime(u"DeviceSettings.FirstGameCompletionTime", Json::OutsideAmount::Kind::kSeconds, first) && now - first <= 86399) {
        store->SetInt(u"DeviceSettings.NumberOfGamesPlayedCurrentDate", UpsightInt("DeviceSettings.NumberOfGamesPlayedCurrentDate", 0) + 1);
    } else {
        // The start time and the count are written together, since a new start with the old count
        // would carry games over into the new window.
        store->SetInt64(u"DeviceSettings.FirstGameCompletionTime", now);
        store->SetInt(u"DeviceSettings.NumberOfGamesPlayedCurrentDate", 1);
    }
    UserProfile::SaveDeviceSettings();
}

void UpsightManager::OnApplicationDidBecomeActive() { UpsightImplHolder::Get()->OnStartedOrResumed(); }

void UpsightManager::OnApplicationWillResignActive() { UpsightImplHolder::Get()->OnWillResignActive(); }

// ---- What the content hands back -------------------------------------------------------------

void UpsightManager::OnRewardUnlocked(const char* name) {
    // Emptied before the checks, so an early return does not leave the items of an earlier reward
    // behind.
    mRewardItems.clear();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    NetworkUserProfile* player = CurrentNetworkProfile();
    if (!name || !store || !player) return;
    Json::JsonDomNode* products = reinterpret_cast<Json::JsonDomNode*>(store->GetArray(u"ShopItems.products", nullptr, true));
    Json::JsonDomNode* item = nullptr;
    const int32_t count = JsonUtil::GetArraySize(products);
    // Stops at the first product with the name, so a later duplicate is never used.
    for (int32_t i = 0; i < count && !item; ++i) {
        Json::JsonDomNode* candidate = JsonUtil::GetArrayElement(products, i);
        kelvstl::string itemName;
        if (JsonUtil::GetString(JsonUtil::GetMember(candidate, "name"), itemName) && itemName == name) item = candidate;
    }
    // An unknown name credits nothing and shows no reward screen.
    if (!item) return;
    kelvstl::string titleId;
    kelvstl::string descriptionId;
    JsonUtil::GetString(JsonUtil::GetMember(item, "helpTitle"), titleId);
    JsonUtil::GetString(JsonUtil::GetMember(item, "helpDescription"), descriptionId);
    Json::JsonDomArray* prizes = JsonUtil::GetArrayMember(item, "prizes");
    if (!prizes) return;
    // Gathers spins and helper uses for one telemetry entry after the loop. Coins are left out
    // because AddCoins is given the reason itself.
    kelvstl::vector<CurrencyItem> logged;
    const int32_t prizeCount = JsonUtil::GetArraySize(reinterpret_cast<Json::JsonDomNode*>(prizes));
    for (int32_t i = 0; i < prizeCount; ++i) {
        Json::JsonDomNode* prize = JsonUtil::GetArrayElement(reinterpret_cast<Json::JsonDomNode*>(prizes), i);
        kelvstl::string type;
        JsonUtil::GetString(JsonUtil::GetMember(prize, "type"), type);
        // Read whole: the rule sees the amount, not its low bits. Each part is a gain of its own,
        // so that a bonus never pays over a negative reward; a part the rule refuses refuses the
        // prize, and an absent one is none.
        const auto part = [](Json::JsonDomNode* node, int64_t& out, const char* source) {
            // A part that is not an integer, such as text, also counts as 0 and does not refuse
            // the prize.
            return !node || node->mKind != Json::JsonDomNode::kKindInteger ||
                   Json::OutsideAmount::ReadField(node, int64_t{0}, Json::OutsideAmount::Ceiling(Json::OutsideAmount::Kind::kCoins), out, source);
        };
        int64_t reward = 0;
        int64_t bonus = 0;
        int32_t id = 0;
        const bool parts = part(JsonUtil::GetMember(prize, "reward"), reward, "marketing reward") &&
                           part(JsonUtil::GetMember(prize, "rewardBonus"), bonus, "marketing reward bonus");
        Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(prize, "rewardId"), Zazi::Json::OutsideAmount::Kind::kId, id, "rewardId");
        MarketingRewardItem entry;
        int64_t offered = 0;
        // -1 stands for a refused prize, so that BoundedAmount grants nothing for it. A reward of
        // 500 with a bonus of 50 offers 550; if the bonus is refused, the 500 is not paid either.
        if (!parts || __builtin_add_overflow(reward, bonus, &offered)) offered = -1;
        entry.mAmount = BoundedAmount(offered, PrizeKindOf(type));
        entry.mId = id;
        entry.mTitle = GetLocalizedText(titleId.c_str());
        entry.mDescription = GetLocalizedText(descriptionId.c_str());
        switch (PrizeKindOf(type)) {
        case 0:
            entry.mKind = MarketingRewardItem::kKindCoins;
            player->AddCoins(entry.mAmount, kReasonMarketingReward, kelvstl::string());
            break;
        case 1:
            entry.mKind = MarketingRewardItem::kKindSpins;
            player->AddSpins(entry.mAmount);
            logged.push_back(CurrencyItem{1, id, entry.mAmount});
            break;
        case 3: {
            FervoHelperManager* helpers = FervoHelperManager::GetInstance();
            // Helper definitions are looked up only for ids 1 to 999. An unlock such as 1110,
            // which opens the tournaments, has no helper and only reaches AddUnlock.
            VududaDezor::FervoHelper* helper = id >= 1 && id <= 999 && helpers ? helpers->FindByDefinition(id) : nullptr;
            if (helper) {
                entry.mKind = MarketingRewardItem::kKindHelper;
                // For an unlocked helper, its own number of free uses replaces the amount given in
                // the prize.
                entry.mAmount = helper->GetNumFreePurchaseUses();
                if (VududaDezor::FervoHelperInventory* inventory = player->GetHelperInventory(id, true)) {
                    inventory->AddQuantity(entry.mAmount);
                    logged.push_back(CurrencyItem{0, id, entry.mAmount});
                }
            }
            player->AddUnlock(id);
            break;
        }
        case 4:
            entry.mKind = MarketingRewardItem::kKindHelper;
            // The inventory may be null; the entry is then still shown, but nothing is added or
            // logged.
            if (VududaDezor::FervoHelperInventory* inventory = player->GetHelperInventory(id, true)) {
                inventory->AddQuantity(entry.mAmount);
                logged.push_back(CurrencyItem{0, id, entry.mAmount});
            }
            break;
        // With a capacity of 100, energy of 30 and a reward of 20, 70 + 20 = 90 is added and the
        // player ends at 120. At an energy of 130 the fill is 0 and only the 20 is added. The sum
        // goes through the amount rule again because filling up can make it larger than the reward
        // already checked.
        case 7:
            // Fill up, then add; energy above capacity leaves no room to fill.
            entry.mAmount = BoundedAmount(std::max<int64_t>(0, static_cast<int64_t>(player->GetEnergyMax()) - player->GetPlayerDataEnergy()) + entry.mAmount, 7);
            [[fallthrough]];
        // "energy" and "energyMax" are handled alike: both add the amount to the player's energy
        // and leave the capacity alone.
        case 5:
        case 6:
            entry.mKind = MarketingRewardItem::kKindEnergy;
            player->AddEnergy(entry.mAmount);
            break;
        // The "time" kind and unknown types credit nothing, yet an entry for them is still added
        // to the list shown.
        default: break;
        }
        mRewardItems.push_back(entry);
    }
    // One entry covers the whole reward, and none is sent when no spins or helper uses were given.
    if (!logged.empty()) {
        if (RivoriTelemetryCoordinator* telemetry = RivoriTelemetryCoordinator::GetInstance())
            telemetry->LogCurrencyChange(logged, kReasonMarketingReward, -1);
    }
    if (sUpsightScreens) sUpsightScreens->ShowRewards(mRewardItems);
}

// Asks HasInstance first, so a request from the content is dropped when the purchase manager does
// not exist yet, rather than calling GetInstance for it.
void UpsightManager::OnMakePurchase(int32_t number) {
    // The store's purchase flow finds the product among the current ones and buys it when the
    // player may and the game is connected.
    if (RivoriSPManager::HasInstance()) RivoriSPManager::GetInstance()->StartPurchase(&number);
}

void UpsightManager::OpenPrizePage() {
    kelvstl::string page;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance()) store->TryGetString("GameDesignerCoefficients.PrizeLogicURL", page);
    NetworkUserProfile* player = CurrentNetworkProfile();
    // Both a missing player and a player without an id end as "0", which standard Base64 turns
    // into "MA==". The encoded id is appended directly, so the page setting has to end where the
    // id belongs.
    const kelvstl::string known = player ? player->GetRivoriId() : kelvstl::string();
    // An unknown id is sent as "0".
    const kelvstl::string id = known.empty() ? kelvstl::string(1, '0') : known;
    kelvstl::string encoded;
    Base64Encode(encoded, id);
    // The page is a setting and the id ours, but the result still opens only as an https
    // address of an allowed host, through the browser launcher's argument vector.
    WebLinks::OpenAllowedWebAddress(page + encoded);
}

void UpsightManager::HandleOpenUrl(const char* url) {
    NetworkUserProfile* player = CurrentNetworkProfile();
    // False without a player, so lobby links then do nothing.
    const auto unlocked = [&](int32_t item) { return player && player->IsUnlocked(item); };
    const auto openStore = [&](intptr_t section) {
        // The section is sent before the view is opened, so it is known by the time the shop
        // appears. It travels as a number inside the pointer, and the coins section is 0, so a
        // receiver must not take null for a missing section.
        Send(kMsgStoreSection, reinterpret_cast<void*>(section));
        if (ISceneViews* scenes = StatsLinks::Get().mScenes) scenes->ShowViewByName("ShopView", 0);
    };
    switch (MarketingLink::Read(url)) {
    case MarketingLink::kStoreCoins: openStore(0); break;
    case MarketingLink::kStoreSpins: openStore(2); break;
    case MarketingLink::kStoreCombos: openStore(5); break;
    case MarketingLink::kPrizeLogic: OpenPrizePage(); break;
    case MarketingLink::kTournamentsLobby:
        // A link to a lobby that is still locked is ignored without any message to the player; the
        // other two lobbies follow the same rule with their own unlock items.
        if (unlocked(kUnlockTournaments) && sUpsightScreens) sUpsightScreens->ChangeScene("Palo_Scene_Tournaments");
        break;
    case MarketingLink::kBattlesLobby:
        if (unlocked(kUnlockBattles) && sUpsightScreens) sUpsightScreens->ChangeScene("PaloSceneBattlesLobby");
        break;
    case MarketingLink::kBonusBoard:
        if (unlocked(kUnlockBonusBoard) && sUpsightScreens) sUpsightScreens->ChangeScene("BonusFervoBoard");
        break;
    case MarketingLink::kNone: break;
    }
}

} // namespace Zazi::RivoriApp
