#pragma once
// The progress bar: one image shown from its left or right edge up to a percent of its length,
// by cropping the image (plain mode) or by stretching it with cap insets (nine-slice mode).
#include "palo/widgets/Widget.h"

namespace palo2d {
namespace ui {

class Scale9Sprite;

class LoadingBar : public Widget {
public:
    // LEFT grows from the left edge, RIGHT from the right edge.
    enum class Direction : int { LEFT = 0, RIGHT = 1 };

    static LoadingBar* create();

    kelvstl::string getDescription() const override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override { return mBarRendererTextureSize; }

    // An empty name changes nothing.
    void loadTexture(const kelvstl::string& fileName, TextureResType texType = TextureResType::LOCAL);
    // Clamped into 0..100; a bar without length yet shows the percent once it has one.
    void setPercent(float percent);
    float getPercent() const { return mPercent; }
    void setDirection(Direction direction);
    Direction getDirection() const { return mDirection; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return mScale9Enabled; }
    // Clamped to the image's size.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return mCapInsets; }
    Scale9Sprite* getBarRenderer() const { return mBarRenderer; }
    float getTotalLength() const { return mTotalLength; }

protected:
    LoadingBar() = default;

    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    void setupTexture();
    // Fits the bar to the content size and places it at its edge.
    void barRendererScaleChangedWithSize();
    // Shows the percent: a crop of the image, or a stretch of the nine-sliced one.
    void updateProgressBar();
    // The plain image is mirrored for a bar that grows from the right.
    void mirrorForDirection();

    Direction mDirection = Direction::LEFT;
    float mPercent = 100.0f;
    float mTotalLength = 0.0f;
    Scale9Sprite* mBarRenderer = nullptr;
    TextureResType mRenderBarTexType = TextureResType::LOCAL;
    Size mBarRendererTextureSize;
    bool mScale9Enabled = false;
    bool mPrevIgnoreSize = true;
    Rect mCapInsets;
    bool mBarRendererAdaptPending = true;
    kelvstl::string mTextureFile;
};

} // namespace ui
} // namespace palo2d
