#pragma once
// Keeps the frames of the sheets that skeletal animation data loaded alive until that data is
// unloaded: the sprite-frame cache may drop its own hold (a purge of unused frames) while the
// animation still draws from them.
#include "runtime/kelvstl/containers.h"

namespace palo2d {
class SpriteFrame;
}

namespace palostudio {

class SpriteSheetRetainer {
public:
    static SpriteSheetRetainer* getInstance();

    // Loads the sheet into the sprite-frame cache and, the first time for this sheet, holds
    // every frame it names (a name the cache does not answer keeps an empty place).
    void addSheet(const kelvstl::string& sheetPath, const kelvstl::string& texturePath);
    // Removes the sheet from the cache and lets go of the frames held for it.
    void removeSheet(const kelvstl::string& sheetPath);

private:
    kelvstl::map<kelvstl::string, kelvstl::vector<palo2d::SpriteFrame*>> mSheets;
};

} // namespace palostudio
