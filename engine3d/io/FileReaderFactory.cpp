/*
 * Makes the default readers, each a CFileRead with its own asset stream, opened in the constructor
 * and closed in the destructor. The result of opening is not checked there; a caller learns of a
 * failure from getSize.
 */
#include "engine3d/io/FileReaderFactory.h"

#include "engine3d/device/EngineGlobals.h"

#include <climits>

namespace Zazi::Engine3D {

bool IFileReaderFactory::releaseFileReader(irr::io::IReadFile* reader) {
    if (!reader) return false;
    reader->drop();
    return true;
}

irr::io::IReadFile* DefaultFileReaderFactory::createFileReader(const char* fileName) {
    return new CFileRead(irr::io::path(fileName ? fileName : ""));
}

CFileRead::CFileRead(const irr::io::path& fileName)
    : mStream(fileName.c_str(), IO::AssetModeFile, g_Allocator), mFileName(fileName) {
    mStream.Open();
}

CFileRead::~CFileRead() { mStream.Close(); }

irr::s32 CFileRead::read(void* buffer, irr::u32 sizeToRead) {
    if (!buffer || sizeToRead == 0) return 0;
    const uint32_t got = mStream.Read(buffer, sizeToRead);
    // A count above INT_MAX would turn negative in the signed result, so it reads as 0, like an
    // error.
    if (got == IO::StreamErrorValue || got > static_cast<uint32_t>(INT_MAX)) return 0;
    return static_cast<irr::s32>(got);
}

bool CFileRead::seek(long finalPos, bool relativeMovement) {
    // Where long has 64 bits, the cast below would cut 4294967296 to 0 and seek to the wrong
    // place.
    if (finalPos < INT_MIN || finalPos > INT_MAX) return false;
    return mStream.SetPosition(static_cast<int32_t>(finalPos), relativeMovement ? IO::PositionCurrent : IO::PositionBegin);
}

long CFileRead::getSize() const {
    if (mStream.GetAccess() == 0) return -1;
    const uint32_t size = mStream.GetSize();
    return size == IO::StreamErrorValue ? -1 : static_cast<long>(size);
}

long CFileRead::getPos() const {
    const int32_t position = mStream.GetPosition(IO::PositionBegin);
    return position < 0 ? 0 : position;
}

} // namespace Zazi::Engine3D
