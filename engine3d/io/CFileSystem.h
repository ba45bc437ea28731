#pragma once
// The engine's file system on this platform. Files are found first in the archives (the
// packed resource archive comes first in the game), then at the path as given, then under the
// engine's assets path; the working directory of the process is never changed and the native
// file system is never listed. Operations that are the same everywhere (memory and limited
// files, XML, attributes, file-name helpers, archive loaders) are the helper device's.
#include <IFileSystem.h>

#include <vector>

namespace Zazi::Engine3D {

class CFileSystem : public irr::io::IFileSystem {
public:
    CFileSystem();
    ~CFileSystem() override;

    // The archives in order, else the resolved path; null when found nowhere.
    irr::io::IReadFile* createAndOpenFile(const irr::io::path& filename) override;
    irr::io::IReadFile* createMemoryReadFile(void* memory, irr::s32 len, const irr::io::path& fileName,
                                             bool deleteMemoryWhenDropped) override;
    irr::io::IReadFile* createLimitReadFile(const irr::io::path& fileName, irr::io::IReadFile* alreadyOpenedFile,
                                            long pos, long areaSize) override;
    irr::io::IWriteFile* createMemoryWriteFile(void* memory, irr::s32 len, const irr::io::path& fileName,
                                               bool deleteMemoryWhenDropped) override;
    irr::io::IWriteFile* createAndWriteFile(const irr::io::path& filename, bool append) override;

    bool addFileArchive(const irr::io::path& filename, bool ignoreCase, bool ignorePaths,
                        irr::io::E_FILE_ARCHIVE_TYPE archiveType, const irr::core::stringc& password,
                        irr::io::IFileArchive** retArchive) override;
    bool addFileArchive(irr::io::IReadFile* file, bool ignoreCase, bool ignorePaths,
                        irr::io::E_FILE_ARCHIVE_TYPE archiveType, const irr::core::stringc& password,
                        irr::io::IFileArchive** retArchive) override;
    // Takes over the caller's reference.
    bool addFileArchive(irr::io::IFileArchive* archive) override;
    irr::u32 getFileArchiveCount() const override { return static_cast<irr::u32>(mArchives.size()); }
    bool removeFileArchive(irr::u32 index) override;
    bool removeFileArchive(const irr::io::path& filename) override;
    bool removeFileArchive(const irr::io::IFileArchive* archive) override;
    bool moveFileArchive(irr::u32 sourceIndex, irr::s32 relative) override;
    irr::io::IFileArchive* getFileArchive(irr::u32 index) override;
    void addArchiveLoader(irr::io::IArchiveLoader* loader) override;
    irr::u32 getArchiveLoaderCount() const override;
    irr::io::IArchiveLoader* getArchiveLoader(irr::u32 index) const override;

    // Native: the process's current directory with a trailing '/'. Virtual: the stored one.
    const irr::io::path& getWorkingDirectory() override;
    // Native: stored only, answers false. Virtual: stored and flattened, true.
    bool changeWorkingDirectoryTo(const irr::io::path& newDirectory) override;
    // The name (doubled separators collapsed) when it names a file inside the engine's
    // folders, else the same under the assets path, else the name unchanged.
    irr::io::path getAbsolutePath(const irr::io::path& filename) const override;
    irr::io::path getFileDir(const irr::io::path& filename) const override;
    irr::io::path getFileBasename(const irr::io::path& filename, bool keepExtension) const override;
    irr::io::path& flattenFilename(irr::io::path& directory, const irr::io::path& root) const override;
    irr::io::path getRelativeFilename(const irr::io::path& filename, const irr::io::path& directory) const override;
    // Native: null. Virtual: the archive entries directly in the working directory.
    irr::io::IFileList* createFileList() override;
    irr::io::IFileList* createEmptyFileList(const irr::io::path& path, bool ignoreCase, bool ignorePaths) override;
    irr::io::EFileSystemType setFileListSystem(irr::io::EFileSystemType listType) override;
    // In an archive's list, or a file of that exact name inside the engine's folders.
    bool existFile(const irr::io::path& filename) const override;

    irr::io::IXMLReader* createXMLReader(const irr::io::path& filename) override;
    irr::io::IXMLReader* createXMLReader(irr::io::IReadFile* file) override;
    irr::io::IXMLReaderUTF8* createXMLReaderUTF8(const irr::io::path& filename) override;
    // Refuses Collada documents (".dae", ".xml"): the stock Collada loader stays registered
    // behind ours and asks here for its reader, and a document ours refused must never reach
    // code the engine does not control. Our readers use createCheckedXMLReaderUTF8.
    irr::io::IXMLReaderUTF8* createXMLReaderUTF8(irr::io::IReadFile* file) override;
    // A reader over a copy of the rest of the file, when it is complete markup; any name.
    irr::io::IXMLReaderUTF8* createCheckedXMLReaderUTF8(irr::io::IReadFile* file);
    irr::io::IXMLWriter* createXMLWriter(const irr::io::path& filename) override;
    irr::io::IXMLWriter* createXMLWriter(irr::io::IWriteFile* file) override;
    irr::io::IAttributes* createEmptyAttributes(irr::video::IVideoDriver* driver) override;

private:
    // The file the name stands for, as given or under the assets folder, when it is a regular
    // file inside the engine's folders; false when there is none.
    bool resolveInsideRoots(const irr::io::path& filename, irr::io::path& resolved) const;

    irr::io::IFileSystem* mHelper;
    irr::io::EFileSystemType mListType = irr::io::FILESYSTEM_NATIVE;
    irr::io::path mWorkingDirectory[2];
    std::vector<irr::io::IFileArchive*> mArchives;
};

// Collapses every doubled '/' and then every doubled '\'; names shorter than two characters
// are left as they are.
irr::io::path CollapseSeparators(const irr::io::path& name);

} // namespace Zazi::Engine3D
