#pragma once
// The helper definitions as the player record sees them: the active definitions of the helper
// manager, found by their uId. Register it once the helper manager exists; the record then
// prices, unlocks and counts the real power-ups and finishers.
#include "profile/player/PlayerRecordLinks.h"
#include "runtime/kelvstl/allocator.h"

#include <vector>

namespace Zazi::RivoriApp {

class FervoHelperCatalog : public IHelperCatalog {
public:
    const HelperInfo* FindById(int32_t id) override;
    int32_t GetCount() override;
    const HelperInfo* GetAt(int32_t index) override;

    // Makes this the player record's catalog (null clears it).
    static void Register(FervoHelperCatalog* catalog);

private:
    // The views follow the manager's active list.
    void Sync();

    std::vector<HelperInfo, kelvstl::allocator<HelperInfo>> mInfos;
};

} // namespace Zazi::RivoriApp
