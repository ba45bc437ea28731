/*
 * Stores keyed records in a single file: a header, record data and an index that locates the
 * records. Open reads header and index into memory, OpenRecord turns an entry into a read or write
 * record, and closing a writer goes through CommitRecord, which writes the data and updates the
 * index in memory. Flush writes the index and then the header; Compact rebuilds the file without
 * its gaps. mIndexLock guards index and open records, mStreamLock the byte source; where both are
 * held, mIndexLock is taken first. Methods take these locks again while calling each other, so one
 * thread must be able to re-enter both.
 */
#include "data/resources/DatabasePackedFile.h"

#include "data/io/FileUtil.h"
#include "data/io/IStream.h"
#include "data/resources/CompressionRefpack.h"
#include "data/resources/Manager.h"
#include "data/resources/MutexLock.h"
#include "data/resources/PFIndex.h"
#include "data/resources/PFRecordRead.h"
#include "data/resources/PFRecordWrite.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/Trace.h"

#include <cstring>

namespace Zazi::ResourceMan {
namespace {

constexpr const char* kDatabaseTag = "ResourceMan/DBPF";
constexpr const char* kIndexTag = "ResourceLoad/PackedFile/Index";
constexpr const char* kImageTag = "ResourceLoad/PackedFile/IndexImage";
constexpr const char* kRecordReadTag = "ResourceLoad/PackedFile/RecordRead";
constexpr const char* kRecordWriteTag = "ResourceLoad/PackedFile/RecordWrite";
constexpr const char* kRawTag = "ResourceLoad/PackedFile/Raw";
constexpr const char* kRecordDataTag = "ResourceLoad/PackedFile/RecordData";
constexpr const char* kCommitDataTag = "ResourceMan/RecordData";
constexpr const char* kPackedRecordTag = "ResourceLoad/PackedFile/PackedRecord";
constexpr const char* kPathTag = "ResourceMan/DBPF/Location";

constexpr uint8_t kEmbeddingMarker[16] = {0x7F, 0x9D, 0x88, 0xEC, 0x8F, 0x24, 0x03, 0x6C,
                                          0xC9, 0xA6, 0x31, 0x56, 0x5B, 0xCF, 0x77, 0x20};
// Neighbouring windows overlap by 512 - 497 = 15 bytes, one less than the marker, so a marker cut
// off by a window's end lies whole in the next. These two numbers and the marker's length must
// change together.
constexpr uint32_t kMarkerWindow = 512;
constexpr uint32_t kMarkerStep = 497;

constexpr uint32_t kMajorVersion = 2;
constexpr uint32_t kMinorVersion = 1;
constexpr uint32_t kIndexFormat = 3;
constexpr int32_t kIndexKind = 3;
constexpr uint16_t kRefpackId = 0xFFFF;
constexpr uint16_t kAlternateDefaultId = 0xFFFE;
constexpr uint32_t kLargeRecordLevelLimit = 250000;
constexpr double kKeepCompressedRatio = 0.95;
// A RefPack command of 4 bytes yields at most 1028 bytes; no valid record decodes to more.
constexpr uint64_t kRefpackMaxExpansion = 257;

// Assembles the value byte by byte, lowest first, so the file layout does not depend on the
// machine's byte order or on alignment: 01 02 00 00 reads as 513.
uint32_t Load32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

uint64_t Load64(const uint8_t* p) { return Load32(p) | (static_cast<uint64_t>(Load32(p + 4)) << 32); }

void Store16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

void Store32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

void Store64(uint8_t* p, uint64_t value) {
    Store32(p, static_cast<uint32_t>(value));
    Store32(p + 4, static_cast<uint32_t>(value >> 32));
}

void Refuse(const char* why) {
    ZAZI_TRACE(Trace::kTraceKindTrace, "ResourceMan", 0, "DatabasePackedFile: %s", why);
}

// A stream may deliver fewer bytes than asked, so reading goes on until size is reached. No bytes
// or an error before that fails the whole read, and the buffer may then be partly filled.
bool ReadWhole(IO::IStream* stream, void* buffer, uint32_t size) {
    uint32_t done = 0;
    while (done < size) {
        const uint32_t got = stream->Read(static_cast<char*>(buffer) + done, size - done);
        if (got == 0 || got == IO::StreamErrorValue) return false;
        done += got;
    }
    return true;
}

// Frees a block of the allocator when the scope ends, unless released.
class ScopedBlock {
public:
    ScopedBlock(Allocator::ICoreAllocator* allocator, void* block) : mAllocator(allocator), mBlock(block) {}
    ~ScopedBlock() {
        if (mBlock) mAllocator->Free(mBlock, 0);
    }
    ScopedBlock(const ScopedBlock&) = delete;
    ScopedBlock& operator=(const ScopedBlock&) = delete;
    void* Get() const { return mBlock; }
    void* Release() {
        void* block = mBlock;
        mBlock = nullptr;
        return block;
    }

private:
    Allocator::ICoreAllocator* mAllocator;
    void* mBlock;
};

} // namespace

DatabasePackedFile::DatabasePackedFile(Allocator::ICoreAllocator* allocator)
    : mInitialised(false),
      mAllocator(allocator ? allocator : Allocator::GetDefaultAllocator()),
      mAccessFlags(0),
      mRememberedAccess(0),
      mStreamAccess(0),
      mRepair(false),
      mCompression(kDefaultCompression),
      mLocation(kelvstl::allocator<char16_t>(mAllocator, kPathTag)),
      mHandedStream(nullptr),
      mActiveStream(nullptr),
      mMemoryImage(nullptr),
      mMemoryImageSize(0),
      mBaseOffset(0),
      mIndex(nullptr),
      mIndexModified(false),
      mHeaderModified(false),
      mCarriedHeaderWords{},
      mKeptHeaderWord(0),
      mHeaderStamp(0),
      mIndexOffset(0),
      mIndexCount(0),
      mIndexSize(0),
      mDefaultCompression(0),
      mBehaviour(kDefaultBehaviour),
      mCompactionThreshold(kDefaultCompactionThreshold),
      mFreeSpace(mAllocator),
      mPendingFree(kelvstl::allocator<Range>(mAllocator, kDatabaseTag)),
      mFreeSpaceChanged(false),
      mCompacting(false),
      mManager(nullptr),
      mOpenRecords(kelvstl::allocator<std::pair<const ResourceKey, PFRecordBase*>>(mAllocator, kDatabaseTag)) {}

DatabasePackedFile::~DatabasePackedFile() { Shutdown(); }

// Takes no reference for the caller. Compact shows the pattern: AddRef first, and the final
// Release destroys the object.
DatabasePackedFile* DatabasePackedFile::Create(Allocator::ICoreAllocator* allocator) {
    return new (0, allocator, kDatabaseTag, 0) DatabasePackedFile(allocator);
}

// ---------------------------------------------------------------------------------------------
// Life cycle and reference counting

bool DatabasePackedFile::Init() {
    mInitialised = true;
    return true;
}

bool DatabasePackedFile::Shutdown() {
    // Close comes first because committing open writers needs their records, the index and the
    // stream. What it leaves registered, such as records open for reading, is detached next; the
    // index and the handed stream go last.
    MutexLock lock(mIndexLock);
    Close();
    DetachAllRecords();
    DestroyIndex(mIndex);
    mIndex = nullptr;
    if (mHandedStream) {
        mHandedStream->Release();
        mHandedStream = nullptr;
    }
    mInitialised = false;
    return true;
}

uint32_t DatabasePackedFile::GetDatabaseType() const { return kDatabaseType; }

int32_t DatabasePackedFile::AddRef() { return mRefCount.Increment(); }

int32_t DatabasePackedFile::Release() {
    const int32_t count = mRefCount.Decrement();
    if (count == 0) delete this;
    return count;
}

int32_t DatabasePackedFile::GetRefCount() const { return mRefCount.GetValue(); }

void* DatabasePackedFile::AsInterface(uint32_t id) {
    if (id == kIID) return this;
    if (id == COM::kIIDUnknown32) return static_cast<COM::IUnknown32*>(this);
    return nullptr;
}

bool DatabasePackedFile::Lock(bool lock) {
    if (lock) mIndexLock.Lock();
    else mIndexLock.Unlock();
    return true;
}

Allocator::ICoreAllocator* DatabasePackedFile::GetAllocator() const { return mAllocator; }

uint32_t DatabasePackedFile::GetHeaderStamp() const { return mHeaderStamp; }

bool DatabasePackedFile::Attach(bool add, Manager* manager, bool fromManager) {
    // A call from outside becomes a request to the manager, which is expected to come back here
    // with fromManager true; mManager changes only on that second path.
    if (!fromManager) return manager && manager->AddDatabase(add, this, 0);
    Manager* previous = nullptr;
    {
        MutexLock lock(mIndexLock);
        if (add) {
            // When the database moves, the old manager still has to be told. Its
            // AddDatabase(false) may come back here, but by then mManager names the new manager,
            // so the comparison below leaves it alone.
            if (mManager != manager) previous = mManager;
            mManager = manager;
        } else if (mManager == manager) {
            mManager = nullptr;
        }
    }
    // Outside the index lock: managers take their own locks before a database's.
    if (previous) previous->AddDatabase(false, this, 0);
    return true;
}

void DatabasePackedFile::DetachAllRecords() {
    // The map is emptied before the records are touched, so the loop stays valid even if Detach or
    // Release leads back into mOpenRecords. Release gives back the reference RegisterRecord took
    // for the map.
    auto records = std::move(mOpenRecords);
    mOpenRecords.clear();
    for (auto& [key, record] : records) {
        record->Detach();
        record->Release();
    }
}

// ---------------------------------------------------------------------------------------------
// Settings

IO::IStream* DatabasePackedFile::GetStream() { return mActiveStream ? mActiveStream : mHandedStream; }

bool DatabasePackedFile::SetStream(IO::IStream* stream) {
    MutexLock lock(mIndexLock);
    if (mAccessFlags != 0) return false;
    // The new stream gains its reference before the old one loses its own; handing in the same
    // stream again could otherwise destroy it in between.
    if (stream) stream->AddRef();
    if (mHandedStream) mHandedStream->Release();
    mHandedStream = stream;
    return true;
}

// Keeps the pointer, not the bytes: the image has to stay in place for as long as the database
// reads from it. The location is cleared as well, so going back to a file takes a null image and
// then a new location.
bool DatabasePackedFile::SetMemoryImage(const void* image, uint32_t size) {
    MutexLock lock(mIndexLock);
    if (mAccessFlags != 0) return false;
    mMemoryImage = static_cast<const uint8_t*>(image);
    mMemoryImageSize = image ? size : 0;
    mLocation.clear();
    return true;
}

const char16_t* DatabasePackedFile::GetLocation() const { return mLocation.c_str(); }

bool DatabasePackedFile::SetLocation(const char16_t* path) {
    MutexLock lock(mIndexLock);
    if (mAccessFlags != 0) return false;
    if (path) mLocation.assign(path);
    else mLocation.clear();
    return true;
}

// The installed index belongs to the database, which destroys it in Shutdown; the previous one
// passes to the caller. While the file is open nothing is exchanged and null comes back.
PFIndex* DatabasePackedFile::SetIndex(PFIndex* index) {
    MutexLock lock(mIndexLock);
    if (mAccessFlags != 0) return nullptr;
    PFIndex* previous = mIndex;
    mIndex = index;
    return previous;
}

PFIndex* DatabasePackedFile::GetIndex() { return mIndex; }

PFIndex* DatabasePackedFile::CreateIndex(int32_t) {
    return new (0, mAllocator, kIndexTag, 0) PFIndexModifiable(mAllocator);
}

void DatabasePackedFile::DestroyIndex(PFIndex* index) { delete index; }

bool DatabasePackedFile::EnsureIndex() {
    if (!mIndex) mIndex = CreateIndex(kIndexKind);
    return mIndex != nullptr;
}

PFIndex* DatabasePackedFile::CreateIndexFromImage(const void* image, uint32_t size, bool install, int32_t kind) {
    PFIndex* index = CreateIndex(kind);
    if (!index) return nullptr;
    uint32_t read = 0;
    if (!index->ReadImage(image, size, true, &read)) {
        DestroyIndex(index);
        return nullptr;
    }
    if (install) {
        PFIndex* previous = SetIndex(index);
        if (previous != index) DestroyIndex(previous);
    }
    return index;
}

// 0xFFFF in an entry stands for the file's default compression. With a default of 0xFFFE such an
// entry is reported and decoded as 0xFFFE; other identifiers pass through unchanged.
uint16_t DatabasePackedFile::EffectiveCompression(uint16_t id) const {
    // A file without a default keeps the identifier, so that a RefPack record copied into it
    // still decodes.
    return id == kRefpackId && mDefaultCompression != 0 ? mDefaultCompression : id;
}

bool DatabasePackedFile::IsWritable() const { return (mAccessFlags & IO::AccessWrite) != 0; }

// Keeps the access twice: mAccessFlags for methods under mIndexLock, mStreamAccess for
// ReadPackageBytes, which takes only mStreamLock. Setting one alone would let them disagree about
// whether the file is open.
void DatabasePackedFile::SetAccess(int32_t access) {
    mAccessFlags = access;
    MutexLock lock(mStreamLock);
    mStreamAccess = access;
}

// ---------------------------------------------------------------------------------------------
// Byte access

uint32_t DatabasePackedFile::SourceSize() {
    MutexLock lock(mStreamLock);
    if (mMemoryImage) return mMemoryImageSize;
    return mActiveStream ? mActiveStream->GetSize() : IO::StreamErrorValue;
}

uint32_t DatabasePackedFile::PackageSize() {
    const uint32_t size = SourceSize();
    // Offsets in header and index count from mBaseOffset, so the package's length is what follows
    // it. A source shorter than the base is an error rather than a wrapped, huge length.
    if (size == IO::StreamErrorValue || size < mBaseOffset) return IO::StreamErrorValue;
    return size - mBaseOffset;
}

bool DatabasePackedFile::ReadAt(uint64_t position, void* buffer, uint32_t count) {
    if (count == 0) return true;
    if (!buffer) return false;
    MutexLock lock(mStreamLock);
    if (mMemoryImage) {
        // Testing position first keeps the subtraction from wrapping: at position 120 in an image
        // of 100, 100 - 120 would become a huge allowance.
        if (position > mMemoryImageSize || count > mMemoryImageSize - position) return false;
        std::memcpy(buffer, mMemoryImage + position, count);
        return true;
    }
    // The position is passed on as a signed 32-bit value, so positions from 2 GiB up are refused.
    // The lock spans seeking and reading; another thread moving the position in between would make
    // this read deliver the wrong bytes.
    if (!mActiveStream || position > 0x7FFFFFFFu) return false;
    if (!mActiveStream->SetPosition(static_cast<int32_t>(position), IO::PositionBegin)) return false;
    return ReadWhole(mActiveStream, buffer, count);
}

bool DatabasePackedFile::WriteAt(uint64_t position, const void* buffer, uint32_t count) {
    if (count == 0) return true;
    MutexLock lock(mStreamLock);
    if (mMemoryImage || !mActiveStream || position > 0x7FFFFFFFu) return false;
    if (!mActiveStream->SetPosition(static_cast<int32_t>(position), IO::PositionBegin)) return false;
    return mActiveStream->Write(buffer, count);
}

bool DatabasePackedFile::SetSourceSize(uint64_t size) {
    MutexLock lock(mStreamLock);
    if (mMemoryImage || !mActiveStream || size > 0xFFFFFFFEu) return false;
    return mActiveStream->SetSize(static_cast<uint32_t>(size));
}

bool DatabasePackedFile::FlushSource() {
    MutexLock lock(mStreamLock);
    if (mMemoryImage) return true;
    return mActiveStream && mActiveStream->Flush();
}

bool DatabasePackedFile::ReadPackageBytes(uint64_t offset, void* buffer, uint32_t count) {
    MutexLock lock(mStreamLock);
    // Lets a holder of an offset read without mIndexLock. After Close the access is 0, so such a
    // reader gets false instead of touching a source that is gone.
    if (mStreamAccess == 0) return false;
    return ReadAt(mBaseOffset + offset, buffer, count);
}

// ---------------------------------------------------------------------------------------------
// Open and close

bool DatabasePackedFile::EnsureOpen(int32_t access) {
    // An open file is not reopened with more rights: one opened for reading refuses a write
    // request. A closed one is opened on demand with the access that an earlier Open with remember
    // recorded, counting read access as included because Open adds it.
    if (mAccessFlags != 0) return (mAccessFlags & access) == access;
    if (mRememberedAccess == 0) return false;
    if (((mRememberedAccess | IO::AccessRead) & access) != access) return false;
    // No creation flags: the file must still be there.
    return Open(mRememberedAccess, 0, false);
}

bool DatabasePackedFile::CloseStream() {
    MutexLock lock(mStreamLock);
    bool ok = true;
    if (mActiveStream == &mFileStream) ok = mFileStream.Close();
    else if (mActiveStream) ok = mActiveStream->Close();
    mActiveStream = nullptr;
    return ok;
}

bool DatabasePackedFile::Open(int32_t access, int32_t disposition, bool remember) {
    MutexLock lock(mIndexLock);
    if (remember) mRememberedAccess = access;

    // An image wins over stream and file, and it works without Init. Write access and dispositions
    // that would create or truncate are refused, since the image is constant.
    if (mMemoryImage) {
        if ((access & IO::AccessWrite) || (disposition != IO::DefaultDisposition &&
                                           disposition != IO::OpenExisting && disposition != 0)) {
            return false;
        }
        if (mAccessFlags != 0) return true;
        mBaseOffset = 0;
        if (!ReadHeaderAndIndex()) {
            if (mIndex) mIndex->Clear();
            return false;
        }
        SetAccess(IO::AccessRead);
        return true;
    }

    if (!mInitialised) return mAccessFlags != 0 && (mAccessFlags & access) == access;
    if (mAccessFlags != 0) return (mAccessFlags & access) == access;
    // With an index already loaded there is nothing to fetch; recording the access above is
    // enough, and EnsureOpen opens the file when an operation needs it.
    if (remember && mIndex && !mIndex->IsEmpty()) return true;
    if ((access & IO::AccessReadWrite) == 0) return false;

    // Read access is added even for a pure writer, because header and index are read back below.
    const int32_t effective = (access & IO::AccessWrite) | IO::AccessRead;
    if (mHandedStream) {
        if ((mHandedStream->GetAccess() & effective) != effective) return false;
        MutexLock streamLock(mStreamLock);
        mActiveStream = mHandedStream;
    } else {
        // An unspecified disposition follows the access: reading needs an existing file, writing
        // alone starts an empty one, and both together open or create. A writer who wants to keep
        // existing content must therefore ask for both.
        if (disposition == IO::DefaultDisposition) {
            disposition = access == IO::AccessRead    ? IO::OpenExisting
                          : access == IO::AccessWrite ? IO::CreateAlways
                                                      : IO::OpenAlways;
        }
        mFileStream.SetPath(mLocation.c_str());
        if (!mFileStream.Open(effective, disposition, IO::ShareRead, 2)) return false;
        MutexLock streamLock(mStreamLock);
        mActiveStream = &mFileStream;
    }
    // The access must be set before the header work: WriteHeader and BuildFreeSpace test
    // IsWritable, and a new file would otherwise go without its header.
    SetAccess(effective);
    mBaseOffset = 0;

    const uint32_t size = SourceSize();
    bool ok = size != IO::StreamErrorValue;
    if (ok && size == 0) {
        ok = IsWritable() && InitHeader();
        if (!ok) Refuse("an empty file cannot be opened for reading");
    }
    if (ok && !ReadHeaderAndIndex()) {
        if (mIndex) mIndex->Clear();
        ok = false;
        // Repair gives up the old content: InitHeader cuts the file down to a fresh header, and
        // the modified mark makes the next Flush write the empty state. Without mRepair an
        // unreadable file makes Open fail.
        if (mRepair && IsWritable()) {
            mBaseOffset = 0;
            ok = InitHeader() && EnsureIndex();
            if (ok) {
                Refuse("the file could not be read and was started afresh");
                mFreeSpace.Reset(PackageSize());
                BuildFreeSpace();
                mIndexModified = true;
            }
        }
    }
    if (!ok) {
        CloseStream();
        SetAccess(0);
        mFreeSpace.Reset(0);
        mPendingFree.clear();
        return false;
    }
    if (remember) {
        // The index stays; the file is opened again when an operation needs it.
        CloseStream();
        SetAccess(0);
    }
    return true;
}

bool DatabasePackedFile::Close() {
    MutexLock lock(mIndexLock);
    bool ok = true;
    if (IsWritable()) {
        // CloseRecord removes its record from the map whether or not the commit succeeds, so the
        // loop ends, and one failed commit does not keep the others from being stored.
        while (!mOpenRecords.empty()) {
            if (!CloseRecord(mOpenRecords.begin()->second)) ok = false;
        }
        if (!Flush()) ok = false;
    }
    if (mActiveStream) {
        const bool closed = CloseStream();
        // A read-only source that fails to close has lost no written data, so the result matters
        // for writers alone. IsWritable still answers for the old access because SetAccess(0)
        // comes later.
        if (IsWritable() && !closed) ok = false;
    }
    if (mIndex) mIndex->Clear();
    mFreeSpace.Reset(0);
    mPendingFree.clear();
    SetAccess(0);
    mIndexModified = false;
    mHeaderModified = false;
    mFreeSpaceChanged = false;
    if (!ok) Refuse("closing lost written data");
    return ok;
}

int32_t DatabasePackedFile::GetAccessFlags() const { return mAccessFlags; }

// ---------------------------------------------------------------------------------------------
// Header

bool DatabasePackedFile::ReadHeaderAndIndex() { return ReadHeader() && ReadIndex(); }

bool DatabasePackedFile::ReadHeader() {
    MutexLock lock(mStreamLock);
    if (ReadHeaderAttempt(true)) return true;
    Refuse("no readable header");
    return false;
}

bool DatabasePackedFile::ReadHeaderAttempt(bool allowSearch) {
    uint8_t header[kHeaderSize];
    if (ReadAt(mBaseOffset, header, kHeaderSize) && CheckHeader(header)) {
        ApplyHeader(header);
        return true;
    }
    if (allowSearch) {
        uint32_t afterMarker = 0;
        if (FindEmbeddingMarker(&afterMarker)) {
            // A package may sit inside another file, directly after a marker. The base moves
            // before the second attempt because CheckHeader measures the package from it. That
            // attempt may not search again, which limits the recursion to one level, and on
            // failure the base returns to 0.
            mBaseOffset = afterMarker;
            if (ReadHeaderAttempt(false)) return true;
        }
    }
    mBaseOffset = 0;
    return false;
}

bool DatabasePackedFile::CheckHeader(const uint8_t* header) {
    if (!header) return false;
    if (std::memcmp(header, "DBPF", 4) != 0) {
        Refuse("header: not a packed file");
        return false;
    }
    if (Load32(header + 4) > kMajorVersion) {
        Refuse("header: unknown major version");
        return false;
    }
    const uint32_t count = Load32(header + 36);
    if (count > kMaxIndexEntries) {
        Refuse("header: entry count out of range");
        return false;
    }
    if (Load32(header + 60) == 0) {
        Refuse("header: no index format");
        return false;
    }
    // The index offset has a 32-bit field and a 64-bit one, and 0 means unset. Wide 0 with legacy
    // 4096 gives 4096, while wide 8192 with legacy 4096 is refused because it is unclear which one
    // holds.
    const uint32_t legacyOffset = Load32(header + 40);
    const uint64_t wideOffset = Load64(header + 64);
    if (wideOffset != 0 && legacyOffset != 0 &&
        ((wideOffset >> 32) != 0 || static_cast<uint32_t>(wideOffset) != legacyOffset)) {
        Refuse("header: the two index offsets disagree");
        return false;
    }
    const uint64_t indexOffset = wideOffset != 0 ? wideOffset : legacyOffset;
    const uint64_t indexSize = Load32(header + 44);
    const uint32_t packageSize = PackageSize();
    // The offset is tested by itself first, so the 64-bit sum after it cannot wrap. In a package
    // of 1000 bytes, offset 900 with size 100 just fits and size 101 does not.
    if (packageSize == IO::StreamErrorValue || indexOffset >= packageSize || indexOffset + indexSize > packageSize) {
        Refuse("header: index outside the file");
        return false;
    }
    // An index inside the header would be overwritten by the header itself.
    if (count != 0 && indexOffset < kHeaderSize) {
        Refuse("header: index overlaps the header");
        return false;
    }
    return true;
}

void DatabasePackedFile::ApplyHeader(const uint8_t* header) {
    const uint32_t major = Load32(header + 4);
    const uint32_t minor = Load32(header + 8);
    for (int i = 0; i < kCarriedHeaderWordCount; ++i)
        mCarriedHeaderWords[i] = Load32(header + kCarriedHeaderWordOffsets[i]);
    mKeptHeaderWord = Load32(header + 24);
    mHeaderStamp = Load32(header + 28);
    mIndexCount = Load32(header + 36);
    const uint64_t wideOffset = Load64(header + 64);
    mIndexOffset = wideOffset != 0 ? wideOffset : Load32(header + 40);
    mIndexSize = Load32(header + 44);
    // Major and minor combine into one number: 2.0 gives 200 and takes RefPack as default, 2.1
    // gives 201 and has its default in the two bytes at 80.
    const uint64_t version = static_cast<uint64_t>(major) * 100 + minor;
    mDefaultCompression = version <= 200 ? kRefpackId : static_cast<uint16_t>(header[80] | (header[81] << 8));
}

bool DatabasePackedFile::FindEmbeddingMarker(uint32_t* afterMarker) {
    const uint32_t size = SourceSize();
    if (size == IO::StreamErrorValue) return false;
    uint8_t window[kMarkerWindow];
    // A marker at 500 has 12 bytes in the first window and is found at index 3 of the window
    // starting at 497. The first match in the file wins.
    for (uint64_t position = 0; position < size; position += kMarkerStep) {
        const uint32_t count = static_cast<uint32_t>(size - position < kMarkerWindow ? size - position : kMarkerWindow);
        if (count < sizeof(kEmbeddingMarker)) break;
        if (!ReadAt(position, window, count)) return false;
        for (uint32_t i = 0; i + sizeof(kEmbeddingMarker) <= count; ++i) {
            if (std::memcmp(window + i, kEmbeddingMarker, sizeof(kEmbeddingMarker)) == 0) {
                *afterMarker = static_cast<uint32_t>(position + i + sizeof(kEmbeddingMarker));
                return true;
            }
        }
        if (position + count >= size) break;
    }
    return false;
}

bool DatabasePackedFile::InitHeader() {
    mIndexCount = 0;
    mIndexOffset = 0;
    mIndexSize = 0;
    mDefaultCompression = 0;
    // A new header carries nothing over.
    for (uint32_t& word : mCarriedHeaderWords) word = 0;
    mKeptHeaderWord = 0;
    mHeaderStamp = 0;
    // WriteHeader skips a header that is not marked as modified, so the mark has to be set first.
    // The default compression was reset to 0 above so that WriteHeader chooses it anew.
    mHeaderModified = true;
    if (!WriteHeader()) return false;
    return SetSourceSize(static_cast<uint64_t>(mBaseOffset) + kHeaderSize);
}

bool DatabasePackedFile::WriteHeader() {
    if (!IsWritable() || !mHeaderModified) return true;
    {
        MutexLock lock(mStreamLock);
        if (!mActiveStream || mActiveStream->GetLastError() == IO::LastErrorNotOpen) return false;
    }
    // The default is chosen once and then kept, since entries with identifier 0xFFFF are read
    // through it. The bit of value 4 in the setting decides: 5 gives 0xFFFE, 3 gives 0xFFFF, and
    // setting 0 leaves the default at 0.
    if (mDefaultCompression == 0 && mCompression != 0) {
        mDefaultCompression = (mCompression & 4) ? kAlternateDefaultId : kRefpackId;
    }
    uint8_t header[kHeaderSize];
    std::memset(header, 0, sizeof(header));
    // Also brings back the signature when BuildFreeSpace has put its busy mark over it.
    std::memcpy(header, "DBPF", 4);
    Store32(header + 4, kMajorVersion);
    Store32(header + 8, kMinorVersion);
    for (int i = 0; i < kCarriedHeaderWordCount; ++i)
        Store32(header + kCarriedHeaderWordOffsets[i], mCarriedHeaderWords[i]);
    Store32(header + 36, mIndexCount);
    Store32(header + 44, mIndexSize);
    Store32(header + 60, kIndexFormat);
    Store64(header + 64, static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(mIndexOffset))));
    Store16(header + 80, mDefaultCompression);
    if (!WriteAt(mBaseOffset, header, kHeaderSize)) {
        Refuse("cannot write the header");
        return false;
    }
    mHeaderModified = false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Index and free space

bool DatabasePackedFile::ReadIndex() {
    if (!EnsureIndex()) return false;
    // No entries on disk means no image to read. For a writer the free space still has to be laid
    // out, or the first allocation could land on the header.
    if (mIndexCount == 0) {
        if (mIndex->IsEmpty() && IsWritable()) BuildFreeSpace();
        return true;
    }
    // An index that is already filled, by SetIndex or by an earlier remembered Open, is used as it
    // is and not read again.
    if (!mIndex->IsEmpty()) return true;

    ScopedBlock image(mAllocator, mAllocator->Alloc(mIndexSize == 0 ? 1 : mIndexSize, kImageTag, 0));
    if (!image.Get()) {
        Refuse("no memory for the index");
        return false;
    }
    std::memset(image.Get(), 0, mIndexSize);
    uint32_t entriesRead = 0;
    bool ok = ReadAt(mBaseOffset + mIndexOffset, image.Get(), mIndexSize);
    if (!ok) Refuse("cannot read the index");
    ok = ok && mIndex->ReadImage(image.Get(), mIndexSize, true, &entriesRead);
    // Count and bounds are checked before an entry is used, so BuildFreeSpace and later reads work
    // with ranges inside the file. An index that fails is cleared rather than left half filled.
    if (ok && entriesRead != mIndexCount) {
        Refuse("the index does not hold the entry count of the header");
        ok = false;
    }
    ok = ok && ValidateIndexBounds();
    if (!ok) {
        mIndex->Clear();
        return false;
    }
    if (IsWritable()) BuildFreeSpace();
    mIndexModified = false;
    return true;
}

bool DatabasePackedFile::ValidateIndexBounds() {
    const uint32_t packageSize = PackageSize();
    if (!mIndex || packageSize == IO::StreamErrorValue || !mIndex->CheckBounds(0, packageSize)) {
        Refuse("an index entry lies outside the file");
        return false;
    }
    return true;
}

bool DatabasePackedFile::BuildFreeSpace() {
    const uint32_t packageSize = PackageSize();
    mPendingFree.clear();
    mFreeSpaceChanged = true;
    // Without tracking, mFreeSpace is given just the package's length and learns of no gaps;
    // ReleaseSpace then gives nothing back either.
    if (!(mBehaviour & kBehaviourTrackFreeSpace)) {
        mFreeSpace.Reset(packageSize == IO::StreamErrorValue ? 0 : packageSize);
        return true;
    }
    mFreeSpace.Reset(0);
    bool ok = packageSize != IO::StreamErrorValue && mFreeSpace.Reserve(0, kHeaderSize);
    // The mark overwrites the signature, so CheckHeader refuses the file until WriteHeader
    // restores it. The header counts as modified from here to make the next Flush do that.
    if (ok && (mBehaviour & kBehaviourMarkBusy) && IsWritable()) {
        WriteAt(mBaseOffset, "BUSY", 4);
        mHeaderModified = true;
        mIndexModified = true;
    }
    if (ok && mIndexSize != 0) ok = mIndexOffset <= 0xFFFFFFFFu &&
                                    mFreeSpace.Reserve(static_cast<uint32_t>(mIndexOffset), mIndexSize);
    if (ok && mIndex) ok = mIndex->ReserveEntries(&mFreeSpace, kHeaderSize, packageSize);
    // When two records claim the same bytes, releasing one would open the other's bytes to reuse.
    // Tracking is therefore switched off for this database, and ReleaseSpace gives nothing back
    // from then on.
    if (!ok) {
        Refuse("records overlap; free space is no longer tracked");
        mFreeSpace.Reset(packageSize == IO::StreamErrorValue ? 0 : packageSize);
        mBehaviour &= ~kBehaviourTrackFreeSpace;
    }
    return ok;
}

bool DatabasePackedFile::AllocateSpace(uint32_t size, uint32_t* offset) {
    *offset = 0;
    if (size == 0) return true;
    mFreeSpaceChanged = true;
    return mFreeSpace.Allocate(size, offset);
}

void DatabasePackedFile::ReleaseSpace(uint32_t offset, uint32_t size, bool committed) {
    // Say a stored record of 300 bytes at 5000 is replaced. With the keep flag its range waits in
    // mPendingFree until Flush has written the new header. A block whose own write failed is
    // passed as uncommitted, since no index names it, and is free at once.
    if (size == 0 || !(mBehaviour & kBehaviourTrackFreeSpace)) return;
    mFreeSpaceChanged = true;
    // Bytes the index on disk may still point to must survive until a new index replaces it.
    if (committed && (mBehaviour & kBehaviourKeepCommittedSpace)) {
        mPendingFree.push_back(Range{offset, size});
        return;
    }
    mFreeSpace.Free(offset, size, false);
}

void DatabasePackedFile::ReleaseEntrySpace(const PFIndexEntry& entry) {
    ReleaseSpace(entry.mOffset, entry.mDiskSize, entry.mCommitted != 0);
}

bool DatabasePackedFile::WriteIndex() {
    if (!IsWritable() || !mIndexModified) return true;
    if (!EnsureIndex()) return false;
    mHeaderModified = true;
    if (mIndex->GetCount() == 0) {
        ReleaseSpace(static_cast<uint32_t>(mIndexOffset), mIndexSize, true);
        mIndexOffset = 0;
        mIndexSize = 0;
        mIndexCount = 0;
        mIndexModified = false;
        return true;
    }
    void* image = nullptr;
    uint32_t size = 0;
    if (!mIndex->WriteImage(&image, &size, true)) {
        Refuse("no memory for the index image");
        return false;
    }
    ScopedBlock imageBlock(mAllocator, image);
    uint32_t offset = static_cast<uint32_t>(mIndexOffset);
    // The old place is reused as it is when the image has the same size and committed space need
    // not be kept. Otherwise the old range is released before allocating: with the keep flag it
    // only joins the pending list, so the new image cannot land on the one the header still names.
    if (size != mIndexSize || mIndexSize == 0 || (mBehaviour & kBehaviourKeepCommittedSpace)) {
        ReleaseSpace(static_cast<uint32_t>(mIndexOffset), mIndexSize, true);
        mIndexOffset = 0;
        mIndexSize = 0;
        if (!AllocateSpace(size, &offset)) {
            Refuse("no room for the index");
            return false;
        }
    }
    if (!WriteAt(mBaseOffset + static_cast<uint64_t>(offset), image, size)) {
        Refuse("cannot write the index");
        // The place is given up and offset and size are zeroed, so a retry allocates afresh;
        // mIndexModified stays set to bring that retry about.
        ReleaseSpace(offset, size, false);
        mIndexOffset = 0;
        mIndexSize = 0;
        return false;
    }
    mIndexOffset = offset;
    mIndexSize = size;
    mIndexCount = mIndex->GetCount();
    mIndexModified = false;
    return true;
}

bool DatabasePackedFile::Flush() {
    MutexLock lock(mIndexLock);
    if (!IsWritable()) return true;
    if (!mIndexModified && !mHeaderModified && !mFreeSpaceChanged) return true;
    // mCompacting stops the recursion, as Compact itself reaches Flush through Close. A failed
    // compaction does not fail the flush as long as the file is still open for writing; the index
    // is then written the ordinary way.
    if ((mBehaviour & kBehaviourCompactOnFlush) && !mCompacting && IsCompactionDue()) {
        if (!Compact()) Refuse("compaction failed; the file keeps its unused space");
        if (!IsWritable()) return false;
    }
    // Records and index reach the disk before the header points to them, so that a crash in
    // between leaves the previous header with its index and records intact.
    bool ok = WriteIndex();
    ok = ok && FlushSource();
    ok = ok && WriteHeader();
    ok = ok && FlushSource();
    if (!ok) {
        Refuse("flush failed");
        return false;
    }
    // Only now does the header on disk name the new index, so the ranges the previous one used can
    // be allocated again.
    for (const Range& range : mPendingFree) mFreeSpace.Free(range.mOffset, range.mSize, false);
    mPendingFree.clear();
    // Cuts off unused space at the end. A failure here costs disk space but no data, so it is
    // traced and the flush still counts as done.
    if (!SetSourceSize(static_cast<uint64_t>(mBaseOffset) + mFreeSpace.GetUsedEnd())) {
        Refuse("cannot cut the file to its used length");
    }
    mFreeSpaceChanged = false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Records

uint32_t DatabasePackedFile::GetKeyList(ResourceKeyList* keys, KeyFilter* filter) {
    MutexLock lock(mIndexLock);
    if (!mIndex || mIndex->IsEmpty()) EnsureOpen(IO::AccessRead);
    return mIndex ? mIndex->GetKeyList(keys, filter) : 0;
}

int32_t DatabasePackedFile::GetOpenCount(const ResourceKey& key) {
    MutexLock lock(mIndexLock);
    return static_cast<int32_t>(mOpenRecords.count(key));
}

bool DatabasePackedFile::RegisterRecord(const ResourceKey& key, PFRecordBase* record, Record** out) {
    // Two references are needed: CloseRecord or DetachAllRecords gives back the map's, and the
    // caller releases the other. A record closed by the database therefore remains a valid object
    // for its caller.
    mOpenRecords.emplace(key, record);
    record->AddRef();  // the map's
    record->AddRef();  // the caller's
    *out = record;
    return true;
}

bool DatabasePackedFile::DecodeEntry(const PFIndexEntry& entry, void** data) {
    *data = nullptr;
    // Empty records succeed with a null block, so callers must read null together with true as
    // zero bytes.
    if (entry.mDiskSize == 0 || entry.mMemorySize == 0) return true;
    const uint16_t id = EffectiveCompression(entry.mCompressionId);
    CompressionRefpack refpack(mAllocator);
    Compression* codec = nullptr;
    if (id == kRefpackId) codec = &refpack;
    else if (id != 0 && mManager) codec = mManager->GetCompressor(id);
    if (!codec) {
        Refuse("a record uses an unknown compression");
        return false;
    }
    // The sizes come from the file, so they are checked before memory is taken. A RefPack entry
    // with 10 stored bytes can decode to 2570 at most; one that claims a megabyte is refused here.
    if (entry.mMemorySize > 0x7FFFFFFFu || entry.mDiskSize > 0x7FFFFFFFu ||
        (id == kRefpackId && entry.mMemorySize > static_cast<uint64_t>(entry.mDiskSize) * kRefpackMaxExpansion)) {
        Refuse("a record's decoded size is out of range");
        return false;
    }
    ScopedBlock raw(mAllocator, mAllocator->Alloc(entry.mDiskSize, kRawTag, 0));
    if (!raw.Get() || !ReadPackageBytes(entry.mOffset, raw.Get(), entry.mDiskSize)) {
        Refuse("cannot read a record");
        return false;
    }
    const auto diskSize = static_cast<int32_t>(entry.mDiskSize);
    if (!codec->IsValid(raw.Get(), diskSize)) {
        Refuse("a record's compressed data is not valid");
        return false;
    }
    const int32_t reported = codec->Decompress(raw.Get(), diskSize, nullptr, 0);
    // A codec that answers -1 to the length query may still go on; the full decode below must then
    // produce exactly mMemorySize bytes.
    if (reported != -1 && static_cast<uint32_t>(reported) != entry.mMemorySize) {
        Refuse("a record's compressed data does not match its size");
        return false;
    }
    ScopedBlock decoded(mAllocator, mAllocator->Alloc(entry.mMemorySize, kRecordDataTag, 0));
    if (!decoded.Get()) {
        Refuse("no memory to decode a record");
        return false;
    }
    const auto memorySize = static_cast<int32_t>(entry.mMemorySize);
    if (codec->Decompress(raw.Get(), diskSize, decoded.Get(), memorySize) != memorySize) {
        Refuse("a record's compressed data is corrupt");
        return false;
    }
    *data = decoded.Release();
    return true;
}

PFRecordBase* DatabasePackedFile::CreateFileRecordStream(int32_t access, uint32_t offset, uint32_t size,
                                                         const ResourceKey& key) {
    if (access & IO::AccessWrite) {
        auto* record = new (0, mAllocator, kRecordWriteTag, 0) PFRecordWrite(key, this, mAllocator);
        if (!record) return nullptr;
        // The record has not been registered and no reference was taken, so a failure deletes it
        // directly instead of calling Release.
        if (!record->PreloadFromPackage(offset, size)) {
            record->Detach();
            delete record;
            return nullptr;
        }
        return record;
    }
    return new (0, mAllocator, kRecordReadTag, 0) PFRecordRead(key, this, offset, size, false);
}

// On success the record takes over the buffer; on failure it stays with the caller, who frees it.
// OpenRecord relies on this split, and freeing on both sides would free the block twice.
PFRecordBase* DatabasePackedFile::CreateMemoryRecordStream(int32_t access, void* buffer, uint32_t size,
                                                           const ResourceKey& key) {
    if (access & IO::AccessWrite) {
        auto* record = new (0, mAllocator, kRecordWriteTag, 0) PFRecordWrite(key, this, mAllocator);
        if (record && !record->AdoptBuffer(buffer, size)) {
            record->Detach();
            delete record;
            return nullptr;
        }
        return record;
    }
    auto* record = new (0, mAllocator, kRecordReadTag, 0) PFRecordRead(key, this, false);
    if (record && !record->AdoptBuffer(buffer, size, mAllocator)) {
        record->Detach();
        delete record;
        return nullptr;
    }
    return record;
}

PFRecordBase* DatabasePackedFile::CreateSharedRecordStream(int32_t access, PFRecordRead* other,
                                                           const ResourceKey& key) {
    if (!other || (access & IO::AccessWrite)) return nullptr;
    return new (0, mAllocator, kRecordReadTag, 0) PFRecordRead(key, this, *other);
}

bool DatabasePackedFile::OpenRecord(const ResourceKey& key, Record** record, int32_t access, int32_t disposition,
                                    uint32_t flags, RecordInfo* info) {
    if (record) *record = nullptr;
    MutexLock lock(mIndexLock);
    // Write access to a record needs a file open with both rights. A mere question about a key,
    // with no record pointer, gets by with read access.
    const int32_t needed = record && (access & IO::AccessWrite) ? IO::AccessReadWrite : IO::AccessRead;
    if (!EnsureOpen(needed)) return false;

    const PFIndexEntry* found = mIndex ? mIndex->FindEntry(key) : nullptr;
    const bool exists = found && !found->IsDeletedMarker();
    const PFIndexEntry entry = exists ? *found : PFIndexEntry{};
    if (info && exists) {
        info->mOffset = entry.mOffset;
        info->mDiskSize = entry.mDiskSize;
        info->mMemorySize = entry.mMemorySize;
        info->mCompressionId = EffectiveCompression(entry.mCompressionId);
    }
    if (!record) return exists;

    if (disposition == IO::DefaultDisposition) {
        disposition = access == IO::AccessWrite ? IO::CreateAlways
                      : (access & IO::AccessWrite) ? IO::OpenAlways
                                                   : IO::OpenExisting;
    }
    switch (disposition) {
    case IO::CreateNew:
        if (exists) return false;
        break;
    case IO::OpenExisting:
    case IO::TruncateExisting:
        if (!exists) return false;
        break;
    case IO::CreateAlways:
    case IO::OpenAlways: break;
    default: return false;
    }
    if ((access & IO::AccessReadWrite) == 0 || (access & ~IO::AccessReadWrite) != 0 ||
        (mAccessFlags & access) != access) {
        return false;
    }
    const bool truncate = exists && (disposition == IO::CreateAlways || disposition == IO::TruncateExisting);
    const uint16_t id = EffectiveCompression(entry.mCompressionId);
    PFRecordBase* created = nullptr;

    if (!exists) {
        // Only a writer can create a record; the entry exists from now on.
        if (!(access & IO::AccessWrite) || !EnsureIndex()) return false;
        created = new (0, mAllocator, kRecordWriteTag, 0) PFRecordWrite(key, this, mAllocator);
        if (!created) return false;
        // The placeholder is uncommitted and has no stored bytes; by that CommitRecord recognises
        // it and removes it if the first write fails.
        mIndex->SetEntry(key, PFIndexEntry{});
        mIndexModified = true;
    } else if (access & IO::AccessWrite) {
        // A writer must be alone on its key; readers below are refused in turn while a writer is
        // open.
        if (mOpenRecords.count(key) != 0) return false;
        if (truncate) {
            // The old content stays in place until the new one is committed over it.
            created = new (0, mAllocator, kRecordWriteTag, 0) PFRecordWrite(key, this, mAllocator);
        } else if ((flags & kOpenDecode) && id == 0) {
            created = CreateFileRecordStream(access, entry.mOffset, entry.mDiskSize, key);
        } else {
            void* data = nullptr;
            if (!DecodeEntry(entry, &data)) return false;
            created = CreateMemoryRecordStream(access, data, data ? entry.mMemorySize : 0, key);
            if (!created && data) mAllocator->Free(data, 0);
        }
    } else {
        const bool decode = (flags & kOpenDecode) && id != 0;
        auto open = mOpenRecords.find(key);
        if (open != mOpenRecords.end()) {
            if (open->second->GetRecordType() == Record::kTypeWrite) return false;
            auto* openRead = static_cast<PFRecordRead*>(open->second);
            // Data held in memory can be shared if it is in the same form: a reader of decoded
            // content cannot use a block of stored bytes. In other cases the request is served
            // anew from the file.
            if (!openRead->IsFromFile() && openRead->IsDecoded() == decode) {
                created = CreateSharedRecordStream(access, openRead, key);
                if (!created) return false;
            }
        }
        if (!created) {
            if (decode) {
                void* data = nullptr;
                if (!DecodeEntry(entry, &data)) return false;
                auto* read = new (0, mAllocator, kRecordReadTag, 0) PFRecordRead(key, this, true);
                if (read && !read->AdoptBuffer(data, data ? entry.mMemorySize : 0, mAllocator)) {
                    read->Detach();
                    delete read;
                    read = nullptr;
                }
                if (!read && data) mAllocator->Free(data, 0);
                created = read;
            } else if (entry.mDiskSize > kSmallRecordSize || (flags & kOpenStreamFromFile)) {
                // Large records, and readers that ask for it, stream from the file; the small ones
                // below are loaded whole.
                created = CreateFileRecordStream(access, entry.mOffset, entry.mDiskSize, key);
            } else {
                ScopedBlock data(mAllocator, entry.mDiskSize ? mAllocator->Alloc(entry.mDiskSize, kRawTag, 0) : nullptr);
                if (entry.mDiskSize != 0 &&
                    (!data.Get() || !ReadPackageBytes(entry.mOffset, data.Get(), entry.mDiskSize))) {
                    Refuse("cannot read a record");
                    return false;
                }
                created = CreateMemoryRecordStream(access, data.Get(), entry.mDiskSize, key);
                if (created) data.Release();
            }
        }
    }
    if (!created) return false;
    return RegisterRecord(key, created, record);
}

bool DatabasePackedFile::CompressRecord(const void* data, uint32_t size, CompressedRecord* out) {
    if (mManager) {
        float threshold = 0.0f;
        const int32_t mode = mManager->GetCompressionMode(&threshold);
        Compression* const* compressors = mManager->GetCompressors();
        const uint16_t* ids = mManager->GetCompressorIds();
        // With a mode set and a compressor registered, the manager's choice is final: if none
        // qualifies the method returns false and CommitRecord stores the record plain, without
        // trying the built-in RefPack.
        if (mode != 0 && compressors && compressors[0]) {
            int32_t chosen = -1;
            int32_t chosenSize = 0;
            for (int32_t i = 0; i < Manager::kMaxCompressors && compressors[i]; ++i) {
                const int32_t measured = compressors[i]->Compress(data, static_cast<int32_t>(size), nullptr, 0, 0);
                if (measured <= 0) continue;
                // Mode 1 takes the first compressor under the threshold; mode 2 measures them all
                // and keeps the smallest. With threshold 0.5 and 1000 bytes, a result of 600 is
                // passed over and 400 accepted. A threshold below 0.001 accepts the first that
                // works.
                if (mode == 1) {
                    if (threshold < 0.001f || static_cast<double>(measured) / size < threshold) {
                        chosen = i;
                        chosenSize = measured;
                        break;
                    }
                } else if (chosen < 0 || measured < chosenSize) {
                    chosen = i;
                    chosenSize = measured;
                }
            }
            if (mode != 1 && mode != 2) return false;
            if (chosen < 0) return false;
            void* destination = mAllocator->Alloc(static_cast<uint32_t>(chosenSize), kPackedRecordTag, 0);
            if (!destination) return false;
            const int32_t written =
                compressors[chosen]->Compress(data, static_cast<int32_t>(size), destination, chosenSize, 0);
            if (written <= 0 || written > chosenSize) {
                mAllocator->Free(destination, 0);
                return false;
            }
            out->mData = destination;
            out->mSize = static_cast<uint32_t>(written);
            out->mCompressionId = ids[chosen];
            return true;
        }
    }

    uint32_t codecFlags;
    // With a destination present, flag 0x1 has no effect in Compress, so 1 means level 0 and
    // 0x10001 means level 2. Level 1, with its larger window, serves settings 3 and 7 and, in the
    // default case, records up to 250000 bytes.
    switch (mCompression) {
    case 1:
    case 5: codecFlags = mDefaultCompression < kAlternateDefaultId ? 1u : 0x10001u; break;
    case 3:
    case 7: codecFlags = CompressionRefpack::kFlagLevel1; break;
    default: codecFlags = size <= kLargeRecordLevelLimit ? CompressionRefpack::kFlagLevel1 : 1u; break;
    }
    // The same bound as the codec's own, 1282 for 1000 bytes, so the output cannot run out of
    // room. The block may be larger than the result, and out hands it to the caller to free.
    const uint64_t bound = static_cast<uint64_t>(size) * 20 / 16 + 32;
    void* destination = mAllocator->Alloc(static_cast<uint32_t>(bound), kPackedRecordTag, 0);
    if (!destination) return false;
    CompressionRefpack refpack(mAllocator);
    const int32_t written = refpack.Compress(data, static_cast<int32_t>(size), destination,
                                             static_cast<int32_t>(bound), codecFlags);
    if (written <= 0) {
        mAllocator->Free(destination, 0);
        return false;
    }
    out->mData = destination;
    out->mSize = static_cast<uint32_t>(written);
    out->mCompressionId = kRefpackId;
    return true;
}

bool DatabasePackedFile::CommitRecord(PFRecordWrite* record) {
    if (!EnsureOpen(IO::AccessReadWrite) || !EnsureIndex()) {
        Refuse("cannot commit a record: the file is not open for writing");
        return false;
    }
    const ResourceKey key = record->GetKey();
    const uint32_t size = record->GetDataSize();
    PFIndexEntry written;
    written.mCommitted = 1;
    bool done = size == 0;

    // Compression is an attempt: if memory, codec, space or writing fails here, done stays false
    // and the plain path below takes over.
    if (!done && size >= kMinCompressSize && size <= kMaxCompressSize && mCompression != 0) {
        const void* bytes = record->GetMemoryData();
        ScopedBlock copy(mAllocator, bytes ? nullptr : mAllocator->Alloc(size, kCommitDataTag, 0));
        if (!bytes && copy.Get() && record->ReadData(0, copy.Get(), size)) bytes = copy.Get();
        CompressedRecord compressed;
        if (bytes && CompressRecord(bytes, size, &compressed)) {
            ScopedBlock compressedBlock(mAllocator, compressed.mData);
            // Of 1000 bytes, a result of 940 is kept, while one of 960 is thrown away in favour of
            // the plain copy.
            if (static_cast<double>(compressed.mSize) / size < kKeepCompressedRatio) {
                uint32_t offset = 0;
                if (AllocateSpace(compressed.mSize, &offset)) {
                    if (WriteAt(mBaseOffset + static_cast<uint64_t>(offset), compressed.mData, compressed.mSize)) {
                        written.mOffset = offset;
                        written.mDiskSize = compressed.mSize;
                        written.mMemorySize = size;
                        written.mCompressionId = compressed.mCompressionId;
                        done = true;
                    } else {
                        ReleaseSpace(offset, compressed.mSize, false);
                    }
                }
            }
        }
    }

    if (!done) {
        uint32_t offset = 0;
        if (AllocateSpace(size, &offset)) {
            bool ok = true;
            const void* bytes = record->GetMemoryData();
            if (bytes) {
                ok = WriteAt(mBaseOffset + static_cast<uint64_t>(offset), bytes, size);
            } else {
                char piece[PFRecordWrite::kCopyPieceSize];
                for (uint32_t at = 0; ok && at < size;) {
                    const uint32_t n = size - at < sizeof(piece) ? size - at : static_cast<uint32_t>(sizeof(piece));
                    ok = record->ReadData(at, piece, n) &&
                         WriteAt(mBaseOffset + static_cast<uint64_t>(offset) + at, piece, n);
                    at += n;
                }
            }
            if (ok) {
                written.mOffset = offset;
                written.mDiskSize = size;
                written.mMemorySize = size;
                written.mCompressionId = 0;
                done = true;
            } else {
                ReleaseSpace(offset, size, false);
            }
        }
    }

    if (!done) {
        // The key keeps its previous content: nothing of it was given up before the new bytes
        // were safely written.
        Refuse("cannot store a record; it keeps its previous content");
        // A record that was being created goes again rather than staying as an empty one.
        const PFIndexEntry* placeholder = mIndex->FindEntry(key);
        if (placeholder && !placeholder->mCommitted && placeholder->mDiskSize == 0) {
            mIndex->RemoveEntry(key, nullptr);
            mIndexModified = true;
        }
        return false;
    }
    // The old space is released only now that the new bytes are written, so for a while the file
    // needs room for both. old is used before SetEntry, which may change what it points to.
    const PFIndexEntry* old = mIndex->FindEntry(key);
    if (old) ReleaseEntrySpace(*old);
    mIndex->SetEntry(key, written);
    mIndexModified = true;
    return true;
}

bool DatabasePackedFile::CloseRecord(Record* record) {
    if (!record) return false;
    MutexLock lock(mIndexLock);
    auto found = mOpenRecords.begin();
    for (; found != mOpenRecords.end(); ++found) {
        // The search goes by pointer, not by key, since several readers can be open under one key.
        if (static_cast<Record*>(found->second) == record) break;
    }
    if (found == mOpenRecords.end()) return false;
    PFRecordBase* open = found->second;
    bool ok = true;
    // The commit runs while the record is still registered and attached, because it reads the
    // record's data. A failure shows in the result, but the record is closed regardless. The
    // reference dropped below is the map's.
    if (open->GetRecordType() == Record::kTypeWrite) ok = CommitRecord(static_cast<PFRecordWrite*>(open));
    mOpenRecords.erase(found);
    open->Detach();
    open->Release();
    return ok;
}

bool DatabasePackedFile::DeleteRecord(const ResourceKey& key) {
    MutexLock lock(mIndexLock);
    if (!EnsureOpen(IO::AccessReadWrite) || !mIndex) return false;
    const PFIndexEntry* found = mIndex->FindEntry(key);
    // An open record, read or write, blocks the deletion: its stream may still need the bytes that
    // would be released.
    if (!found || found->IsDeletedMarker() || mOpenRecords.count(key) != 0) return false;
    PFIndexEntry old;
    mIndex->RemoveEntry(key, &old);
    ReleaseEntrySpace(old);
    mIndexModified = true;
    return true;
}

bool DatabasePackedFile::ReadRawRecord(const ResourceKey& key, void** data, RecordInfo* info) {
    if (!data) return false;
    *data = nullptr;
    MutexLock lock(mIndexLock);
    if (!EnsureOpen(IO::AccessRead) || !mIndex) return false;
    const PFIndexEntry* found = mIndex->FindEntry(key);
    if (!found || found->IsDeletedMarker()) return false;
    const PFIndexEntry entry = *found;
    if (info) {
        info->mOffset = entry.mOffset;
        info->mDiskSize = entry.mDiskSize;
        info->mMemorySize = entry.mMemorySize;
        info->mCompressionId = EffectiveCompression(entry.mCompressionId);
    }
    if (entry.mDiskSize == 0) return true;
    // The block comes from the default allocator, not mAllocator, because the caller may be
    // another database with an allocator of its own; CopyRecordsFrom frees it through the default
    // one.
    Allocator::ICoreAllocator* general = Allocator::GetDefaultAllocator();
    void* block = general->Alloc(entry.mDiskSize, kRawTag, 0);
    if (!block || !ReadPackageBytes(entry.mOffset, block, entry.mDiskSize)) {
        if (block) general->Free(block, 0);
        Refuse("cannot read a record");
        return false;
    }
    *data = block;
    return true;
}

// Stores bytes that are already in their final form, without compressing or checking them. As in
// CommitRecord, the new bytes are written before the old entry's space is released, so a failure
// leaves the key as it was.
bool DatabasePackedFile::WriteRawRecord(const ResourceKey& key, const void* data, uint32_t diskSize,
                                        uint32_t memorySize, uint16_t compressionId) {
    MutexLock lock(mIndexLock);
    if (!EnsureOpen(IO::AccessReadWrite) || !EnsureIndex() || mOpenRecords.count(key) != 0) return false;
    if (diskSize != 0 && !data) return false;
    PFIndexEntry written;
    written.mDiskSize = diskSize;
    written.mMemorySize = memorySize;
    written.mCompressionId = compressionId;
    written.mCommitted = 1;
    if (diskSize != 0) {
        if (!AllocateSpace(diskSize, &written.mOffset)) return false;
        if (!WriteAt(mBaseOffset + static_cast<uint64_t>(written.mOffset), data, diskSize)) {
            ReleaseSpace(written.mOffset, diskSize, false);
            Refuse("cannot write a copied record");
            return false;
        }
    }
    const PFIndexEntry* old = mIndex->FindEntry(key);
    if (old) ReleaseEntrySpace(*old);
    mIndex->SetEntry(key, written);
    mIndexModified = true;
    return true;
}

uint32_t DatabasePackedFile::CopyRecordsFrom(Database* source) {
    if (!source || source == this) return 0;
    auto* packed = static_cast<DatabasePackedFile*>(source->AsInterface(kIID));
    ResourceKeyList keys(kelvstl::allocator<ResourceKey>(mAllocator, kDatabaseTag));
    // The source is locked first, then this database. The guard covers only the second lock; the
    // source's is given back by the call at the end, so an early return added in between would
    // leave it locked.
    source->Lock(true);
    MutexLock lock(mIndexLock);
    if (packed) {
        if (packed->EnsureOpen(IO::AccessRead) && packed->mIndex) packed->mIndex->GetKeysByOffset(&keys);
    } else {
        source->GetKeyList(&keys, nullptr);
    }
    uint32_t copied = 0;
    for (const ResourceKey& key : keys) {
        bool done = false;
        // Stored bytes move across as they are, which avoids decoding and packing again. If that
        // fails, or the source is of another kind, the record takes the longer way: decoded from
        // the source and written through OpenRecord.
        if (packed) {
            void* data = nullptr;
            RecordInfo info;
            if (packed->ReadRawRecord(key, &data, &info)) {
                done = WriteRawRecord(key, data, info.mDiskSize, info.mMemorySize, info.mCompressionId);
                if (data) Allocator::GetDefaultAllocator()->Free(data, 0);
            }
        }
        if (!done) {
            Record* in = nullptr;
            if (source->OpenRecord(key, &in, IO::AccessRead, IO::OpenExisting, kOpenDecode, nullptr)) {
                IO::IStream* stream = in->GetStream();
                const uint32_t size = stream ? stream->GetSize() : IO::StreamErrorValue;
                ScopedBlock bytes(mAllocator, size != IO::StreamErrorValue && size != 0
                                                  ? mAllocator->Alloc(size, kCommitDataTag, 0)
                                                  : nullptr);
                bool readOk = size == 0 || (bytes.Get() && ReadWhole(stream, bytes.Get(), size));
                in->RecordClose();
                in->Release();
                Record* out = nullptr;
                if (readOk && size != IO::StreamErrorValue &&
                    OpenRecord(key, &out, IO::AccessReadWrite, IO::CreateAlways, kOpenDecode, nullptr)) {
                    IO::IStream* target = out->GetStream();
                    const bool wrote = size == 0 || (target && target->Write(bytes.Get(), size));
                    // RecordClose stands first in the condition so that it runs even after a
                    // failed write; a record left open would block its key and later compaction.
                    done = out->RecordClose() && wrote;
                    out->Release();
                }
            }
        }
        if (done) ++copied;
    }
    source->Lock(false);
    return copied;
}

// ---------------------------------------------------------------------------------------------
// Compaction

bool DatabasePackedFile::IsCompactionDue() {
    MutexLock lock(mIndexLock);
    if (!mOpenRecords.empty() || !EnsureOpen(IO::AccessRead)) return false;
    const uint32_t usedEnd = mFreeSpace.GetUsedEnd();
    // Guards the division. With 300 free bytes and a used end of 1000 the share is 0.3, and
    // compaction is due when that exceeds the threshold.
    if (usedEnd == 0) return false;
    return static_cast<double>(mFreeSpace.GetTotalFree()) / usedEnd > mCompactionThreshold;
}

// Copies the records into a new file, closes this one, moves the new file over it and opens the
// result with the same access. Until the move succeeds the old file stays at its location. Open
// records forbid all this, because offsets they hold would no longer fit.
bool DatabasePackedFile::Compact() {
    MutexLock lock(mIndexLock);
    if (!IsWritable() || !mOpenRecords.empty() || mCompacting) return false;
    // The new file replaces this one by name; a stream or an image has no name to replace, and
    // the file around an embedded package would be lost.
    if (mHandedStream || mMemoryImage || mLocation.empty() || mBaseOffset != 0) {
        Refuse("only a file of its own at a location can be compacted");
        return false;
    }
    struct CompactingFlag {
        bool& mFlag;
        explicit CompactingFlag(bool& flag) : mFlag(flag) { mFlag = true; }
        ~CompactingFlag() { mFlag = false; }
    } compacting(mCompacting);

    for (const Range& range : mPendingFree) mFreeSpace.Free(range.mOffset, range.mSize, false);
    mPendingFree.clear();
    mFreeSpaceChanged = true;

    if (!mIndex || mIndex->IsEmpty()) {
        // The header is rewritten without an index before the file is cut under the old one.
        mIndexModified = true;
        mHeaderModified = true;
        if (!Flush()) return false;
        if (!SetSourceSize(static_cast<uint64_t>(mBaseOffset) + kHeaderSize)) return false;
        mIndexOffset = 0;
        mIndexSize = 0;
        mIndexCount = 0;
        BuildFreeSpace();
        return true;
    }

    // The new file is made in this file's folder so that the final rename cannot cross file
    // systems and replaces the old file in one step.
    kelvstl::string16 folder(mLocation);
    // A location of "maps/a.dat" gives the folder "maps/"; one without a slash gives an empty
    // folder name.
    const size_t slash = folder.find_last_of(u'/');
    folder.resize(slash == kelvstl::string16::npos ? 0 : slash + 1);
    char16_t newPath[IO::kFilePathCapacity];
    if (!IO::File::MakeTempFile(newPath, folder.c_str(), u"TempDBPF_", nullptr, IO::kFilePathCapacity)) {
        Refuse("compaction: cannot create the new file");
        return false;
    }

    DatabasePackedFile* fresh = Create(mAllocator);
    if (!fresh) {
        IO::File::Remove(newPath);
        return false;
    }
    // This reference keeps the new database alive through the copy; the matching Release further
    // down destroys it.
    fresh->AddRef();
    fresh->SetCompression(mCompression);
    fresh->Init();
    fresh->SetLocation(newPath);
    bool ok = fresh->Open(IO::AccessReadWrite, IO::DefaultDisposition, false);
    if (ok) {
        // The new file must read the compression identifiers it is given the way this one does.
        fresh->mDefaultCompression = mDefaultCompression;
        fresh->mHeaderModified = true;
        // A single record that could not be copied makes the counts differ, and then the old file
        // is kept rather than replaced by an incomplete one.
        ok = fresh->CopyRecordsFrom(this) == mIndex->GetKeyList(nullptr, nullptr);
    }
    fresh->SetBehaviourFlags(kBehaviourTrackFreeSpace);
    // Close stands first so that it runs even when the copy failed. It also flushes index and
    // header of the new file, so its result has a say in whether that file may be used.
    ok = fresh->Close() && ok;
    fresh->Shutdown();
    fresh->Release();
    if (!ok) {
        Refuse("compaction: cannot write the new file");
        IO::File::Remove(newPath);
        return false;
    }

    // Both are saved before Close, which sets the access to 0 while reopening needs the original.
    // Clearing the flag, like mCompacting, keeps the Flush inside Close from starting another
    // compaction.
    const uint32_t savedBehaviour = mBehaviour;
    const int32_t access = mAccessFlags;
    mBehaviour &= ~kBehaviourCompactOnFlush;
    if (!Close()) {
        mBehaviour = savedBehaviour;
        IO::File::Remove(newPath);
        Refuse("compaction: cannot close the file");
        return false;
    }
    const bool moved = IO::File::Move(newPath, mLocation.c_str(), true);
    if (!moved) {
        Refuse("compaction: cannot move the new file into place; the old one stays");
        IO::File::Remove(newPath);
    }
    // Opens whichever file is now at the location. The access holds read and write, since this
    // method requires a writable file and Open adds read, so the default disposition is open or
    // create; with write alone it would empty the file.
    const bool reopened = Open(access, IO::DefaultDisposition, false);
    mBehaviour = savedBehaviour;
    return moved && reopened;
}

} // namespace Zazi::ResourceMan
