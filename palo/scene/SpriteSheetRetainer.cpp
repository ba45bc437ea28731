/*
 * Loads sprite sheets into the sprite-frame cache and holds one extra reference per frame, listed
 * by sheet path, until the sheet is removed.
 */
#include "palo/scene/SpriteSheetRetainer.h"

#include "palo/runtime/FileUtils.h"
#include "palo/scene/SpriteFrame.h"
#include "palo/scene/SpriteFrameCache.h"

namespace palostudio {

SpriteSheetRetainer* SpriteSheetRetainer::getInstance() {
    static SpriteSheetRetainer* const instance = new SpriteSheetRetainer();
    return instance;
}

void SpriteSheetRetainer::addSheet(const kelvstl::string& sheetPath, const kelvstl::string& texturePath) {
    palo2d::SpriteFrameCache* cache = palo2d::SpriteFrameCache::getInstance();
    // Runs on repeat calls too, so that a sheet the cache has dropped since can load again; the
    // early return below only prevents a second set of retains.
    cache->addSpriteFramesWithFile(sheetPath, texturePath);
    if (mSheets.count(sheetPath)) return;
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    const palo2d::ValueMap dictionary = files->getValueMapFromFile(files->fullPathForFilename(sheetPath));
    // The entry is made before the frames are checked, so a sheet without a frames map counts as
    // held, with an empty list.
    kelvstl::vector<palo2d::SpriteFrame*>& held = mSheets[sheetPath];
    const auto frames = dictionary.find("frames");
    if (frames == dictionary.end() || frames->second.getType() != palo2d::Value::Type::MAP) return;
    for (const auto& entry : frames->second.asValueMap()) {
        palo2d::SpriteFrame* frame = cache->getSpriteFrameByName(entry.first);
        if (frame) frame->retain();
        held.push_back(frame);
    }
}

void SpriteSheetRetainer::removeSheet(const kelvstl::string& sheetPath) {
    palo2d::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheetPath);
    const auto it = mSheets.find(sheetPath);
    if (it == mSheets.end()) return;
    for (palo2d::SpriteFrame* frame : it->second) {
        // Balances the one retain in addSheet; empty places were never retained.
        if (frame) frame->release();
    }
    mSheets.erase(it);
}

} // namespace palostudio
