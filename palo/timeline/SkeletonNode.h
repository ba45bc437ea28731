#pragma once
// The root of a timeline bone tree, itself a bone: it knows every bone below it by name, keeps
// the visible bones in one list ordered by local Z, draws all their skins in that order after the
// tree has been visited (so the skins of different branches interleave by Z), and draws all
// racks as one render command, one draw call, beside its own cross-shaped rack.
#include "palo/timeline/BoneNode.h"

namespace palostudio::timeline {

class SkeletonNode : public BoneNode {
public:
    // Autoreleased; null when it cannot be made.
    static SkeletonNode* create();

    // Leaves every bone of the map without a root skeleton.
    ~SkeletonNode() override;

    bool init() override;
    void draw(palo2d::Renderer* renderer, const palo2d::Mat4& transform, uint32_t flags) override;
    void visit(palo2d::Renderer* renderer, const palo2d::Mat4& parentTransform, uint32_t parentFlags) override;
    palo2d::Rect getBoundingBox() const override;
    void updateColor() override;

    // The bone registered under the name; null when none.
    BoneNode* getBoneNode(const kelvstl::string& name) const;
    // The visible bones in drawing order, brought up to date.
    const kelvstl::vector<BoneNode*>& getOrderedBones();

protected:
    SkeletonNode() = default;

    void updateVertices() override;
    void onDraw(const palo2d::Mat4& transform, uint32_t flags) override;

private:
    friend class BoneNode;

    void updateOrderedBones();
    void rebuildOrderedBones();
    void batchDrawAllSubBones(const palo2d::Mat4& transform);
    // What bones report: a bone entered or left, or changed its visibility or Z order.
    void markBonesStale() { mBoneListStale = mBoneOrderStale = true; }
    void markBoneOrderStale() { mBoneOrderStale = true; }
    // True when the name was free and the bone is now in the map.
    bool registerBone(BoneNode* bone);
    // True when the name had a bone.
    bool unregisterBone(const kelvstl::string& name);
    // Moves the bone's own entry only: a bone kept out of the map by a taken name must not carry
    // off the entry of the bone that holds the name.
    void renameBone(BoneNode* bone, const kelvstl::string& oldName, const kelvstl::string& newName);
    void appendRack(const palo2d::Vec3* corners, const palo2d::Color4F* colors);

    // Each entry retained.
    kelvstl::map<kelvstl::string, BoneNode*> mBoneMap;
    palo2d::Vec2 mCrossVertices[8];
    palo2d::Color4F mCrossColors[8];
    palo2d::Vec3 mCrossWorldVertices[8];
    // Each entry retained.
    kelvstl::vector<BoneNode*> mOrderedBones;
    bool mBoneListStale = true;
    bool mBoneOrderStale = true;
    // Grown with spare room, never shrunk: reused frame after frame.
    kelvstl::vector<palo2d::Vec3> mBatchedVertices;
    kelvstl::vector<palo2d::Color4F> mBatchedColors;
    int32_t mBatchedVertexCount = 0;
    palo2d::CustomCommand mBatchCommand;
};

} // namespace palostudio::timeline
