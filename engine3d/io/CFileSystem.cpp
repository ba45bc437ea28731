/*
 * Serves the engine's file requests from a list of mounted archives first and from loose files
 * inside the engine's folders second. Archives are built by the stock file system, which is shared
 * through HelperDevice, and then moved into this object's own list, whose order is the search
 * order. Path helpers, memory files, writers and attributes are passed on to that stock object,
 * and the calls that need it return a plain fallback when it is missing. XML input takes a longer
 * way: it is read whole, checked, given a trailer and handed to the stock reader as a memory file.
 */
#include "engine3d/io/CFileSystem.h"

#include "engine3d/io/XmlMarkup.h"

#include "data/io/AssetStream.h"
#include "data/io/FileUtil.h"
#include "engine3d/EngineLog.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/device/HelperDevice.h"
#include "engine3d/io/CReadFile.h"
#include "engine3d/io/EnginePaths.h"
#include "engine3d/io/MemoryReadFile.h"

#include <irrlicht.h>

#include <algorithm>
#include <cstring>

#include <strings.h>

namespace Zazi::Engine3D {

namespace {

// Each pass removes one separator of the first pair found, so longer runs shrink step by step:
// "a///b" becomes "a//b", then "a/b". The text gets shorter every time, which ends the loop.
void CollapsePair(irr::io::path& text, char separator) {
    const char pair[3] = {separator, separator, '\0'};
    for (;;) {
        const irr::s32 at = text.find(pair);
        if (at < 0) break;
        text.erase(static_cast<irr::u32>(at));
    }
}

bool IsRegularFile(const irr::io::path& path) { return path.size() > 0 && IO::File::Exists(path.c_str()); }

// The names the stock Collada loader claims: the extension after the last '.' is "dae" or
// "xml", letter case ignored.
bool IsColladaDocumentName(const irr::io::path& name) {
    // The position is -1 when the name has no dot. Only the last extension counts, so
    // "model.dae.bak" is not a Collada name.
    const irr::s32 dot = name.findLast('.');
    if (dot < 0) return false;
    // Compared in place: a copy of the extension draws a false overflow warning from the
    // optimiser.
    const char* extension = name.c_str() + dot + 1;
    return strcasecmp(extension, "dae") == 0 || strcasecmp(extension, "xml") == 0;
}

} // namespace

irr::io::path CollapseSeparators(const irr::io::path& name) {
    irr::io::path result = name;
    // A name of fewer than two characters cannot hold a pair. The two kinds of separator are
    // collapsed separately, so a slash next to a backslash stays as it is.
    if (result.size() < 2) return result;
    CollapsePair(result, '/');
    CollapsePair(result, '\\');
    return result;
}

CFileSystem::CFileSystem() : mHelper(HelperDevice::GetFileSystem()) {
    // This object keeps its own reference to the shared stock file system, and the destructor
    // gives it back.
    if (mHelper) mHelper->grab();
}

CFileSystem::~CFileSystem() {
    // The list owns one reference to each archive in it, taken over or grabbed when the archive
    // was added.
    for (irr::io::IFileArchive* archive : mArchives) archive->drop();
    mArchives.clear();
    if (mHelper) mHelper->drop();
}

irr::io::IReadFile* CFileSystem::createAndOpenFile(const irr::io::path& filename) {
    // The first archive that can open the name wins, so a mounted file hides a loose one of the
    // same name. Archives get the name exactly as the caller wrote it.
    for (irr::io::IFileArchive* archive : mArchives) {
        if (irr::io::IReadFile* file = archive->createAndOpenFile(filename)) return file;
    }
    // A name from data that points outside the engine's folders is found nowhere.
    irr::io::path resolved;
    if (!resolveInsideRoots(filename, resolved)) return nullptr;
    return createReadFile(resolved);
}

// Tries the name as given, then the same name below the assets path; either candidate must be an
// existing file and lie inside the engine's folders. On failure resolved still holds the second
// candidate, so callers must go by the return value.
bool CFileSystem::resolveInsideRoots(const irr::io::path& filename, irr::io::path& resolved) const {
    resolved = CollapseSeparators(filename);
    if (IsRegularFile(resolved) && IsInsideEngineRoots(resolved.c_str())) return true;
    resolved = g_strAssetsPath ? irr::io::path(g_strAssetsPath) : irr::io::path();
    // The slash is added without looking at either side, because the collapse below removes a
    // doubled one: "data/" and "a.png" give "data//a.png", then "data/a.png".
    resolved += "/";
    resolved += filename;
    resolved = CollapseSeparators(resolved);
    return IsRegularFile(resolved) && IsInsideEngineRoots(resolved.c_str());
}

irr::io::path CFileSystem::getAbsolutePath(const irr::io::path& filename) const {
    irr::io::path resolved;
    // A name that resolves nowhere comes back unchanged, so the result alone does not tell whether
    // the file was found.
    return resolveInsideRoots(filename, resolved) ? resolved : filename;
}

bool CFileSystem::existFile(const irr::io::path& filename) const {
    for (irr::io::IFileArchive* archive : mArchives) {
        const irr::io::IFileList* list = archive->getFileList();
        if (list && list->findFile(filename) != -1) return true;
    }
    // The folder test comes before the stream is opened, so a name outside the engine's folders is
    // reported as absent without touching the file.
    if (!IsInsideEngineRoots(filename.c_str())) return false;
    IO::AssetStream stream(filename.c_str(), IO::AssetModeFile, g_Allocator);
    if (!stream.Open()) return false;
    stream.Close();
    return true;
}

// The reference points at a member that a later call may overwrite, so a caller who needs the
// value for longer must copy it. In native mode the process's directory is read afresh on each
// call, which replaces anything changeWorkingDirectoryTo stored there.
const irr::io::path& CFileSystem::getWorkingDirectory() {
    if (mListType == irr::io::FILESYSTEM_VIRTUAL) return mWorkingDirectory[irr::io::FILESYSTEM_VIRTUAL];
    char buffer[IO::kFilePathCapacity];
    if (IO::GetCurrentWorkingDirectory(buffer, sizeof(buffer)) > 0) {
        mWorkingDirectory[irr::io::FILESYSTEM_NATIVE] = buffer;
        const irr::io::path& directory = mWorkingDirectory[irr::io::FILESYSTEM_NATIVE];
        // The result ends in a slash so that file names can be appended directly: "/data" becomes
        // "/data/".
        if (directory.size() == 0 || directory.lastChar() != '/') mWorkingDirectory[irr::io::FILESYSTEM_NATIVE] += "/";
    } else {
        mWorkingDirectory[irr::io::FILESYSTEM_NATIVE] = "";
    }
    return mWorkingDirectory[irr::io::FILESYSTEM_NATIVE];
}

bool CFileSystem::changeWorkingDirectoryTo(const irr::io::path& newDirectory) {
    if (mListType == irr::io::FILESYSTEM_VIRTUAL) {
        mWorkingDirectory[irr::io::FILESYSTEM_VIRTUAL] = newDirectory;
        // flattenFilename rewrites the stored path in place, so its return value is not needed.
        flattenFilename(mWorkingDirectory[irr::io::FILESYSTEM_VIRTUAL], "");
        return true;
    }
    // The process's directory belongs to the platform; it is never changed from here.
    mWorkingDirectory[irr::io::FILESYSTEM_NATIVE] = newDirectory;
    return false;
}

// Lists the direct children of the virtual working directory, gathered from all mounted archives.
// Native mode gives null. The caller receives the new list and must drop it.
irr::io::IFileList* CFileSystem::createFileList() {
    if (mListType == irr::io::FILESYSTEM_NATIVE || !mHelper) return nullptr;
    irr::io::path directory = mWorkingDirectory[irr::io::FILESYSTEM_VIRTUAL];
    directory.replace('\\', '/');
    // The closing slash makes the prefix test below stop at a folder boundary: "data/" does not
    // match "database/a.png".
    if (directory.size() == 0 || directory.lastChar() != '/') directory.append('/');
    irr::io::IFileList* list = mHelper->createEmptyFileList(directory, true, false);
    list->addItem(directory + "..", 0, 0, true, 0);
    list->addItem(directory + ".", 0, 0, true, 0);
    for (irr::io::IFileArchive* archive : mArchives) {
        const irr::io::IFileList* entries = archive->getFileList();
        if (!entries) continue;
        for (irr::u32 i = 0; i < entries->getFileCount(); ++i) {
            irr::io::path full = entries->getFullFileName(i);
            // An entry no longer than the prefix is the directory itself or lies elsewhere, and
            // would leave nothing after the cut.
            if (full.size() <= directory.size() || !full.equalsn(directory, directory.size())) continue;
            irr::io::path rest = full.subString(directory.size(), full.size() - directory.size());
            if (rest.size() > 0 && rest.lastChar() == '/') rest = rest.subString(0, rest.size() - 1);
            // A slash left in the remainder means a deeper level. With directory "data/", the
            // entry "data/a.png" leaves "a.png" and is kept, "data/sub/" leaves "sub" and is kept,
            // and "data/sub/b.png" leaves "sub/b.png" and is skipped.
            if (rest.size() == 0 || rest.findFirst('/') >= 0) continue;
            list->addItem(full, entries->getFileOffset(i), entries->getFileSize(i), entries->isDirectory(i),
                          entries->getID(i));
        }
    }
    list->sort();
    return list;
}

irr::io::EFileSystemType CFileSystem::setFileListSystem(irr::io::EFileSystemType listType) {
    const irr::io::EFileSystemType previous = mListType;
    // Any value other than virtual is stored as native, so mListType stays a valid index into
    // mWorkingDirectory. The previous mode is returned so that a caller can restore it.
    mListType = listType == irr::io::FILESYSTEM_VIRTUAL ? irr::io::FILESYSTEM_VIRTUAL : irr::io::FILESYSTEM_NATIVE;
    return previous;
}

// ---- Archives ----------------------------------------------------------------------------------

bool CFileSystem::addFileArchive(irr::io::IFileArchive* archive) {
    if (!archive) return false;
    // The list takes over the caller's reference without a grab, and removal or destruction drops
    // it. Duplicates are not looked for, so every add must bring a reference of its own.
    mArchives.push_back(archive);
    return true;
}

bool CFileSystem::addFileArchive(const irr::io::path& filename, bool ignoreCase, bool ignorePaths,
                                 irr::io::E_FILE_ARCHIVE_TYPE archiveType, const irr::core::stringc& password,
                                 irr::io::IFileArchive** retArchive) {
    const irr::io::path absolute = getAbsolutePath(filename);
    for (irr::io::IFileArchive* archive : mArchives) {
        const irr::io::IFileList* list = archive->getFileList();
        // An archive already mounted under this path is reused: a non-empty password replaces the
        // old one, while the other options have no effect on it. The pointer handed back carries
        // no new reference.
        if (list && list->getPath() == absolute) {
            if (password.size()) archive->Password = password;
            if (retArchive) *retArchive = archive;
            return true;
        }
    }
    // The stock loaders build the archive in the helper's list; it is moved over to ours.
    irr::io::IFileArchive* made = nullptr;
    if (mHelper && mHelper->addFileArchive(absolute, ignoreCase, ignorePaths, archiveType, password, &made) && made) {
        // The grab must come before the removal, because the helper drops its own reference when
        // it removes the archive, and that could be the last one. Afterwards the grabbed reference
        // belongs to mArchives.
        made->grab();
        mHelper->removeFileArchive(made);
        mArchives.push_back(made);
        if (retArchive) *retArchive = made;
        return true;
    }
    Log("Could not create archive for", filename.c_str(), irr::ELL_ERROR);
    // The out pointer is cleared on failure so that the caller is not left with an old value.
    if (retArchive) *retArchive = nullptr;
    return false;
}

bool CFileSystem::addFileArchive(irr::io::IReadFile* file, bool ignoreCase, bool ignorePaths,
                                 irr::io::E_FILE_ARCHIVE_TYPE archiveType, const irr::core::stringc& password,
                                 irr::io::IFileArchive** retArchive) {
    if (!file) return false;
    irr::io::IFileArchive* made = nullptr;
    // Unlike the overload that takes a name, this one does not look for an archive already
    // mounted. The caller's own reference to the file is not dropped here.
    if (mHelper && mHelper->addFileArchive(file, ignoreCase, ignorePaths, archiveType, password, &made) && made) {
        made->grab();
        mHelper->removeFileArchive(made);
        mArchives.push_back(made);
        if (retArchive) *retArchive = made;
        return true;
    }
    Log("Could not create archive for", file->getFileName().c_str(), irr::ELL_ERROR);
    if (retArchive) *retArchive = nullptr;
    return false;
}

bool CFileSystem::removeFileArchive(irr::u32 index) {
    if (index >= mArchives.size()) return false;
    mArchives[index]->drop();
    // Later archives move down one index, so a caller that removes while counting up must look at
    // the same index again.
    mArchives.erase(mArchives.begin() + index);
    return true;
}

bool CFileSystem::removeFileArchive(const irr::io::path& filename) {
    for (irr::u32 i = 0; i < mArchives.size(); ++i) {
        const irr::io::IFileList* list = mArchives[i]->getFileList();
        // The path must equal the one the archive's list reports; the given name is not resolved
        // first. Returning at the first match also means the loop never goes on over shifted
        // indices.
        if (list && list->getPath() == filename) return removeFileArchive(i);
    }
    return false;
}

bool CFileSystem::removeFileArchive(const irr::io::IFileArchive* archive) {
    auto found = std::find(mArchives.begin(), mArchives.end(), archive);
    if (found == mArchives.end()) return false;
    return removeFileArchive(static_cast<irr::u32>(found - mArchives.begin()));
}

// Changes the search priority of an archive, as lower indices are asked first. References stay as
// they are, since the same pointer is taken out and put back.
bool CFileSystem::moveFileArchive(irr::u32 sourceIndex, irr::s32 relative) {
    if (relative == 0 || sourceIndex >= mArchives.size()) return false;
    const irr::s32 target = static_cast<irr::s32>(sourceIndex) + relative;
    // The limit uses the size before the erase, which is the end position of the shortened list.
    // With 4 archives, moving index 1 by 5 gives 6, clamped to 3, and inserting at 3 among the
    // remaining 3 puts it last; moving index 3 by -5 gives -2, clamped to 0.
    const irr::s32 clamped = std::clamp(target, 0, static_cast<irr::s32>(mArchives.size()) - 1);
    irr::io::IFileArchive* moving = mArchives[sourceIndex];
    mArchives.erase(mArchives.begin() + sourceIndex);
    mArchives.insert(mArchives.begin() + clamped, moving);
    return true;
}

irr::io::IFileArchive* CFileSystem::getFileArchive(irr::u32 index) {
    // The pointer is lent without a grab, so a caller that keeps it beyond the archive's removal
    // must grab it.
    return index < mArchives.size() ? mArchives[index] : nullptr;
}

void CFileSystem::addArchiveLoader(irr::io::IArchiveLoader* loader) {
    // Loaders are registered with the helper because addFileArchive has it build the archives. The
    // helper is shared, so a loader added here serves every CFileSystem in the process.
    if (mHelper) mHelper->addArchiveLoader(loader);
}

irr::u32 CFileSystem::getArchiveLoaderCount() const { return mHelper ? mHelper->getArchiveLoaderCount() : 0; }

irr::io::IArchiveLoader* CFileSystem::getArchiveLoader(irr::u32 index) const {
    return mHelper ? mHelper->getArchiveLoader(index) : nullptr;
}

// ---- The same everywhere: the helper's ---------------------------------------------------------

irr::io::IReadFile* CFileSystem::createMemoryReadFile(void* memory, irr::s32 len, const irr::io::path& fileName,
                                                      bool deleteMemoryWhenDropped) {
    return mHelper ? mHelper->createMemoryReadFile(memory, len, fileName, deleteMemoryWhenDropped) : nullptr;
}

irr::io::IReadFile* CFileSystem::createLimitReadFile(const irr::io::path& fileName, irr::io::IReadFile* alreadyOpenedFile,
                                                     long pos, long areaSize) {
    if (!alreadyOpenedFile || !mHelper) return nullptr;
    return mHelper->createLimitReadFile(fileName, alreadyOpenedFile, pos, areaSize);
}

irr::io::IWriteFile* CFileSystem::createMemoryWriteFile(void* memory, irr::s32 len, const irr::io::path& fileName,
                                                        bool deleteMemoryWhenDropped) {
    return mHelper ? mHelper->createMemoryWriteFile(memory, len, fileName, deleteMemoryWhenDropped) : nullptr;
}

irr::io::IWriteFile* CFileSystem::createAndWriteFile(const irr::io::path& filename, bool append) {
    return mHelper ? mHelper->createAndWriteFile(filename, append) : nullptr;
}

irr::io::path CFileSystem::getFileDir(const irr::io::path& filename) const {
    return mHelper ? mHelper->getFileDir(filename) : irr::io::path(".");
}

irr::io::path CFileSystem::getFileBasename(const irr::io::path& filename, bool keepExtension) const {
    return mHelper ? mHelper->getFileBasename(filename, keepExtension) : filename;
}

irr::io::path& CFileSystem::flattenFilename(irr::io::path& directory, const irr::io::path& root) const {
    // The directory argument is edited in place and returned; without the helper it is returned
    // untouched.
    return mHelper ? mHelper->flattenFilename(directory, root) : directory;
}

irr::io::path CFileSystem::getRelativeFilename(const irr::io::path& filename, const irr::io::path& directory) const {
    return mHelper ? mHelper->getRelativeFilename(filename, directory) : filename;
}

irr::io::IFileList* CFileSystem::createEmptyFileList(const irr::io::path& path, bool ignoreCase, bool ignorePaths) {
    return mHelper ? mHelper->createEmptyFileList(path, ignoreCase, ignorePaths) : nullptr;
}

irr::io::IXMLReader* CFileSystem::createXMLReader(const irr::io::path& filename) {
    irr::io::IReadFile* file = createAndOpenFile(filename);
    if (!file) return nullptr;
    irr::io::IXMLReader* reader = createXMLReader(file);
    // The other overload has already copied the contents it needs, so the file opened here can be
    // dropped whether or not a reader was made.
    file->drop();
    return reader;
}

namespace {

// The rest of the file, when it is markup the stock reader can walk without running past its
// end, with the trailer that stops its scans; false otherwise.
bool ReadCompleteMarkup(irr::io::IReadFile* file, std::vector<char>& bytes) {
    // Reading starts at the current position, not at the beginning: a 100-byte file standing at 20
    // yields 80 bytes. A failed or inconsistent position or size is refused before it can become a
    // huge unsigned length.
    const long at = file->getPos();
    const long size = file->getSize();
    if (at < 0 || size < at) return false;
    bytes.resize(static_cast<size_t>(size - at));
    const irr::s32 got = bytes.empty() ? 0 : file->read(bytes.data(), static_cast<irr::u32>(bytes.size()));
    // A short read is refused along with incomplete markup. The check has to run before the
    // trailer is appended, so that it judges the file's own bytes alone.
    if (got < 0 || static_cast<size_t>(got) != bytes.size() || !IsCompleteXmlMarkup(bytes.data(), bytes.size()))
        return false;
    AppendXmlStopTrailer(bytes);
    return true;
}

} // namespace

// Every XML reader of the engine (the stock loaders' too) is made over complete markup only,
// from a copy that ends in the stop trailer; the reader keeps a copy of its own.
irr::io::IXMLReader* CFileSystem::createXMLReader(irr::io::IReadFile* file) {
    std::vector<char> bytes;
    // The tests run from left to right, so ReadCompleteMarkup is reached only with a file it can
    // use and a helper to make the reader.
    if (!file || !mHelper || !ReadCompleteMarkup(file, bytes)) return nullptr;
    auto* copy = new MemoryReadFile(bytes.data(), static_cast<long>(bytes.size()), file->getFileName(), nullptr);
    irr::io::IXMLReader* reader = mHelper->createXMLReader(copy);
    copy->drop();
    return reader;
}

irr::io::IXMLReaderUTF8* CFileSystem::createXMLReaderUTF8(const irr::io::path& filename) {
    irr::io::IReadFile* file = createAndOpenFile(filename);
    if (!file) return nullptr;
    irr::io::IXMLReaderUTF8* reader = createXMLReaderUTF8(file);
    file->drop();
    return reader;
}

irr::io::IXMLReaderUTF8* CFileSystem::createXMLReaderUTF8(irr::io::IReadFile* file) {
    // The name decides, not the contents, so any ".xml" document is refused here as well. Code
    // that must read such a file calls createCheckedXMLReaderUTF8, which skips the name test but
    // keeps the markup check.
    if (file && IsColladaDocumentName(file->getFileName())) {
        Log("CFileSystem: Collada documents are read by the engine's own loader only", file->getFileName().c_str(),
            irr::ELL_WARNING);
        return nullptr;
    }
    return createCheckedXMLReaderUTF8(file);
}

irr::io::IXMLReaderUTF8* CFileSystem::createCheckedXMLReaderUTF8(irr::io::IReadFile* file) {
    std::vector<char> bytes;
    if (!file || !mHelper || !ReadCompleteMarkup(file, bytes)) return nullptr;
    // The copy keeps the original file name, and its only reference here is dropped once the
    // helper has had its chance to make the reader.
    auto* copy = new MemoryReadFile(bytes.data(), static_cast<long>(bytes.size()), file->getFileName(), nullptr);
    irr::io::IXMLReaderUTF8* reader = mHelper->createXMLReaderUTF8(copy);
    copy->drop();
    return reader;
}

irr::io::IXMLWriter* CFileSystem::createXMLWriter(const irr::io::path& filename) {
    return mHelper ? mHelper->createXMLWriter(filename) : nullptr;
}

irr::io::IXMLWriter* CFileSystem::createXMLWriter(irr::io::IWriteFile* file) {
    return file && mHelper ? mHelper->createXMLWriter(file) : nullptr;
}

irr::io::IAttributes* CFileSystem::createEmptyAttributes(irr::video::IVideoDriver* driver) {
    return mHelper ? mHelper->createEmptyAttributes(driver) : nullptr;
}

} // namespace Zazi::Engine3D
