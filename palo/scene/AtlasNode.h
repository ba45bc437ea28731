#pragma once
// A node that draws a run of equally sized tiles cut from one texture: it owns a texture atlas
// whose quads its subclasses fill, and draws the first quadsToDraw of them with one quad command.
// Opacity premultiplies its colour when the texture's alpha is premultiplied.
#include "palo/renderer/QuadCommand.h"
#include "palo/scene/Node.h"
#include "palo/scene/TextureProtocol.h"

namespace palo2d {

class TextureAtlas;

class AtlasNode : public Node, public TextureProtocol {
public:
    ~AtlasNode() override;

    // False without a texture or when the atlas cannot be made.
    bool initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender);

    virtual void updateAtlasValues() {}
    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { mBlendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return mBlendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override { return mIsOpacityModifyRGB; }

    void setIgnoreContentScaleFactor(bool ignore) { mIgnoreContentScaleFactor = ignore; }
    TextureAtlas* getTextureAtlas() const { return mTextureAtlas; }
    int getQuadsToDraw() const { return mQuadsToDraw; }
    void setQuadsToDraw(int count) { mQuadsToDraw = count; }
    int getItemsPerRow() const { return mItemsPerRow; }
    int getItemsPerColumn() const { return mItemsPerColumn; }

protected:
    AtlasNode() = default;

    void adaptBlendToTexture();

    int mItemsPerRow = 0;
    int mItemsPerColumn = 0;
    int mItemWidth = 0;
    int mItemHeight = 0;
    Color3B mColorUnmodified{0, 0, 0};
    TextureAtlas* mTextureAtlas = nullptr;
    bool mIsOpacityModifyRGB = false;
    BlendFunc mBlendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    int mQuadsToDraw = 0;
    bool mIgnoreContentScaleFactor = false;
    QuadCommand mQuadCommand;
};

} // namespace palo2d
