#pragma once
// A label the user types into. Typed text and backspaces arrive from the platform's input
// method through the IME dispatcher (on the desktop: the window's text input, through the
// keyboard glue of the runtime). The field keeps the typed text apart from what it shows: a
// placeholder in its own colour while nothing is typed, one password character per typed
// character in secure mode. With the cursor on, text goes in and Backspace and Delete take it
// out at the cursor, which the arrows, Home and End move, and which is shown while the field
// holds the text input. An optional delegate may refuse attaching, detaching, inserting and
// deleting, or take over the drawing. A line feed ends the input: unless the delegate takes it,
// the field lets go of the input method.
#include "palo/runtime/IMEDispatcher.h"
#include "palo/scene/Label.h"

#include <string>

namespace palo2d {

class TextFieldTTF;

// An answer of true means the delegate refuses the action or has done it itself.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool onTextFieldAttachWithIME(TextFieldTTF* /*sender*/) { return false; }
    virtual bool onTextFieldDetachWithIME(TextFieldTTF* /*sender*/) { return false; }
    virtual bool onTextFieldInsertText(TextFieldTTF* /*sender*/, const char* /*text*/, size_t /*length*/) {
        return false;
    }
    virtual bool onTextFieldDeleteBackward(TextFieldTTF* /*sender*/, const char* /*deleted*/, size_t /*length*/) {
        return false;
    }
    virtual bool onVisit(TextFieldTTF* /*sender*/, Renderer* /*renderer*/, const Mat4& /*transform*/,
                         uint32_t /*flags*/) {
        return false;
    }
};

class TextFieldTTF : public Label, public IMEDelegate {
public:
    // A field showing the placeholder: the font file when one of that name exists, else the
    // system font of that name and size. Null when it cannot be made.
    static TextFieldTTF* textFieldWithPlaceHolder(const kelvstl::string& placeholder, const kelvstl::string& fontName,
                                                  float fontSize);

    ~TextFieldTTF() override;

    bool initWithPlaceHolder(const kelvstl::string& placeholder, const kelvstl::string& fontName, float fontSize);

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void update(float /*delta*/) override {}
    // Replaces the typed text; the flag is not used (typed text is never a localization key).
    void setString(const kelvstl::string& text, bool raw) override;
    void setString(const kelvstl::string& text) { setString(text, true); }
    const kelvstl::string& getString() const override { return mInputText; }
    void setTextColor(const Color4B& color) override;

    bool attachWithIME() override;
    bool detachWithIME() override;
    virtual const Color4B& getColorSpaceHolder() const { return mColorSpaceHolder; }
    virtual void setColorSpaceHolder(const Color3B& color);
    virtual void setColorSpaceHolder(const Color4B& color);
    virtual void appendString(const kelvstl::string& text);
    virtual void setPlaceHolder(const kelvstl::string& text);
    virtual const kelvstl::string& getPlaceHolder() const { return mPlaceHolder; }
    virtual void setSecureTextEntry(bool secure);
    virtual void setPasswordTextStyle(const kelvstl::string& text);
    kelvstl::string getPasswordTextStyle() const { return mPasswordStyleText; }
    virtual bool isSecureTextEntry() const { return mSecureTextEntry; }
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void didAttachWithIME() override;
    void didDetachWithIME() override;
    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;
    const std::string& getContentText() override { return mContentText; }
    // Moves the cursor or deletes the character after it; nothing while the cursor is off.
    void controlKey(int keyCode) override;

    void setCursorEnabled(bool enabled);
    bool isCursorEnabled() const { return mCursorEnabled; }
    // In characters from the start of the typed text.
    uint32_t getCursorPosition() const { return mCursorPosition; }
    void setCursorChar(char cursor) { mCursorChar = cursor; }

    void setDelegate(TextFieldDelegate* delegate) { mDelegate = delegate; }
    TextFieldDelegate* getDelegate() const { return mDelegate; }
    int getCharCount() const { return mCharCount; }
    bool isAttachedWithIME() const { return mIsAttachWithIME; }

protected:
    TextFieldTTF();

    // The number of UTF-8 characters: bytes that do not continue a character.
    static int characterCount(const char* text, size_t length);
    void showPlaceHolder();
    // Replaces the typed text and shows it, the cursor staying where it is (within the text).
    void applyInput(const kelvstl::string& text);
    // What is shown for the typed text: the text or its mask, with the cursor while attached.
    void showInput(const kelvstl::string& shown);
    // The byte offset of the character at the index (the end when there are fewer).
    static size_t byteOffset(const kelvstl::string& text, uint32_t index);

    TextFieldDelegate* mDelegate = nullptr;
    int mCharCount = 0;
    kelvstl::string mInputText;
    // The typed text as the input method reads it back.
    std::string mContentText;
    kelvstl::string mPlaceHolder;
    Color4B mColorSpaceHolder = Color4B(127, 127, 127, 255);
    Color4B mColorText = Color4B::WHITE;
    bool mSecureTextEntry = false;
    kelvstl::string mPasswordStyleText = "\xE2\x80\xA2";
    bool mCursorEnabled = false;
    uint32_t mCursorPosition = 0;
    char mCursorChar = '|';
    float mCursorShowingTime = 0.0f;
    bool mIsAttachWithIME = false;
};

} // namespace palo2d
