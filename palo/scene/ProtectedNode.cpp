/*
 * Gives a node a second list of children and leads it through the same life cycle as the ordinary
 * one: entering and leaving, cleanup, sorting, drawing, colour, opacity and camera mask. Each
 * entry in the list holds one reference, taken on adding and dropped on removal. Adding or
 * reordering only raises a pending flag, which the sort inside the visit consumes, so a new order
 * takes effect when the node is next drawn. The life cycle overrides call Node first and then walk
 * the protected list, which the base class does not know.
 */
#include "palo/scene/ProtectedNode.h"

#include "palo/runtime/DisplayLinkDirector.h"

#include <algorithm>
#include <new>

namespace palo2d {

ProtectedNode* ProtectedNode::create() {
    ProtectedNode* node = new (std::nothrow) ProtectedNode();
    if (!node) return nullptr;
    // Until autorelease is called nobody else holds the node, so a failed init can delete it
    // directly.
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

ProtectedNode::~ProtectedNode() {
    // Each child is stopped and loses its parent pointer before a reference is dropped. A child
    // that someone else keeps alive therefore does not go on pointing at a destroyed parent.
    for (size_t i = 0; i < mProtectedChildren.size(); ++i) {
        Node* child = mProtectedChildren[i];
        if (mRunning) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        child->cleanup();
        child->setParent(nullptr);
    }
    // The member list is emptied before the releases, so a child whose destruction leads back to
    // this node finds no entry that is already released.
    kelvstl::vector<Node*> children;
    children.swap(mProtectedChildren);
    for (Node* child : children) child->release();
}

void ProtectedNode::addProtectedChild(Node* child) {
    if (!child) return;
    addProtectedChildWithTag(child, child->getLocalZOrder(), child->getTag());
}

void ProtectedNode::addProtectedChildWithZ(Node* child, int localZOrder) {
    if (!child) return;
    addProtectedChildWithTag(child, localZOrder, child->getTag());
}

void ProtectedNode::addProtectedChildWithTag(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // The first child reserves room for four, which spares the next three additions a
    // reallocation.
    if (mProtectedChildren.empty() && mProtectedChildren.capacity() < 4) mProtectedChildren.reserve(4);
    mReorderProtectedChildPending = true;
    mProtectedChildren.push_back(child);
    child->retain();
    // The public setter: it also tells the event dispatcher of the new order.
    child->setLocalZOrder(localZOrder);
    child->setTag(tag);
    child->setParent(this);
    child->updateOrderOfArrival();
    // A child that joins a running node has missed the enter hooks, so they are run here, after
    // the parent is set. While the node's own transition is still going on, the second hook is
    // left to onEnterTransitionDidFinish.
    if (mRunning) {
        child->onEnter();
        if (mIsTransitionFinished) child->onEnterTransitionDidFinish();
    }
    if (mCascadeColorEnabled) updateCascadeColor();
    if (mCascadeOpacityEnabled) updateCascadeOpacity();
}

// With duplicate tags the first in list order wins, and sorting can change which one that is. The
// pointer comes without a reference of its own.
Node* ProtectedNode::getProtectedChildByTag(int tag) const {
    for (Node* child : mProtectedChildren) {
        if (child->getTag() == tag) return child;
    }
    return nullptr;
}

void ProtectedNode::removeProtectedChild(Node* child, bool cleanup) {
    if (mProtectedChildren.empty() || !child) return;
    // A node that is not in this list is left untouched; otherwise the steps below would stop it
    // and take it from its real parent.
    if (std::find(mProtectedChildren.begin(), mProtectedChildren.end(), child) == mProtectedChildren.end()) return;
    if (mRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    // Looked up again: the hooks may have changed the list.
    const auto found = std::find(mProtectedChildren.begin(), mProtectedChildren.end(), child);
    if (found == mProtectedChildren.end()) return;
    // Erasing and releasing belong together: the list owns exactly one reference per entry, so an
    // entry already gone has none left to give back.
    mProtectedChildren.erase(found);
    child->release();
}

void ProtectedNode::removeProtectedChildByTag(int tag, bool cleanup) {
    if (Node* child = getProtectedChildByTag(tag)) removeProtectedChild(child, cleanup);
}

// With cleanup false the children are stopped and detached but their cleanup hook is not called,
// which suits a child that is to be added again.
void ProtectedNode::removeAllProtectedChildrenWithCleanup(bool cleanup) {
    // The loop goes by index and reads the size anew each time, because a hook may change the
    // list, and that would invalidate an iterator.
    for (size_t i = 0; i < mProtectedChildren.size(); ++i) {
        Node* child = mProtectedChildren[i];
        if (mRunning) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->setParent(nullptr);
    }
    kelvstl::vector<Node*> children;
    children.swap(mProtectedChildren);
    for (Node* child : children) child->release();
}

void ProtectedNode::reorderProtectedChild(Node* child, int localZOrder) {
    if (!child) return;
    // The list is only marked here. Several reorders before a visit thus cost a single sort.
    mReorderProtectedChildPending = true;
    child->updateOrderOfArrival();
    child->setLocalZOrder(localZOrder);
}

void ProtectedNode::sortAllProtectedChildren() {
    if (!mReorderProtectedChildPending) return;
    sortNodes(mProtectedChildren);
    mReorderProtectedChildPending = false;
}

void ProtectedNode::onEnter() {
    Node::onEnter();
    // Node goes first, so a child's hook meets a parent that has already entered. The index loop
    // allows a hook to add another protected child.
    for (size_t i = 0; i < mProtectedChildren.size(); ++i) mProtectedChildren[i]->onEnter();
}

void ProtectedNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    for (size_t i = 0; i < mProtectedChildren.size(); ++i) mProtectedChildren[i]->onEnterTransitionDidFinish();
}

void ProtectedNode::onExit() {
    Node::onExit();
    for (size_t i = 0; i < mProtectedChildren.size(); ++i) mProtectedChildren[i]->onExit();
}

void ProtectedNode::onExitTransitionDidStart() {
    Node::onExitTransitionDidStart();
    for (size_t i = 0; i < mProtectedChildren.size(); ++i) mProtectedChildren[i]->onExitTransitionDidStart();
}

void ProtectedNode::cleanup() {
    Node::cleanup();
    for (size_t i = 0; i < mProtectedChildren.size(); ++i) mProtectedChildren[i]->cleanup();
}

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // An invisible node returns before sorting, so a pending order waits until the node is shown
    // again.
    if (!mVisible) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (mDirector) {
        mDirector->pushMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        mDirector->loadMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, mModelViewTransform);
    }
    // Drawing and the child visits share this copy, so a hook that alters mModelViewTransform
    // during the visit does not shift what is drawn after it.
    const Mat4 transform = mModelViewTransform;
    sortAllChildren();
    sortAllProtectedChildren();
    // The two indices carry each list's position from its negative pass to its second pass, which
    // works only on sorted lists. With ordinary children at Z -1 and 2 and protected ones at -1
    // and 0, the order is ordinary -1, protected -1, the node, protected 0, ordinary 2.
    size_t ordinary = 0;
    size_t protectedIndex = 0;
    visitChildren(mChildren, ordinary, true, renderer, transform, flags);
    visitChildren(mProtectedChildren, protectedIndex, true, renderer, transform, flags);
    if (isVisitableByVisitingCamera()) draw(renderer, transform, flags);
    visitChildren(mProtectedChildren, protectedIndex, false, renderer, transform, flags);
    visitChildren(mChildren, ordinary, false, renderer, transform, flags);
    if (mDirector) mDirector->popMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void ProtectedNode::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The parent's value acts as a factor from 0 to 1 and the result is cut down to a whole
    // number: 200 under a parent of 128 gives 200 * 128 / 255 = 100.39, so 100. A parent of 255
    // leaves the value unchanged.
    mDisplayedOpacity = static_cast<uint8_t>(static_cast<double>(mRealOpacity) * parentOpacity / 255.0);
    updateColor();
    if (mCascadeOpacityEnabled) {
        for (Node* child : mChildren) child->updateDisplayedOpacity(mDisplayedOpacity);
    }
    for (Node* child : mProtectedChildren) child->updateDisplayedOpacity(mDisplayedOpacity);
}

void ProtectedNode::updateDisplayedColor(const Color3B& parentColor) {
    mDisplayedColor.r = static_cast<uint8_t>(static_cast<double>(mRealColor.r) * parentColor.r / 255.0);
    mDisplayedColor.g = static_cast<uint8_t>(static_cast<double>(mRealColor.g) * parentColor.g / 255.0);
    mDisplayedColor.b = static_cast<uint8_t>(static_cast<double>(mRealColor.b) * parentColor.b / 255.0);
    updateColor();
    if (mCascadeColorEnabled) {
        for (Node* child : mChildren) child->updateDisplayedColor(mDisplayedColor);
    }
    for (Node* child : mProtectedChildren) child->updateDisplayedColor(mDisplayedColor);
}

void ProtectedNode::setCameraMask(uint16_t mask, bool applyChildren) {
    Node::setCameraMask(mask, applyChildren);
    if (!applyChildren) return;
    for (Node* child : mProtectedChildren) child->setCameraMask(mask, true);
}

// The neutral factor 255 undoes what was passed down before: a child with a real opacity of 200
// gets 200 * 255 / 255 = 200 back.
void ProtectedNode::disableCascadeOpacity() {
    mDisplayedOpacity = mRealOpacity;
    for (Node* child : mChildren) child->updateDisplayedOpacity(255);
    for (Node* child : mProtectedChildren) child->updateDisplayedOpacity(255);
}

// White is 255 in each channel, so it is the neutral factor for colours.
void ProtectedNode::disableCascadeColor() {
    for (Node* child : mChildren) child->updateDisplayedColor(Color3B::WHITE);
    for (Node* child : mProtectedChildren) child->updateDisplayedColor(Color3B::WHITE);
}

} // namespace palo2d
