#pragma once
// The manager of refunds of inventory items, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

class InventoryRefundManager : public Zazi::GameFoundation::Singleton<InventoryRefundManager> {
public:
    void Init() {}
    void Shutdown() {}
};

} // namespace Zazi::RivoriApp
