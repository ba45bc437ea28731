/*
 * Builds a skeletal figure from registered armature and animation data, poses it, measures it and
 * draws it. Creation runs through initWithName(), which makes bones parent first, copies the
 * opening frame of the first movement into them, then updates once so the bounds can be measured.
 * The map of bones by name and the list of root bones each hold their own reference, and adding,
 * removing and reparenting must keep both in step. Each frame the animation advances first and the
 * root bones follow; drawing then walks the node's children, where bones sit whatever their parent
 * bone is.
 */
#include "palo/armature/Armature.h"

#include "palo/armature/ArmatureAnimation.h"
#include "palo/armature/ArmatureData.h"
#include "palo/armature/ArmatureDataManager.h"
#include "palo/armature/Bone.h"
#include "palo/armature/ColliderDetector.h"
#include "palo/armature/DisplayManager.h"
#include "palo/armature/Skin.h"
#include "palo/runtime/AffineTransform.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/DrawNode.h"

#include <algorithm>
#include <new>

namespace palostudio {

namespace {
const char* const kNewArmatureName = "new_armature";
} // namespace

Armature* Armature::create() { return create(""); }

Armature* Armature::create(const kelvstl::string& name) { return create(name, nullptr); }

Armature* Armature::create(const kelvstl::string& name, Bone* parentBone) {
    Armature* armature = new (std::nothrow) Armature();
    if (armature == nullptr) return nullptr;
    // A failed initialisation is undone with a plain delete, because the object reaches the
    // autorelease pool only after it succeeds.
    if (!armature->initWithParentBone(name, parentBone)) {
        delete armature;
        return nullptr;
    }
    armature->autorelease();
    return armature;
}

Armature::~Armature() {
    clearBones();
    if (mAnimation != nullptr) mAnimation->release();
}

// Swaps both containers into locals before releasing anything, so code that runs while a bone is
// destroyed finds them already empty. A root bone is released twice here, once for the map and
// once for the root list; other bones once.
void Armature::clearBones() {
    kelvstl::map<kelvstl::string, Bone*> bones;
    bones.swap(mBones);
    for (auto& entry : bones) entry.second->release();
    kelvstl::vector<Bone*> roots;
    roots.swap(mRootBones);
    for (Bone* bone : roots) bone->release();
}

// The parent bone is stored first because the bones created by initWithName() are handed this
// armature while it runs.
bool Armature::initWithParentBone(const kelvstl::string& name, Bone* parentBone) {
    mParentBone = parentBone;
    return initWithName(name);
}

// Can run again on an armature already in use: children, animation and bones of the earlier set-up
// are dropped before new ones are made. An empty name registers blank data under a fixed name and
// succeeds with no bones; any other name must already be known to the data manager.
bool Armature::initWithName(const kelvstl::string& name) {
    removeAllChildren();
    if (mAnimation != nullptr) mAnimation->release();
    mAnimation = new ArmatureAnimation();
    mAnimation->init(this);
    clearBones();
    mBlendFunc = palo2d::BlendFunc::ALPHA_PREMULTIPLIED;
    setName(name);

    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    if (name.empty()) {
        setName(kNewArmatureName);
        auto* armatureData = new ArmatureData();
        armatureData->name = kNewArmatureName;
        mArmatureData = armatureData;
        auto* animationData = new AnimationData();
        animationData->name = kNewArmatureName;
        manager->addArmatureData(kNewArmatureName, armatureData, "");
        manager->addAnimationData(kNewArmatureName, animationData, "");
        // Gives up the creation references only after both records are registered. mArmatureData
        // and the animation go on using them without a retain here, so they rely on the manager to
        // keep them.
        armatureData->release();
        animationData->release();
        mAnimation->setAnimationData(animationData);
    } else {
        // An armature without its description, or without movements, has nothing to build or
        // play: the initialisation fails instead of reading absent records.
        AnimationData* animationData = manager->getAnimationData(name);
        ArmatureData* armatureData = manager->getArmatureData(name);
        if (animationData == nullptr || armatureData == nullptr || animationData->getMovementNames().empty()) {
            return false;
        }
        mAnimation->setAnimationData(animationData);
        mArmatureData = armatureData;
        MovementData* firstMovement = animationData->getMovement(animationData->getMovementNames().front());
        for (const auto& entry : armatureData->getBones()) {
            Bone* bone = createBone(entry.first);
            // A bone without a first frame in this movement stays in the figure but keeps the
            // hidden display that createBone() gave it.
            if (bone == nullptr || firstMovement == nullptr) continue;
            MovementBoneData* movementBone = firstMovement->getMovementBoneData(bone->getName());
            if (movementBone == nullptr || movementBone->getFrames().empty()) continue;
            FrameData* frame = movementBone->getFrameData(0);
            if (frame == nullptr) continue;
            bone->getTweenData()->copy(frame);
            bone->changeDisplayWithIndex(frame->displayIndex, false);
        }
        // The zero-length update applies the copied frames to the bones; updateOffsetPoint() needs
        // that pose, as it measures the displays.
        update(0.0f);
        updateOffsetPoint();
    }
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// Returns the bone of that name, creating it and its ancestors when needed, or null if the
// description has no such bone. If "arm" with parent "body" comes up first, the recursion makes
// "body", and the later call for "body" gets the existing bone. A bone naming itself as parent is
// treated as a root, which stops endless recursion.
Bone* Armature::createBone(const kelvstl::string& name) {
    if (Bone* existing = getBone(name)) return existing;
    BoneData* boneData = mArmatureData->getBoneData(name);
    if (boneData == nullptr) return nullptr;
    Bone* bone = nullptr;
    // A bone whose parent is missing from the description becomes a root bone.
    if (!boneData->parentName.empty() && mArmatureData->getBoneData(boneData->parentName) != nullptr &&
        boneData->parentName != name) {
        createBone(boneData->parentName);
        bone = Bone::create(name);
        if (bone == nullptr) return nullptr;
        addBone(bone, boneData->parentName);
    } else {
        bone = Bone::create(name);
        if (bone == nullptr) return nullptr;
        addBone(bone, "");
    }
    bone->setBoneData(boneData);
    // Index -1 leaves the bone showing nothing until a frame or a caller picks a display.
    bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
    return bone;
}

// Registers the bone under its name and attaches it to the parent bone, or to the root list when
// the parent name is empty or unknown. The parent must therefore be added before its children.
void Armature::addBone(Bone* bone, const kelvstl::string& parentName) {
    if (bone == nullptr) return;
    Bone* parent = parentName.empty() ? nullptr : getBone(parentName);
    if (parent != nullptr) {
        parent->addChildBone(bone);
    } else {
        bone->retain();
        mRootBones.push_back(bone);
    }
    bone->setArmature(this);
    // This reference belongs to the map. It is taken before the old entry is released, so adding
    // the same bone again cannot free it midway.
    bone->retain();
    auto found = mBones.find(bone->getName());
    if (found != mBones.end()) {
        Bone* old = found->second;
        mBones.erase(found);
        old->release();
    }
    mBones.emplace(bone->getName(), bone);
    addChildWithZ(bone, bone->getLocalZOrder());
}

Bone* Armature::getBone(const kelvstl::string& name) const {
    const auto found = mBones.find(name);
    return found == mBones.end() ? nullptr : found->second;
}

void Armature::removeBone(Bone* bone, bool recursive) {
    if (bone == nullptr) return;
    // Holds the bone through the whole removal, since the releases below may drop the last other
    // reference; the matching release is the final statement.
    bone->retain();
    bone->setArmature(nullptr);
    bone->removeFromParentBone(recursive);
    auto root = std::find(mRootBones.begin(), mRootBones.end(), bone);
    if (root != mRootBones.end()) {
        mRootBones.erase(root);
        bone->release();
    }
    auto found = mBones.find(bone->getName());
    // The name may by now belong to a different bone that replaced this one, so the entry goes
    // only if it is this very bone.
    if (found != mBones.end() && found->second == bone) {
        mBones.erase(found);
        bone->release();
    }
    removeChild(bone, true);
    bone->release();
}

// Detaches the bone from its old parent, then attaches it to the named one. The name map is
// untouched, so lookups by name still find the bone.
void Armature::changeBoneParent(Bone* bone, const kelvstl::string& parentName) {
    if (bone == nullptr) return;
    if (Bone* oldParent = bone->getParentBone()) {
        auto& siblings = oldParent->getChildren();
        auto found = std::find(siblings.begin(), siblings.end(), static_cast<palo2d::Node*>(bone));
        if (found != siblings.end()) {
            siblings.erase(found);
            bone->release();
        }
        bone->setParentBone(nullptr);
    }
    if (parentName.empty()) return;
    Bone* parent = getBone(parentName);
    if (parent != nullptr) {
        parent->addChildBone(bone);
        // update() calls the bones in the root list directly, so a bone that now hangs under a
        // parent has to leave it, along with the reference that list held.
        auto root = std::find(mRootBones.begin(), mRootBones.end(), bone);
        if (root != mRootBones.end()) {
            mRootBones.erase(root);
            bone->release();
        }
    } else {
        bone->retain();
        mRootBones.push_back(bone);
    }
}

// Passes the armature to every bone again, after mParentBone has changed, so whatever
// setArmature() reads from here is the new value.
void Armature::setParentBone(Bone* parentBone) {
    mParentBone = parentBone;
    for (auto& entry : mBones) entry.second->setArmature(this);
}

// The animation goes first so bones work from the current frame's values. The changed flag is
// cleared last, which keeps it readable for the bones during the pass.
void Armature::update(float dt) {
    mAnimation->update(dt);
    for (Bone* bone : mRootBones) bone->update(dt);
    mArmatureTransformChanged = false;
}

const palo2d::Mat4& Armature::getNodeToParentTransform() const {
    // Recorded before the base class recomputes the matrix, because the stale mark may be gone
    // afterwards. The flag then stays up until the end of the next update().
    if (mTransformStale) mArmatureTransformChanged = true;
    return Node::getNodeToParentTransform();
}

void Armature::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void Armature::onExit() {
    Node::onExit();
    unscheduleUpdate();
}

// Keeps two anchors in points: one shifted by the offset and one without it. With content 100 by
// 50, offset (40, 10) and anchor (0.4, 0.2), the unshifted one is (40, 10) and the shifted one (0,
// 0), so the pivot stays at the figure's own origin.
void Armature::setAnchorPoint(const palo2d::Vec2& point) {
    if (point.equals(mAnchorPoint)) return;
    mAnchorPoint = point;
    mAnchorPointInPoints = palo2d::Vec2(mContentSize.width * point.x - mOffsetPoint.x,
                                        mContentSize.height * point.y - mOffsetPoint.y);
    mRealAnchorPointInPoints = palo2d::Vec2(mContentSize.width * point.x, mContentSize.height * point.y);
    markTransformDirty();
}

// Joins the display boxes of the bones and converts the result to the parent's space. Boxes (0, 0,
// 10, 10) and (20, 5, 10, 10) give (0, 0, 30, 15) before the transform.
palo2d::Rect Armature::getBoundingBox() const {
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    bool first = true;
    palo2d::Rect box;
    for (Node* child : mChildren) {
        auto* bone = dynamic_cast<Bone*>(child);
        if (bone == nullptr) continue;
        const palo2d::Rect r = bone->getDisplayManager()->getBoundingBox();
        // An empty box must not count, or it would stretch the result to the origin.
        if (r.equals(palo2d::Rect())) continue;
        // The first real box sets the limits outright; starting from the zeros above would always
        // include the origin.
        if (first) {
            minX = r.getMinX();
            minY = r.getMinY();
            maxX = r.getMaxX();
            maxY = r.getMaxY();
            first = false;
        } else {
            minX = std::min(minX, r.getMinX());
            minY = std::min(minY, r.getMinY());
            maxX = std::max(maxX, r.getMaxX());
            maxY = std::max(maxY, r.getMaxY());
        }
        box.setRect(minX, minY, maxX - minX, maxY - minY);
    }
    return palo2d::RectApplyTransform(box, getNodeToParentTransform());
}

void Armature::updateOffsetPoint() {
    const palo2d::Rect r = getBoundingBox();
    setContentSize(r.size);
    // Has to be set before setAnchorPoint(), which subtracts it. A box starting at (-40, -10)
    // gives the offset (40, 10).
    mOffsetPoint = palo2d::Vec2(-r.origin.x, -r.origin.y);
    // A box with no width or height keeps its earlier anchor, since the division below would have
    // a zero divisor.
    if (r.size.width != 0.0f && r.size.height != 0.0f) {
        setAnchorPoint(palo2d::Vec2(mOffsetPoint.x / r.size.width, mOffsetPoint.y / r.size.height));
    }
}

void Armature::visit(palo2d::Renderer* renderer, const palo2d::Mat4& parentTransform, uint32_t parentFlags) {
    if (!mVisible) return;
    // Brings mModelViewTransform up to date, so it must precede the matrix load and the draw that
    // use it.
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (!isVisitableByVisitingCamera()) return;
    if (mDirector != nullptr) {
        mDirector->pushMatrix(palo2d::Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        mDirector->loadMatrix(palo2d::Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, mModelViewTransform);
    }
    // draw() follows the order of mChildren, so the sort by Z has to come first.
    sortAllChildren();
    draw(renderer, mModelViewTransform, flags);
    if (mDirector != nullptr) mDirector->popMatrix(palo2d::Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void Armature::draw(palo2d::Renderer* renderer, const palo2d::Mat4& transform, uint32_t flags) {
    for (Node* child : mChildren) {
        auto* bone = dynamic_cast<Bone*>(child);
        if (bone == nullptr) {
            child->visit(renderer, transform, flags);
            continue;
        }
        palo2d::Node* node = bone->getDisplayRenderNode();
        if (node == nullptr) continue;
        switch (bone->getDisplayRenderNodeType()) {
        case DisplayData::kSprite: {
            auto* skin = static_cast<Skin*>(node);
            skin->updateTransform();
            const palo2d::BlendFunc& boneBlend = bone->getBlendFunc();
            // ALPHA_PREMULTIPLIED on a bone counts as no choice of its own: any other value wins
            // over the armature's. Otherwise the armature's blend applies, except that when it too
            // is ALPHA_PREMULTIPLIED and the texture's alpha is not premultiplied, the
            // non-premultiplied blend is used. An additive armature thus draws its default bones
            // additively.
            if (!(boneBlend == palo2d::BlendFunc::ALPHA_PREMULTIPLIED)) {
                skin->setBlendFunc(boneBlend);
            } else if (mBlendFunc == palo2d::BlendFunc::ALPHA_PREMULTIPLIED && skin->getTexture() != nullptr &&
                       !skin->getTexture()->hasPremultipliedAlpha()) {
                skin->setBlendFunc(palo2d::BlendFunc::ALPHA_NON_PREMULTIPLIED);
            } else {
                skin->setBlendFunc(mBlendFunc);
            }
            skin->draw(renderer, transform, flags);
            break;
        }
        case DisplayData::kArmature:
            // A nested armature is drawn directly with this one's transform and flags, bypassing
            // its visit().
            static_cast<Armature*>(node)->draw(renderer, transform, flags);
            break;
        default:
            node->visit(renderer, transform, flags);
            break;
        }
    }
}

void Armature::drawContour() {
    for (const auto& entry : mBones) {
        ColliderDetector* detector = entry.second->getColliderDetector();
        if (detector == nullptr) continue;
        for (ColliderBody* body : detector->getColliderBodyList()) {
            const auto& points = body->getCalculatedVertexList();
            if (points.empty()) continue;
            // drawPolyline() takes a pointer and a count, so the points are copied into one
            // contiguous array; the last argument closes the outline.
            const kelvstl::vector<palo2d::Vec2> copy(points.begin(), points.end());
            palo2d::DrawingPrimitives::drawPolyline(copy.data(), static_cast<unsigned int>(copy.size()), true);
        }
    }
}

} // namespace palostudio
