/*
 * Forwards engine reads to a reader made by the process-wide factory in g_FileReader. The
 * constructor fetches the reader, the destructor hands it back to whichever factory is installed
 * at that moment, and reads and seeks in between pass through only while the reader reports a size
 * above zero. createReadFile builds on this so that its callers get an open file or null.
 */
#include "engine3d/io/CReadFile.h"

#include "engine3d/EngineLog.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/io/FileReaderFactory.h"

namespace Zazi::Engine3D {

CReadFile::CReadFile(const irr::io::path& fileName) : mFileName(fileName) {
    if (!g_FileReader) return;
    mReader = g_FileReader->createFileReader(fileName.c_str());
    if (!mReader) Log("Warning - The file interface did not return a valid pointer.", irr::ELL_INFORMATION);
}

CReadFile::~CReadFile() {
    if (!mReader) return;
    if (g_FileReader) {
        g_FileReader->releaseFileReader(mReader);
    } else {
        // The factory that made the reader is gone; releasing it through anything else could
        // free it with the wrong allocator.
        Log("CReadFile::~CReadFile - Error: the g_FileReader was reseted prior to the destruction of the file. "
            "Memory Leak!",
            irr::ELL_ERROR);
    }
}

bool CReadFile::isOpen() const { return mReader && mReader->getSize() > 0; }

irr::s32 CReadFile::read(void* buffer, irr::u32 sizeToRead) {
    return isOpen() ? mReader->read(buffer, sizeToRead) : 0;
}

bool CReadFile::seek(long finalPos, bool relativeMovement) {
    return isOpen() && mReader->seek(finalPos, relativeMovement);
}

long CReadFile::getSize() const { return mReader ? mReader->getSize() : 0; }

long CReadFile::getPos() const { return isOpen() ? mReader->getPos() : 0; }

// Without a reader, the name given to the constructor still answers.
const irr::io::path& CReadFile::getFileName() const { return mReader ? mReader->getFileName() : mFileName; }

irr::io::IReadFile* createReadFile(const irr::io::path& fileName) {
    CReadFile* file = new CReadFile(fileName);
    if (file->isOpen()) return file;
    // This drops the only reference, so the destructor runs and returns an unopened reader to its
    // factory.
    file->drop();
    return nullptr;
}

} // namespace Zazi::Engine3D
