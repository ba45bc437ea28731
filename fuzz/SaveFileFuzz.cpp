// A save file read the way the save manager reads one: CRC, header, body decoded with the
// chain its header names, and the field tree built from it. The target writes the CRC itself
// so that the search reaches past the check; a wrong CRC is one comparison.
#include "data/savegame/SGEntry.h"
#include "data/savegame/SGJsonFileStream.h"
#include "fuzz/FuzzSupport.h"
#include "runtime/Crc32.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Zazi::SGSystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    if (bytes.size() >= 4) {
        const uint32_t crc = Zazi::StdC::Crc32(bytes.data() + 4, bytes.size() - 4, 0xFFFFFFFFu, true);
        for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
    }
    const std::string path = FuzzSupport::WriteScratchFile("save.dat", bytes.data(), bytes.size());
    const std::u16string widePath = FuzzSupport::Wide(path);
    std::unique_ptr<SGJsonFileStream> stream(CreateSaveStream(2, widePath.c_str()));
    if (!stream || stream->Open(1) != 1) return 0;
    std::unique_ptr<SGFieldGroup> root(stream->ReadRootWithKind());
    stream->Close();
    return 0;
}
