#pragma once
// The bone tree of a skinned model. A bone keeps its rest pose, a local matrix and a world
// matrix computed on demand. Animations leave weighted blend states on the bones they move; the
// bone folds every state left since its last update into one local matrix when its world matrix
// is next computed. Main thread only.
#include "palo/runtime/Mat4.h"
#include "palo/runtime/Quaternion.h"
#include "palo/runtime/Ref.h"
#include "palo/runtime/Vec3.h"
#include "runtime/kelvstl/containers.h"

namespace palo2d {

class NodeData;

class Bone3D : public Ref {
public:
    // One animation's contribution to a bone's pose.
    struct BoneBlendState {
        Vec3 localTranslate{0.0f, 0.0f, 0.0f};
        Quaternion localRot{0.0f, 0.0f, 0.0f, 1.0f};
        Vec3 localScale{1.0f, 1.0f, 1.0f};
        float weight = 1.0f;
        // The animation that left the state.
        const void* tag = nullptr;
    };

    // The world matrix in the skeleton's space, recomputed (parents first) when out of date.
    const Mat4& getWorldMat();
    // Overwrites the given channels and the weight of the state the tag left before, or adds one.
    void setAnimationValue(const float* trans, const float* rot, const float* scale, const void* tag, float weight);
    // Retains the bone unless it is a child already.
    void addChildBone(Bone3D* bone);
    Bone3D* getParentBone() const { return mParent; }
    // The local matrix becomes the rest pose here and in every descendant.
    void resetPose();
    void setWorldMatOutOfDate(bool outOfDate);
    // Computes the world matrix here, then in every descendant.
    void updateWorldMat();

    const kelvstl::string& getName() const { return mName; }
    const Mat4& getInverseBindPose() const { return mInvBindPose; }
    const Mat4& getRestPose() const { return mRestPose; }
    const Mat4& getLocalMat() const { return mLocal; }
    size_t getChildBoneCount() const { return mChildren.size(); }
    Bone3D* getChildBoneByIndex(size_t index) const { return index < mChildren.size() ? mChildren[index] : nullptr; }
    size_t getBlendStateCount() const { return mBlendStates.size(); }

protected:
    friend class Skeleton3D;
    explicit Bone3D(const kelvstl::string& name) : mName(name) {}
    ~Bone3D() override;

private:
    void updateLocalMat();

    kelvstl::string mName;
    Mat4 mInvBindPose;
    Mat4 mRestPose;
    Bone3D* mParent = nullptr;
    kelvstl::vector<Bone3D*> mChildren;
    bool mWorldOutOfDate = true;
    Mat4 mWorld;
    Mat4 mLocal;
    kelvstl::vector<BoneBlendState> mBlendStates;
};

class Skeleton3D : public Ref {
public:
    // The bones of the skeleton root records, each at its rest pose; autoreleased, null when
    // memory is short.
    static Skeleton3D* create(const kelvstl::vector<NodeData*>& skeletonData);

    // The first bone (children before their parents, roots in record order) of that name.
    Bone3D* getBoneByName(const kelvstl::string& name) const;
    // Every world matrix recomputed from the roots down, consuming the blend states.
    void updateBoneMatrix();

    size_t getBoneCount() const { return mBones.size(); }
    Bone3D* getBoneByIndex(size_t index) const { return index < mBones.size() ? mBones[index] : nullptr; }
    size_t getRootCount() const { return mRootBones.size(); }
    Bone3D* getRootBone(size_t index) const { return index < mRootBones.size() ? mRootBones[index] : nullptr; }

protected:
    Skeleton3D() = default;
    ~Skeleton3D() override;

private:
    Bone3D* createBone(const NodeData& node);

    kelvstl::vector<Bone3D*> mBones;
    kelvstl::vector<Bone3D*> mRootBones;
};

} // namespace palo2d
