#pragma once
// The UI engine's text node. It shows one string in one of four kinds, chosen by the last font
// call: glyphs of an outline font rendered on demand into font-atlas pages, glyphs of a bitmap
// font, cells of a character map, or the whole text rendered by the system-font device into one
// texture shown through a sprite. For the three atlas kinds the text is laid out here (lines
// broken by word or character, aligned and cut to the box) into one quad per visible letter,
// kept in one batch node per atlas texture that the label draws itself, with the outline, glow
// and shadow as extra passes over the same quads. Single letters can be handed out as sprites
// that rewrite their own quad. Every setter only records; the label rebuilds at the next visit
// (or when its size or a letter is asked for).
#include "palo/renderer/CustomCommand.h"
#include "palo/renderer/Font.h"
#include "palo/renderer/QuadCommand.h"
#include "palo/renderer/TTFConfig.h"
#include "palo/runtime/BlendFunc.h"
#include "palo/runtime/FontDefinition.h"
#include "palo/scene/LabelProtocol.h"
#include "palo/scene/Node.h"
#include "palo/scene/TextureProtocol.h"
#include "runtime/kelvstl/containers.h"

#include <map>
#include <memory>

namespace palo2d {

class DrawNode;
class EventListenerCustom;
class FontAtlas;
class GLProgram;
class Sprite;
class SpriteBatchNode;
class Texture2D;

class Label : public Node, public LabelProtocol, public BlendProtocol {
public:
    enum class LabelType : int32_t { TTF = 0, BMFONT = 1, CHARMAP = 2, STRING_TEXTURE = 3 };
    enum class LabelEffect : int32_t {
        NORMAL = 0,
        OUTLINE = 1,
        SHADOW = 2,
        GLOW = 3,
        ITALICS = 4,
        BOLD = 5,
        UNDERLINE = 6,
        STRIKETHROUGH = 7,
        ALL = 8,
    };
    enum class Overflow : int32_t { NONE = 0 };

    // One per UTF-16 unit of the laid-out text.
    struct LetterInfo {
        char16_t utf16Char = 0;
        bool valid = false;      // the unit has a glyph that is drawn
        float positionX = 0.0f;  // top-left of the glyph box before the alignment offsets
        float positionY = 0.0f;
        int32_t atlasIndex = -1;  // quad slot in its batch node's atlas; -1 when it has none
        int32_t lineIndex = 0;
    };

    // Left and top alignment, nothing else set.
    static Label* create();

    ~Label() override;

    kelvstl::string getDescription() const override;
    void setGlobalZOrder(float z) override;
    const Size& getContentSize() const override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    Rect getBoundingBox() const override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return mIsOpacityModifyRGB; }
    void setCameraMask(uint16_t mask, bool applyChildren = true) override;
    void updateColor() override;

    virtual bool setTTFConfig(const TTFConfig& config);
    virtual const TTFConfig& getTTFConfig() const { return mFontConfig; }
    virtual bool setBMFontFilePath(const kelvstl::string& path, const Vec2& imageOffset = Vec2::ZERO,
                                   float fontSize = 0.0f);
    virtual bool setCharMap(const kelvstl::string& imageFile, int itemWidth, int itemHeight, int startChar);
    virtual bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startChar);
    virtual bool setCharMap(const kelvstl::string& plistFile);
    virtual void setSystemFontName(const kelvstl::string& name);
    virtual const kelvstl::string& getSystemFontName() const { return mSystemFont; }
    virtual void setSystemFontSize(float size);
    virtual float getSystemFontSize() const { return mSystemFontSize; }
    virtual void requestSystemFontRefresh() { mSystemFontStale = true; }
    // Unless raw, the text is a localization key: the string manager's text for it is shown and
    // the key kept for refreshLocalizedText.
    void setString(const kelvstl::string& text, bool raw) override;
    void setString(const kelvstl::string& text) { setString(text, false); }
    const kelvstl::string& getString() const override { return mUtf8Text; }
    virtual void setTextColor(const Color4B& color);
    // The blur radius is accepted and not used.
    virtual void enableShadow(const Color4B& color, const Size& offset, int blurRadius);
    virtual void enableOutline(const Color4B& color, int size);
    virtual void enableGlow(const Color4B& color);
    virtual void disableEffect() { disableEffect(LabelEffect::ALL); }
    virtual void disableEffect(LabelEffect effect);
    virtual void updateContent();
    // The letter as a sprite of its own (a child of the label), or null for a system-font
    // label, an index outside the text or a unit without a drawn glyph.
    virtual Sprite* getLetter(int letterIndex);
    const BlendFunc& getBlendFunc() const override { return mBlendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) override;
    virtual void setFontDefinition(const FontDefinition& definition);
    virtual void setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled = false, bool useA8Shader = false);
    virtual bool alignText();
    virtual void updateShaderProgram();

    bool setTTFConfigInternal(const TTFConfig& config);
    void refreshLocalizedText();
    int getStringLength();
    const kelvstl::string& getLocalizationKey() const { return mLocalizationKey; }

    // Layout settings: a width above 0 wraps by word (by character with the flag), a side of 0
    // follows the text.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return mLabelDimensions; }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, mVAlignment); }
    TextHAlignment getTextAlignment() const { return mHAlignment; }
    TextVAlignment getVerticalAlignment() const { return mVAlignment; }
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    bool multilineTextWrapByWord();
    bool multilineTextWrapByChar();
    void computeAlignmentOffset();
    bool updateQuads();

    LabelType getLabelType() const { return mLabelType; }
    LabelEffect getLabelEffectType() const { return mCurrLabelEffect; }
    FontAtlas* getFontAtlas() const { return mFontAtlas; }
    const Color4B& getTextColor() const { return mTextColor; }
    const Color4F& getEffectColor() const { return mEffectColorF; }
    float getOutlineSize() const { return mOutlineSize; }
    float getShadowBlurRadius() const { return mShadowBlurRadius; }
    const kelvstl::string& getBMFontFilePath() const { return mBMFontPath; }
    float getLineHeight() const { return mLineHeight; }
    float getAdditionalKerning() const { return mAdditionalKerning; }
    int getNumberOfLines() const { return mNumberOfLines; }
    // Whether the last layout cut a word (or an unbreakable run) because it is wider than a line.
    bool hasCutWord() const { return mCutWord; }
    float getTextDesiredHeight() const { return mTextDesiredHeight; }
    const kelvstl::vector<float>& getLinesWidth() const { return mLinesWidth; }
    const kelvstl::vector<float>& getLinesOffsetX() const { return mLinesOffsetX; }
    float getLetterOffsetY() const { return mLetterOffsetY; }
    const kelvstl::vector<LetterInfo>& getLettersInfo() const { return mLettersInfo; }
    const kelvstl::vector<SpriteBatchNode*>& getBatchNodes() const { return mBatchNodes; }
    bool isShadowEnabled() const { return mShadowEnabled; }
    const Size& getShadowOffset() const { return mShadowOffset; }
    const Color4F& getShadowColor() const { return mShadowColor4F; }
    bool isBold() const { return mBoldEnabled; }
    DrawNode* getUnderlineNode() const { return mUnderlineNode; }
    // The system font's text and shadow sprites, drawn first when asked for.
    Sprite* getTextSprite() const;
    Sprite* getShadowSprite() const;
    bool isContentStale() const { return mContentStale; }
    float getBMFontSize() const { return mBMFontSize; }
    float getBMFontScale() const { return mBMFontScale; }

protected:
    Label(TextHAlignment hAlignment, TextVAlignment vAlignment);

    void reset();
    // The custom command's drawing: the shadow pass, the outline pass and the text pass.
    void onDraw(const Mat4& transform, bool transformUpdated);
    void onDrawShadow(GLProgram* program, const Color4F& color);
    void updateLabelLetters();
    // The program state the tables give the plain effect with the atlas's first texture.
    Texture2D* firstAtlasTexture() const;
    FontDefinition buildFontDefinition() const;
    void createSpriteForSystemFont(const FontDefinition& definition);
    void createShadowSpriteForSystemFont(const FontDefinition& definition);
    // Brings the content up to date and draws the system font's sprites when they are due.
    void ensureTextSprites();
    void drawTextLines();
    void releaseAtlas();
    void clearBatchNodes();
    // Every handed-out letter forgets its page's atlas (see unlinkLetter).
    void unlinkLetters();
    // The letter scale of the bitmap-font size rule.
    float letterScale() const;
    // The position a handed-out letter of that record and size takes.
    Vec2 letterPosition(const LetterInfo& info, float width, float height) const;

    bool multilineTextWrap(int (Label::*nextTokenLength)(const kelvstl::string16&, int, int));
    int getFirstWordLen(const kelvstl::string16& text, int startIndex, int textLength);
    int getFirstCharLen(const kelvstl::string16&, int, int) { return 1; }
    void recordLetterInfo(float x, float y, char16_t unit, int letterIndex, int lineIndex);
    void recordPlaceholderInfo(int letterIndex, char16_t unit);
    // The atlas's definition of the unit, an empty one when it has none.
    FontLetterDefinition definitionOf(char16_t unit) const;

    LabelType mLabelType = LabelType::STRING_TEXTURE;
    bool mContentStale = false;
    kelvstl::string16 mUtf16Text;
    kelvstl::string mUtf8Text;
    int mNumberOfLines = 0;
    bool mCutWord = false;
    kelvstl::string mBMFontPath;
    TTFConfig mFontConfig;
    float mOutlineSize = 0.0f;
    bool mSystemFontStale = false;
    kelvstl::string mSystemFont = "Helvetica";
    float mSystemFontSize = 12.0f;
    Sprite* mTextSprite = nullptr;
    Sprite* mShadowNode = nullptr;
    // The system font's text is measured, its sprites not drawn yet.
    bool mTextSpritesDue = false;
    FontAtlas* mFontAtlas = nullptr;
    kelvstl::vector<SpriteBatchNode*> mBatchNodes;
    kelvstl::vector<LetterInfo> mLettersInfo;
    Sprite* mReusedLetter = nullptr;
    Rect mReusedRect;
    int mLengthOfString = 0;
    float mLineHeight = 0.0f;
    float mLineSpacing = 0.0f;
    float mAdditionalKerning = 0.0f;
    std::unique_ptr<int[]> mHorizontalKernings;
    int mHorizontalKerningCount = 0;  // entries of mHorizontalKernings
    bool mLineBreakWithoutSpaces = false;
    float mMaxLineWidth = 0.0f;
    Size mLabelDimensions;
    float mLabelWidth = 0.0f;
    float mLabelHeight = 0.0f;
    TextHAlignment mHAlignment = TextHAlignment::LEFT;
    TextVAlignment mVAlignment = TextVAlignment::TOP;
    float mTextDesiredHeight = 0.0f;
    kelvstl::vector<float> mLinesWidth;
    kelvstl::vector<float> mLinesOffsetX;
    float mLetterOffsetY = 0.0f;
    float mTailoredTopY = 0.0f;
    float mTailoredBottomY = 0.0f;
    LabelEffect mCurrLabelEffect = LabelEffect::NORMAL;
    Color4F mEffectColorF = Color4F(0, 0, 0, 1);
    Color4B mTextColor = Color4B::WHITE;
    Color4F mTextColorF = Color4F(1, 1, 1, 1);
    QuadCommand mQuadCommand;
    CustomCommand mCustomCommand;
    Mat4 mShadowTransform;
    int32_t mUniformEffectColor = -1;
    int32_t mUniformEffectType = -1;
    int32_t mUniformTextColor = -1;
    bool mUseDistanceField = false;
    bool mUseA8Shader = false;
    bool mShadowStale = false;
    bool mShadowEnabled = false;
    Size mShadowOffset;
    Color4F mShadowColor4F = Color4F(0, 0, 0, 0);
    Color3B mShadowColor3B = Color3B(0, 0, 0);
    uint8_t mShadowOpacity = 0;
    float mShadowBlurRadius = 0.0f;
    bool mClipMarginEnabled = false;
    bool mBlendFuncExplicit = false;
    BlendFunc mBlendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool mInsideBounds = true;
    bool mIsOpacityModifyRGB = false;
    std::map<int, Sprite*> mLetters;
    EventListenerCustom* mPurgeTextureListener = nullptr;
    EventListenerCustom* mResetTextureListener = nullptr;
    bool mEnableWrap = true;
    float mBMFontSize = -1.0f;
    float mBMFontScale = 1.0f;
    Overflow mOverflow = Overflow::NONE;
    float mBaseFontSize = 0.0f;
    kelvstl::string mLocalizationKey;
    bool mBoldEnabled = false;
    DrawNode* mUnderlineNode = nullptr;
    bool mStrikethroughEnabled = false;
};

} // namespace palo2d
