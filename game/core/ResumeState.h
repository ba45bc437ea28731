#pragma once
// Helpers for the resume-state block: the parts of a game in progress that the saved-game
// fields do not cover (rain, frenzy, power-up bags and marks, checkpoints) travel as one
// little-endian byte block. Readers run twice over the same bytes: once to check everything,
// then once to apply it, so that a damaged block changes nothing.
#include "game/core/ByteStream.h"
#include "game/core/QuadrelDescription.h"

#include <cstdint>

namespace Zazi::RivoriCore {

class ResumeReader {
public:
    ResumeReader(IInputStream& stream, bool apply) : mStream(stream), mApply(apply) {}

    bool Applying() const { return mApply; }
    bool Ok() const { return mOk && !mStream.HasFailed(); }
    void Fail() { mOk = false; }

    int32_t Int() { return mStream.ReadInt32(); }
    bool Bool() { return mStream.ReadBool(); }
    // A value outside [low, high] marks the block as damaged and reads as low.
    int32_t IntIn(int32_t low, int32_t high) {
        const int32_t value = mStream.ReadInt32();
        if (value < low || value > high) {
            mOk = false;
            return low;
        }
        return value;
    }
    QuadrelDescription Description() {
        QuadrelDescription description;
        description.mKind = IntIn(-1, 6);
        description.mPowerUpSerial = Int();
        description.mPowerUpCount = IntIn(-1, 1);
        description.mPowerUpType = IntIn(-1, 255);
        description.mSpecial = Bool();
        return description;
    }

private:
    IInputStream& mStream;
    bool mApply;
    bool mOk = true;
};

inline void WriteDescription(IOutputStream& stream, const QuadrelDescription& description) {
    stream.WriteInt32(description.mKind);
    stream.WriteInt32(description.mPowerUpSerial);
    stream.WriteInt32(description.mPowerUpCount);
    stream.WriteInt32(description.mPowerUpType);
    stream.WriteBool(description.mSpecial);
}

// The drawing state shared by the weighted bags: the next slot, the entries {id, count} and the
// shuffled slots.
template <class Entry, int32_t EntryCount, int32_t SlotCount>
void WriteWeightedBag(IOutputStream& stream, int32_t index, int32_t entryCount, const Entry (&entries)[EntryCount],
                      const int32_t (&slots)[SlotCount]) {
    stream.WriteInt32(index);
    stream.WriteInt32(entryCount);
    for (const Entry& entry : entries) {
        stream.WriteInt32(entry.mId);
        stream.WriteInt32(entry.mCount);
    }
    for (int32_t slot : slots) stream.WriteInt32(slot);
}

// Reads into the given values only when the reader applies and everything checked out.
template <class Entry, int32_t EntryCount, int32_t SlotCount>
void ReadWeightedBag(ResumeReader& reader, int32_t& index, int32_t& entryCount, Entry (&entries)[EntryCount],
                     int32_t (&slots)[SlotCount]) {
    const int32_t readIndex = reader.IntIn(0, SlotCount);
    const int32_t readCount = reader.IntIn(0, EntryCount);
    Entry readEntries[EntryCount];
    for (Entry& entry : readEntries) {
        entry.mId = reader.Int();
        entry.mCount = reader.IntIn(0, SlotCount);
    }
    int32_t readSlots[SlotCount];
    for (int32_t& slot : readSlots) slot = reader.Int();
    if (!reader.Applying() || !reader.Ok()) return;
    index = readIndex;
    entryCount = readCount;
    for (int32_t i = 0; i < EntryCount; ++i) entries[i] = readEntries[i];
    for (int32_t i = 0; i < SlotCount; ++i) slots[i] = readSlots[i];
}

} // namespace Zazi::RivoriCore
