#pragma once
// A record opened for reading: its bytes either stream straight from the packed file, or lie
// in memory (small records, decoded records, and copies sharing another record's buffer).
#include "data/io/IStream.h"
#include "data/io/MemoryStream.h"
#include "data/resources/PFRecordBase.h"

#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::ResourceMan {

class PFRecordRead : public PFRecordBase, public IO::IStream {
public:
    // Streams [offset, offset + size) of the package.
    PFRecordRead(const ResourceKey& key, DatabasePackedFile* database, uint32_t offset, uint32_t size, bool decoded);
    // Empty in memory; fill it with AdoptBuffer.
    PFRecordRead(const ResourceKey& key, DatabasePackedFile* database, bool decoded);
    // Shares the other record's memory block.
    PFRecordRead(const ResourceKey& key, DatabasePackedFile* database, const PFRecordRead& other);
    ~PFRecordRead() override;

    // Takes a block of the allocator (freed with the record). False, and the block still the
    // caller's, when the stream cannot take it.
    bool AdoptBuffer(void* buffer, uint32_t size, Allocator::ICoreAllocator* allocator);

    bool IsFromFile() const { return mFromFile; }
    bool IsDecoded() const { return mDecoded; }
    uint32_t GetFileOffset() const { return mOffset; }

    // Record
    int32_t AddRef() override;
    int32_t Release() override;
    IO::IStream* GetStream() override;

    // Stream
    uint32_t GetType() const override;
    int32_t GetAccess() const override;
    int32_t GetLastError() const override;
    // Closes the record (RecordClose).
    bool Close() override;
    uint32_t GetSize() override;
    bool SetSize(uint32_t size) override;
    int32_t GetPosition(int32_t positionType = IO::PositionBegin) override;
    bool SetPosition(int32_t offset, int32_t positionType = IO::PositionBegin) override;
    uint32_t GetRemaining() override;
    // StreamErrorValue once detached; 0 when the file cannot be read.
    uint32_t Read(void* buffer, uint32_t count) override;
    bool Flush() override;
    bool Write(const void* buffer, uint32_t count) override;

private:
    IO::MemoryStream mMemory;
    uint32_t mOffset;
    uint32_t mPosition;
    uint32_t mSize;
    bool mFromFile;
    bool mDecoded;
};

} // namespace Zazi::ResourceMan
