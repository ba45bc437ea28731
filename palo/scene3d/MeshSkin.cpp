/*
 * Resolves bone names to a skeleton's bones once, at creation, and addresses them by list position
 * afterwards. That position also selects a bone's inverse bind pose and its three palette rows, so
 * the lists must keep one order. Building the palette asks each bone for its world matrix, which
 * may bring that bone up to date on the way.
 */
#include "palo/scene3d/MeshSkin.h"

#include "palo/runtime/Configuration.h"
#include "palo/scene3d/Skeleton3D.h"

#include <new>

namespace palo2d {

MeshSkin* MeshSkin::create(Skeleton3D* skeleton, const kelvstl::vector<kelvstl::string>& boneNames,
                           const kelvstl::vector<Mat4>& invBindPose) {
    if (!skeleton) return nullptr;
    // Every name is resolved before the skin is made, so a refusal has no references to give back.
    kelvstl::vector<Bone3D*> bones;
    for (const kelvstl::string& name : boneNames) {
        Bone3D* bone = skeleton->getBoneByName(name);
        if (!bone) {
            log("MeshSkin: the skeleton has no bone \"%s\"; the skin is refused", name.c_str());
            return nullptr;
        }
        bones.push_back(bone);
    }
    auto* skin = new (std::nothrow) MeshSkin();
    if (!skin) return nullptr;
    skin->autorelease();
    skin->mSkeleton = skeleton;
    skeleton->retain();
    for (Bone3D* bone : bones) {
        bone->retain();
        skin->mSkinBones.push_back(bone);
    }
    skin->mInvBindPoses = invBindPose;
    return skin;
}

MeshSkin::~MeshSkin() {
    for (Bone3D* bone : mSkinBones) bone->release();
    if (mSkeleton) mSkeleton->release();
}

Bone3D* MeshSkin::getBoneByName(const kelvstl::string& name) const {
    for (Bone3D* bone : mSkinBones) {
        if (bone->getName() == name) return bone;
    }
    return nullptr;
}

int MeshSkin::getBoneIndex(const Bone3D* bone) const {
    for (size_t i = 0; i < mSkinBones.size(); ++i) {
        if (mSkinBones[i] == bone) return static_cast<int>(i);
    }
    return -1;
}

const Mat4& MeshSkin::getInvBindPose(const Bone3D* bone) const {
    const int index = getBoneIndex(bone);
    if (index < 0 || static_cast<size_t>(index) >= mInvBindPoses.size()) return Mat4::IDENTITY;
    return mInvBindPoses[static_cast<size_t>(index)];
}

const Vec4* MeshSkin::getMatrixPalette() {
    // The bone list is fixed after create, so this size stays right: 2 bones give 6 rows, with
    // bone 1 in rows 3 to 5. Later calls overwrite the rows in place.
    if (mMatrixPalette.empty()) mMatrixPalette.resize(mSkinBones.size() * 3);
    for (size_t i = 0; i < mSkinBones.size(); ++i) {
        Mat4 m;
        const Mat4& inverse = i < mInvBindPoses.size() ? mInvBindPoses[i] : Mat4::IDENTITY;
        Mat4::multiply(mSkinBones[i]->getWorldMat(), inverse, &m);
        // Mat4 stores its columns one after another, so a row takes every fourth element.
        mMatrixPalette[3 * i] = Vec4(m.m[0], m.m[4], m.m[8], m.m[12]);
        mMatrixPalette[3 * i + 1] = Vec4(m.m[1], m.m[5], m.m[9], m.m[13]);
        mMatrixPalette[3 * i + 2] = Vec4(m.m[2], m.m[6], m.m[10], m.m[14]);
    }
    return mMatrixPalette.data();
}

} // namespace palo2d
