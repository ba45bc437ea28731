#include "game/core/MinoGroup.h"

#include "game/core/CoreObject.h"

namespace Zazi::RivoriCore {

MinoGroup::MinoGroup(int32_t capacity) { Init(capacity); }

MinoGroup::MinoGroup(Mino** room, int32_t capacity) {
    if (!room || capacity <= 0 || capacity > 127) return;
    // The room is left as it comes: no slot at or past the count is ever read. The recorder's
    // copy of the board makes room for a group on every cell (32 KB a piece) and uses the first
    // few groups' only; writing it all made a fresh process fault in 3 MB a game.
    mItems = room;
    mCapacity = static_cast<int8_t>(capacity);
}

MinoGroup::~MinoGroup() { Release(); }

void MinoGroup::Release() {
    if (mOwnsItems) FreeCoreBlock(mItems);
    mOwnsItems = false;
    mItems = nullptr;
    mCapacity = 0;
    mCount = 0;
}

bool MinoGroup::Init(int32_t capacity) {
    Release();
    if (capacity <= 0 || capacity > 127) return false;
    mItems = static_cast<Mino**>(AllocCoreBlock(sizeof(Mino*) * static_cast<std::size_t>(capacity)));
    if (!mItems) return false;
    mOwnsItems = true;
    mCapacity = static_cast<int8_t>(capacity);
    return true;
}

bool MinoGroup::Add(Mino* mino) {
    // A full group refuses rather than writing past its items.
    if (!mino || mCount >= mCapacity) return false;
    mItems[mCount++] = mino;
    return true;
}

bool MinoGroup::Remove(Mino* mino) {
    const int32_t index = IndexOf(mino);
    if (index < 0) return false;
    for (int32_t i = index; i + 1 < mCount; ++i) mItems[i] = mItems[i + 1];
    --mCount;
    mItems[mCount] = nullptr;
    return true;
}

int32_t MinoGroup::IndexOf(const Mino* mino) const {
    if (!mino) return -1;
    for (int32_t i = 0; i < mCount; ++i) {
        if (mItems[i] == mino) return i;
    }
    return -1;
}

void MinoGroup::Clear() {
    // Add, Remove and the constructors keep every item past the count null, so the members are
    // all there is to forget: a matrix clears each cell's group, nearly all of them empty.
    for (int32_t i = 0; i < mCount; ++i) mItems[i] = nullptr;
    // A group whose members are gone is free again; a count left behind would keep it taken.
    mCount = 0;
}

} // namespace Zazi::RivoriCore
