// A bitmap-font description (".fnt"), in the text form or the binary form that starts with
// "BMF", as the UI engine's bitmap fonts read it: through the file layer from a file of this
// process's scratch folder, and from the bytes directly. Every glyph, pair and page name that
// comes back must be one the reader promises.
#include "fuzz/FuzzSupport.h"
#include "palo/renderer/FontFNT.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/FileUtils.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// folder: where the description lies, with its trailing '/'.
void CheckConfiguration(const palo2d::BMFontConfiguration* configuration, const std::string& folder) {
    if (!configuration) return;
    const std::set<unsigned>* characters = configuration->getCharacterSet();
    if (!characters) std::abort();
    for (const palo2d::BMFontDef& def : configuration->getFontDefs()) {
        if (!characters->count(def.charID)) std::abort();
        if (!std::isfinite(def.width) || !std::isfinite(def.height) || def.width < 0 || def.height < 0) std::abort();
        if (configuration->findFontDef(def.charID) == nullptr) std::abort();
    }
    const kelvstl::string& page = configuration->getAtlasName();
    // The page lies in the description's folder or below it.
    if (page.empty()) return;
    if (page.compare(0, folder.size(), folder.c_str()) != 0) std::abort();
    if (!palo2d::FileUtils::isConfinedName(page.substr(folder.size()))) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        FuzzSupport::UseScratchHome();
        palo2d::FileUtils::getInstance()->setSearchPaths({FuzzSupport::ScratchFolder().c_str()});
        return true;
    }();
    (void)ready;
    const std::string path = FuzzSupport::WriteScratchFile("input.fnt", data, size);
    CheckConfiguration(palo2d::BMFontConfiguration::create(path.c_str()), path.substr(0, path.rfind('/') + 1));
    CheckConfiguration(palo2d::BMFontConfiguration::createWithData(data, size, "fonts/input.fnt"), "fonts/");
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
