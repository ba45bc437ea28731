// The reward message of the tournaments web page: any text is read into reward items (or none),
// each of a known kind or kind 0, its amount within the amount rule for its kind, and every item
// is freed again.
#include "fuzz/FuzzSupport.h"
#include "data/json/OutsideAmount.h"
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
        using Info = Zazi::RivoriApp::PaloGenericRewardInfo;
        if (item->mKind < 0 || item->mKind > Info::kKindGoldRushGames) std::abort();
        using Zazi::Json::OutsideAmount::Kind;
        const Kind kind = item->mKind == Info::kKindSpins           ? Kind::kSpins
                          : item->mKind == Info::kKindEnergy        ? Kind::kEnergy
                          : item->mKind == Info::kKindItem          ? Kind::kHelperUses
                          : item->mKind == Info::kKindGoldRushGames ? Kind::kGames
                                                                    : Kind::kCoins;
        FuzzSupport::CheckGrant(0, item->mQuantity, Zazi::Json::OutsideAmount::Ceiling(kind));
        delete item;
    }
    return 0;
}
