/*
 * Keeps the tournament lobby list in step with the entries StatsManager holds, and turns a reward
 * message into items for a popup. Tab and rebuild messages arrive in HandleMessage and end in
 * RefreshList, which filters the entries by the lobby's selected tab and hands over the new count.
 * Reward text goes through OnRewardsReceived and ReadRewardItems into one static list, shared by
 * all instances and owning its items until FreeRewardItems runs. LoadMembers has to find the lobby
 * before a refresh can show anything, and OnViewHidden undoes the subscriptions made in
 * AttachToScene.
 */
#include "screens/tournaments/PaloSceneTournamentsView.h"

#include "app/TextFormatting.h"
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "game/fervo/FervoGameSession.h"
#include "game/stats/ProfileGameSession.h"
#include "palo/widgets/Button.h"
#include "profile/player/StatsManager.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloScreenWidget.h"
#include "screens/tournaments/PaloLayerTournamentsLobby.h"
#include "screens/tournaments/TournamentScreenParts.h"
#include "server/CommandManager.h"
#include "server/GetPlayerProfileCommand.h"

#include <cstring>
#include <new>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneTournamentsView);

namespace {

// OnViewHidden unsubscribes from these ids, while AttachToScene spells out the same three itself,
// so a new message has to be added in both places.
constexpr unsigned int kSceneMessages[] = {PaloSceneTournamentsView::kMsgTournamentsRebuilt, PaloSceneTournamentsView::kMsgTabCurrent,
                                           PaloSceneTournamentsView::kMsgTabHistory};

// The kinds by the page's exact, case-sensitive names.
int32_t RewardKindOfName(const kelvstl::string& name) {
    // Two names share kKindItem: FINISHERS and POWER_UPS both become items, told apart later by
    // their rewardId rather than by kind.
    static const struct {
        const char* name;
        int32_t kind;
    } kKinds[] = {{"COINS", PaloGenericRewardInfo::kKindCoins},         {"SPINS", PaloGenericRewardInfo::kKindSpins},
                  {"ENERGY", PaloGenericRewardInfo::kKindEnergy},       {"FINISHERS", PaloGenericRewardInfo::kKindItem},
                  {"POWER_UPS", PaloGenericRewardInfo::kKindItem},      {"GOLDRUSH_GAMES", PaloGenericRewardInfo::kKindGoldRushGames}};
    for (const auto& entry : kKinds) {
        if (name == entry.name) return entry.kind;
    }
    // An unknown name is not an error. "GEMS", for example, gives 0, has its amount checked by the
    // coin rule and is still listed with kind 0.
    return 0;
}

// The amount rule's kind of a reward kind; a kind of no known name counts as coins, the widest.
Json::OutsideAmount::Kind AmountKindOfReward(int32_t kind) {
    switch (kind) {
    case PaloGenericRewardInfo::kKindSpins: return Json::OutsideAmount::Kind::kSpins;
    case PaloGenericRewardInfo::kKindEnergy: return Json::OutsideAmount::Kind::kEnergy;
    case PaloGenericRewardInfo::kKindItem: return Json::OutsideAmount::Kind::kHelperUses;
    case PaloGenericRewardInfo::kKindGoldRushGames: return Json::OutsideAmount::Kind::kGames;
    default: return Json::OutsideAmount::Kind::kCoins;
    }
}

void SendNow(int32_t typeId) {
    // Without a command manager the request is dropped silently; nothing is queued for later.
    if (!NARC::CommandManager::HasInstance()) return;
    NARC::CommandManager* commands = NARC::CommandManager::GetInstance();
    commands->CreateAndAddCommand(typeId);
    commands->SweepNow();
}

} // namespace

bool PaloSceneTournamentsView::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneTournamentsView.className.empty(); }

PaloSceneTournamentsView* PaloSceneTournamentsView::create() {
    auto* widget = new (std::nothrow) PaloSceneTournamentsView();
    if (widget && widget->init()) {
        // Only a widget whose init succeeded goes to the autorelease pool; a failed one is deleted
        // below, where a null pointer from the nothrow new does no harm.
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

PaloSceneTournamentsView::PaloSceneTournamentsView() = default;

PaloSceneTournamentsView::~PaloSceneTournamentsView() { IPaloViewLifeCycle::UnsubscribeFromMessages(this); }

void PaloSceneTournamentsView::RequestTournaments() { SendNow(NARC::GetAllTournamentsCommand::kTypeId); }

// The list is built on first use and outlives every view, so its address can be handed to a popup
// that stays open after the caller returns.
PaloGenericRewardList& PaloSceneTournamentsView::GetRewardItems() {
    static PaloGenericRewardList items;
    return items;
}

void PaloSceneTournamentsView::FreeRewardItems() {
    PaloGenericRewardList& items = GetRewardItems();
    for (PaloGenericRewardInfo* item : items) delete item;
    items.clear();
}

// Appends to out without clearing it, and the caller owns the new items. False means there was no
// text, no root object or no rewardItems array; true can still leave out empty. With three
// elements of which the second has a refused amount, two items are added in their original order.
bool PaloSceneTournamentsView::ReadRewardItems(const char* text, size_t length, PaloGenericRewardList& out) {
    namespace JsonUtil = GameFoundation::JsonUtil;
    if (!text || length == 0) return false;
    JsonUtil::JsonDocument document;
    JsonUtil::LoadDocumentFromBuffer(&document, text, length, true);
    Json::JsonDomObject* root = JsonUtil::GetRootObject(&document);
    Json::JsonDomArray* items = root ? JsonUtil::GetArrayMember(root, "rewardItems") : nullptr;
    if (!items) return false;
    const kelvstl::string title = GetLocalizedText("STRID_CORE_SOCIALREWARD_TITLE");
    const kelvstl::string subtitle = GetLocalizedText("STRID_CORE_GIFT_CLAIMED");
    for (int32_t i = 0, count = JsonUtil::GetArraySize(items); i < count; ++i) {
        Json::JsonDomNode* element = JsonUtil::GetArrayElement(items, i);
        kelvstl::string type;
        JsonUtil::GetString(JsonUtil::GetMember(element, "rewardType"), type);
        const int32_t kind = RewardKindOfName(type);
        // The amount passes the amount rule at its full width: an item it refuses is not shown
        // (an item without an amount shows none).
        int32_t amount = 0;
        Json::JsonDomNode* reward = JsonUtil::GetMember(element, "reward");
        if (reward && !Json::OutsideAmount::ReadGain(reward, AmountKindOfReward(kind), amount, "tournament reward message")) continue;
        auto* item = new (std::nothrow) PaloGenericRewardInfo();
        // Running out of memory ends the loop but keeps the items already added, and the result is
        // still true.
        if (!item) break;
        item->mQuantity = amount;
        item->mTitle = title;
        item->mInfo = subtitle;
        item->mKind = kind;
        // Only this kind reads a rewardId; for the others mDefinition keeps the value its
        // constructor gave it.
        if (item->mKind == PaloGenericRewardInfo::kKindItem) Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(element, "rewardId"), Zazi::Json::OutsideAmount::Kind::kId, item->mDefinition, "rewardId");
        out.push_back(item);
    }
    return true;
}

void PaloSceneTournamentsView::OnRewardsReceived(const kelvstl::string& text) {
    // The profile is asked for again whatever the message holds: the server is what credits.
    SendNow(NARC::GetPlayerProfileCommand::kTypeId);
    // The items of an earlier message are freed, not dropped: a popup that showed them has
    // copied what it shows, and frees only what the list holds when it goes.
    FreeRewardItems();
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    PaloGenericRewardList& items = GetRewardItems();
    ReadRewardItems(text.c_str(), text.size(), items);
    // The web view is closed even when the message yields no items, and before the popup is
    // opened.
    if (scenes->IsViewOpen(kWebView)) scenes->CloseView(kWebView);
    if (!items.empty()) scenes->ShowViewByName(PaloSceneGenericRewardsPopup::kViewName, &items);
}

palo2d::ui::Widget::TouchCallback PaloSceneTournamentsView::findTouchCallback(const kelvstl::string& name) {
    if (name != "OnTouch") return {};
    // The callback holds a bare this, so it must not be called after the view is destroyed.
    return [this](palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) { OnTouch(sender, type); };
}

void PaloSceneTournamentsView::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // The cast only tests the sender's type: a finished touch on a button makes the tap sound,
    // other widgets and touch phases stay silent.
    if (sender && type == palo2d::ui::Widget::TouchEventType::ENDED && dynamic_cast<palo2d::ui::Button*>(sender)) {
        TournamentScreens::PlaySound(PaloScreenWidgetBase::kTapSound);
    }
}

void PaloSceneTournamentsView::RefreshList() {
    if (!mLobby) return;
    const int32_t tab = mLobby->GetSelectedTab();
    // The lobby is set to zero rows before the filtered entries are replaced, so it is not left
    // showing a count that belongs to the old filter. If the new filter leaves four entries, it
    // gets 0 and then 4.
    mLobby->ShowTab(0, tab);
    StatsManager* stats = StatsManager::GetInstance();
    stats->FilterTournamentEntries(tab);
    mLobby->ShowTab(static_cast<int32_t>(stats->GetFilteredEntries().size()), tab);
}

bool PaloSceneTournamentsView::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgTabCurrent:
    case kMsgTabHistory: RefreshList(); break;
    case kMsgTournamentsRebuilt:
        // The rebuild deletes the entries the cards show.
        if (mLobby) mLobby->ForgetEntries();
        // Rebuilding happens even without a lobby; RefreshList then returns early, and the filter
        // is not run.
        StatsManager::GetInstance()->BuildTournamentEntries();
        RefreshList();
        break;
    default: break;
    }
    // Every message goes on to the base class, handled here or not, and the base alone decides the
    // return value.
    return IFTUEScripter::HandleMessage(id, data);
}

void PaloSceneTournamentsView::LoadMembers() {
    mLobby = TournamentScreens::Find<PaloLayerTournamentsLobby>(this, "ProjectNode_Tournaments_Lobby", kSceneFile);
}

// Clearing the pointer turns later refreshes into no-ops instead of touching a lobby that has been
// unloaded.
void PaloSceneTournamentsView::OnViewUnload() { mLobby = nullptr; }

void PaloSceneTournamentsView::AttachToScene() {
    TournamentScreens::Subscribe(this, {kMsgTournamentsRebuilt, kMsgTabCurrent, kMsgTabHistory});
    // The game mode is set only if a session can be attached; otherwise the view still opens and
    // the mode is left alone.
    if (VududaDezor::FervoGameSession* session = ProfileGameSession::Attach()) {
        session->SetGameMode(VududaDezor::FervoGameSession::kGameModeTournament);
    }
}

void PaloSceneTournamentsView::OnViewHidden() {
    for (unsigned int id : kSceneMessages) TournamentScreens::Unsubscribe(this, {id});
    // Items no popup has freed yet go with the scene.
    FreeRewardItems();
    StatsManager::GetInstance()->ClearFilteredEntries();
}

void PaloSceneTournamentsView::OnNavigatedBack() { StatsManager::GetInstance()->LeaveTournament(); }

} // namespace Zazi::RivoriApp
