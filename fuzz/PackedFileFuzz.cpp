// A packed-file database opened from an image: header, index and every record read back.
#include "data/io/IStream.h"
#include "data/resources/DatabasePackedFile.h"
#include "data/resources/Record.h"
#include "data/resources/ResourceKey.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace Zazi::ResourceMan;
namespace IO = Zazi::IO;

namespace {

// Opens one record and reads its stream to the end, discarding the bytes. A key that does not open
// returns early, with nothing to close or release.
void ReadAll(Database* database, const ResourceKey& key, uint32_t flags) {
    Record* record = nullptr;
    if (!database->OpenRecord(key, &record, IO::AccessRead, IO::OpenExisting, flags, nullptr) || !record) return;
    if (IO::IStream* stream = record->GetStream()) {
        uint8_t buffer[4096];
        // Bounded: a record can never hand out more than the image holds, decoded or not.
        for (int32_t reads = 0; reads < 4096; ++reads) {
            // With the 4096-byte buffer, one call reads at most 4096 x 4096 bytes, 16 MiB.
            const uint32_t got = stream->Read(buffer, sizeof(buffer));
            if (got == 0 || got == IO::StreamErrorValue) break;
        }
    }
    // Closing comes before the release because it still goes through the record pointer.
    record->RecordClose();
    record->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DatabasePackedFile* database = DatabasePackedFile::Create();
    if (!database) return 0;
    // Paired with the Release at the end, which is reached whether or not the image opens.
    database->AddRef();
    database->Init();
    if (database->SetMemoryImage(data, static_cast<uint32_t>(size)) &&
        database->Open(IO::AccessRead, IO::DefaultDisposition, false)) {
        ResourceKeyList keys;
        database->GetKeyList(&keys, nullptr);
        size_t done = 0;
        for (const ResourceKey& key : keys) {
            // The 65th key ends the loop, so one input costs at most 128 calls of ReadAll.
            if (++done > 64) break;
            // The same record is opened twice, with the decode flag and then with no flags, so
            // that both ways of opening run on it.
            ReadAll(database, key, kOpenDecode);
            ReadAll(database, key, 0);
        }
    }
    database->Shutdown();
    database->Release();
    return 0;
}
