#include "palo/runtime/FileUtils.h"

#include "palo/runtime/FileUtilsLinux.h"
#include "data/io/AtomicFile.h"
#include "data/io/FileUtil.h"
#include "platform/ZipManager.h"
#include "platform/ZipReadFile.h"
#include "runtime/TextConvert.h"

#include <minizip/unzip.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <sys/stat.h>

namespace palo2d {

namespace {

FileUtils* gFileUtils = nullptr;
bool gPopupNotify = true;

// Appends '/' to a non-empty folder that lacks it.
kelvstl::string WithTrailingSlash(kelvstl::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

bool WriteFileBytes(const kelvstl::string& path, const void* bytes, size_t size) {
    if (path.empty() || size > UINT32_MAX) return false;
    return Zazi::IO::WriteFileAtomically(path.c_str(), bytes, static_cast<uint32_t>(size));
}

} // namespace

bool ResizableBufferAdapter<kelvstl::string>::resize(size_t size) {
    try {
        mText->resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

bool ResizableBufferAdapter<Data>::resize(size_t size) {
    if (static_cast<ssize_t>(size) == mData->getSize()) return true;
    if (size > static_cast<size_t>(SSIZE_MAX)) return false;
    if (size == 0) {
        mData->clear();
        return true;
    }
    auto* grown = static_cast<unsigned char*>(std::realloc(mData->getBytes(), size));
    if (!grown) return false;
    mData->fastSet(grown, static_cast<ssize_t>(size));
    return true;
}

FileUtils* FileUtils::getInstance() {
    if (gFileUtils) return gFileUtils;
    gFileUtils = new (std::nothrow) FileUtilsLinux();
    if (gFileUtils && !gFileUtils->init()) {
        delete gFileUtils;
        gFileUtils = nullptr;
    }
    return gFileUtils;
}

void FileUtils::destroyInstance() {
    delete gFileUtils;
    gFileUtils = nullptr;
}

FileUtils::~FileUtils() = default;

bool FileUtils::init() {
    mSearchPathArray.push_back(mDefaultResRootPath);
    mSearchResolutionsOrderArray.push_back("");
    return true;
}

void FileUtils::purgeCachedEntries() {
    forgetLookups();
}

namespace {
// Every stretch of a miss memo's, in any instance, gets a number of its own.
unsigned gMissMemoSerials = 0;
} // namespace

FileUtils::MissMemo::MissMemo() : mFiles(FileUtils::getInstance()) {
    if (mFiles && mFiles->mMissMemoHolders++ == 0) mFiles->mMissMemoSerial = ++gMissMemoSerials;
}

FileUtils::MissMemo::~MissMemo() {
    // An instance destroyed while the memo was held took its count with it.
    if (!mFiles || mFiles != gFileUtils || --mFiles->mMissMemoHolders > 0) return;
    mFiles->forgetMisses();
}

void FileUtils::forgetMisses() const {
    mRememberedMisses.clear();
    mMissMemoSerial = ++gMissMemoSerials;
}

kelvstl::string FileUtils::getStringFromFile(const kelvstl::string& filename) {
    kelvstl::string text;
    ResizableBufferAdapter<kelvstl::string> buffer(&text);
    getContents(filename, &buffer);
    return text;
}

Data FileUtils::getDataFromFile(const kelvstl::string& filename) {
    Data data;
    ResizableBufferAdapter<Data> buffer(&data);
    getContents(filename, &buffer);
    return data;
}

FileUtils::Status FileUtils::getContents(const kelvstl::string& filename, ResizableBuffer* buffer) {
    if (filename.empty()) return Status::NotExists;
    // An absolute name touches neither the cache nor the search lists: the texture loader's
    // thread reads that way beside the main thread.
    const kelvstl::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return Status::NotExists;
    FILE* file = std::fopen(getSuitableFOpen(fullPath).c_str(), "rb");
    if (!file) return Status::OpenFailed;
    struct stat info {};
    if (::fstat(fileno(file), &info) != 0 || info.st_size < 0) {
        std::fclose(file);
        return Status::ReadFailed;
    }
    const auto size = static_cast<size_t>(info.st_size);
    if (!buffer->resize(size)) {
        std::fclose(file);
        return Status::ReadFailed;
    }
    const size_t read = size == 0 ? 0 : std::fread(buffer->buffer(), 1, size, file);
    std::fclose(file);
    if (read < size) {
        buffer->resize(read);
        return Status::ReadFailed;
    }
    return Status::OK;
}

unsigned char* FileUtils::getFileData(const kelvstl::string& filename, const char* /*mode*/, ssize_t* size) {
    Data data;
    ResizableBufferAdapter<Data> buffer(&data);
    if (getContents(filename, &buffer) != Status::OK) {
        if (size) *size = 0;
        return nullptr;
    }
    return data.takeBuffer(size);
}

unsigned char* FileUtils::getFileDataFromZip(const kelvstl::string& zipFilePath, const kelvstl::string& filename,
                                             ssize_t* size) {
    if (size) *size = 0;
    if (zipFilePath.empty()) return nullptr;
    unzFile archive = unzOpen(getSuitableFOpen(zipFilePath).c_str());
    if (!archive) return nullptr;
    unsigned char* bytes = nullptr;
    unz_file_info info{};
    char name[260];
    if (unzLocateFile(archive, filename.c_str(), 1) == UNZ_OK &&
        unzGetCurrentFileInfo(archive, &info, name, sizeof(name), nullptr, 0, nullptr, 0) == UNZ_OK &&
        unzOpenCurrentFile(archive) == UNZ_OK) {
        const uLong expected = info.uncompressed_size;
        bytes = static_cast<unsigned char*>(std::malloc(expected == 0 ? 1 : expected));
        // The entry must give exactly the bytes its header announces, with the checksum closing
        // the entry verifies: a short or damaged entry is refused, not handed on half read.
        const int read = bytes && expected <= static_cast<uLong>(INT32_MAX)
                             ? unzReadCurrentFile(archive, bytes, static_cast<unsigned>(expected))
                             : -1;
        const bool whole = read >= 0 && static_cast<uLong>(read) == expected;
        const bool checked = unzCloseCurrentFile(archive) == UNZ_OK;
        if (whole && checked) {
            if (size) *size = static_cast<ssize_t>(expected);
        } else {
            std::free(bytes);
            bytes = nullptr;
        }
    }
    unzClose(archive);
    return bytes;
}

kelvstl::string FileUtils::fullPathForFilename(const kelvstl::string& filename) const {
    if (filename.empty()) return kelvstl::string();
    if (isAbsolutePath(filename)) return filename;
    const auto cached = mFullPathCache.find(filename);
    if (cached != mFullPathCache.end()) return cached->second;
    if (mMissMemoHolders > 0 && mRememberedMisses.count(filename)) return kelvstl::string();

    const kelvstl::string newFilename = getNewFilename(filename);
    for (const kelvstl::string& searchPath : mSearchPathArray) {
        for (const kelvstl::string& resolution : mSearchResolutionsOrderArray) {
            kelvstl::string fullPath = getPathForFilename(newFilename, resolution, searchPath);
            if (!fullPath.empty()) {
                mFullPathCache[filename] = fullPath;
                return fullPath;
            }
        }
    }
    // Misses are not cached: a file that appears later (a download) is found then. A miss memo
    // keeps them only while it is held.
    if (mMissMemoHolders > 0) mRememberedMisses.insert(filename);
    return kelvstl::string();
}

kelvstl::string FileUtils::getNewFilename(const kelvstl::string& filename) const {
    const auto entry = mFilenameLookupDict.find(filename);
    return entry == mFilenameLookupDict.end() ? filename : entry->second.asString();
}

kelvstl::string FileUtils::getPathForFilename(const kelvstl::string& filename, const kelvstl::string& resolutionDirectory,
                                              const kelvstl::string& searchPath) const {
    // Every label's font and every nested file is looked up through here, under several search
    // paths: the folder is put together in one allocation, and the name is used as it is when it
    // has no folder.
    const size_t slash = filename.find_last_of('/');
    const size_t folderLength = slash == kelvstl::string::npos ? 0 : slash + 1;
    kelvstl::string directory;
    directory.reserve(searchPath.size() + folderLength + resolutionDirectory.size());
    directory.append(searchPath).append(filename, 0, folderLength).append(resolutionDirectory);
    if (slash == kelvstl::string::npos) return getFullPathForDirectoryAndFilename(directory, filename);
    return getFullPathForDirectoryAndFilename(directory, filename.substr(slash + 1));
}

kelvstl::string FileUtils::getFullPathForDirectoryAndFilename(const kelvstl::string& directory,
                                                              const kelvstl::string& filename) const {
    kelvstl::string path = WithTrailingSlash(directory) + filename;
    return isFileExistInternal(path) ? path : kelvstl::string();
}

void FileUtils::loadFilenameLookupDictionaryFromFile(const kelvstl::string& filename) {
    const kelvstl::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return;
    const ValueMap dict = getValueMapFromFile(fullPath);
    if (dict.empty()) return;
    const auto metadata = dict.find("metadata");
    if (metadata == dict.end() || metadata->second.getType() != Value::Type::MAP) return;
    const ValueMap& meta = metadata->second.asValueMap();
    const auto version = meta.find("version");
    if (version == meta.end() || version->second.asInt() != 1) return;
    const auto filenames = dict.find("filenames");
    if (filenames == dict.end() || filenames->second.getType() != Value::Type::MAP) return;
    ValueMap lookup;
    for (const auto& entry : filenames->second.asValueMap()) {
        if (isConfinedName(entry.second.asString())) lookup.emplace(entry.first, entry.second);
    }
    setFilenameLookupDictionary(lookup);
}

void FileUtils::setFilenameLookupDictionary(const ValueMap& filenameLookupDict) {
    forgetLookups();
    mFilenameLookupDict = filenameLookupDict;
}

kelvstl::string FileUtils::fullPathFromRelativeFile(const kelvstl::string& filename,
                                                    const kelvstl::string& relativeFile) {
    const size_t slash = relativeFile.find_last_of('/');
    const kelvstl::string folder = slash == kelvstl::string::npos ? kelvstl::string() : kelvstl::string(relativeFile.substr(0, slash + 1));
    return folder + getNewFilename(filename);
}

void FileUtils::setSearchResolutionsOrder(const kelvstl::vector<kelvstl::string>& searchResolutionsOrder) {
    // A copy first: the list given may be the one about to be emptied.
    const kelvstl::vector<kelvstl::string> given = searchResolutionsOrder;
    forgetLookups();
    mSearchResolutionsOrderArray.clear();
    bool plainIncluded = false;
    for (const kelvstl::string& order : given) {
        if (order.empty()) plainIncluded = true;
        mSearchResolutionsOrderArray.push_back(WithTrailingSlash(order));
    }
    if (!plainIncluded) mSearchResolutionsOrderArray.push_back("");
}

void FileUtils::addSearchResolutionsOrder(const kelvstl::string& order, bool front) {
    const kelvstl::string folder = WithTrailingSlash(order);
    forgetMisses();
    if (front) {
        mSearchResolutionsOrderArray.insert(mSearchResolutionsOrderArray.begin(), folder);
    } else {
        mSearchResolutionsOrderArray.push_back(folder);
    }
}

const kelvstl::vector<kelvstl::string>& FileUtils::getSearchResolutionsOrder() const {
    return mSearchResolutionsOrderArray;
}

void FileUtils::setSearchPaths(const kelvstl::vector<kelvstl::string>& searchPaths) {
    // A copy first: the list given may be the one about to be emptied.
    const kelvstl::vector<kelvstl::string> given = searchPaths;
    forgetLookups();
    mSearchPathArray.clear();
    bool rootIncluded = false;
    for (const kelvstl::string& path : given) {
        kelvstl::string prefixed = isAbsolutePath(path) ? path : kelvstl::string(mDefaultResRootPath + path);
        prefixed = WithTrailingSlash(prefixed);
        if (prefixed == mDefaultResRootPath) rootIncluded = true;
        mSearchPathArray.push_back(prefixed);
    }
    if (!rootIncluded) mSearchPathArray.push_back(mDefaultResRootPath);
}

const kelvstl::vector<kelvstl::string>& FileUtils::getSearchPaths() const { return mSearchPathArray; }

void FileUtils::addSearchPath(const kelvstl::string& path, bool front) {
    forgetMisses();
    kelvstl::string prefixed = isAbsolutePath(path) ? path : kelvstl::string(mDefaultResRootPath + path);
    prefixed = WithTrailingSlash(prefixed);
    if (front) {
        mSearchPathArray.insert(mSearchPathArray.begin(), prefixed);
    } else {
        mSearchPathArray.push_back(prefixed);
    }
}

void FileUtils::setWritablePath(const kelvstl::string& writablePath) {
    if (&writablePath != &mWritablePath) mWritablePath = writablePath;
}

void FileUtils::setPopupNotify(bool notify) { gPopupNotify = notify; }

bool FileUtils::isPopupNotify() const { return gPopupNotify; }

ValueMap FileUtils::getValueMapFromFile(const kelvstl::string& /*filename*/) { return ValueMap(); }

ValueMap FileUtils::getValueMapFromData(const char* /*filedata*/, int /*filesize*/) { return ValueMap(); }

bool FileUtils::writeToFile(const ValueMap& /*dict*/, const kelvstl::string& /*fullPath*/) { return false; }

bool FileUtils::writeStringToFile(const kelvstl::string& dataStr, const kelvstl::string& fullPath) {
    return WriteFileBytes(getSuitableFOpen(fullPath), dataStr.data(), dataStr.size());
}

bool FileUtils::writeDataToFile(const Data& data, const kelvstl::string& fullPath) {
    return WriteFileBytes(getSuitableFOpen(fullPath), data.getBytes(), static_cast<size_t>(data.getSize()));
}

kelvstl::string FileUtils::getSuitableFOpen(const kelvstl::string& filenameUtf8) const { return filenameUtf8; }

ValueVector FileUtils::getValueVectorFromFile(const kelvstl::string& /*filename*/) { return ValueVector(); }

bool FileUtils::isFileExist(const kelvstl::string& filename) const {
    if (isAbsolutePath(filename)) return isFileExistInternal(filename);
    return !fullPathForFilename(filename).empty();
}

kelvstl::string FileUtils::getFileExtension(const kelvstl::string& filePath) const {
    const size_t dot = filePath.find_last_of('.');
    if (dot == kelvstl::string::npos) return kelvstl::string();
    kelvstl::string extension = filePath.substr(dot);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

bool FileUtils::isAbsolutePath(const kelvstl::string& path) const { return !path.empty() && path[0] == '/'; }

bool FileUtils::isDirectoryExistInternal(const kelvstl::string& dirPath) const {
    struct stat info {};
    return ::stat(dirPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileUtils::isDirectoryExist(const kelvstl::string& dirPath) const {
    if (isAbsolutePath(dirPath)) return isDirectoryExistInternal(dirPath);
    const auto cached = mFullPathCache.find(dirPath);
    if (cached != mFullPathCache.end()) return isDirectoryExistInternal(cached->second);
    for (const kelvstl::string& searchPath : mSearchPathArray) {
        for (const kelvstl::string& resolution : mSearchResolutionsOrderArray) {
            const kelvstl::string candidate = fullPathForFilename(searchPath + dirPath + resolution);
            if (!candidate.empty() && isDirectoryExistInternal(candidate)) {
                mFullPathCache[dirPath] = candidate;
                return true;
            }
        }
    }
    return false;
}

bool FileUtils::createDirectory(const kelvstl::string& dirPath) {
    if (isDirectoryExist(dirPath)) return true;
    return Zazi::IO::Directory::Create(dirPath.c_str());
}

bool FileUtils::removeDirectory(const kelvstl::string& dirPath) {
    char16_t wide[Zazi::IO::kFilePathCapacity];
    const int32_t units = Zazi::StdC::Utf8ToUtf16(wide, Zazi::IO::kFilePathCapacity, dirPath.c_str());
    if (units <= 0 || units >= Zazi::IO::kFilePathCapacity) return false;
    return Zazi::IO::Directory::Remove(wide, true);
}

bool FileUtils::removeFile(const kelvstl::string& filepath) { return std::remove(filepath.c_str()) == 0; }

bool FileUtils::renameFile(const kelvstl::string& path, const kelvstl::string& oldname, const kelvstl::string& name) {
    return renameFile(path + oldname, path + name);
}

bool FileUtils::renameFile(const kelvstl::string& oldfullpath, const kelvstl::string& newfullpath) {
    return std::rename(oldfullpath.c_str(), newfullpath.c_str()) == 0;
}

long FileUtils::getFileSize(const kelvstl::string& filepath) {
    const kelvstl::string fullPath = isAbsolutePath(filepath) ? filepath : fullPathForFilename(filepath);
    if (fullPath.empty()) return 0;
    struct stat info {};
    if (::stat(fullPath.c_str(), &info) != 0) return -1;
    return static_cast<long>(info.st_size);
}

bool FileUtils::isFileInArchive(const kelvstl::string& filename) {
    return Zazi::RivoriApp::ZipManager::GetInstance()->Contains(filename.c_str());
}

Data FileUtils::getDataFromArchive(const kelvstl::string& filename) {
    Data data;
    Zazi::RivoriApp::ZipReadFile* entry = Zazi::RivoriApp::ZipManager::GetInstance()->CreateReadFile(filename.c_str());
    if (!entry) return data;
    data.copy(entry->GetData(), static_cast<ssize_t>(entry->getSize()));
    entry->drop();
    return data;
}

bool FileUtils::replaceFromLastMatch(kelvstl::string& text, const kelvstl::string& pattern,
                                     const kelvstl::string& replacement) {
    const size_t at = text.rfind(pattern);
    if (at == kelvstl::string::npos) return false;
    text.replace(at, kelvstl::string::npos, replacement);
    return true;
}

bool FileUtils::isConfinedName(const kelvstl::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    if (name.find('\0') != kelvstl::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == kelvstl::string::npos) end = name.size();
        if (end - start == 2 && name.compare(start, 2, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

kelvstl::string FileUtils::fullPathForDataFilename(const kelvstl::string& filename) const {
    return isConfinedName(filename) ? fullPathForFilename(filename) : kelvstl::string();
}

kelvstl::string FileUtils::getWritableFilePath(const kelvstl::string& filename) const {
    if (!isConfinedName(filename)) return kelvstl::string();
    const kelvstl::string folder = getWritablePath();
    return folder.empty() ? kelvstl::string() : folder + filename;
}

} // namespace palo2d
