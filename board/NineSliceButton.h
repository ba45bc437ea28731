#pragma once
// A button whose face is a nine-slice, optionally over a larger "indent" nine-slice and with an
// icon. A click dims it, and its message goes out 250 ms of game time later. It shares the
// kit's one click lock with every other button. Main thread only.
#include "app/ClickableComponent.h"
#include "board/AbstractBehaviorGraphicalObject.h"
#include "board/NineSlice.h"
#include "board/Text.h"

#include <irrString.h>

#include <cstdint>

namespace Zazi::RivoriApp::UI {

class NineSliceButton : public ClickableComponent, public AbstractBehaviorGraphicalObject {
public:
    static constexpr int32_t kFireDelayMs = 250;
    static constexpr int32_t kDefaultTouchPriority = 4;
    // Content units the indent stands out by around the face.
    static constexpr float kIndentMargin = 11.0f;
    static constexpr float kIndentCenterInset = 4.0f;

    NineSliceButton() = default;
    // Leaves the touch listener when it still holds the button.
    ~NineSliceButton() override;
    NineSliceButton(const NineSliceButton&) = delete;
    NineSliceButton& operator=(const NineSliceButton&) = delete;

    // While pass-through is set, the touches also reach the receivers behind the button.
    bool OnPointerDown(int32_t x, int32_t y) override;
    bool OnPointerMove(int32_t x, int32_t y) override;
    bool OnPointerUp(int32_t x, int32_t y) override;
    bool HitTest(int32_t x, int32_t y) override;
    bool IsActive() override { return IsShown(); }
    bool IsHidden() override { return !IsShown(); }
    void OnClick() override;

    virtual void CreatePieces(int32_t layer, bool withIndent, bool withIcons);
    virtual void Init(const irr::core::stringc& baseName, int32_t anchor, float x, float y, int32_t messageId,
                      void* payload, int32_t touchPriority);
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
    float GetWidth() override { return mMain.GetWidth(); }
    float GetHeight() override { return mMain.GetHeight(); }
    void GetAnchorPoint(int32_t code, float* x, float* y) override { Frame().GetAnchorPoint(code, x, y); }
    void GetRelativePoint(float fx, float fy, float* x, float* y) override { Frame().GetRelativePoint(fx, fy, x, y); }
    virtual void SetIcon(const irr::core::stringc& image, const irr::core::stringc& secondImage);
    virtual void SetIconTextures(const irr::core::stringc& image, const irr::core::stringc& secondImage);
    virtual void SetPassThrough(bool passThrough) { mPassThrough = passThrough; }
    void Update(int64_t nowMs, int32_t tickMs) override;
    int32_t GetType() override { return kTypeSlicedButton; }
    void RefreshPosition() override;
    void GetTopLeft(float* x, float* y) override { mMain.GetTopLeft(x, y); }
    void ApplyVisibility(bool shown) override;

    void SetBaseName(const irr::core::stringc& name) { mMain.SetBaseName(name); }
    void Release();
    using AbstractBehaviorGraphicalObject::SetSize;
    void SetSize(float w, float h);
    void SetEnabled(bool enabled);
    void SetMessage(int32_t id, void* payload, bool useEngineServer);
    // The face takes the layout's button size; the indent stands out around it.
    void SetSizeFromLayout(int32_t index);
    // Sends the message now: on the engine server when asked for (nothing while no game runs),
    // else on the game server.
    void Fire();

    bool IsPressed() const { return mPressed; }
    bool IsEnabled() const { return mEnabled; }
    NineSlice& GetMain() { return mMain; }
    NineSlice& GetIndent() { return mIndent; }
    Quad& GetIcon() { return mIcon; }
    Quad& GetSecondIcon() { return mSecondIcon; }

protected:
    // Position queries answer from the indent when there is one.
    NineSlice& Frame() { return mHasIndent ? mIndent : mMain; }
    bool HasIcon() const { return mHasIcon; }
    bool IsBottomHidden() const { return mBottomHidden; }
    void SetBottomHidden(bool hidden) { mBottomHidden = hidden; }
    void MarkHasIcon() { mHasIcon = true; }

private:
    bool mInitialised = false;
    bool mPressed = false;
    bool mEnabled = true;
    bool mPassThrough = true;
    NineSlice mIndent;
    NineSlice mMain;
    Quad mIcon;
    Quad mSecondIcon;
    int32_t mMessageId = -1;
    void* mPayload = nullptr;
    bool mUseEngineServer = false;
    int32_t mFireCountdownMs = 0;
    bool mHasIcon = false;
    bool mHasIndent = false;
    bool mIconQuadsCreated = false;
    bool mBottomHidden = false;
    int32_t mTouchPriority = kDefaultTouchPriority;
};

// The nine-slice button with a text label centred on it, or laid out with the icon as one
// centred row.
class TextNineSliceButton : public NineSliceButton {
public:
    // Content units between the icon and the label.
    static constexpr float kLabelGap = 5.0f;

    TextNineSliceButton();
    ~TextNineSliceButton() override = default;

    void CreatePieces(int32_t layer, bool withIndent, bool withIcons) override {
        NineSliceButton::CreatePieces(layer, withIndent, withIcons);
    }
    using NineSliceButton::Init;
    void Init(const char* labelIdOrText, int32_t fontStyle, const irr::core::stringc& baseName, int32_t labelLayer,
              int32_t anchor, float x, float y, int32_t messageId, void* payload, int32_t touchPriority,
              bool isLiteral);
    void SetPosition(float x, float y) override;
    void SetPosition(int32_t anchor, float x, float y) override;
    void SetIcon(const irr::core::stringc& image, const irr::core::stringc& secondImage) override;
    void SetIconTextures(const irr::core::stringc& image, const irr::core::stringc& secondImage) override;
    void ApplyVisibility(bool shown) override;

    void LayoutLabel();
    void SetTextOption(uint8_t option);
    void ReleaseText() { mLabel.Release(); }
    // Hides the face's bottom row and keeps the label on the rest; the colour then stays.
    void SetHideBottom(bool hide);

    Text& GetLabel() { return mLabel; }

private:
    Text mLabel;
    float mLabelGap;
};

} // namespace Zazi::RivoriApp::UI
