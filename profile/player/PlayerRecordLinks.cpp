#include "profile/player/PlayerRecordLinks.h"

namespace Zazi::RivoriApp {

PlayerRecordLinks& PlayerRecordLinks::Get() {
    static PlayerRecordLinks links;
    return links;
}

} // namespace Zazi::RivoriApp
