// An action log from outside (a file, another device): checked and taken whole or refused,
// then read through record by record with steps back.
#include "game/core/ActionLogReader.h"
#include "game/core/ActionLogRecord.h"

#include <cstddef>
#include <cstdint>

using namespace Zazi::RivoriCore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const int32_t length = static_cast<int32_t>(size);
    ActionLogReader reader;
    const bool valid = ActionLogReader::IsValidLog(data, length);
    if (reader.Fill(data, length) != valid) __builtin_trap();
    if (!valid) return 0;
    int32_t seed = 0;
    reader.ReadSeed(seed);
    ActionLogRecord record;
    int32_t records = 0;
    while (reader.ReadRecord(record)) {
        // Every few records one step back: a replay that rewinds reads the same record again.
        if (++records % 3 == 0 && reader.UnreadRecord() && !reader.ReadRecord(record)) __builtin_trap();
        if (records > (1 << 20)) __builtin_trap();
    }
    return 0;
}
