/*
 * Hands out one process-wide table of service pointers and looks up helper definitions through its
 * registered catalogue.
 */
#include "profile/player/PlayerRecordLinks.h"

namespace Zazi::RivoriApp {

PlayerRecordLinks& PlayerRecordLinks::Get() {
    static PlayerRecordLinks links;
    return links;
}

const HelperInfo* PlayerRecordLinks::FindHelper(int32_t id) {
    IHelperCatalog* helpers = Get().mHelpers;
    return helpers && id != 0 ? helpers->FindById(id) : nullptr;
}

} // namespace Zazi::RivoriApp
