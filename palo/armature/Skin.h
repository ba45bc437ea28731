#pragma once
// A bone's sprite display. Its node transform is replaced by its transform in armature space, so
// the armature draws every skin, nested armatures' included, with its own model-view matrix.
#include "palo/armature/ArmatureData.h"
#include "palo/renderer/QuadCommand.h"
#include "palo/runtime/Mat4.h"
#include "palo/scene/Sprite.h"

namespace palostudio {

class Armature;
class Bone;

class Skin : public palo2d::Sprite {
public:
    static Skin* create();
    static Skin* createWithSpriteFrameName(const kelvstl::string& name);

    bool initWithSpriteFrameName(const kelvstl::string& name) override;
    bool initWithFile(const kelvstl::string& filename) override;
    void draw(palo2d::Renderer* renderer, const palo2d::Mat4& transform, uint32_t flags) override;
    void updateTransform() override;
    palo2d::Mat4 getNodeToWorldTransform() const override;

    virtual void setSkinData(const BaseData& data);
    virtual const BaseData& getSkinData() const { return mSkinData; }
    virtual void setBone(Bone* bone);
    virtual Bone* getBone() const { return mBone; }
    virtual const kelvstl::string& getDisplayName() const { return mDisplayName; }
    // The skin's transform in armature space, from its bone's.
    void updateArmatureTransform();

protected:
    Skin() = default;

    BaseData mSkinData;
    // Not retained.
    Bone* mBone = nullptr;
    Armature* mArmature = nullptr;
    palo2d::Mat4 mSkinTransform;
    kelvstl::string mDisplayName;
    palo2d::QuadCommand mQuadCommand;
};

} // namespace palostudio
