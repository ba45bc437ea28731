#pragma once
// A quad that can be tapped. While shown it is a touch receiver on its priority level; a tap
// becomes a click, and the click's game message goes out on the next game-time tick. Up to two
// further quads (a second image on the first's centre and a third attached to the second) can
// go with it. One click lock is shared by every button of the kit: while one click waits for
// its tick, no button takes another.
#include "app/ClickableComponent.h"
#include "board/IGraphicalObject.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <irrString.h>

#include <cstdint>

namespace Zazi::RivoriApp::UI {

class Button : public ClickableComponent, public GameFoundation::GameTimeControlled, public IGraphicalObject {
public:
    // Grey of a disabled button.
    static constexpr int32_t kDisabledShade = 128;

    Button() = default;
    // Leaves the touch listener when it still holds the button.
    ~Button() override;
    Button(const Button&) = delete;
    Button& operator=(const Button&) = delete;

    // The lock every button of the kit shares.
    static bool IsClickLocked();
    static void SetClickLock(bool locked);

    bool HitTest(int32_t x, int32_t y) override;
    bool IsActive() override { return IsShown(); }
    bool IsHidden() override { return !IsShown(); }
    void OnClick() override;

    virtual void InitFromMesh(int32_t layer, bool withExtras) { InitFromMesh(kAnchorCenter, layer, withExtras); }
    virtual void InitFromMesh(int32_t meshAnchor, int32_t layer, bool withExtras);
    virtual void Init(const irr::core::stringc& image, int32_t anchor, float x, float y, int32_t messageId,
                      int32_t payload, int32_t priority);
    void SetVisible(bool visible) override;
    bool IsVisible() override { return IsShown(); }
    void SetPosition(float x, float y) override;
    void SetPosition(int32_t anchor, float x, float y) override;
    void SetParent(IGraphicalObject* parent) override;
    void SetWidth(float w) override { mMain.SetWidth(w); }
    void SetHeight(float h) override { mMain.SetHeight(h); }
    virtual bool IsShown() { return mMain.IsShown(); }
    float GetX() override { return mMain.GetX(); }
    float GetY() override { return mMain.GetY(); }
    float GetWidth() override { return mMain.GetWidth(); }
    float GetHeight() override { return mMain.GetHeight(); }
    void SetColor(int32_t r, int32_t g, int32_t b, int32_t a) override;
    void GetAnchorPoint(int32_t code, float* x, float* y) override { mMain.GetAnchorPoint(code, x, y); }
    void GetRelativePoint(float fx, float fy, float* x, float* y) override { mMain.GetRelativePoint(fx, fy, x, y); }
    virtual void GetRelativePoint(int32_t fx, int32_t fy, float* x, float* y) {
        mMain.GetRelativePoint(static_cast<float>(fx), static_cast<float>(fy), x, y);
    }
    virtual void InitExtras(const irr::core::stringc& image2, const irr::core::stringc& image3);
    void RefreshPosition() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    int32_t GetType() override { return kTypeButton; }
    void GetTopLeft(float* x, float* y) override { mMain.GetTopLeft(x, y); }

    void Release();
    void SetEnabled(bool enabled);
    void SetMessage(int32_t messageId, int32_t payload) {
        mMessageId = messageId;
        mPayload = payload;
    }

    bool IsEnabled() const { return mEnabled; }
    bool IsClickPending() const { return mClickPending; }
    Quad& GetMainQuad() { return mMain; }
    Quad& GetSecondQuad() { return mSecond; }
    Quad& GetThirdQuad() { return mThird; }

private:
    bool mInitialised = false;
    bool mEnabled = true;
    bool mClickPending = false;
    Quad mMain;
    Quad mSecond;
    Quad mThird;
    int32_t mMessageId = -1;
    int32_t mPayload = 0;
    int32_t mCountdownMs = 0;
    bool mHasExtras = false;
    bool mExtraMeshes = false;
    int32_t mTouchPriority = 0;
};

} // namespace Zazi::RivoriApp::UI
