#pragma once
// One pack entry handed to the 3D engine as a read file. It owns a copy of the entry's bytes,
// so closing or reopening the pack leaves it untouched.
#include <IReadFile.h>

#include <cstdint>

namespace Zazi::RivoriApp {

class ZipReadFile : public irr::io::IReadFile {
public:
    // Takes ownership of data, an entry buffer from ZipManager::ReadEntry.
    ZipReadFile(const char* fileName, int32_t size, uint8_t* data);
    ~ZipReadFile() override;
    ZipReadFile(const ZipReadFile&) = delete;
    ZipReadFile& operator=(const ZipReadFile&) = delete;

    irr::s32 read(void* buffer, irr::u32 sizeToRead) override;
    bool seek(long finalPos, bool relativeMovement = false) override;
    long getSize() const override;
    long getPos() const override;
    const irr::io::path& getFileName() const override;

    const uint8_t* GetData() const { return mData; }

private:
    irr::io::path mFileName;
    int32_t mSize;
    uint8_t* mData;
    int32_t mPosition = 0;
};

} // namespace Zazi::RivoriApp
