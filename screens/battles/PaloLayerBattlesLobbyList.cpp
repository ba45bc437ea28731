/*
 * Connects battle items to a recycling scroll view: BindList registers this object as the view's
 * observer, Reload passes the row count, and createItem and fillItem supply the widgets and their
 * contents.
 */
#include "screens/battles/PaloLayerBattlesLobbyList.h"

#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/PaloLayerBattlesElement.h"

namespace Zazi::RivoriApp {

palo2d::Node* PaloLayerBattlesListBase::createItem(palo2d::ui::UIScrollViewExtended*, int) {
    PaloLayerBattlesElement* row = PaloLayerBattlesElement::CreateRow();
    // The view gets a node even when no row can be made; the cast in fillItem then skips this
    // plain one.
    if (!row) return palo2d::Node::create();
    row->setVisible(false);
    row->setContentSize(mItemSize);
    return row;
}

void PaloLayerBattlesListBase::fillItem(palo2d::ui::UIScrollViewExtended*, int index, palo2d::Node* node) {
    auto* row = dynamic_cast<PaloLayerBattlesElement*>(node);
    // Rows can be cleared without a reload, so the view may still ask for an index that no longer
    // exists.
    if (!row || index < 0 || index >= GetRowCount()) return;
    row->SetEntry(mRows[static_cast<size_t>(index)], mListKind);
}

void PaloLayerBattlesListBase::BindList(palo2d::Node* root) {
    mScrollView = FindBattlePart<palo2d::ui::UIScrollViewExtended>(root, mScrollName, mSceneFile);
    palo2d::Node* dummy = FindBattlePart<palo2d::Node>(root, mDummyName, mSceneFile);
    if (dummy) mItemSize = dummy->getContentSize();
    if (!mScrollView) return;
    mScrollView->setItemObserver(this);
    mScrollView->setDirection(palo2d::ui::ScrollView::Direction::VERTICAL);
    mScrollView->setItemSize(mItemSize, false);
}

void PaloLayerBattlesListBase::Reload() {
    if (mScrollView) mScrollView->reloadItems(GetRowCount());
}

} // namespace Zazi::RivoriApp
