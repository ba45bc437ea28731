#pragma once
// The manager of the store's items, as the application's start-up and shutdown and the bonus
// board's spin packs reach it: created on first use, initialised, shut down and deleted.
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"
#include "services/store/ShopItemData.h"

#include <memory>

#include <cstdint>

namespace Zazi::RivoriApp {

// Stand-in until the store subsystem lands: it holds no catalogue, so no product id finds an item.
class ShopItemManager : public Zazi::GameFoundation::Singleton<ShopItemManager> {
public:
    void Init() {}
    void Shutdown() {}
    // The shop item whose id equals the text ignoring case; null when none.
    std::shared_ptr<ShopItemData> FindItem(const kelvstl::string&) const { return nullptr; }
    // The item of the list (0: the shop's) that unlocks or sells the helper; null when none.
    std::shared_ptr<ShopItemData> FindItemForHelper(int32_t helperUId, int32_t list) const {
        (void)helperUId;
        (void)list;
        return nullptr;
    }
    // No store catalogue is read, so no category holds items.
    int32_t GetCategoryItemCount(int32_t category) const {
        (void)category;
        return 0;
    }
};

} // namespace Zazi::RivoriApp
