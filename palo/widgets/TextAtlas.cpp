/*
 * Draws two kinds of text, from a character map and from a bitmap font, through one label child
 * each. Setting the content hands it to the label, passes the label's measure to the base class as
 * the widget's size and marks the label for fitting. A change of the widget's size sets the same
 * mark. adaptRenderers then does the fit once through the shared FitTextLabel and clears the mark.
 * The values given by the caller are kept beside the label, because cloning replays them through
 * the public setters.
 */
#include "palo/widgets/TextAtlas.h"

#include "palo/scene/Label.h"

#include <new>

namespace palo2d {
namespace ui {

namespace {

// Scales the label to the widget's size and centres it; a label with no extent keeps scale 1
// and its place.
void FitTextLabel(Label* label, bool ignoreSize, const Size& contentSize) {
    if (ignoreSize) {
        label->setScale(1.0f);
    } else {
        const Size measured = label->getContentSize();
        if (measured.width <= 0.0f || measured.height <= 0.0f) {
            label->setScale(1.0f);
            return;
        }
        // The axes are scaled separately, so the text can be stretched: a label of 80 by 20 in a
        // widget of 160 by 30 gets scales 2 and 1.5.
        label->setScaleX(contentSize.width / measured.width);
        label->setScaleY(contentSize.height / measured.height);
    }
    label->setPosition(Vec2(contentSize.width * 0.5f, contentSize.height * 0.5f));
}

// Digits, signs and spaces: nothing a string table would translate.
bool HasNoLetters(const kelvstl::string& text) {
    for (char c : text) {
        // Unsigned, because plain char may be signed and bytes from 0x80 up would then compare as
        // negative. Such bytes belong to non-ASCII characters and count as letters: "12:30" and an
        // empty text pass, "5 €" does not.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) return false;
    }
    return true;
}

} // namespace

// ---- Text atlas ------------------------------------------------------------------------------------

TextAtlas* TextAtlas::create() {
    auto* atlas = new (std::nothrow) TextAtlas();
    if (atlas && atlas->init()) {
        atlas->autorelease();
        return atlas;
    }
    delete atlas;
    return nullptr;
}

kelvstl::string TextAtlas::getDescription() const { return "TextAtlas"; }

void TextAtlas::initRenderer() {
    mLabelAtlasRenderer = Label::create();
    if (!mLabelAtlasRenderer) return;
    mLabelAtlasRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChildWithTag(mLabelAtlasRenderer, -1, -1);
}

Node* TextAtlas::getVirtualRenderer() { return mLabelAtlasRenderer; }

Size TextAtlas::getVirtualRendererSize() const {
    return mLabelAtlasRenderer ? mLabelAtlasRenderer->getContentSize() : Size::ZERO;
}

void TextAtlas::setProperty(const kelvstl::string& stringValue, const kelvstl::string& charMapFile, int itemWidth,
                            int itemHeight, const kelvstl::string& startCharMap) {
    // Kept even when there is no label, since copySpecialProperties reads these members.
    mStringValue = stringValue;
    mCharMapFileName = charMapFile;
    mItemWidth = itemWidth;
    mItemHeight = itemHeight;
    mStartCharMap = startCharMap;
    if (!mLabelAtlasRenderer) return;
    // A start string of "0" gives 48, so '0' is drawn from the first cell and '3' from the fourth.
    // Characters after the first are ignored.
    const int startChar = startCharMap.empty() ? 0 : static_cast<signed char>(startCharMap[0]);
    // The map goes in before the string, so that the measure taken below rests on the new cells.
    mLabelAtlasRenderer->setCharMap(charMapFile, itemWidth, itemHeight, startChar);
    mLabelAtlasRenderer->setString(stringValue, true);
    updateContentSizeWithTextureSize(mLabelAtlasRenderer->getContentSize());
    mLabelAtlasRendererNeedsFit = true;
}

void TextAtlas::onSizeChanged() {
    Widget::onSizeChanged();
    mLabelAtlasRendererNeedsFit = true;
}

void TextAtlas::adaptRenderers() {
    // Without a label the mark stays set.
    if (!mLabelAtlasRendererNeedsFit || !mLabelAtlasRenderer) return;
    FitTextLabel(mLabelAtlasRenderer, mIgnoreSize, mContentSize);
    mLabelAtlasRendererNeedsFit = false;
}

Widget* TextAtlas::createCloneInstance() { return TextAtlas::create(); }

void TextAtlas::copySpecialProperties(Widget* model) {
    auto* source = dynamic_cast<TextAtlas*>(model);
    if (!source) return;
    // Replaying the source's settings builds the clone's own label content; the two widgets share
    // no label.
    setProperty(source->mStringValue, source->mCharMapFileName, source->mItemWidth, source->mItemHeight,
                source->mStartCharMap);
}

// ---- Bitmap-font text ------------------------------------------------------------------------------

TextBMFont* TextBMFont::create() {
    auto* text = new (std::nothrow) TextBMFont();
    if (text && text->init()) {
        text->autorelease();
        return text;
    }
    delete text;
    return nullptr;
}

kelvstl::string TextBMFont::getDescription() const { return "TextBMFont"; }

void TextBMFont::initRenderer() {
    mLabelBMFontRenderer = Label::create();
    if (mLabelBMFontRenderer) addProtectedChildWithTag(mLabelBMFontRenderer, -1, -1);
}

Node* TextBMFont::getVirtualRenderer() { return mLabelBMFontRenderer; }

Size TextBMFont::getVirtualRendererSize() const {
    return mLabelBMFontRenderer ? mLabelBMFontRenderer->getContentSize() : Size::ZERO;
}

void TextBMFont::setFntFile(const kelvstl::string& fileName) {
    if (fileName.empty() || !mLabelBMFontRenderer) return;
    // The label keeps its string, so the measure below is that of the same text in the new font.
    mFntFileName = fileName;
    mLabelBMFontRenderer->setBMFontFilePath(fileName, Vec2::ZERO, 0.0f);
    updateContentSizeWithTextureSize(mLabelBMFontRenderer->getContentSize());
    mLabelBMFontRendererNeedsFit = true;
}

void TextBMFont::setString(const kelvstl::string& value, bool raw) {
    // The comparison is with the label's text, not with mStringValue. When they match, the kept
    // value and its raw flag stay as they were too.
    if (!mLabelBMFontRenderer || value == mLabelBMFontRenderer->getString()) return;
    mStringValue = value;
    // Holds what the caller asked for, not the outcome of the letter test, which a clone works out
    // again for itself.
    mStringRaw = raw;
    // The look-up is left to the label here, unlike in Text, which looks its key up before handing
    // the text over.
    mLabelBMFontRenderer->setString(value, raw || HasNoLetters(value));
    updateContentSizeWithTextureSize(mLabelBMFontRenderer->getContentSize());
    mLabelBMFontRendererNeedsFit = true;
}

// The value as it was given, which for a key differs from the translated text on screen.
const kelvstl::string& TextBMFont::getString() const { return mStringValue; }

void TextBMFont::onSizeChanged() {
    Widget::onSizeChanged();
    mLabelBMFontRendererNeedsFit = true;
}

void TextBMFont::adaptRenderers() {
    if (!mLabelBMFontRendererNeedsFit || !mLabelBMFontRenderer) return;
    FitTextLabel(mLabelBMFontRenderer, mIgnoreSize, mContentSize);
    mLabelBMFontRendererNeedsFit = false;
}

Widget* TextBMFont::createCloneInstance() { return TextBMFont::create(); }

void TextBMFont::copySpecialProperties(Widget* model) {
    auto* source = dynamic_cast<TextBMFont*>(model);
    if (!source) return;
    // Font first, so that setString measures in it; a source without a font file passes an empty
    // name, which changes nothing. The value goes over with its raw flag, so a key remains a key
    // in the clone.
    setFntFile(source->mFntFileName);
    setString(source->mStringValue, source->mStringRaw);
}

} // namespace ui
} // namespace palo2d
