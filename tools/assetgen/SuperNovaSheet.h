#pragma once
// The pictures of the SuperNova finisher's sprite sheet: the star, its rays and glow, and the
// slot machine's cabinet, reel windows, button, lever, badges, lamps and countdown bar. The
// effect scenes' sheet writer packs them with the other effect sheets.
#include <vector>

namespace AssetGen {

struct SheetPicture;

std::vector<SheetPicture> SuperNovaPictures();

} // namespace AssetGen
