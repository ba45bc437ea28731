/*
 * Works out the row order of a store tab and feeds it to a recycling list. RebuildRows gathers the
 * catalogue's items in mRows and puts locally made header items before the later sections; the
 * list then asks createItem for nodes and fillItem to bind a node to a row index. The list's item
 * count has to match mRows, so AttachToScene rebuilds, scales and reloads in that order. A
 * show-item message is turned into a row by FindRow and then into a scroll position.
 */
#include "screens/store/PaloLayerStoreBundlesView.h"

#include "palo/widgets/Layout.h"
#include "screens/framework/ScrollingListRows.h"
#include "screens/store/PaloLayerStoreBundlePack.h"
#include "screens/store/StoreScreenParts.h"
#include "services/store/ShopItemData.h"
#include "services/store/ShopItemManager.h"

#include <cctype>

namespace Zazi::RivoriApp {

namespace {

using namespace StoreScreens;

bool SameNameIgnoringCase(const kelvstl::string& a, const kelvstl::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values other than EOF, so each char is made
        // unsigned first. The size check above keeps b[i] in range.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// Makes a row that is not in the catalogue. Category and behaviour are enough, since the card
// derives a header's title and description from the category.
std::shared_ptr<ShopItemData> HeaderItem(int32_t category) {
    auto header = std::make_shared<ShopItemData>();
    header->SetCategory(category);
    header->SetBehavior(kShopBehaviorHeader);
    return header;
}

} // namespace

PALO_SCREEN_READER(PaloLayerStoreBundlesView);

bool PaloLayerStoreBundlesView::IsReaderRegistered() { return !sPaloScreenReaderEntry_PaloLayerStoreBundlesView.className.empty(); }

void PaloLayerStoreBundlesView::LoadMembers() {
    if (auto* row = Find<palo2d::ui::Layout>(this, "Panel_BundlePack", kSceneFile)) mRowSize = row->getContentSize();
    // Both headers must exist before RebuildRows runs, because it leaves out a null one.
    mPerksHeader = HeaderItem(PaloLayerStoreBundlePack::kCategoryPerks);
    mOtherHeader = HeaderItem(PaloLayerStoreBundlePack::kCategoryOther);
    mList = Find<palo2d::ui::UIScrollViewExtended>(this, "ScrollView_BundlesPack_extended", kSceneFile);
    if (mList) {
        mList->setItemObserver(this);
        mList->setDirection(palo2d::ui::ScrollView::Direction::VERTICAL);
        mList->setItemSize(mRowSize, false);
    }
    RebuildRows();
}

void PaloLayerStoreBundlesView::OnViewUnload() {
    // The list holds this view as its observer, so the link is cut while mList still points to the
    // list.
    if (mList) mList->setItemObserver(nullptr);
    mList = nullptr;
    mRows.clear();
    mPerksHeader.reset();
    mOtherHeader.reset();
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerStoreBundlesView::RebuildRows() {
    mRows.clear();
    ShopItemManager* shop = ShopItemManager::GetInstance();
    for (int32_t i = 0; i < shop->GetCategoryItemCount(PaloLayerStoreBundlePack::kCategoryBundles); ++i) {
        std::shared_ptr<ShopItemData> item = shop->GetCategoryItem(PaloLayerStoreBundlePack::kCategoryBundles, i);
        // Header entries of the bundle category are skipped, so the bundles start the list without
        // a title row.
        if (item && !item->IsHeader()) mRows.push_back(item);
    }
    const std::pair<int32_t, std::shared_ptr<ShopItemData>> sections[] = {{PaloLayerStoreBundlePack::kCategoryPerks, mPerksHeader},
                                                                           {PaloLayerStoreBundlePack::kCategoryOther, mOtherHeader}};
    for (const auto& [category, header] : sections) {
        const int32_t count = shop->GetCategoryItemCount(category);
        // An empty section adds no header either. With 3 bundles, 2 perks and no other items there
        // are 3 + 1 + 2 = 6 rows, and the perks header sits at index 3.
        if (count == 0) continue;
        if (header) mRows.push_back(header);
        for (int32_t i = 0; i < count; ++i) mRows.push_back(shop->GetCategoryItem(category, i));
    }
}

void PaloLayerStoreBundlesView::ScaleRows() { mRowScale = ScrollingListRows::FitRows(mList, mRowSize, GetRowCount()); }

void PaloLayerStoreBundlesView::AttachToScene() {
    Subscribe(this, {kMsgShowItem});
    RebuildRows();
    ScaleRows();
    if (mList) mList->reloadItems(GetRowCount());
}

void PaloLayerStoreBundlesView::OnViewHidden() {
    Unsubscribe(this, {kMsgShowItem});
    // The row count is now 0, so fillItem turns down every index until AttachToScene builds the
    // rows again.
    mRows.clear();
}

palo2d::Node* PaloLayerStoreBundlesView::createItem(palo2d::ui::UIScrollViewExtended*, int) {
    palo2d::Node* node = BuildForView(PaloLayerStoreBundlePack::kSceneFile, GetOwner(), mRowSize);
    auto* card = dynamic_cast<PaloLayerStoreBundlePack*>(node);
    if (node && !card) ReportMiss(PaloLayerStoreBundlePack::kSceneFile, "PaloLayerStoreBundlePack");
    // The list needs a node per row; one that is no card stays empty.
    return node ? node : palo2d::Node::create();
}

void PaloLayerStoreBundlesView::fillItem(palo2d::ui::UIScrollViewExtended*, int index, palo2d::Node* node) {
    auto* card = dynamic_cast<PaloLayerStoreBundlePack*>(node);
    if (!card || index < 0 || index >= GetRowCount()) return;
    card->SetShopItem(mRows[static_cast<size_t>(index)]);
}

int32_t PaloLayerStoreBundlesView::FindRow(const kelvstl::string& name) const {
    for (size_t i = 0; i < mRows.size(); ++i) {
        if (mRows[i] && SameNameIgnoringCase(mRows[i]->GetName(), name)) return static_cast<int32_t>(i);
    }
    return GetRowCount();
}

bool PaloLayerStoreBundlesView::HandleMessage(unsigned int id, void* data) {
    // The data is read as a C string holding an item name; a null one is ignored, as is a message
    // that comes while there is no list.
    if (id != kMsgShowItem || !data || !mList) return true;
    const int32_t index = FindRow(static_cast<const char*>(data));
    // The offset counts back from the last row. With 10 rows of height 100 at scale 1, row 0 gives
    // -900 and row 9 gives 0.
    mList->getInnerContainer()->setPosition(
        palo2d::Vec2(mList->getPositionX(), mRowSize.height * mRowScale * static_cast<float>(index + 1 - GetRowCount())));
    return true;
}

} // namespace Zazi::RivoriApp
