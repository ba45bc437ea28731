#include "data/resources/PFRecordRead.h"

#include "data/resources/DatabasePackedFile.h"

namespace Zazi::ResourceMan {

PFRecordRead::PFRecordRead(const ResourceKey& key, DatabasePackedFile* database, uint32_t offset, uint32_t size,
                           bool decoded)
    : PFRecordBase(kTypeRead, key, database, IO::AccessRead),
      mOffset(offset),
      mPosition(0),
      mSize(size),
      mFromFile(true),
      mDecoded(decoded) {}

PFRecordRead::PFRecordRead(const ResourceKey& key, DatabasePackedFile* database, bool decoded)
    : PFRecordBase(kTypeRead, key, database, IO::AccessRead),
      mOffset(0),
      mPosition(0),
      mSize(0),
      mFromFile(false),
      mDecoded(decoded) {}

PFRecordRead::PFRecordRead(const ResourceKey& key, DatabasePackedFile* database, const PFRecordRead& other)
    : PFRecordBase(kTypeRead, key, database, IO::AccessRead),
      mMemory(other.mMemory),
      mOffset(0),
      mPosition(0),
      mSize(0),
      mFromFile(false),
      mDecoded(other.mDecoded) {
    mMemory.SetPosition(0);
}

PFRecordRead::~PFRecordRead() = default;

bool PFRecordRead::AdoptBuffer(void* buffer, uint32_t size, Allocator::ICoreAllocator* allocator) {
    if (!buffer || size == 0) return size == 0;
    return mMemory.SetData(buffer, size, true, true, allocator);
}

int32_t PFRecordRead::AddRef() { return PFRecordBase::AddRef(); }

int32_t PFRecordRead::Release() { return PFRecordBase::Release(); }

IO::IStream* PFRecordRead::GetStream() { return mDatabase ? static_cast<IO::IStream*>(this) : nullptr; }

uint32_t PFRecordRead::GetType() const { return mRecordType; }

int32_t PFRecordRead::GetAccess() const { return mAccess; }

int32_t PFRecordRead::GetLastError() const { return 0; }

bool PFRecordRead::Close() { return RecordClose(); }

uint32_t PFRecordRead::GetSize() {
    if (!mFromFile) return mMemory.GetSize();
    return mSize;
}

bool PFRecordRead::SetSize(uint32_t) { return false; }

int32_t PFRecordRead::GetPosition(int32_t positionType) {
    if (!mFromFile) return mMemory.GetPosition(positionType);
    switch (positionType) {
    case IO::PositionBegin: return static_cast<int32_t>(mPosition);
    case IO::PositionEnd: return static_cast<int32_t>(static_cast<int64_t>(mPosition) - mSize);
    default: return 0;
    }
}

bool PFRecordRead::SetPosition(int32_t offset, int32_t positionType) {
    if (!mDatabase) return false;
    if (!mFromFile) return mMemory.SetPosition(offset, positionType);
    int64_t target;
    switch (positionType) {
    case IO::PositionBegin: target = offset; break;
    case IO::PositionCurrent: target = static_cast<int64_t>(mPosition) + offset; break;
    case IO::PositionEnd: target = offset < 0 ? static_cast<int64_t>(mSize) + offset : mSize; break;
    default: return true;
    }
    if (target < 0) target = 0;
    if (target > mSize) target = mSize;
    mPosition = static_cast<uint32_t>(target);
    return true;
}

uint32_t PFRecordRead::GetRemaining() {
    if (!mFromFile) return mMemory.GetRemaining();
    return mSize - mPosition;
}

uint32_t PFRecordRead::Read(void* buffer, uint32_t count) {
    DatabasePackedFile* database = mDatabase;
    if (!database) return IO::StreamErrorValue;
    if (!mFromFile) return mMemory.Read(buffer, count);
    const uint32_t remaining = mSize - mPosition;
    const uint32_t wanted = count < remaining ? count : remaining;
    if (wanted == 0) return 0;
    if (!buffer) return IO::StreamErrorValue;
    if (!database->ReadPackageBytes(mOffset + mPosition, buffer, wanted)) return 0;
    mPosition += wanted;
    return wanted;
}

bool PFRecordRead::Flush() { return true; }

bool PFRecordRead::Write(const void*, uint32_t) { return false; }

} // namespace Zazi::ResourceMan
