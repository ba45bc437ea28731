#pragma once
// The text widget: one line or a wrapped box of text in an outline font file or a system font,
// drawn by one label that it fits to its own size before it is drawn.
//
// Text localizes: unless it is set raw, a text is a key of the string table, shown in the current
// language and kept so that it can be looked up again (after a change of language or of the
// length limit). Text a player typed or a server sent is set raw. A length limit cuts a long text
// and ends it with "...".
#include "palo/runtime/Colors.h"
#include "palo/runtime/FontDefinition.h"
#include "palo/widgets/Widget.h"

namespace palo2d {

class Label;

namespace ui {

class Text : public Widget {
public:
    // SYSTEM: the font name names a system font; TTF: it is an outline font file.
    enum class Type : int { SYSTEM = 0, TTF = 1 };

    static Text* create();

    kelvstl::string getDescription() const override;
    bool init() override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

    virtual Size getAutoRenderSize();
    // Font name, then size, then the text as a key.
    virtual bool init(const kelvstl::string& textContent, const kelvstl::string& fontName, float fontSize);

    // Without raw the text is a key: its text in the current language is shown (the key itself
    // when the table lacks it) and the key is kept; raw text is shown as it is and drops the key.
    void setString(const kelvstl::string& text, bool raw = false);
    // What is shown: after the look-up and the cut.
    const kelvstl::string& getString() const;
    // Looks the kept key up again; a raw text stays.
    void refreshLocalizedText();
    const kelvstl::string& getLocalizationKey() const { return mLocalizationKey; }
    // The longest text shown, in bytes of UTF-8 before the "..."; negative: no limit. Applies at
    // once to a keyed text, at the next setString to a raw one.
    void setMaxLength(int maxLength);
    int getMaxLength() const { return mMaxLength; }
    void setFontName(const kelvstl::string& name);
    const kelvstl::string& getFontName() const { return mFontName; }
    // Kept as a whole number.
    void setFontSize(float size);
    int getFontSize() const { return mFontSize; }
    Type getType() const { return mType; }
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;
    // The label grows by the offset while the widget is pressed.
    void setTouchScaleChangeEnabled(bool enabled) { mTouchScaleChangeEnabled = enabled; }
    bool isTouchScaleChangeEnabled() const { return mTouchScaleChangeEnabled; }
    void enableShadow(const Color4B& color, const Size& offset, int blurRadius);
    void enableOutline(const Color4B& color, int outlineSize);
    Label* getLabelRenderer() const { return mLabelRenderer; }

protected:
    Text() = default;

    void onSizeChanged() override;
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override {}
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    void labelScaleChangedWithSize();
    void fitTextToBox();
    // The content size from the label's, and a fit before the next draw.
    void updateSizeFromLabel();

    bool mTouchScaleChangeEnabled = false;
    float mNormalScaleValueX = 1.0f;
    float mNormalScaleValueY = 1.0f;
    kelvstl::string mFontName = "Thonburi";
    kelvstl::string mLocalizationKey;
    int mMaxLength = -1;
    int mFontSize = 10;
    float mOnSelectedScaleOffset = 0.5f;
    Label* mLabelRenderer = nullptr;
    bool mLabelRendererNeedsFit = true;
    Type mType = Type::SYSTEM;
};

} // namespace ui
} // namespace palo2d
