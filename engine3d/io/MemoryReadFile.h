#pragma once
// A read file over bytes in memory. The stock memory file frees with delete[], which is wrong
// for bytes of our allocators; this one frees through the allocator it is given.
#include <IReadFile.h>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::Engine3D {

class MemoryReadFile : public irr::io::IReadFile {
public:
    // With an owner allocator the bytes are freed through it when the file goes.
    MemoryReadFile(const void* data, long size, const irr::io::path& fileName, Allocator::ICoreAllocator* owner);
    ~MemoryReadFile() override;

    irr::s32 read(void* buffer, irr::u32 sizeToRead) override;
    // Positions outside [0, size] are refused.
    bool seek(long finalPos, bool relativeMovement) override;
    long getSize() const override { return mSize; }
    long getPos() const override { return mPosition; }
    const irr::io::path& getFileName() const override { return mFileName; }

private:
    const void* mData;
    long mSize;
    long mPosition = 0;
    irr::io::path mFileName;
    Allocator::ICoreAllocator* mOwner;
};

} // namespace Zazi::Engine3D
