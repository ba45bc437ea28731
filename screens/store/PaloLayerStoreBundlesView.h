#pragma once
// The Bundles tab of the store: one vertical recycling list of bundle pack cards, listing the
// catalogue's bundles, then the perks and the other items each under a header row; a section
// without items shows neither. Message 961 with an item's name brings its row into view.
#include "palo/widgets/UIScrollViewExtended.h"
#include "screens/framework/PaloScreenWidget.h"

#include <memory>
#include <vector>

namespace Zazi::RivoriApp {

class ShopItemData;

class PaloLayerStoreBundlesView : public PaloScreenWidget<PaloLayerStoreBundlesView>, public palo2d::ui::MUIScrollViewObserver {
public:
    static constexpr const char* kSceneFile = "Scene_Store/Layer_Store_BundlesView.csb";
    static constexpr unsigned int kMsgShowItem = 961;
    static bool IsReaderRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    bool HandleMessage(unsigned int id, void* data) override;

    palo2d::Node* createItem(palo2d::ui::UIScrollViewExtended* view, int index) override;
    void fillItem(palo2d::ui::UIScrollViewExtended* view, int index, palo2d::Node* node) override;

    void RebuildRows();
    int32_t GetRowCount() const { return static_cast<int32_t>(mRows.size()); }
    const std::vector<std::shared_ptr<ShopItemData>>& GetRows() const { return mRows; }
    // The first row whose item has the name, ignoring ASCII case; the row count when none.
    int32_t FindRow(const kelvstl::string& name) const;
    palo2d::ui::UIScrollViewExtended* GetList() const { return mList; }
    // Below 1 while more rows follow than the view holds (ScrollingListRows).
    float GetRowScale() const { return mRowScale; }

private:
    void ScaleRows();

    std::vector<std::shared_ptr<ShopItemData>> mRows;
    palo2d::ui::UIScrollViewExtended* mList = nullptr;
    palo2d::Size mRowSize;
    float mRowScale = 1.0f;
    std::shared_ptr<ShopItemData> mPerksHeader;
    std::shared_ptr<ShopItemData> mOtherHeader;
};

} // namespace Zazi::RivoriApp
