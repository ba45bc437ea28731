#pragma once
// The push button: one of three images (normal, pressed, disabled), each drawn plainly or
// stretched by cap insets, with an optional title centred on them. Pressing shrinks the images
// and the title a little over a short animation and greys them; releasing puts them back at once.
// A disabled button without a disabled image shows its normal image in grey. The title text is a
// key of the string table. Buttons take touches from birth.
#include "palo/runtime/Colors.h"
#include "palo/widgets/Widget.h"

namespace palo2d {

class Label;
class SpriteFrame;

namespace ui {

class Scale9Sprite;

class Button : public Widget {
public:
    enum class FontType : int { SYSTEM = 0, TTF = 1, BMFONT = 2 };

    static Button* create();
    static Button* create(const kelvstl::string& normalImage, const kelvstl::string& selectedImage = "",
                          const kelvstl::string& disableImage = "", TextureResType texType = TextureResType::LOCAL);

    kelvstl::string getDescription() const override;
    bool init() override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

    virtual void setScale9Enabled(bool enabled);
    virtual bool init(const kelvstl::string& normalImage, const kelvstl::string& selectedImage,
                      const kelvstl::string& disableImage, TextureResType texType);
    virtual Size getNormalTextureSize() const { return mNormalTextureSize; }
    // The larger of the title's and the normal image's widths and heights.
    virtual Size getNormalSize() const;

    bool isScale9Enabled() const { return mScale9Enabled; }
    void loadTextures(const kelvstl::string& normal, const kelvstl::string& selected, const kelvstl::string& disabled,
                      TextureResType texType = TextureResType::LOCAL);
    // An empty name clears that image. The image counts as loaded whenever the name is not
    // empty, even when the file could not be read.
    void loadTextureNormal(const kelvstl::string& normal, TextureResType texType = TextureResType::LOCAL);
    void loadTexturePressed(const kelvstl::string& selected, TextureResType texType = TextureResType::LOCAL);
    void loadTextureDisabled(const kelvstl::string& disabled, TextureResType texType = TextureResType::LOCAL);
    // Cloning: the normal image from a frame.
    void loadTextureNormal(SpriteFrame* frame);
    // Clamped to each image's size.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsetsNormalRenderer() const { return mCapInsetsNormal; }
    const Rect& getCapInsetsPressedRenderer() const { return mCapInsetsPressed; }
    const Rect& getCapInsetsDisabledRenderer() const { return mCapInsetsDisabled; }

    // The title is a key of the string table.
    void setTitleText(const kelvstl::string& text);
    // What the title shows; empty without a title.
    const kelvstl::string& getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    // Kept as a whole number.
    void setTitleFontSize(float size);
    int getTitleFontSize() const { return mFontSize; }
    // A file ending in ".fnt" (any case) is a bitmap font, another existing file an outline font,
    // anything else a system font name.
    void setTitleFontName(const kelvstl::string& fontName);
    kelvstl::string getTitleFontName() const;
    FontType getTitleFontType() const { return mType; }
    Label* getTitleRenderer() const { return mTitleRenderer; }
    Scale9Sprite* getRendererNormal() const { return mButtonNormalRenderer; }
    Scale9Sprite* getRendererClicked() const { return mButtonClickedRenderer; }
    Scale9Sprite* getRendererDisabled() const { return mButtonDisabledRenderer; }
    float getZoomScale() const { return mZoomScale; }

    // A locked button stays disabled whatever a screen later asks: the lock is for players the
    // feature is barred for, and screens enable their buttons without knowing of it.
    void setEnabled(bool enabled) override;
    void setLocked(bool locked) { mLocked = locked; }
    bool isLocked() const { return mLocked; }
    // A button that may not show stays hidden for the same reason.
    void setVisible(bool visible) override;
    void setMayShow(bool mayShow) { mMayShow = mayShow; }
    bool mayShow() const { return mMayShow; }

protected:
    Button();

    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    // Loads one image into its renderer; answers whether it counts as loaded.
    static bool loadInto(Scale9Sprite* renderer, const kelvstl::string& name, TextureResType texType);
    void setupNormalTexture(bool loaded);
    void createTitleRendererIfNull();
    // The content size after a title change.
    void updateContentSizeForTitle();
    // Re-clamps the three cap insets and, in nine-slice mode, hands them to the renderers.
    void applyCapInsets(const Rect& normal, const Rect& pressed, const Rect& disabled);
    // The displayed colour of the images and the normal children.
    void tintImages(uint8_t grey);

    Scale9Sprite* mButtonNormalRenderer = nullptr;
    Scale9Sprite* mButtonClickedRenderer = nullptr;
    Scale9Sprite* mButtonDisabledRenderer = nullptr;
    Label* mTitleRenderer = nullptr;
    float mZoomScale = -0.01f;
    bool mPrevIgnoreSize = true;
    bool mScale9Enabled = false;
    Rect mCapInsetsNormal;
    Rect mCapInsetsPressed;
    Rect mCapInsetsDisabled;
    Size mNormalTextureSize;
    Size mPressedTextureSize;
    Size mDisabledTextureSize;
    bool mNormalTextureLoaded = false;
    bool mPressedTextureLoaded = false;
    bool mDisabledTextureLoaded = false;
    bool mNormalTextureAdaptPending = true;
    bool mPressedTextureAdaptPending = true;
    bool mDisabledTextureAdaptPending = true;
    kelvstl::string mNormalFileName;
    kelvstl::string mClickedFileName;
    kelvstl::string mDisabledFileName;
    TextureResType mNormalTexType = TextureResType::LOCAL;
    TextureResType mPressedTexType = TextureResType::LOCAL;
    TextureResType mDisabledTexType = TextureResType::LOCAL;
    int mFontSize = 10;
    FontType mType = FontType::SYSTEM;
    kelvstl::string mFontName;
    bool mLocked = false;
    bool mMayShow = true;
};

} // namespace ui
} // namespace palo2d
