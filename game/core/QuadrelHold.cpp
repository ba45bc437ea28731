#include "game/core/QuadrelHold.h"

#include "data/savegame/SGEntry.h"
#include "profile/store/JsonSettingsStore.h"

namespace Zazi::RivoriCore {

void QuadrelHold::Swap(QuadrelDescription& outgoing, const QuadrelDescription& incoming) {
    // Copy first: the caller may pass the same record for both.
    const QuadrelDescription held = mHeld;
    mHeld = incoming;
    outgoing = held;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    mCanHold = store && store->GetBool(u"GameDesignerCoefficients.AllowInfiniteHolds");
}

void QuadrelHold::CopyTo(QuadrelHold& target) const {
    target.mHeld = mHeld;
    if (mCanHold) target.mCanHold = true;
}

void QuadrelHold::Unserialize(SGSystem::SGFieldGroup* group) {
    if (!group || !group->IsValid()) return;
    if (SGSystem::SGField* field = group->FindField(u"HoldType")) {
        const int32_t kind = field->GetInt();
        // A saved kind indexes the piece objects when it comes back out of the hold.
        mHeld = QuadrelDescription::Plain(kind >= 0 && kind <= 6 ? kind : -1);
    }
    if (SGSystem::SGField* field = group->FindField(u"CanHold")) mCanHold = field->GetBool();
}

void QuadrelHold::Serialize(SGSystem::SGFieldGroup* group) {
    if (!group) return;
    if (SGSystem::SGField* field = group->FindField(u"HoldType")) field->SetInt(mHeld.mKind);
    if (SGSystem::SGField* field = group->FindField(u"CanHold")) field->SetBool(mCanHold);
    group->SetValid(true);
}

} // namespace Zazi::RivoriCore
