// String tables and the string-enum file, read through their factories from a record whose
// bytes are the input; the first byte picks the factory.
#include "data/io/MemoryStream.h"
#include "data/resources/Record.h"
#include "data/resources/Resource.h"
#include "data/strings/StringEnumFactory.h"
#include "data/strings/StringFactory.h"
#include "fuzz/StringTableRecord.h"

#include <cstddef>
#include <cstdint>

using namespace Zazi::ResourceMan;
using namespace Zazi::StringPackager;

namespace {

template <typename FactoryType>
void ReadThrough(const uint8_t* data, size_t size) {
    FactoryType factory;
    factory.AddRef();
    factory.Init();
    FuzzSupport::StringTableRecord record(data, size);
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
