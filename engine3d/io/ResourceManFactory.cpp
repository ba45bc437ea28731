/*
 * Turns a database record into a resource holding the record's bytes in one block from the default
 * allocator. CreateResource makes the object and passes it to ReadResource, which fills it from
 * the record's stream and closes the record whether or not that worked. SetData then stores the
 * block, and the resource frees it later if it still owns it.
 */
#include "engine3d/io/ResourceManFactory.h"

#include "data/io/IStream.h"
#include "data/io/StreamReader.h"
#include "data/resources/Record.h"
#include "runtime/ICoreAllocator.h"

namespace Zazi::Engine3D {

namespace {
constexpr const char* kDataName = "irrlicht::irrAllocator::internal_new";
constexpr uint32_t kRecordHeaderWordSize = 4;
} // namespace

CResourceManResource::~CResourceManResource() { SetData(nullptr, 0, false); }

void* CResourceManResource::AsInterface(uint32_t id) {
    if (id == kIID || id == ResourceMan::Resource::kIID || id == COM::kIIDUnknown32) return this;
    return nullptr;
}

// Frees an owned block before storing the new one, so data must not be the block already held.
// Null data forces size 0 and no ownership.
void CResourceManResource::SetData(void* data, uint32_t size, bool owns) {
    if (mOwnsData && mData) Allocator::GetDefaultAllocator()->Free(mData);
    mData = data;
    mSize = data ? size : 0;
    mOwnsData = data && owns;
}

bool CResourceManFactory::CreateResource(ResourceMan::Record* record, ResourceMan::Resource** resource,
                                         intptr_t parameter, uint32_t type) {
    if (!resource) {
        if (record) record->RecordClose();
        return false;
    }
    if (type != mType) return false;
    auto* created = new CResourceManResource();
    // This reference passes to the caller on success and is given back below when reading fails.
    created->AddRef();
    *resource = created;
    if (!record) return true;
    if (!ReadResource(record, created, parameter, type)) {
        created->Release();
        *resource = nullptr;
        return false;
    }
    return true;
}

bool CResourceManFactory::ReadResource(ResourceMan::Record* record, ResourceMan::Resource* resource, intptr_t parameter,
                                       uint32_t) {
    auto* target = dynamic_cast<CResourceManResource*>(resource);
    IO::IStream* stream = record ? record->GetStream() : nullptr;
    bool result = false;
    if (target && stream) {
        // parameter is zero or the address of a byte; a nonzero byte means the data follows a
        // four-byte word.
        const bool header = parameter != 0 && *reinterpret_cast<const uint8_t*>(parameter) != 0;
        uint32_t size = stream->GetSize();
        target->SetKey(record->GetKey());
        target->SetData(nullptr, 0, false);
        // A record too short for its header word would wrap the size round to 4 GB.
        bool usable = size != IO::StreamErrorValue && (!header || size >= kRecordHeaderWordSize);
        // The word is not part of the data: a 20-byte record yields 16 bytes.
        if (usable && header) size -= kRecordHeaderWordSize;
        Allocator::ICoreAllocator* allocator = Allocator::GetDefaultAllocator();
        // An empty record still asks for one byte, because a null block means failure below.
        void* data = usable ? allocator->Alloc(size ? size : 1, kDataName, 0) : nullptr;
        if (data) {
            uint32_t word = 0;
            // Reading the word also moves the stream to the data; a failed read or all ones
            // rejects the record.
            const bool headerOk = !header || (IO::ReadUint32(stream, word, IO::EndianBig) && word != 0xFFFFFFFFu);
            uint32_t done = 0;
            // Read may deliver less than asked, so the loop goes on until size is reached. Zero or
            // an error stops it with done short, and the partial block is freed.
            while (headerOk && done < size) {
                const uint32_t got = stream->Read(static_cast<char*>(data) + done, size - done);
                if (got == 0 || got == IO::StreamErrorValue) break;
                done += got;
            }
            if (headerOk && done == size) {
                target->SetData(data, size, true);
                result = true;
            } else {
                allocator->Free(data);
            }
        }
    }
    if (record) record->RecordClose();
    return result;
}

bool CResourceManFactory::WriteResource(ResourceMan::Resource*, ResourceMan::Record* record, intptr_t, uint32_t) {
    // Engine resources are read only.
    if (record) record->RecordClose();
    return false;
}

uint32_t CResourceManFactory::GetTypeList(uint32_t* types, uint32_t capacity) {
    // A null list asks only for the count.
    if (!types) return 1;
    if (capacity == 0) return 0;
    types[0] = mType;
    return 1;
}

} // namespace Zazi::Engine3D
