// The label's text formatter for the atlas kinds: lines broken by word or by character, each
// letter placed at the top-left corner of its glyph box, the alignment offsets of each line and
// of the block, and one quad per visible letter cut to the box's band.
#include "palo/renderer/FontAtlas.h"
#include "palo/renderer/FontFNT.h"
#include "palo/renderer/TextureAtlas.h"
#include "palo/runtime/StringUtils.h"
#include "palo/scene/Label.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteBatchNode.h"
#include "text/layout/BreakIterator.h"

#include <algorithm>

namespace palo2d {

void Label::setDimensions(float width, float height) {
    if (width == mLabelWidth && height == mLabelHeight) return;
    mLabelWidth = width;
    mLabelHeight = height;
    mLabelDimensions = Size(width, height);
    mMaxLineWidth = width;
    mContentStale = true;
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment == mHAlignment && vAlignment == mVAlignment) return;
    mHAlignment = hAlignment;
    mVAlignment = vAlignment;
    mContentStale = true;
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    if (breakWithoutSpace == mLineBreakWithoutSpaces) return;
    mLineBreakWithoutSpaces = breakWithoutSpace;
    mContentStale = true;
}

bool Label::multilineTextWrapByWord() {
    multilineTextWrap(&Label::getFirstWordLen);
    return true;
}

bool Label::multilineTextWrapByChar() {
    multilineTextWrap(&Label::getFirstCharLen);
    return true;
}

namespace {

// The units from the start that a line break may not split in Chinese, Japanese and Korean
// text, as the text library's line breaker finds them: a long vowel mark, a small kana or a
// closing mark stays with the character before it, and a Korean word (Hangul syllables read
// as letters) is whole. At least one unit; never past a space or a line end.
int EastAsianTokenLength(const kelvstl::string16& text, int startIndex, int textLength) {
    const Zazi::Text::TextSegment segment{text.data() + startIndex, textLength - startIndex};
    Zazi::Text::LineBreakIterator breaks(&segment, &segment + 1, 0, textLength - startIndex,
                                         Zazi::Text::LineBreakIterator::kOpportunity | Zazi::Text::LineBreakIterator::kMandatory, true);
    int length = std::max(1, static_cast<int>(breaks.GetNextLineBreak(Zazi::Text::LineBreakIterator::kOpportunity |
                                                                       Zazi::Text::LineBreakIterator::kMandatory)));
    for (int k = 0; k < length; ++k) {
        const char16_t unit = text[static_cast<size_t>(startIndex + k)];
        if (k > 0 && (StringUtils::isUnicodeSpace(unit) || unit == u'\n')) return k;
    }
    return length;
}

// A katakana word (its small kana and long vowel marks with it) is one word: the line breaker's
// rules allow a break between any two of its letters, and a line that ends in the middle of
// "フィニッシャー" reads as two words.
bool IsKatakanaLetter(char16_t unit) {
    return (unit >= 0x30A1 && unit <= 0x30FA) || (unit >= 0x30FC && unit <= 0x30FF) || (unit >= 0x31F0 && unit <= 0x31FF) ||
           (unit >= 0xFF66 && unit <= 0xFF9F);
}

// An ideograph that a katakana word right after it belongs with, as in "満タン" (a full tank).
bool IsIdeograph(char16_t unit) {
    return (unit >= 0x4E00 && unit <= 0x9FFF) || (unit >= 0x3400 && unit <= 0x4DBF) || (unit >= 0xF900 && unit <= 0xFAFF) || unit == 0x3005;
}

bool JoinsKatakanaWord(char16_t before, char16_t unit) { return IsKatakanaLetter(unit) && (IsKatakanaLetter(before) || IsIdeograph(before)); }

} // namespace

int Label::getFirstWordLen(const kelvstl::string16& text, int startIndex, int textLength) {
    char16_t unit = text[static_cast<size_t>(startIndex)];
    if (StringUtils::isUnicodeSpace(unit) || unit == u'\n') return 1;
    if (StringUtils::isCJKUnicode(unit)) {
        // The line breaker's pieces, joined while they go on inside a katakana word (or into one
        // from the ideograph before it). A token
        // wider than the line is cut where the line ends, as a long word is: a word of several
        // pieces between two of them where the breaker allows it.
        int length = EastAsianTokenLength(text, startIndex, textLength);
        while (startIndex + length < textLength &&
               JoinsKatakanaWord(text[static_cast<size_t>(startIndex + length - 1)], text[static_cast<size_t>(startIndex + length)])) {
            length += EastAsianTokenLength(text, startIndex + length, textLength);
        }
        const float csf = Font::contentScaleFactor();
        float pen = 0.0f;
        int pieceEnd = 0;
        int lastFit = 0;
        for (int k = 0; k < length; ++k) {
            if (k == pieceEnd) {
                lastFit = k;
                pieceEnd = k + EastAsianTokenLength(text, startIndex + k, textLength);
            }
            FontLetterDefinition definition;
            if (!mFontAtlas->getLetterDefinitionForChar(text[static_cast<size_t>(startIndex + k)], definition)) return std::max(1, k);
            const float x = (pen + definition.offsetX * mBMFontScale) / csf;
            if (mMaxLineWidth > 0.0f && k >= 1 && x + definition.width * mBMFontScale > mMaxLineWidth) {
                mCutWord = true;
                return lastFit > 0 ? lastFit : k;
            }
            pen += static_cast<float>(definition.xAdvance) * mBMFontScale + mAdditionalKerning;
        }
        return length;
    }
    const float csf = Font::contentScaleFactor();
    int length = 1;
    int pen = 0;
    // Where a word too long for the line (an address) may be cut between two of its parts: after
    // a slash, unless a digit follows it (a fraction or a date stays whole).
    int afterSlash = 0;
    for (int index = startIndex + 1; index < textLength; ++index) {
        unit = text[static_cast<size_t>(index)];
        if (text[static_cast<size_t>(index - 1)] == u'/' && !(unit >= u'0' && unit <= u'9')) afterSlash = length;
        FontLetterDefinition definition;
        if (!mFontAtlas->getLetterDefinitionForChar(unit, definition)) return length;
        const float x = (static_cast<float>(pen) + definition.offsetX * mBMFontScale) / csf;
        // The unit that crosses the width starts the next token together with the one before,
        // or with what follows the last slash before it.
        if (mMaxLineWidth > 0.0f && x + definition.width * mBMFontScale > mMaxLineWidth &&
            !StringUtils::isUnicodeSpace(unit) && length >= 2) {
            mCutWord = true;
            return afterSlash > 0 ? afterSlash : length - 1;
        }
        if (unit == u'\n' || StringUtils::isUnicodeSpace(unit)) return length;
        pen = static_cast<int>(static_cast<float>(pen) + static_cast<float>(definition.xAdvance) * mBMFontScale +
                               mAdditionalKerning);
        if (StringUtils::isCJKUnicode(unit)) return length;
        ++length;
    }
    return length;
}

void Label::recordLetterInfo(float x, float y, char16_t unit, int letterIndex, int lineIndex) {
    if (static_cast<size_t>(letterIndex) >= mLettersInfo.size()) mLettersInfo.push_back(LetterInfo());
    LetterInfo& info = mLettersInfo[static_cast<size_t>(letterIndex)];
    info.lineIndex = lineIndex;
    info.utf16Char = unit;
    info.valid = definitionOf(unit).validDefinition;
    info.positionX = x;
    info.positionY = y;
}

void Label::recordPlaceholderInfo(int letterIndex, char16_t unit) {
    if (static_cast<size_t>(letterIndex) >= mLettersInfo.size()) mLettersInfo.push_back(LetterInfo());
    LetterInfo& info = mLettersInfo[static_cast<size_t>(letterIndex)];
    info.utf16Char = unit;
    info.valid = false;
}

bool Label::multilineTextWrap(int (Label::*nextTokenLength)(const kelvstl::string16&, int, int)) {
    const int textLength = getStringLength();
    mBMFontScale = 1.0f;
    if (mLabelType == LabelType::BMFONT) {
        const auto* font = dynamic_cast<FontFNT*>(mFontAtlas->getFont());
        const int ownSize = font ? font->getConfiguredFontSize() : 0;
        // A description without a size has nothing to scale from.
        if (ownSize > 0) mBMFontScale = mBMFontSize * Font::contentScaleFactor() / static_cast<float>(ownSize);
    }
    const float csf = Font::contentScaleFactor();
    const float lineStep = mLineHeight * mBMFontScale;
    mCutWord = false;

    int line = 0;
    float penX = 0.0f;
    float penY = 0.0f;
    float longestLine = 0.0f;
    float letterRight = 0.0f;
    float highestY = 0.0f;
    float lowestY = 0.0f;
    bool advance = true;

    int index = 0;
    while (index < textLength) {
        char16_t unit = mUtf16Text[static_cast<size_t>(index)];
        if (unit == u'\n') {
            mLinesWidth.push_back(letterRight);
            recordPlaceholderInfo(index, unit);
            ++line;
            penX = 0.0f;
            penY -= lineStep;
            letterRight = 0.0f;
            ++index;
            continue;
        }
        const int tokenLength = (this->*nextTokenLength)(mUtf16Text, index, textLength);
        float tokenHighestY = highestY;
        float tokenLowestY = lowestY;
        float tokenRight = letterRight;
        float tokenPenX = penX;
        // A token that starts a line is never moved to the next one.
        const bool mayWrap = penX > 0.0f;
        bool wrapped = false;
        for (int k = 0; k < tokenLength; ++k) {
            const int letterIndex = index + k;
            unit = mUtf16Text[static_cast<size_t>(letterIndex)];
            if (unit == u'\r') {
                recordPlaceholderInfo(letterIndex, unit);
                continue;
            }
            if (unit == u'\b') {
                advance = false;
                recordPlaceholderInfo(letterIndex, unit);
                continue;
            }
            FontLetterDefinition definition;
            if (!mFontAtlas->getLetterDefinitionForChar(unit, definition)) {
                recordPlaceholderInfo(letterIndex, unit);
                continue;
            }
            const float x = (tokenPenX + definition.offsetX * mBMFontScale) / csf;
            if (mMaxLineWidth > 0.0f && mayWrap && x + definition.width * mBMFontScale > mMaxLineWidth &&
                !StringUtils::isUnicodeSpace(unit) && advance) {
                mLinesWidth.push_back(letterRight);
                letterRight = 0.0f;
                ++line;
                penX = 0.0f;
                penY -= lineStep;
                wrapped = true;
                break;
            }
            const float y = (penY - definition.offsetY * mBMFontScale) / csf;
            recordLetterInfo(x, y, unit, letterIndex, line);
            if (advance) {
                if (mHorizontalKernings && letterIndex < textLength - 1 && letterIndex + 1 < mHorizontalKerningCount) {
                    tokenPenX += static_cast<float>(mHorizontalKernings[static_cast<size_t>(letterIndex) + 1]);
                }
                tokenPenX += static_cast<float>(definition.xAdvance) * mBMFontScale + mAdditionalKerning;
                tokenRight = tokenPenX / csf;
            }
            advance = true;
            tokenHighestY = std::max(tokenHighestY, y);
            tokenLowestY = std::min(tokenLowestY, y - definition.height * mBMFontScale);
        }
        // The same token again from its first unit, on the new line.
        if (wrapped) continue;
        penX = tokenPenX;
        letterRight = tokenRight;
        highestY = tokenHighestY;
        lowestY = tokenLowestY;
        longestLine = std::max(longestLine, letterRight);
        index += tokenLength;
    }
    mLinesWidth.push_back(letterRight);
    mNumberOfLines = line + 1;
    mTextDesiredHeight = static_cast<float>(mNumberOfLines) * lineStep / csf;
    const Size size(mLabelWidth > 0.0f ? mLabelWidth : longestLine, mLabelHeight > 0.0f ? mLabelHeight : mTextDesiredHeight);
    setContentSize(size);
    mTailoredTopY = size.height + (highestY > 0.0f ? highestY : 0.0f);
    mTailoredBottomY = lowestY < -mTextDesiredHeight ? mTextDesiredHeight + lowestY : 0.0f;
    return true;
}

void Label::computeAlignmentOffset() {
    mLinesOffsetX.clear();
    const Size& size = Node::getContentSize();
    switch (mHAlignment) {
    case TextHAlignment::LEFT: mLinesOffsetX.assign(static_cast<size_t>(mNumberOfLines), 0.0f); break;
    case TextHAlignment::CENTER:
        for (float width : mLinesWidth) mLinesOffsetX.push_back((size.width - width) / 2.0f);
        break;
    case TextHAlignment::RIGHT:
        for (float width : mLinesWidth) mLinesOffsetX.push_back(size.width - width);
        break;
    }
    switch (mVAlignment) {
    case TextVAlignment::TOP: mLetterOffsetY = size.height; break;
    case TextVAlignment::CENTER: mLetterOffsetY = (size.height + mTextDesiredHeight) / 2.0f; break;
    case TextVAlignment::BOTTOM: mLetterOffsetY = mTextDesiredHeight; break;
    }
}

bool Label::updateQuads() {
    for (SpriteBatchNode* batch : mBatchNodes) batch->getTextureAtlas()->removeAllQuads();
    if (!mReusedLetter) return true;
    const float scale = letterScale();
    for (int index = 0; index < mLengthOfString && static_cast<size_t>(index) < mLettersInfo.size(); ++index) {
        LetterInfo& info = mLettersInfo[static_cast<size_t>(index)];
        if (!info.valid) continue;
        const FontLetterDefinition definition = definitionOf(info.utf16Char);
        mReusedRect = Rect(definition.U, definition.V, definition.width, definition.height);
        float py = info.positionY + mLetterOffsetY;
        if (mLabelHeight > 0.0f) {
            if (py > mTailoredTopY) {
                const float cut = py - mTailoredTopY;
                mReusedRect.origin.y += cut;
                mReusedRect.size.height -= cut;
                py = mTailoredTopY;
            }
            if (py - definition.height * mBMFontScale < mTailoredBottomY) {
                mReusedRect.size.height = py < mTailoredBottomY ? 0.0f : py - mTailoredBottomY;
            }
        }
        const size_t page = static_cast<size_t>(definition.textureID);
        if (mReusedRect.size.height > 0.0f && mReusedRect.size.width > 0.0f && page < mBatchNodes.size()) {
            SpriteBatchNode* batch = mBatchNodes[page];
            mReusedLetter->setBatchNode(batch);
            mReusedLetter->setTextureRect(mReusedRect, false, mReusedRect.size);
            const size_t line = static_cast<size_t>(info.lineIndex);
            const float offsetX = line < mLinesOffsetX.size() ? mLinesOffsetX[line] : 0.0f;
            mReusedLetter->setPosition(Vec2(info.positionX + offsetX, py));
            info.atlasIndex = batch->getTextureAtlas()->getTotalQuads();
            mReusedLetter->setScale(scale);
            batch->insertQuadFromSprite(mReusedLetter, info.atlasIndex);
        } else {
            // A letter cut away has no quad: a sprite handed out for it must not write into the
            // slot another letter took.
            info.atlasIndex = -1;
        }
    }
    return true;
}

} // namespace palo2d
