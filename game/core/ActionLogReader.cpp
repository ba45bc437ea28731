/*
 * Checks a recorded action log as a whole and then hands it out piece by piece from one byte
 * stream. Fill runs IsValidLog before the stream is touched, so a refused log leaves the earlier
 * content in place. After that the stream's read offset is the only state: ReadSeed needs it at 0,
 * ReadRecord needs it past the seed, and UnreadRecord moves it back by one record. Without a
 * stream the reader reports its end and every read fails.
 */
#include "game/core/ActionLogReader.h"

#include "game/core/ActionLogRecord.h"
#include "game/core/ByteStream.h"
#include "runtime/Trace.h"

namespace Zazi::RivoriCore {

namespace {

// Offsets are unsigned distances from the first action, so this one upper bound checks both ends
// of the range.
constexpr uint8_t kLastOffset = static_cast<uint8_t>(kEngineActionLast - kEngineActionFirst);

void Refuse(const char* reason, int32_t where) {
    ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "ActionLogReader: log refused (%s at byte %d)", reason, where);
}

} // namespace

ActionLogReader::ActionLogReader() {
    StreamByteBuffer* buffer = new StreamByteBuffer(kActionLogCapacity);
    if (buffer != nullptr) mStream = new ByteInputStream(buffer);
    if (mStream == nullptr) {
        delete buffer;
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "ActionLogReader: out of memory; nothing can be played back");
    }
}

ActionLogReader::~ActionLogReader() {
    delete mStream;
    mStream = nullptr;
}

bool ActionLogReader::IsValidLog(const void* bytes, int32_t length) {
    if (bytes == nullptr || length < kActionLogSeedSize) {
        Refuse("no seed", 0);
        return false;
    }
    if (length > kActionLogCapacity) {
        Refuse("longer than a game can record", length);
        return false;
    }
    // Whole records only, which also keeps the loop's data[at + 3] inside the log: 12 bytes leave
    // 8, two records, while 10 leave 6 and are refused. A bare seed of 4 bytes passes.
    if ((length - kActionLogSeedSize) % kActionLogRecordSize != 0) {
        Refuse("a cut record", length);
        return false;
    }
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    uint32_t lastTick = 0;
    for (int32_t at = kActionLogSeedSize; at < length; at += kActionLogRecordSize) {
        if (data[at] > kLastOffset) {
            Refuse("not a player action", at);
            return false;
        }
        // Low byte first: bytes 2 and 1 give 2 + 256 = 258. Equal ticks pass, as several actions
        // may share a step.
        const uint32_t tick = static_cast<uint32_t>(data[at + 2]) | (static_cast<uint32_t>(data[at + 3]) << 8);
        if (tick < lastTick) {
            Refuse("a step going back", at);
            return false;
        }
        lastTick = tick;
    }
    return true;
}

bool ActionLogReader::Fill(const void* bytes, int32_t length) {
    if (mStream == nullptr || !IsValidLog(bytes, length)) return false;
    return mStream->Fill(bytes, length);
}

bool ActionLogReader::AtEnd() const { return mStream == nullptr || mStream->AtEnd(); }

bool ActionLogReader::ReadSeed(int32_t& seed) {
    if (mStream == nullptr || mStream->GetReadOffset() != 0 || mStream->GetRemaining() < kActionLogSeedSize) {
        return false;
    }
    seed = mStream->ReadInt32();
    return !mStream->HasFailed();
}

bool ActionLogReader::ReadRecord(ActionLogRecord& record) {
    if (mStream == nullptr || mStream->GetReadOffset() < kActionLogSeedSize ||
        mStream->GetRemaining() < kActionLogRecordSize) {
        return false;
    }
    record.mOffset = static_cast<uint8_t>(mStream->ReadByte());
    record.mParameter = static_cast<uint8_t>(mStream->ReadByte());
    // The cast brings ticks above 32767 back from the signed read: -25536 becomes 40000.
    record.mTick = static_cast<uint16_t>(mStream->ReadInt16());
    return !mStream->HasFailed();
}

bool ActionLogReader::UnreadRecord() {
    if (mStream == nullptr) return false;
    const int32_t offset = mStream->GetReadOffset();
    // Offset 8 is the first with a record behind it; from 4 a step back would land on the seed.
    if (offset < kActionLogSeedSize + kActionLogRecordSize) return false;
    return mStream->SetReadOffset(offset - kActionLogRecordSize);
}

int32_t ActionLogReader::GetSize() const { return mStream != nullptr ? mStream->GetSize() : 0; }

int32_t ActionLogReader::GetReadOffset() const { return mStream != nullptr ? mStream->GetReadOffset() : 0; }

} // namespace Zazi::RivoriCore
