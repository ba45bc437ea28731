#pragma once
// The image widget: one image, drawn plainly or stretched by cap insets, loaded from a file or a
// frame of the sprite-frame cache. It greys itself while disabled, and can hand a blend function
// down a whole tree of image views.
#include "palo/runtime/BlendFunc.h"
#include "palo/widgets/Widget.h"

namespace palo2d {
namespace ui {

class Scale9Sprite;

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const kelvstl::string& imageFileName, TextureResType texType = TextureResType::LOCAL);

    kelvstl::string getDescription() const override;
    bool init() override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override { return mImageTextureSize; }
    void setGLProgram(GLProgram* program) override;
    void setGLProgramState(GLProgramState* state) override;

    virtual void setCustomBlendFunc(const BlendFunc& blendFunc);
    // Also on every normal child that is an image view, and theirs.
    virtual void setCustomBlendFuncRecursive(const BlendFunc& blendFunc);
    virtual const BlendFunc& getBlendFunc() const;
    virtual bool init(const kelvstl::string& imageFileName, TextureResType texType);

    // An empty name changes nothing.
    void loadTexture(const kelvstl::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return mScale9Enabled; }
    // Clamped to the image's size.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return mCapInsets; }
    const kelvstl::string& getTextureFile() const { return mTextureFile; }
    Scale9Sprite* getImageRenderer() const { return mImageRenderer; }

protected:
    ImageView() = default;

    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToDisabled() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    void setupTexture();

    bool mScale9Enabled = false;
    bool mPrevIgnoreSize = true;
    Rect mCapInsets;
    Scale9Sprite* mImageRenderer = nullptr;
    TextureResType mImageTexType = TextureResType::LOCAL;
    Size mImageTextureSize;
    bool mImageRendererAdaptPending = true;
    kelvstl::string mTextureFile;
};

} // namespace ui
} // namespace palo2d
