#pragma once
// The packed resource file ("DBPF"): many records in one file, each addressed by a resource
// key. A 96-byte header at the package start points to an index image listing every record's
// place, sizes and compression. Opened for writing, the file keeps a map of its free space,
// rewrites index and header on Flush, and compacts itself through a new file when too much of
// it is unused.
//
// Everything read from the file is checked against the file before use: a damaged header or
// index fails the open (with a log line), a damaged record fails that record.
#include "data/io/FileStream.h"
#include "data/resources/Database.h"
#include "data/resources/PFFreeSpaceMap.h"
#include "runtime/AtomicInt.h"
#include "runtime/Mutex.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace Zazi::IO {
class IStream;
}

namespace Zazi::ResourceMan {

class Compression;
class PFIndex;
class PFRecordBase;
class PFRecordRead;
class PFRecordWrite;
struct PFIndexEntry;

class DatabasePackedFile : public Database {
public:
    static constexpr uint32_t kIID = 0x0226A25Bu;
    static constexpr uint32_t kDatabaseType = 0x2A43BD44u;
    static constexpr uint32_t kHeaderSize = 96;
    // Where the header words carried from a file read into the header written sit.
    static constexpr uint32_t kCarriedHeaderWordOffsets[] = {12, 16, 32};
    static constexpr int kCarriedHeaderWordCount = 3;
    static constexpr uint32_t kMaxIndexEntries = 0x7FFFFFEu;

    // Behaviour flags.
    static constexpr uint32_t kBehaviourCompactOnFlush = 1;
    static constexpr uint32_t kBehaviourTrackFreeSpace = 2;
    static constexpr uint32_t kBehaviourMarkBusy = 8;
    static constexpr uint32_t kBehaviourKeepCommittedSpace = 0x10;
    static constexpr uint32_t kDefaultBehaviour = 0x13;

    static constexpr int32_t kDefaultCompression = 2;
    static constexpr float kDefaultCompactionThreshold = 0.15f;

    // Records up to this many stored bytes are read whole when opened.
    static constexpr uint32_t kSmallRecordSize = 512;
    // Records in this size range are offered to a compressor when committed.
    static constexpr uint32_t kMinCompressSize = 50;
    static constexpr uint32_t kMaxCompressSize = 16000000;

    // A null allocator means the default one. The object starts with no reference.
    explicit DatabasePackedFile(Allocator::ICoreAllocator* allocator = nullptr);
    ~DatabasePackedFile() override;
    DatabasePackedFile(const DatabasePackedFile&) = delete;
    DatabasePackedFile& operator=(const DatabasePackedFile&) = delete;

    // One made with the zone form of new (tag "ResourceMan/DBPF"); null when the allocator is out.
    static DatabasePackedFile* Create(Allocator::ICoreAllocator* allocator = nullptr);

    // Database
    bool Init() override;
    bool Shutdown() override;
    uint32_t GetDatabaseType() const override;
    int32_t AddRef() override;
    int32_t Release() override;
    int32_t GetRefCount() const override;
    void* AsInterface(uint32_t id) override;
    bool Lock(bool lock) override;
    // With remember set, later operations that find the database closed re-open it with these
    // access flags (the file must then exist), and the file itself is closed again at once while
    // the index stays loaded.
    bool Open(int32_t access, int32_t disposition, bool remember) override;
    bool Close() override;
    int32_t GetAccessFlags() const override;
    bool Flush() override;
    const char16_t* GetLocation() const override;
    bool SetLocation(const char16_t* path) override;
    uint32_t GetKeyList(ResourceKeyList* keys, KeyFilter* filter) override;
    bool OpenRecord(const ResourceKey& key, Record** record, int32_t access, int32_t disposition, uint32_t flags,
                    RecordInfo* info) override;
    int32_t GetOpenCount(const ResourceKey& key) override;
    // Commits a write record first; false when that fails (the record is closed anyway).
    bool CloseRecord(Record* record) override;
    bool DeleteRecord(const ResourceKey& key) override;
    uint32_t GetHeaderStamp() const override;
    bool Attach(bool add, Manager* manager, bool fromManager) override;
    Allocator::ICoreAllocator* GetAllocator() const override;

    // Packed-file operations.
    virtual IO::IStream* GetStream();
    // Only while closed: the database works on this stream instead of its location (taking a
    // reference; null goes back to the location).
    virtual bool SetStream(IO::IStream* stream);
    // Only while closed: a read-only image of a whole file in memory, which must outlive the
    // database's use of it. Clears the location. Null clears the image.
    virtual bool SetMemoryImage(const void* image, uint32_t size);
    // Only while closed; returns the old index (the caller's now), or null when open.
    virtual PFIndex* SetIndex(PFIndex* index);
    virtual PFIndex* GetIndex();
    // An index read from an image; installed in place of the current one when asked.
    virtual PFIndex* CreateIndexFromImage(const void* image, uint32_t size, bool install, int32_t kind);
    // Records over the file's bytes, a buffer of the allocator (taken over) or another open read
    // record's memory. Write access gives write records preloaded with the bytes.
    virtual PFRecordBase* CreateFileRecordStream(int32_t access, uint32_t offset, uint32_t size,
                                                 const ResourceKey& key);
    virtual PFRecordBase* CreateMemoryRecordStream(int32_t access, void* buffer, uint32_t size,
                                                   const ResourceKey& key);
    virtual PFRecordBase* CreateSharedRecordStream(int32_t access, PFRecordRead* other, const ResourceKey& key);
    virtual bool ReadHeaderAndIndex();
    virtual bool ReadHeader();
    virtual bool InitHeader();
    virtual bool WriteHeader();
    // Checks a 96-byte header against the file.
    virtual bool CheckHeader(const uint8_t* header);
    virtual bool ReadIndex();
    virtual bool WriteIndex();
    virtual bool ValidateIndexBounds();
    virtual PFIndex* CreateIndex(int32_t kind);
    virtual void DestroyIndex(PFIndex* index);
    virtual bool EnsureIndex();
    virtual bool BuildFreeSpace();

    // Settings; compression 0 never compresses. Take effect at the next commit or flush.
    void SetCompression(int32_t compression) { mCompression = compression; }
    int32_t GetCompression() const { return mCompression; }
    // On: an unreadable file opened for writing is started afresh (its content is lost).
    void SetRepair(bool repair) { mRepair = repair; }
    void SetBehaviourFlags(uint32_t flags) { mBehaviour = flags; }
    uint32_t GetBehaviourFlags() const { return mBehaviour; }
    void SetCompactionThreshold(float threshold) { mCompactionThreshold = threshold; }
    uint32_t GetBaseOffset() const { return mBaseOffset; }
    uint16_t GetDefaultCompressionId() const { return mDefaultCompression; }

    // Whether Flush would compact now: no record open and more than the threshold of the used
    // length free.
    bool IsCompactionDue();
    // Rewrites the records into a new file beside this one and renames it over this one, so an
    // interruption leaves either the old or the new file whole. Only for a file at a location,
    // opened for writing, with no record open and the package at the start of the file.
    bool Compact();
    // Copies every record of the source (stored bytes unchanged when it is a packed file too);
    // returns how many were copied.
    uint32_t CopyRecordsFrom(Database* source);
    // The stored bytes of a record in a block of the default allocator (null for an empty
    // record); the information gives the sizes and the compression in effect.
    bool ReadRawRecord(const ResourceKey& key, void** data, RecordInfo* info);
    // Stores bytes as they are under the key, replacing a present record.
    bool WriteRawRecord(const ResourceKey& key, const void* data, uint32_t diskSize, uint32_t memorySize,
                        uint16_t compressionId);

    // For records: bytes at a package offset. False when the database is closed or the bytes
    // cannot all be read.
    bool ReadPackageBytes(uint64_t offset, void* buffer, uint32_t count);

private:
    struct CompressedRecord {
        void* mData = nullptr;
        uint32_t mSize = 0;
        uint16_t mCompressionId = 0;
    };
    struct Range {
        uint32_t mOffset;
        uint32_t mSize;
    };

    void SetAccess(int32_t access);
    // Re-opens a database closed with remembered flags; true when it is open with the access.
    bool EnsureOpen(int32_t access);
    bool CloseStream();
    void DetachAllRecords();
    uint16_t EffectiveCompression(uint16_t id) const;
    bool IsWritable() const;

    // Byte access to the package source (memory image or stream), under the stream lock.
    uint32_t SourceSize();
    uint32_t PackageSize();
    bool ReadAt(uint64_t position, void* buffer, uint32_t count);
    bool WriteAt(uint64_t position, const void* buffer, uint32_t count);
    bool SetSourceSize(uint64_t size);
    bool FlushSource();

    bool ReadHeaderAttempt(bool allowSearch);
    void ApplyHeader(const uint8_t* header);
    bool FindEmbeddingMarker(uint32_t* afterMarker);

    bool AllocateSpace(uint32_t size, uint32_t* offset);
    void ReleaseSpace(uint32_t offset, uint32_t size, bool committed);
    void ReleaseEntrySpace(const PFIndexEntry& entry);

    // The decoded bytes of an entry in a block of the allocator (null for none).
    bool DecodeEntry(const PFIndexEntry& entry, void** data);
    bool CompressRecord(const void* data, uint32_t size, CompressedRecord* out);
    bool CommitRecord(PFRecordWrite* record);
    bool RegisterRecord(const ResourceKey& key, PFRecordBase* record, Record** out);

    Thread::AtomicInt32 mRefCount;
    bool mInitialised;
    Allocator::ICoreAllocator* mAllocator;
    int32_t mAccessFlags;
    int32_t mRememberedAccess;
    int32_t mStreamAccess;  // a copy of mAccessFlags read under the stream lock
    bool mRepair;
    int32_t mCompression;
    kelvstl::string16 mLocation;
    IO::FileStream mFileStream;
    IO::IStream* mHandedStream;
    IO::IStream* mActiveStream;
    const uint8_t* mMemoryImage;
    uint32_t mMemoryImageSize;
    uint32_t mBaseOffset;
    Thread::Mutex mIndexLock;
    Thread::Mutex mStreamLock;
    PFIndex* mIndex;
    bool mIndexModified;
    bool mHeaderModified;
    // Header words without a meaning of their own to this code: the carried words go from the
    // header read into the header written (a new header has 0); the kept word is read and
    // written back as 0.
    uint32_t mCarriedHeaderWords[kCarriedHeaderWordCount];
    uint32_t mKeptHeaderWord;
    uint32_t mHeaderStamp;
    uint64_t mIndexOffset;
    uint32_t mIndexCount;
    uint32_t mIndexSize;
    uint16_t mDefaultCompression;
    uint32_t mBehaviour;
    float mCompactionThreshold;
    PFFreeSpaceMap mFreeSpace;
    kelvstl::vector<Range> mPendingFree;
    bool mFreeSpaceChanged;
    bool mCompacting;
    Manager* mManager;
    kelvstl::multimap<ResourceKey, PFRecordBase*, ResourceKeyLess> mOpenRecords;
};

} // namespace Zazi::ResourceMan
