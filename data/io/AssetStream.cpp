#include "data/io/AssetStream.h"

#include "data/io/FileStream.h"
#include "data/io/MemoryStream.h"
#include "data/io/SharedPointer.h"
#include "runtime/MappedFile.h"
#include "runtime/TextConvert.h"
#include "runtime/Trace.h"
#include "runtime/kelvstl/string.h"

#include <cstring>
#include <new>

namespace Zazi::IO {
namespace {

// The memory copy starts this large and grows by the memory stream's policy.
constexpr uint32_t kInitialCopySize = 1024;
// Files this large (the fonts) are mapped instead of copied: the system's file cache serves them
// without a second copy, and only the pages a reader reaches are ever touched. A copy of a
// 5 MB font was most of the text service's start.
constexpr uint32_t kMapThreshold = 1u << 20;

// A memory stream over a read-only mapping of a whole file; the mapping goes with the stream.
class MappedFileStream final : public MemoryStream {
public:
    explicit MappedFileStream(const Zazi::MappedFile& mapping)
        : MemoryStream(mapping.mData, static_cast<uint32_t>(mapping.mSize), true, false), mMapping(mapping) {
        // Read only, as the copy is: a seek past the end must not grow it.
        SetOption(OptionResizeEnabled, 0.0f);
    }
    ~MappedFileStream() override { Zazi::UnmapFile(mMapping); }

private:
    Zazi::MappedFile mMapping;
};

// The open file mapped whole, or null (the caller then copies it).
IStream* MapWholeFile(const FileStream& file, uint32_t size) {
    char name[FileStream::kPathCapacity];
    const uint32_t length = file.GetPath(name, sizeof(name));
    if (length == StreamErrorValue || length >= sizeof(name)) return nullptr;
    // The size is taken again from the file mapped: the one opened first may have been replaced.
    const Zazi::MappedFile mapping = Zazi::MapWholeFile(name, size);
    if (!mapping.mData) return nullptr;
    auto* stream = new (std::nothrow) MappedFileStream(mapping);
    if (!stream) Zazi::UnmapFile(mapping);
    return stream;
}

// The UTF-16 form of a UTF-8 path, or an empty text when the path is not valid UTF-8 or holds
// characters 16-bit text cannot carry: either would make the path name some other file.
kelvstl::string16 WidenPath(const char* path) {
    kelvstl::string16 wide;
    if (!path || !*path) return wide;
    const int32_t units = Zazi::StdC::Utf8ToUtf16(nullptr, 0, path, -1);
    if (units <= 0) return wide;
    wide.resize(static_cast<size_t>(units));
    Zazi::StdC::Utf8ToUtf16(wide.data(), units + 1, path, -1);

    const size_t length = std::strlen(path);
    const int32_t back = Zazi::StdC::Utf16ToUtf8(nullptr, 0, wide.c_str(), units);
    kelvstl::string roundTrip;
    if (back > 0 && static_cast<size_t>(back) == length) {
        roundTrip.resize(length);
        Zazi::StdC::Utf16ToUtf8(roundTrip.data(), back + 1, wide.c_str(), units);
    }
    if (roundTrip.size() != length || std::memcmp(roundTrip.data(), path, length) != 0) wide.clear();
    return wide;
}

} // namespace

AssetStream::AssetStream(const char* path, int32_t mode, Zazi::Allocator::ICoreAllocator* allocator)
    : mMode(mode), mInner(nullptr), mAllocator(allocator) {
    const kelvstl::string16 wide = WidenPath(path);
    Construct(wide.c_str());
}

AssetStream::AssetStream(const char16_t* path, int32_t mode, Zazi::Allocator::ICoreAllocator* allocator)
    : mMode(mode), mInner(nullptr), mAllocator(allocator) {
    Construct(path);
}

AssetStream::~AssetStream() {
    if (mInner) mInner->Release();
    mInner = nullptr;
}

void AssetStream::Construct(const char16_t* path) {
    char16_t clean[kPathCapacity];
    uint32_t length = 0;
    for (const char16_t* p = path; p && *p && length < kPathCapacity - 1; ++p) {
        // Paths glued together from pieces often double their separators.
        if ((*p == u'/' || *p == u'\\') && length && clean[length - 1] == *p) continue;
        clean[length++] = *p;
    }
    clean[length] = u'\0';

    // The inner streams die by the global delete at their last release, so they come from the
    // matching global new (the default heap, as the named form would give).
    if (mMode == AssetModeFile) mInner = new (std::nothrow) FileStream(clean);
    else if (mMode == AssetModeMemory) mInner = LoadIntoMemory(clean);
    if (mInner) mInner->AddRef();
}

IStream* AssetStream::LoadIntoMemory(const char16_t* path) const {
    FileStream file(path);
    if (!file.Open(AccessRead, DefaultDisposition, ShareRead, 0)) return nullptr;
    const uint32_t fileSize = file.GetSize();
    if (fileSize != StreamErrorValue && fileSize >= kMapThreshold) {
        if (IStream* mapped = MapWholeFile(file, fileSize)) return mapped;
    }

    auto* shared = new ("ZaziIO/ZaziStreamMemory/ptr", 0) SharedPointer(kInitialCopySize, mAllocator, nullptr);
    if (!shared) return nullptr;
    if (!shared->GetData()) {
        shared->Release();
        return nullptr;
    }
    std::memset(shared->GetData(), 0, kInitialCopySize);
    auto* memory = new (std::nothrow) MemoryStream(shared, kInitialCopySize);
    if (!memory) {
        shared->Release();
        return nullptr;
    }
    memory->SetOption(MemoryStream::OptionResizeEnabled, 1.0f);

    // The block takes the whole file at once: grown chunk by chunk, a file would be copied again
    // at every growth. A file that grows meanwhile still grows the block.
    if (fileSize != StreamErrorValue && fileSize > kInitialCopySize && memory->SetSize(fileSize))
        memory->SetPosition(0, PositionBegin);

    char chunk[kLoadChunkSize];
    uint32_t total = 0;
    for (;;) {
        const uint32_t got = file.Read(chunk, kLoadChunkSize);
        // A copy cut short would pass for the whole file: a read error or a full heap loses it all.
        if (got == StreamErrorValue || (got && !memory->Write(chunk, got))) {
            char name[FileStream::kPathCapacity];
            file.GetPath(name, sizeof(name));
            ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "ZaziIO", 0, "AssetStream: could not copy %s into memory (%s)",
                       name, got == StreamErrorValue ? "read failed" : "out of memory");
            delete memory;
            return nullptr;
        }
        total += got;
        if (got < kLoadChunkSize) break;
    }

    memory->SetPosition(0, PositionBegin);
    // Drops the unwritten rest of the first block from files shorter than it.
    memory->SetSize(total);
    // The copy is read only: a seek past its end must not grow the block.
    memory->SetOption(MemoryStream::OptionResizeEnabled, 0.0f);
    return memory;
}

bool AssetStream::Open() {
    if (mMode == AssetModeFile)
        return mInner && static_cast<FileStream*>(mInner)->Open(AccessRead, DefaultDisposition, ShareRead, 0);
    return mInner != nullptr;
}

int32_t AssetStream::AddRef() { return mInner ? mInner->AddRef() : 1; }

int32_t AssetStream::Release() {
    if (!mInner) {
        delete this;
        return 0;
    }
    const int32_t count = mInner->Release();
    // 1: only this stream's own reference is left. 0: the release just taken was that one and
    // the inner stream is gone already; keeping the pointer would leave it dangling.
    if (count <= 1) {
        if (count == 1) mInner->Release();
        mInner = nullptr;
        delete this;
    }
    return count;
}

uint32_t AssetStream::GetType() const { return mInner ? mInner->GetType() : 0; }

int32_t AssetStream::GetAccess() const { return mInner ? mInner->GetAccess() : 0; }

int32_t AssetStream::GetLastError() const { return mInner ? mInner->GetLastError() : LastErrorNotOpen; }

bool AssetStream::Close() { return mInner ? mInner->Close() : true; }

uint32_t AssetStream::GetSize() { return mInner ? mInner->GetSize() : StreamErrorValue; }

bool AssetStream::SetSize(uint32_t) { return false; }

int32_t AssetStream::GetPosition(int32_t positionType) {
    return mInner ? mInner->GetPosition(positionType) : static_cast<int32_t>(StreamErrorValue);
}

bool AssetStream::SetPosition(int32_t offset, int32_t positionType) {
    return mInner && mInner->SetPosition(offset, positionType);
}

uint32_t AssetStream::GetRemaining() { return mInner ? mInner->GetRemaining() : StreamErrorValue; }

uint32_t AssetStream::Read(void* buffer, uint32_t count) {
    return mInner ? mInner->Read(buffer, count) : StreamErrorValue;
}

bool AssetStream::Flush() { return mInner ? mInner->Flush() : true; }

bool AssetStream::Write(const void*, uint32_t) { return false; }

} // namespace Zazi::IO
