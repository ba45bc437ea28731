#pragma once
// How many of one power-up or finisher the player holds. The player record owns these records
// (its working copy of PlayerData.HelperInventory), so they live beside it.
#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {
struct HelperInfo;
}

namespace Zazi::VududaDezor {

class FervoHelperInventory {
public:
    // For a definition: its id, quantity 0, progression 0.
    explicit FervoHelperInventory(const Zazi::RivoriApp::HelperInfo& helper);
    // From an element {"Id", "Quantity", "Progression"}; absent members read as 0, and a null
    // element as an empty record (id -1).
    explicit FervoHelperInventory(Zazi::Json::JsonDomNode* element);
    FervoHelperInventory(int32_t id, int32_t quantity, int32_t progression)
        : mId(id), mQuantity(quantity), mProgression(progression) {}

    int32_t GetHelperId() const { return mId; }
    int32_t GetQuantity() const { return mQuantity; }
    int32_t GetProgression() const { return mProgression; }
    // Queues updatePlayerHelperInventory with the change, then makes it; the new quantity. A
    // decrease stops at zero (the change queued is the one made); a delta of 0 still queues.
    int32_t AddQuantity(int32_t n);

private:
    int32_t mId = -1;
    int32_t mQuantity = 0;
    int32_t mProgression = 0;
};

} // namespace Zazi::VududaDezor
