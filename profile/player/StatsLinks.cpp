#include "profile/player/StatsLinks.h"

namespace Zazi::RivoriApp {

StatsLinks& StatsLinks::Get() {
    static StatsLinks links;
    return links;
}

} // namespace Zazi::RivoriApp
