// One entry of a zip archive, as the engine reads packed files by name.
#include "fuzz/FuzzSupport.h"
#include "palo/runtime/FileUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::UseScratchHome();
    const std::string path = FuzzSupport::WriteScratchFile("archive.zip", data, size);
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    for (const char* name : {"entry", "Data/Big.txt"}) {
        ssize_t length = 0;
        std::free(files->getFileDataFromZip(path.c_str(), name, &length));
    }
    return 0;
}
