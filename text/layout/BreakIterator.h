#pragma once
// Character boundaries (grapheme clusters) and line-break opportunities over UTF-16 text
// given as a list of segments that read as one sequence.
#include <cstdint>

namespace Zazi::Text {

struct TextSegment {
    const char16_t* mText;
    int32_t mLength;
};

class BreakIteratorBase {
public:
    virtual ~BreakIteratorBase() = default;
    virtual int32_t GetPrevBreak() = 0;
    virtual int32_t GetNextBreak() = 0;
};

// Positions returned are indices into the whole sequence; the iterator's own position is
// counted from the start of the iterated range.
class CharacterBreakIterator : public BreakIteratorBase {
public:
    CharacterBreakIterator() = default;
    CharacterBreakIterator(const TextSegment* begin, const TextSegment* end, int32_t start, int32_t endIndex) {
        SetText(begin, end, start, endIndex);
    }

    // Iterates the sequence indices [start, endIndex), from position 0.
    void SetText(const TextSegment* begin, const TextSegment* end, int32_t start, int32_t endIndex);
    int32_t GetPrevBreak() override { return GetPrevCharBreak(); }
    int32_t GetNextBreak() override { return GetNextCharBreak(); }
    int32_t GetNextCharBreak();
    int32_t GetPrevCharBreak();

    int32_t GetPosition() const { return mPosition; }
    void SetPosition(int32_t position);

protected:
    bool AtEnd() const { return mStart + mPosition >= mEnd; }
    // The character at the position; 0xFFFF past the end.
    char16_t Current() const { return AtEnd() || !mChar ? char16_t(0xFFFF) : *mChar; }
    void Advance();

    const TextSegment* mSegmentsBegin = nullptr;
    const TextSegment* mSegmentsEnd = nullptr;
    const TextSegment* mSegment = nullptr;
    const char16_t* mChar = nullptr;
    int32_t mStart = 0;
    int32_t mEnd = 0;
    int32_t mPosition = 0;
};

class LineBreakIterator : public CharacterBreakIterator {
public:
    // Kinds asked for and found.
    enum Kind : int32_t {
        kCharacterBoundary = 1,
        kOpportunity = 4,
        kMandatory = 8,
    };

    LineBreakIterator() = default;
    LineBreakIterator(const TextSegment* begin, const TextSegment* end, int32_t start, int32_t endIndex,
                      int32_t lineBreakType, bool hangulAsLetters)
        : mLineBreakType(lineBreakType), mHangulAsLetters(hangulAsLetters) {
        SetText(begin, end, start, endIndex);
    }

    int32_t GetPrevBreak() override { return GetPrevLineBreak(mLineBreakType); }
    int32_t GetNextBreak() override { return GetNextLineBreak(mLineBreakType); }
    int32_t GetNextLineBreak(int32_t kinds);
    int32_t GetPrevLineBreak(int32_t kinds);

    int32_t GetLineBreakType() const { return mLineBreakType; }
    void SetLineBreakType(int32_t type) { mLineBreakType = type; }
    void SetHangulAsLetters(bool on) { mHangulAsLetters = on; }

    int32_t mReserved = 0;

private:
    int ClassAt() const;

    int32_t mLineBreakType = 12;
    bool mHangulAsLetters = true;
};

// The pair-table value for (before, after): 0 direct break, 1 indirect (only after spaces),
// 2 combining indirect, 3 combining prohibited, 4 prohibited.
int GetLineBreakPair(int before, int after);

}  // namespace Zazi::Text
