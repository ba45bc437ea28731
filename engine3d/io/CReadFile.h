#pragma once
// The engine's read file. It opens nothing itself: it asks the process-wide file reader
// factory for a reader and forwards to it, so the game decides where bytes come from.
#include <IReadFile.h>

namespace Zazi::Engine3D {

class CReadFile : public irr::io::IReadFile {
public:
    explicit CReadFile(const irr::io::path& fileName);
    ~CReadFile() override;

    // A reader that has bytes. A file found nowhere (size -1) and an empty one are not open,
    // so they read nothing and are never handed out.
    bool isOpen() const;

    irr::s32 read(void* buffer, irr::u32 sizeToRead) override;
    bool seek(long finalPos, bool relativeMovement) override;
    long getSize() const override;
    long getPos() const override;
    const irr::io::path& getFileName() const override;

private:
    irr::io::IReadFile* mReader = nullptr;
    irr::io::path mFileName;
};

// A read file that is open, or null.
irr::io::IReadFile* createReadFile(const irr::io::path& fileName);

} // namespace Zazi::Engine3D
