#pragma once
// The shop catalogue: every element of "ShopItems.products" as a shared record, the records
// offered in this build, and one list per category (list 8 holds a sale copy of each item on
// sale). It is read at start-up and again whenever the "ShopItems" container is replaced; a
// reload drops the previous records, and those still held elsewhere live on with their holders.
// Main thread only.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"
#include "services/store/ShopItemData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Zazi::RivoriApp {

class ShopItemManager : public GameFoundation::Singleton<ShopItemManager>, public Messaging::IHandler {
public:
    using ItemList = std::vector<std::shared_ptr<ShopItemData>, kelvstl::allocator<std::shared_ptr<ShopItemData>>>;

    // Game message: a data container was replaced; the payload is its name (narrow text).
    static constexpr uint32_t kMsgContainerReplaced = 791;

    ~ShopItemManager() override;
    ShopItemManager(const ShopItemManager&) = delete;
    ShopItemManager& operator=(const ShopItemManager&) = delete;

    // The start-up read.
    void Init() { Load(); }
    void Load();
    void Clear();
    void AddItem(Json::JsonDomNode* element);

    // 0 for a category outside 0..8.
    int32_t GetCategoryItemCount(int32_t category) const;
    // Empty for an invalid category or index.
    std::shared_ptr<ShopItemData> GetCategoryItem(int32_t category, int32_t index) const;
    // The first record of that name, ignoring ASCII case, among all items or the offered ones.
    std::shared_ptr<ShopItemData> FindItemByName(const kelvstl::string& name, bool allItems) const;
    // The first record that sells the helper of that uId.
    std::shared_ptr<ShopItemData> FindItemByHelperUid(int32_t uId, bool allItems) const;

    const ItemList& GetAllItems() const { return mAllItems; }
    const ItemList& GetAvailableItems() const { return mAvailableItems; }

    // Reloads for the replaced "ShopItems" container only.
    bool HandleMessage(unsigned int id, void* data) override;

private:
    friend class GameFoundation::Singleton<ShopItemManager>;
    ShopItemManager();

    ItemList mAllItems;
    ItemList mAvailableItems;
    std::array<ItemList, kShopCategoryCount> mCategories;
};

} // namespace Zazi::RivoriApp
