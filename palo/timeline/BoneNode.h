#pragma once
// One bone of a timeline skeleton: a node whose bone children form the skeleton's tree and whose
// other children are its skins (usually sprites), which take the bone's blend pair. A bone can
// show a small kite, its rack, that marks where it starts and which way it points; inside a
// skeleton the skeleton draws the skins of all its bones in one Z order and all racks in one batch.
#include "palo/renderer/CustomCommand.h"
#include "palo/runtime/BlendFunc.h"
#include "palo/runtime/Colors.h"
#include "palo/runtime/Vec2.h"
#include "palo/runtime/Vec3.h"
#include "palo/scene/Node.h"
#include "palo/scene/TextureProtocol.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palostudio::timeline {

class SkeletonNode;

class BoneNode : public palo2d::Node, public palo2d::BlendProtocol {
public:
    // Autoreleased; null when it cannot be made.
    static BoneNode* create();

    ~BoneNode() override;

    bool init() override;
    // Every way of adding a child ends in these two: a bone child joins the bone tree, any other
    // child becomes a skin.
    void addChildWithTag(palo2d::Node* child, int localZOrder, int tag) override;
    void addChildWithName(palo2d::Node* child, int localZOrder, const kelvstl::string& name) override;
    void removeChild(palo2d::Node* child, bool cleanup = true) override;
    // Every child leaves the bone and skin lists too: a skin kept there after it left the tree
    // would still be drawn by the skeleton.
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void sortAllChildren() override;
    void setLocalZOrder(int z) override;
    void setAnchorPoint(const palo2d::Vec2& point) override;
    void setContentSize(const palo2d::Size& size) override;
    void setVisible(bool visible) override;
    void setName(const kelvstl::string& name) override;
    void draw(palo2d::Renderer* renderer, const palo2d::Mat4& transform, uint32_t flags) override;
    void visit(palo2d::Renderer* renderer, const palo2d::Mat4& parentTransform, uint32_t parentFlags) override;
    // The visible skins' bounds in the parent's space.
    palo2d::Rect getBoundingBox() const override;
    // Skins get the bone's own displayed colour and opacity, not a blend with the parent's.
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const palo2d::Color3B& parentColor) override;
    void disableCascadeOpacity() override;
    void disableCascadeColor() override;
    void updateColor() override;

    const kelvstl::vector<BoneNode*>& getChildBones() const { return mChildBones; }
    SkeletonNode* getRootSkeleton() const { return mRootSkeleton; }
    static void setRootSkeleton(BoneNode* bone, SkeletonNode* skeleton) { bone->mRootSkeleton = skeleton; }

    void addSkin(palo2d::Node* skin, bool display);
    void addSkin(palo2d::Node* skin, bool display, bool hideOthers);
    void displaySkin(palo2d::Node* skin, bool hideOthers);
    void displaySkin(const kelvstl::string& name, bool hideOthers);
    kelvstl::vector<palo2d::Node*> getVisibleSkins() const;
    const kelvstl::vector<palo2d::Node*>& getSkins() const { return mSkins; }

    void setBlendFunc(const palo2d::BlendFunc& blendFunc) override;
    const palo2d::BlendFunc& getBlendFunc() const override { return mBlendFunc; }
    void setDebugDrawEnabled(bool enabled) { mDebugDrawEnabled = enabled; }
    bool isDebugDrawEnabled() const { return mDebugDrawEnabled; }
    // Stored truncated to whole points.
    void setDebugDrawLength(float length);
    float getDebugDrawLength() const { return static_cast<float>(mDebugDrawLength); }
    void setDebugDrawWidth(float width);
    float getDebugDrawWidth() const { return static_cast<float>(mDebugDrawWidth); }
    void setDebugDrawColor(const palo2d::Color4F& color);
    palo2d::Color4F getDebugDrawColor() const { return mDebugDrawColor; }

    // The union of the visible skins' boxes in the bone's space; zero without one.
    palo2d::Rect getVisibleSkinsRect() const;
    // Every bone below this one, visible or not: a depth-first walk that takes the last child
    // first.
    kelvstl::vector<BoneNode*> getAllSubBones() const;

protected:
    BoneNode() = default;

    void registerChild(palo2d::Node* child);
    void unregisterChild(palo2d::Node* child);
    void addChildBone(BoneNode* bone);
    void removeChildBone(BoneNode* bone);
    void addSkinToList(palo2d::Node* skin);
    void removeSkinFromList(palo2d::Node* skin);
    virtual void updateVertices();
    virtual void onDraw(const palo2d::Mat4& transform, uint32_t flags);
    // Called on a skeleton: adds the bone's rack to the skeleton's batch.
    void batchBoneDraw(BoneNode* bone);
    // Called on a skeleton: visits the bone's skins with the bone's transform.
    void visitSkins(palo2d::Renderer* renderer, BoneNode* bone) const;
    // The rack's corners after the transform, divided by w.
    void transformRack(const palo2d::Mat4& transform, palo2d::Vec3* out) const;
    void markGeometryChanged();

    palo2d::CustomCommand mDrawCommand;
    palo2d::BlendFunc mBlendFunc{0x302, 0x303};
    bool mDebugDrawEnabled = false;
    palo2d::Color4F mDebugDrawColor{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t mDebugDrawLength = 0;
    int32_t mDebugDrawWidth = 0;
    // Retained by the lists, besides the node's child list.
    kelvstl::vector<BoneNode*> mChildBones;
    kelvstl::vector<palo2d::Node*> mSkins;
    // Not retained.
    SkeletonNode* mRootSkeleton = nullptr;
    palo2d::Vec2 mRackVertices[4];
    palo2d::Color4F mRackColors[4];
    palo2d::Vec3 mRackWorldVertices[4];
};

} // namespace palostudio::timeline
