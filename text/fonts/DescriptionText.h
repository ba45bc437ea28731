#pragma once
// Pieces shared by the readers of the bitmap-font and polygon-font description files: the
// "Key: value" split, word tests without ASCII case, UTF-8 family names and the comma lists
// that continue on the next line.
#include <cstdint>

namespace Zazi::Text {

struct FontDescription;
struct FontMetrics;

namespace DescriptionText {

// Splits a line at its first ':'. The key is the text before it, the value starts after the
// colon's following spaces and tabs. False for a line without a colon.
bool SplitKeyValue(const char* line, uint32_t length, uint32_t& keyLength, const char*& value);
// The key equals the name, ASCII case ignored.
bool KeyIs(const char* key, uint32_t keyLength, const char* name);
bool KeyStartsWith(const char* key, uint32_t keyLength, const char* prefix);
// ASCII-case-insensitive search anywhere in the text.
bool Contains(const char* text, const char* word);
// UTF-8 into the family field (at most 31 units and a terminator); stops at a malformed byte.
void SetFamilyFromUtf8(FontDescription& description, const char* text);
// Decimal floating-point text as atof reads it.
float Number(const char* text);

// The ranges the shared numbers are taken in; a number outside its range, infinite or not a
// number is ignored and the field keeps what it had. Sizes and metrics become coordinates and
// score terms, so they stay where a glyph can be.
constexpr float kMaxSize = 4096.0f;         // pixels; 0 is a scalable face
constexpr float kMinWeight = 1.0f;          // the weight classes of font files
constexpr float kMaxWeight = 1000.0f;
constexpr float kMinStretch = 0.5f;         // ultra-condensed to ultra-expanded
constexpr float kMaxStretch = 2.0f;
constexpr float kMaxMetric = 65536.0f;      // pixels either way
// Number when the text reads as one within [min, max]: true and out written; else false.
bool NumberInRange(const char* text, float min, float max, float& out);

// The words in which the two formats' shared keys differ.
struct KeyWords {
    const char* mFixedPitchOn;         // the value word that makes "FixedPitch" fixed
    const char* mStrikePositionKey;    // the names of the strike-through line's keys
    const char* mStrikeThicknessKey;
};
// Applies one of the keys both formats share (family, size, style, the metrics, ...) to the
// description and metrics, numbers within their ranges only. False for any other key, which
// the format reads itself.
bool ApplySharedKey(const char* key, uint32_t keyLength, const char* value, const KeyWords& words,
                    FontDescription& d, FontMetrics& m);

// Walks the entries of a comma list. The value's first token (up to the first space) is
// skipped; then each entry is handed to the reader, and the list goes on after the next comma.
// When that comma ends the line, the next line (read by nextLine into the same buffer) goes on
// from its first byte; a line that was cut never continues. The reader answers nothing: an
// entry it cannot parse is skipped. At most maxLines lines are read.
class ListReader {
public:
    virtual ~ListReader() = default;
    virtual void Entry(const char* text) = 0;
    // Reads the next line into the buffer; false at the end of the file. cut: the line was
    // longer than the buffer could keep.
    virtual bool NextLine(char*& line, uint32_t& length, bool& cut) = 0;
};
void ReadList(ListReader& reader, const char* value, const char* line, uint32_t length, bool cut);

}  // namespace DescriptionText
}  // namespace Zazi::Text
