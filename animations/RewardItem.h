#pragma once
// Two small records of the game's data: one reward of a reward list (its kind, the item within
// the kind and how many, read from a JSON object of the data store), and the state of the
// power-up-of-the-week element of the power-up selection screen.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::VududaDezor {
class FervoHelper;
}

namespace Zazi::RivoriApp {

struct RewardItem {
    kelvstl::string mType;
    int32_t mUId = 0;
    // Quantities of currencies run past 32 bits.
    int64_t mQuantity = 0;
};

// Reads "type", "uId" and "quantity" from the JSON object node through the data store; a missing
// or mistyped key gives the store's default (empty text, 0).
void ReadRewardItem(RewardItem& item, Json::JsonDomNode* node);

class PowerUpOfTheWeekRecord {
public:
    // The unlock that the player's profile holds once the week's power-up is theirs.
    static constexpr int32_t kUnlockId = 1029;

    PowerUpOfTheWeekRecord& Clear();
    void SetDefinition(VududaDezor::FervoHelper* definition) { mDefinition = definition; }
    // The unlock state read afresh from the player's profile.
    int32_t RefreshUnlocked();

    VududaDezor::FervoHelper* GetDefinition() const { return mDefinition; }
    int32_t GetUnlocked() const { return mUnlocked; }

private:
    // Not owned.
    VududaDezor::FervoHelper* mDefinition = nullptr;
    int32_t mUnlocked = 0;
};

} // namespace Zazi::RivoriApp
