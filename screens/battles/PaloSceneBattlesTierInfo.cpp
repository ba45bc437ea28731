/*
 * Builds one linked entry per listed tier, highest first, and feeds them to a scrolling list whose
 * rows are tier components. Attaching subscribes to the top-player replies, sends the request and
 * builds the entries at once, so the list does not wait for the server; a later reply goes to the
 * tier manager and is announced with 910. The entries are owned here while the components hold
 * plain pointers to them, so every path that frees entries first clears those pointers. The tier
 * change read during the build is kept until the hide, which decides from it what to settle.
 */
#include "screens/battles/PaloSceneBattlesTierInfo.h"

#include "data/json/JsonUtil.h"
#include "runtime/GameMessaging.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "runtime/MessageServer.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/BattleTierManager.h"
#include "screens/battles/PaloSceneBattlesLobby.h"
#include "screens/framework/ScrollingListRows.h"
#include "server/CommandManager.h"
#include "server/GetAllBattlesCommand.h"
#include "services/ads/AdsManager.h"

#include <algorithm>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneBattlesTierInfo);

bool PaloSceneBattlesTierInfo::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneBattlesTierInfo.className.empty(); }

// The hidden dummy panel only supplies the row size, so it has to be measured before that size is
// given to the list.
void PaloSceneBattlesTierInfo::LoadMembers() {
    if (palo2d::Node* dummy = FindBattlePart<palo2d::Node>(this, "Panel_DummyTierInfoComponent", kSceneFile)) {
        mItemSize = dummy->getContentSize();
        dummy->setVisible(false);
    }
    mTierList = FindBattlePart<palo2d::ui::UIScrollViewExtended>(this, "ScrollView_TierInfo_extended", kSceneFile);
    if (mTierList) {
        mTierList->setItemObserver(this);
        mTierList->setDirection(palo2d::ui::ScrollView::Direction::VERTICAL);
        mTierList->setItemSize(mItemSize, false);
    }
}

void PaloSceneBattlesTierInfo::OnViewUnload() {
    // Needs mTierList still set: with a null list no component is reached and none would drop its
    // pointer.
    ForgetComponentEntries();
    FreeEntries();
    mTierList = nullptr;
    PaloScreenWidgetBase::OnViewUnload();
}

void PaloSceneBattlesTierInfo::AttachToScene() {
    // Subscribed before the request goes out, so that no reply can arrive unheard.
    ListenToBattleMessages(this, {kMsgTopPlayersAnswered, kMsgTopPlayersFailed}, true);
    RequestTopPlayers();
    // The components are the list's rows, outside the view's own widgets: the screen gives them
    // the view's hooks.
    ForEachComponent([](PaloLayerBattlesTierInfoComponent& component) { component.AttachToScene(); });
    BuildEntries();
}

void PaloSceneBattlesTierInfo::OnViewShown() {
    ForEachComponent([](PaloLayerBattlesTierInfoComponent& component) { component.OnViewShown(); });
}

void PaloSceneBattlesTierInfo::RequestTopPlayers() {
    if (!NARC::CommandManager::HasInstance()) return;
    NARC::CommandManager* commands = NARC::CommandManager::GetInstance();
    NARC::CommandBase* command = commands->CreateCommand(NARC::GetBattleTiersTopPlayersCommand::kTypeId);
    auto* request = dynamic_cast<NARC::GetBattleTiersTopPlayersCommand*>(command);
    if (!request) {
        // A command of another type was never queued, so it is still owned here; deleting null
        // does nothing.
        delete command;
        return;
    }
    request->mFacebookIds = PaloSceneBattlesLobby::BuildFriendIdList();
    commands->AddCommand(request);
    commands->SweepNow();
}

void PaloSceneBattlesTierInfo::FreeEntries() { mEntries.clear(); }

// Without a list this does nothing, so callers need no check. The cast skips the plain nodes
// createItem returns when a component cannot be built.
void PaloSceneBattlesTierInfo::ForEachComponent(const std::function<void(PaloLayerBattlesTierInfoComponent&)>& step) {
    if (!mTierList) return;
    for (palo2d::Node* node : mTierList->getItemNodes()) {
        if (auto* component = dynamic_cast<PaloLayerBattlesTierInfoComponent*>(node)) step(*component);
    }
}

void PaloSceneBattlesTierInfo::ForgetComponentEntries() {
    ForEachComponent([](PaloLayerBattlesTierInfoComponent& component) { component.SetEntry(nullptr); });
}

void PaloSceneBattlesTierInfo::BuildEntries() {
    BattleTierManager* tiers = BattleTierManager::HasInstance() ? BattleTierManager::GetInstance() : nullptr;
    // Copied before the manager is updated here and acknowledged at the end, because OnViewHidden
    // still needs to know which change this show presented.
    mTierChange = tiers ? tiers->GetTierChange() : kBattleTierChangeNone;
    if (tiers) tiers->UpdateDisplayedTierChange();
    const int32_t count = tiers ? tiers->GetTierCount() : 0;
    const int32_t from = tiers ? tiers->GetFromTierIndex() : 0;
    const int32_t to = tiers ? tiers->GetToTierIndex() : 0;
    mFirstListed = from == 0 ? 0 : 1;
    NetworkUserProfile* player = UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;

    // The components let go of the old entries before they are freed; the reload hands the
    // shown rows their new ones.
    ForgetComponentEntries();
    kelvstl::vector<std::unique_ptr<TierInfoEntry>> entries;
    TierInfoEntry* previous = nullptr;
    // Row 0 is the highest tier. With 5 tiers and the player in tier 2, the rows are tiers 4, 3,
    // 2, 1; in tier 0, that tier is listed as a fifth row. Without a tier manager the count is 0
    // and the list stays empty.
    for (int32_t i = count - 1; i >= mFirstListed; --i) {
        auto entry = std::make_unique<TierInfoEntry>();
        entry->tierIndex = i;
        entry->isPlayerTier = i == from;
        if (mTierChange == kBattleTierChangeTierUp) {
            // For a rise from tier 2 to tier 3, entry 2 is the old tier and entry 3 the new one;
            // isPlayerTier stays on entry 2.
            entry->isOldTier = i == from;
            entry->isNewTier = i == to;
        }
        if (mTierChange == kBattleTierChangeSubTierUp && i == from && tiers && player) {
            entry->hasStarChange = true;
            entry->previousSubTier = tiers->ParseTierKey(player->GetPlayerDataString(u"PrevTier")).mSubTier;
            entry->currentSubTier = tiers->ParseTierKey(player->GetPlayerDataString(u"Tier")).mSubTier;
        }
        // The neighbour links are raw pointers. They survive the vector's growth and the swap
        // below because each entry is its own heap object.
        entry->above = previous;
        if (previous) previous->below = entry.get();
        previous = entry.get();
        entries.push_back(std::move(entry));
    }
    mEntries.swap(entries);
    // After the swap this local holds the previous show's entries, so this frees them, once no
    // component refers to them.
    entries.clear();

    if (mTierList) {
        const float scale = ScrollingListRows::FitRows(mTierList, mItemSize, static_cast<int32_t>(mEntries.size()));
        mTierList->reloadItems(static_cast<int>(mEntries.size()));
        // The inner container at 0 shows the lowest listed tier at the view's foot; each tier above
        // it is one row height further down, no further than the top of the list.
        const float top = mTierList->getContentSize().height - mTierList->getInnerContainerSize().height;
        const float row = mItemSize.height * scale;
        // With a view 600 high, an inner container of 1000 and rows of 200, top is -400. A player
        // one tier above the first listed gives -200; four tiers above gives -800, held at -400. A
        // list shorter than its view gives 0.
        mScrollTarget = palo2d::Vec2(0.0f, std::min(0.0f, std::max(top, -static_cast<float>(from - mFirstListed) * row)));
        mTierList->addEventListener([this](palo2d::Ref* sender, palo2d::ui::ScrollView::EventType event) {
            if (event != palo2d::ui::ScrollView::EventType::AUTOSCROLL_ENDED || sender != mTierList) return;
            // Removed on the first finished scroll, so later scrolling by the player does not send
            // 909 again.
            mTierList->removeEventListener();
            if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(kMsgScrollEnded);
        });
        mTierList->scrollToDestination(mScrollTarget, kScrollSeconds, false);
    }
    if (mTierChange != kBattleTierChangeNone && tiers) tiers->AckTierChange();
}

void PaloSceneBattlesTierInfo::OnViewHidden() {
    BattleTierManager* tiers = BattleTierManager::HasInstance() ? BattleTierManager::GetInstance() : nullptr;
    // The reached tier is passed for both ends: after a rise from 2 to 3 this is (3, 3).
    if (mTierChange == kBattleTierChangeTierUp && tiers) tiers->SetDisplayedTierChange(tiers->GetToTierIndex(), tiers->GetToTierIndex());
    if ((mTierChange == kBattleTierChangeTierUp || mTierChange == kBattleTierChangeSubTierUp) && Ads::AdsManager::HasInstance()) {
        Ads::AdsManager::GetInstance()->ShowInterstitialForPlacement(kPromotionAdPlacement);
    }
    ListenToBattleMessages(this, {kMsgTopPlayersAnswered, kMsgTopPlayersFailed}, false);
    // A scroll cut short by the hide must not report its end afterwards.
    if (mTierList) mTierList->removeEventListener();
    // The components get their hidden hook while their entries still exist; only then are the
    // pointers cleared and the entries freed.
    ForEachComponent([](PaloLayerBattlesTierInfoComponent& component) { component.OnViewHidden(); });
    ForgetComponentEntries();
    FreeEntries();
}

bool PaloSceneBattlesTierInfo::HandleMessage(unsigned int id, void* data) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (id == kMsgTopPlayersAnswered) {
        Json::JsonDomNode* top = data ? GameFoundation::JsonUtil::GetMember(static_cast<Json::JsonDomNode*>(data), "tierTopPlayers") : nullptr;
        if (!top || !BattleTierManager::HasInstance()) return true;
        BattleTierManager::GetInstance()->ReadTopPlayers(top);
        if (server) server->MessageSend(kMsgTopPlayersUpdated);
    } else if (id == kMsgTopPlayersFailed) {
        // A failure sends the same update as an answer, but leaves the tier manager's data as it
        // was.
        if (server) server->MessageSend(kMsgTopPlayersUpdated);
    }
    return true;
}

palo2d::Node* PaloSceneBattlesTierInfo::createItem(palo2d::ui::UIScrollViewExtended*, int) {
    palo2d::Node* node = BuildBattleLayer(PaloLayerBattlesTierInfoComponent::kSceneFile);
    auto* component = dynamic_cast<PaloLayerBattlesTierInfoComponent*>(node);
    if (node && !component) ReportBattleScenePart(PaloLayerBattlesTierInfoComponent::kSceneFile, "PaloLayerBattlesTierInfoComponent");
    // An empty node stands in for a component that could not be built, so the list still gets a
    // node for the row.
    if (!component) return palo2d::Node::create();
    component->setContentSize(mItemSize);
    return component;
}

void PaloSceneBattlesTierInfo::fillItem(palo2d::ui::UIScrollViewExtended*, int index, palo2d::Node* node) {
    auto* component = dynamic_cast<PaloLayerBattlesTierInfoComponent*>(node);
    // The range check also covers a fill after the hide, when mEntries is empty.
    if (!component || index < 0 || index >= static_cast<int>(mEntries.size())) return;
    component->SetEntry(mEntries[static_cast<size_t>(index)].get());
    // A recycled component shows the tier it now holds.
    component->Redraw();
}

} // namespace Zazi::RivoriApp
