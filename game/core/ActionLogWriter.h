#pragma once
// Collects the action log of the game being recorded. The game session owns one for its whole
// life; a new record strategy resets it.
#include "game/core/CoreObject.h"

#include <cstdint>

namespace Zazi::RivoriCore {

class ByteOutputStream;

class ActionLogWriter : public CoreObject {
public:
    ActionLogWriter();
    ~ActionLogWriter();
    ActionLogWriter(const ActionLogWriter&) = delete;
    ActionLogWriter& operator=(const ActionLogWriter&) = delete;

    // True once the log holds as many records as a game may write.
    bool IsFull() const;
    // True once an action came after the last step the 16-bit tick field can name; nothing is
    // recorded from then on.
    bool IsStopped() const { return mStopped; }
    bool HasSeed() const { return mSeedWritten; }

    // The seed opens the log; a second one (or one after records) is refused, since playback
    // finds the seed by its place and a seed between records would read as records.
    bool WriteSeed(int32_t seed);
    // Refused for an id that is not a player action, before the seed, when full, when stopped
    // and for a tick below the last one written.
    bool WriteRecord(uint32_t actionId, int32_t parameter, uint32_t tick);
    int32_t GetRecordCount() const { return mRecordCount; }

    // Copies every byte written to destination and empties the buffer (the record count stays).
    // Returns the bytes copied; -1, with nothing copied or emptied, when they do not fit.
    int32_t TakeAll(void* destination, int32_t destinationSize);
    // Empties the log and forgets the seed and the record count.
    void Reset();

    int32_t GetSize() const;
    const uint8_t* GetData() const;

private:
    ByteOutputStream* mStream = nullptr;
    int32_t mRecordCount = 0;
    bool mSeedWritten = false;
    bool mStopped = false;
    uint16_t mLastTick = 0;
};

} // namespace Zazi::RivoriCore
