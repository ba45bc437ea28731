#include "data/resources/PFRecordWrite.h"

#include "data/io/FileUtil.h"
#include "data/io/SharedPointer.h"
#include "data/resources/DatabasePackedFile.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/Printf.h"
#include "runtime/Trace.h"

#include <cstring>

namespace Zazi::ResourceMan {
namespace {
constexpr const char* kRecordWriteDataTag = "ResourceLoad/PackedFile/RecordWrite/data";
}

PFRecordWrite::PFRecordWrite(const ResourceKey& key, DatabasePackedFile* database,
                             Allocator::ICoreAllocator* allocator)
    : PFRecordBase(kTypeWrite, key, database, IO::AccessReadWrite),
      mMemory(nullptr, 0, false, false, allocator, kRecordWriteDataTag),
      mSpillAttempted(false),
      mAllocator(allocator ? allocator : Allocator::GetDefaultAllocator()) {
    mMemory.SetOption(IO::MemoryStream::OptionResizeEnabled, 1.0f);
    mTempPath[0] = 0;
}

PFRecordWrite::~PFRecordWrite() { CloseAndRemoveTempFile(); }

IO::IStream* PFRecordWrite::ActiveStream() {
    return mTempFile.IsOpen() ? static_cast<IO::IStream*>(&mTempFile) : static_cast<IO::IStream*>(&mMemory);
}

bool PFRecordWrite::OpenTempFile() {
    char prefix[40];
    StdC::Snprintf(prefix, sizeof(prefix), "Record_%08x_%08x_", mKey.mType, mKey.mInstance);
    char16_t widePrefix[40];
    size_t i = 0;
    for (; prefix[i] != 0 && i + 1 < sizeof(widePrefix) / sizeof(widePrefix[0]); ++i) {
        widePrefix[i] = static_cast<char16_t>(prefix[i]);
    }
    widePrefix[i] = 0;
    if (!IO::File::MakeTempFile(mTempPath, nullptr, widePrefix, nullptr, sizeof(mTempPath) / sizeof(mTempPath[0]))) {
        mTempPath[0] = 0;
        return false;
    }
    mTempFile.SetPath(mTempPath);
    if (!mTempFile.Open(IO::AccessReadWrite, IO::OpenAlways) || !mTempFile.SetSize(0)) {
        CloseAndRemoveTempFile();
        return false;
    }
    return true;
}

void PFRecordWrite::CloseAndRemoveTempFile() {
    mTempFile.Close();
    if (mTempPath[0] != 0) {
        IO::File::Remove(mTempPath);
        mTempPath[0] = 0;
    }
}

bool PFRecordWrite::Spill() {
    // One attempt: a failing temporary folder would otherwise cost a copy of the whole content
    // on every later write.
    mSpillAttempted = true;
    const uint32_t size = mMemory.GetSize();
    const void* data = GetMemoryData();
    if (!OpenTempFile()) return false;
    bool ok = size == 0 || (data && mTempFile.Write(data, size));
    ok = ok && mTempFile.SetPosition(mMemory.GetPosition(IO::PositionBegin));
    if (!ok) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "ResourceMan", 0, "PFRecordWrite: cannot move a large record to a file");
        CloseAndRemoveTempFile();
        return false;
    }
    mMemory.SetData(nullptr, 0);
    return true;
}

bool PFRecordWrite::PreloadFromPackage(uint32_t offset, uint32_t size) {
    DatabasePackedFile* database = mDatabase;
    if (!database) return false;
    if (size > kSpillThreshold) {
        mSpillAttempted = true;
        if (OpenTempFile()) {
            char piece[kCopyPieceSize];
            bool ok = true;
            for (uint32_t done = 0; ok && done < size;) {
                const uint32_t n = size - done < kCopyPieceSize ? size - done : kCopyPieceSize;
                ok = database->ReadPackageBytes(static_cast<uint64_t>(offset) + done, piece, n) &&
                     mTempFile.Write(piece, n);
                done += n;
            }
            if (ok && mTempFile.SetPosition(0)) return true;
            CloseAndRemoveTempFile();
        }
    }
    if (size == 0) return mMemory.SetData(nullptr, 0);
    if (!mMemory.SetData(nullptr, size)) return false;
    void* data = const_cast<void*>(GetMemoryData());
    if (!data || !database->ReadPackageBytes(offset, data, size)) {
        mMemory.SetData(nullptr, 0);
        return false;
    }
    return mMemory.SetPosition(0);
}

bool PFRecordWrite::AdoptBuffer(void* buffer, uint32_t size) {
    if (!buffer || size == 0) return size == 0;
    return mMemory.SetData(buffer, size, true, true, mAllocator);
}

uint32_t PFRecordWrite::GetDataSize() {
    const uint32_t size = ActiveStream()->GetSize();
    return size == IO::StreamErrorValue ? 0 : size;
}

const void* PFRecordWrite::GetMemoryData() const {
    if (mTempFile.IsOpen()) return nullptr;
    IO::SharedPointer* block = mMemory.GetSharedPointer();
    return block ? block->GetData() : nullptr;
}

bool PFRecordWrite::ReadData(uint32_t offset, void* buffer, uint32_t count) {
    if (count == 0) return true;
    if (!buffer) return false;
    if (!mTempFile.IsOpen()) {
        const void* data = GetMemoryData();
        if (!data || static_cast<uint64_t>(offset) + count > mMemory.GetSize()) return false;
        std::memcpy(buffer, static_cast<const char*>(data) + offset, count);
        return true;
    }
    if (offset > 0x7FFFFFFFu) return false;
    const int32_t saved = mTempFile.GetPosition(IO::PositionBegin);
    bool ok = mTempFile.SetPosition(static_cast<int32_t>(offset));
    uint32_t done = 0;
    while (ok && done < count) {
        const uint32_t got = mTempFile.Read(static_cast<char*>(buffer) + done, count - done);
        if (got == 0 || got == IO::StreamErrorValue) ok = false;
        else done += got;
    }
    if (saved >= 0) mTempFile.SetPosition(saved);
    return ok && done == count;
}

int32_t PFRecordWrite::AddRef() { return PFRecordBase::AddRef(); }

int32_t PFRecordWrite::Release() { return PFRecordBase::Release(); }

IO::IStream* PFRecordWrite::GetStream() { return mDatabase ? static_cast<IO::IStream*>(this) : nullptr; }

void PFRecordWrite::Detach() {
    CloseAndRemoveTempFile();
    mMemory.SetData(nullptr, 0);
    PFRecordBase::Detach();
}

uint32_t PFRecordWrite::GetType() const { return mRecordType; }

int32_t PFRecordWrite::GetAccess() const { return mAccess; }

int32_t PFRecordWrite::GetLastError() const { return mTempFile.IsOpen() ? mTempFile.GetLastError() : 0; }

bool PFRecordWrite::Close() { return RecordClose(); }

uint32_t PFRecordWrite::GetSize() {
    if (!mDatabase) return IO::StreamErrorValue;
    return ActiveStream()->GetSize();
}

bool PFRecordWrite::SetSize(uint32_t size) { return mDatabase && ActiveStream()->SetSize(size); }

int32_t PFRecordWrite::GetPosition(int32_t positionType) {
    if (!mDatabase) return -1;
    return ActiveStream()->GetPosition(positionType);
}

bool PFRecordWrite::SetPosition(int32_t offset, int32_t positionType) {
    return mDatabase && ActiveStream()->SetPosition(offset, positionType);
}

uint32_t PFRecordWrite::GetRemaining() {
    if (!mDatabase) return IO::StreamErrorValue;
    return ActiveStream()->GetRemaining();
}

uint32_t PFRecordWrite::Read(void* buffer, uint32_t count) {
    if (!mDatabase) return IO::StreamErrorValue;
    return ActiveStream()->Read(buffer, count);
}

bool PFRecordWrite::Flush() { return mDatabase && ActiveStream()->Flush(); }

bool PFRecordWrite::Write(const void* buffer, uint32_t count) {
    if (!mDatabase) return false;
    if (!mTempFile.IsOpen() && !mSpillAttempted &&
        static_cast<uint64_t>(mMemory.GetSize()) + count >= kSpillThreshold) {
        Spill();
    }
    return ActiveStream()->Write(buffer, count);
}

} // namespace Zazi::ResourceMan
