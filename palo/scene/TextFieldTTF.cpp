/*
 * Keeps the typed text, the cursor and the label's visible string in step. Edits build a new
 * string and pass it to applyInput, which stores it, recounts the characters, clamps the cursor
 * and picks what the label shows: placeholder, text or mask. Cursor positions count UTF-8
 * characters, so byteOffset turns them into byte positions before a string is cut. The label is
 * written through qualified Label:: calls, since the field's own setString would take the shown
 * string for typed text.
 */
#include "palo/scene/TextFieldTTF.h"

#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/GLView.h"

#include <algorithm>
#include <new>

namespace palo2d {

namespace {

void SetKeyboardOpen(bool open) {
    DisplayLinkDirector* director = DisplayLinkDirector::peekInstance();
    if (GLView* view = director ? director->getOpenGLView() : nullptr) view->setIMEKeyboardState(open);
}

} // namespace

TextFieldTTF::TextFieldTTF() : Label(TextHAlignment::LEFT, TextVAlignment::TOP) {}

TextFieldTTF::~TextFieldTTF() = default;

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const kelvstl::string& placeholder,
                                                     const kelvstl::string& fontName, float fontSize) {
    auto* field = new (std::nothrow) TextFieldTTF();
    if (!field) return nullptr;
    if (!field->initWithPlaceHolder(placeholder, fontName, fontSize)) {
        delete field;
        return nullptr;
    }
    // The caller gets an autoreleased field and must retain it, or give it to a parent, to keep
    // it.
    field->autorelease();
    return field;
}

bool TextFieldTTF::initWithPlaceHolder(const kelvstl::string& placeholder, const kelvstl::string& fontName,
                                       float fontSize) {
    mPlaceHolder = placeholder;
    bool fontSet = false;
    if (FileUtils::getInstance()->isFileExist(fontName)) {
        TTFConfig config;
        config.fontFilePath = fontName;
        config.fontSize = fontSize;
        fontSet = setTTFConfig(config);
    }
    // A font file that exists but is refused by setTTFConfig also falls back to the system font.
    if (!fontSet) {
        setSystemFontName(fontName);
        setSystemFontSize(fontSize);
    }
    Label::setTextColor(mColorSpaceHolder);
    Label::setString(mPlaceHolder, false);
    return true;
}

int TextFieldTTF::characterCount(const char* text, size_t length) {
    int count = 0;
    for (size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Bytes 0x80 to 0xBF continue a character and are skipped: C3 A9 is two bytes and counts
        // as 1.
        if (byte < 0x80 || byte > 0xBF) ++count;
    }
    return count;
}

// ---- Attaching -----------------------------------------------------------------------------

bool TextFieldTTF::attachWithIME() {
    const bool attached = IMEDelegate::attachWithIME();
    // The keyboard follows the base class's answer: a refused attach leaves it as it was.
    if (attached) SetKeyboardOpen(true);
    return attached;
}

bool TextFieldTTF::detachWithIME() {
    const bool detached = IMEDelegate::detachWithIME();
    if (detached) SetKeyboardOpen(false);
    return detached;
}

bool TextFieldTTF::canAttachWithIME() { return mDelegate ? !mDelegate->onTextFieldAttachWithIME(this) : true; }

bool TextFieldTTF::canDetachWithIME() { return mDelegate ? !mDelegate->onTextFieldDetachWithIME(this) : true; }

void TextFieldTTF::didAttachWithIME() {
    // A repeated notice must not move the cursor back to the end.
    if (mIsAttachWithIME) return;
    mIsAttachWithIME = true;
    if (mCursorEnabled) {
        mCursorPosition = static_cast<uint32_t>(characterCount(mInputText.c_str(), mInputText.length()));
        mCursorShowingTime = 1.0f;
    }
    // With the cursor on, attaching changes what is shown: the cursor appears, and in an empty
    // field it replaces the placeholder. A copy is passed because applyInput writes mInputText
    // while reading its argument by reference.
    applyInput(kelvstl::string(mInputText));
}

void TextFieldTTF::didDetachWithIME() {
    if (!mIsAttachWithIME) return;
    mIsAttachWithIME = false;
    applyInput(kelvstl::string(mInputText));
}

// ---- Typing --------------------------------------------------------------------------------

void TextFieldTTF::insertText(const char* text, size_t length) {
    if (!text) return;
    kelvstl::string inserted(text, length);
    const size_t lineFeed = inserted.find('\n');
    // Only the part before the first line feed is inserted: for "ab", line feed, "cd", the field
    // adds "ab", handles the line feed below and drops "cd".
    if (lineFeed != kelvstl::string::npos) {
        inserted.resize(lineFeed);
        length = lineFeed;
    }
    if (length > 0) {
        // The delegate is asked before anything changes, so returning here leaves the field
        // untouched.
        if (mDelegate && mDelegate->onTextFieldInsertText(this, inserted.c_str(), length)) return;
        const int added = characterCount(inserted.c_str(), length);
        mCharCount += added;
        if (mCursorEnabled) {
            // The offset falls on a character boundary, so the insertion cannot split a character;
            // the cursor then advances by characters, not bytes.
            const size_t at = byteOffset(mInputText, mCursorPosition);
            kelvstl::string text = mInputText;
            text.insert(at, inserted);
            mCursorPosition += static_cast<uint32_t>(added);
            applyInput(text);
        } else {
            applyInput(mInputText + inserted);
        }
    }
    // The line feed itself is not inserted: it is offered to the delegate on its own, and
    // otherwise ends the input.
    if (lineFeed == kelvstl::string::npos) return;
    if (mDelegate && mDelegate->onTextFieldInsertText(this, "\n", 1)) return;
    detachWithIME();
}

void TextFieldTTF::deleteBackward() {
    const size_t length = mInputText.length();
    if (length == 0) return;
    if (mCursorEnabled) {
        // The character before the cursor.
        if (mCursorPosition == 0) return;
        const size_t from = byteOffset(mInputText, mCursorPosition - 1);
        const size_t to = byteOffset(mInputText, mCursorPosition);
        if (mDelegate && mDelegate->onTextFieldDeleteBackward(this, mInputText.c_str() + from, to - from)) return;
        kelvstl::string text = mInputText;
        text.erase(from, to - from);
        // Must come before applyInput, which keeps the cursor's index and would show it one
        // character too far right.
        --mCursorPosition;
        applyInput(text);
        return;
    }
    // The whole last character, however many bytes it has.
    size_t deleted = 1;
    // Steps back over continuation bytes to the lead byte: for 61 C3 A9, A9 raises deleted to 2,
    // C3 stops the loop, and 61 remains.
    while (deleted < length) {
        const auto byte = static_cast<unsigned char>(mInputText[length - deleted]);
        if (byte < 0x80 || byte > 0xBF) break;
        ++deleted;
    }
    if (mDelegate && mDelegate->onTextFieldDeleteBackward(this, mInputText.c_str() + (length - deleted), deleted)) {
        return;
    }
    if (deleted >= length) {
        mInputText.clear();
        mContentText.clear();
        mCharCount = 0;
        applyInput(kelvstl::string());
        return;
    }
    applyInput(kelvstl::string(mInputText.substr(0, length - deleted)));
}

void TextFieldTTF::controlKey(int keyCode) {
    if (!mCursorEnabled) return;
    const auto count = static_cast<uint32_t>(characterCount(mInputText.c_str(), mInputText.length()));
    switch (keyCode) {
    case IMEControlKey::kLeft:
        if (mCursorPosition > 0) --mCursorPosition;
        break;
    case IMEControlKey::kRight:
        if (mCursorPosition < count) ++mCursorPosition;
        break;
    case IMEControlKey::kHome: mCursorPosition = 0; break;
    case IMEControlKey::kEnd: mCursorPosition = count; break;
    case IMEControlKey::kDelete: {
        // Nothing follows the cursor at the end. Elsewhere its index stays the same, as the next
        // character slides into the gap.
        if (mCursorPosition >= count) return;
        const size_t from = byteOffset(mInputText, mCursorPosition);
        const size_t to = byteOffset(mInputText, mCursorPosition + 1);
        if (mDelegate && mDelegate->onTextFieldDeleteBackward(this, mInputText.c_str() + from, to - from)) return;
        kelvstl::string text = mInputText;
        text.erase(from, to - from);
        applyInput(text);
        return;
    }
    default: return;
    }
    // A move changes no text, but the cursor is part of the shown string, which must be rebuilt.
    applyInput(kelvstl::string(mInputText));
}

void TextFieldTTF::setCursorEnabled(bool enabled) {
    if (enabled == mCursorEnabled) return;
    mCursorEnabled = enabled;
    // Edits made with the cursor off do not carry it along, so it starts again at the end of the
    // text.
    mCursorPosition = static_cast<uint32_t>(characterCount(mInputText.c_str(), mInputText.length()));
    applyInput(kelvstl::string(mInputText));
}

size_t TextFieldTTF::byteOffset(const kelvstl::string& text, uint32_t index) {
    size_t at = 0;
    for (uint32_t seen = 0; at < text.length(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80 || byte > 0xBF) {
            // In 61 C3 A9 62, index 1 gives offset 1, index 2 gives 3, and index 3 runs off the
            // end and gives 4.
            if (seen == index) return at;
            ++seen;
        }
    }
    return text.length();
}

void TextFieldTTF::appendString(const kelvstl::string& text) { insertText(text.c_str(), text.length()); }

// ---- Showing -------------------------------------------------------------------------------

void TextFieldTTF::showPlaceHolder() {
    // Only the placeholder is a localization key.
    Label::setTextColor(mColorSpaceHolder);
    Label::setString(mPlaceHolder, false);
}

void TextFieldTTF::setString(const kelvstl::string& text, bool /*raw*/) {
    // Text set from outside puts the cursor after its last character.
    mCursorPosition = UINT32_MAX;
    applyInput(text);
}

void TextFieldTTF::applyInput(const kelvstl::string& text) {
    kelvstl::string shown;
    int length = 0;
    if (text.empty()) {
        mInputText.clear();
    } else {
        mInputText = text;
        shown = mInputText;
        length = characterCount(mInputText.c_str(), mInputText.length());
        if (mSecureTextEntry) {
            shown.clear();
            for (int i = 0; i < length; ++i) shown += mPasswordStyleText;
        }
    }
    mContentText.assign(mInputText.c_str(), mInputText.length());
    mCharCount = length;
    // Needed before showInput, which places the cursor by this index; a shorter text may have left
    // it past the end.
    if (mCursorPosition > static_cast<uint32_t>(length)) mCursorPosition = static_cast<uint32_t>(length);
    // An empty field with an active cursor skips the placeholder, so the cursor stands alone.
    if (mInputText.empty() && !(mCursorEnabled && mIsAttachWithIME)) {
        showPlaceHolder();
    } else {
        Label::setTextColor(mColorText);
        showInput(shown);
    }
}

void TextFieldTTF::showInput(const kelvstl::string& shown) {
    kelvstl::string withCursor = shown;
    if (mCursorEnabled && mIsAttachWithIME) {
        // The mask has one style string per character, so the cursor's place is counted in them.
        const size_t at = mSecureTextEntry ? mCursorPosition * mPasswordStyleText.length()
                                           : byteOffset(shown, mCursorPosition);
        // With a three-byte style and the cursor at 2, the offset in the mask is 6. The cursor
        // goes into a copy, so mInputText never contains it.
        withCursor.insert(std::min(at, withCursor.length()), 1, mCursorChar);
    }
    // What the user typed shows as typed, even when it reads like a localization key.
    Label::setString(withCursor, true);
}

void TextFieldTTF::setTextColor(const Color4B& color) {
    mColorText = color;
    // With nothing typed the label's colour is left alone; applyInput brings in mColorText once
    // there is text.
    if (!mInputText.empty()) Label::setTextColor(color);
}

void TextFieldTTF::setColorSpaceHolder(const Color3B& color) { setColorSpaceHolder(Color4B(color, 255)); }

void TextFieldTTF::setColorSpaceHolder(const Color4B& color) {
    mColorSpaceHolder = color;
    if (mInputText.empty()) Label::setTextColor(mColorSpaceHolder);
}

void TextFieldTTF::setPlaceHolder(const kelvstl::string& text) {
    mPlaceHolder = text;
    if (mInputText.empty()) showPlaceHolder();
}

void TextFieldTTF::setSecureTextEntry(bool secure) {
    if (secure == mSecureTextEntry) return;
    mSecureTextEntry = secure;
    applyInput(kelvstl::string(mInputText));
}

void TextFieldTTF::setPasswordTextStyle(const kelvstl::string& text) {
    // An empty style would make the mask vanish, so it is ignored and the old one stays.
    if (text.empty() || text == mPasswordStyleText) return;
    mPasswordStyleText = text;
    applyInput(kelvstl::string(mInputText));
}

void TextFieldTTF::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // A delegate answering true replaces the label's whole visit, not just the text drawing.
    if (mDelegate && mDelegate->onVisit(this, renderer, parentTransform, parentFlags)) return;
    Label::visit(renderer, parentTransform, parentFlags);
}

} // namespace palo2d
