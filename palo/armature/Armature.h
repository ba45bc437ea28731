#pragma once
// The scene node of a skeletal animation: built from one named armature description of the data
// manager, it owns a tree of bones, each showing one display, and the player that moves them.
// Every frame it advances the player and the bones; when drawn it submits the shown display of
// every bone in its own model-view space, nested armatures' bones included.
#include "palo/runtime/BlendFunc.h"
#include "palo/runtime/Vec2.h"
#include "palo/scene/Node.h"
#include "palo/scene/TextureProtocol.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palostudio {

class ArmatureAnimation;
class ArmatureData;
class Bone;

class Armature : public palo2d::Node, public palo2d::BlendProtocol {
public:
    static Armature* create();
    // Null when the data manager has no armature of that name, or no movements for it.
    static Armature* create(const kelvstl::string& name);
    static Armature* create(const kelvstl::string& name, Bone* parentBone);
    ~Armature() override;

    bool init() override { return initWithName(""); }
    virtual bool initWithName(const kelvstl::string& name);
    virtual bool initWithParentBone(const kelvstl::string& name, Bone* parentBone);

    void setAnchorPoint(const palo2d::Vec2& point) override;
    const palo2d::Vec2& getAnchorPointInPoints() const override { return mRealAnchorPointInPoints; }
    void onEnter() override;
    void onExit() override;
    void draw(palo2d::Renderer* renderer, const palo2d::Mat4& transform, uint32_t flags) override;
    void visit(palo2d::Renderer* renderer, const palo2d::Mat4& parentTransform, uint32_t parentFlags) override;
    palo2d::Rect getBoundingBox() const override;
    void update(float dt) override;
    const palo2d::Mat4& getNodeToParentTransform() const override;

    virtual void addBone(Bone* bone, const kelvstl::string& parentName);
    virtual Bone* getBone(const kelvstl::string& name) const;
    virtual void changeBoneParent(Bone* bone, const kelvstl::string& parentName);
    virtual void removeBone(Bone* bone, bool recursive);
    void setBlendFunc(const palo2d::BlendFunc& blendFunc) override { mBlendFunc = blendFunc; }
    const palo2d::BlendFunc& getBlendFunc() const override { return mBlendFunc; }
    virtual void updateOffsetPoint();
    virtual const palo2d::Vec2& getOffsetPoints() const { return mOffsetPoint; }
    virtual void setAnimation(ArmatureAnimation* animation) { mAnimation = animation; }
    virtual ArmatureAnimation* getAnimation() const { return mAnimation; }
    virtual bool isArmatureTransformChanged() const { return mArmatureTransformChanged; }
    // Draws the outlines of every bone's shown display at once, with the current matrices, as
    // closed line loops: a debugging aid outside the render queue.
    virtual void drawContour();
    virtual void setArmatureData(ArmatureData* data) { mArmatureData = data; }
    virtual ArmatureData* getArmatureData() const { return mArmatureData; }
    virtual void setParentBone(Bone* parentBone);
    virtual Bone* getParentBone() const { return mParentBone; }
    virtual void setVersion(float version) { mVersion = version; }
    virtual float getVersion() const { return mVersion; }

    const kelvstl::map<kelvstl::string, Bone*>& getBoneDic() const { return mBones; }
    const kelvstl::vector<Bone*>& getRootBones() const { return mRootBones; }

protected:
    Armature() = default;
    Bone* createBone(const kelvstl::string& name);

private:
    void clearBones();

    // Not retained: the data manager keeps it.
    ArmatureData* mArmatureData = nullptr;
    float mVersion = 0.0f;
    // Not retained.
    Bone* mParentBone = nullptr;
    mutable bool mArmatureTransformChanged = true;
    // Values retained.
    kelvstl::map<kelvstl::string, Bone*> mBones;
    // Retained.
    kelvstl::vector<Bone*> mRootBones;
    palo2d::BlendFunc mBlendFunc = palo2d::BlendFunc::ALPHA_PREMULTIPLIED;
    palo2d::Vec2 mOffsetPoint;
    palo2d::Vec2 mRealAnchorPointInPoints;
    // Owned.
    ArmatureAnimation* mAnimation = nullptr;
};

} // namespace palostudio
