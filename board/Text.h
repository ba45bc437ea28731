#pragma once
// A line or wrapped block of text on the 3D side. It draws nothing itself: while visible it
// holds one text mesh of the text generator and tells it the text, style, alignment, layer,
// position, wrapping box and fitting. A hidden text holds no mesh, and a mesh borrowed to
// measure a hidden text is given back at once. Main thread only.
#include "board/AbstractBehaviorGraphicalObject.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp::UI {

class Text : public AbstractBehaviorGraphicalObject {
public:
    static constexpr int32_t kDefaultFontStyle = 101;
    static constexpr int32_t kDefaultAlignment = 7;
    static constexpr int32_t kDefaultLayer = 166;

    Text() = default;
    // Gives a held mesh back: the generator has few, and a forgotten one would stay drawn.
    ~Text() override;
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    void ApplyVisibility(bool visible) override;
    int32_t GetType() override { return kTypeText; }
    void SetPosition(float x, float y) override;
    void SetPosition(int32_t anchor, float x, float y) override;
    float GetX() override { return mBaseX + mLocalX; }
    float GetY() override { return mBaseY + mLocalY; }
    void RefreshPosition() override;
    bool IsVisible() override { return mVisible; }
    float GetWidth() override;
    float GetHeight() override;
    void SetWidth(float w) override { SetBox(w, mBoxHeight); }
    void SetHeight(float h) override { SetBox(mBoxWidth, h); }
    void GetTopLeft(float* x, float* y) override;

    // A null text keeps the current one. The mesh is made when the text is shown.
    void Init(const char16_t* text, int32_t fontStyle, int32_t alignment, int32_t layer, int32_t anchor, float x,
              float y, uint8_t option);
    // The text is idOrText itself (UTF-8) when literal, else the string manager's text of that id.
    void Init(const char* idOrText, int32_t fontStyle, int32_t alignment, int32_t layer, int32_t anchor, float x,
              float y, bool isLiteral);
    // maxWidth -1 keeps the maximum width in force; 0 or less switches fitting off.
    void SetText(const char16_t* text, uint8_t option, float maxWidth, bool fitFlag);
    void SetText(const char* idOrText, bool isLiteral, float maxWidth);
    void SetOption(uint8_t option);
    // A text as wide as this or wider is set smaller, in its own style, until it is narrower (a
    // translation longer than the frame it labels); 0 or less sets it at its style's size again.
    void SetShrinkWidth(float width);
    // A box exactly as wide as the portrait screen counts as no box.
    void SetBox(float width, float height);
    void GetSize(float* width, float* height);
    float GetFontSize();
    void Measure(bool invalidateOnly);
    void Release();

    const kelvstl::string16& GetText() const { return mText; }
    int32_t GetMeshHandle() const { return mMeshHandle; }
    bool IsTruncated() const { return mTruncated; }
    // The share of its style's size the text is set at: below 1 when it was shrunk to fit.
    float GetShrinkScale() const { return mShrinkScale; }
    bool IsBoxInForce() const { return mBoxInForce; }

private:
    void CreateMesh();
    void Rebuild();
    void Shrink();
    void MarkStale() { Measure(true); }
    void PlaceMesh();

    bool mInitialised = false;
    uint8_t mOption = 0;
    bool mVisible = false;
    bool mBoxInForce = false;
    bool mMeasured = false;
    int32_t mMeshHandle = -1;
    int32_t mFontStyle = kDefaultFontStyle;
    int32_t mAlignment = kDefaultAlignment;
    int32_t mLayer = kDefaultLayer;
    kelvstl::string16 mText;
    float mMaxWidth = -1.0f;
    float mMeasuredWidth = 0.0f;
    float mMeasuredHeight = 0.0f;
    float mFontSize = 0.0f;
    float mBoxWidth = 0.0f;
    float mBoxHeight = -1.0f;
    bool mTruncated = false;
    bool mFitFlag = false;
    float mShrinkWidth = 0.0f;
    float mShrinkScale = 1.0f;
};

} // namespace Zazi::RivoriApp::UI
