#pragma once
// The UI engine's one gateway to files. A short resource name ("ui/sheet.plist") becomes a full
// path by trying every search path (outer) with every resolution folder (inner), through the
// platform's packaged-resource lookup for relative folders; what was found once is cached under
// the name as asked. The same object reads and writes file contents, property lists and
// folders, and reaches the host's asset packs.
//
// Names that come from data (scene files, sheets, font pages, lookup tables, downloads) go
// through the confined forms: an absolute name or a ".." segment would let a data file point
// reads or writes anywhere on the file system.
#include "palo/runtime/Data.h"
#include "palo/runtime/Value.h"
#include "runtime/kelvstl/containers.h"

#include <cstddef>
#include <sys/types.h>

namespace palo2d {

// What a whole-file read writes into: it is sized once to the file, then filled.
class ResizableBuffer {
public:
    virtual ~ResizableBuffer() = default;
    // False, with the buffer as it was, when it cannot take that many bytes.
    virtual bool resize(size_t size) = 0;
    // The first byte; null while the buffer is empty.
    virtual void* buffer() const = 0;
};

template <typename T>
class ResizableBufferAdapter;

// Over a string: growing appends zero bytes, shrinking cuts the tail.
template <>
class ResizableBufferAdapter<kelvstl::string> : public ResizableBuffer {
public:
    explicit ResizableBufferAdapter(kelvstl::string* text) : mText(text) {}
    bool resize(size_t size) override;
    void* buffer() const override { return mText->empty() ? nullptr : mText->data(); }

private:
    kelvstl::string* mText;
};

// Over a Data: the block is reallocated and keeps what the reallocation keeps.
template <>
class ResizableBufferAdapter<Data> : public ResizableBuffer {
public:
    explicit ResizableBufferAdapter(Data* data) : mData(data) {}
    bool resize(size_t size) override;
    void* buffer() const override { return mData->getBytes(); }

private:
    Data* mData;
};

class FileUtils {
public:
    enum class Status {
        OK = 0,
        NotExists = 1,   // no name, or the name does not resolve
        OpenFailed = 2,  // the file cannot be opened for reading
        ReadFailed = 3,  // its size is unknown, the buffer cannot take it, or fewer bytes arrived
    };

    // Made at the first call; null when it cannot start (the next call tries again).
    static FileUtils* getInstance();
    static void destroyInstance();

    virtual ~FileUtils();

    virtual void purgeCachedEntries();

    // While one is held (they nest), a relative name that no search path holds is searched for
    // once: a scene's build asks for the same missing name (a font the package lacks) for every
    // text it holds, and each search tries every folder on disk. The misses are forgotten when
    // the last holder goes and whenever the lists or the cache change, so a file that appears
    // later (a download) is found by the next lookup outside it. Main thread only, as every
    // relative lookup.
    class MissMemo {
    public:
        MissMemo();
        ~MissMemo();
        MissMemo(const MissMemo&) = delete;
        MissMemo& operator=(const MissMemo&) = delete;

    private:
        FileUtils* mFiles;
    };
    // While a memo is held, a number that stays the same until the misses it remembers are
    // forgotten (its last holder gone, the lists or the cache changed) and is never given to
    // another such stretch; 0 while none is held. What a caller keeps for one stretch (the font
    // files of a scene's build) holds while the number does.
    unsigned missMemoSerial() const { return mMissMemoHolders > 0 ? mMissMemoSerial : 0; }

    // Whole-file reads of a resolved name. Only getContents tells why a read failed; the others
    // give an empty result.
    virtual kelvstl::string getStringFromFile(const kelvstl::string& filename);
    virtual Data getDataFromFile(const kelvstl::string& filename);
    virtual Status getContents(const kelvstl::string& filename, ResizableBuffer* buffer);
    // A malloc block the caller frees, or null with *size 0. The mode is not used.
    virtual unsigned char* getFileData(const kelvstl::string& filename, const char* mode, ssize_t* size);
    // One entry of a zip archive (the archive's path is not resolved; the entry name matches
    // exactly, letter case included): a malloc block, or null with *size 0. The entry must
    // yield exactly the bytes and checksum its header announces.
    virtual unsigned char* getFileDataFromZip(const kelvstl::string& zipFilePath, const kelvstl::string& filename,
                                              ssize_t* size);

    // The full path, or "" when no search path holds the name. An absolute name comes back as it
    // is, without a test.
    virtual kelvstl::string fullPathForFilename(const kelvstl::string& filename) const;
    // Reads a lookup table ("metadata" with "version" 1, and "filenames") from a property list
    // and makes its "filenames" the lookup table. Entries whose replacement is not a confined
    // name are left out: the file is data.
    virtual void loadFilenameLookupDictionaryFromFile(const kelvstl::string& filename);
    // Purges the cache, then uses a copy of the table.
    virtual void setFilenameLookupDictionary(const ValueMap& filenameLookupDict);
    // The relative file's folder (up to its last '/') followed by the looked-up name; no search.
    virtual kelvstl::string fullPathFromRelativeFile(const kelvstl::string& filename,
                                                     const kelvstl::string& relativeFile);

    // Each folder gets a trailing '/'; the plain location ("") is always among them, last
    // unless given elsewhere. Purges the cache.
    virtual void setSearchResolutionsOrder(const kelvstl::vector<kelvstl::string>& searchResolutionsOrder);
    // Does not purge the cache and does not check for duplicates.
    virtual void addSearchResolutionsOrder(const kelvstl::string& order, bool front = false);
    virtual const kelvstl::vector<kelvstl::string>& getSearchResolutionsOrder() const;
    // Relative paths are taken below the default root; each gets a trailing '/'; the default
    // root ("") is always among them, last unless given elsewhere. Purges the cache.
    virtual void setSearchPaths(const kelvstl::vector<kelvstl::string>& searchPaths);
    virtual const kelvstl::vector<kelvstl::string>& getSearchPaths() const;
    // Like one entry of setSearchPaths, but does not purge the cache: a name found before keeps
    // its path even when a better folder is put in front.
    void addSearchPath(const kelvstl::string& path, bool front = false);

    // The folder the game may write to, with a trailing '/'.
    virtual kelvstl::string getWritablePath() const = 0;
    virtual void setWritablePath(const kelvstl::string& writablePath);

    virtual void setPopupNotify(bool notify);
    virtual bool isPopupNotify() const;

    // Property lists (XML or binary) as values; an unreadable file, a root of the wrong kind
    // or bad content give an empty result. Booleans come back as INTEGER; dates and data are
    // left out.
    virtual ValueMap getValueMapFromFile(const kelvstl::string& filename);
    virtual ValueMap getValueMapFromData(const char* filedata, int filesize);
    // Writes nothing on this platform: false.
    virtual bool writeToFile(const ValueMap& dict, const kelvstl::string& fullPath);
    // Writes to the path as given, replacing the file whole (temporary file and rename):
    // true only when the new contents are in place; on a failure the old file stays.
    virtual bool writeStringToFile(const kelvstl::string& dataStr, const kelvstl::string& fullPath);
    virtual bool writeDataToFile(const Data& data, const kelvstl::string& fullPath);
    // The path every open of this object goes through: unchanged here.
    virtual kelvstl::string getSuitableFOpen(const kelvstl::string& filenameUtf8) const;
    virtual ValueVector getValueVectorFromFile(const kelvstl::string& filename);

    virtual bool isFileExist(const kelvstl::string& filename) const;
    // From the last '.' (searched in the whole path) to the end, lower-cased; "" without one.
    virtual kelvstl::string getFileExtension(const kelvstl::string& filePath) const;
    virtual bool isAbsolutePath(const kelvstl::string& path) const;
    virtual bool isDirectoryExist(const kelvstl::string& dirPath) const;
    // Paths are used as given: callers with names from data confine them first.
    virtual bool createDirectory(const kelvstl::string& dirPath);
    // The folder and everything below it, links removed and never followed.
    virtual bool removeDirectory(const kelvstl::string& dirPath);
    virtual bool removeFile(const kelvstl::string& filepath);
    // The folder must end with '/'.
    virtual bool renameFile(const kelvstl::string& path, const kelvstl::string& oldname, const kelvstl::string& name);
    virtual bool renameFile(const kelvstl::string& oldfullpath, const kelvstl::string& newfullpath);
    // 0 for a name that does not resolve, -1 when the file cannot be examined.
    virtual long getFileSize(const kelvstl::string& filepath);

    // The host's asset packs, by exact name (no search paths, no lookup table, no cache).
    static bool isFileInArchive(const kelvstl::string& filename);
    // A copy of the packed entry's bytes; empty when no pack holds the name.
    static Data getDataFromArchive(const kelvstl::string& filename);

    // Replaces everything from the last occurrence of pattern to the end of text; false (text
    // unchanged) when the pattern does not occur. An empty pattern appends.
    static bool replaceFromLastMatch(kelvstl::string& text, const kelvstl::string& pattern,
                                     const kelvstl::string& replacement);

    // A name that stays inside whatever folder it is looked up in: not empty, not absolute, no
    // ".." segment (either separator), no zero byte.
    static bool isConfinedName(const kelvstl::string& name);
    // fullPathForFilename for a name from data: "" unless the name is confined.
    kelvstl::string fullPathForDataFilename(const kelvstl::string& filename) const;
    // The writable folder's path for a name from data (a download); "" unless it is confined.
    kelvstl::string getWritableFilePath(const kelvstl::string& filename) const;

protected:
    FileUtils() = default;

    // Seeds one empty search path and one empty resolution folder.
    virtual bool init();
    // The lookup table's replacement for the name, or the name.
    virtual kelvstl::string getNewFilename(const kelvstl::string& filename) const;
    virtual bool isFileExistInternal(const kelvstl::string& filePath) const = 0;
    virtual bool isDirectoryExistInternal(const kelvstl::string& dirPath) const;
    // The name's own folders, then the resolution folder, below the search path.
    virtual kelvstl::string getPathForFilename(const kelvstl::string& filename,
                                               const kelvstl::string& resolutionDirectory,
                                               const kelvstl::string& searchPath) const;
    virtual kelvstl::string getFullPathForDirectoryAndFilename(const kelvstl::string& directory,
                                                               const kelvstl::string& filename) const;

    ValueMap mFilenameLookupDict;
    kelvstl::vector<kelvstl::string> mSearchResolutionsOrderArray;
    kelvstl::vector<kelvstl::string> mSearchPathArray;
    // Nothing sets it: it stays "", the packaged resources' top folder.
    kelvstl::string mDefaultResRootPath;
    mutable kelvstl::hash_map<kelvstl::string, kelvstl::string> mFullPathCache;
    kelvstl::string mWritablePath;

private:
    void forgetMisses() const;
    // Every name found or missed so far: the lists they were found in have changed.
    void forgetLookups() {
        mFullPathCache.clear();
        forgetMisses();
    }

    // The holders of a miss memo, and the names they have seen missing.
    unsigned mMissMemoHolders = 0;
    mutable unsigned mMissMemoSerial = 0;
    mutable kelvstl::hash_set<kelvstl::string> mRememberedMisses;
};

} // namespace palo2d
