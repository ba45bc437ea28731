// Property lists as the UI engine reads them from files and downloads, XML or binary by their
// first bytes; what reads as a dictionary is written back and read again, as settings are.
#include "palo/runtime/PropertyList.h"
#include "palo/runtime/Value.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    palo2d::Value root;
    if (!palo2d::ReadPropertyList(data, size, &root)) return 0;
    if (root.getType() == palo2d::Value::Type::MAP) {
        const kelvstl::string xml = palo2d::WritePropertyListXml(root.asValueMap());
        palo2d::Value again;
        palo2d::ReadPropertyList(xml.data(), xml.size(), &again);
    }
    return 0;
}
