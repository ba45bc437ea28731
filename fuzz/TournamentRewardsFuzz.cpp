// The reward message of the tournaments web page: any text is read into reward items (or none),
// each of a known kind or kind 0, and every item is freed again.
#include "fuzz/FuzzSupport.h"
#include "screens/tournaments/PaloSceneTournamentsView.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    FuzzSupport::UseScratchHome();
    Zazi::RivoriApp::PaloGenericRewardList items;
    Zazi::RivoriApp::PaloSceneTournamentsView::ReadRewardItems(reinterpret_cast<const char*>(data), size, items);
    for (Zazi::RivoriApp::PaloGenericRewardInfo* item : items) {
        if (item->mKind < 0 || item->mKind > Zazi::RivoriApp::PaloGenericRewardInfo::kKindGoldRushGames) std::abort();
        delete item;
    }
    return 0;
}
