#pragma once
// Binds a skinned mesh to bones of its sprite's skeleton and builds the bone matrix palette the
// skinning shaders read: three rows of (bone world x inverse bind pose) per skin bone, in the
// order of the vertices' bone indices. Main thread only.
#include "palo/runtime/Mat4.h"
#include "palo/runtime/Ref.h"
#include "palo/runtime/Vec4.h"
#include "runtime/kelvstl/containers.h"

namespace palo2d {

class Bone3D;
class Skeleton3D;

class MeshSkin : public Ref {
public:
    // The bones of those names with their inverse bind poses, autoreleased. Null when the
    // skeleton lacks a name: skipping it would shift every later bone against the vertices'
    // bone indices. Also null without a skeleton or when memory is short.
    static MeshSkin* create(Skeleton3D* skeleton, const kelvstl::vector<kelvstl::string>& boneNames,
                            const kelvstl::vector<Mat4>& invBindPose);

    size_t getBoneCount() const { return mSkinBones.size(); }
    Bone3D* getBoneByIndex(size_t index) const { return index < mSkinBones.size() ? mSkinBones[index] : nullptr; }
    Bone3D* getBoneByName(const kelvstl::string& name) const;
    // -1 for a bone outside the skin.
    int getBoneIndex(const Bone3D* bone) const;
    // The identity for a bone outside the skin or without a pose.
    const Mat4& getInvBindPose(const Bone3D* bone) const;
    // Rows 3i, 3i+1 and 3i+2 hold the first three rows of bone i's world matrix times its
    // inverse bind pose. The array is made once, at the first call, and stays in place: queued
    // draws read it by address later in the frame.
    const Vec4* getMatrixPalette();
    int getMatrixPaletteSize() const { return static_cast<int>(mSkinBones.size() * 3); }
    Skeleton3D* getSkeleton() const { return mSkeleton; }

protected:
    MeshSkin() = default;
    ~MeshSkin() override;

private:
    kelvstl::vector<Bone3D*> mSkinBones;
    kelvstl::vector<Mat4> mInvBindPoses;
    Skeleton3D* mSkeleton = nullptr;
    kelvstl::vector<Vec4> mMatrixPalette;
};

} // namespace palo2d
