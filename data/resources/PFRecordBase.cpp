#include "data/resources/PFRecordBase.h"

#include "data/resources/DatabasePackedFile.h"

namespace Zazi::ResourceMan {

PFRecordBase::PFRecordBase(uint32_t recordType, const ResourceKey& key, DatabasePackedFile* database, int32_t access)
    : mRecordType(recordType), mKey(key), mDatabase(database), mAccess(access) {}

// An attached record is always held by its database's open-records map, so a record that is
// being destroyed has been detached already.
PFRecordBase::~PFRecordBase() = default;

const ResourceKey& PFRecordBase::GetKey() const { return mKey; }

void PFRecordBase::SetKey(const ResourceKey& key) { mKey = key; }

Database* PFRecordBase::GetDatabase() const { return mDatabase; }

bool PFRecordBase::RecordClose() {
    // The database drops its reference to this record; nothing of the object is touched after.
    DatabasePackedFile* database = mDatabase;
    return database ? database->CloseRecord(this) : true;
}

uint32_t PFRecordBase::GetPendingOperations() const { return 0; }

void PFRecordBase::Detach() {
    mDatabase = nullptr;
    mAccess = 0;
}

uint32_t PFRecordBase::GetRecordType() const { return mRecordType; }

} // namespace Zazi::ResourceMan
