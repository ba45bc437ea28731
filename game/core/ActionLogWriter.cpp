/*
 * Builds an action log in a byte stream: one seed, then four-byte records whose ticks never go
 * down, the order the reader insists on. WriteSeed must succeed before WriteRecord accepts
 * anything, and Reset clears the stream and the flags together so that another game can begin.
 * Running out of records or passing the tick range ends recording until then.
 */
#include "game/core/ActionLogWriter.h"

#include "game/core/ActionLogRecord.h"
#include "game/core/ByteStream.h"
#include "runtime/Trace.h"

namespace Zazi::RivoriCore {

ActionLogWriter::ActionLogWriter() {
    mStream = new ByteOutputStream(kActionLogCapacity);
    if (mStream == nullptr || !mStream->IsValid()) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "ActionLogWriter: out of memory; nothing will be recorded");
    }
}

ActionLogWriter::~ActionLogWriter() {
    delete mStream;
    mStream = nullptr;
}

// 3600 records and the seed come to 14404 bytes, exactly the stream's capacity.
bool ActionLogWriter::IsFull() const { return mRecordCount >= kActionLogMaxRecords; }

bool ActionLogWriter::WriteSeed(int32_t seed) {
    if (mStream == nullptr) return false;
    if (mSeedWritten || mRecordCount > 0) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "ActionLogWriter: the log already has its seed; %d not written",
                   seed);
        return false;
    }
    // The flag is set only after the write succeeds, so a failed seed keeps records out.
    if (!mStream->WriteInt32(seed)) return false;
    mSeedWritten = true;
    return true;
}

bool ActionLogWriter::WriteRecord(uint32_t actionId, int32_t parameter, uint32_t tick) {
    if (mStream == nullptr || !mSeedWritten || mStopped || IsFull() || !IsPlayerActionId(actionId)) return false;
    if (tick > kActionLogMaxTick) {
        // A wrapped tick would replay the action more than eighteen minutes early; a log that
        // ends here still replays faithfully up to this point.
        mStopped = true;
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0,
                   "ActionLogWriter: step %u is past the log's tick range; recording stops", tick);
        return false;
    }
    // An equal tick is accepted; an earlier one is dropped without stopping the recording.
    if (mRecordCount > 0 && tick < mLastTick) return false;

    // The value keeps its low 8 bits, so 300 is stored as 44 and -1 as 255. Tick 258 is stored as
    // 2, then 1.
    const uint8_t record[kActionLogRecordSize] = {
        static_cast<uint8_t>(actionId - kEngineActionFirst),
        static_cast<uint8_t>(static_cast<uint32_t>(parameter) & 0xFFu),
        static_cast<uint8_t>(tick & 0xFFu),
        static_cast<uint8_t>((tick >> 8) & 0xFFu),
    };
    if (!mStream->WriteBytes(record, kActionLogRecordSize)) return false;
    // The cast loses nothing, since larger ticks were turned away above.
    mLastTick = static_cast<uint16_t>(tick);
    ++mRecordCount;
    return true;
}

int32_t ActionLogWriter::TakeAll(void* destination, int32_t destinationSize) {
    if (mStream == nullptr) return 0;
    // Read before the take, so the result does not depend on what the take leaves behind. 0 means
    // no stream or an empty log, -1 a failed take.
    const int32_t size = mStream->GetSize();
    if (!mStream->TakeAll(destination, destinationSize)) return -1;
    return size;
}

void ActionLogWriter::Reset() {
    if (mStream != nullptr) mStream->Reset();
    mRecordCount = 0;
    mSeedWritten = false;
    mStopped = false;
    mLastTick = 0;
}

int32_t ActionLogWriter::GetSize() const { return mStream != nullptr ? mStream->GetSize() : 0; }

const uint8_t* ActionLogWriter::GetData() const { return mStream != nullptr ? mStream->GetData() : nullptr; }

} // namespace Zazi::RivoriCore
