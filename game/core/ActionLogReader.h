#pragma once
// Holds the action log being played back. A log arrives from outside (a file, another device),
// so Fill checks it whole and takes it only when every field is sound.
#include "game/core/CoreObject.h"

#include <cstdint>

namespace Zazi::RivoriCore {

class ByteInputStream;
struct ActionLogRecord;

class ActionLogReader : public CoreObject {
public:
    ActionLogReader();
    ~ActionLogReader();
    ActionLogReader(const ActionLogReader&) = delete;
    ActionLogReader& operator=(const ActionLogReader&) = delete;

    // Replaces the content with the log and restarts reading at its seed. A log that is not a
    // seed followed by whole records of player actions with non-decreasing ticks, or that is
    // longer than a game can write, is refused and the reader keeps what it had.
    bool Fill(const void* bytes, int32_t length);
    // The same checks as Fill, without taking the log.
    static bool IsValidLog(const void* bytes, int32_t length);

    bool AtEnd() const;
    // Only at the start of the log: the seed is read once, before any record.
    bool ReadSeed(int32_t& seed);
    // False before the seed has been read and at the end of the log.
    bool ReadRecord(ActionLogRecord& record);
    // Steps back over the record read last; false when there is none to step back over.
    bool UnreadRecord();

    int32_t GetSize() const;
    int32_t GetReadOffset() const;

private:
    ByteInputStream* mStream = nullptr;
};

} // namespace Zazi::RivoriCore
