#pragma once
// The minos of one locked piece (or of one garbage row), so that they fall together and are
// drawn with one outline. A group is free while it holds nothing.
#include <cstdint>

namespace Zazi::RivoriCore {

class Mino;

class MinoGroup {
public:
    MinoGroup() = default;
    explicit MinoGroup(int32_t capacity);
    // A group on room for `capacity` minos that its owner keeps (and frees after the group);
    // a later Init gives the group room of its own.
    MinoGroup(Mino** room, int32_t capacity);
    ~MinoGroup();
    MinoGroup(const MinoGroup&) = delete;
    MinoGroup& operator=(const MinoGroup&) = delete;

    // (Re)allocates room for `capacity` minos (1..127) and empties the group.
    bool Init(int32_t capacity);

    // Appends; false when the group is full or the mino is null.
    bool Add(Mino* mino);
    // Removes the mino and closes the gap; false when it is not in the group.
    bool Remove(Mino* mino);
    int32_t IndexOf(const Mino* mino) const;
    bool Contains(const Mino* mino) const { return IndexOf(mino) >= 0; }
    bool IsEmpty() const { return mCount == 0; }
    bool IsFull() const { return mCount >= mCapacity; }
    // Forgets every member; the group is free again.
    void Clear();

    int32_t GetCount() const { return mCount; }
    int32_t GetCapacity() const { return mCapacity; }
    // Null outside 0..count-1.
    Mino* GetItem(int32_t index) const { return index >= 0 && index < mCount ? mItems[index] : nullptr; }

private:
    void Release();

    Mino** mItems = nullptr;
    int8_t mCapacity = 0;
    int8_t mCount = 0;
    bool mOwnsItems = false;
};

} // namespace Zazi::RivoriCore
