#pragma once
// One hold slot: a piece set aside with the power-up it carries, and whether the slot may be
// used again before the next lock.
#include "game/core/Observable.h"
#include "game/core/QuadrelDescription.h"

#include <cstdint>

namespace Zazi::SGSystem {
class SGFieldGroup;
}

namespace Zazi::RivoriCore {

class QuadrelHold : public Observable {
public:
    QuadrelHold() = default;

    int32_t GetHeldKind() const { return mHeld.mKind; }
    void SetHeldKind(int32_t kind) { mHeld.mKind = kind; }
    // A resumed game puts back what the slot held, power-up included.
    void SetHeld(const QuadrelDescription& description) { mHeld = description; }
    void GetHeld(QuadrelDescription& description) const { description = mHeld; }
    const QuadrelDescription& GetHeld() const { return mHeld; }
    bool HasHeld() const { return mHeld.mKind >= 0 && mHeld.mKind <= 6; }
    bool CanHold() const { return mCanHold; }
    void EnableHold() { mCanHold = true; }
    // Stores incoming and hands back what the slot held (kind -1 when it was empty). The slot
    // stays usable only when the design allows infinite holds.
    void Swap(QuadrelDescription& outgoing, const QuadrelDescription& incoming);
    // The held piece; the target's can-hold only ever becomes true, never false.
    void CopyTo(QuadrelHold& target) const;

    // "HoldType" and "CanHold"; the held piece's power-up is not kept.
    virtual void Unserialize(SGSystem::SGFieldGroup* group);
    virtual void Serialize(SGSystem::SGFieldGroup* group);

private:
    QuadrelDescription mHeld;
    bool mCanHold = true;
};

} // namespace Zazi::RivoriCore
