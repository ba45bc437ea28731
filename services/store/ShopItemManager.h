#pragma once
// The manager of the store's items, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

class ShopItemManager : public Zazi::GameFoundation::Singleton<ShopItemManager> {
public:
    void Init() {}
    void Shutdown() {}
};

} // namespace Zazi::RivoriApp
