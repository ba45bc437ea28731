/*
 * Runs the tournament lobby: two scrolling lists, two tabs, a loader and the animations between
 * them. The finished intro asks for the tournaments and shows the loader; a message about the
 * rebuilt list hides it again. ShowTab takes a count and fills the list that suits the tab, and
 * the cards fetch their entries by index from the statistics manager's filtered list. PlayNamed
 * and OnAnimationFinished drive each step, and a missing animation counts as finished, so the
 * sequence goes on without it. Subscriptions last from AttachToScene to OnViewHidden.
 */
#include "screens/tournaments/PaloLayerTournamentsLobby.h"

#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/StatsManager.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/framework/ScrollingListRows.h"
#include "screens/tournaments/PaloLayerTournamentsEventsItem.h"
#include "screens/tournaments/PaloLayerTournamentsItemView.h"
#include "screens/tournaments/PaloSceneTournamentsView.h"
#include "screens/tournaments/TournamentScreenParts.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerTournamentsLobby);

namespace Screens = TournamentScreens;

namespace {

void ShowLobbyPart(palo2d::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// More cards than the list shows are drawn so that part of the next one shows.
void ReloadLobbyList(palo2d::ui::UIScrollViewExtended* list, int count, const palo2d::Size& card) {
    if (!list) return;
    // The rows are fitted for the new count before the reload, so the list lays out its cards with
    // the final measures.
    ScrollingListRows::FitRows(list, card, count);
    list->reloadItems(count);
}

} // namespace

bool PaloLayerTournamentsLobby::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerTournamentsLobby.className.empty(); }

void PaloLayerTournamentsLobby::LoadMembers() {
    using Screens::Find;
    mLobbyList = Find<palo2d::ui::UIScrollViewExtended>(this, "ScrollView_TournamentLobby_extended", kSceneFile);
    mEventsList = Find<palo2d::ui::UIScrollViewExtended>(this, "ScrollView_TournamentEvents_extended", kSceneFile);
    // Needs both list pointers, so it follows the two lookups above.
    SetUpLists();
    mCurrentButton = Find<palo2d::ui::Button>(this, "Button_Tournaments", kSceneFile);
    mHistoryButton = Find<palo2d::ui::Button>(this, "Button_Tournaments_History", kSceneFile);
    mLoader = Find<PaloLayerNetworkLoader>(this, "ProjectNode_NetworkLoader", kSceneFile);
    mHistoryText = Find<palo2d::ui::Text>(this, "Text_Tournaments_History_Desc", kSceneFile);
    mBodyPanel = Find<palo2d::ui::Layout>(this, "Panel_Tournament_Body", kSceneFile);
    mEventsPanel = Find<palo2d::ui::Layout>(this, "Panel_Tournament_Events", kSceneFile);
    mEventItem = Find<PaloLayerTournamentsEventsItem>(this, "FileNode_Event", kSceneFile);
    // Both panels stay hidden until AttachToScene or ShowTab chooses one.
    ShowLobbyPart(mBodyPanel, false);
    ShowLobbyPart(mEventsPanel, false);
    // Comes after the loader and the body panel are found; with either missing, the loader keeps
    // its own size.
    SizeNetworkLoader();
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) Screens::ReportMiss(kSceneFile, "timeline");
}

void PaloLayerTournamentsLobby::OnViewUnload() {
    mLoader = nullptr;
    mLobbyList = mEventsList = nullptr;
    mCurrentButton = mHistoryButton = nullptr;
    mBodyPanel = mEventsPanel = nullptr;
    mEventItem = nullptr;
    mHistoryText = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerTournamentsLobby::SetUpLists() {
    // The scene's dummy panel gives the size of a card, which the lists, the row fitting and
    // createItem all use. Without it the size keeps its earlier value.
    if (auto* dummy = Screens::Find<palo2d::Node>(this, "Dummy_Panel_Tournaments_Item", kSceneFile)) mItemSize = dummy->getContentSize();
    for (palo2d::ui::UIScrollViewExtended* list : {mLobbyList, mEventsList}) {
        if (!list) continue;
        // The observer has to be set before the item size: that call makes cards at once and needs
        // createItem to answer.
        list->setItemObserver(this);
        list->setDirection(palo2d::ui::ScrollView::Direction::VERTICAL);
        // Not lazy: the list makes as many cards as fit, now.
        list->setItemSize(mItemSize, false);
    }
}

void PaloLayerTournamentsLobby::SizeNetworkLoader() {
    if (mLoader && mBodyPanel) mLoader->SetLayerSize(mBodyPanel->getContentSize());
}

palo2d::Node* PaloLayerTournamentsLobby::createItem(palo2d::ui::UIScrollViewExtended*, int) {
    PaloView* view = GetOwner();
    palo2d::Node* node = nullptr;
    if (view) {
        // The cards join the lobby's view, so its hooks reach them; the view's own load pass has
        // already begun when the lists make them, so they are loaded here.
        const size_t before = view->GetWidgets().size();
        // The widget count taken before marks where the new ones begin. With 5 widgets before and
        // 7 after, only indexes 5 and 6 are loaded, and the older ones are not loaded twice.
        node = PaloSceneHelpers::CreateNodeForView(PaloLayerTournamentsItemView::kSceneFile, view, mItemSize);
        // A copy, so a LoadMembers that adds widgets to the view can't upset the loop.
        const kelvstl::vector<IPaloViewLifeCycle*> widgets = view->GetWidgets();
        for (size_t i = before; node && i < widgets.size(); ++i) widgets[i]->LoadMembers();
    }
    auto* card = dynamic_cast<PaloLayerTournamentsItemView*>(node);
    // Reached without a view as well as with a scene of another root type; the list gets null in
    // both cases.
    if (!card) Screens::ReportMiss(PaloLayerTournamentsItemView::kSceneFile, "root");
    return card;
}

void PaloLayerTournamentsLobby::FillCard(palo2d::Node* node, int index) {
    auto* card = dynamic_cast<PaloLayerTournamentsItemView*>(node);
    if (!card) return;
    // An index outside the list gives no entry: the card forgets its entry and keeps its look.
    card->SetEntry(StatsManager::GetInstance()->GetFilteredEntry(index));
}

void PaloLayerTournamentsLobby::fillItem(palo2d::ui::UIScrollViewExtended*, int index, palo2d::Node* node) { FillCard(node, index); }

// Gives the lobby list's children their entries by position: the first child gets entry 0, the
// second entry 1. A child that is no card still uses up its index.
void PaloLayerTournamentsLobby::onItemsReloaded() {
    if (!mLobbyList || !mLobbyList->getInnerContainer()) return;
    int index = 0;
    for (palo2d::Node* node : mLobbyList->getInnerContainer()->getChildren()) FillCard(node, index++);
}

// Drops the borrowed entries from both lists and the event tile. The cards keep their look but
// stop counting, so none of them touches an entry that the manager may since have replaced.
void PaloLayerTournamentsLobby::ForgetEntries() {
    for (palo2d::ui::UIScrollViewExtended* list : {mLobbyList, mEventsList}) {
        if (!list || !list->getInnerContainer()) continue;
        for (palo2d::Node* node : list->getInnerContainer()->getChildren()) {
            if (auto* card = dynamic_cast<PaloLayerTournamentsItemView*>(node)) card->SetEntry(nullptr);
        }
    }
    if (mEventItem) mEventItem->SetEntry(nullptr);
}

void PaloLayerTournamentsLobby::AttachToScene() {
    mLeaving = false;
    // Opening the lobby ends the current selection; a card's tap makes a new one.
    StatsManager::GetInstance()->LeaveTournament();
    mTab = kTabCurrent;
    if (mLobbyList) mLobbyList->scrollToTop(0.1f, false);
    ShowPanels(false);
    ReloadLobbyList(mLobbyList, 0, mItemSize);
    ReloadLobbyList(mEventsList, 0, mItemSize);
    // -1 means that no list has been shown yet, unlike 0, a list known to be empty. Only 0 brings
    // up the empty text, so the lobby doesn't claim to have no tournaments before the answer
    // arrives.
    mShownCount = -1;
    ShowLobbyPart(mHistoryText, false);
    // The same four messages are dropped in OnViewHidden; the two lists have to be changed
    // together.
    Screens::Subscribe(this, {kMsgTournamentsRebuilt, kMsgTournamentsFailed, kMsgMaintenanceChanged, kMsgConnectionLost});
}

void PaloLayerTournamentsLobby::OnViewHidden() {
    ShowPanels(false);
    ReloadLobbyList(mLobbyList, 0, mItemSize);
    ReloadLobbyList(mEventsList, 0, mItemSize);
    mShownCount = -1;
    ShowLobbyPart(mHistoryText, false);
    Screens::Unsubscribe(this, {kMsgTournamentsRebuilt, kMsgTournamentsFailed, kMsgMaintenanceChanged, kMsgConnectionLost});
    // Hiding the loader evaluates the empty text again, so the count has to be back at -1 by now
    // or the text would reappear.
    HideLoader();
}

void PaloLayerTournamentsLobby::OnViewShown() {
    // A missing intro still has to request the list, so its end is run by hand.
    if (!PlayNamed(kAnimIntro)) OnAnimationFinished(kAnimIntro);
    Screens::Post(kMsgOpened);
}

void PaloLayerTournamentsLobby::BeginHide() {
    // Set before the outro starts: if the animation is missing, the finishing step runs at once
    // and ignores the outro unless this flag is up.
    mLeaving = true;
    // Without its outro the lobby is done at once, so the scene change never waits for ever.
    if (!PlayNamed(kAnimOutro)) OnAnimationFinished(kAnimOutro);
}

void PaloLayerTournamentsLobby::ShowPanels(bool events) {
    ShowLobbyPart(mBodyPanel, !events);
    ShowLobbyPart(mEventsPanel, events);
}

void PaloLayerTournamentsLobby::ShowTab(int32_t count, int32_t tab) {
    if (tab != kTabCurrent && tab != kTabHistory) return;
    StatsManager* stats = StatsManager::GetInstance();
    // Events belong to the current tab only and, when there are some, take the whole count. With a
    // count of 4 the events list gets 4 and the lobby list 0; on the history tab it is the other
    // way round.
    const bool events = tab == kTabCurrent && !stats->GetEventEntries().empty();
    ShowPanels(events);
    ReloadLobbyList(mLobbyList, events ? 0 : count, mItemSize);
    ReloadLobbyList(mEventsList, events ? count : 0, mItemSize);
    if (events && mEventItem) {
        // The tile ends showing the last event, as it is given each in turn.
        for (TournamentEntry* entry : stats->GetEventEntries()) mEventItem->SetEntry(entry);
    }
    // Recorded for ShowEmptyTabText, which is also called later, when the loader hides and no
    // count is at hand.
    mShownCount = count;
    mShownTab = tab;
    mShownEvents = events;
    ShowEmptyTabText();
}

void PaloLayerTournamentsLobby::ShowEmptyTabText() {
    const bool waiting = mLoader && mLoader->isVisible();
    // The text needs a count of exactly 0, no events panel and no visible loader, since a list
    // still on its way is not an empty one.
    const bool empty = mShownCount == 0 && !mShownEvents && !waiting;
    const bool refused = StatsManager::HasInstance() && StatsManager::GetInstance()->GetRefusedTournamentCount() > 0;
    const char* currentText = refused ? kListRefusedText : kCurrentEmptyText;
    // The history tab has its own text; the current tab tells a list with refused tournaments from
    // one that is simply empty.
    if (mHistoryText && empty) mHistoryText->setString(mShownTab == kTabHistory ? kHistoryEmptyText : currentText, false);
    ShowLobbyPart(mHistoryText, empty);
}

void PaloLayerTournamentsLobby::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (sender && type == palo2d::ui::Widget::TouchEventType::ENDED) OnTabTouched(sender);
    PaloScreenWidget::OnTouch(sender, type);
}

void PaloLayerTournamentsLobby::OnTabTouched(palo2d::Ref* sender) {
    int32_t tab = -1;
    if (sender == mCurrentButton) tab = kTabCurrent;
    else if (sender == mHistoryButton) tab = kTabHistory;
    // Other senders and the tab already open are ignored, so the list isn't refreshed and the
    // transition isn't replayed.
    if (tab < 0 || tab == mTab) return;
    // Changed before the message and the transition, which both choose by it.
    mTab = tab;
    // Sent at once: the scene has refreshed the list before the transition starts.
    Screens::Send(mTab == kTabCurrent ? kMsgTabCurrent : kMsgTabHistory);
    PlayTabTransition();
}

void PaloLayerTournamentsLobby::PlayTabTransition() {
    const char* name = mTab == kTabHistory ? kAnimLobbyToHistory : kAnimHistoryToLobby;
    if (!PlayNamed(name)) OnAnimationFinished(name);
}

bool PaloLayerTournamentsLobby::PlayNamed(const char* name) {
    if (!PlayAnimation(name, 0)) {
        Screens::ReportMiss(kSceneFile, name);
        return false;
    }
    // The callback runs later, so it keeps its own copy of the name instead of the caller's
    // pointer. It passes that copy on and ignores the name the timeline reports.
    const kelvstl::string played = name;
    // Replaces whatever started callback an earlier play may have left on the timeline.
    GetTimeline()->setAnimationStartedCallback([](kelvstl::string) {});
    GetTimeline()->setAnimationFinishedCallback([this, played](kelvstl::string) { OnAnimationFinished(played); });
    return true;
}

void PaloLayerTournamentsLobby::SetTabButtons() {
    // The button of the selected tab is off.
    if (mCurrentButton) mCurrentButton->setEnabled(mTab == kTabHistory);
    if (mHistoryButton) mHistoryButton->setEnabled(mTab != kTabHistory);
}

// The one place where an animation's end has an effect, whether it played or was missing.
void PaloLayerTournamentsLobby::OnAnimationFinished(const kelvstl::string& name) {
    if (name == kAnimHistoryToLobby || name == kAnimLobbyToHistory) {
        SetTabButtons();
    } else if (name == kAnimIntro) {
        SetTabButtons();
        // The request goes out only after the intro. The loader then shows, and the text is
        // evaluated last so that it stays hidden while the loader is visible.
        PaloSceneTournamentsView::RequestTournaments();
        if (mLoader) mLoader->Show();
        ShowEmptyTabText();
    } else if (name == kAnimOutro && mLeaving) {
        // Cleared before the view is told, so a second end of the outro can't report this instance
        // as done twice.
        mLeaving = false;
        if (PaloView* view = GetOwner()) view->NotifyInstanceDone(this);
    }
}

void PaloLayerTournamentsLobby::HideLoader() {
    // The loader has to be hidden first, because the empty text stays off while it is visible.
    if (mLoader) mLoader->Hide();
    ShowEmptyTabText();
}

bool PaloLayerTournamentsLobby::HandleMessage(unsigned int id, void*) {
    switch (id) {
    case kMsgTournamentsRebuilt: {
        HideLoader();
        // A fresh list can complete the top-ten goal. Its popup opens only when the goal exists
        // and is waiting to be claimed.
        GoalStatus* status = StatsManager::GetInstance()->FindGoalStatusByStat(kStatTopTenRank);
        // The popup's argument is the goal itself, not its statistics entry.
        if (status && status->mGoal && status->mState == kGoalClaimable)
            PaloSceneManager::GetInstance()->ShowViewByName(kPowerUpUnlockPopup, const_cast<Goal*>(status->mGoal));
        break;
    }
    case kMsgTournamentsFailed:
    case kMsgConnectionLost:
        HideLoader();
        // The two failures can follow each other; dropping both messages after the first keeps the
        // lobby from leaving for the main menu twice. The other two stay subscribed until the view
        // hides.
        Screens::Unsubscribe(this, {kMsgTournamentsFailed, kMsgConnectionLost});
        Screens::BackToMainMenuOffline();
        break;
    case kMsgMaintenanceChanged:
        // The message only tells of a change, so the present state is read and the end of
        // maintenance opens nothing.
        if (Screens::IsTournamentsMaintenance()) ShowMaintenancePopup();
        break;
    default: break;
    }
    return true;
}

void PaloLayerTournamentsLobby::ShowMaintenancePopup() {
    PaloGenericPopUpInfo* info = PaloGenericPopUpInfo::Create();
    if (!info) return;
    info->SetHeader("STRID_CORE_NOINTERNET", false);
    info->SetContent("STRID_CORE_TOURNAMENTS_MAINTENANCE_COVER", false);
    if (PaloGenericPopUpButtonInfo* buttons = PaloGenericPopUpButtonInfo::Create()) {
        buttons->SetYesButton("STRID_CORE_GENERIC_OK", false, kIntentionBackToMainMenu);
        buttons->SetNoButton("", false, "");
        info->SetButtonInfo(buttons);
    }
    // Captures nothing, so the popup can call it even after the lobby is gone. Only the OK
    // button's intention leads to the main menu.
    info->mCallback = [](const kelvstl::string& intention) {
        if (intention == kIntentionBackToMainMenu) PaloSceneManager::GetInstance()->ChangeScene("CoverFlow", true);
    };
    PaloSceneManager::GetInstance()->ShowViewByName("Popup_SceneGeneric", info);
}

} // namespace Zazi::RivoriApp
