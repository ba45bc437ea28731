#pragma once
// One joint of an armature: its description, the pose its tween writes every frame, and the world
// transform in armature space computed from that pose, its own node transform and its parent
// bone. Bones are children of their armature node but are never visited: the armature draws their
// displays, and the bone tree is held by the bones themselves.
#include "palo/runtime/BlendFunc.h"
#include "palo/runtime/Mat4.h"
#include "palo/scene/Node.h"

#include <cstdint>

namespace palostudio {

class Armature;
class BaseData;
class BoneData;
class ColliderDetector;
class DisplayManager;
class FrameData;
class Tween;

class Bone : public palo2d::Node {
public:
    static Bone* create(const kelvstl::string& name);
    ~Bone() override;

    bool init() override { return initWithName(""); }
    virtual bool initWithName(const kelvstl::string& name);

    void setLocalZOrder(int z) override;
    void update(float dt) override;
    palo2d::Mat4 getNodeToWorldTransform() const override;
    void updateColor() override;

    void setTransformChanged(bool changed) { mTransformChanged = changed; }
    bool isTransformChanged() const { return mTransformChanged; }
    palo2d::Mat4 getNodeToArmatureTransform() const { return mWorldTransform; }
    // Of the shown display; null when nothing is shown.
    ColliderDetector* getColliderDetector() const;

    void setBoneData(BoneData* boneData);
    BoneData* getBoneData() const { return mBoneData; }
    void setArmature(Armature* armature);
    Armature* getArmature() const { return mArmature; }
    void setChildArmature(Armature* armature);
    Armature* getChildArmature() const { return mChildArmature; }
    DisplayManager* getDisplayManager() const { return mDisplayManager; }
    void setIgnoreMovementBoneData(bool ignore) { mIgnoreMovementBoneData = ignore; }
    bool isIgnoreMovementBoneData() const { return mIgnoreMovementBoneData; }
    void setBlendFunc(const palo2d::BlendFunc& blendFunc);
    const palo2d::BlendFunc& getBlendFunc() const { return mBlendFunc; }
    void setBlendChanged(bool changed) { mBlendChanged = changed; }
    bool isBlendChanged() const { return mBlendChanged; }
    FrameData* getTweenData() const { return mTweenData; }
    BaseData* getWorldInfo() const { return mWorldInfo; }
    Tween* getTween() const { return mTween; }

    void addChildBone(Bone* child);
    void removeChildBone(Bone* child, bool recursive);
    void removeFromParentBone(bool recursive);
    void setParentBone(Bone* parent) { mParentBone = parent; }
    Bone* getParentBone() const { return mParentBone; }
    void updateZOrder();
    void changeDisplayWithIndex(int32_t index, bool force);
    palo2d::Node* getDisplayRenderNode() const;
    int32_t getDisplayRenderNodeType() const;

protected:
    Bone() = default;

    // Retained.
    BoneData* mBoneData = nullptr;
    // Not retained.
    Armature* mArmature = nullptr;
    // Retained.
    Armature* mChildArmature = nullptr;
    DisplayManager* mDisplayManager = nullptr;
    bool mIgnoreMovementBoneData = false;
    palo2d::BlendFunc mBlendFunc = palo2d::BlendFunc::ALPHA_PREMULTIPLIED;
    bool mBlendChanged = false;
    Tween* mTween = nullptr;
    FrameData* mTweenData = nullptr;
    // Not retained.
    Bone* mParentBone = nullptr;
    bool mTransformChanged = true;
    palo2d::Mat4 mWorldTransform;
    BaseData* mWorldInfo = nullptr;
    // The bone that shows this bone's armature, for bones of a nested armature.
    Bone* mArmatureParentBone = nullptr;
    float mDataVersion = 0.0f;
};

} // namespace palostudio
