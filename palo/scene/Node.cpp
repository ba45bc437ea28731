/*
 * Keeps a tree of reference-counted nodes in which a parent retains its children and a child holds
 * its parent as a bare pointer. Most setters just record values and raise dirty flags; visit later
 * walks from parent to child, rebuilds the matrices that are out of date and draws in local Z
 * order. Colour and opacity take the other way and are pushed down the tree as soon as they
 * change. Entering and leaving the running state also travels down the tree, and resumes or pauses
 * each node in the scheduler, action manager and event dispatcher it retains.
 */
#include "palo/scene/Node.h"

#include "palo/runtime/Configuration.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/StringUtils.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/scene/Action.h"
#include "palo/scene/ActionManager.h"
#include "palo/scene/Camera.h"
#include "palo/scene/ChildOnlyCascade.h"
#include "palo/scene/Component.h"
#include "palo/scene/ComponentContainer.h"
#include "palo/scene/NamePattern.h"
#include "palo/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace palo2d {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kFloatEpsilon = 1.1920929e-7f;
// How many siblings ahead a visit fetches a node: about a memory latency of leaf visits.
constexpr size_t kVisitPrefetchDistance = 40;

uint32_t gOrderOfArrival = 0;

// The tolerance is absolute, so it forgives one float step for values between 1 and 2 and none
// from 2 up, where neighbouring floats lie further apart than this. A NaN compares as different,
// so a setter guarded by this goes on to store it.
bool NearlyEqual(const Vec2& a, const Vec2& b) {
    return std::fabs(a.x - b.x) <= kFloatEpsilon && std::fabs(a.y - b.y) <= kFloatEpsilon;
}

// Keeps the x and y parts of the column-major matrix: the first two columns give a to d and the
// fourth gives the translation. Depth and perspective are dropped.
AffineTransform AffineOf(const Mat4& m) {
    AffineTransform t;
    t.a = m.m[0];
    t.b = m.m[1];
    t.c = m.m[4];
    t.d = m.m[5];
    t.tx = m.m[12];
    t.ty = m.m[13];
    return t;
}

// The result is truncated: 128 under 128 gives 64.25, stored as 64. A parent value of 255 returns
// the own value unchanged, which the cascade code relies on to mean no influence from above.
uint8_t ScaledChannel(uint8_t own, uint8_t parent) {
    return static_cast<uint8_t>(static_cast<double>(own) * static_cast<double>(parent) / 255.0);
}

} // namespace

uint32_t NameHash(const kelvstl::string& name) {
    uint32_t hash = 0x811c9dc5u;
    for (const char c : name) {
        hash *= 16777619u;
        // The cast keeps bytes of 0x80 and above from being sign-extended where char is signed,
        // which would flip the upper 24 bits of the hash.
        hash ^= static_cast<unsigned char>(c);
    }
    return hash;
}

uint32_t Node::nextOrderOfArrival() { return ++gOrderOfArrival; }

Node* Node::create() {
    Node* node = new (std::nothrow) Node();
    if (!node) return nullptr;
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// The services are taken from the director once and retained, so the destructor can still
// unregister from them whatever the director holds by then. Without a director they are not set
// here, which is why each use tests them first.
Node::Node() {
    Director* director = Director::getInstance();
    mDirector = director;
    if (director) {
        mActionManager = director->getActionManager();
        mScheduler = director->getScheduler();
        mEventDispatcher = director->getEventDispatcher();
    }
    if (mActionManager) mActionManager->retain();
    if (mScheduler) mScheduler->retain();
    if (mEventDispatcher) mEventDispatcher->retain();
}

// Children lose their parent pointer before the components are removed and are released last, so a
// child kept alive by another owner is left as a detached root and not with a dangling parent. The
// node is taken out of each service before its reference to that service is dropped; an entry left
// behind would point to freed memory.
Node::~Node() {
    if (mUserObject) mUserObject->release();
    releaseGLProgramState();
    for (Node* child : mChildren) child->mParent = nullptr;
    removeAllComponents();
    delete mComponentContainer;
    mComponentContainer = nullptr;
    if (mActionManager) {
        mActionManager->removeAllActionsFromTarget(this);
        mActionManager->release();
    }
    if (mScheduler) {
        mScheduler->unscheduleAllForTarget(this);
        mScheduler->release();
    }
    if (mEventDispatcher) {
        mEventDispatcher->removeEventListenersForTarget(this);
        mEventDispatcher->release();
    }
    delete mAdditionalTransform;
    for (Node* child : mChildren) child->release();
}

kelvstl::string Node::getDescription() const { return StringUtils::format("<Node | Tag = %d", mTag); }

// ---- Z order ------------------------------------------------------------------------------

void Node::setLocalZOrderInternal(int z) { mLocalZOrder = z; }

// The parent's list is not sorted here: reorderChild raises a flag and the next sortAllChildren
// does the work, so many changes between two visits cost one sort.
void Node::setLocalZOrder(int z) {
    if (z == getLocalZOrder()) return;
    setLocalZOrderInternal(z);
    if (mParent) mParent->reorderChild(this, z);
    if (mEventDispatcher) mEventDispatcher->markNodeForSort(this);
}

void Node::setGlobalZOrder(float z) {
    if (mGlobalZOrder == z) return;
    mGlobalZOrder = z;
    if (mEventDispatcher) mEventDispatcher->markNodeForSort(this);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child) return;
    mReorderChildPending = true;
    child->mOrderOfArrival = nextOrderOfArrival();
    child->setLocalZOrderInternal(localZOrder);
}

// The sort compares local Z alone and leans on being stable: siblings with equal Z keep their
// order in the list. A, B and C with Z 0, -1 and 0 become B, A, C.
void Node::sortNodes(kelvstl::vector<Node*>& nodes) {
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const Node* a, const Node* b) { return a->mLocalZOrder < b->mLocalZOrder; });
}

void Node::sortAllChildren() {
    if (!mReorderChildPending) return;
    sortNodes(mChildren);
    mReorderChildPending = false;
}

// ---- Geometry setters ---------------------------------------------------------------------

void Node::markTransformDirty() const {
    // Three flags because they are cleared at different times: getParentToNodeTransform clears the
    // first, getNodeToParentTransform the second and applyParentFlags the third. Reading the local
    // matrix between two visits therefore does not hide the change from the next visit, which
    // still has to rebuild the world matrix.
    mInverseStale = true;
    mTransformStale = true;
    mTransformUpdated = true;
}

void Node::setScaleX(float scale) {
    if (mScaleX == scale) return;
    mScaleX = scale;
    markTransformDirty();
}

void Node::setScaleY(float scale) {
    if (mScaleY == scale) return;
    mScaleY = scale;
    markTransformDirty();
}

void Node::setScaleZ(float scale) {
    if (mScaleZ == scale) return;
    mScaleZ = scale;
    markTransformDirty();
}

void Node::setScale(float scale) {
    if (mScaleX == scale && mScaleY == scale && mScaleZ == scale) return;
    mScaleX = mScaleY = mScaleZ = scale;
    markTransformDirty();
}

void Node::setScaleXY(float scaleX, float scaleY) {
    if (mScaleX == scaleX && mScaleY == scaleY) return;
    mScaleX = scaleX;
    mScaleY = scaleY;
    markTransformDirty();
}

void Node::setPositionXY(float x, float y) {
    if (mPosition.x == x && mPosition.y == y) return;
    mPosition.x = x;
    mPosition.y = y;
    markTransformDirty();
    // Leaves normalized mode, or processParentFlags would replace this position the next time the
    // parent's size changes.
    mUsingNormalizedPosition = false;
}

void Node::getPositionXY(float* x, float* y) const {
    if (x) *x = mPosition.x;
    if (y) *y = mPosition.y;
}

// The position itself is worked out by processParentFlags, once the parent's size is at hand, so
// getPosition keeps returning the old value until the next visit.
void Node::setPositionNormalized(const Vec2& position) {
    if (NearlyEqual(mNormalizedPosition, position)) return;
    mNormalizedPosition = position;
    mUsingNormalizedPosition = true;
    mNormalizedPositionPending = true;
    markTransformDirty();
}

void Node::setPositionZ(float z) {
    if (mPositionZ == z) return;
    mPositionZ = z;
    markTransformDirty();
}

// Goes through the virtual setPositionXY, so a subclass that redirects positioning, as
// MotionStreak does, still gets the x and y.
void Node::setPosition3D(const Vec3& position) {
    setPositionZ(position.z);
    setPositionXY(position.x, position.y);
}

void Node::setSkewX(float degrees) {
    if (mSkewX == degrees) return;
    mSkewX = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    if (mSkewY == degrees) return;
    mSkewY = degrees;
    markTransformDirty();
}

// The anchor is kept twice, as a fraction and in points: 0.5, 0.5 on a size of 100 by 40 is 50,
// 20. setContentSize must recompute the second from the first, as the transform reads the points.
void Node::setAnchorPoint(const Vec2& point) {
    if (NearlyEqual(mAnchorPoint, point)) return;
    mAnchorPoint = point;
    mAnchorPointInPoints = Vec2(mContentSize.width * point.x, mContentSize.height * point.y);
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (mContentSize.equals(size)) return;
    mContentSize = size;
    mAnchorPointInPoints = Vec2(mContentSize.width * mAnchorPoint.x, mContentSize.height * mAnchorPoint.y);
    // Sent on by applyParentFlags as FLAGS_CONTENT_SIZE_DIRTY, which makes children in normalized
    // mode work out their position again.
    mContentSizeChanged = true;
    markTransformDirty();
}

void Node::setVisible(bool visible) {
    if (mVisible == visible) return;
    mVisible = visible;
    // A hidden node is skipped by visit and misses the dirty flags of parents that move meanwhile,
    // so its world matrix has to be rebuilt when it shows again.
    if (visible) markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (mIgnoreAnchorPointForPosition == ignore) return;
    mIgnoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    if (mRotationZ_X == degrees) return;
    mRotationZ_X = mRotationZ_Y = degrees;
    markTransformDirty();
    updateRotationQuat();
}

void Node::setRotationSkewX(float degrees) {
    if (mRotationZ_X == degrees) return;
    mRotationZ_X = degrees;
    markTransformDirty();
    updateRotationQuat();
}

void Node::setRotationSkewY(float degrees) {
    if (mRotationZ_Y == degrees) return;
    mRotationZ_Y = degrees;
    markTransformDirty();
    updateRotationQuat();
}

void Node::setRotation3D(const Vec3& degrees) {
    if (mRotationX == degrees.x && mRotationY == degrees.y && mRotationZ_X == degrees.z) return;
    mRotationX = degrees.x;
    mRotationY = degrees.y;
    mRotationZ_X = mRotationZ_Y = degrees.z;
    markTransformDirty();
    updateRotationQuat();
}

// The quaternion is kept as given and the angles are derived from it. updateRotation3D writes one
// Z angle to both fields, so this also ends a rotational skew.
void Node::setRotationQuat(const Quaternion& quat) {
    mRotationQuat = quat;
    updateRotation3D();
    markTransformDirty();
}

// Must run after each change of an angle, since the transform reads the quaternion and not the
// degrees. Z is negated, so positive degrees turn clockwise with Y pointing up: 90 degrees gives a
// half angle of -45 and a quaternion with z = -0.7071 and w = 0.7071.
void Node::updateRotationQuat() {
    const float halfRadians = 0.5f * kDegreesToRadians;
    const float hx = mRotationX * halfRadians;
    const float hy = mRotationY * halfRadians;
    // A rotational skew has no rotation about Z of its own; the transform shears instead.
    const float hz = mRotationZ_X == mRotationZ_Y ? -mRotationZ_X * halfRadians : 0.0f;
    // The plain turn about Z leaves the other two angles at 0, whose sine (with its sign) and
    // cosine need no call.
    const float sx = hx == 0.0f ? hx : std::sin(hx), cx = hx == 0.0f ? 1.0f : std::cos(hx);
    const float sy = hy == 0.0f ? hy : std::sin(hy), cy = hy == 0.0f ? 1.0f : std::cos(hy);
    const float sz = std::sin(hz), cz = std::cos(hz);
    mRotationQuat.x = sx * cy * cz - cx * sy * sz;
    mRotationQuat.y = cx * sy * cz + sx * cy * sz;
    mRotationQuat.z = cx * cy * sz - sx * sy * cz;
    mRotationQuat.w = cx * cy * cz + sx * sy * sz;
}

// The reverse of updateRotationQuat: z = -0.7071 and w = 0.7071 give atan2(-1, 0) = -90, negated
// back to 90 degrees. These angles are for the getters and later setters; the quaternion stays the
// source of the matrix.
void Node::updateRotation3D() {
    const float x = mRotationQuat.x, y = mRotationQuat.y, z = mRotationQuat.z, w = mRotationQuat.w;
    mRotationX = std::atan2(2.0f * (y * z + x * w), 1.0f - 2.0f * (x * x + y * y)) * kRadiansToDegrees;
    // Rounding can carry the sine slightly past 1, where asin would return NaN; the clamp holds it
    // at 90 degrees.
    mRotationY = std::asin(std::clamp(2.0f * (y * w - x * z), -1.0f, 1.0f)) * kRadiansToDegrees;
    mRotationZ_X = -std::atan2(2.0f * (z * w + x * y), 1.0f - 2.0f * (y * y + z * z)) * kRadiansToDegrees;
    mRotationZ_Y = mRotationZ_X;
}

// ---- Tree ---------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    if (!child) return;
    addChildWithName(child, child->getLocalZOrder(), child->getName());
}

void Node::addChildWithZ(Node* child, int localZOrder) {
    if (!child) return;
    addChildWithName(child, localZOrder, child->getName());
}

// The child is in the list, tagged and has its parent before onEnter runs, so its hooks can look
// up the tree and find their siblings. The cascade comes last and goes over all the children, as
// ChildOnlyCascade shortens addChildWithName but not this method.
void Node::addChildWithTag(Node* child, int localZOrder, int tag) {
    if (!child) return;
    insertChild(child, localZOrder);
    child->setTag(tag);
    child->setParent(this);
    child->mOrderOfArrival = nextOrderOfArrival();
    if (mRunning) {
        child->onEnter();
        if (mIsTransitionFinished) child->onEnterTransitionDidFinish();
    }
    if (mCascadeColorEnabled) updateCascadeColor();
    if (mCascadeOpacityEnabled) updateCascadeOpacity();
}

void Node::addChildWithName(Node* child, int localZOrder, const kelvstl::string& name) {
    if (!child) return;
    insertChild(child, localZOrder);
    // The name may be the child's own: setName takes its own name as it stands.
    child->setName(name);
    child->setParent(this);
    child->mOrderOfArrival = nextOrderOfArrival();
    // A parent that is already running brings the child in at once. One that is not leaves it to
    // its own onEnter, which walks the list.
    if (mRunning) {
        child->onEnter();
        if (mIsTransitionFinished) child->onEnterTransitionDidFinish();
    }
    // A first child's cascade is the whole one already.
    if (mChildren.size() > 1 && this == ChildOnlyCascade::Parent()) {
        // This node's own cascade would leave its values as they are (real ones, nothing above
        // to take from), so only the new child's subtree has anything to learn.
        const bool colourKept = !mCascadeColorEnabled || ((!mParent || !mParent->isCascadeColorEnabled()) && mDisplayedColor == mRealColor);
        const bool opacityKept = !mCascadeOpacityEnabled || ((!mParent || !mParent->isCascadeOpacityEnabled()) && mDisplayedOpacity == mRealOpacity);
        // Both must hold, since the shortcut returns without either full cascade. When one fails,
        // both cascades below run as usual.
        if (colourKept && opacityKept) {
            ChildOnlyCascade::NoteAddition();
            if (mCascadeColorEnabled) child->updateDisplayedColor(mDisplayedColor);
            if (mCascadeOpacityEnabled) child->updateDisplayedOpacity(mDisplayedOpacity);
            return;
        }
    }
    if (mCascadeColorEnabled) updateCascadeColor();
    if (mCascadeOpacityEnabled) updateCascadeOpacity();
}

namespace {
thread_local ChildOnlyCascade* tChildOnlyCascade = nullptr;
} // namespace

// A scope for adding many children to one parent. Without it each addition cascades over all the
// children so far: 100 leaves cost 1 + 2 + ... + 100 = 5050 child updates for one property. Within
// it each new child is updated alone and the destructor makes one full pass, about 200 in all.
// Scopes nest through mOuter, so they must end in the reverse order of their creation and on the
// same thread, and the parent must outlive its scope.
ChildOnlyCascade::ChildOnlyCascade(Node* parent) : mParent(parent), mOuter(tChildOnlyCascade) { tChildOnlyCascade = this; }

ChildOnlyCascade::~ChildOnlyCascade() {
    tChildOnlyCascade = mOuter;
    // The whole cascade the last addition would have made.
    if (!mAdded) return;
    if (mParent->isCascadeColorEnabled()) mParent->updateCascadeColor();
    if (mParent->isCascadeOpacityEnabled()) mParent->updateCascadeOpacity();
}

Node* ChildOnlyCascade::Parent() { return tChildOnlyCascade ? tChildOnlyCascade->mParent : nullptr; }

// Marks the innermost scope, which is the right one because addChildWithName comes here after
// checking that Parent() is itself.
void ChildOnlyCascade::NoteAddition() {
    if (tChildOnlyCascade) tChildOnlyCascade->mAdded = true;
}

// The retain is paired with the release in detachChild or in the destructor. Local Z is set
// through the internal setter because setLocalZOrder would call reorderChild on whatever parent
// the child has at this point.
void Node::insertChild(Node* child, int z) {
    if (mChildren.empty() && mChildren.capacity() < 4) mChildren.reserve(4);
    mTransformUpdated = true;
    mReorderChildPending = true;
    mChildren.push_back(child);
    child->retain();
    child->setLocalZOrderInternal(z);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : mChildren) {
        if (child->mTag == tag) return child;
    }
    return nullptr;
}

// The parent is not retained: it already retains the child, and a reference each way would keep
// both alive for good. The world matrix depends on the parent, hence the dirty flags.
void Node::setParent(Node* parent) {
    mParent = parent;
    markTransformDirty();
}

bool Node::isAncestorOf(const Node* other) const {
    if (!other) return false;
    for (const Node* node = other->mParent; node; node = node->mParent) {
        if (node == this) return true;
    }
    return false;
}

// The search starts above this node, so a node without a parent gets null even when it is a Scene
// itself. A tree whose root is not a Scene also gives null.
Scene* Node::getScene() const {
    if (!mParent) return nullptr;
    const Node* root = mParent;
    while (root->mParent) root = root->mParent;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// The parent may hold the last reference, so this node can be destroyed before the call returns; a
// caller that goes on using it must retain it first.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (mParent) mParent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (mChildren.empty() || !child) return;
    const auto found = std::find(mChildren.begin(), mChildren.end(), child);
    if (found == mChildren.end()) return;
    detachChild(child, found - mChildren.begin(), cleanup);
}

// Leaving takes place in a fixed order: the exit hooks run while the child still has its parent,
// then cleanup, then the parent pointer is cleared and the list's reference dropped. Without
// cleanup the child's actions and timers are paused by onExit but kept, so adding it to a running
// parent again resumes them.
void Node::detachChild(Node* child, ssize_t /*index*/, bool cleanup) {
    // The child stays alive through its exit even when a hook lets go of it elsewhere, such as
    // a child whose exit hook removes it from this very list.
    child->retain();
    if (mRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    // Looked up again: the hooks may have changed the list.
    const auto found = std::find(mChildren.begin(), mChildren.end(), child);
    if (found != mChildren.end()) {
        mChildren.erase(found);
        child->release();
    }
    // Drops the reference taken at the top, which may destroy the child; it must not be touched
    // after this.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const kelvstl::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The hooks run while the list is walked and may remove siblings or add children, so the
    // walk goes over the children there were at the start, each held until the end, and skips
    // those a hook has already taken away. Children a hook adds stay.
    kelvstl::vector<Node*> children(mChildren);
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->mParent == this) detachChild(child, 0, cleanup);
    }
    for (Node* child : children) child->release();
}

// ---- Names and enumeration ----------------------------------------------------------------

void Node::setName(const kelvstl::string& name) {
    if (&name != &mName) mName = name;
    // Must follow each change of mName: getChildByName skips a child whose hash differs without
    // comparing the names.
    mNameHash = NameHash(mName);
}

// Searches depth first, each child before its own subtree and that subtree before the next
// sibling. With children A and B, a match under A is returned ahead of B itself. Equal hashes do
// not prove equal names, so the strings are compared as well.
Node* Node::getChildByName(const kelvstl::string& name) const {
    const uint32_t hash = NameHash(name);
    for (Node* child : mChildren) {
        if (child->mNameHash == hash && child->mName == name) return child;
        if (Node* found = child->getChildByName(name)) return found;
    }
    return nullptr;
}

void Node::enumerateChildren(const kelvstl::string& pattern, const std::function<bool(Node*)>& callback) const {
    if (!callback) {
        log("Node::enumerateChildren error: no callback");
        return;
    }
    kelvstl::string search = pattern;
    bool recursive = false;
    // A leading // asks for the whole subtree and is cut off before matching: //enemy tests the
    // children of this node and of each node below it.
    if (search.size() >= 3 && search.compare(0, 2, "//") == 0) {
        recursive = true;
        search.erase(0, 2);
    }
    if (pattern.size() > 3 && search.size() >= 3 && search.compare(search.size() - 3, 3, "/..") == 0) {
        search.erase(search.size() - 3);
        search.insert(0, "[[:alnum:]]+/");
    }
    if (recursive) {
        enumerateNodesRecursively(this, search, callback);
    } else {
        enumerateOneLevel(this, search, callback);
    }
}

// Tests the children of one node, then descends into each of them in turn. A callback that returns
// true ends the whole walk, as the true is passed up through all the levels. The lists are walked
// with iterators, so the callback must not add or remove children of the nodes being walked.
bool Node::enumerateNodesRecursively(const Node* node, const kelvstl::string& pattern,
                                     const std::function<bool(Node*)>& callback) const {
    if (enumerateOneLevel(node, pattern, callback)) return true;
    for (const Node* child : node->mChildren) {
        if (enumerateNodesRecursively(child, pattern, callback)) return true;
    }
    return false;
}

// Takes the pattern apart at its first slash, matches the head against the children and hands the
// rest to those that match. With arm[0-9]/hand the children arm1 and arm2 match the head, then
// hand is matched among the children of each, and the callback sees the hand nodes. As the split
// comes first, a segment's expression cannot contain a slash.
bool Node::enumerateOneLevel(const Node* node, const kelvstl::string& pattern,
                             const std::function<bool(Node*)>& callback) {
    const size_t slash = pattern.find('/');
    const bool hasRest = slash != kelvstl::string::npos;
    const kelvstl::string head(pattern.substr(0, hasRest ? slash : pattern.size()));
    const kelvstl::string rest(hasRest ? pattern.substr(slash + 1) : pattern.substr(pattern.size()));
    const NamePattern expression(head);
    if (!expression.isValid()) {
        log("Node::enumerateChildren error: bad pattern");
        return false;
    }
    for (Node* child : node->mChildren) {
        if (!expression.matches(child->mName)) continue;
        if (hasRest ? enumerateOneLevel(child, rest, callback) : callback(child)) return true;
    }
    return false;
}

void Node::setUserObject(Ref* object) {
    // Retained before the old one is released, so that setting the same object again cannot
    // destroy it in between.
    if (object) object->retain();
    if (mUserObject) mUserObject->release();
    mUserObject = object;
}

// ---- Program state -------------------------------------------------------------------------

GLProgram* Node::getGLProgram() const { return mGLProgramState ? mGLProgramState->getGLProgram() : nullptr; }

// A state names one node as its binding, so a state shared by several nodes is bound to the one
// that set it last.
void Node::setGLProgramState(GLProgramState* state) {
    if (state == mGLProgramState) return;
    releaseGLProgramState();
    mGLProgramState = state;
    if (state) {
        state->retain();
        state->setNodeBinding(this);
    }
}

void Node::setGLProgram(GLProgram* program) {
    // Keeps the present state when it already uses this program, so a state set up for this node
    // is not swapped for the one getOrCreateWithGLProgram returns.
    if (mGLProgramState && mGLProgramState->getGLProgram() == program) return;
    releaseGLProgramState();
    mGLProgramState = GLProgramState::getOrCreateWithGLProgram(program);
    if (mGLProgramState) {
        mGLProgramState->retain();
        mGLProgramState->setNodeBinding(this);
    }
}

void Node::releaseGLProgramState() {
    if (!mGLProgramState) return;
    // A shared state outlives this node in the cache: it must not keep resolving its
    // automatic uniforms against a node that is gone.
    if (mGLProgramState->getNodeBinding() == this) mGLProgramState->setNodeBinding(nullptr);
    mGLProgramState->release();
    mGLProgramState = nullptr;
}

// ---- Life cycle ---------------------------------------------------------------------------

void Node::onEnter() {
    if (onEnterCallback) onEnterCallback();
    if (mComponentContainer && !mComponentContainer->isEmpty()) mComponentContainer->onEnter();
    mIsTransitionFinished = false;
    // Walked by index because a hook may add children and make the list reallocate. mRunning is
    // still false here, so addChildWithName does not enter such a child itself; it lands at the
    // end of the list and this loop reaches it. Setting mRunning before the loop would enter it
    // twice.
    for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->onEnter();
    resume();
    mRunning = true;
}

void Node::onEnterTransitionDidFinish() {
    if (onEnterTransitionDidFinishCallback) onEnterTransitionDidFinishCallback();
    mIsTransitionFinished = true;
    for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    if (onExitTransitionDidStartCallback) onExitTransitionDidStartCallback();
    for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->onExitTransitionDidStart();
}

// Pauses the node's timers, actions and listeners but removes none of them, so a later onEnter
// picks them up through resume.
void Node::onExit() {
    if (onExitCallback) onExitCallback();
    if (mComponentContainer && !mComponentContainer->isEmpty()) mComponentContainer->onExit();
    pause();
    mRunning = false;
    for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->onExit();
}

// Unlike onExit, this removes the actions and timers of the whole subtree for good. Event
// listeners are left alone here and go with the destructor.
void Node::cleanup() {
    stopAllActions();
    if (mScheduler) mScheduler->unscheduleAllForTarget(this);
    for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->cleanup();
}

// ---- Visit --------------------------------------------------------------------------------

void Node::draw(Renderer* /*renderer*/, const Mat4& /*transform*/, uint32_t /*flags*/) {}

void Node::drawDefault() { draw(mDirector ? mDirector->getRenderer() : nullptr, mModelViewTransform, 1); }

void Node::visitDefault() {
    if (!mDirector) return;
    visit(mDirector->getRenderer(), mDirector->getMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW), 1);
}

// Outside a camera's visit every node counts as visitable. Otherwise one shared bit is enough: a
// camera flag of 2 meets a mask of 3 but not a mask of 1.
bool Node::isVisitableByVisitingCamera() const {
    const Camera* camera = Camera::getVisitingCamera();
    return !camera || (camera->getCameraFlag() & mCameraMask) != 0;
}

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags) {
    // A node in normalized mode without a parent has nothing to take its position from: it
    // keeps its position until it has one.
    if (mUsingNormalizedPosition && mParent &&
        ((parentFlags & FLAGS_CONTENT_SIZE_DIRTY) || mNormalizedPositionPending)) {
        // A normalized 0.5, 0.25 in a parent of 400 by 200 becomes 200, 50. This comes before the
        // camera test, so the position is current even when this camera does not draw the node.
        const Size& parentSize = mParent->getContentSize();
        mPosition.x = mNormalizedPosition.x * parentSize.width;
        mPosition.y = mNormalizedPosition.y * parentSize.height;
        markTransformDirty();
        mNormalizedPositionPending = false;
    }
    // A camera that does not draw this node leaves its changes for the camera that does.
    if (!isVisitableByVisitingCamera()) return parentFlags;
    return applyParentFlags(parentTransform, parentFlags);
}

// Own changes are added to the parent's flags and returned, so the children learn of a change
// anywhere above them. When nothing is dirty the world matrix of the last visit stands.
uint32_t Node::applyParentFlags(const Mat4& parentTransform, uint32_t parentFlags) {
    uint32_t flags = parentFlags;
    if (mTransformUpdated) flags |= FLAGS_TRANSFORM_DIRTY;
    if (mContentSizeChanged) flags |= FLAGS_CONTENT_SIZE_DIRTY;
    if (flags & FLAGS_DIRTY_MASK) Mat4::multiply(parentTransform, getNodeToParentTransform(), &mModelViewTransform);
    // Cleared after the multiply and not before: getNodeToParentTransform reads mTransformUpdated
    // to decide whether the additional transform has to be applied.
    mTransformUpdated = false;
    mContentSizeChanged = false;
    return flags;
}

// Runs in two passes over one sorted list. The first stops at the first child with a local Z of 0
// or more and leaves its place in index, and the second goes on from there. With Z values -2, -1,
// 0 and 3 the first pass visits two children and stores 2, the node draws, and the second pass
// visits the other two.
void Node::visitChildren(kelvstl::vector<Node*>& children, size_t& index, bool negativeOnly, Renderer* renderer,
                         const Mat4& transform, uint32_t flags) {
    // Counted in a local and stored once at the end: the caller's counter is in memory, and a
    // store per child would be kept in order with every child's visit.
    size_t at = index;
    // By index, re-reading the length: a child's visit may remove itself or its siblings.
    for (; at < children.size(); ++at) {
        Node* child = children[at];
        // A large tree does not fit the caches: the lines a visit reads of a node are fetched
        // for the sibling forty places on while this child is visited (a leaf's visit is short,
        // and a nearer one is not in the cache yet when its turn comes). A still node's visit
        // reads the line at its front; the walk of the children behind the parent also reads
        // their local Z, in the second; under a moved parent a node rebuilds its world matrix
        // from its own transform, up to the fourth.
        if (at + kVisitPrefetchDistance < children.size()) {
            const char* next = reinterpret_cast<const char*>(children[at + kVisitPrefetchDistance]);
            __builtin_prefetch(next);
            if (negativeOnly || (flags & FLAGS_DIRTY_MASK)) __builtin_prefetch(next + 64);
            if (flags & FLAGS_DIRTY_MASK) {
                __builtin_prefetch(next + 128);
                __builtin_prefetch(next + 192);
            }
        }
        if (negativeOnly && child->mLocalZOrder >= 0) break;
        // Held during its visit, since a child that removes itself would otherwise be destroyed
        // while its own code is still running.
        child->retain();
        child->visit(renderer, transform, flags);
        child->release();
    }
    index = at;
}

void Node::visitChildrenAndDraw(Renderer* renderer, uint32_t flags, bool drawn) {
    // Must come before the first pass, which stops at the first Z that is not negative and would
    // miss a negative one further on.
    sortAllChildren();
    size_t index = 0;
    visitChildren(mChildren, index, true, renderer, mModelViewTransform, flags);
    if (drawn) draw(renderer, mModelViewTransform, flags);
    visitChildren(mChildren, index, false, renderer, mModelViewTransform, flags);
}

// A hidden node returns before its flags are consumed, so its changes wait for the visit after it
// is shown. A node the visiting camera leaves out still has its children visited, because each of
// them is tested against its own mask.
void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!mVisible) return;
    // Read once: nothing between here and the children's visits changes the visiting camera.
    const bool drawn = isVisitableByVisitingCamera();
    uint32_t flags = parentFlags;
    if (mUsingNormalizedPosition || !drawn) {
        flags = processParentFlags(parentTransform, parentFlags);
    } else if ((parentFlags & FLAGS_DIRTY_MASK) || mTransformUpdated || mContentSizeChanged) {
        // A still node under a still parent keeps its flags and last frame's matrix: nothing to
        // call or store.
        flags = applyParentFlags(parentTransform, parentFlags);
    }
    // Pushed and passed on by address, not copied: only this node's own visit writes its
    // world matrix, and it did so above, so it holds until the visit ends. A still node whose
    // draw reads no matrix never loads it.
    if (mDirector) mDirector->pushModelViewMatrix(mModelViewTransform);
    // The children's walk is a call of its own, so that a leaf's visit keeps few registers.
    if (!mChildren.empty()) {
        visitChildrenAndDraw(renderer, flags, drawn);
    } else if (drawn) {
        draw(renderer, mModelViewTransform, flags);
    }
    // Every push above must meet this pop, so a return added in between would leave the matrix
    // stack out of step for the nodes visited next.
    if (mDirector) mDirector->popModelViewMatrix();
}

// The rectangle starts at 0, 0 in the node's own space and is carried into the parent's, so the
// result is in parent coordinates.
Rect Node::getBoundingBox() const {
    const Rect rect(0.0f, 0.0f, mContentSize.width, mContentSize.height);
    return RectApplyAffineTransform(rect, getNodeToParentAffineTransform());
}

// ---- Services -----------------------------------------------------------------------------

void Node::setEventDispatcher(EventDispatcher* dispatcher) {
    if (dispatcher == mEventDispatcher) return;
    // Listeners registered for this node are dropped and not moved over, so they have to be added
    // again with the new dispatcher.
    if (mEventDispatcher) mEventDispatcher->removeEventListenersForTarget(this);
    if (dispatcher) dispatcher->retain();
    if (mEventDispatcher) mEventDispatcher->release();
    mEventDispatcher = dispatcher;
}

void Node::setActionManager(ActionManager* manager) {
    if (manager == mActionManager) return;
    // Running actions do not follow the node to the new manager; they end here and must be started
    // again. setScheduler treats timers the same way.
    if (mActionManager) mActionManager->removeAllActionsFromTarget(this);
    if (manager) manager->retain();
    if (mActionManager) mActionManager->release();
    mActionManager = manager;
}

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == mScheduler) return;
    if (mScheduler) mScheduler->unscheduleAllForTarget(this);
    if (scheduler) scheduler->retain();
    if (mScheduler) mScheduler->release();
    mScheduler = scheduler;
}

// An action given to a node that is not running starts paused and waits for the resume in onEnter.
// The action comes back as it was passed, even when there is no manager to run it.
Action* Node::runAction(Action* action) {
    if (mActionManager) mActionManager->addAction(action, this, !mRunning);
    return action;
}

void Node::stopAllActions() {
    if (mActionManager) mActionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (mActionManager) mActionManager->removeAction(action);
}

Action* Node::getActionByTag(int tag) { return mActionManager ? mActionManager->getActionByTag(tag, this) : nullptr; }

void Node::pause() {
    if (mScheduler) mScheduler->pauseTarget(this);
    if (mActionManager) mActionManager->pauseTarget(this);
    if (mEventDispatcher) mEventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume() {
    if (mScheduler) mScheduler->resumeTarget(this);
    if (mActionManager) mActionManager->resumeTarget(this);
    if (mEventDispatcher) mEventDispatcher->resumeEventListenersForTarget(this);
}

void Node::pauseRecursively() {
    pause();
    for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->pauseRecursively();
}

void Node::resumeRecursively() {
    resume();
    for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->resumeRecursively();
}

// Runs the components, so a subclass that overrides this without calling it stops the components'
// per-frame updates too.
void Node::update(float delta) {
    if (mComponentContainer && !mComponentContainer->isEmpty()) mComponentContainer->visit(delta);
}

void Node::updateTransform() {
    for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->updateTransform();
}

// Registered as paused while the node is not running; onEnter resumes it.
void Node::scheduleUpdateWithPriority(int priority) {
    if (mScheduler) mScheduler->scheduleUpdate(this, priority, !mRunning);
}

void Node::unscheduleUpdate() {
    if (mScheduler) mScheduler->unscheduleUpdate(this);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    if (mScheduler && selector) mScheduler->schedule(selector, this, interval, 0xFFFFFFFEu, 0.0f, !mRunning);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    if (mScheduler && selector) mScheduler->unschedule(selector, this);
}

// ---- Components ---------------------------------------------------------------------------

bool Node::addComponent(Component* component) {
    if (!mComponentContainer) {
        // Created on first use, so a node without components carries no more than a null pointer.
        mComponentContainer = new (std::nothrow) ComponentContainer(this);
        if (!mComponentContainer) return false;
    }
    if (component && component->updatesEachFrame()) scheduleUpdate();
    return mComponentContainer->add(component);
}

bool Node::removeComponentByName(const kelvstl::string& name) {
    return mComponentContainer && mComponentContainer->remove(name);
}

bool Node::removeComponent(Component* component) {
    return mComponentContainer && mComponentContainer->remove(component);
}

void Node::removeAllComponents() {
    if (mComponentContainer) mComponentContainer->removeAll();
}

Component* Node::getComponent(const kelvstl::string& name) const {
    return mComponentContainer ? mComponentContainer->get(name) : nullptr;
}

// ---- Transforms ---------------------------------------------------------------------------

const Mat4& Node::getNodeToParentTransform() const {
    // Rebuilt on demand, from position, anchor, rotation, scale and skew. Take a size of 100 by
    // 40, anchor 0.5, 0.5, position 200, 100 and scale 2: the scaled anchor is 100, 40, so the
    // node's origin goes to 100, 60, and its anchor, at 50, 20 in its own space, lands on 200,
    // 100.
    if (mTransformStale) {
        float x = mPosition.x;
        float y = mPosition.y;
        const float z = mPositionZ;
        // Here the position stands for the node's lower left corner, so the anchor is added back.
        // At scale 1 the subtraction below cancels it, yet rotation still turns about the anchor.
        if (mIgnoreAnchorPointForPosition) {
            x += mAnchorPointInPoints.x;
            y += mAnchorPointInPoints.y;
        }
        const bool needsSkew = mSkewX != 0.0f || mSkewY != 0.0f;
        const bool anchorIsZero = mAnchorPointInPoints.x == 0.0f && mAnchorPointInPoints.y == 0.0f;
        const float ax = mAnchorPointInPoints.x * mScaleX;
        const float ay = mAnchorPointInPoints.y * mScaleY;
        if (!needsSkew && !anchorIsZero) {
            x -= ax;
            y -= ay;
        }
        Mat4::createRotation(mRotationQuat, &mTransform);
        if (mRotationZ_X != mRotationZ_Y) {
            // Rotational skew: each axis turns by its own angle.
            const float rx = -mRotationZ_X * kDegreesToRadians;
            const float ry = -mRotationZ_Y * kDegreesToRadians;
            const float cx = std::cos(rx), sx = std::sin(rx);
            const float cy = std::cos(ry), sy = std::sin(ry);
            float* m = mTransform.m;
            const float m0 = m[0], m1 = m[1], m4 = m[4], m5 = m[5], m8 = m[8], m9 = m[9];
            m[0] = cy * m0 - sx * m1;
            m[4] = cy * m4 - sx * m5;
            m[8] = cy * m8 - sx * m9;
            m[1] = sy * m0 + cx * m1;
            m[5] = sy * m4 + cx * m5;
            m[9] = sy * m8 + cx * m9;
        }
        // The rotation moved to (x + ax, y + ay, z), then shifted by the scaled anchor in its own
        // axes: the product translation * rotation * translation(-ax, -ay, 0) written out, as the
        // rotation has no translation of its own; the sums keep the order of the full product.
        float* m = mTransform.m;
        m[12] = ((m[0] * -ax + m[4] * -ay) + m[8] * 0.0f) + (x + ax);
        m[13] = ((m[1] * -ax + m[5] * -ay) + m[9] * 0.0f) + (y + ay);
        m[14] = ((m[2] * -ax + m[6] * -ay) + m[10] * 0.0f) + z;
        // Scaling multiplies the axis columns and leaves the translation alone, since ax and ay
        // already carry the scale. Doing it before the translation is worked out would count the
        // scale twice.
        if (mScaleX != 1.0f) {
            m[0] *= mScaleX;
            m[1] *= mScaleX;
            m[2] *= mScaleX;
        }
        if (mScaleY != 1.0f) {
            m[4] *= mScaleY;
            m[5] *= mScaleY;
            m[6] *= mScaleY;
        }
        if (mScaleZ != 1.0f) {
            m[8] *= mScaleZ;
            m[9] *= mScaleZ;
            m[10] *= mScaleZ;
        }
        if (needsSkew) {
            Mat4 skew;
            // The tangent is the shift per unit of the other axis: a skewX of 45 degrees moves x
            // by 1 for each unit of y. Towards 90 degrees it grows without limit.
            skew.m[1] = std::tan(mSkewY * kDegreesToRadians);
            skew.m[4] = std::tan(mSkewX * kDegreesToRadians);
            mTransform.multiply(skew);
            if (!anchorIsZero) {
                const float apx = mAnchorPointInPoints.x;
                const float apy = mAnchorPointInPoints.y;
                m[12] += -m[0] * apx - m[4] * apy;
                m[13] += -m[1] * apx - m[5] * apy;
            }
        }
    }
    // backup holds the matrix without the extra one, and the product starts from it, not from
    // mTransform. Otherwise each call before the next visit would apply the extra matrix once
    // more.
    if (mAdditionalTransform) {
        if (mTransformStale) mAdditionalTransform->backup = mTransform;
        if (mTransformUpdated) Mat4::multiply(mAdditionalTransform->backup, mAdditionalTransform->extra, &mTransform);
    }
    mAdditionalTransformChanged = false;
    mTransformStale = false;
    return mTransform;
}

AffineTransform Node::getNodeToParentAffineTransform() const { return AffineOf(getNodeToParentTransform()); }

// The given matrix replaces the one built from position, rotation and scale and holds until a
// setter marks the transform stale, which rebuilds it from those values.
void Node::setNodeToParentTransform(const Mat4& transform) {
    mTransform = transform;
    mTransformStale = false;
    mTransformUpdated = true;
    if (mAdditionalTransform) mAdditionalTransform->backup = transform;
}

void Node::setAdditionalTransform(const Mat4* additional) {
    if (additional) {
        if (!mAdditionalTransform) {
            mAdditionalTransform = new AdditionalTransform();
            // If the transform is stale at this moment, the copy is replaced when
            // getNodeToParentTransform rebuilds it, so an outdated matrix here does no harm.
            mAdditionalTransform->backup = mTransform;
        }
        mAdditionalTransform->extra = *additional;
    } else {
        delete mAdditionalTransform;
        mAdditionalTransform = nullptr;
        // The plain transform is rebuilt rather than left with the extra matrix applied.
        mTransformStale = true;
    }
    mInverseStale = true;
    mAdditionalTransformChanged = true;
    mTransformUpdated = true;
}

const Mat4& Node::getParentToNodeTransform() const {
    if (mInverseStale) {
        mInverse = getNodeToParentTransform().getInversed();
        mInverseStale = false;
    }
    return mInverse;
}

AffineTransform Node::getParentToNodeAffineTransform() const { return AffineOf(getParentToNodeTransform()); }

// Climbs from this node, multiplying each parent's matrix on the left, and stops below ancestor,
// whose own transform is left out. A node at x = 5 in a parent at x = 10 gives 15. An ancestor
// that is null or not above this node is never met, so the walk runs to the root. result is both
// operand and destination, which Mat4::multiply has to allow.
Mat4 Node::getNodeToAncestorTransform(const Node* ancestor) const {
    Mat4 result = getNodeToParentTransform();
    for (const Node* parent = mParent; parent && parent != ancestor; parent = parent->mParent) {
        Mat4::multiply(parent->getNodeToParentTransform(), result, &result);
    }
    return result;
}

AffineTransform Node::getNodeToAncestorAffineTransform(const Node* ancestor) const {
    AffineTransform result = getNodeToParentAffineTransform();
    for (const Node* parent = mParent; parent && parent != ancestor; parent = parent->mParent) {
        // The affine helper takes the inner transform first, the reverse of the operand order of
        // Mat4::multiply.
        result = AffineTransformConcat(result, parent->getNodeToParentAffineTransform());
    }
    return result;
}

Mat4 Node::getNodeToWorldTransform() const { return getNodeToAncestorTransform(nullptr); }

AffineTransform Node::getNodeToWorldAffineTransform() const { return getNodeToAncestorAffineTransform(nullptr); }

Mat4 Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().getInversed(); }

AffineTransform Node::getWorldToNodeAffineTransform() const {
    const AffineTransform t = getNodeToWorldAffineTransform();
    // det holds the reciprocal of the determinant. For a scale of 2 and a translation of 10, 20 it
    // is 1 / 4, so a and d become 0.5 and the translation -5, -10, which takes 10, 20 back to 0,
    // 0. The matrix must be invertible, so no node on the way up may have a scale of 0.
    const float det = 1.0f / (t.a * t.d - t.b * t.c);
    AffineTransform inverse;
    inverse.a = t.d * det;
    inverse.b = -t.b * det;
    inverse.c = -t.c * det;
    inverse.d = t.a * det;
    inverse.tx = det * (t.c * t.ty - t.d * t.tx);
    inverse.ty = det * (t.b * t.tx - t.a * t.ty);
    return inverse;
}

// The point is placed at z = 0, with w = 1 so that translation applies, and the z of the result is
// dropped.
Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    Vec3 out;
    getWorldToNodeTransform().transformVector(worldPoint.x, worldPoint.y, 0.0f, 1.0f, &out);
    return Vec2(out.x, out.y);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    Vec3 out;
    getNodeToWorldTransform().transformVector(nodePoint.x, nodePoint.y, 0.0f, 1.0f, &out);
    return Vec2(out.x, out.y);
}

// Works out a world matrix for any given parent matrix without storing it, so mModelViewTransform
// and the flags the next visit depends on stay as they are.
Mat4 Node::transformWithParent(const Mat4& parentTransform) const {
    Mat4 result;
    Mat4::multiply(parentTransform, getNodeToParentTransform(), &result);
    return result;
}

// visit tests each node's own mask, so without applyChildren the children go on being drawn by
// their former cameras.
void Node::setCameraMask(uint16_t mask, bool applyChildren) {
    mCameraMask = mask;
    if (!applyChildren) return;
    for (Node* child : mChildren) child->setCameraMask(mask, true);
}

// ---- Colour and opacity -------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    mDisplayedOpacity = mRealOpacity = opacity;
    updateCascadeOpacity();
}

// The displayed value is worked out from the real one each time and not from the previous
// displayed one, so repeated cascades do not fade a node further. updateColor then lets a subclass
// refresh what it derives from the colour. The walk ends at a node that does not cascade.
void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    mDisplayedOpacity = ScaledChannel(mRealOpacity, parentOpacity);
    updateColor();
    if (!mCascadeOpacityEnabled) return;
    for (Node* child : mChildren) child->updateDisplayedOpacity(mDisplayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (mCascadeOpacityEnabled == enabled) return;
    mCascadeOpacityEnabled = enabled;
    if (enabled) {
        updateCascadeOpacity();
    } else {
        disableCascadeOpacity();
    }
}

// The factor is the parent's displayed opacity, which already includes everything above it, so
// looking one level up is enough. A parent that does not cascade counts as 255.
void Node::updateCascadeOpacity() {
    uint8_t parentOpacity = 255;
    if (mParent && mParent->isCascadeOpacityEnabled()) parentOpacity = mParent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity() {
    mDisplayedOpacity = mRealOpacity;
    // Passing 255 gives each child back its own opacity, and the children that cascade carry that
    // on to theirs.
    for (Node* child : mChildren) child->updateDisplayedOpacity(255);
}

void Node::setColor(const Color3B& color) {
    mDisplayedColor = mRealColor = color;
    updateCascadeColor();
}

// Works per channel as opacity does: a red of 200 under a parent red of 128 shows as 100.
void Node::updateDisplayedColor(const Color3B& parentColor) {
    mDisplayedColor.r = ScaledChannel(mRealColor.r, parentColor.r);
    mDisplayedColor.g = ScaledChannel(mRealColor.g, parentColor.g);
    mDisplayedColor.b = ScaledChannel(mRealColor.b, parentColor.b);
    updateColor();
    if (!mCascadeColorEnabled) return;
    for (Node* child : mChildren) child->updateDisplayedColor(mDisplayedColor);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (mCascadeColorEnabled == enabled) return;
    mCascadeColorEnabled = enabled;
    if (enabled) {
        updateCascadeColor();
    } else {
        disableCascadeColor();
    }
}

void Node::updateCascadeColor() {
    Color3B parentColor = Color3B::WHITE;
    if (mParent && mParent->isCascadeColorEnabled()) parentColor = mParent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor() {
    for (Node* child : mChildren) child->updateDisplayedColor(Color3B::WHITE);
}

} // namespace palo2d

namespace palo2d {

// Tests the point by casting a line through it: the two unprojected depths give a line, which is
// moved into the rectangle's local space and met with its plane, z = 0. An empty rectangle is
// refused first because its edges would give a zero normal.
bool isScreenPointInRect(const Vec2& point, Camera* camera, const Mat4& worldToLocal, const Rect& rect, Vec3* hitOut) {
    if (!camera || rect.size.width <= 0.0f || rect.size.height <= 0.0f) return false;
    Vec3 nearPoint = camera->unprojectGL(Vec3(point.x, point.y, -1.0f));
    Vec3 farPoint = camera->unprojectGL(Vec3(point.x, point.y, 1.0f));
    worldToLocal.transformVector(nearPoint.x, nearPoint.y, nearPoint.z, 1.0f, &nearPoint);
    worldToLocal.transformVector(farPoint.x, farPoint.y, farPoint.z, 1.0f, &farPoint);
    Vec3 direction;
    Vec3::subtract(farPoint, nearPoint, &direction);
    const Vec3 a(rect.origin.x, rect.origin.y, 0.0f);
    const Vec3 b(rect.size.width, 0.0f, 0.0f);
    const Vec3 c(0.0f, rect.size.height, 0.0f);
    Vec3 normal;
    Vec3::cross(b, c, &normal);
    const float d = Vec3::dot(direction, normal);
    // A line parallel to the plane has no single meeting point, and dividing by d below would
    // fail. hitOut is left untouched on this path.
    if (d == 0.0f) return false;
    // For a 100 by 50 rectangle the normal is 0, 0, 5000. A near point at z = 10 and a far one at
    // z = -10 give d = -100000 and t = -50000 / -100000 = 0.5, halfway along, where z is 0.
    const float t = (Vec3::dot(a, normal) - Vec3::dot(nearPoint, normal)) / d;
    const Vec3 hit(nearPoint.x + t * direction.x, nearPoint.y + t * direction.y, nearPoint.z + t * direction.z);
    // Written before the bounds test, so the caller gets the point on the plane even when it lies
    // outside the rectangle and the result is false.
    if (hitOut) *hitOut = hit;
    return rect.containsPoint(Vec2(hit.x, hit.y));
}

} // namespace palo2d
