#include "profile/player/FervoHelperInventory.h"

#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/store/JsonSettingsStore.h"

namespace Zazi::VududaDezor {

FervoHelperInventory::FervoHelperInventory(const Zazi::RivoriApp::HelperInfo& helper) : mId(helper.mId) {}

FervoHelperInventory::FervoHelperInventory(Zazi::Json::JsonDomNode* element) {
    if (!element) return;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    mId = store->GetInt(u"Id", element);
    mQuantity = store->GetInt(u"Quantity", element);
    mProgression = store->GetInt(u"Progression", element);
}

int32_t FervoHelperInventory::AddQuantity(int32_t n) {
    Zazi::RivoriApp::PlayerCommand command(Zazi::RivoriApp::PlayerCommand::kUpdatePlayerHelperInventory);
    command.AddDelta("Quantity", n, mId);
    Zazi::RivoriApp::QueuePlayerCommand(command);
    // Held in 64 bits so a huge grant saturates instead of wrapping into a negative stock.
    const int64_t sum = static_cast<int64_t>(mQuantity) + n;
    mQuantity = sum > INT32_MAX ? INT32_MAX : (sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum));
    return mQuantity;
}

} // namespace Zazi::VududaDezor
