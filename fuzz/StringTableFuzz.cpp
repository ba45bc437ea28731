// String tables and the string-enum file, read through their factories from a record whose
// bytes are the input; the first byte picks the factory.
#include "data/io/MemoryStream.h"
#include "data/resources/Record.h"
#include "data/resources/Resource.h"
#include "data/strings/StringEnumFactory.h"
#include "data/strings/StringFactory.h"

#include <cstddef>
#include <cstdint>

using namespace Zazi::ResourceMan;
using namespace Zazi::StringPackager;

namespace {

// A record that is nothing but its bytes, as a database hands one to a factory.
class MemoryRecord : public Record {
public:
    MemoryRecord(const uint8_t* data, size_t size) : mStream(data, static_cast<uint32_t>(size)) {}
    const ResourceKey& GetKey() const override { return mKey; }
    void SetKey(const ResourceKey& key) override { mKey = key; }
    Zazi::IO::IStream* GetStream() override { return mOpen ? &mStream : nullptr; }
    Database* GetDatabase() const override { return nullptr; }
    bool RecordClose() override {
        mOpen = false;
        return true;
    }
    uint32_t GetPendingOperations() const override { return 0; }
    void Detach() override { mOpen = false; }
    uint32_t GetRecordType() const override { return kTypeRead; }

private:
    ResourceKey mKey{1, StringFactory::kHandledType, 0};
    Zazi::IO::MemoryStream mStream;
    bool mOpen = true;
};

template <typename FactoryType>
void ReadThrough(const uint8_t* data, size_t size) {
    FactoryType factory;
    factory.AddRef();
    factory.Init();
    MemoryRecord record(data, size);
    record.AddRef();
    Resource* resource = nullptr;
    if (factory.CreateResource(&record, &resource, 0, FactoryType::kHandledType) && resource) resource->Release();
    factory.Shutdown();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    if (data[0] & 1)
        ReadThrough<StringEnumFactory>(data + 1, size - 1);
    else
        ReadThrough<StringFactory>(data + 1, size - 1);
    return 0;
}
