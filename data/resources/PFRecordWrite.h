#pragma once
// A record opened for writing. The new content collects in memory; past kSpillThreshold bytes
// it moves to a temporary file. Closing the record commits the content into the packed file.
#include "data/io/FileStream.h"
#include "data/io/IStream.h"
#include "data/io/MemoryStream.h"
#include "data/resources/PFRecordBase.h"

#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::ResourceMan {

class PFRecordWrite : public PFRecordBase, public IO::IStream {
public:
    static constexpr uint32_t kSpillThreshold = 2000000;
    static constexpr uint32_t kCopyPieceSize = 0x4000;

    PFRecordWrite(const ResourceKey& key, DatabasePackedFile* database, Allocator::ICoreAllocator* allocator);
    ~PFRecordWrite() override;

    // Starts from the package's bytes [offset, offset + size): in a temporary file when they are
    // more than kSpillThreshold bytes and one can be made, else in memory.
    bool PreloadFromPackage(uint32_t offset, uint32_t size);
    // Starts from a block of the allocator, which the record takes over (on success only).
    bool AdoptBuffer(void* buffer, uint32_t size);

    // What the commit reads. The memory block is null once the content lives in the file.
    uint32_t GetDataSize();
    const void* GetMemoryData() const;
    // Copies count bytes from the content at offset; false when they cannot all be read.
    bool ReadData(uint32_t offset, void* buffer, uint32_t count);
    bool IsSpilled() const { return mTempFile.IsOpen(); }

    // Record
    int32_t AddRef() override;
    int32_t Release() override;
    // The record itself, so that every write passes the spill check.
    IO::IStream* GetStream() override;
    // Also closes and removes the temporary file.
    void Detach() override;

    // Stream: all on the active stream (the temporary file once open, else memory).
    uint32_t GetType() const override;
    int32_t GetAccess() const override;
    int32_t GetLastError() const override;
    // Closes the record (RecordClose), which commits it.
    bool Close() override;
    uint32_t GetSize() override;
    bool SetSize(uint32_t size) override;
    int32_t GetPosition(int32_t positionType = IO::PositionBegin) override;
    bool SetPosition(int32_t offset, int32_t positionType = IO::PositionBegin) override;
    uint32_t GetRemaining() override;
    uint32_t Read(void* buffer, uint32_t count) override;
    bool Flush() override;
    bool Write(const void* buffer, uint32_t count) override;

private:
    IO::IStream* ActiveStream();
    bool OpenTempFile();
    void CloseAndRemoveTempFile();
    // Moves the memory content to a temporary file; false (content still in memory) on failure.
    bool Spill();

    IO::MemoryStream mMemory;
    IO::FileStream mTempFile;
    bool mSpillAttempted;
    Allocator::ICoreAllocator* mAllocator;
    char16_t mTempPath[1024];
};

} // namespace Zazi::ResourceMan
