// The XML form of armature files: any text read as a file's XML, its records walked and unloaded.
#include "fuzz/ArmatureFuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // A copy of exactly the input's size, so the sanitizers see any byte read past its end.
    std::vector<char> bytes(data, data + size);
    palostudio::DataLoadContext context = ArmatureFuzz::Context();
    ArmatureFuzz::WalkAndUnload(palostudio::DataReaderHelper::addDataFromXml(bytes.data(), bytes.size(), &context));
    return 0;
}
