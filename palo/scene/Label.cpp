/*
 * Turns a string and a font choice into something drawable: an atlas font yields letter quads in
 * one batch node per atlas page, a system font yields one texture shown by a sprite. Text and
 * system-font setters record a value and raise a stale flag, while the atlas-font setters also
 * fetch their atlas from the shared cache at once. The size, bounding-box, letter and sprite
 * getters run updateContent when a flag is up, which lays out atlas text through alignText but
 * merely measures system-font text. The label holds one counted cache reference to its atlas. Full
 * teardown keeps a fixed order: unlink the handed-out letters, drop the batch nodes, then give the
 * atlas back.
 */
#include "palo/scene/Label.h"

#include "data/strings/StringManager.h"
#include "palo/renderer/FontAtlas.h"
#include "palo/renderer/FontAtlasCache.h"
#include "palo/renderer/FontFNT.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/TextureAtlas.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/EventListener.h"
#include "palo/runtime/StringUtils.h"
#include "palo/scene/DrawNode.h"
#include "palo/scene/LabelLetter.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteBatchNode.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace palo2d {

namespace {

// A bitmap-font size closer to zero than this counts as zero, meaning that the font's own size is
// wanted.
constexpr float kLabelEpsilon = 1.1920929e-7f;

// The shown text of a key: the string manager's text, or the key itself without one.
kelvstl::string LocalizedText(const kelvstl::string& key) {
    const auto* strings = Zazi::StringPackager::StringManager::GetInstance();
    if (!strings) return key;
    return strings->GetString(key);
}

// A handed-out letter may outlive its label or the label's pages, and the atlas it writes its
// quad into goes with the page's batch node: it forgets the atlas before the atlas can go, and
// writes and draws nothing until the label links it to a page again.
void UnlinkLabelLetter(Sprite* letter) {
    letter->setTextureAtlas(nullptr);
    letter->setAtlasIndex(-1);
}

// The font atlases' events, as the strings their listeners are made with: made once, since the
// names are past a short string's own room and each label listens for both.
const kelvstl::string& PurgeAtlasEvent() {
    // The string is never deleted, so the returned reference stays good even while other static
    // objects are being destroyed at exit.
    static const kelvstl::string* const name = new kelvstl::string(FontAtlas::CMD_PURGE_FONTATLAS);
    return *name;
}
const kelvstl::string& ResetAtlasEvent() {
    static const kelvstl::string* const name = new kelvstl::string(FontAtlas::CMD_RESET_FONTATLAS);
    return *name;
}

} // namespace

// Returns null when memory runs out. The label comes back autoreleased, so a caller that wants to
// keep it must retain it or add it to a parent.
Label* Label::create() {
    auto* label = new (std::nothrow) Label(TextHAlignment::LEFT, TextVAlignment::TOP);
    if (!label) return nullptr;
    label->autorelease();
    return label;
}

// The alignments are assigned after reset because reset puts them back to left and top. Without a
// dispatcher the label still works but does not follow atlas purges.
Label::Label(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    reset();
    mHAlignment = hAlignment;
    mVAlignment = vAlignment;
    if (!mEventDispatcher) return;
    // The event's user data names the atlas concerned, so labels on other atlases ignore it.
    // Letters drop their page texture and atlas link before the batch nodes and the atlas
    // reference go, yet they stay in mLetters so that the reset listener can bring them back.
    mPurgeTextureListener = EventListenerCustom::create(PurgeAtlasEvent(), [this](EventCustom* event) {
        if (!mFontAtlas || mLabelType != LabelType::TTF || event->getUserData() != mFontAtlas) return;
        for (auto& entry : mLetters) {
            if (entry.second) entry.second->setTexture(static_cast<Texture2D*>(nullptr));
        }
        unlinkLetters();
        clearBatchNodes();
        // The atlas is handed back but still named: the reset event that follows compares
        // against it.
        FontAtlasCache::releaseFontAtlas(mFontAtlas);
    });
    mEventDispatcher->addEventListenerWithFixedPriority(mPurgeTextureListener, 1);
    // The reference was already returned at the purge, so the pointer is nulled first; otherwise
    // setFontAtlas would release it a second time, or take a matching pointer for an unchanged
    // atlas.
    mResetTextureListener = EventListenerCustom::create(ResetAtlasEvent(), [this](EventCustom* event) {
        if (!mFontAtlas || mLabelType != LabelType::TTF || event->getUserData() != mFontAtlas) return;
        mFontAtlas = nullptr;
        setTTFConfig(mFontConfig);
        // The indices are copied before the loop because getLetter can run updateContent, and
        // updateLabelLetters may erase map entries on the way. The first call does the layout that
        // links the surviving letters to the new pages. If the font could not be loaded, reset has
        // emptied the map and nothing happens here.
        kelvstl::vector<int> indices;
        for (const auto& entry : mLetters) indices.push_back(entry.first);
        for (int index : indices) getLetter(index);
    });
    mEventDispatcher->addEventListenerWithFixedPriority(mResetTextureListener, 2);
}

Label::~Label() {
    mHorizontalKernings.reset();
    // Somebody else may still hold a letter, so the links are cut while the letters are certainly
    // alive, before the children and batch nodes go.
    unlinkLetters();
    if (mFontAtlas) {
        Node::removeAllChildrenWithCleanup(true);
        clearBatchNodes();
        FontAtlasCache::releaseFontAtlas(mFontAtlas);
        mFontAtlas = nullptr;
    }
    if (mReusedLetter) mReusedLetter->release();
    // Both listeners capture this label, so they have to leave the dispatcher before the object is
    // gone.
    if (mEventDispatcher) {
        if (mPurgeTextureListener) mEventDispatcher->removeEventListener(mPurgeTextureListener);
        if (mResetTextureListener) mEventDispatcher->removeEventListener(mResetTextureListener);
    }
    if (mTextSprite) mTextSprite->release();
    if (mShadowNode) mShadowNode->release();
}

void Label::unlinkLetters() {
    for (auto& entry : mLetters) {
        if (entry.second) UnlinkLabelLetter(entry.second);
    }
}

// The label owns one reference to each batch node, taken in alignText. The nodes are not children,
// so nothing else in the label releases them.
void Label::clearBatchNodes() {
    for (SpriteBatchNode* batch : mBatchNodes) batch->release();
    mBatchNodes.clear();
}

// Gives back the label's single cache reference and clears the pointer, so a second call does
// nothing. Batch nodes show the atlas's textures and should be cleared beforehand.
void Label::releaseAtlas() {
    if (!mFontAtlas) return;
    FontAtlasCache::releaseFontAtlas(mFontAtlas);
    mFontAtlas = nullptr;
}

// Returns the label to its freshly built state. The constructor uses it, and so does each font
// setter whose atlas cannot be had, which means a failed font change also loses the text, colours
// and alignment. The localization key is kept, so refreshLocalizedText can still bring the text
// back.
void Label::reset() {
    if (mTextSprite) mTextSprite->release();
    mTextSprite = nullptr;
    if (mShadowNode) mShadowNode->release();
    mShadowNode = nullptr;
    mTextSpritesDue = false;
    // The map holds plain pointers to children, so the letters are unlinked before the children
    // are removed, and the map is cleared only afterwards.
    unlinkLetters();
    Node::removeAllChildrenWithCleanup(true);
    if (mReusedLetter) mReusedLetter->release();
    mReusedLetter = nullptr;
    mLetters.clear();
    clearBatchNodes();
    mLettersInfo.clear();
    releaseAtlas();
    // The underline node was a child and went with the children.
    mUnderlineNode = nullptr;

    mLabelType = LabelType::STRING_TEXTURE;
    mCurrLabelEffect = LabelEffect::NORMAL;
    mContentStale = false;
    mNumberOfLines = 0;
    mLengthOfString = 0;
    mUtf16Text.clear();
    mUtf8Text.clear();
    mFontConfig = TTFConfig();
    mOutlineSize = 0.0f;
    mBMFontPath.clear();
    mSystemFontStale = false;
    mSystemFont = "Helvetica";
    mSystemFontSize = 12.0f;

    mHorizontalKernings.reset();
    mHorizontalKerningCount = 0;
    mAdditionalKerning = 0.0f;
    mLineHeight = 0.0f;
    mLineSpacing = 0.0f;
    mLineBreakWithoutSpaces = false;
    mMaxLineWidth = 0.0f;
    mLabelDimensions = Size(0, 0);
    mLabelWidth = 0.0f;
    mLabelHeight = 0.0f;
    mHAlignment = TextHAlignment::LEFT;
    mVAlignment = TextVAlignment::TOP;

    mEffectColorF = Color4F(0, 0, 0, 1);
    mTextColor = Color4B::WHITE;
    mTextColorF = Color4F(1, 1, 1, 1);
    setColor(Color3B::WHITE);

    mShadowStale = false;
    mShadowEnabled = false;
    mShadowBlurRadius = 0.0f;
    mUniformEffectColor = -1;
    mUniformEffectType = -1;
    mUniformTextColor = -1;
    mUseDistanceField = false;
    mUseA8Shader = false;
    mClipMarginEnabled = false;
    mBlendFuncExplicit = false;
    mBlendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    mIsOpacityModifyRGB = false;
    mInsideBounds = true;
    mEnableWrap = true;
    // A negative size means that none was chosen: letterScale then answers 1.
    mBMFontSize = -1.0f;
    mBMFontScale = 1.0f;
    mOverflow = Overflow::NONE;
    mBaseFontSize = 0.0f;
    mBoldEnabled = false;

    mStrikethroughEnabled = false;
    // Undoes the skew that setTTFConfigInternal applies for italics.
    setRotationSkewX(0.0f);
}

kelvstl::string Label::getDescription() const {
    char text[64];
    // Only the tag passes through the fixed buffer. The text is appended to the string afterwards,
    // so its length does not matter.
    std::snprintf(text, sizeof(text), "<Label | Tag = %d, Label = >", mTag);
    return kelvstl::string(text) + mUtf8Text;
}

// ---- Fonts ---------------------------------------------------------------------------------

bool Label::setTTFConfig(const TTFConfig& config) {
    // Only this entry point records the requested size as the base size; a config handed straight
    // to setTTFConfigInternal leaves the base as it was, unless the load fails and reset zeroes
    // it.
    mBaseFontSize = config.fontSize;
    return setTTFConfigInternal(config);
}

bool Label::setTTFConfigInternal(const TTFConfig& config) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(config);
    if (!atlas) {
        reset();
        return false;
    }
    // The type is set before setFontAtlas, which reads it: for the other atlas kinds that method
    // clears the effect and picks the shader itself, while for this kind both wait until the
    // outline is known.
    mLabelType = LabelType::TTF;
    setFontAtlas(atlas, config.distanceFieldEnabled, true);
    mFontConfig = config;
    // An outline and a distance field exclude each other, and the outline wins. The flag is
    // cleared in the stored copy too, so getTTFConfig reports what is really in use.
    if (mFontConfig.outlineSize > 0) {
        mFontConfig.distanceFieldEnabled = false;
        mUseDistanceField = false;
        mUseA8Shader = false;
        mCurrLabelEffect = LabelEffect::OUTLINE;
    } else {
        mCurrLabelEffect = LabelEffect::NORMAL;
    }
    updateShaderProgram();
    if (config.italics) setRotationSkewX(12.0f);
    // Bold is imitated by a white shadow 0.9 to the right and one extra unit of kerning.
    // mBoldEnabled keeps this to a single time: applying a bold config three times adds 1 to the
    // kerning, not 3.
    if (config.bold && !mBoldEnabled) {
        enableShadow(Color4B::WHITE, Size(0.9f, 0.0f), 0);
        if (mLabelType != LabelType::STRING_TEXTURE) {
            mAdditionalKerning += 1.0f;
            mContentStale = true;
        }
        mBoldEnabled = true;
    }
    // The high z order places the lines above children of lower order. The children list owns the
    // node and mUnderlineNode is a plain pointer, which is why the removal methods clear it.
    if (config.underline && !mUnderlineNode) {
        mUnderlineNode = DrawNode::create();
        if (mUnderlineNode) addChildWithZ(mUnderlineNode, 100000);
        mContentStale = true;
    }
    // Strikethrough shares the underline's draw node and creates it only when underline has not
    // already done so.
    if (config.strikethrough && !mStrikethroughEnabled) {
        if (!mUnderlineNode) {
            mUnderlineNode = DrawNode::create();
            if (mUnderlineNode) addChildWithZ(mUnderlineNode, 100000);
            mContentStale = true;
        }
        mStrikethroughEnabled = true;
    }
    return true;
}

bool Label::setBMFontFilePath(const kelvstl::string& path, const Vec2& imageOffset, float fontSize) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(path, imageOffset);
    if (!atlas) {
        reset();
        return false;
    }
    // With no size given, the font's configured size is used, converted from pixels by the content
    // scale: 32 at a scale of 2 gives 16. A negative argument passes both tests and keeps the
    // earlier size.
    if (std::fabs(fontSize) < kLabelEpsilon) {
        if (auto* font = dynamic_cast<FontFNT*>(atlas->getFont())) {
            mBMFontSize = static_cast<float>(font->getConfiguredFontSize()) / Font::contentScaleFactor();
        }
    }
    if (fontSize > 0.0f) mBMFontSize = fontSize;
    mBMFontPath = path;
    mLabelType = LabelType::BMFONT;
    setFontAtlas(atlas, false, false);
    return true;
}

bool Label::setCharMap(const kelvstl::string& imageFile, int itemWidth, int itemHeight, int startChar) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(imageFile, itemWidth, itemHeight, startChar);
    if (!atlas) {
        reset();
        return false;
    }
    mLabelType = LabelType::CHARMAP;
    setFontAtlas(atlas, false, false);
    return true;
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startChar) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(texture, itemWidth, itemHeight, startChar);
    if (!atlas) {
        reset();
        return false;
    }
    mLabelType = LabelType::CHARMAP;
    setFontAtlas(atlas, false, false);
    return true;
}

bool Label::setCharMap(const kelvstl::string& plistFile) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(plistFile);
    if (!atlas) {
        reset();
        return false;
    }
    mLabelType = LabelType::CHARMAP;
    setFontAtlas(atlas, false, false);
    return true;
}

// Takes over the one cache reference that came with the atlas, so the caller must not release it
// as well.
void Label::setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled, bool useA8Shader) {
    // Choosing an atlas overrides a pending system-font change. If the flag stayed up,
    // updateContent would throw the new atlas away.
    if (atlas) mSystemFontStale = false;
    // Asking again for the current atlas keeps the batch nodes and the layout, and the shader
    // flags are left unchanged.
    if (atlas == mFontAtlas) {
        // The cache counted one more reference for this request.
        if (atlas) FontAtlasCache::releaseFontAtlas(atlas);
        return;
    }
    if (mFontAtlas) {
        clearBatchNodes();
        releaseAtlas();
    }
    mFontAtlas = atlas;
    // One spare sprite is kept for the life of the atlas setup. Its anchor is the top-left corner,
    // the same corner that LetterInfo positions refer to.
    if (!mReusedLetter) {
        mReusedLetter = Sprite::create();
        if (mReusedLetter) {
            mReusedLetter->setOpacityModifyRGB(mIsOpacityModifyRGB);
            mReusedLetter->retain();
            mReusedLetter->setAnchorPoint(Vec2(0.0f, 1.0f));
        }
    }
    if (mFontAtlas) {
        mLineHeight = mFontAtlas->getLineHeight();
        mContentStale = true;
    }
    mUseDistanceField = distanceFieldEnabled;
    mUseA8Shader = useA8Shader;
    // The effect is cleared for bitmap fonts and character maps, and the shader is chosen after
    // that because it depends on the effect.
    if (mLabelType != LabelType::TTF) {
        mCurrLabelEffect = LabelEffect::NORMAL;
        updateShaderProgram();
    }
}

void Label::setSystemFontName(const kelvstl::string& name) {
    if (name == mSystemFont) return;
    mSystemFont = name;
    mLabelType = LabelType::STRING_TEXTURE;
    // The atlas is not dropped here. This flag makes updateContent release it, so several
    // system-font changes in a row cost one rebuild.
    mSystemFontStale = true;
}

void Label::setSystemFontSize(float size) {
    if (size == mSystemFontSize) return;
    mSystemFontSize = size;
    mBaseFontSize = size;
    mLabelType = LabelType::STRING_TEXTURE;
    mSystemFontStale = true;
}

void Label::setFontDefinition(const FontDefinition& definition) {
    mSystemFont = definition._fontName.c_str();
    mSystemFontSize = static_cast<float>(definition._fontSize);
    mHAlignment = definition._alignment;
    mVAlignment = definition._vertAlignment;
    setDimensions(definition._dimensions.width, definition._dimensions.height);
    setTextColor(Color4B(definition._fontFillColor, definition._fontAlpha));
    // The stroke size is cut to a whole number, so 2.7 becomes 2.
    if (definition._stroke._strokeEnabled && definition._stroke._strokeSize > 0.0f) {
        enableOutline(Color4B(definition._stroke._strokeColor, definition._stroke._strokeAlpha),
                      static_cast<int>(definition._stroke._strokeSize));
    }
    // The shadow is always black and takes only its opacity from the definition: 0.5 * 255 is
    // 127.5, stored as 127.
    if (definition._shadow._shadowEnabled) {
        enableShadow(Color4B(0, 0, 0, static_cast<uint8_t>(definition._shadow._shadowOpacity * 255.0f)),
                     definition._shadow._shadowOffset, static_cast<int>(definition._shadow._shadowBlur));
    }
}

// ---- Text ----------------------------------------------------------------------------------

void Label::setString(const kelvstl::string& text, bool raw) {
    kelvstl::string shown = text;
    if (!raw) {
        shown = LocalizedText(text);
        // The key is stored before the equality test below, so two keys with the same translation
        // still leave the newer key for a later refresh.
        mLocalizationKey = text;
    }
    if (shown == mUtf8Text) return;
    mUtf8Text = shown;
    mContentStale = true;
    kelvstl::string16 utf16;
    if (StringUtils::UTF8ToUTF16(mUtf8Text, utf16)) mUtf16Text = utf16;
}

void Label::refreshLocalizedText() {
    // The key is copied because setString takes its text by reference and assigns to
    // mLocalizationKey, which would otherwise be both source and target.
    if (!mLocalizationKey.empty()) setString(kelvstl::string(mLocalizationKey), false);
}

int Label::getStringLength() {
    // Counts UTF-16 units, not characters: an emoji outside the basic plane counts as 2.
    mLengthOfString = static_cast<int>(mUtf16Text.length());
    return mLengthOfString;
}

void Label::setTextColor(const Color4B& color) {
    // Only system-font text has its colour baked into the texture and needs a rebuild for a new
    // one.
    if (mLabelType == LabelType::STRING_TEXTURE && mTextColor != color) mContentStale = true;
    mTextColor = color;
    mTextColorF = Color4F(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
}

// ---- Content -------------------------------------------------------------------------------

void Label::updateContent() {
    if (mSystemFontStale) {
        if (mFontAtlas) {
            clearBatchNodes();
            releaseAtlas();
        }
        mSystemFontStale = false;
    }
    if (mTextSprite) mTextSprite->release();
    mTextSprite = nullptr;
    if (mShadowNode) mShadowNode->release();
    mShadowNode = nullptr;
    mTextSpritesDue = false;

    if (mFontAtlas) {
        kelvstl::string16 utf16;
        if (StringUtils::UTF8ToUTF16(mUtf8Text, utf16)) mUtf16Text = utf16;
        // Kernings belong to one exact text and font, so the old array is discarded first. The
        // count returns to zero whenever there is no array, so the two always agree.
        mHorizontalKernings.reset();
        mHorizontalKerningCount = 0;
        if (Font* font = mFontAtlas->getFont()) {
            mHorizontalKernings = font->getHorizontalKerningForTextUTF16(mUtf16Text, mHorizontalKerningCount);
        }
        if (!mHorizontalKernings) mHorizontalKerningCount = 0;
        alignText();
    } else {
        // A layout asks only the size, and a text is often set, coloured and set again before
        // it is drawn (or never drawn): the device draws it once, when the sprites are wanted.
        mLabelType = LabelType::STRING_TEXTURE;
        Size size;
        // If the text cannot be measured, no sprites are due and the label takes zero size.
        mTextSpritesDue = Texture2D::getContentSizeForString(mUtf8Text.c_str(), buildFontDefinition(), size);
        setContentSize(mTextSpritesDue ? size : Size(0, 0));
    }
    if (mUnderlineNode) drawTextLines();
    // Lowered last, so that anything above which marks the content stale is covered by this same
    // pass.
    mContentStale = false;
}

// updateContent comes first because it decides whether sprites are due. The due flag is lowered
// before drawing, so text that fails to draw is not tried again until the content is next rebuilt.
void Label::ensureTextSprites() {
    if (mSystemFontStale || mContentStale) updateContent();
    if (!mTextSpritesDue) return;
    mTextSpritesDue = false;
    const FontDefinition definition = buildFontDefinition();
    createSpriteForSystemFont(definition);
    if (mShadowEnabled) createShadowSpriteForSystemFont(definition);
}

Sprite* Label::getTextSprite() const {
    // A const getter may still have to draw, since the sprites are made on demand. The result can
    // be null, as it is for an atlas label.
    const_cast<Label*>(this)->ensureTextSprites();
    return mTextSprite;
}

Sprite* Label::getShadowSprite() const {
    const_cast<Label*>(this)->ensureTextSprites();
    return mShadowNode;
}

bool Label::alignText() {
    if (!mFontAtlas || mUtf16Text.empty()) {
        setContentSize(Size(0, 0));
        return true;
    }
    // Preparing the text can render new glyphs and so add pages, which is why the page count is
    // read afterwards.
    mFontAtlas->prepareLetterDefinitions(mUtf16Text);
    const int pages = mFontAtlas->getPageCount();
    // Batch nodes are appended so that their position in the vector equals the page number. With
    // one node and three pages, ids 1 and 2 are added. A page that fails ends the loop, since
    // skipping it would shift every later index.
    for (int id = static_cast<int>(mBatchNodes.size()); id < pages; ++id) {
        Texture2D* texture = mFontAtlas->getTexture(id);
        SpriteBatchNode* batch = texture ? SpriteBatchNode::createWithTexture(texture) : nullptr;
        if (!batch) break;
        mIsOpacityModifyRGB = texture->hasPremultipliedAlpha();
        mBlendFunc = batch->getBlendFunc();
        batch->setAnchorPoint(Vec2(0.0f, 1.0f));
        batch->setPosition(Vec2::ZERO);
        // The batch node is not added as a child, so this reference is what keeps it alive until
        // clearBatchNodes.
        batch->retain();
        mBatchNodes.push_back(batch);
    }
    if (mBatchNodes.empty()) return true;
    if (mReusedLetter) mReusedLetter->setBatchNode(mBatchNodes[0]);
    mLengthOfString = 0;
    mTextDesiredHeight = 0.0f;
    mLinesWidth.clear();
    // A width of 200 wraps by word, or by character when breaking without spaces is on. A width of
    // 0 sets no limit and also takes the character path.
    if (mMaxLineWidth > 0.0f && !mLineBreakWithoutSpaces) multilineTextWrapByWord();
    else multilineTextWrapByChar();
    // The order matters: updateLabelLetters reads the line offsets and the atlas indices, so both
    // must be settled before the handed-out letters are placed.
    computeAlignmentOffset();
    updateQuads();
    updateLabelLetters();
    updateColor();
    return true;
}

FontDefinition Label::buildFontDefinition() const {
    FontDefinition definition;
    definition._fontName = mSystemFont.c_str();
    definition._fontSize = static_cast<int>(mSystemFontSize);
    definition._alignment = mHAlignment;
    definition._vertAlignment = mVAlignment;
    definition._dimensions = Size(mLabelWidth, mLabelHeight);
    definition._fontFillColor = Color3B(mTextColor.r, mTextColor.g, mTextColor.b);
    definition._fontAlpha = mTextColor.a;
    // The shadow stays off in the device's drawing because ensureTextSprites makes it as a
    // separate sprite.
    definition._shadow._shadowEnabled = false;
    definition._enableWrap = mEnableWrap;
    definition._overflow = static_cast<int>(mOverflow);
    // A stroke needs both the outline effect and a size above zero. Colour parts are truncated to
    // bytes, so 0.5 becomes 127.
    if (mCurrLabelEffect == LabelEffect::OUTLINE && mOutlineSize > 0.0f) {
        definition._stroke._strokeEnabled = true;
        definition._stroke._strokeSize = mOutlineSize;
        definition._stroke._strokeColor =
            Color3B(static_cast<uint8_t>(mEffectColorF.r * 255), static_cast<uint8_t>(mEffectColorF.g * 255),
                    static_cast<uint8_t>(mEffectColorF.b * 255));
        definition._stroke._strokeAlpha = static_cast<uint8_t>(mEffectColorF.a * 255);
    }
    return definition;
}

void Label::createSpriteForSystemFont(const FontDefinition& definition) {
    mLabelType = LabelType::STRING_TEXTURE;
    // A text the device cannot draw (or a sprite that cannot be made) shows nothing: the label
    // keeps no sprite and takes no size.
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture || !texture->initWithString(mUtf8Text.c_str(), definition)) {
        if (texture) texture->release();
        setContentSize(Size(0, 0));
        return;
    }
    Sprite* sprite = Sprite::createWithTexture(texture);
    // Drops the creation reference. The sprite keeps its own, and if no sprite was made the
    // texture is freed here.
    texture->release();
    if (!sprite) {
        setContentSize(Size(0, 0));
        return;
    }
    mTextSprite = sprite;
    mTextSprite->setCameraMask(getCameraMask(), true);
    mTextSprite->setGlobalZOrder(getGlobalZOrder());
    mTextSprite->setAnchorPoint(Vec2::ZERO);
    setContentSize(mTextSprite->getContentSize());
    if (mBlendFuncExplicit) mTextSprite->setBlendFunc(mBlendFunc);
    // The sprite is not a child, so the label must hold it itself and also hand it the displayed
    // colour and opacity, which the node tree would otherwise pass down.
    mTextSprite->retain();
    mTextSprite->updateDisplayedColor(mDisplayedColor);
    mTextSprite->updateDisplayedOpacity(mDisplayedOpacity);
}

// ---- Letters -------------------------------------------------------------------------------

FontLetterDefinition Label::definitionOf(char16_t unit) const {
    // A unit the atlas has no entry for reads as an empty definition (not valid, no size).
    FontLetterDefinition definition;
    if (mFontAtlas) mFontAtlas->getLetterDefinitionForChar(unit, definition);
    return definition;
}

float Label::letterScale() const {
    // The computed scale applies only to a bitmap font with a positive size. A size of practically
    // zero hides the letters with scale 0, and the default of -1 gives 1.
    if (mLabelType == LabelType::BMFONT && mBMFontSize > 0.0f) return mBMFontScale;
    if (std::fabs(mBMFontSize) < kLabelEpsilon) return 0.0f;
    return 1.0f;
}

// Turns the top-left corner of the glyph box into its centre and adds the alignment offsets. A
// record at (10, 40) with an 8 by 12 glyph, a line offset of 5 and a vertical offset of -2 gives
// (10 + 4 + 5, 40 - 6 - 2) = (19, 32). A line without an offset entry uses 0.
Vec2 Label::letterPosition(const LetterInfo& info, float width, float height) const {
    const size_t line = static_cast<size_t>(info.lineIndex);
    const float offsetX = line < mLinesOffsetX.size() ? mLinesOffsetX[line] : 0.0f;
    return Vec2(info.positionX + width / 2 + offsetX, info.positionY - height / 2 + mLetterOffsetY);
}

// The layout is refreshed before the index is checked, since the length and the records come from
// it. Asking twice for one index returns the same sprite.
Sprite* Label::getLetter(int letterIndex) {
    if (mSystemFontStale || mLabelType == LabelType::STRING_TEXTURE) return nullptr;
    if (mContentStale) updateContent();
    if (mTextSprite || letterIndex < 0 || letterIndex >= mLengthOfString) return nullptr;
    const LetterInfo& info = mLettersInfo[static_cast<size_t>(letterIndex)];
    if (!info.valid) return nullptr;
    const auto found = mLetters.find(letterIndex);
    if (found != mLetters.end() && found->second) return found->second;

    const FontLetterDefinition definition = definitionOf(info.utf16Char);
    LabelLetter* letter = nullptr;
    // A glyph without an area has no quad to write, so it gets a bare letter with no atlas link.
    if (definition.width <= 0.0f || definition.height <= 0.0f) {
        letter = LabelLetter::create();
    } else {
        const size_t page = static_cast<size_t>(definition.textureID);
        if (page >= mBatchNodes.size()) return nullptr;
        SpriteBatchNode* batch = mBatchNodes[page];
        letter = LabelLetter::createWithTexture(batch->getTexture(),
                                                Rect(definition.U, definition.V, definition.width, definition.height));
        if (letter) {
            letter->setTextureAtlas(batch->getTextureAtlas());
            letter->setAtlasIndex(info.atlasIndex);
            letter->setPosition(letterPosition(info, definition.width, definition.height));
            letter->setOpacity(getOpacity());
        }
    }
    if (!letter) return nullptr;
    // The child list owns the letter; mLetters only remembers the pointer, so each removal from
    // the children must also remove the map entry.
    addChild(letter);
    mLetters[letterIndex] = letter;
    return letter;
}

// Brings the handed-out letters in line with a new layout, in which their index may stand for
// another character, page, quad slot or place.
void Label::updateLabelLetters() {
    for (auto it = mLetters.begin(); it != mLetters.end();) {
        const int index = it->first;
        Sprite* letter = it->second;
        // When a text shrinks from 5 units to 3, letters 3 and 4 go. The entry is erased first and
        // the base class's removeChild is called, so this label's own override does not search and
        // change the map during the loop.
        if (index >= mLengthOfString) {
            it = mLetters.erase(it);
            if (letter) {
                UnlinkLabelLetter(letter);
                Node::removeChild(letter, true);
            }
            continue;
        }
        ++it;
        if (!letter) continue;
        const LetterInfo& info = mLettersInfo[static_cast<size_t>(index)];
        const FontLetterDefinition definition = definitionOf(info.utf16Char);
        const size_t page = static_cast<size_t>(definition.textureID);
        SpriteBatchNode* batch = page < mBatchNodes.size() ? mBatchNodes[page] : nullptr;
        letter->setTextureAtlas(batch ? batch->getTextureAtlas() : nullptr);
        if (batch) letter->setTexture(batch->getTexture());
        // With no glyph area or no batch node the letter stays a child but is linked to no atlas,
        // so it cannot overwrite another letter's quad.
        if (definition.width <= 0.0f || definition.height <= 0.0f || !batch) {
            letter->setTextureAtlas(nullptr);
        } else {
            const Rect rect(definition.U, definition.V, definition.width, definition.height);
            letter->setTextureRect(rect, false, rect.size);
            letter->setTextureAtlas(batch->getTextureAtlas());
            letter->setAtlasIndex(info.atlasIndex);
        }
        letter->setPosition(letterPosition(info, definition.width, definition.height));
        letter->setScale(letterScale());
    }
}

void Label::removeChild(Node* child, bool cleanup) {
    // The extra reference keeps the child alive past the base call, which may drop the last one,
    // because the pointer is still used for unlinking and comparing below.
    if (child) child->retain();
    Node::removeChild(child, cleanup);
    for (auto it = mLetters.begin(); it != mLetters.end(); ++it) {
        if (it->second != child) continue;
        UnlinkLabelLetter(it->second);
        mLetters.erase(it);
        break;
    }
    if (child == mUnderlineNode && child) mUnderlineNode = nullptr;
    if (child) child->release();
}

void Label::removeAllChildrenWithCleanup(bool cleanup) {
    // Letters are unlinked while they are still certain to exist; after the base call their
    // pointers may no longer be valid.
    unlinkLetters();
    Node::removeAllChildrenWithCleanup(cleanup);
    mLetters.clear();
    mUnderlineNode = nullptr;
}

// ---- Colour, size and the sprites that are not children -------------------------------------

void Label::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    // The text and shadow sprites are outside the child list, so the base class does not reach
    // them and they are updated by hand.
    if (mTextSprite) mTextSprite->updateDisplayedColor(mDisplayedColor);
    if (mShadowNode) mShadowNode->updateDisplayedColor(mDisplayedColor);
    // The underline and strikethrough lines are redrawn in updateContent, so a colour change has
    // to ask for a rebuild to reach them.
    if (mUnderlineNode) mContentStale = true;
    for (auto& entry : mLetters) {
        if (entry.second) entry.second->updateDisplayedColor(mDisplayedColor);
    }
}

void Label::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    if (mTextSprite) {
        mTextSprite->updateDisplayedOpacity(mDisplayedOpacity);
        if (mShadowNode) mShadowNode->updateDisplayedOpacity(mDisplayedOpacity);
    }
    for (auto& entry : mLetters) {
        if (entry.second) entry.second->updateDisplayedOpacity(mDisplayedOpacity);
    }
}

void Label::setOpacityModifyRGB(bool modify) {
    if (modify == mIsOpacityModifyRGB) return;
    mIsOpacityModifyRGB = modify;
    updateColor();
}

void Label::setCameraMask(uint16_t mask, bool applyChildren) {
    Node::setCameraMask(mask, applyChildren);
    // Only sprites that already exist are updated here. A text sprite made later copies the
    // label's mask and global z order when it is created.
    if (mTextSprite) mTextSprite->setCameraMask(mask, applyChildren);
    if (mShadowNode) mShadowNode->setCameraMask(mask, applyChildren);
}

void Label::setGlobalZOrder(float z) {
    Node::setGlobalZOrder(z);
    if (mTextSprite) {
        mTextSprite->setGlobalZOrder(z);
        if (mShadowNode) mShadowNode->setGlobalZOrder(z);
    }
}

void Label::setBlendFunc(const BlendFunc& blendFunc) {
    mBlendFunc = blendFunc;
    // Remembers that the caller chose the blending, so that createSpriteForSystemFont applies it
    // to a text sprite made later instead of leaving the sprite's default.
    mBlendFuncExplicit = true;
    if (mTextSprite) {
        mTextSprite->setBlendFunc(blendFunc);
        if (mShadowNode) mShadowNode->setBlendFunc(blendFunc);
    }
}

const Size& Label::getContentSize() const {
    // The size depends on the layout, so a pending rebuild runs first, even from this const
    // method. For a system font that measures the text without drawing it.
    if (mSystemFontStale || mContentStale) const_cast<Label*>(this)->updateContent();
    return Node::getContentSize();
}

Rect Label::getBoundingBox() const {
    // The box is derived from the content size, so it needs the same refresh.
    if (mSystemFontStale || mContentStale) const_cast<Label*>(this)->updateContent();
    return Node::getBoundingBox();
}

} // namespace palo2d
