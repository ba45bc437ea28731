#pragma once
// The two-state widgets. The abstract check button holds five plain images (background,
// selected background, cross, disabled background, disabled cross), the selected flag and the
// press looks. The check box flips its state at the end of every touch it claimed, inside or
// not; the radio button becomes selected when clicked while unselected, and nothing groups radio
// buttons. A change made by a touch reaches the screen through the scene-file event callback
// with SELECTED or UNSELECTED; setSelected raises nothing.
#include "palo/widgets/Widget.h"

namespace palo2d {

class Sprite;

namespace ui {

class AbstractCheckButton : public Widget {
public:
    // The scene-file event codes of a state change.
    enum class EventType : int { SELECTED = 0, UNSELECTED = 1 };

    bool init() override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

    virtual bool init(const kelvstl::string& backGround, const kelvstl::string& backGroundSelected,
                      const kelvstl::string& cross, const kelvstl::string& backGroundDisabled,
                      const kelvstl::string& frontCrossDisabled, TextureResType texType = TextureResType::LOCAL);

    void loadTextures(const kelvstl::string& backGround, const kelvstl::string& backGroundSelected,
                      const kelvstl::string& cross, const kelvstl::string& backGroundDisabled,
                      const kelvstl::string& frontCrossDisabled, TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGround(const kelvstl::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const kelvstl::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadTextureFrontCross(const kelvstl::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const kelvstl::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const kelvstl::string& name, TextureResType texType = TextureResType::LOCAL);
    // Shows the cross exactly when selected; raises no event.
    void setSelected(bool selected);
    bool isSelected() const { return mIsSelected; }
    float getZoomScale() const { return mZoomScale; }

    Sprite* getRendererBackground() const { return mBackGroundBoxRenderer; }
    Sprite* getRendererBackgroundSelected() const { return mBackGroundSelectedBoxRenderer; }
    Sprite* getRendererFrontCross() const { return mFrontCrossRenderer; }
    Sprite* getRendererBackgroundDisabled() const { return mBackGroundBoxDisabledRenderer; }
    Sprite* getRendererFrontCrossDisabled() const { return mFrontCrossDisabledRenderer; }

protected:
    AbstractCheckButton();

    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void copySpecialProperties(Widget* model) override;

    virtual void dispatchSelectChangedEvent(bool selected) = 0;

    // Fits all five images to the content size now, not at the next draw.
    void fitImagesNow();
    // Raises the scene-file event of a state change.
    void raiseSelectEvent(bool selected);
    // Copies the model's scene-file event callback, which the widget's own copy leaves out.
    void copyStudioEventCallback(AbstractCheckButton* model) { mStudioEventCallback = model->mStudioEventCallback; }

private:
    // Loads one image and does what every loader does after it.
    void loadImage(Sprite* sprite, const kelvstl::string& name, TextureResType texType);
    // Scales the image to the content size and centres it; the background keeps its scale.
    void fitImage(Sprite* sprite, bool background);

    Sprite* mBackGroundBoxRenderer = nullptr;
    Sprite* mBackGroundSelectedBoxRenderer = nullptr;
    Sprite* mFrontCrossRenderer = nullptr;
    Sprite* mBackGroundBoxDisabledRenderer = nullptr;
    Sprite* mFrontCrossDisabledRenderer = nullptr;
    bool mIsSelected = true;
    bool mIsBackgroundSelectedTextureLoaded = false;
    bool mIsBackgroundDisabledTextureLoaded = false;
    bool mIsFrontCrossDisabledTextureLoaded = false;
    TextureResType mBackGroundTexType = TextureResType::LOCAL;
    TextureResType mBackGroundSelectedTexType = TextureResType::LOCAL;
    TextureResType mFrontCrossTexType = TextureResType::LOCAL;
    TextureResType mBackGroundDisabledTexType = TextureResType::LOCAL;
    TextureResType mFrontCrossDisabledTexType = TextureResType::LOCAL;
    float mZoomScale = 0.1f;
    float mBackgroundTextureScaleX = 1.0f;
    float mBackgroundTextureScaleY = 1.0f;
    bool mBackGroundBoxRendererAdaptPending = true;
    bool mBackGroundSelectedBoxRendererAdaptPending = true;
    bool mFrontCrossRendererAdaptPending = true;
    bool mBackGroundBoxDisabledRendererAdaptPending = true;
    bool mFrontCrossDisabledRendererAdaptPending = true;
    kelvstl::string mBackGroundFileName;
    kelvstl::string mBackGroundSelectedFileName;
    kelvstl::string mFrontCrossFileName;
    kelvstl::string mBackGroundDisabledFileName;
    kelvstl::string mFrontCrossDisabledFileName;
};

class CheckBox : public AbstractCheckButton {
public:
    static CheckBox* create();

    kelvstl::string getDescription() const override;
    // The state flips whether the touch ends inside or not; the event follows the touch's end.
    void onTouchEnded(Touch* touch, Event* event) override;

protected:
    CheckBox() = default;

    void dispatchSelectChangedEvent(bool selected) override { raiseSelectEvent(selected); }
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
};

class RadioButton : public AbstractCheckButton {
public:
    static RadioButton* create();

    kelvstl::string getDescription() const override;

protected:
    RadioButton() = default;

    // Only a click selects; a selected radio button stays as it is.
    void releaseUpEvent() override;
    void dispatchSelectChangedEvent(bool selected) override { raiseSelectEvent(selected); }
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
};

} // namespace ui
} // namespace palo2d
