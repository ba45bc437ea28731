/*
 * Shows a text through one label child and keeps the widget's size and the label's layout in step.
 * Setters change the label and then call updateSizeFromLabel, which hands the new measure to the
 * base class and sets mLabelRendererNeedsFit. The fit waits for adaptRenderers, where the label
 * takes the widget's box, is laid out larger if the text overflows, and is scaled back. The
 * resulting scales are kept in mNormalScaleValueX and mNormalScaleValueY, from which the pressed
 * look and the drawn size are worked out. The font kind in mType decides how a size reaches the
 * label, so a font name is set before its size.
 */
#include "palo/widgets/Text.h"

#include "data/strings/StringManager.h"
#include "palo/renderer/TTFConfig.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/Label.h"

#include <new>

namespace palo2d {
namespace ui {

namespace {

// The text of a key in the current language; the key itself while no string table is loaded
// (start-up, tools), as the table answers for a key it lacks.
kelvstl::string TextOfKey(const kelvstl::string& key) {
    const auto* strings = Zazi::StringPackager::StringManager::GetInstance();
    return strings ? strings->GetString(key) : key;
}

// The first bytes of the text, no more than limit, ending on a character boundary: a cut inside
// a UTF-8 character would leave text the label refuses to show.
kelvstl::string CutAtCharacter(const kelvstl::string& text, size_t limit) {
    // The limit must be below the text's length, since text[end] is read first. In "aéb" (bytes 61
    // C3 A9 62) a limit of 2 lands on A9, a continuation byte, so end steps back to 1 and "a" is
    // returned.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) --end;
    return text.substr(0, end);
}

Color4B ToBytes(const Color4F& colour) {
    // Components are expected in 0..1. The cast drops the fraction, so 0.5 gives 127.5 and then
    // 127.
    return Color4B(static_cast<uint8_t>(colour.r * 255.0f), static_cast<uint8_t>(colour.g * 255.0f),
                   static_cast<uint8_t>(colour.b * 255.0f), static_cast<uint8_t>(colour.a * 255.0f));
}

} // namespace

Text* Text::create() {
    auto* text = new (std::nothrow) Text();
    if (text && text->init()) {
        text->autorelease();
        return text;
    }
    // Reached with a null pointer when the allocation failed, which delete accepts. On success the
    // object is autoreleased instead, so a caller that keeps it must retain it.
    delete text;
    return nullptr;
}

bool Text::init() { return Widget::init(); }

bool Text::init(const kelvstl::string& textContent, const kelvstl::string& fontName, float fontSize) {
    if (!Widget::init()) return false;
    // The name comes first because it settles mType, by which setFontSize chooses between the
    // font-file configuration and the system font size.
    setFontName(fontName);
    setFontSize(fontSize);
    setString(textContent, false);
    return true;
}

kelvstl::string Text::getDescription() const { return "Label"; }

void Text::initRenderer() {
    mLabelRenderer = Label::create();
    if (mLabelRenderer) addProtectedChildWithTag(mLabelRenderer, -1, -1);
}

Node* Text::getVirtualRenderer() { return mLabelRenderer; }

// As drawn: a fixed box's text laid out larger and drawn smaller measures as drawn.
Size Text::getVirtualRendererSize() const {
    if (!mLabelRenderer) return Size::ZERO;
    const Size laidOut = mLabelRenderer->getContentSize();
    if (mIgnoreSize) return laidOut;
    // The stored scales are those of the unpressed look, so the answer does not grow while the
    // widget is pressed. A label laid out 217.4 wide at scale 0.92 answers about 200.
    return Size(laidOut.width * mNormalScaleValueX, laidOut.height * mNormalScaleValueY);
}

void Text::updateSizeFromLabel() {
    updateContentSizeWithTextureSize(mLabelRenderer->getContentSize());
    // Set here as well as in onSizeChanged, because a changed label needs a new fit even when the
    // widget's size comes out the same.
    mLabelRendererNeedsFit = true;
}

// ---- Text --------------------------------------------------------------------------------------

void Text::setString(const kelvstl::string& text, bool raw) {
    if (!mLabelRenderer) return;
    // Copied before anything is changed: the argument may be mLocalizationKey itself, which the
    // raw branch clears.
    kelvstl::string shown = text;
    if (raw) {
        mLocalizationKey.clear();
    } else {
        shown = TextOfKey(text);
        // refreshLocalizedText and setMaxLength pass the kept key itself; it then needs no
        // assignment.
        if (&text != &mLocalizationKey) mLocalizationKey = text;
    }
    // Every negative limit means none.
    if (mMaxLength >= 0 && shown.size() > static_cast<size_t>(mMaxLength)) {
        // The dots come on top of the limit: with a limit of 5, "Settings" becomes "Setti...",
        // eight bytes. A limit of 0 turns a non-empty text into "..." alone.
        shown = CutAtCharacter(shown, static_cast<size_t>(mMaxLength)) + "...";
    }
    // Compared after the look-up and the cut, so a new key with the same visible text is kept but
    // costs no new layout.
    if (shown == mLabelRenderer->getString()) return;
    // The text has been looked up already; true keeps the label from treating it as a key again.
    mLabelRenderer->setString(shown, true);
    updateSizeFromLabel();
}

const kelvstl::string& Text::getString() const {
    static const kelvstl::string kNoText;
    return mLabelRenderer ? mLabelRenderer->getString() : kNoText;
}

void Text::refreshLocalizedText() {
    if (!mLocalizationKey.empty()) setString(mLocalizationKey, false);
}

void Text::setMaxLength(int maxLength) {
    mMaxLength = maxLength;
    // Starts again from the key, not from the shown text, which may already be cut; raising the
    // limit thus brings the full text back.
    if (!mLocalizationKey.empty()) setString(mLocalizationKey, false);
}

// ---- Font --------------------------------------------------------------------------------------

void Text::setFontName(const kelvstl::string& name) {
    if (!mLabelRenderer) return;
    FileUtils* files = FileUtils::getInstance();
    if (files && files->isFileExist(name)) {
        // The label's present configuration is the starting point, so settings other than the file
        // and the size survive.
        TTFConfig config = mLabelRenderer->getTTFConfig();
        config.fontFilePath = name;
        config.fontSize = static_cast<float>(mFontSize);
        mLabelRenderer->setTTFConfig(config);
        mType = Type::TTF;
    } else {
        mLabelRenderer->setSystemFontName(name);
        // mType still holds the previous kind here, so the refresh is requested only when leaving
        // a font file. The assignment must stay below this test.
        if (mType == Type::TTF) mLabelRenderer->requestSystemFontRefresh();
        mType = Type::SYSTEM;
    }
    mFontName = name;
    updateSizeFromLabel();
}

void Text::setFontSize(float size) {
    if (!mLabelRenderer) return;
    if (mType == Type::TTF) {
        TTFConfig config = mLabelRenderer->getTTFConfig();
        config.fontSize = size;
        mLabelRenderer->setTTFConfig(config);
    } else {
        mLabelRenderer->setSystemFontSize(size);
    }
    // The label gets the size as given, the member its whole part: 12.5 reaches the label as 12.5
    // while getFontSize answers 12.
    mFontSize = static_cast<int>(size);
    updateSizeFromLabel();
}

// ---- Box, alignment, colour and effects ----------------------------------------------------------

void Text::setTextAreaSize(const Size& size) {
    mLabelRenderer->setDimensions(size.width, size.height);
    // Only a fixed-size widget takes the area as its new box; one that follows its text keeps its
    // custom size.
    if (!mIgnoreSize) mCustomSize = size;
    updateSizeFromLabel();
}

const Size& Text::getTextAreaSize() const { return mLabelRenderer->getDimensions(); }

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    // The label takes both alignments in one call, so the other axis is read back and passed
    // unchanged.
    mLabelRenderer->setAlignment(alignment, mLabelRenderer->getVerticalAlignment());
}

TextHAlignment Text::getTextHorizontalAlignment() const { return mLabelRenderer->getTextAlignment(); }

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    mLabelRenderer->setAlignment(mLabelRenderer->getTextAlignment(), alignment);
}

TextVAlignment Text::getTextVerticalAlignment() const { return mLabelRenderer->getVerticalAlignment(); }

void Text::setTextColor(const Color4B& color) { mLabelRenderer->setTextColor(color); }

const Color4B& Text::getTextColor() const { return mLabelRenderer->getTextColor(); }

void Text::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    mLabelRenderer->enableShadow(color, offset, blurRadius);
}

void Text::enableOutline(const Color4B& color, int outlineSize) {
    mLabelRenderer->enableOutline(color, outlineSize);
    // An outline can change the label's measure, so the size is taken again; enableShadow leaves
    // it alone.
    updateSizeFromLabel();
}

// ---- Fitting and the pressed look ----------------------------------------------------------------

void Text::onSizeChanged() {
    Widget::onSizeChanged();
    mLabelRendererNeedsFit = true;
}

void Text::adaptRenderers() {
    if (!mLabelRendererNeedsFit) return;
    labelScaleChangedWithSize();
    mLabelRendererNeedsFit = false;
}

void Text::labelScaleChangedWithSize() {
    if (!mLabelRenderer) return;
    if (mIgnoreSize) {
        mLabelRenderer->setScale(1.0f);
        mNormalScaleValueX = mNormalScaleValueY = 1.0f;
    } else {
        // Back to the plain box first, which undoes the enlargement of an earlier fit.
        // fitTextToBox may then enlarge it again, and the scales below bring the result back: a
        // box 200 wide laid out at 217.4 is drawn at 0.92.
        mLabelRenderer->setDimensions(mContentSize.width, mContentSize.height);
        fitTextToBox();
        const Size measured = mLabelRenderer->getContentSize();
        // An empty measure would be divided by below. The stored scales and the label's position
        // stay as they were.
        if (measured.width <= 0.0f || measured.height <= 0.0f) {
            mLabelRenderer->setScale(1.0f);
            return;
        }
        const float scaleX = mContentSize.width / measured.width;
        const float scaleY = mContentSize.height / measured.height;
        mLabelRenderer->setScaleX(scaleX);
        mLabelRenderer->setScaleY(scaleY);
        mNormalScaleValueX = scaleX;
        mNormalScaleValueY = scaleY;
    }
    mLabelRenderer->setPosition(Vec2(mContentSize.width * 0.5f, mContentSize.height * 0.5f));
}

// A word wider than the box, a line wider than it or more lines than it holds would be cut or
// run out of it: the text is laid out in a larger box and drawn smaller, down to a floor below which it would not
// read, so that it stays whole inside its own.
void Text::fitTextToBox() {
    const float width = mContentSize.width;
    const float height = mContentSize.height;
    if (width <= 0.0f || height <= 0.0f || mLabelRenderer->getLabelType() == Label::LabelType::STRING_TEXTURE) return;
    // A line measures to its last letter's advance; a pixel more is what rounding gives a line
    // that fits.
    auto overflows = [&](float fit) {
        // The result is dropped: the call makes the label lay itself out in its current
        // dimensions, which the questions below refer to.
        mLabelRenderer->getContentSize();
        if (mLabelRenderer->hasCutWord()) return true;
        if (mLabelRenderer->getNumberOfLines() > 1) return mLabelRenderer->getTextDesiredHeight() > height / fit + 1.0f;
        const kelvstl::vector<float>& lines = mLabelRenderer->getLinesWidth();
        return !lines.empty() && lines.front() > width / fit + 1.0f;
    };
    constexpr float kStep = 0.92f;
    constexpr float kSmallest = 0.6f;
    float fit = 1.0f;
    // The factors run 1, 0.92, 0.846, 0.779, 0.716, 0.659, 0.606; the next, 0.558, is under the
    // floor, so six enlargements are the most. At 0.606 a box 100 wide is laid out about 165 wide,
    // and text that still overflows there is left so.
    while (overflows(fit) && fit * kStep >= kSmallest) {
        fit *= kStep;
        mLabelRenderer->setDimensions(width / fit, height / fit);
    }
}

Size Text::getAutoRenderSize() {
    Size size = mLabelRenderer->getContentSize();
    if (!mIgnoreSize) {
        // Zero dimensions lift the box, so the label measures its natural size. Putting the plain
        // box back loses any enlargement made by fitTextToBox, hence the new fit.
        mLabelRenderer->setDimensions(0.0f, 0.0f);
        size = mLabelRenderer->getContentSize();
        mLabelRenderer->setDimensions(mContentSize.width, mContentSize.height);
        mLabelRendererNeedsFit = true;
    }
    return size;
}

void Text::onPressStateChangedToNormal() {
    if (!mTouchScaleChangeEnabled || !mLabelRenderer) return;
    // Back to the fitted scales, not to 1, since text in a fixed box may be drawn smaller.
    mLabelRenderer->setScaleX(mNormalScaleValueX);
    mLabelRenderer->setScaleY(mNormalScaleValueY);
}

void Text::onPressStateChangedToPressed() {
    if (!mTouchScaleChangeEnabled || !mLabelRenderer) return;
    // The offset is added, not multiplied: with 0.5, a fitted scale of 0.92 becomes 1.42.
    mLabelRenderer->setScaleX(mNormalScaleValueX + mOnSelectedScaleOffset);
    mLabelRenderer->setScaleY(mNormalScaleValueY + mOnSelectedScaleOffset);
}

// ---- Cloning -------------------------------------------------------------------------------------

Widget* Text::createCloneInstance() { return Text::create(); }

void Text::copySpecialProperties(Widget* model) {
    auto* source = dynamic_cast<Text*>(model);
    if (!source || !source->mLabelRenderer || !mLabelRenderer) return;
    Label* sourceLabel = source->mLabelRenderer;
    // Font before text and dimensions, so that the measures that follow are made in the right
    // font. The length limit is not copied, so a text already ending in "..." is not cut a second
    // time.
    setFontName(source->mFontName);
    setFontSize(static_cast<float>(source->mFontSize));
    mLabelRenderer->setTextColor(sourceLabel->getTextColor());
    // A clone shows what the source shows and keeps no key.
    setString(source->getString(), true);
    mTouchScaleChangeEnabled = source->mTouchScaleChangeEnabled;
    setTextHorizontalAlignment(sourceLabel->getTextAlignment());
    setTextVerticalAlignment(sourceLabel->getVerticalAlignment());
    const Size dimensions = sourceLabel->getDimensions();
    mLabelRenderer->setDimensions(dimensions.width, dimensions.height);
    if (!mIgnoreSize) mCustomSize = dimensions;
    updateSizeFromLabel();
    // Must follow updateSizeFromLabel, which derives the size from the clone's own label; here the
    // source's size replaces it.
    setContentSize(source->getContentSize());
    switch (sourceLabel->getLabelEffectType()) {
    case Label::LabelEffect::OUTLINE:
        enableOutline(ToBytes(sourceLabel->getEffectColor()), static_cast<int>(sourceLabel->getOutlineSize()));
        break;
    case Label::LabelEffect::GLOW:
        if (mType == Type::TTF) mLabelRenderer->enableGlow(ToBytes(sourceLabel->getEffectColor()));
        break;
    default: break;
    }
    // Tested apart from the switch because a shadow can accompany an outline or a glow.
    if (sourceLabel->isShadowEnabled()) {
        enableShadow(ToBytes(sourceLabel->getShadowColor()), sourceLabel->getShadowOffset(),
                     static_cast<int>(sourceLabel->getShadowBlurRadius()));
    }
}

} // namespace ui
} // namespace palo2d
