/*
 * Stores each record in a table by name and, in the same call, notes that name under the
 * configuration file it came from. Loading starts at addArmatureFileInfo, which passes the path to
 * DataReaderHelper; sprite sheets go to SpriteSheetRetainer. Unloading runs through the file's
 * lists and takes each listed name out of the tables and each listed sheet out of the retainer, so
 * a record is unloaded with a file only if its name was listed under that path.
 */
#include "palo/armature/ArmatureDataManager.h"

#include "palo/armature/DataReaderHelper.h"
#include "palo/scene/SpriteSheetRetainer.h"

namespace palostudio {

ArmatureDataManager* ArmatureDataManager::getInstance() {
    static ArmatureDataManager* instance = nullptr;
    if (!instance) {
        auto* manager = new ArmatureDataManager();
        // The pointer is kept only once init has succeeded; otherwise the caller gets null and the
        // next call tries again.
        if (manager->init()) instance = manager;
        else manager->release();
    }
    return instance;
}

ArmatureDataManager::~ArmatureDataManager() = default;

bool ArmatureDataManager::init() {
    mArmatureDatas.clear();
    mAnimationDatas.clear();
    mTextureDatas.clear();
    return true;
}

ConfigFileEntries& ArmatureDataManager::addConfigFileEntries(const kelvstl::string& configFilePath) {
    return mConfigFileEntries[configFilePath];
}

const ConfigFileEntries* ArmatureDataManager::getConfigFileEntries(const kelvstl::string& configFilePath) const {
    // Uses find rather than the index operator so that asking about a path does not create an
    // entry for it. The returned pointer leads into the table and ends when removeArmatureFileInfo
    // erases the entry.
    const auto found = mConfigFileEntries.find(configFilePath);
    return found == mConfigFileEntries.end() ? nullptr : &found->second;
}

void ArmatureDataManager::addArmatureData(const kelvstl::string& id, ArmatureData* armatureData,
                                          const kelvstl::string& configFilePath) {
    addConfigFileEntries(configFilePath).armatures.push_back(id);
    mArmatureDatas.insert(id, armatureData);
}

void ArmatureDataManager::addAnimationData(const kelvstl::string& id, AnimationData* animationData,
                                           const kelvstl::string& configFilePath) {
    addConfigFileEntries(configFilePath).animations.push_back(id);
    mAnimationDatas.insert(id, animationData);
}

void ArmatureDataManager::addTextureData(const kelvstl::string& id, TextureData* textureData,
                                         const kelvstl::string& configFilePath) {
    addConfigFileEntries(configFilePath).textures.push_back(id);
    mTextureDatas.insert(id, textureData);
}

bool ArmatureDataManager::addArmatureFileInfo(const kelvstl::string& configFilePath) {
    addConfigFileEntries(configFilePath);
    // Set before the reader runs, so the switch is already on during this load. Nothing in this
    // class turns it off again.
    mAutoLoadSpriteFile = true;
    return DataReaderHelper::getInstance()->addDataFromFile(configFilePath);
}

void ArmatureDataManager::removeArmatureFileInfo(const kelvstl::string& configFilePath) {
    // Taken out of the table first: removing sheets and records must not see it half emptied.
    ConfigFileEntries entries;
    const auto found = mConfigFileEntries.find(configFilePath);
    if (found != mConfigFileEntries.end()) {
        entries = std::move(found->second);
        mConfigFileEntries.erase(found);
    }
    // An unknown path leaves the lists empty and these loops do nothing. Records are erased by
    // name alone, so a name listed by two files goes when the first of them is unloaded.
    for (const kelvstl::string& name : entries.armatures) removeArmatureData(name);
    for (const kelvstl::string& name : entries.animations) removeAnimationData(name);
    for (const kelvstl::string& name : entries.textures) removeTextureData(name);
    for (const kelvstl::string& plist : entries.plistFiles) SpriteSheetRetainer::getInstance()->removeSheet(plist);
    // Runs even when the path had no entry here, because the reader keeps its own note of the
    // file.
    DataReaderHelper::getInstance()->removeConfigFile(configFilePath);
}

void ArmatureDataManager::addSpriteFrameFromFile(const kelvstl::string& plistPath, const kelvstl::string& imagePath,
                                                 const kelvstl::string& configFilePath) {
    // Listed once per call, so a sheet added twice under one path is also given up twice when that
    // path is removed.
    addConfigFileEntries(configFilePath).plistFiles.push_back(plistPath);
    SpriteSheetRetainer::getInstance()->addSheet(plistPath, imagePath);
}

} // namespace palostudio
