#include "profile/player/FervoHelperInventory.h"

#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/SaturatingMath.h"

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
    mQuantity = Zazi::SaturateInt32(static_cast<int64_t>(mQuantity) + n);
    return mQuantity;
}

} // namespace Zazi::VududaDezor
