/*
 * Turns the pose in mTweenData into a world record (mWorldInfo) and a matrix (mWorldTransform),
 * then refreshes the shown display and walks on to the child bones. The work hangs on
 * mTransformChanged: update takes it over from the parent, recomputes when it is set, and clears
 * it last. Child bones are retained in mChildren, while links to the parent bone and the armature
 * are plain pointers, so there is no ownership cycle between bones. initWithName must have run
 * before the other methods, since they use the tween and display manager without checking them.
 */
#include "palo/armature/Bone.h"

#include "palo/armature/Armature.h"
#include "palo/armature/ArmatureAnimation.h"
#include "palo/armature/ArmatureData.h"
#include "palo/armature/DisplayManager.h"
#include "palo/armature/TransformHelper.h"
#include "palo/armature/Tween.h"
#include "palo/runtime/AffineTransform.h"

#include <new>

namespace palostudio {

namespace {
constexpr float kDegreesToRadians = 0.017453292f;
// From this data version on, key frames are offsets from the bone's set-up pose.
constexpr float kOffsetFramesVersion = 0.3f;
} // namespace

Bone* Bone::create(const kelvstl::string& name) {
    Bone* bone = new (std::nothrow) Bone();
    if (bone == nullptr) return nullptr;
    if (!bone->initWithName(name)) {
        delete bone;
        return nullptr;
    }
    // The caller holds no reference of its own and must retain the bone, or add it to something
    // that does, to keep it.
    bone->autorelease();
    return bone;
}

Bone::~Bone() {
    // The child bones are node children only in name: drop their back links before the list goes.
    for (Node* child : mChildren) {
        if (auto* bone = dynamic_cast<Bone*>(child)) bone->mParentBone = nullptr;
    }
    delete mDisplayManager;
    // These objects are reference counted and may outlive the bone, unlike the display manager,
    // which is deleted outright. The null checks cover a bone that was never initialised.
    if (mTween != nullptr) mTween->release();
    if (mTweenData != nullptr) mTweenData->release();
    if (mWorldInfo != nullptr) mWorldInfo->release();
    if (mBoneData != nullptr) mBoneData->release();
    if (mChildArmature != nullptr) mChildArmature->release();
}

bool Bone::initWithName(const kelvstl::string& name) {
    // A second initialisation keeps what the first one made: the bone data may be shared with the
    // data manager.
    setName(name);
    if (mTweenData == nullptr) mTweenData = new FrameData();
    if (mTween == nullptr) {
        mTween = new Tween();
        mTween->init(this);
    }
    if (mDisplayManager == nullptr) {
        mDisplayManager = new DisplayManager();
        mDisplayManager->init(this);
    }
    if (mWorldInfo == nullptr) mWorldInfo = new BaseData();
    if (mBoneData == nullptr) mBoneData = new BoneData();
    return true;
}

void Bone::setBoneData(BoneData* boneData) {
    if (boneData == nullptr) return;
    // Setting the same data again leaves the reference count alone but still reapplies the name,
    // z-order and display list below, which picks up changes made inside the data.
    if (boneData != mBoneData) {
        boneData->retain();
        if (mBoneData != nullptr) mBoneData->release();
        mBoneData = boneData;
    }
    setName(boneData->name);
    setLocalZOrderInternal(boneData->zOrder);
    mDisplayManager->initDisplayList(boneData);
}

void Bone::setArmature(Armature* armature) {
    mArmature = armature;
    if (armature != nullptr) {
        mTween->setAnimation(armature->getAnimation());
        // Read once, at this call: an armature without data gives version 0, so its key frames
        // count as full poses and not as offsets. The armature's parent bone is copied in the same
        // way.
        mDataVersion = armature->getArmatureData() != nullptr ? armature->getArmatureData()->dataVersion : 0.0f;
        mArmatureParentBone = armature->getParentBone();
    } else {
        mArmatureParentBone = nullptr;
    }
}

void Bone::setChildArmature(Armature* armature) {
    if (armature == mChildArmature) return;
    // The back link is cleared while the old armature is still held, because the release below may
    // destroy it.
    if (armature == nullptr && mChildArmature != nullptr) mChildArmature->setParentBone(nullptr);
    if (armature != nullptr) armature->retain();
    if (mChildArmature != nullptr) mChildArmature->release();
    mChildArmature = armature;
}

void Bone::setLocalZOrder(int z) {
    // An unchanged value stops here, so updateZOrder can be called freely without making the node
    // reorder.
    if (z != getLocalZOrder()) Node::setLocalZOrder(z);
}

void Bone::setBlendFunc(const palo2d::BlendFunc& blendFunc) {
    if (blendFunc == mBlendFunc) return;
    mBlendFunc = blendFunc;
    mBlendChanged = true;
}

void Bone::addChildBone(Bone* child) {
    if (child == nullptr) return;
    if (mChildren.empty()) mChildren.reserve(4);
    for (Node* node : mChildren) {
        // A bone already in the list is neither retained nor listed a second time, so one
        // removeChildBone fully undoes any number of adds.
        if (node == child) return;
    }
    child->retain();
    mChildren.push_back(child);
    child->setParentBone(this);
}

void Bone::removeChildBone(Bone* child, bool recursive) {
    auto found = mChildren.end();
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it) {
        if (*it == child) found = it;
    }
    if (found == mChildren.end()) return;
    if (recursive) {
        // Works on a retained copy because each recursive call erases from child->mChildren and
        // releases the bone, which would upset a loop over the list itself. The iterator found
        // stays good, as the recursion changes the child's list and not this one.
        kelvstl::vector<Node*> grandchildren = child->mChildren;
        for (Node* node : grandchildren) node->retain();
        for (Node* node : grandchildren) {
            if (auto* bone = dynamic_cast<Bone*>(node)) child->removeChildBone(bone, true);
        }
        for (Node* node : grandchildren) node->release();
    }
    child->setParentBone(nullptr);
    child->getDisplayManager()->setCurrentDecorativeDisplay(nullptr);
    mChildren.erase(found);
    // Comes last: it may drop the final reference, and the steps above still use the child.
    child->release();
}

void Bone::removeFromParentBone(bool recursive) {
    if (mParentBone != nullptr) mParentBone->removeChildBone(this, recursive);
}

void Bone::update(float dt) {
    // Relies on the parent still having its flag set at this point, which holds because update
    // reaches the children before it clears the flag.
    if (mParentBone != nullptr && !mTransformChanged) mTransformChanged = mParentBone->isTransformChanged();
    if (mArmatureParentBone != nullptr && !mTransformChanged) {
        mTransformChanged = mArmatureParentBone->isTransformChanged();
    }
    if (mTransformChanged) {
        mWorldInfo->copy(mTweenData);
        if (mDataVersion >= kOffsetFramesVersion) {
            // Offset frames are combined with the set-up pose. Both scales rest at 1, so one is
            // taken off their sum: a frame scale of 1 on a set-up scale of 1.5 gives 2.5, then 1.5
            // again.
            TransformHelper::nodeConcat(*mWorldInfo, *mBoneData);
            mWorldInfo->scaleX -= 1.0f;
            mWorldInfo->scaleY -= 1.0f;
        }
        mWorldInfo->x += getPositionX();
        mWorldInfo->y += getPositionY();
        mWorldInfo->scaleX *= getScaleX();
        mWorldInfo->scaleY *= getScaleY();
        // Node rotation is in degrees and the pose in radians, and the two axes take it with
        // opposite signs: rotation skews of 90 add about 1.571 to skewX and take the same from
        // skewY.
        mWorldInfo->skewX = mWorldInfo->skewX + getSkewX() + getRotationSkewX() * kDegreesToRadians;
        mWorldInfo->skewY = mWorldInfo->skewY + getSkewY() - getRotationSkewY() * kDegreesToRadians;

        // A bone with no parent in its own armature hangs on the bone that shows that armature, if
        // there is one.
        Bone* parent = mParentBone != nullptr ? mParentBone : mArmatureParentBone;
        if (parent != nullptr) {
            const float* m = parent->mWorldTransform.m;
            const BaseData* parentInfo = parent->mWorldInfo;
            // Both coordinates are saved first because x is overwritten before y is computed. With
            // a parent at (10, 20) turned a quarter (m[0]=0, m[1]=1, m[4]=-1, m[5]=0), the point
            // (5, 0) becomes (10, 25); using the new x for y would give 30.
            const float x = mWorldInfo->x;
            const float y = mWorldInfo->y;
            mWorldInfo->x = m[0] * x + m[4] * y + parentInfo->x;
            mWorldInfo->y = m[1] * x + m[5] * y + parentInfo->y;
            mWorldInfo->scaleX *= parentInfo->scaleX;
            mWorldInfo->scaleY *= parentInfo->scaleY;
            mWorldInfo->skewX += parentInfo->skewX;
            mWorldInfo->skewY += parentInfo->skewY;
        }
        TransformHelper::nodeToMatrix(*mWorldInfo, mWorldTransform);
        if (mArmatureParentBone != nullptr && mArmature != nullptr) {
            // Only the matrix takes in the nested armature's own placement; mWorldInfo stays
            // without it.
            mWorldTransform = palo2d::TransformConcat(mWorldTransform, mArmature->getNodeToParentTransform());
        }
    }
    // A moved armature also calls for a refresh, even when the bone itself stayed still. The
    // display is updated every time, with this flag telling it whether its placement changed.
    const bool refresh = mTransformChanged || (mArmature != nullptr && mArmature->isArmatureTransformChanged());
    DisplayFactory::updateDisplay(this, dt, refresh);
    for (Node* child : mChildren) {
        if (auto* bone = dynamic_cast<Bone*>(child)) bone->update(dt);
    }
    // Cleared only after the children have read it; any earlier and they would keep their old
    // transforms.
    mTransformChanged = false;
}

palo2d::Mat4 Bone::getNodeToWorldTransform() const {
    // Without an armature the result is the matrix from the last update, as there is no outer
    // space to map it into.
    if (mArmature == nullptr) return mWorldTransform;
    return palo2d::TransformConcat(mWorldTransform, mArmature->getNodeToWorldTransform());
}

void Bone::updateZOrder() {
    // With offset frames, a frame value of 2 on a set-up value of 5 gives 7; with older data the
    // frame's 2 is used alone.
    const int z = mDataVersion >= kOffsetFramesVersion ? mTweenData->zOrder + mBoneData->zOrder : mTweenData->zOrder;
    setLocalZOrder(z);
}

void Bone::updateColor() {
    palo2d::Node* display = mDisplayManager->getDisplayRenderNode();
    if (display == nullptr) return;
    // The tint starts from the bone's own displayed colour and is written to the display, so
    // repeated calls do not darken it step by step. A tween value of 255 changes nothing; 200 with
    // a tween value of 128 gives 100.
    const palo2d::Color3B& shown = getDisplayedColor();
    display->setColor(palo2d::Color3B(static_cast<uint8_t>(shown.r * mTweenData->r / 255),
                                      static_cast<uint8_t>(shown.g * mTweenData->g / 255),
                                      static_cast<uint8_t>(shown.b * mTweenData->b / 255)));
    display->setOpacity(static_cast<uint8_t>(getDisplayedOpacity() * mTweenData->a / 255));
}

ColliderDetector* Bone::getColliderDetector() const {
    DecorativeDisplay* shown = mDisplayManager->getCurrentDecorativeDisplay();
    return shown != nullptr ? shown->getColliderDetector() : nullptr;
}

void Bone::changeDisplayWithIndex(int32_t index, bool force) { mDisplayManager->changeDisplayWithIndex(index, force); }

palo2d::Node* Bone::getDisplayRenderNode() const { return mDisplayManager->getDisplayRenderNode(); }

int32_t Bone::getDisplayRenderNodeType() const { return mDisplayManager->getDisplayRenderNodeType(); }

} // namespace palostudio
