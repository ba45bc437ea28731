/*
 * Builds a bone tree from node records and turns animation values into world matrices. Animations
 * first leave their values on the bones through setAnimationValue; updateBoneMatrix then marks
 * each tree out of date and walks it from the root, where every bone folds its waiting states into
 * its local matrix and multiplies that by its parent's world matrix. The out-of-date flag drives
 * this: while it is clear, the cached world matrix is returned and new states stay waiting.
 */
#include "palo/scene3d/Skeleton3D.h"

#include "palo/scene3d/Bundle3DData.h"

#include <algorithm>
#include <new>

namespace palo2d {

Bone3D::~Bone3D() {
    for (Bone3D* child : mChildren) child->release();
}

const Mat4& Bone3D::getWorldMat() {
    if (!mWorldOutOfDate) return mWorld;
    updateLocalMat();
    if (mParent) {
        // The parent is brought up to date by the same call, so asking for a single bone updates
        // its out-of-date ancestors first and consumes their blend states too.
        Mat4::multiply(mParent->getWorldMat(), mLocal, &mWorld);
    } else {
        mWorld = mLocal;
    }
    mWorldOutOfDate = false;
    return mWorld;
}

void Bone3D::updateLocalMat() {
    // With no new states the local matrix keeps its last value; it does not fall back to the rest
    // pose, which is what resetPose is for.
    if (mBlendStates.empty()) return;
    Vec3 translate(0.0f, 0.0f, 0.0f);
    Vec3 scale(0.0f, 0.0f, 0.0f);
    Quaternion quat(0.0f, 0.0f, 0.0f, 1.0f);
    float total = 0.0f;
    for (const BoneBlendState& state : mBlendStates) total += state.weight;
    if (total != 0.0f) {
        if (mBlendStates.size() == 1) {
            // A lone state is taken whole, whatever its non-zero weight: a weight of 0.3 still
            // gives the full pose.
            const BoneBlendState& only = mBlendStates[0];
            translate = only.localTranslate;
            scale = only.localScale;
            quat = only.localRot;
        } else {
            const Quaternion& first = mBlendStates[0].localRot;
            for (const BoneBlendState& state : mBlendStates) {
                // Weights count as shares of their total, so they need not add up to 1. Weights 1
                // and 3 become 0.25 and 0.75, and x translations of 0 and 8 blend to 6.
                float w = state.weight / total;
                translate.x += state.localTranslate.x * w;
                translate.y += state.localTranslate.y * w;
                translate.z += state.localTranslate.z * w;
                scale.x += state.localScale.x * w;
                scale.y += state.localScale.y * w;
                scale.z += state.localScale.z * w;
                // Rotations on opposite hemispheres would cancel: bring each to the first's side.
                const bool nonZero = quat.x != 0.0f || quat.y != 0.0f || quat.z != 0.0f || quat.w != 0.0f;
                const float dot = first.x * quat.x + first.y * quat.y + first.z * quat.z + first.w * quat.w;
                if (nonZero && dot < 0.0f) w = -w;
                quat = Quaternion(quat.x + state.localRot.x * w, quat.y + state.localRot.y * w,
                                  quat.z + state.localRot.z * w, quat.w + state.localRot.w * w);
            }
            quat.normalize();
        }
    }
    Mat4::createTranslation(translate, &mLocal);
    mLocal.rotate(quat);
    mLocal.scale(scale);
    // States serve one update only. An animation has to set its values again before the next one
    // to keep its share in the blend.
    mBlendStates.clear();
}

void Bone3D::setAnimationValue(const float* trans, const float* rot, const float* scale, const void* tag,
                               float weight) {
    for (BoneBlendState& state : mBlendStates) {
        // The tag identifies the animation, so setting values twice before an update replaces its
        // state and does not count it twice. A null channel keeps the value set earlier, while the
        // weight is always replaced.
        if (state.tag != tag) continue;
        if (trans) state.localTranslate = Vec3(trans[0], trans[1], trans[2]);
        if (rot) state.localRot = Quaternion(rot);
        if (scale) state.localScale = Vec3(scale[0], scale[1], scale[2]);
        state.weight = weight;
        return;
    }
    // Channels passed as null keep the defaults of a new state: no translation, no rotation and a
    // scale of 1.
    BoneBlendState state;
    if (trans) state.localTranslate = Vec3(trans[0], trans[1], trans[2]);
    if (rot) state.localRot = Quaternion(rot);
    if (scale) state.localScale = Vec3(scale[0], scale[1], scale[2]);
    state.weight = weight;
    state.tag = tag;
    mBlendStates.push_back(state);
}

void Bone3D::addChildBone(Bone3D* bone) {
    // A bone listed twice would be visited twice in every walk of the tree. The child's parent
    // pointer is not set here; createBone does that.
    if (!bone || std::find(mChildren.begin(), mChildren.end(), bone) != mChildren.end()) return;
    bone->retain();
    mChildren.push_back(bone);
}

void Bone3D::resetPose() {
    // Only local matrices change; a cached world matrix follows once it is marked out of date and
    // asked for again.
    mLocal = mRestPose;
    for (Bone3D* child : mChildren) child->resetPose();
}

void Bone3D::setWorldMatOutOfDate(bool outOfDate) {
    mWorldOutOfDate = outOfDate;
    // A descendant's world matrix is built on this one, so the flag has to reach the whole
    // subtree.
    for (Bone3D* child : mChildren) child->setWorldMatOutOfDate(outOfDate);
}

void Bone3D::updateWorldMat() {
    // Going parent first means each child finds its parent's matrix already current.
    getWorldMat();
    for (Bone3D* child : mChildren) child->updateWorldMat();
}

Skeleton3D* Skeleton3D::create(const kelvstl::vector<NodeData*>& skeletonData) {
    auto* skeleton = new (std::nothrow) Skeleton3D();
    if (!skeleton) return nullptr;
    skeleton->autorelease();
    for (const NodeData* root : skeletonData) {
        if (!root) continue;
        Bone3D* bone = skeleton->createBone(*root);
        if (!bone) return nullptr;
        // createBone stores only rest poses, so the local matrices are filled here, once the whole
        // tree below the root exists.
        bone->resetPose();
        bone->retain();
        skeleton->mRootBones.push_back(bone);
    }
    return skeleton;
}

Bone3D* Skeleton3D::createBone(const NodeData& node) {
    auto* bone = new (std::nothrow) Bone3D(node.id);
    if (!bone) return nullptr;
    bone->autorelease();
    for (const NodeData* childData : node.children) {
        if (!childData) continue;
        Bone3D* child = createBone(*childData);
        if (!child) return nullptr;
        bone->addChildBone(child);
        // A plain pointer, since the parent already retains the child and a reference back would
        // form a cycle.
        child->mParent = bone;
    }
    bone->retain();
    // Children were added during the recursion above, so a root A with children B and C is stored
    // as B, C, A.
    mBones.push_back(bone);
    bone->mRestPose = node.transform;
    return bone;
}

Skeleton3D::~Skeleton3D() {
    for (Bone3D* bone : mBones) bone->release();
    // Roots are in both lists and were retained for each, so they are released twice.
    for (Bone3D* root : mRootBones) root->release();
}

Bone3D* Skeleton3D::getBoneByName(const kelvstl::string& name) const {
    for (Bone3D* bone : mBones) {
        if (bone->getName() == name) return bone;
    }
    return nullptr;
}

void Skeleton3D::updateBoneMatrix() {
    for (Bone3D* root : mRootBones) {
        // Marking comes first because updateWorldMat skips the work for any bone whose matrix
        // still counts as current.
        root->setWorldMatOutOfDate(true);
        root->updateWorldMat();
    }
}

} // namespace palo2d
