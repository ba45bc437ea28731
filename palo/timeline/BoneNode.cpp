/*
 * Files each child of a node as a child bone or a skin, and tells the skeleton when the bone tree,
 * a name, a Z order or a visibility changes. The add and remove overrides update these lists
 * beside the node's own child list. A bone outside a skeleton queues its rack for drawing from
 * visit; inside one, rack and skins go through batchBoneDraw and visitSkins, called on the
 * skeleton with the bone as argument. Both read the bone's model-view transform, so that must be
 * up to date first.
 */
#include "palo/timeline/BoneNode.h"

#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/AffineTransform.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/timeline/SkeletonNode.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <new>

namespace palostudio::timeline {

namespace {

// Stable, by local Z: skins of equal Z keep their list order.
template <typename Kind>
void SortBonePartsByZ(kelvstl::vector<Kind*>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const Kind* a, const Kind* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
}

bool IsZeroRect(const palo2d::Rect& rect) {
    return rect.origin.x == 0.0f && rect.origin.y == 0.0f && rect.size.width == 0.0f && rect.size.height == 0.0f;
}

} // namespace

BoneNode* BoneNode::create() {
    auto* bone = new (std::nothrow) BoneNode();
    if (!bone) return nullptr;
    if (!bone->init()) {
        delete bone;
        return nullptr;
    }
    bone->autorelease();
    return bone;
}

BoneNode::~BoneNode() {
    for (palo2d::Node* skin : mSkins) skin->release();
    for (BoneNode* bone : mChildBones) bone->release();
}

bool BoneNode::init() {
    mDebugDrawLength = 50;
    mDebugDrawWidth = 20;
    updateVertices();
    updateColor();
    // The program applies no matrix of its own to the corners, because transformRack has already
    // moved them on the CPU.
    setGLProgramState(
        palo2d::GLProgramState::getOrCreateWithGLProgramName(palo2d::GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP));
    return true;
}

void BoneNode::markGeometryChanged() {
    mContentSizeChanged = true;
    markTransformDirty();
}

void BoneNode::addChildWithTag(palo2d::Node* child, int localZOrder, int tag) {
    registerChild(child);
    Node::addChildWithTag(child, localZOrder, tag);
}

void BoneNode::addChildWithName(palo2d::Node* child, int localZOrder, const kelvstl::string& name) {
    registerChild(child);
    Node::addChildWithName(child, localZOrder, name);
}

void BoneNode::removeChild(palo2d::Node* child, bool cleanup) {
    if (!child || std::find(mChildren.begin(), mChildren.end(), child) == mChildren.end()) return;
    // The lists let go first, while the node's child list still holds the child, so dropping their
    // reference cannot destroy it before the base call uses it.
    unregisterChild(child);
    Node::removeChild(child, cleanup);
}

void BoneNode::removeAllChildrenWithCleanup(bool cleanup) {
    const kelvstl::vector<palo2d::Node*> children = mChildren;
    for (palo2d::Node* child : children) unregisterChild(child);
    Node::removeAllChildrenWithCleanup(cleanup);
}

void BoneNode::registerChild(palo2d::Node* child) {
    if (!child) return;
    // SkeletonNode derives from BoneNode, so a nested skeleton lands among the child bones, not
    // the skins. unregisterChild makes the same test and so looks in the list the child was put
    // in.
    if (auto* bone = dynamic_cast<BoneNode*>(child)) {
        addChildBone(bone);
    } else {
        addSkinToList(child);
    }
}

void BoneNode::unregisterChild(palo2d::Node* child) {
    if (!child) return;
    if (auto* bone = dynamic_cast<BoneNode*>(child)) {
        removeChildBone(bone);
    } else {
        removeSkinFromList(child);
    }
}

// The bone is listed even while this one has no skeleton. Its subtree is then registered when an
// ancestor joins one through this method, since the whole subtree is walked.
void BoneNode::addChildBone(BoneNode* bone) {
    bone->retain();
    mChildBones.push_back(bone);
    SkeletonNode* root = mRootSkeleton;
    if (!root) return;
    // A nested skeleton, or a bone that already has a skeleton, is not registered with this root;
    // the root's bones are only marked stale.
    if (dynamic_cast<SkeletonNode*>(bone) || bone->mRootSkeleton) {
        root->markBonesStale();
        return;
    }
    kelvstl::vector<BoneNode*> joining = bone->getAllSubBones();
    joining.push_back(bone);
    for (BoneNode* sub : joining) {
        sub->mRootSkeleton = root;
        if (root->registerBone(sub)) root->markBonesStale();
    }
}

void BoneNode::removeChildBone(BoneNode* bone) {
    if (SkeletonNode* root = mRootSkeleton) {
        if (dynamic_cast<SkeletonNode*>(bone)) {
            root->markBonesStale();
        } else {
            // The whole subtree leaves with the bone. Bones without a skeleton are skipped; the
            // others lose their pointer and are unregistered by their current name, which is why
            // setName has to report each change to the root.
            kelvstl::vector<BoneNode*> leaving = bone->getAllSubBones();
            leaving.push_back(bone);
            for (BoneNode* sub : leaving) {
                if (!sub->mRootSkeleton) continue;
                sub->mRootSkeleton = nullptr;
                if (root->unregisterBone(sub->getName())) root->markBonesStale();
            }
        }
    }
    auto found = std::find(mChildBones.begin(), mChildBones.end(), bone);
    if (found == mChildBones.end()) return;
    mChildBones.erase(found);
    bone->release();
}

void BoneNode::addSkinToList(palo2d::Node* skin) {
    skin->retain();
    mSkins.push_back(skin);
    if (auto* blending = dynamic_cast<palo2d::BlendProtocol*>(skin)) {
        if (!(blending->getBlendFunc() == mBlendFunc)) blending->setBlendFunc(mBlendFunc);
    }
}

void BoneNode::removeSkinFromList(palo2d::Node* skin) {
    auto found = std::find(mSkins.begin(), mSkins.end(), skin);
    if (found == mSkins.end()) return;
    mSkins.erase(found);
    skin->release();
}

kelvstl::vector<BoneNode*> BoneNode::getAllSubBones() const {
    kelvstl::vector<BoneNode*> result;
    kelvstl::vector<BoneNode*> stack(mChildBones.begin(), mChildBones.end());
    // With children A and B, where A has child C and B has child D, the stack starts as A, B and
    // the result is B, D, A, C. A bone comes before its own descendants, and bones under a nested
    // skeleton are included.
    while (!stack.empty()) {
        BoneNode* bone = stack.back();
        stack.pop_back();
        result.push_back(bone);
        stack.insert(stack.end(), bone->mChildBones.begin(), bone->mChildBones.end());
    }
    return result;
}

void BoneNode::addSkin(palo2d::Node* skin, bool display) { addSkin(skin, display, false); }

void BoneNode::addSkin(palo2d::Node* skin, bool display, bool hideOthers) {
    if (!skin) return;
    // Hiding comes before the add, so it does not touch a new skin, whose visibility is set last
    // from display. A BoneNode passed here is filed as a child bone, not as a skin.
    if (hideOthers) {
        for (palo2d::Node* other : mSkins) other->setVisible(false);
    }
    addChildWithName(skin, skin->getLocalZOrder(), skin->getName());
    skin->setVisible(display);
}

void BoneNode::displaySkin(palo2d::Node* skin, bool hideOthers) {
    for (palo2d::Node* each : mSkins) {
        if (hideOthers) {
            each->setVisible(each == skin);
        } else if (each == skin) {
            each->setVisible(true);
        }
    }
}

// Names need not be unique: every skin with the name is shown. With hideOthers and no match, all
// skins end up hidden.
void BoneNode::displaySkin(const kelvstl::string& name, bool hideOthers) {
    for (palo2d::Node* each : mSkins) {
        const bool named = each->getName() == name;
        if (hideOthers) {
            each->setVisible(named);
        } else if (named) {
            each->setVisible(true);
        }
    }
}

kelvstl::vector<palo2d::Node*> BoneNode::getVisibleSkins() const {
    kelvstl::vector<palo2d::Node*> visible;
    for (palo2d::Node* skin : mSkins) {
        if (skin->isVisible()) visible.push_back(skin);
    }
    return visible;
}

void BoneNode::setBlendFunc(const palo2d::BlendFunc& blendFunc) {
    // An equal pair stops here, so a skin whose pair was changed on its own keeps it until the
    // bone's pair changes.
    if (blendFunc == mBlendFunc) return;
    mBlendFunc = blendFunc;
    for (palo2d::Node* skin : mSkins) {
        if (auto* blending = dynamic_cast<palo2d::BlendProtocol*>(skin)) blending->setBlendFunc(blendFunc);
    }
}

void BoneNode::setDebugDrawLength(float length) {
    mDebugDrawLength = static_cast<int32_t>(length);
    updateVertices();
}

void BoneNode::setDebugDrawWidth(float width) {
    mDebugDrawWidth = static_cast<int32_t>(width);
    updateVertices();
}

void BoneNode::setDebugDrawColor(const palo2d::Color4F& color) {
    mDebugDrawColor = color;
    updateColor();
}

// With length 50, width 20 and the anchor at (0, 0), the corners are (5, -10), (0, 0), (5, 10) and
// (50, 0): the widest part lies a tenth of the way along and the tip at full length. Their order
// matters to onDraw, which draws them as a triangle fan.
void BoneNode::updateVertices() {
    const float length = static_cast<float>(mDebugDrawLength);
    const float width = static_cast<float>(mDebugDrawWidth);
    const palo2d::Vec2& anchor = mAnchorPointInPoints;
    mRackVertices[0] = palo2d::Vec2(anchor.x + 0.1f * length, anchor.y - 0.5f * width);
    mRackVertices[1] = palo2d::Vec2(anchor.x, anchor.y);
    mRackVertices[2] = palo2d::Vec2(anchor.x + 0.1f * length, anchor.y + 0.5f * width);
    mRackVertices[3] = palo2d::Vec2(anchor.x + length, anchor.y);
    markGeometryChanged();
}

void BoneNode::updateColor() {
    for (palo2d::Color4F& color : mRackColors) color = mDebugDrawColor;
    markGeometryChanged();
}

void BoneNode::setContentSize(const palo2d::Size& size) {
    // The base call comes first because updateVertices reads the anchor in points, which depends
    // on the content size.
    Node::setContentSize(size);
    updateVertices();
}

void BoneNode::setAnchorPoint(const palo2d::Vec2& point) {
    Node::setAnchorPoint(point);
    updateVertices();
}

void BoneNode::setVisible(bool visible) {
    if (visible == mVisible) return;
    Node::setVisible(visible);
    if (mRootSkeleton) mRootSkeleton->markBonesStale();
}

void BoneNode::setLocalZOrder(int z) {
    Node::setLocalZOrder(z);
    if (mRootSkeleton) mRootSkeleton->markBoneOrderStale();
}

void BoneNode::setName(const kelvstl::string& name) {
    // Copied before the base call overwrites the name, because renameBone needs both the old and
    // the new one.
    const kelvstl::string oldName = getName();
    Node::setName(name);
    if (mRootSkeleton) mRootSkeleton->renameBone(this, oldName, name);
}

void BoneNode::sortAllChildren() {
    // The skins are sorted before the base call, which clears the pending flag; the other way
    // round they would keep their old order.
    if (mReorderChildPending) SortBonePartsByZ(mSkins);
    Node::sortAllChildren();
}

void BoneNode::updateDisplayedOpacity(uint8_t) {
    if (!mCascadeOpacityEnabled) return;
    for (palo2d::Node* skin : mSkins) skin->updateDisplayedOpacity(mDisplayedOpacity);
}

void BoneNode::updateDisplayedColor(const palo2d::Color3B&) {
    if (!mCascadeColorEnabled) return;
    for (palo2d::Node* skin : mSkins) skin->updateDisplayedColor(mDisplayedColor);
}

void BoneNode::disableCascadeOpacity() {
    for (palo2d::Node* skin : mSkins) skin->updateDisplayedOpacity(255);
}

void BoneNode::disableCascadeColor() {
    for (palo2d::Node* skin : mSkins) skin->updateDisplayedColor(palo2d::Color3B(255, 255, 255));
}

void BoneNode::visit(palo2d::Renderer* renderer, const palo2d::Mat4& parentTransform, uint32_t parentFlags) {
    if (!mVisible) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (mDirector) {
        mDirector->pushMatrix(palo2d::Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        mDirector->loadMatrix(palo2d::Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, mModelViewTransform);
    }
    // Inside a skeleton the skeleton batches the rack and visits the skins itself.
    const bool drawRack = isVisitableByVisitingCamera() && mDebugDrawEnabled && !mRootSkeleton;
    const palo2d::Mat4 transform = mModelViewTransform;
    if (!mChildren.empty()) {
        // Sorting first lets one index split the children: with Z orders -2, -1, 0 and 3, two are
        // visited, the rack is drawn, then the other two are visited.
        sortAllChildren();
        size_t index = 0;
        for (; index < mChildren.size(); ++index) {
            palo2d::Node* child = mChildren[index];
            if (child->getLocalZOrder() >= 0) break;
            // Only skins are left out here, as visiting them would draw them twice; child bones
            // are still visited, which brings their transforms up to date.
            if (mRootSkeleton && std::find(mSkins.begin(), mSkins.end(), child) != mSkins.end()) continue;
            child->visit(renderer, transform, flags);
        }
        if (drawRack) draw(renderer, transform, flags);
        for (; index < mChildren.size(); ++index) {
            palo2d::Node* child = mChildren[index];
            if (mRootSkeleton && std::find(mSkins.begin(), mSkins.end(), child) != mSkins.end()) continue;
            child->visit(renderer, transform, flags);
        }
    } else if (drawRack) {
        draw(renderer, transform, flags);
    }
    if (mDirector) mDirector->popMatrix(palo2d::Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// out needs room for four corners. The division turns (2, 4, 0, 2) into (1, 2, 0); it is needed
// because only x, y and z are passed on.
void BoneNode::transformRack(const palo2d::Mat4& transform, palo2d::Vec3* out) const {
    for (int i = 0; i < 4; ++i) {
        palo2d::Vec4 corner(mRackVertices[i].x, mRackVertices[i].y, mPositionZ, 1.0f);
        palo2d::Vec4 moved;
        transform.transformVector(corner, &moved);
        out[i] = palo2d::Vec3(moved.x / moved.w, moved.y / moved.w, moved.z / moved.w);
    }
}

void BoneNode::draw(palo2d::Renderer* renderer, const palo2d::Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    mDrawCommand.init(mGlobalZOrder, transform, flags);
    // The function captures this, so the bone must stay alive until the renderer has run the
    // command. That happens after this method returns, which is why the corners can be filled
    // below, once the command is queued.
    mDrawCommand.func = [this, transform, flags] { onDraw(transform, flags); };
    renderer->addCommand(&mDrawCommand);
    transformRack(transform, mRackWorldVertices);
}

void BoneNode::onDraw(const palo2d::Mat4& transform, uint32_t) {
    namespace gl = Zazi::palo2dx;
    if (palo2d::GLProgram* program = getGLProgram()) {
        program->use();
        program->setBuiltinUniforms(transform);
    }
    palo2d::GL::enableVertexAttribs(palo2d::GL::VERTEX_ATTRIB_FLAG_POSITION | palo2d::GL::VERTEX_ATTRIB_FLAG_COLOR);
    // With no buffer bound, GL reads the two pointers below as addresses in client memory; with
    // one bound, it would take them as offsets into that buffer.
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl::glVertexAttribPointer(palo2d::GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, mRackWorldVertices);
    gl::glVertexAttribPointer(palo2d::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, mRackColors);
    palo2d::GL::blendFunc(mBlendFunc.src, mBlendFunc.dst);
    gl::glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    if (palo2d::Director* director = palo2d::Director::peekInstance()) {
        if (palo2d::Renderer* renderer = director->getRenderer()) {
            renderer->addDrawnBatches(1);
            renderer->addDrawnVertices(4);
        }
    }
}

void BoneNode::batchBoneDraw(BoneNode* bone) {
    // The cast is unchecked, so this may be called only on a SkeletonNode. The corners are
    // transformed here because bones with different transforms share one batch.
    auto* skeleton = static_cast<SkeletonNode*>(this);
    if (!bone->isVisitableByVisitingCamera()) return;
    palo2d::Vec3 corners[4];
    bone->transformRack(bone->getModelViewTransform(), corners);
    skeleton->appendRack(corners, bone->mRackColors);
}

void BoneNode::visitSkins(palo2d::Renderer* renderer, BoneNode* bone) const {
    if (!bone->isVisible()) return;
    if (mDirector) {
        mDirector->pushMatrix(palo2d::Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        mDirector->loadMatrix(palo2d::Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, bone->getModelViewTransform());
    }
    if (!bone->mSkins.empty()) {
        bone->sortAllChildren();
        const palo2d::Mat4 transform = bone->getModelViewTransform();
        // The dirty flag makes each skin recompute its transform from the bone's, since the flags
        // of the bone's own visit are not at hand here.
        for (palo2d::Node* skin : bone->mSkins) skin->visit(renderer, transform, palo2d::Node::FLAGS_TRANSFORM_DIRTY);
    }
    if (mDirector) mDirector->popMatrix(palo2d::Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

palo2d::Rect BoneNode::getVisibleSkinsRect() const {
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    bool started = false;
    // When bone and skeleton both show racks, the union starts as a box from (0, 0) to (length,
    // width). With 50 by 20 and a skin box from (-10, -5) to (30, 40), the result has origin (-10,
    // -5) and size 60 by 45. Without a visible skin the result stays zero, rack or not.
    if (mDebugDrawEnabled && mRootSkeleton && mRootSkeleton->isDebugDrawEnabled()) {
        maxX = static_cast<float>(mDebugDrawLength);
        maxY = static_cast<float>(mDebugDrawWidth);
        started = true;
    }
    palo2d::Rect result;
    for (palo2d::Node* skin : mSkins) {
        const palo2d::Rect box = skin->getBoundingBox();
        if (!skin->isVisible() || IsZeroRect(box)) continue;
        if (!started) {
            minX = box.getMinX();
            minY = box.getMinY();
            maxX = box.getMaxX();
            maxY = box.getMaxY();
            started = true;
        } else {
            minX = std::min(minX, box.getMinX());
            minY = std::min(minY, box.getMinY());
            maxX = std::max(maxX, box.getMaxX());
            maxY = std::max(maxY, box.getMaxY());
        }
        result = palo2d::Rect(minX, minY, maxX - minX, maxY - minY);
    }
    return result;
}

palo2d::Rect BoneNode::getBoundingBox() const {
    return palo2d::RectApplyAffineTransform(getVisibleSkinsRect(), getNodeToParentAffineTransform());
}

} // namespace palostudio::timeline
