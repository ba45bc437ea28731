#pragma once
// A short text (a score, a coin count, a clock) drawn as a row of pictures, one per character,
// from atlas images named after a prefix and the character. The object itself is a transparent
// quad that carries the position, anchor, row size and visibility; the digit quads it owns are
// chained to it and to each other into a row from its top-left corner. Only digits whose
// character changed get a new image.
#include "board/Quad.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

namespace Zazi::RivoriApp::UI {

class BitmapNumberText : public Quad {
public:
    BitmapNumberText() = default;
    // Destroys the digit quads.
    ~BitmapNumberText() override;

    void SetVisible(bool visible) override { SetVisible(visible, 0, 0); }
    void SetVisible(bool visible, int32_t delayMs, int32_t durationMs) override;
    void Pause() override;
    void Resume() override;
    void Init(const irr::core::stringc& prefix, int32_t anchor, float x, float y) override;
    void Release() override;
    void SetPosition(float x, float y) override;
    using Quad::SetPosition;
    void SetScale(float sx, float sy, bool crop) override;
    // A number is sized by its digits' scale only.
    void SetWidth(float) override {}
    void SetHeight(float) override {}
    void SetColor(int32_t r, int32_t g, int32_t b, int32_t a) override;
    int32_t GetType() override { return kTypeBitmapNumber; }
    // count is the most characters ever shown.
    virtual void Create(int32_t count, int32_t meshAnchor, int32_t layer);

    void SetText(const kelvstl::string16& text);
    void SetNumber(int32_t value, bool withSeparator);
    void SetTimeMs(int32_t milliseconds);

    // "Score_7.tga", "Score_Comma.tga" and so on.
    static irr::core::stringc DigitImageName(const kelvstl::string16& prefix, char16_t character);

    const kelvstl::string16& GetDisplayedText() const { return mDisplayedText; }
    const kelvstl::vector<Quad*>& GetDigits() const { return mDigits; }

private:
    void RefreshShownDigits();

    kelvstl::vector<Quad*> mDigits;
    kelvstl::string16 mPrefix;
    kelvstl::string16 mDisplayedText;
    float mDigitScaleX = 1.0f;
    float mDigitScaleY = 1.0f;
};

} // namespace Zazi::RivoriApp::UI
