#pragma once
// The UI engine's textured node: a rectangle (or a triangle mesh) cut out of one texture. It
// draws itself as one triangles command that the renderer can merge with its neighbours, or,
// under a sprite batch node, keeps its quad in one slot of the batch node's atlas and lets the
// batch node draw every slot at once. A sprite never lacks a texture: without one it shows the
// built-in 2 x 2 white texture.
#include "palo/renderer/TrianglesCommand.h"
#include "palo/runtime/BlendFunc.h"
#include "palo/runtime/VertexQuad.h"
#include "palo/scene/Node.h"
#include "palo/scene/PolygonInfo.h"
#include "palo/scene/TextureProtocol.h"

namespace palo2d {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

class Sprite : public Node, public TextureProtocol {
public:
    // The texture cache's key of the white stand-in texture.
    static const char* const WHITE_TEXTURE_KEY;

    static Sprite* create();
    static Sprite* createWithName(const kelvstl::string& filename);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const kelvstl::string& name);
    static Sprite* createWithPolygon(const PolygonInfo& info);

    ~Sprite() override;

    kelvstl::string getDescription() const override;

    // Transform setters mark the quad (and the children's) stale for the batch.
    void setScaleX(float scale) override;
    void setScaleY(float scale) override;
    void setScale(float scale) override;
    void setScaleXY(float scaleX, float scaleY) override;
    void setPosition(const Vec2& position) override;
    void setPositionXY(float x, float y) override;
    void setPositionZ(float z) override;
    void setSkewX(float degrees) override;
    void setSkewY(float degrees) override;
    void setAnchorPoint(const Vec2& point) override;
    void setVisible(bool visible) override;
    void setRotation(float degrees) override;
    void setRotationSkewX(float degrees) override;
    void setRotationSkewY(float degrees) override;
    void setIgnoreAnchorPointForPosition(bool ignore) override;

    void addChildWithTag(Node* child, int localZOrder, int tag) override;
    void addChildWithName(Node* child, int localZOrder, const kelvstl::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int localZOrder) override;
    void sortAllChildren() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void updateTransform() override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return mOpacityModifyRGB; }
    bool init() override;
    void updateColor() override;

    virtual SpriteBatchNode* getBatchNode() const { return mBatchNode; }
    virtual void setBatchNode(SpriteBatchNode* batchNode);
    // Type 0 loads an image file, type 1 takes a frame of the frame cache.
    virtual void setTexture(const kelvstl::string& filename, int resourceType);
    void setTexture(Texture2D* texture) override;
    Texture2D* getTexture() const override { return mTexture; }
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    virtual void setVertexRect(const Rect& rect) { mRect = rect; }
    // An unknown name leaves the sprite as it is.
    virtual void setSpriteFrame(const kelvstl::string& name);
    virtual void setSpriteFrame(SpriteFrame* frame);
    virtual void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;
    virtual SpriteFrame* getSpriteFrame() const;
    virtual SpriteFrame* getDisplayFrame() const { return getSpriteFrame(); }
    virtual SpriteFrame* displayFrame() const { return getSpriteFrame(); }
    // An unknown animation or a frame index outside it leaves the sprite as it is.
    virtual void setDisplayFrameWithAnimationName(const kelvstl::string& animationName, ssize_t frameIndex);
    virtual bool isQuadStale() const { return mQuadStale; }
    virtual void setQuadStale(bool stale) { mQuadStale = stale; }
    void setBlendFunc(const BlendFunc& blendFunc) override { mBlendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return mBlendFunc; }

    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithPolygon(const PolygonInfo& info);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const kelvstl::string& name);
    virtual bool initWithFile(const kelvstl::string& filename);
    virtual bool initWithFile(const kelvstl::string& filename, const Rect& rect);

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return mFlippedX; }
    bool isFlippedY() const { return mFlippedY; }

    const PolygonInfo& getPolygonInfo() const { return mPolyInfo; }
    void setPolygonInfo(const PolygonInfo& info) { mPolyInfo = info; }

    ssize_t getAtlasIndex() const { return mAtlasIndex; }
    void setAtlasIndex(ssize_t index) { mAtlasIndex = index; }
    TextureAtlas* getTextureAtlas() const { return mTextureAtlas; }
    void setTextureAtlas(TextureAtlas* atlas) { mTextureAtlas = atlas; }
    V3F_C4B_T2F_Quad getQuad() const { return mQuad; }
    virtual void setStaleRecursively(bool stale);
    virtual void setReorderChildPendingRecursively();

    const Rect& getTextureRect() const { return mRect; }
    bool isTextureRectRotated() const { return mRectRotated; }
    const Vec2& getOffsetPosition() const { return mOffsetPosition; }
    const kelvstl::string& getResourceName() const { return mFileName; }
    int getResourceType() const { return mFileType; }

protected:
    Sprite() = default;

    virtual void setTextureCoords(const Rect& rect);
    virtual void updateBlendFunc();
    void setStale();
    void rebuildQuadVertices();
    // Sprites only: anything else under a batch node is refused.
    bool acceptsBatchedChild(Node* child) const;

    TextureAtlas* mTextureAtlas = nullptr;
    ssize_t mAtlasIndex = -1;
    SpriteBatchNode* mBatchNode = nullptr;
    bool mQuadStale = false;
    bool mRecursiveStale = false;
    bool mShouldBeHidden = false;
    Mat4 mTransformToBatch;
    BlendFunc mBlendFunc;
    Texture2D* mTexture = nullptr;
    SpriteFrame* mSpriteFrame = nullptr;
    TrianglesCommand mTrianglesCommand;
    Rect mRect;
    bool mRectRotated = false;
    Vec2 mOffsetPosition;
    Vec2 mUnflippedOffsetPositionFromCenter;
    V3F_C4B_T2F_Quad mQuad;
    PolygonInfo mPolyInfo;
    bool mOpacityModifyRGB = false;
    bool mFlippedX = false;
    bool mFlippedY = false;
    bool mInsideBounds = true;
    kelvstl::string mFileName;
    int mFileType = 0;
};

} // namespace palo2d
