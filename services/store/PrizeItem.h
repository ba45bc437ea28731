#pragma once
// A prize as the goal and tournament data describe it ("prizeType", "prizeValue",
// "prizeAdditionalData"): coins, a helper unlock or helper uses. Its kinds are those of the
// goals' prize rows (PrizeInstance). Main thread only.
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

class PrizeItem {
public:
    using HelperUses = std::unordered_map<int32_t, int32_t, std::hash<int32_t>, std::equal_to<int32_t>,
                                          kelvstl::allocator<std::pair<const int32_t, int32_t>>>;

    static constexpr int32_t kKindNone = -1;

    PrizeItem() = default;
    virtual ~PrizeItem() = default;

    // "prizeType" (exactly "coins", "helperUnlock" or "helperUses"; any other text keeps the
    // kind), "prizeValue", and "prizeAdditionalData" as text or, for helper uses, as an array of
    // {"uId", "uses"} (a later uId replaces an earlier count).
    void Read(Json::JsonDomNode* node);

    int32_t GetKind() const { return mKind; }
    int32_t GetValue() const { return mValue; }
    const kelvstl::string& GetAdditionalData() const { return mAdditionalData; }
    const HelperUses& GetHelperUses() const { return mHelperUses; }

private:
    int32_t mKind = kKindNone;
    int32_t mValue = 0;
    kelvstl::string mAdditionalData;
    HelperUses mHelperUses;
};

} // namespace Zazi::RivoriApp
