/*
 * Draws a whole tree of sprites that share one texture with a single batch command. Sprites added
 * to the node enter a flat descendant list and take the atlas slot of the same number, so position
 * i in the list, atlas index i and quad i belong together. Adding only appends and marks the order
 * as pending. The next visit sorts the tree, swaps slots until they follow drawing order, lets the
 * children update their quads, then queues the command.
 */
#include "palo/scene/SpriteBatchNode.h"

#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/Renderer.h"
#include "palo/renderer/TextureAtlas.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/StringUtils.h"
#include "palo/scene/Sprite.h"

#include <algorithm>
#include <new>
#include <utility>

namespace palo2d {

// Returns null when the texture is null or the atlas cannot be set up. The result is autoreleased,
// so a caller that keeps it must retain it or add it to a parent.
SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, ssize_t capacity) {
    auto* batch = new (std::nothrow) SpriteBatchNode();
    if (!batch) return nullptr;
    if (!batch->initWithTexture(texture, capacity)) {
        delete batch;
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

SpriteBatchNode::~SpriteBatchNode() {
    // A sprite held elsewhere outlives the batch node: it draws by itself from now on instead of
    // writing its quad into the atlas that goes with the batch node.
    for (Sprite* sprite : mDescendants) {
        if (sprite->getBatchNode() == this) sprite->setBatchNode(nullptr);
    }
    if (mTextureAtlas) mTextureAtlas->release();
}

kelvstl::string SpriteBatchNode::getDescription() const {
    return StringUtils::format("<SpriteBatchNode | tag = %d>", mTag);
}

bool SpriteBatchNode::init() {
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return false;
    texture->autorelease();
    // A capacity of 0 is below 1, so initWithTexture puts DEFAULT_CAPACITY in its place.
    return initWithTexture(texture, 0);
}

void SpriteBatchNode::updateBlendFuncFromTexture() {
    Texture2D* texture = mTextureAtlas ? mTextureAtlas->getTexture() : nullptr;
    // Without an atlas or a texture the premultiplied blend is chosen.
    mBlendFunc = texture && !texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                              : BlendFunc::ALPHA_PREMULTIPLIED;
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, ssize_t capacity) {
    if (!texture) return false;
    mBlendFunc = texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    if (capacity < 1) capacity = DEFAULT_CAPACITY;
    mTextureAtlas = new (std::nothrow) TextureAtlas();
    if (!mTextureAtlas || !mTextureAtlas->initWithTexture(texture, static_cast<int32_t>(capacity))) return false;
    updateBlendFuncFromTexture();
    mChildren.reserve(static_cast<size_t>(capacity));
    mDescendants.reserve(static_cast<size_t>(capacity));
    // No program yet: a label's pages are batch nodes that the label draws with its own, and a
    // program linked for nothing keeps the driver's memory for it to the end.
    return true;
}

Texture2D* SpriteBatchNode::getTexture() const { return mTextureAtlas ? mTextureAtlas->getTexture() : nullptr; }

// Replaces any blend function set earlier, because the blend is derived again from the new
// texture.
void SpriteBatchNode::setTexture(Texture2D* texture) {
    if (!mTextureAtlas) return;
    mTextureAtlas->setTexture(texture);
    updateBlendFuncFromTexture();
}

// One command binds one texture, so a sprite with another texture would be drawn from the wrong
// image. The GL names are compared rather than the pointers, which lets two texture objects with
// the same name match.
bool SpriteBatchNode::acceptsChild(Node* child) const {
    auto* sprite = dynamic_cast<Sprite*>(child);
    Texture2D* mine = getTexture();
    Texture2D* theirs = sprite ? sprite->getTexture() : nullptr;
    if (sprite && mine && theirs && theirs->getName() == mine->getName()) return true;
    log("SpriteBatchNode: only sprites of the batch node's texture can be added");
    return false;
}

bool SpriteBatchNode::increaseAtlasCapacity() {
    const int32_t capacity = mTextureAtlas->getCapacity();
    // Grows by about a third: 29 becomes 30 * 4 / 3 = 40. The added 1 matters for tiny atlases,
    // since 2 * 4 / 3 is still 2, while 3 * 4 / 3 gives 4.
    const int32_t grown = (capacity + 1) * 4 / 3;
    if (!mTextureAtlas->resizeCapacity(grown)) {
        log("SpriteBatchNode: the atlas cannot grow to %d quads", static_cast<int>(grown));
        return false;
    }
    return true;
}

// Puts the sprite at the end whatever its z order, then its child sprites after it, parent first.
// The pending flag makes the next sortAllChildren move them to their proper slots.
void SpriteBatchNode::appendChild(Sprite* sprite) {
    mReorderChildPending = true;
    sprite->setBatchNode(this);
    sprite->setQuadStale(true);
    if (mTextureAtlas->getTotalQuads() == mTextureAtlas->getCapacity() && !increaseAtlasCapacity()) {
        sprite->setBatchNode(nullptr);
        return;
    }
    mDescendants.push_back(sprite);
    // The index is taken after the push, so with three sprites already listed the new one gets
    // slot 3.
    const ssize_t index = static_cast<ssize_t>(mDescendants.size()) - 1;
    sprite->setAtlasIndex(index);
    const V3F_C4B_T2F_Quad quad = sprite->getQuad();
    mTextureAtlas->insertQuad(&quad, static_cast<int32_t>(index));
    for (Node* child : sprite->getChildren()) {
        if (auto* childSprite = dynamic_cast<Sprite*>(child)) appendChild(childSprite);
    }
}

void SpriteBatchNode::insertQuadFromSprite(Sprite* sprite, ssize_t index) {
    if (!sprite || index < 0) return;
    // Grows until the index fits and at least one slot is free. For index 45 a full atlas of 29
    // goes to 40, then to 54.
    while (index >= mTextureAtlas->getCapacity() || mTextureAtlas->getCapacity() == mTextureAtlas->getTotalQuads()) {
        if (!increaseAtlasCapacity()) return;
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    const V3F_C4B_T2F_Quad quad = sprite->getQuad();
    mTextureAtlas->insertQuad(&quad, static_cast<int32_t>(index));
    sprite->setQuadStale(true);
    sprite->updateTransform();
}

// Takes out the sprite and, by recursion, its child sprites. Every later descendant moves down one
// slot: removing slot 2 of five turns 3 and 4 into 2 and 3. Indices are therefore already
// corrected when the recursion reaches a child.
void SpriteBatchNode::removeSpriteFromAtlas(Sprite* sprite) {
    if (sprite->getAtlasIndex() >= 0) mTextureAtlas->removeQuadAtIndex(static_cast<int32_t>(sprite->getAtlasIndex()));
    sprite->setBatchNode(nullptr);
    const auto it = std::find(mDescendants.begin(), mDescendants.end(), sprite);
    if (it != mDescendants.end()) {
        for (auto later = it + 1; later != mDescendants.end(); ++later) {
            (*later)->setAtlasIndex((*later)->getAtlasIndex() - 1);
        }
        mDescendants.erase(it);
    }
    for (Node* child : sprite->getChildren()) {
        if (auto* childSprite = dynamic_cast<Sprite*>(child)) removeSpriteFromAtlas(childSprite);
    }
}

void SpriteBatchNode::addChildWithTag(Node* child, int localZOrder, int tag) {
    if (!child || !acceptsChild(child)) return;
    Node::addChildWithTag(child, localZOrder, tag);
    // The cast holds because acceptsChild has already found a Sprite by dynamic_cast.
    appendChild(static_cast<Sprite*>(child));
}

void SpriteBatchNode::addChildWithName(Node* child, int localZOrder, const kelvstl::string& name) {
    if (!child || !acceptsChild(child)) return;
    Node::addChildWithName(child, localZOrder, name);
    appendChild(static_cast<Sprite*>(child));
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->getBatchNode() == this) {
        // Must come before Node::removeChild, which may drop the last reference to the sprite.
        removeSpriteFromAtlas(sprite);
    }
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    // Detaches nested sprites as well as direct children, and does so before the node lets go of
    // them.
    for (Sprite* sprite : mDescendants) sprite->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
    mDescendants.clear();
    mTextureAtlas->removeAllQuads();
}

void SpriteBatchNode::reorderChild(Node* child, int localZOrder) {
    if (!child || localZOrder == child->getLocalZOrder()) return;
    Node::reorderChild(child, localZOrder);
}

void SpriteBatchNode::sortAllChildren() {
    if (!mReorderChildPending) return;
    sortNodes(mChildren);
    if (!mChildren.empty()) {
        // Each child sorts its own children first, because updateAtlasIndex expects the lowest z
        // order at the front.
        for (Node* child : mChildren) child->sortAllChildren();
        // One counter runs through the whole tree, so slots are handed out without gaps.
        ssize_t index = 0;
        for (Node* child : mChildren) {
            if (auto* sprite = dynamic_cast<Sprite*>(child)) updateAtlasIndex(sprite, &index);
        }
    }
    mReorderChildPending = false;
}

// Gives the sprite the next slot and sends that slot's holder to the one it leaves. If a sprite in
// slot 5 takes slot 2, the quads and list entries of 2 and 5 change places.
void SpriteBatchNode::takeAtlasSlot(Sprite* sprite, ssize_t* currentIndex) {
    const ssize_t slot = *currentIndex;
    const ssize_t old = sprite->getAtlasIndex();
    sprite->setAtlasIndex(slot);
    if (old != slot && old >= 0 && static_cast<size_t>(old) < mDescendants.size() &&
        static_cast<size_t>(slot) < mDescendants.size()) {
        V3F_C4B_T2F_Quad* quads = mTextureAtlas->getQuads();
        std::swap(quads[old], quads[slot]);
        // Has to precede the list swap, while the entry at this slot is still the displaced
        // sprite.
        mDescendants[static_cast<size_t>(slot)]->setAtlasIndex(old);
        std::swap(mDescendants[static_cast<size_t>(old)], mDescendants[static_cast<size_t>(slot)]);
    }
    ++*currentIndex;
}

// Numbers a subtree back to front: children with negative z, the sprite itself, then the rest.
// With children at z -1 and 2 and a counter at 0, the child at -1 gets slot 0, the sprite 1 and
// the child at 2 slot 2.
void SpriteBatchNode::updateAtlasIndex(Sprite* sprite, ssize_t* currentIndex) {
    const auto& children = sprite->getChildren();
    if (children.empty()) {
        takeAtlasSlot(sprite, currentIndex);
        return;
    }
    bool taken = false;
    if (children.front()->getLocalZOrder() >= 0) {
        takeAtlasSlot(sprite, currentIndex);
        taken = true;
    }
    for (Node* child : children) {
        if (!taken && child->getLocalZOrder() >= 0) {
            takeAtlasSlot(sprite, currentIndex);
            taken = true;
        }
        if (auto* childSprite = dynamic_cast<Sprite*>(child)) updateAtlasIndex(childSprite, currentIndex);
    }
    // Reached with the slot still open when all children have negative z, so the sprite is drawn
    // over them.
    if (!taken) takeAtlasSlot(sprite, currentIndex);
}

// Does not visit the children, since their quads are drawn from the atlas. Sorting comes before
// draw so that the slots are final when the quads are updated and the command is queued.
void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!mVisible) return;
    sortAllChildren();
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (!isVisitableByVisitingCamera()) return;
    Director* director = Director::getInstance();
    director->pushMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, mModelViewTransform);
    draw(renderer, mModelViewTransform, flags);
    director->popMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void SpriteBatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!mTextureAtlas || mTextureAtlas->getTotalQuads() == 0) return;
    // Runs even without a renderer, so the quads are brought up to date in either case.
    for (Node* child : mChildren) child->updateTransform();
    if (!renderer) return;
    // The batch command multiplies by the model view itself, unlike a sprite drawing alone.
    if (!getGLProgramState())
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor", getTexture()));
    mBatchCommand.init(mGlobalZOrder, getGLProgram(), mBlendFunc, mTextureAtlas, transform, flags);
    renderer->addCommand(&mBatchCommand);
}

} // namespace palo2d
