// The configuration parser: an ini file of default, platform and device sections into a bag
// of properties.
#include "runtime/AppAllocator.h"
#include "data/io/MemoryStream.h"
#include "platform/IniFileConfigParser.h"
#include "platform/Properties.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    Zazi::IO::MemoryStream stream(data, static_cast<uint32_t>(size));
    Zazi::Brasq::IniFileConfigParser parser(GetAppAllocator());
    Zazi::Brasq::Properties bag(GetAppAllocator());
    bag.SetString("existing", "value");
    parser.ParseFile(&stream, &bag, "ios", "iPhone");
    bag.GetString("existing");
    return 0;
}
