#include "palo/scene/TextFieldTTF.h"

#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/GLView.h"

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
        if (byte < 0x80 || byte > 0xBF) ++count;
    }
    return count;
}

// ---- Attaching -----------------------------------------------------------------------------

bool TextFieldTTF::attachWithIME() {
    const bool attached = IMEDelegate::attachWithIME();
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
    if (mIsAttachWithIME) return;
    mIsAttachWithIME = true;
    setString(kelvstl::string(mInputText), true);
}

void TextFieldTTF::didDetachWithIME() {
    if (!mIsAttachWithIME) return;
    mIsAttachWithIME = false;
    setString(kelvstl::string(mInputText), true);
}

// ---- Typing --------------------------------------------------------------------------------

void TextFieldTTF::insertText(const char* text, size_t length) {
    if (!text) return;
    kelvstl::string inserted(text, length);
    const size_t lineFeed = inserted.find('\n');
    if (lineFeed != kelvstl::string::npos) {
        inserted.resize(lineFeed);
        length = lineFeed;
    }
    if (length > 0) {
        if (mDelegate && mDelegate->onTextFieldInsertText(this, inserted.c_str(), length)) return;
        mCharCount += characterCount(inserted.c_str(), length);
        setString(mInputText + inserted, true);
    }
    if (lineFeed == kelvstl::string::npos) return;
    if (mDelegate && mDelegate->onTextFieldInsertText(this, "\n", 1)) return;
    detachWithIME();
}

void TextFieldTTF::deleteBackward() {
    const size_t length = mInputText.length();
    if (length == 0) return;
    // The whole last character, however many bytes it has.
    size_t deleted = 1;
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
        setString(kelvstl::string(), true);
        return;
    }
    setString(kelvstl::string(mInputText.substr(0, length - deleted)), true);
}

void TextFieldTTF::appendString(const kelvstl::string& text) { insertText(text.c_str(), text.length()); }

// ---- Showing -------------------------------------------------------------------------------

void TextFieldTTF::showPlaceHolder() {
    // Only the placeholder is a localization key.
    Label::setTextColor(mColorSpaceHolder);
    Label::setString(mPlaceHolder, false);
}

void TextFieldTTF::setString(const kelvstl::string& text, bool /*raw*/) {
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
    if (mInputText.empty()) {
        showPlaceHolder();
    } else {
        Label::setTextColor(mColorText);
        // What the user typed shows as typed, even when it reads like a localization key.
        Label::setString(shown, true);
    }
    mCharCount = length;
}

void TextFieldTTF::setTextColor(const Color4B& color) {
    mColorText = color;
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
    setString(kelvstl::string(mInputText), true);
}

void TextFieldTTF::setPasswordTextStyle(const kelvstl::string& text) {
    if (text.empty() || text == mPasswordStyleText) return;
    mPasswordStyleText = text;
    setString(kelvstl::string(mInputText), true);
}

void TextFieldTTF::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (mDelegate && mDelegate->onVisit(this, renderer, parentTransform, parentFlags)) return;
    Label::visit(renderer, parentTransform, parentFlags);
}

} // namespace palo2d
