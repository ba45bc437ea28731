// Atlas description files, parsed into a description and looked up by a name taken from the
// input, as the atlas set does with a description fetched from the packed resource store.
#include "app/Atlas.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace Zazi::RivoriApp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 22)) return 0;
    AtlasDescription description;
    if (!Atlas::ParseDescription(description, data, size)) return 0;
    // Every image is reachable by its own key; the first record's name is looked up.
    const ImageDescription* first = description.GetImage(0);
    if (first) {
        std::string key(first->mName.data(), first->mName.size());
        if (!key.empty() && key[0] == '/') key.erase(0, 1);
        const ImageDescription* found = description.FindImage(key.c_str());
        if (!found || found->mAtlas != &description) __builtin_trap();
    }
    for (int32_t i = 0; i < description.GetImageCount(); ++i) {
        const ImageDescription* image = description.GetImage(i);
        if (!image || image->mName.size() > Atlas::kNameFieldSize) __builtin_trap();
    }
    description.Clear();
    return 0;
}
