#include "profile/player/FervoHelperInventory.h"

#include "data/json/OutsideAmount.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/SaturatingMath.h"
#include "runtime/Trace.h"

namespace Zazi::VududaDezor {

FervoHelperInventory::FervoHelperInventory(const Zazi::RivoriApp::HelperInfo& helper) : mId(helper.mId) {}

FervoHelperInventory::FervoHelperInventory(Zazi::Json::JsonDomNode* element) {
    if (!element) return;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    namespace OutsideAmount = Zazi::Json::OutsideAmount;
    mId = store->GetGain(u"Id", OutsideAmount::Kind::kId, element);
    mQuantity = store->GetGain(u"Quantity", OutsideAmount::Kind::kHelperUses, element);
    mProgression = store->GetGain(u"Progression", OutsideAmount::Kind::kCount, element);
}

int32_t FervoHelperInventory::AddQuantity(int32_t n) {
    // A stock never goes below zero: a spend of more than is held takes what is there, and the
    // server hears the change that was made, not the one asked for.
    int32_t applied = n;
    if (n < 0 && static_cast<int64_t>(mQuantity) + n < 0) {
        applied = mQuantity > 0 ? -mQuantity : 0;
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "FervoHelperInventory", 0, "Helper %d: a change of %d on a stock of %d stops at zero", mId, n,
                   mQuantity);
    }
    // A gain stops at the helper uses' one ceiling, the one a loaded save keeps too.
    if (applied > 0)
        applied = static_cast<int32_t>(Zazi::Json::OutsideAmount::GainUpToCeiling(
            mQuantity, applied, Zazi::Json::OutsideAmount::Kind::kHelperUses, "AddQuantity"));
    Zazi::RivoriApp::PlayerCommand command(Zazi::RivoriApp::PlayerCommand::kUpdatePlayerHelperInventory);
    command.AddDelta("Quantity", applied, mId);
    Zazi::RivoriApp::QueuePlayerCommand(command);
    // Held in 64 bits so a huge grant saturates instead of wrapping into a negative stock.
    mQuantity = Zazi::SaturateInt32(static_cast<int64_t>(mQuantity) + applied);
    return mQuantity;
}

} // namespace Zazi::VududaDezor
