#pragma once
// One resource's bytes inside a database, opened by key. A record is reference counted and
// reached as a stream (GetStream); RecordClose hands it back to its database, which commits
// what was written, and detaches it. A detached record fails further reads.
#include "data/resources/ResourceKey.h"
#include "runtime/RefCounted.h"
#include "runtime/ZoneObject.h"

#include <cstdint>

namespace Zazi::IO {
class IStream;
}

namespace Zazi::ResourceMan {

class Database;

class Record : public COM::RefCounted, public Allocator::ZoneObject {
public:
    static constexpr uint32_t kTypeRead = 0x12E4A891u;
    static constexpr uint32_t kTypeWrite = 0x12E4A892u;

    virtual const ResourceKey& GetKey() const = 0;
    virtual void SetKey(const ResourceKey& key) = 0;
    // The stream to read or write the record's bytes; null once detached.
    virtual IO::IStream* GetStream() = 0;
    // Null once detached.
    virtual Database* GetDatabase() const = 0;
    // Closes the record through its database (committing a write record); false when that
    // fails, and then the written bytes did not reach the database.
    virtual bool RecordClose() = 0;
    // Operations still running on the record's behalf; records here finish every operation
    // before returning, so this is always 0.
    virtual uint32_t GetPendingOperations() const = 0;
    // Cuts the record loose from its database; called by the database.
    virtual void Detach() = 0;
    virtual uint32_t GetRecordType() const = 0;
};

} // namespace Zazi::ResourceMan
