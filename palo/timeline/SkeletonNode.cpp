/*
 * Keeps a skeleton's bones by name, draws their skins in one z order across the tree, and can add
 * a debug picture. The name map and the flat list of visible bones each hold their own references.
 * Stale flags decide when the list is rebuilt or sorted, and it is refreshed before it is walked
 * for drawing. visit handles the children, then the skins, and with debug drawing on queues two
 * commands whose callbacks make the GL calls. Those callbacks read member arrays, so the skeleton
 * has to outlive them.
 */
#include "palo/timeline/SkeletonNode.h"

#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/AffineTransform.h"
#include "palo/runtime/DisplayLinkDirector.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <new>

namespace palostudio::timeline {

namespace {

// All four numbers must be exactly zero, so an empty rectangle placed away from the origin does
// not match.
bool IsZeroSkeletonRect(const palo2d::Rect& rect) {
    return rect.origin.x == 0.0f && rect.origin.y == 0.0f && rect.size.width == 0.0f && rect.size.height == 0.0f;
}

// Adds one batch per call, however many glDrawArrays calls the caller made.
void CountSkeletonDraw(size_t vertices) {
    palo2d::Director* director = palo2d::Director::peekInstance();
    palo2d::Renderer* renderer = director ? director->getRenderer() : nullptr;
    if (!renderer) return;
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(vertices);
}

} // namespace

SkeletonNode* SkeletonNode::create() {
    auto* skeleton = new (std::nothrow) SkeletonNode();
    if (!skeleton) return nullptr;
    if (!skeleton->init()) {
        // The object is not in the autorelease pool yet, so it is deleted directly.
        delete skeleton;
        return nullptr;
    }
    skeleton->autorelease();
    return skeleton;
}

// Root links are cleared first, while the map still holds the bones, because a bone retained
// elsewhere can outlive the skeleton and would keep a dangling pointer. A bone in both the list
// and the map is released twice, once for each reference.
SkeletonNode::~SkeletonNode() {
    for (auto& entry : mBoneMap) setRootSkeleton(entry.second, nullptr);
    for (BoneNode* bone : mOrderedBones) bone->release();
    for (auto& entry : mBoneMap) entry.second->release();
}

bool SkeletonNode::init() {
    mDebugDrawLength = 20;
    mDebugDrawWidth = 20;
    updateVertices();
    // The cross takes the debug colour from the start, like a bone's rack, rather than staying
    // transparent until the colour is first set.
    updateColor();
    setGLProgramState(
        palo2d::GLProgramState::getOrCreateWithGLProgramName(palo2d::GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP));
    mRootSkeleton = this;
    return true;
}

// Builds a cross from two thin diamonds around the anchor. With length and width 20 and the anchor
// at (0, 0), vertices 0 to 3 are (0, -10), (2.5, 0), (-2.5, 0), (0, 10), and 4 to 7 are (0, -2.5),
// (-10, 0), (10, 0), (0, 2.5). onDraw draws each four as a triangle strip, so their order matters.
void SkeletonNode::updateVertices() {
    const float length = static_cast<float>(mDebugDrawLength);
    const float width = static_cast<float>(mDebugDrawWidth);
    const palo2d::Vec2& anchor = mAnchorPointInPoints;
    mCrossVertices[0] = palo2d::Vec2(anchor.x, anchor.y - width / 2.0f);
    mCrossVertices[1] = palo2d::Vec2(anchor.x + length / 8.0f, anchor.y);
    mCrossVertices[2] = palo2d::Vec2(anchor.x - length / 8.0f, anchor.y);
    mCrossVertices[3] = palo2d::Vec2(anchor.x, anchor.y + width / 2.0f);
    mCrossVertices[4] = palo2d::Vec2(anchor.x, anchor.y - width / 8.0f);
    mCrossVertices[5] = palo2d::Vec2(anchor.x - length / 2.0f, anchor.y);
    mCrossVertices[6] = palo2d::Vec2(anchor.x + length / 2.0f, anchor.y);
    mCrossVertices[7] = palo2d::Vec2(anchor.x, anchor.y + width / 8.0f);
    markGeometryChanged();
}

void SkeletonNode::updateColor() {
    for (palo2d::Color4F& color : mCrossColors) color = mDebugDrawColor;
    markGeometryChanged();
}

BoneNode* SkeletonNode::getBoneNode(const kelvstl::string& name) const {
    auto found = mBoneMap.find(name);
    return found == mBoneMap.end() ? nullptr : found->second;
}

// A taken name is refused and no reference is kept. On success the map holds one, given back by
// unregisterBone or the destructor.
bool SkeletonNode::registerBone(BoneNode* bone) {
    if (mBoneMap.count(bone->getName())) return false;
    bone->retain();
    mBoneMap.emplace(bone->getName(), bone);
    return true;
}

bool SkeletonNode::unregisterBone(const kelvstl::string& name) {
    auto found = mBoneMap.find(name);
    if (found == mBoneMap.end()) return false;
    found->second->release();
    mBoneMap.erase(found);
    return true;
}

// The map's reference passes from the old key to the new one, so the count is not touched. Nothing
// changes if the old name belongs to another bone or the new one is taken.
void SkeletonNode::renameBone(BoneNode* bone, const kelvstl::string& oldName, const kelvstl::string& newName) {
    auto found = mBoneMap.find(oldName);
    if (found == mBoneMap.end() || found->second != bone || mBoneMap.count(newName)) return;
    mBoneMap.erase(found);
    mBoneMap.emplace(newName, bone);
}

const kelvstl::vector<BoneNode*>& SkeletonNode::getOrderedBones() {
    updateOrderedBones();
    return mOrderedBones;
}

// The rebuild leaves the list in tree-walk order, so it comes before the sort. Code that marks the
// list stale must mark the order stale too, or the new list stays unsorted.
void SkeletonNode::updateOrderedBones() {
    if (mBoneListStale) {
        rebuildOrderedBones();
        mBoneListStale = false;
    }
    if (mBoneOrderStale) {
        // A stable sort keeps bones of equal z order in their tree-walk order.
        std::stable_sort(mOrderedBones.begin(), mOrderedBones.end(),
                         [](const BoneNode* a, const BoneNode* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
        mBoneOrderStale = false;
    }
}

// Walks the tree with a stack, last pushed first: children A and B, with C under A, give B, A, C.
// A hidden bone is not pushed, so its whole subtree is left out. Listed bones stay retained until
// the next rebuild or the destructor.
void SkeletonNode::rebuildOrderedBones() {
    for (BoneNode* bone : mOrderedBones) bone->release();
    mOrderedBones.clear();
    kelvstl::vector<BoneNode*> stack;
    for (BoneNode* bone : mChildBones) {
        if (bone->isVisible()) stack.push_back(bone);
    }
    while (!stack.empty()) {
        BoneNode* bone = stack.back();
        stack.pop_back();
        bone->retain();
        mOrderedBones.push_back(bone);
        for (BoneNode* child : bone->getChildBones()) {
            if (child->isVisible()) stack.push_back(child);
        }
    }
}

void SkeletonNode::visit(palo2d::Renderer* renderer, const palo2d::Mat4& parentTransform, uint32_t parentFlags) {
    if (!mVisible) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (mDirector) {
        mDirector->pushMatrix(palo2d::Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        mDirector->loadMatrix(palo2d::Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, mModelViewTransform);
    }
    // The queued callbacks capture this matrix by value, so they do not depend on what the member
    // holds when they run.
    const palo2d::Mat4 transform = mModelViewTransform;
    if (!mChildren.empty()) {
        sortAllChildren();
        size_t index = 0;
        visitChildren(mChildren, index, true, renderer, transform, flags);
        visitChildren(mChildren, index, false, renderer, transform, flags);
    }
    updateOrderedBones();
    for (BoneNode* bone : mOrderedBones) visitSkins(renderer, bone);
    if (mDebugDrawEnabled && renderer) {
        draw(renderer, transform, flags);
        // The command is a member because the renderer receives its address; a local one would be
        // gone before it ran.
        mBatchCommand.init(mGlobalZOrder, transform, parentFlags);
        mBatchCommand.func = [this, transform] { batchDrawAllSubBones(transform); };
        renderer->addCommand(&mBatchCommand);
    }
    // Balances the push above; a return added between them would leave an extra matrix on the
    // stack.
    if (mDirector) mDirector->popMatrix(palo2d::Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void SkeletonNode::draw(palo2d::Renderer* renderer, const palo2d::Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    mDrawCommand.init(mGlobalZOrder, transform, flags);
    mDrawCommand.func = [this, transform, flags] { onDraw(transform, flags); };
    renderer->addCommand(&mDrawCommand);
    // Fills the world-space corners that onDraw reads when the command runs, so the matrix is
    // applied here on the CPU.
    for (int i = 0; i < 8; ++i) {
        palo2d::Vec4 corner(mCrossVertices[i].x, mCrossVertices[i].y, mPositionZ, 1.0f);
        palo2d::Vec4 moved;
        transform.transformVector(corner, &moved);
        mCrossWorldVertices[i] = palo2d::Vec3(moved.x / moved.w, moved.y / moved.w, moved.z / moved.w);
    }
}

void SkeletonNode::onDraw(const palo2d::Mat4& transform, uint32_t) {
    namespace gl = Zazi::palo2dx;
    if (palo2d::GLProgram* program = getGLProgram()) {
        program->use();
        program->setBuiltinUniforms(transform);
    }
    palo2d::GL::enableVertexAttribs(palo2d::GL::VERTEX_ATTRIB_FLAG_POSITION | palo2d::GL::VERTEX_ATTRIB_FLAG_COLOR);
    // With no buffer bound, GL reads the pointers below as client memory; otherwise it would take
    // them as offsets into the bound buffer.
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl::glVertexAttribPointer(palo2d::GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, mCrossWorldVertices);
    gl::glVertexAttribPointer(palo2d::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, mCrossColors);
    palo2d::GL::blendFunc(mBlendFunc.src, mBlendFunc.dst);
    gl::glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl::glDrawArrays(GL_TRIANGLE_STRIP, 4, 4);
    CountSkeletonDraw(8);
}

// An empty buffer grows to 100 entries; at a count of 96, 100 is below 104, so it grows to 196.
// Both arrays are resized together because one check covers them. mBatchedVertexCount, not size(),
// tells how many entries are valid.
void SkeletonNode::appendRack(const palo2d::Vec3* corners, const palo2d::Color4F* colors) {
    if (mBatchedVertices.size() < static_cast<size_t>(mBatchedVertexCount) + 8) {
        mBatchedVertices.resize(static_cast<size_t>(mBatchedVertexCount) + 100);
        mBatchedColors.resize(static_cast<size_t>(mBatchedVertexCount) + 100);
    }
    for (int i = 0; i < 4; ++i) {
        mBatchedVertices[static_cast<size_t>(mBatchedVertexCount) + i] = corners[i];
        mBatchedColors[static_cast<size_t>(mBatchedVertexCount) + i] = colors[i];
    }
    mBatchedVertexCount += 4;
}

void SkeletonNode::batchDrawAllSubBones(const palo2d::Mat4& transform) {
    namespace gl = Zazi::palo2dx;
    // Bones may have changed between queuing the command and running it, so the list is refreshed
    // again.
    updateOrderedBones();
    mBatchedVertexCount = 0;
    for (BoneNode* bone : mOrderedBones) batchBoneDraw(bone);
    if (palo2d::GLProgram* program = getGLProgram()) {
        program->use();
        program->setBuiltinUniforms(transform);
    }
    palo2d::GL::enableVertexAttribs(palo2d::GL::VERTEX_ATTRIB_FLAG_POSITION | palo2d::GL::VERTEX_ATTRIB_FLAG_COLOR);
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Both pointers are taken after the bones are gathered, since a resize in appendRack can move
    // the storage.
    gl::glVertexAttribPointer(palo2d::GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, mBatchedVertices.data());
    gl::glVertexAttribPointer(palo2d::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, mBatchedColors.data());
    palo2d::GL::blendFunc(mBlendFunc.src, mBlendFunc.dst);
    // Each rack is a fan of its own, as one long fan would join them. A count of 12 draws at 0, 4
    // and 8.
    for (int32_t offset = 0; offset < mBatchedVertexCount; offset += 4) gl::glDrawArrays(GL_TRIANGLE_FAN, offset, 4);
    CountSkeletonDraw(static_cast<size_t>(mBatchedVertexCount));
}

palo2d::Rect SkeletonNode::getBoundingBox() const {
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    // Without this flag the zeros above would count as a real point: a single box from (10, 10) to
    // (30, 20) would come out starting at (0, 0).
    bool started = false;
    const palo2d::Rect own = getVisibleSkinsRect();
    if (!IsZeroSkeletonRect(own)) {
        minX = own.getMinX();
        minY = own.getMinY();
        maxX = own.getMaxX();
        maxY = own.getMaxY();
        started = true;
    }
    for (BoneNode* bone : getAllSubBones()) {
        const palo2d::Rect box = palo2d::RectApplyAffineTransform(
            bone->getVisibleSkinsRect(), bone->getNodeToAncestorAffineTransform(bone->getRootSkeleton()));
        if (IsZeroSkeletonRect(box)) continue;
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
    }
    // The boxes were joined in the skeleton's own space; only the final box is converted to the
    // parent's.
    return palo2d::RectApplyAffineTransform(palo2d::Rect(minX, minY, maxX - minX, maxY - minY),
                                            getNodeToParentAffineTransform());
}

} // namespace palostudio::timeline
