#pragma once
// What the records of a packed resource file share: their type, key, database and access.
#include "data/resources/Record.h"

#include <cstdint>

namespace Zazi::ResourceMan {

class DatabasePackedFile;

class PFRecordBase : public Record {
public:
    PFRecordBase(uint32_t recordType, const ResourceKey& key, DatabasePackedFile* database, int32_t access);
    ~PFRecordBase() override;

    const ResourceKey& GetKey() const override;
    void SetKey(const ResourceKey& key) override;
    Database* GetDatabase() const override;
    // Hands the record back to its database; true for a record already detached.
    bool RecordClose() override;
    uint32_t GetPendingOperations() const override;
    void Detach() override;
    uint32_t GetRecordType() const override;

    DatabasePackedFile* GetPackedFile() const { return mDatabase; }
    int32_t GetRecordAccess() const { return mAccess; }

protected:
    uint32_t mRecordType;
    ResourceKey mKey;
    DatabasePackedFile* mDatabase;
    int32_t mAccess;
};

} // namespace Zazi::ResourceMan
