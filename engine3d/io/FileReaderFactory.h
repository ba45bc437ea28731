#pragma once
// Where every engine read file gets its reader. The default factory reads the platform's files
// through asset streams; a game or a test may install another one when the engine starts.
#include "data/io/AssetStream.h"

#include <IReadFile.h>

namespace Zazi::Engine3D {

class IFileReaderFactory : public virtual irr::IReferenceCounted {
public:
    // A new reader (one reference) or null.
    virtual irr::io::IReadFile* createFileReader(const char* fileName) = 0;
    // Drops one reference of the reader; false for a null reader.
    virtual bool releaseFileReader(irr::io::IReadFile* reader);
};

class DefaultFileReaderFactory : public IFileReaderFactory {
public:
    // Always a reader; one over a file that did not open reports size -1.
    irr::io::IReadFile* createFileReader(const char* fileName) override;
};

// A reader over a plain file of the platform, through an asset stream of the file kind that
// allocates from g_Allocator.
class CFileRead : public irr::io::IReadFile {
public:
    explicit CFileRead(const irr::io::path& fileName);
    ~CFileRead() override;

    // A stream error reads as 0 bytes.
    irr::s32 read(void* buffer, irr::u32 sizeToRead) override;
    bool seek(long finalPos, bool relativeMovement) override;
    // -1 when the file did not open.
    long getSize() const override;
    long getPos() const override;
    const irr::io::path& getFileName() const override { return mFileName; }

private:
    mutable IO::AssetStream mStream;
    irr::io::path mFileName;
};

} // namespace Zazi::Engine3D
