/*
 * Fills a scroll view with rows for the achievement groups held by StatsManager. LoadMembers
 * measures a row and makes the screen the list's observer, and AttachToScene gives the list its
 * item count. The list then asks for rows through createItem and for their content through
 * fillItem, which reads the groups anew on each call and keeps no copy.
 */
#include "screens/menus/PaloSceneAchievements.h"

#include "profile/player/StatsManager.h"
#include "screens/menus/MenuScreenSupport.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneAchievements);

bool PaloSceneAchievements::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneAchievements.className.empty(); }

void PaloSceneAchievements::LoadMembers() {
    mShowingGroups = false;
    // The dummy panel exists to give the row size, which both the list and createItem use, so it
    // is read before the list is set up.
    if (auto* dummy = MenuScreenSupport::FindPart<palo2d::Node>(this, "Panel_DummyAchievementItem", kSceneFile)) mItemSize = dummy->getContentSize();
    mList = MenuScreenSupport::FindPart<palo2d::ui::UIScrollViewExtended>(this, "ScrollView_Achievements_extended", kSceneFile);
    if (!mList) return;
    mList->setItemObserver(this);
    mList->setDirection(palo2d::ui::ScrollView::Direction::VERTICAL);
    mList->setItemSize(mItemSize, false);
}

void PaloSceneAchievements::AttachToScene() {
    MenuScreenSupport::Subscribe(this, {StatsManager::kMessageGoalClaimed});
    mShowingGroups = StatsManager::HasInstance();
    if (!mShowingGroups || !mList) return;
    mList->reloadItems(static_cast<int>(StatsManager::GetInstance()->GetAchievementGroups().size()));
}

void PaloSceneAchievements::OnViewHidden() {
    MenuScreenSupport::Unsubscribe(this, StatsManager::kMessageGoalClaimed);
    mShowingGroups = false;
}

void PaloSceneAchievements::OnViewUnload() {
    // The observer is removed while the pointer is still held, so the list cannot call back into
    // an unloaded screen.
    if (mList) mList->setItemObserver(nullptr);
    mList = nullptr;
    PaloScreenWidget::OnViewUnload();
}

bool PaloSceneAchievements::HandleMessage(unsigned int id, void*) {
    // The manager's list stays the same object across claims; its groups are rebuilt, and each
    // row looks its own up again.
    if (id == StatsManager::kMessageGoalClaimed) mShowingGroups = StatsManager::HasInstance();
    return true;
}

palo2d::Node* PaloSceneAchievements::createItem(palo2d::ui::UIScrollViewExtended*, int) {
    palo2d::Node* node = MenuScreenSupport::BuildRowForView(PaloLayerAchievementItem::kSceneFile, GetOwner(), mItemSize);
    auto* row = dynamic_cast<PaloLayerAchievementItem*>(node);
    // A node of the wrong type is reported but still returned; fillItem then leaves it unfilled.
    if (node && !row) MenuScreenSupport::ReportScenePart(PaloLayerAchievementItem::kSceneFile, "PaloLayerAchievementItem");
    return node;
}

void PaloSceneAchievements::fillItem(palo2d::ui::UIScrollViewExtended*, int index, palo2d::Node* node) {
    auto* row = dynamic_cast<PaloLayerAchievementItem*>(node);
    if (!row || !mShowingGroups || !StatsManager::HasInstance() || index < 0) return;
    const StatsManager::GroupList& groups = StatsManager::GetInstance()->GetAchievementGroups();
    // The group list may have changed since the count was given: with 12 groups, index 11 is
    // filled and index 12 is skipped.
    if (static_cast<size_t>(index) < groups.size()) row->SetAchievementGroup(groups[static_cast<size_t>(index)], index);
}

} // namespace Zazi::RivoriApp
