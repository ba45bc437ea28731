/*
 * Lets the player type into a label and reports the typing to callbacks. The work is split in two:
 * UICCTextField is the input label and its own delegate, applying the length limit and the
 * password mask and noting input-method events as flags, while TextField is the widget around it.
 * TextField::update reads those flags, refreshes the size, raises the matching events and clears
 * the flags, so callbacks run from the update and not in the middle of an insertion. Lengths are
 * counted in characters, whereas insertText takes its length in bytes.
 */
#include "palo/widgets/TextField.h"

#include "palo/renderer/TTFConfig.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/StringUtils.h"
#include "palo/widgets/WidgetHelper.h"

#include <new>

namespace palo2d {
namespace ui {

namespace {

int CharacterCount(const kelvstl::string& text) { return StringUtils::getCharacterCountInUTF8String(text); }

// The first characters of the text, whole ones only.
kelvstl::string FirstCharacters(const kelvstl::string& text, int count) {
    // Without this test a negative count would become a huge size_t in the cast below.
    if (count <= 0) return kelvstl::string();
    return WidgetHelper::getSubStringOfUTF8String(text, 0, static_cast<size_t>(count));
}

} // namespace

// ---- Input label -----------------------------------------------------------------------------------

UICCTextField* UICCTextField::create(const kelvstl::string& placeholder, const kelvstl::string& fontName,
                                     float fontSize) {
    auto* field = new (std::nothrow) UICCTextField();
    if (!field) return nullptr;
    // Initialised with an empty placeholder; the real one is set once the field is known to be
    // usable, and a failed field is deleted here because it is not yet autoreleased.
    if (!field->initWithPlaceHolder("", fontName, fontSize)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    if (!placeholder.empty()) field->setPlaceHolder(placeholder);
    return field;
}

void UICCTextField::onEnter() {
    TextFieldTTF::onEnter();
    // The label is its own delegate: this is what brings the onTextField... calls below to it, and
    // without them no flag would be set.
    setDelegate(this);
}

void UICCTextField::insertText(const char* text, size_t length) {
    if (!text) return;
    kelvstl::string input(text, length);
    // A lone line feed bypasses the limit, so it reaches the base class even when the field is
    // full.
    const bool lineFeed = length == 1 && text[0] == '\n';
    if (!lineFeed && mMaxLengthEnabled) {
        const int count = CharacterCount(mInputText);
        if (count >= mMaxLength) {
            // Nothing is inserted into a full field, but the mask is drawn again.
            if (isSecureTextEntry()) setPasswordText(mInputText);
            return;
        }
        if (count + CharacterCount(input) > mMaxLength) {
            // Only what still fits is kept: with a limit of 10 and 8 characters present, "hello"
            // is inserted as "he".
            input = FirstCharacters(input, mMaxLength - count);
            // The byte length must follow the cut; two characters may take more than two bytes.
            length = input.length();
        }
    }
    TextFieldTTF::insertText(input.c_str(), length);
    // The mask is laid over the text after the base class has handled the insertion. With no
    // characters there is nothing to hide, and an empty mask would replace whatever the field then
    // shows.
    if (isSecureTextEntry() && getCharCount() > 0) setPasswordText(mInputText);
}

void UICCTextField::deleteBackward() {
    TextFieldTTF::deleteBackward();
    if (getCharCount() > 0 && isSecureTextEntry()) setPasswordText(mInputText);
}

void UICCTextField::setPasswordText(const kelvstl::string& text) {
    // The mask has one style text per character, not per byte: with the style "*", "né" is three
    // bytes but shows as "**".
    int count = CharacterCount(text);
    if (mMaxLengthEnabled && count > mMaxLength) count = mMaxLength;
    kelvstl::string shown;
    for (int i = 0; i < count; ++i) shown += getPasswordTextStyle();
    // The mask is what the player typed, hidden: never a key of the string table.
    showInput(shown);
}

bool UICCTextField::onTextFieldAttachWithIME(TextFieldTTF* /*sender*/) {
    // Only noted here; TextField::update raises the event. The other three delegate methods work
    // the same way.
    mAttachWithIME = true;
    return false;
}

bool UICCTextField::onTextFieldDetachWithIME(TextFieldTTF* /*sender*/) {
    mDetachWithIME = true;
    return false;
}

bool UICCTextField::onTextFieldInsertText(TextFieldTTF* /*sender*/, const char* text, size_t length) {
    // A lone line feed sets no flag, so it raises no INSERT_TEXT event.
    if (length == 1 && text && text[0] == '\n') return false;
    mInsertText = true;
    // True turns the text away, which happens when the limit is on and already reached.
    return mMaxLengthEnabled && getCharCount() >= mMaxLength;
}

bool UICCTextField::onTextFieldDeleteBackward(TextFieldTTF* /*sender*/, const char* /*deleted*/, size_t /*length*/) {
    mDeleteBackward = true;
    return false;
}

// ---- Text field ------------------------------------------------------------------------------------

TextField* TextField::create() {
    auto* field = new (std::nothrow) TextField();
    if (field && field->init()) {
        field->autorelease();
        return field;
    }
    delete field;
    return nullptr;
}

kelvstl::string TextField::getDescription() const { return "TextField"; }

bool TextField::init() {
    if (!Widget::init()) return false;
    // onTouchBegan is what opens the input method, so the widget has to take touches from the
    // start.
    setTouchEnabled(true);
    return true;
}

void TextField::initRenderer() {
    mTextFieldRenderer = UICCTextField::create("input words here", "Thonburi", 20.0f);
    if (!mTextFieldRenderer) return;
    // The window's arrows, Home and End move the cursor.
    mTextFieldRenderer->setCursorEnabled(true);
    addProtectedChildWithTag(mTextFieldRenderer, -1, -1);
}

void TextField::onEnter() {
    Widget::onEnter();
    // Input events are raised from update; without this they would stay flags on the label.
    scheduleUpdate();
}

Node* TextField::getVirtualRenderer() { return mTextFieldRenderer; }

Size TextField::getVirtualRendererSize() const {
    return mTextFieldRenderer ? mTextFieldRenderer->getContentSize() : Size::ZERO;
}

void TextField::updateSizeFromRenderer() {
    // Set here too because the label has changed even if the widget's size comes out the same.
    mTextFieldRendererNeedsFit = true;
    updateContentSizeWithTextureSize(mTextFieldRenderer->getContentSize());
}

// ---- Text ------------------------------------------------------------------------------------------

void TextField::setString(const kelvstl::string& text) {
    if (!mTextFieldRenderer) return;
    // A copy, as the label's text is rewritten below and the argument may refer to it.
    kelvstl::string result = text;
    if (mTextFieldRenderer->isMaxLengthEnabled() && CharacterCount(text) > mTextFieldRenderer->getMaxLength()) {
        result = FirstCharacters(text, mTextFieldRenderer->getMaxLength());
    }
    if (mTextFieldRenderer->isSecureTextEntry()) {
        mTextFieldRenderer->setPasswordText(result);
        // insertText adds to what is there, so the old text is emptied first. The new text then
        // goes the way typed text does, and insertText masks it.
        mTextFieldRenderer->setString(kelvstl::string(), true);
        mTextFieldRenderer->insertText(result.c_str(), result.length());
    } else {
        mTextFieldRenderer->setString(result, true);
    }
    updateSizeFromRenderer();
}

const kelvstl::string& TextField::getString() const {
    static const kelvstl::string kNoText;
    return mTextFieldRenderer ? mTextFieldRenderer->getString() : kNoText;
}

void TextField::setPlaceHolder(const kelvstl::string& text) {
    if (!mTextFieldRenderer) return;
    mTextFieldRenderer->setPlaceHolder(text);
    updateSizeFromRenderer();
}

const kelvstl::string& TextField::getPlaceHolder() const {
    static const kelvstl::string kNoText;
    return mTextFieldRenderer ? mTextFieldRenderer->getPlaceHolder() : kNoText;
}

void TextField::setFontName(const kelvstl::string& name) {
    if (!mTextFieldRenderer) return;
    FileUtils* files = FileUtils::getInstance();
    if (files && files->isFileExist(name)) {
        // Starting from the current configuration keeps the settings other than file and size.
        TTFConfig config = mTextFieldRenderer->getTTFConfig();
        config.fontFilePath = name;
        config.fontSize = static_cast<float>(mFontSize);
        mTextFieldRenderer->setTTFConfig(config);
        mFontType = FontType::TTF;
    } else {
        mTextFieldRenderer->setSystemFontName(name);
        // mFontType still holds the previous kind at this point, so the refresh is requested only
        // when a font file is being left.
        if (mFontType == FontType::TTF) mTextFieldRenderer->requestSystemFontRefresh();
        mFontType = FontType::SYSTEM;
    }
    mFontName = name;
    updateSizeFromRenderer();
}

void TextField::setFontSize(int size) {
    if (!mTextFieldRenderer) return;
    if (mFontType == FontType::TTF) {
        TTFConfig config = mTextFieldRenderer->getTTFConfig();
        config.fontSize = static_cast<float>(size);
        mTextFieldRenderer->setTTFConfig(config);
    } else {
        mTextFieldRenderer->setSystemFontSize(static_cast<float>(size));
    }
    mFontSize = size;
    updateSizeFromRenderer();
}

void TextField::setMaxLengthEnabled(bool enabled) {
    if (mTextFieldRenderer) mTextFieldRenderer->setMaxLengthEnabled(enabled);
}

bool TextField::isMaxLengthEnabled() const { return mTextFieldRenderer && mTextFieldRenderer->isMaxLengthEnabled(); }

void TextField::setMaxLength(int length) {
    if (!mTextFieldRenderer) return;
    mTextFieldRenderer->setMaxLength(length);
    // Setting the text again cuts it to the new length if the limit is on. A copy is passed,
    // because getString refers to the string that setString rewrites.
    setString(kelvstl::string(mTextFieldRenderer->getString()));
}

int TextField::getMaxLength() const { return mTextFieldRenderer ? mTextFieldRenderer->getMaxLength() : 0; }

void TextField::setPasswordEnabled(bool enabled) {
    if (mTextFieldRenderer) mTextFieldRenderer->setSecureTextEntry(enabled);
}

bool TextField::isPasswordEnabled() const { return mTextFieldRenderer && mTextFieldRenderer->isSecureTextEntry(); }

void TextField::setPasswordStyleText(const char* styleText) {
    if (!mTextFieldRenderer || !styleText) return;
    mTextFieldRenderer->setPasswordTextStyle(styleText);
    // Passing the text through setString again redraws the mask in the new style when the field is
    // a password.
    setString(kelvstl::string(mTextFieldRenderer->getString()));
}

kelvstl::string TextField::getPasswordStyleText() const {
    return mTextFieldRenderer ? mTextFieldRenderer->getPasswordTextStyle() : kelvstl::string();
}

void TextField::setTouchSize(const Size& size) {
    mTouchWidth = size.width;
    mTouchHeight = size.height;
}

// ---- Input method ----------------------------------------------------------------------------------

bool TextField::onTouchBegan(Touch* touch, Event* event) {
    // The base class goes first, since mHitted is read right after it. The input method opens as
    // soon as the touch begins, and a touch that misses the field closes it.
    const bool taken = Widget::onTouchBegan(touch, event);
    if (mHitted) {
        if (isFocusEnabled()) requestFocus();
        if (mTextFieldRenderer) mTextFieldRenderer->attachWithIME();
    } else {
        didNotSelectSelf();
    }
    return taken;
}

void TextField::didNotSelectSelf() {
    if (mTextFieldRenderer) mTextFieldRenderer->detachWithIME();
}

void TextField::update(float /*delta*/) {
    UICCTextField* renderer = mTextFieldRenderer;
    if (!renderer) return;
    // Detach is handled before attach, so when both were noted since the last update the callbacks
    // hear of the attach last. Each flag is a plain bool: three letters typed between two updates
    // raise one INSERT_TEXT.
    if (renderer->getDetachWithIME()) {
        raiseEvent(EventType::DETACH_WITH_IME);
        renderer->setDetachWithIME(false);
    }
    if (renderer->getAttachWithIME()) {
        raiseEvent(EventType::ATTACH_WITH_IME);
        renderer->setAttachWithIME(false);
    }
    if (renderer->getDeleteBackward()) {
        // The size is refreshed before the event, so a callback that reads it sees the size for
        // the new text.
        updateSizeFromRenderer();
        raiseEvent(EventType::DELETE_BACKWARD);
        renderer->setDeleteBackward(false);
    }
    if (renderer->getInsertText()) {
        updateSizeFromRenderer();
        raiseEvent(EventType::INSERT_TEXT);
        renderer->setInsertText(false);
    }
}

void TextField::raiseEvent(EventType type) {
    // The callbacks may drop the last other reference to this widget.
    retain();
    if (mEventCallback) mEventCallback(this, type);
    // Both callbacks run when both are set; this one gets the event type as its number.
    if (mStudioEventCallback) mStudioEventCallback(this, static_cast<int>(type));
    release();
}

// ---- Fitting ---------------------------------------------------------------------------------------

void TextField::onSizeChanged() {
    Widget::onSizeChanged();
    mTextFieldRendererNeedsFit = true;
}

void TextField::adaptRenderers() {
    if (!mTextFieldRendererNeedsFit || !mTextFieldRenderer) return;
    // Only the label's box is set and its scale is left alone. When the widget follows its text,
    // the label keeps its own dimensions and is just centred.
    if (!mIgnoreSize) mTextFieldRenderer->setDimensions(mContentSize.width, mContentSize.height);
    mTextFieldRenderer->setPosition(Vec2(mContentSize.width * 0.5f, mContentSize.height * 0.5f));
    mTextFieldRendererNeedsFit = false;
}

Size TextField::getAutoRenderSize() {
    if (!mTextFieldRenderer) return Size::ZERO;
    Size size = mTextFieldRenderer->getContentSize();
    if (!mIgnoreSize) {
        // Zero dimensions lift the box, so the label measures its natural size. The box put back
        // afterwards is the one adaptRenderers sets, so no new fit is needed.
        mTextFieldRenderer->setDimensions(0.0f, 0.0f);
        size = mTextFieldRenderer->getContentSize();
        mTextFieldRenderer->setDimensions(mContentSize.width, mContentSize.height);
    }
    return size;
}

// ---- Cloning ---------------------------------------------------------------------------------------

Widget* TextField::createCloneInstance() { return TextField::create(); }

void TextField::copySpecialProperties(Widget* model) {
    auto* source = dynamic_cast<TextField*>(model);
    if (!source || !source->mTextFieldRenderer || !mTextFieldRenderer) return;
    UICCTextField* theirs = source->mTextFieldRenderer;
    setString(kelvstl::string(theirs->getString()));
    setPlaceHolder(theirs->getPlaceHolder());
    // Size before name: setFontName writes mFontSize into the configuration of a font file.
    setFontSize(source->mFontSize);
    setFontName(source->mFontName);
    // These two go straight to the label, past TextField::setMaxLength, so the text is set again
    // below to apply the limit.
    mTextFieldRenderer->setMaxLengthEnabled(theirs->isMaxLengthEnabled());
    mTextFieldRenderer->setMaxLength(theirs->getMaxLength());
    setString(kelvstl::string(mTextFieldRenderer->getString()));
    setPasswordEnabled(theirs->isSecureTextEntry());
    // Follows the password switch because it sets the text once more, and that is what draws the
    // clone's mask.
    setPasswordStyleText(theirs->getPasswordTextStyle().c_str());
    // Copied after the calls above, so that the flags end up as the source's whatever those calls
    // did. Events still waiting in the source are then raised by the clone's own update too.
    mTextFieldRenderer->setAttachWithIME(theirs->getAttachWithIME());
    mTextFieldRenderer->setDetachWithIME(theirs->getDetachWithIME());
    mTextFieldRenderer->setInsertText(theirs->getInsertText());
    mTextFieldRenderer->setDeleteBackward(theirs->getDeleteBackward());
    // Source and clone report to the same callbacks; the widget passed as the first argument tells
    // them apart.
    mEventCallback = source->mEventCallback;
    mStudioEventCallback = source->mStudioEventCallback;
}

} // namespace ui
} // namespace palo2d
