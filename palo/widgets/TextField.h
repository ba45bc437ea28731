#pragma once
// The widget for typed input. A tap on it hands the window's text input to its input label
// (the keyboard opens); a tap elsewhere takes it back. The input label keeps the typed text, a
// length limit counted in characters, and a password mode that shows one style string per
// character; it records what happened (attached, detached, text offered, a character deleted)
// as flags that the widget turns into events once per frame, in that fixed order: detach,
// attach, delete, insert. Typed text is shown as typed, never looked up in the string table.
#include "palo/scene/TextFieldTTF.h"
#include "palo/widgets/Widget.h"

#include <functional>

namespace palo2d {
namespace ui {

// The input label of the text field: its own delegate once it is on stage, so that every
// attach, detach, insertion and deletion leaves a flag for the widget's next frame.
class UICCTextField : public TextFieldTTF, public TextFieldDelegate {
public:
    static UICCTextField* create(const kelvstl::string& placeholder, const kelvstl::string& fontName, float fontSize);

    void onEnter() override;
    // Cuts what does not fit the length limit (whole characters) before it is inserted.
    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;

    bool onTextFieldAttachWithIME(TextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(TextFieldTTF* sender) override;
    // A field at its limit refuses the text (but still reports that text was offered).
    bool onTextFieldInsertText(TextFieldTTF* sender, const char* text, size_t length) override;
    bool onTextFieldDeleteBackward(TextFieldTTF* sender, const char* deleted, size_t length) override;

    // Shows the style string once per character of the text, no more often than the limit.
    void setPasswordText(const kelvstl::string& text);
    void setMaxLengthEnabled(bool enabled) { mMaxLengthEnabled = enabled; }
    bool isMaxLengthEnabled() const { return mMaxLengthEnabled; }
    void setMaxLength(int length) { mMaxLength = length; }
    int getMaxLength() const { return mMaxLength; }

    void setAttachWithIME(bool flag) { mAttachWithIME = flag; }
    bool getAttachWithIME() const { return mAttachWithIME; }
    void setDetachWithIME(bool flag) { mDetachWithIME = flag; }
    bool getDetachWithIME() const { return mDetachWithIME; }
    void setInsertText(bool flag) { mInsertText = flag; }
    bool getInsertText() const { return mInsertText; }
    void setDeleteBackward(bool flag) { mDeleteBackward = flag; }
    bool getDeleteBackward() const { return mDeleteBackward; }

protected:
    UICCTextField() = default;

private:
    bool mMaxLengthEnabled = false;
    int mMaxLength = 0;
    bool mAttachWithIME = false;
    bool mDetachWithIME = false;
    bool mInsertText = false;
    bool mDeleteBackward = false;
};

class TextField : public Widget {
public:
    enum class EventType : int { ATTACH_WITH_IME = 0, DETACH_WITH_IME = 1, INSERT_TEXT = 2, DELETE_BACKWARD = 3 };
    using EventCallback = std::function<void(Ref*, EventType)>;

    static TextField* create();

    kelvstl::string getDescription() const override;
    void onEnter() override;
    void update(float delta) override;
    bool init() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

    // A tap outside the field lets go of the text input.
    virtual void didNotSelectSelf();
    virtual Size getAutoRenderSize();

    // Cut to the length limit, in characters, when one applies.
    void setString(const kelvstl::string& text);
    const kelvstl::string& getString() const;
    void setPlaceHolder(const kelvstl::string& text);
    const kelvstl::string& getPlaceHolder() const;
    void setFontName(const kelvstl::string& name);
    const kelvstl::string& getFontName() const { return mFontName; }
    void setFontSize(int size);
    int getFontSize() const { return mFontSize; }
    // Switching the limit on does not cut the text already there; setting the length does.
    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const;
    void setMaxLength(int length);
    int getMaxLength() const;
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const;
    void setPasswordStyleText(const char* styleText);
    kelvstl::string getPasswordStyleText() const;
    void setTouchSize(const Size& size);
    Size getTouchSize() const { return Size(mTouchWidth, mTouchHeight); }
    void addEventListener(const EventCallback& callback) { mEventCallback = callback; }
    UICCTextField* getTextFieldRenderer() const { return mTextFieldRenderer; }

protected:
    TextField() = default;

    void onSizeChanged() override;
    void initRenderer() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    // SYSTEM: the font name names a system font; TTF: it is an outline font file.
    enum class FontType : int { SYSTEM = 0, TTF = 1 };

    void raiseEvent(EventType type);
    // The content size from the renderer's, and a fit before the next draw.
    void updateSizeFromRenderer();

    UICCTextField* mTextFieldRenderer = nullptr;
    float mTouchWidth = 0.0f;
    float mTouchHeight = 0.0f;
    EventCallback mEventCallback;
    bool mTextFieldRendererNeedsFit = true;
    kelvstl::string mFontName = "Thonburi";
    int mFontSize = 10;
    FontType mFontType = FontType::SYSTEM;
};

} // namespace ui
} // namespace palo2d
