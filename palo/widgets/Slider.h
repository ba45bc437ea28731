#pragma once
// The horizontal slider: a bar, a progress image that fills the bar from the left up to the
// value, and a ball at the value that a finger drags. The value is a whole percent from 0 to the
// maximum. Bar and progress are nine-slice images (stretched with or without slicing); the ball
// has a normal, a pressed and a disabled image and, without a pressed one, grows a little while
// pressed. Every change a touch makes reaches the screen through the scene-file event callback
// with ON_PERCENTAGE_CHANGED, whatever the touch's phase.
#include "palo/widgets/Widget.h"

namespace palo2d {

class Sprite;

namespace ui {

class Scale9Sprite;

class Slider : public Widget {
public:
    enum class EventType : int {
        ON_PERCENTAGE_CHANGED = 0,
        ON_SLIDEBALL_DOWN = 1,
        ON_SLIDEBALL_UP = 2,
        ON_SLIDEBALL_CANCEL = 3,
    };

    static Slider* create();

    kelvstl::string getDescription() const override;
    // Only the ball and the progress image take a touch.
    bool hitTest(const Vec2& point, const Camera* camera, Vec3* hitOut) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    // The value follows the finger even outside the slider; the widget's highlight and move
    // callback do not run.
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    // A nine-sliced slider keeps the size it was given.
    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

    // An empty name shows no bar.
    void loadBarTexture(const kelvstl::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadProgressBarTexture(const kelvstl::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const kelvstl::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const kelvstl::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const kelvstl::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextures(const kelvstl::string& normal, const kelvstl::string& pressed,
                              const kelvstl::string& disabled, TextureResType texType = TextureResType::LOCAL);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return mScale9Enabled; }
    // Clamped to the image's size; used while nine-slicing is on.
    void setCapInsetsBarRenderer(const Rect& capInsets);
    const Rect& getCapInsetsBarRenderer() const { return mCapInsetsBarRenderer; }
    void setCapInsetProgressBarRenderer(const Rect& capInsets);
    const Rect& getCapInsetsProgressBarRenderer() const { return mCapInsetsProgressBarRenderer; }
    // Clamped into 0..maximum.
    void setPercent(int percent);
    int getPercent() const { return mPercent; }
    // Moves the value by delta, clamped as setPercent, and tells the screen as a drag does: the
    // keys' way of moving the ball.
    void movePercentBy(int delta);
    int getMaxPercent() const { return mMaxPercent; }
    float getZoomScale() const { return mZoomScale; }

    Scale9Sprite* getBarRenderer() const { return mBarRenderer; }
    Scale9Sprite* getProgressBarRenderer() const { return mProgressBarRenderer; }
    Sprite* getSlidBallNormalRenderer() const { return mSlidBallNormalRenderer; }
    Sprite* getSlidBallPressedRenderer() const { return mSlidBallPressedRenderer; }
    Sprite* getSlidBallDisabledRenderer() const { return mSlidBallDisabledRenderer; }
    Node* getSlidBallRenderer() const { return mSlidBallRenderer; }
    float getBarLength() const { return mBarLength; }

protected:
    Slider();

    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    // Tells the screen that the value may have changed; the kind is not passed on.
    void percentChangedEvent(EventType kind);

private:
    void barRendererScaleChangedWithSize();
    void progressBarRendererScaleChangedWithSize();
    // The percent under a point of the view, truncated toward zero.
    int percentAt(const Vec2& point) const;
    void setupBarTexture();
    void setupProgressBarTexture();

    Scale9Sprite* mBarRenderer = nullptr;
    Scale9Sprite* mProgressBarRenderer = nullptr;
    Size mBarTextureSize;
    Size mProgressBarTextureSize;
    Sprite* mSlidBallNormalRenderer = nullptr;
    Sprite* mSlidBallPressedRenderer = nullptr;
    Sprite* mSlidBallDisabledRenderer = nullptr;
    Node* mSlidBallRenderer = nullptr;
    float mBarLength = 0.0f;
    int mPercent = 0;
    int mMaxPercent = 100;
    bool mScale9Enabled = false;
    bool mPrevIgnoreSize = true;
    float mZoomScale = 0.1f;
    float mSliderBallNormalTextureScaleX = 1.0f;
    float mSliderBallNormalTextureScaleY = 1.0f;
    bool mIsSliderBallPressedTextureLoaded = false;
    bool mIsSliderBallDisabledTexturedLoaded = false;
    Rect mCapInsetsBarRenderer;
    Rect mCapInsetsProgressBarRenderer;
    TextureResType mBarTexType = TextureResType::LOCAL;
    TextureResType mProgressBarTexType = TextureResType::LOCAL;
    TextureResType mBallNTexType = TextureResType::LOCAL;
    TextureResType mBallPTexType = TextureResType::LOCAL;
    TextureResType mBallDTexType = TextureResType::LOCAL;
    bool mBarRendererAdaptPending = true;
    bool mProgressBarRendererPending = true;
    kelvstl::string mBarTextureFile;
    kelvstl::string mProgressBarTextureFile;
    kelvstl::string mSlidBallNormalTextureFile;
    kelvstl::string mSlidBallPressedTextureFile;
    kelvstl::string mSlidBallDisabledTextureFile;
};

} // namespace ui
} // namespace palo2d
