#pragma once
// A button whose face is a three-slice bar, optionally over an "indent" bar and with an icon.
// It greys while the finger is on it and sends its message on the next game-time tick. It
// shares the kit's one click lock with every other button. Main thread only.
#include "app/ClickableComponent.h"
#include "board/AbstractBehaviorGraphicalObject.h"
#include "board/NineSlice.h"
#include "board/Text.h"

#include <irrString.h>

#include <cstdint>

namespace Zazi::RivoriApp::UI {

class ThreeSliceButton : public ClickableComponent, public AbstractBehaviorGraphicalObject {
public:
    static constexpr int32_t kDefaultTouchPriority = 4;
    static constexpr int32_t kTouchedShade = 166;
    // Content units the indent stands out by around the face.
    static constexpr float kIndentMargin = 14.0f;

    ThreeSliceButton() = default;
    // Leaves the touch listener when it still holds the button.
    ~ThreeSliceButton() override;
    ThreeSliceButton(const ThreeSliceButton&) = delete;
    ThreeSliceButton& operator=(const ThreeSliceButton&) = delete;

    // Greys the face while it is touched.
    bool HitTest(int32_t x, int32_t y) override;
    bool IsActive() override { return IsShown(); }
    bool IsHidden() override { return !IsShown(); }
    void OnRelease() override { mMain.SetColor(255, 255, 255, 255); }
    void OnClick() override;

    virtual void CreatePieces(int32_t layer, bool withIndent, bool withIcons);
    virtual void Init(const irr::core::stringc& baseName, int32_t anchor, float x, float y, int32_t messageId,
                      void* payload, int32_t touchPriority);
    virtual void Release();
    void SetPosition(float x, float y) override { SetPosition(mAnchor, x, y); }
    void SetPosition(int32_t anchor, float x, float y) override;
    void SetColor(int32_t r, int32_t g, int32_t b, int32_t a) override { mMain.SetColor(r, g, b, a); }
    void SetWidth(float w) override { SetSize(w, mMain.GetHeight()); }
    void SetHeight(float h) override { SetSize(mMain.GetWidth(), h); }
    void SetParent(IGraphicalObject* parent) override;
    virtual bool IsShown() { return mMain.IsShown(); }
    bool IsVisible() override { return IsShown(); }
    float GetX() override { return Frame().GetX(); }
    float GetY() override { return Frame().GetY(); }
    float GetLocalX() override { return Frame().GetLocalX(); }
    float GetLocalY() override { return Frame().GetLocalY(); }
    float GetWidth() override { return Frame().GetWidth(); }
    float GetHeight() override { return Frame().GetHeight(); }
    void GetAnchorPoint(int32_t code, float* x, float* y) override { Frame().GetAnchorPoint(code, x, y); }
    void GetRelativePoint(float fx, float fy, float* x, float* y) override { Frame().GetRelativePoint(fx, fy, x, y); }
    virtual void SetIcon(const irr::core::stringc& image, const irr::core::stringc& secondImage);
    virtual void SetIconTextures(const irr::core::stringc& image, const irr::core::stringc& secondImage);
    void Update(int64_t nowMs, int32_t tickMs) override;
    int32_t GetType() override { return kTypeSlicedButton; }
    void RefreshPosition() override;
    void GetTopLeft(float* x, float* y) override { mMain.GetTopLeft(x, y); }
    void ApplyVisibility(bool shown) override;
    // Sends the message on the game server now.
    virtual void Fire();

    using AbstractBehaviorGraphicalObject::SetSize;
    void SetSize(float w, float h);
    void SetEnabled(bool enabled);
    void SetMessage(int32_t id, void* payload) {
        mMessageId = id;
        mPayload = payload;
    }
    void SetSizeFromLayout(int32_t index);

    bool IsPressed() const { return mPressed; }
    bool IsEnabled() const { return mEnabled; }
    ThreeSlice& GetMain() { return mMain; }
    ThreeSlice& GetIndent() { return mIndent; }
    Quad& GetIcon() { return mIcon; }
    Quad& GetSecondIcon() { return mSecondIcon; }

protected:
    ThreeSlice& Frame() { return mHasIndent ? mIndent : mMain; }
    bool HasIcon() const { return mHasIcon; }
    void MarkHasIcon() { mHasIcon = true; }

private:
    bool mInitialised = false;
    bool mPressed = false;
    bool mEnabled = true;
    ThreeSlice mIndent;
    ThreeSlice mMain;
    Quad mIcon;
    Quad mSecondIcon;
    int32_t mMessageId = -1;
    void* mPayload = nullptr;
    int32_t mFireCountdownMs = 0;
    bool mHasIcon = false;
    bool mHasIndent = false;
    bool mIconQuadsCreated = false;
    int32_t mTouchPriority = kDefaultTouchPriority;
};

// The three-slice button with a text label, laid out with the icon as one centred row.
class TextThreeSliceButton : public ThreeSliceButton {
public:
    // Content units between the icon and the label, counted also for an empty label.
    static constexpr float kLabelGap = 5.0f;

    TextThreeSliceButton();
    ~TextThreeSliceButton() override = default;

    void CreatePieces(int32_t layer, bool withIndent, bool withIcons) override {
        ThreeSliceButton::CreatePieces(layer, withIndent, withIcons);
    }
    using ThreeSliceButton::Init;
    virtual void Init(const char* labelIdOrText, int32_t fontStyle, const irr::core::stringc& baseName,
                      int32_t labelLayer, int32_t anchor, float x, float y, int32_t messageId, void* payload,
                      int32_t touchPriority, bool isLiteral);
    void SetPosition(float x, float y) override;
    void SetPosition(int32_t anchor, float x, float y) override;
    void SetIcon(const irr::core::stringc& image, const irr::core::stringc& secondImage) override;
    void SetIconTextures(const irr::core::stringc& image, const irr::core::stringc& secondImage) override;
    void ApplyVisibility(bool shown) override;

    void LayoutLabel();
    void SetText(const char16_t* text, uint8_t option);
    void SetTextOption(uint8_t option);
    void ReleaseText() { mLabel.Release(); }

    Text& GetLabel() { return mLabel; }

private:
    Text mLabel;
    float mLabelGap;
};

} // namespace Zazi::RivoriApp::UI
