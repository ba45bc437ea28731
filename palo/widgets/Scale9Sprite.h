#pragma once
// The image inside the image widgets and the panel's background: one inner sprite (the image),
// shown either cut into a grid by cap insets and stretched to the preferred size (corners keep
// their size, edges stretch one way, the centre both), or plainly at its own size, placed by the
// node's anchor. The grid is one vertex and index array kept between frames and rebuilt at the
// next visit after anything that changes it; it is drawn as one triangles command.
//
// The image's frame may be trimmed (offset and untrimmed size) and its texture may carry
// nine-patch borders, one pixel wide on each side, that are never shown.
#include "palo/renderer/TrianglesCommand.h"
#include "palo/runtime/BlendFunc.h"
#include "palo/runtime/Geometry.h"
#include "palo/runtime/VertexQuad.h"
#include "palo/scene/Node.h"
#include "palo/scene/TextureProtocol.h"
#include "runtime/kelvstl/containers.h"

namespace palo2d {

class Sprite;
class SpriteBatchNode;
class SpriteFrame;

namespace ui {

class Scale9Sprite : public Node, public BlendProtocol {
public:
    enum class RenderingType : int { SIMPLE = 0, SLICE = 1 };
    enum class State : int { NORMAL = 0, GRAY = 1 };

    // Empty: init always succeeds.
    static Scale9Sprite* create();

    ~Scale9Sprite() override;

    void setGlobalZOrder(float z) override;
    void setScaleX(float scaleX) override;
    float getScaleX() const override;
    void setScaleY(float scaleY) override;
    float getScaleY() const override;
    void setScale(float scale) override;
    float getScale() const override;
    void setScaleXY(float scaleX, float scaleY) override;
    void setAnchorPoint(const Vec2& anchor) override;
    void setContentSize(const Size& size) override;
    void setGLProgram(GLProgram* program) override;
    void setGLProgramState(GLProgramState* state) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setCameraMask(uint16_t mask, bool applyChildren = true) override;
    bool init() override;
    void disableCascadeOpacity() override;
    void disableCascadeColor() override;

    // A file that cannot be loaded leaves the node without an image and still succeeds; an
    // empty name fails.
    virtual bool initWithFile(const kelvstl::string& file, const Rect& rect, const Rect& capInsets);
    virtual bool initWithFile(const kelvstl::string& file, const Rect& rect);
    virtual bool initWithFile(const Rect& capInsets, const kelvstl::string& file);
    virtual bool initWithFile(const kelvstl::string& file);
    virtual bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    // A name the sprite-frame cache lacks fails.
    virtual bool initWithSpriteFrameName(const kelvstl::string& name, const Rect& capInsets);
    virtual bool initWithSpriteFrameName(const kelvstl::string& name);
    virtual bool initWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual bool initWithSprite(Sprite* sprite, const Rect& rect, const Rect& capInsets);
    // Rect, offset and untrimmed size in points. A null sprite succeeds and changes nothing.
    virtual bool initWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                                const Size& originalSize, const Rect& capInsets);
    virtual bool initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual bool initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets);
    // Replaced by the texture's choice at the next image change.
    void setBlendFunc(const BlendFunc& blendFunc) override;
    // Kept across image changes until cleared.
    virtual void setCustomBlendFunc(const BlendFunc& blendFunc);
    virtual void clearCustomBlendFunc() { mCustomBlendFunc = false; }
    const BlendFunc& getBlendFunc() const override { return mBlendFunc; }
    virtual bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    // The one place the image changes: a null sprite releases the image (and answers false).
    virtual bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize, const Rect& capInsets);
    virtual void setSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    // The mirror flags live in the sign of the node's scale; the scale getters answer it unsigned.
    virtual void setFlippedX(bool flippedX);
    virtual bool isFlippedX() const { return mFlippedX; }
    virtual void setFlippedY(bool flippedY);
    virtual bool isFlippedY() const { return mFlippedY; }

    void setState(State state);
    State getState() const { return mBrightState; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return mScale9Enabled; }
    void setRenderingType(RenderingType type);
    RenderingType getRenderingType() const { return mRenderingType; }
    // In points of the untrimmed image.
    void setCapInsets(const Rect& capInsets);
    Rect getCapInsets() const { return mCapInsetsInternal; }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return mPreferredSize; }
    const Size& getOriginalSize() const { return mOriginalSize; }
    bool isCustomBlendFunc() const { return mCustomBlendFunc; }
    Sprite* getSprite() const { return mScale9Image; }
    // Frees the grid and releases the image: the node then draws nothing.
    void resetRender();
    // The grid of the last slicing (empty before the first), for whoever checks what is drawn.
    const TrianglesCommand::Triangles& getSlicedTriangles() const { return mSlicedTriangles; }
    bool isNinePatch() const { return mIsPatch9; }
    float getInsetLeft() const { return mInsetLeft; }
    float getInsetTop() const { return mInsetTop; }
    float getInsetRight() const { return mInsetRight; }
    float getInsetBottom() const { return mInsetBottom; }

protected:
    // What a trimmed frame lost on each side, in pixels.
    struct Margins {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
    };

    Scale9Sprite();

    // Builds the grid from the image's frame and the cap insets; run by the visit when marked.
    void createSlicedSprites();
    void updateCapInset();
    // Texture coordinates of the grid lines, lowest first (2 for SIMPLE, 4 for SLICE); inputs in pixels.
    kelvstl::vector<Tex2F> calculateUV(Texture2D* texture, const Rect& capInsets, const Size& originalSize,
                                       const Margins& margins) const;
    // Positions of the grid lines in points; inputs in pixels.
    kelvstl::vector<Vec2> calculateVertices(const Rect& capInsets, const Size& originalSize, const Margins& margins) const;
    TrianglesCommand::Triangles calculateTriangles(const kelvstl::vector<Tex2F>& uv,
                                                   const kelvstl::vector<Vec2>& vertices);

private:
    void freeSlices();
    // Gives the image the anchor and the place it takes when the grid is off.
    void placeNonSlicedImage();
    // The four insets as border widths of the untrimmed image.
    void setInsetsFrom(const Rect& capInsets);

    Rect mSpriteRect;
    bool mSpriteFrameRotated = false;
    Rect mCapInsetsInternal;
    Sprite* mScale9Image = nullptr;
    bool mScale9Enabled = true;
    BlendFunc mBlendFunc;
    Size mOriginalSize;
    Vec2 mOffset;
    Size mPreferredSize;
    float mInsetLeft = 0.0f;
    float mInsetTop = 0.0f;
    float mInsetRight = 0.0f;
    float mInsetBottom = 0.0f;
    bool mFlippedX = false;
    bool mFlippedY = false;
    bool mIsPatch9 = false;
    State mBrightState = State::NORMAL;
    Vec2 mNonSliceSpriteAnchor = Vec2(0.5f, 0.5f);
    V3F_C4B_T2F* mSliceVertices = nullptr;
    unsigned short* mSliceIndices = nullptr;
    TrianglesCommand::Triangles mSlicedTriangles;
    bool mSlicesNeedRebuild = false;
    RenderingType mRenderingType = RenderingType::SLICE;
    bool mInsideBounds = true;
    TrianglesCommand mTrianglesCommand;
    bool mCustomBlendFunc = false;
};

} // namespace ui
} // namespace palo2d
