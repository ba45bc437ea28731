#pragma once
// Where the loaders tell of an asset the running game asked for and did not get: an atlas image
// no loaded atlas holds, an image found only outside the atlas of the layer drawing it (the
// layer then samples another texture than the image's), a texture or mesh file that did not
// load, a Static picture a URL quad could not find, a part of a scene file the scene loader could
// not build (a class without a reader, a nested file that is missing or refused), a string id the
// packed string file has no text for (the player would read the id itself). Each is logged; a
// listener (the tests that play a whole game) may collect them. Main thread only.
#include <cstdint>

namespace Zazi::RivoriApp::AssetMisses {

enum class Kind { kImage, kImageOutsideLayerAtlas, kTexture, kMesh, kStaticPicture, kScenePart, kString };

// Looks the id up in the loaded string file and reports it as a missing string when the file has
// no text for it. Only ids ("STRID_...") are checked: other texts are shown as they stand. Nothing
// is reported while no string file is loaded.
void CheckStringId(const char* id);

using Listener = void (*)(Kind kind, const char* name, int32_t layer, void* context);

// One listener at a time; null removes it.
void SetListener(Listener listener, void* context);
void Report(Kind kind, const char* name, int32_t layer);
// Reports since the start of the process.
uint32_t GetCount();
const char* KindName(Kind kind);

} // namespace Zazi::RivoriApp::AssetMisses
