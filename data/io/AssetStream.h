#pragma once
// The read-only stream over shipped and downloaded data files. In file mode it reads the file on
// demand through a FileStream; in memory mode the whole file is in memory from when the stream is
// made, so parsers can seek freely without system calls: copied, or mapped when it is 1 MB or
// more (a mapped file must then not be cut short in place while the stream lives; replacing it
// by a rename, as the game's writers do, is safe). The path is used as given: the caller builds
// the full path.
#include "data/io/IStream.h"

#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::IO {

constexpr int32_t AssetModeFile = 0;
constexpr int32_t AssetModeMemory = 1;

class AssetStream : public IStream {
public:
    // Room for the path in UTF-16 units, terminator included.
    static constexpr uint32_t kPathCapacity = 512;
    // The size of each read when a file is copied into memory.
    static constexpr uint32_t kLoadChunkSize = 10000;

    // The path is cut to 511 units, and runs of '/' or of '\' collapse to one. A UTF-8 path that
    // is not valid UTF-8 becomes empty. Any mode other than file or memory gives a stream
    // without content. The allocator (null: the stream library's) holds the memory copy.
    AssetStream(const char* path, int32_t mode, Zazi::Allocator::ICoreAllocator* allocator = nullptr);
    AssetStream(const char16_t* path, int32_t mode, Zazi::Allocator::ICoreAllocator* allocator = nullptr);
    ~AssetStream() override;

    AssetStream(const AssetStream&) = delete;
    AssetStream& operator=(const AssetStream&) = delete;

    // The count is the inner stream's, this stream's own reference included: a fresh stream
    // given one AddRef reads 2, and its matching Release destroys both. Without content there is
    // no count: AddRef gives 1 and Release destroys the stream.
    int32_t AddRef() override;
    int32_t Release() override;
    // The inner stream's answers; 0 for the type and access and LastErrorNotOpen for the error
    // when there is no content.
    uint32_t GetType() const override;
    int32_t GetAccess() const override;
    int32_t GetLastError() const override;
    // In memory mode this drops the copy for good.
    bool Close() override;
    uint32_t GetSize() override;
    // Refused: the stream cannot be written.
    bool SetSize(uint32_t size) override;
    int32_t GetPosition(int32_t positionType = PositionBegin) override;
    // A memory copy cannot be moved past its end (false, the position then at the end); a file
    // can, as any file stream.
    bool SetPosition(int32_t offset, int32_t positionType = PositionBegin) override;
    uint32_t GetRemaining() override;
    uint32_t Read(void* buffer, uint32_t count) override;
    bool Flush() override;
    // Refused: the stream cannot be written.
    bool Write(const void* buffer, uint32_t count) override;

    // File mode opens the file for reading. Memory mode tells whether the copy was made: a
    // missing or unreadable file, or one that did not fit in memory, gives false.
    virtual bool Open();

protected:
    int32_t mMode;
    IStream* mInner;
    Zazi::Allocator::ICoreAllocator* mAllocator;

private:
    void Construct(const char16_t* path);
    // The whole file in a memory stream, or null.
    IStream* LoadIntoMemory(const char16_t* path) const;
};

} // namespace Zazi::IO
