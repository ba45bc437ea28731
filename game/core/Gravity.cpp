/*
 * Holds one gravity implementation and hands each call on to it, adding the marked flag and an
 * answer for when none is installed. Prepare raises the flag and Step lowers it, so it tells
 * whether marks are waiting to be moved.
 */
#include "game/core/Gravity.h"

#include "data/savegame/SGEntry.h"
#include "game/core/GravityImpl.h"

namespace Zazi::RivoriCore {

Gravity::~Gravity() { delete mImpl; }

void Gravity::SetImpl(IGravityImpl* impl) {
    // Without this test, setting the installed implementation again would delete it and keep the
    // dead pointer.
    if (impl == mImpl) return;
    delete mImpl;
    mImpl = impl;
}

IGravityImpl* Gravity::CreateImpl(int32_t type, int32_t width, int32_t height) {
    switch (type) {
    case kNone:
        return new NoGravityImpl();
    case kNormal:
        return new NormalGravityImpl(width, height);
    case kCascade:
        return new CascadeGravityImpl(width, height);
    default:
        return nullptr;
    }
}

bool Gravity::Prepare(Matrix& matrix) {
    mAreMinoMarked = true;
    return mImpl ? mImpl->Mark(matrix) : false;
}

bool Gravity::Step(Matrix& matrix) {
    mAreMinoMarked = false;
    return mImpl ? mImpl->Step(matrix) : true;
}

bool Gravity::CascadesAfter() const { return mImpl ? mImpl->CascadesAfter() : false; }

bool Gravity::HasFalling(Matrix& matrix) { return mImpl ? mImpl->HasFalling(matrix) : false; }

void Gravity::Reset(Matrix& matrix) {
    Unmark();
    if (mImpl) mImpl->Reset(matrix);
}

void Gravity::Unserialize(SGSystem::SGFieldGroup* group) {
    if (!group || !group->IsValid()) return;
    if (SGSystem::SGField* field = group->FindField(u"AreMinoMarked")) mAreMinoMarked = field->GetBool();
    if (mImpl) mImpl->Unserialize(group);
}

void Gravity::Serialize(SGSystem::SGFieldGroup* group) {
    if (!group) return;
    if (SGSystem::SGField* field = group->FindField(u"AreMinoMarked")) field->SetBool(mAreMinoMarked);
    // The implementation writes into the same group, so its fields go in before the group is
    // marked valid.
    if (mImpl) mImpl->Serialize(group);
    group->SetValid(true);
}

} // namespace Zazi::RivoriCore
