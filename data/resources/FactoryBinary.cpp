/*
 * Carries a record's bytes into a ResourceBinary unchanged and writes them back. CreateResource
 * makes the object and has ReadResource fill it through the record's stream. Reading and writing
 * both end by closing the record, so CreateResource closes it itself only where it gives up before
 * reading.
 */
#include "data/resources/FactoryBinary.h"

#include "data/io/IStream.h"
#include "data/io/StreamReader.h"
#include "data/resources/Record.h"
#include "data/resources/ResourceBinary.h"

namespace Zazi::ResourceMan {

bool FactoryBinary::Init() { return true; }

bool FactoryBinary::Shutdown() { return true; }

uint32_t FactoryBinary::GetFactoryType() const { return kFactoryType; }

bool FactoryBinary::CreateResource(Record* record, Resource** resource, intptr_t parameter, uint32_t type) {
    if (!resource) {
        if (record) record->RecordClose();
        return false;
    }
    *resource = nullptr;
    auto* created = new ResourceBinary();
    if (!created) {
        if (record) record->RecordClose();
        return false;
    }
    created->AddRef();
    // Without a record the resource is still given out, with no key or data set here.
    if (record && !ReadResource(record, created, parameter, type)) {
        created->Release();
        return false;
    }
    *resource = created;
    return true;
}

bool FactoryBinary::ReadResource(Record* record, Resource* resource, intptr_t parameter, uint32_t) {
    auto* binary = dynamic_cast<ResourceBinary*>(resource);
    IO::IStream* stream = record ? record->GetStream() : nullptr;
    bool result = false;
    if (binary && stream) {
        binary->SetKey(record->GetKey());
        binary->AdoptData(nullptr, 0);
        uint32_t size = stream->GetSize();
        // A non-zero parameter is the address of a byte; if that byte is not 0, a 4-byte word
        // precedes the data and is left out of it, so a 100-byte record yields 96 bytes.
        const bool hasPrefixWord = parameter != 0 && *reinterpret_cast<const uint8_t*>(parameter) != 0;
        bool usable = size != IO::StreamErrorValue && (!hasPrefixWord || size >= 4);
        if (usable && hasPrefixWord) size -= 4;
        void* data = usable ? ResourceBinary::AllocateData(size) : nullptr;
        if (data) {
            uint32_t word = 0;
            bool ok = !hasPrefixWord || (IO::ReadUint32(stream, word, IO::EndianLittle) && word != 0xFFFFFFFFu);
            uint32_t done = 0;
            // A read may return fewer bytes than asked, so it repeats until the buffer is full; an
            // early end leaves done below size and the buffer is freed.
            while (ok && done < size) {
                const uint32_t got = stream->Read(static_cast<char*>(data) + done, size - done);
                if (got == 0 || got == IO::StreamErrorValue) break;
                done += got;
            }
            if (ok && done == size) {
                binary->AdoptData(data, size);
                result = true;
            } else {
                ResourceBinary::FreeData(data);
            }
        }
    }
    if (record) record->RecordClose();
    return result;
}

bool FactoryBinary::WriteResource(Resource* resource, Record* record, intptr_t, uint32_t) {
    auto* binary = dynamic_cast<ResourceBinary*>(resource);
    IO::IStream* stream = record ? record->GetStream() : nullptr;
    bool result = false;
    // A resource with null data fails here, yet the record is still closed below. No leading word
    // is written, even if one was skipped on reading.
    if (binary && stream && binary->GetData()) result = stream->Write(binary->GetData(), binary->GetSize());
    // The bytes reach the database only when the record commits them on closing.
    if (record) result = record->RecordClose() && result;
    return result;
}

uint32_t FactoryBinary::GetTypeList(uint32_t* types, uint32_t capacity) {
    if (!types) return 1;
    if (capacity == 0) return 0;
    types[0] = kResourceType;
    return 1;
}

} // namespace Zazi::ResourceMan
