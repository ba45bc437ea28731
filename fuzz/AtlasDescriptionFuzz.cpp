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
    // Every image kept is reachable by its own key and lies inside its texture.
    for (int32_t i = 0; i < description.GetImageCount(); ++i) {
        const ImageDescription* image = description.GetImage(i);
        if (!image || image->mName.size() > Atlas::kNameFieldSize) __builtin_trap();
        if (image->mName.empty()) continue; // dropped, or named so
        std::string key(image->mName.data(), image->mName.size());
        if (key[0] == '/') key.erase(0, 1);
        const ImageDescription* found = description.FindImage(key.c_str());
        if (!found || found->mAtlas != &description) __builtin_trap();
        // In pixels, as the parser measures it: the far edge may pass the texture's by half a
        // pixel (u and v are stored rounded), which in a tiny texture is a large fraction of it.
        const double width = description.GetTextureWidth();
        const double height = description.GetTextureHeight();
        const double right = double(found->mU) * width + found->mWidth;
        const double bottom = double(found->mV) * height + found->mHeight;
        if (!(found->mU >= 0.0f && found->mV >= 0.0f && right <= width + 0.5 && bottom <= height + 0.5))
            __builtin_trap();
    }
    description.Clear();
    return 0;
}
