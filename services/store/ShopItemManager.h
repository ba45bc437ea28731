#pragma once
// The manager of the store's items, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

#include <cstdint>

namespace Zazi::RivoriApp {

// Stand-in until the store subsystem lands: created, initialised, shut down and deleted, and nothing more.
class ShopItemManager : public Zazi::GameFoundation::Singleton<ShopItemManager> {
public:
    void Init() {}
    void Shutdown() {}
    // No store catalogue is read, so no category holds items.
    int32_t GetCategoryItemCount(int32_t category) const {
        (void)category;
        return 0;
    }
};

} // namespace Zazi::RivoriApp
