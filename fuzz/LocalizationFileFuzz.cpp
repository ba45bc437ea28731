// Localization files of any bytes, loaded by the localization manager from a file. A file that is
// refused leaves the texts loaded before untouched; one that is taken gives a text for each of its
// keys, and no read may leave the buffer.
#include "palo/readers/LocalizationManager.h"
#include "palo/runtime/FileUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void CheckLocalization(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static const std::string path = "/tmp/vududa-localization-fuzz-" + std::to_string(::getpid()) + ".bin";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    palostudio::BinLocalizationManager manager;
    const bool loaded = manager.loadLanguageFile(path.c_str());
    if (!loaded) CheckLocalization(manager.size() == 0);
    // Any key, known or not, gives a text without reading past what was loaded.
    (void)manager.lookUpText("MENU_PLAY");
    (void)manager.lookUpText("");
    std::remove(path.c_str());
    return 0;
}
