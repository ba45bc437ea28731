#pragma once
// Draws many sprites of one texture with one command: each sprite below it (at any depth of a
// sprite subtree) owns one quad slot of its atlas, in drawing order, and refreshes that slot only
// when its quad went stale. Only sprites drawing from the batch node's texture may be added.
#include "palo/renderer/BatchCommand.h"
#include "palo/runtime/BlendFunc.h"
#include "palo/scene/Node.h"
#include "palo/scene/TextureProtocol.h"
#include "runtime/kelvstl/containers.h"

namespace palo2d {

class Sprite;
class Texture2D;
class TextureAtlas;

class SpriteBatchNode : public Node, public TextureProtocol {
public:
    static constexpr int DEFAULT_CAPACITY = 29;

    static SpriteBatchNode* createWithTexture(Texture2D* texture, ssize_t capacity = DEFAULT_CAPACITY);

    ~SpriteBatchNode() override;

    kelvstl::string getDescription() const override;
    void addChildWithTag(Node* child, int localZOrder, int tag) override;
    void addChildWithName(Node* child, int localZOrder, const kelvstl::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int localZOrder) override;
    void sortAllChildren() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    bool init() override;

    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { mBlendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return mBlendFunc; }

    bool initWithTexture(Texture2D* texture, ssize_t capacity = DEFAULT_CAPACITY);
    TextureAtlas* getTextureAtlas() const { return mTextureAtlas; }
    const kelvstl::vector<Sprite*>& getDescendants() const { return mDescendants; }

    // The sprite and its sprite subtree take the next slots.
    void appendChild(Sprite* sprite);
    // A quad outside the tree (a label's letter): not a child and not a descendant.
    void insertQuadFromSprite(Sprite* sprite, ssize_t index);
    void removeSpriteFromAtlas(Sprite* sprite);
    void reorderBatch(bool reorder) { mReorderChildPending = reorder; }
    void updateAtlasIndex(Sprite* sprite, ssize_t* currentIndex);

protected:
    SpriteBatchNode() = default;

    // Grows the atlas by a third (plus one); false when it cannot grow.
    bool increaseAtlasCapacity();
    void takeAtlasSlot(Sprite* sprite, ssize_t* currentIndex);
    // Sprites of the batch node's texture only.
    bool acceptsChild(Node* child) const;
    void updateBlendFuncFromTexture();

    TextureAtlas* mTextureAtlas = nullptr;
    BlendFunc mBlendFunc;
    BatchCommand mBatchCommand;
    kelvstl::vector<Sprite*> mDescendants;
};

} // namespace palo2d
