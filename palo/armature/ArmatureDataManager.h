#pragma once
// The process-wide registry of loaded armature files: armature descriptions, animations and
// texture descriptions, each by name, and for every configuration file the names and sprite
// sheets it brought in, so that the whole file can be unloaded again. Armatures look up their
// data here when they are set up; the readers put it in while a file loads.
#include "palo/armature/ArmatureData.h"
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

namespace palostudio {

// What one configuration file registered, in the order it did.
struct ConfigFileEntries {
    kelvstl::vector<kelvstl::string> plistFiles;
    kelvstl::vector<kelvstl::string> armatures;
    kelvstl::vector<kelvstl::string> animations;
    kelvstl::vector<kelvstl::string> textures;
};

class ArmatureDataManager : public palo2d::Ref {
public:
    // Made and initialised on first use; lives until the process ends.
    static ArmatureDataManager* getInstance();

    ~ArmatureDataManager() override;

    // Lets go of every record; the files' entries and the sprite-sheet switch stay.
    virtual bool init();

    // Each stores the record under the name (replacing one of the same name) and lists the name
    // under the configuration file, an empty path being a path like any other.
    void addArmatureData(const kelvstl::string& id, ArmatureData* armatureData, const kelvstl::string& configFilePath = "");
    void addAnimationData(const kelvstl::string& id, AnimationData* animationData,
                          const kelvstl::string& configFilePath = "");
    void addTextureData(const kelvstl::string& id, TextureData* textureData, const kelvstl::string& configFilePath = "");

    // Null for an unknown name; nothing is retained for the caller.
    ArmatureData* getArmatureData(const kelvstl::string& id) const { return mArmatureDatas.find(id); }
    AnimationData* getAnimationData(const kelvstl::string& id) const { return mAnimationDatas.find(id); }
    TextureData* getTextureData(const kelvstl::string& id) const { return mTextureDatas.find(id); }

    void removeArmatureData(const kelvstl::string& id) { mArmatureDatas.erase(id); }
    void removeAnimationData(const kelvstl::string& id) { mAnimationDatas.erase(id); }
    void removeTextureData(const kelvstl::string& id) { mTextureDatas.erase(id); }

    // Loads one armature file (once until it is removed) and from now on the sprite sheets that
    // files name. False when the file cannot be read or is damaged; nothing of it is registered
    // then.
    bool addArmatureFileInfo(const kelvstl::string& configFilePath);
    // Unloads everything the file registered, its sheets included, so that it can be loaded again.
    virtual void removeArmatureFileInfo(const kelvstl::string& configFilePath);

    // Loads the sheet's frames into the sprite-frame cache and holds them for the file.
    void addSpriteFrameFromFile(const kelvstl::string& plistPath, const kelvstl::string& imagePath,
                                const kelvstl::string& configFilePath = "");
    bool isAutoLoadSpriteFile() const { return mAutoLoadSpriteFile; }

    // What the file registered; null when it has no entry.
    const ConfigFileEntries* getConfigFileEntries(const kelvstl::string& configFilePath) const;

private:
    ArmatureDataManager() = default;

    ConfigFileEntries& addConfigFileEntries(const kelvstl::string& configFilePath);

    RetainedMap<ArmatureData> mArmatureDatas;
    RetainedMap<AnimationData> mAnimationDatas;
    RetainedMap<TextureData> mTextureDatas;
    bool mAutoLoadSpriteFile = false;
    kelvstl::hash_map<kelvstl::string, ConfigFileEntries> mConfigFileEntries;
};

} // namespace palostudio
