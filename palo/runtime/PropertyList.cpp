/*
 * Reads property lists in XML or binary form into a Value tree and writes a ValueMap back as XML.
 * ReadPropertyList chooses the reader by the first eight bytes; both readers descend recursively,
 * one call per nested value, and return false at the first thing they cannot accept. A flag called
 * kept travels beside each value, so that kinds without a counterpart are skipped without failing
 * the document. The writer is a pair of functions that call each other for dictionaries and other
 * values.
 */
#include "palo/runtime/PropertyList.h"

#include "data/xml/XmlReader.h"
#include "runtime/NumberText.h"
#include "runtime/TextConvert.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace palo2d {

namespace {

// Nesting deeper than this is refused in both formats; no data file comes near it.
constexpr int kPlistMaxDepth = 512;

// An empty run counts as blank. Only the four white space characters of XML qualify, so a no-break
// space is text.
bool IsPlistBlank(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    }
    return true;
}

// The text without leading and trailing white space, as the number readers want it.
kelvstl::string TrimmedPlistText(const kelvstl::string& text) {
    // The number readers insist that nothing follows the digits, so a line break before the end
    // tag would otherwise make them refuse the number. All-blank text gives an empty string.
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsPlistBlank(&text[begin], 1)) ++begin;
    while (end > begin && IsPlistBlank(&text[end - 1], 1)) --end;
    return text.substr(begin, end - begin);
}

// An integer's low 32 bits, as the engine keeps integers.
Value PlistInteger(int64_t value) { return Value(static_cast<int>(static_cast<uint32_t>(value))); }

bool ParsePlistInteger(const kelvstl::string& text, Value* out) {
    const kelvstl::string digits = TrimmedPlistText(text);
    if (digits.empty()) return false;
    const char* end = nullptr;
    const int64_t value = Zazi::StdC::StrtoI64(digits.c_str(), &end, 10);
    // The whole text must have been used: "12" passes, "12px" and "0x1F" do not. A passing number
    // is then cut to 32 bits, so 4294967295 is stored as -1.
    if (end == digits.c_str() || *end != '\0') return false;
    *out = PlistInteger(value);
    return true;
}

bool ParsePlistReal(const kelvstl::string& text, Value* out) {
    const kelvstl::string digits = TrimmedPlistText(text);
    if (digits.empty()) return false;
    char* end = nullptr;
    const double value = std::strtod(digits.c_str(), &end);
    // As for integers, leftover characters refuse the text: "1e3" is 1000, "1.5x" fails.
    if (end == digits.c_str() || *end != '\0') return false;
    *out = Value(value);
    return true;
}

// UTF-8 of a list of code points; unpaired surrogates have been replaced before.
kelvstl::string Utf8OfCodePoints(const kelvstl::vector<char32_t>& codePoints) {
    if (codePoints.empty()) return kelvstl::string();
    const auto count = static_cast<int32_t>(codePoints.size());
    // The first call only measures; the second one writes into a buffer with one byte more, for
    // the terminator.
    const int32_t bytes = Zazi::StdC::Utf32ToUtf8(nullptr, 0, codePoints.data(), count);
    kelvstl::string text(static_cast<size_t>(bytes) + 1, '\0');
    Zazi::StdC::Utf32ToUtf8(text.data(), bytes + 1, codePoints.data(), count);
    // Cuts the buffer at its first zero byte, which removes the extra byte again.
    text.resize(std::strlen(text.c_str()));
    return text;
}

// ---------------------------------------------------------------------------------------------
// XML: a descent over the project's pull reader, which checks the syntax but not that end tags
// match; the descent does that.

class PlistXmlReader {
public:
    // Only a reference is kept, so the XmlReader must outlive this object.
    explicit PlistXmlReader(Zazi::XML::XmlReader& reader) : mReader(reader) {}

    // Accepts a value wrapped in a plist element or standing alone. A wrapped document must hold
    // exactly one value, so an empty plist element or a second value fails. What follows the
    // closing plist tag, or a lone value, is not read.
    bool ReadDocument(Value* root) {
        if (Next() != Token::Start) return false;
        if (std::strcmp(mReader.GetName(), "plist") != 0) return ReadValue(root, nullptr, 0);
        if (mReader.IsEmptyElement() || Next() != Token::Start) return false;
        if (!ReadValue(root, nullptr, 1)) return false;
        return Next() == Token::End && std::strcmp(mReader.GetName(), "plist") == 0;
    }

private:
    enum class Token { Start, End, Eof, Bad };

    // The next start or end tag; white space between them is skipped, any other text is wrong.
    Token Next() {
        for (;;) {
            // A zero from Read means either the end of the input or an error; GetError tells them
            // apart.
            if (mReader.Read() == 0) return mReader.GetError() ? Token::Bad : Token::Eof;
            switch (mReader.GetNodeType()) {
            case Zazi::XML::kXmlElement: return Token::Start;
            case Zazi::XML::kXmlEndElement: return Token::End;
            case Zazi::XML::kXmlCharacterData:
                if (!IsPlistBlank(mReader.GetText(), mReader.GetTextLength())) return Token::Bad;
                continue;
            // Passing over a reference would silently lose a piece of the text, so the document is
            // refused.
            case Zazi::XML::kXmlEntityRef: return Token::Bad;
            // Other node kinds carry no value and are passed over.
            default: continue;
            }
        }
    }

    // Compares the name of whichever tag was read last; ReadDict also uses it on the start tag of
    // a key.
    bool EndsWith(const char* name) { return std::strcmp(mReader.GetName(), name) == 0; }

    // The text of the element just started, up to its end tag; no element may be inside.
    bool ReadText(kelvstl::string* text) {
        text->clear();
        if (mReader.IsEmptyElement()) return true;
        // The name is copied because GetName speaks of the end tag by the time it is compared.
        const kelvstl::string name = mReader.GetName();
        for (;;) {
            if (mReader.Read() == 0) return false;
            switch (mReader.GetNodeType()) {
            // One text may arrive as several nodes, for instance on both sides of a skipped one,
            // so the pieces are joined.
            case Zazi::XML::kXmlCharacterData: text->append(mReader.GetText(), mReader.GetTextLength()); continue;
            case Zazi::XML::kXmlEndElement: return EndsWith(name.c_str());
            case Zazi::XML::kXmlElement:
            case Zazi::XML::kXmlEntityRef: return false;
            default: continue;
            }
        }
    }

    // The value whose start tag was just read. *kept is false for the kinds the engine leaves
    // out (dates and data); kept may be null where that cannot matter.
    bool ReadValue(Value* out, bool* kept, int depth) {
        // Each nested dictionary or array adds a level of recursion, so this limit bounds the
        // stack a file can use.
        if (depth > kPlistMaxDepth) return false;
        if (kept) *kept = true;
        // Copied for the same reason as in ReadText: reading the content moves the reader on to
        // other tags.
        const kelvstl::string name = mReader.GetName();
        const bool empty = mReader.IsEmptyElement();
        if (name == "dict" || name == "array") {
            if (!empty) return name == "dict" ? ReadDict(out, depth) : ReadArray(out, depth);
            // An element closed in its own start tag has no end tag to wait for; ReadDict would
            // take the parent's end tag for its own.
            out->reset(name == "dict" ? Value::Type::MAP : Value::Type::VECTOR);
            return true;
        }
        if (name == "true" || name == "false") {
            kelvstl::string text;
            // Both the self-closing form and an empty pair of tags are fine, text between them is
            // not. The result is the integer 1 or 0, not a boolean Value.
            if (!ReadText(&text) || !TrimmedPlistText(text).empty()) return false;
            *out = Value(name == "true" ? 1 : 0);
            return true;
        }
        // All remaining kinds are read up to their end tag first, even those dropped below, so
        // that the reader stands behind the element when the caller goes on.
        kelvstl::string text;
        if (!ReadText(&text)) return false;
        if (name == "string") {
            *out = Value(text);
            return true;
        }
        if (name == "integer") return ParsePlistInteger(text, out);
        if (name == "real") return ParsePlistReal(text, out);
        if (name == "date" || name == "data") {
            // Success with nothing written to out; the caller must look at kept before it uses the
            // value.
            if (kept) *kept = false;
            return true;
        }
        return false;
    }

    // Entries are strict pairs of a key and a value. When a key comes twice the later kept value
    // wins, and a key whose value is left out does not appear in the map.
    bool ReadDict(Value* out, int depth) {
        ValueMap map;
        for (;;) {
            const Token token = Next();
            if (token == Token::End) {
                if (!EndsWith("dict")) return false;
                *out = Value(std::move(map));
                return true;
            }
            if (token != Token::Start || !EndsWith("key")) return false;
            kelvstl::string key;
            // A key directly followed by the end of the dictionary has no value and fails here.
            if (!ReadText(&key) || Next() != Token::Start) return false;
            Value value;
            bool kept = true;
            if (!ReadValue(&value, &kept, depth + 1)) return false;
            if (kept) map[key] = std::move(value);
        }
    }

    bool ReadArray(Value* out, int depth) {
        ValueVector vector;
        for (;;) {
            const Token token = Next();
            if (token == Token::End) {
                if (!EndsWith("array")) return false;
                *out = Value(vector);
                return true;
            }
            if (token != Token::Start) return false;
            Value value;
            bool kept = true;
            if (!ReadValue(&value, &kept, depth + 1)) return false;
            // Skipped elements leave no gap: an array of 1, a date and 3 becomes two elements,
            // with 3 at index 1.
            if (kept) vector.push_back(std::move(value));
        }
    }

    Zazi::XML::XmlReader& mReader;
};

// ---------------------------------------------------------------------------------------------
// Binary: "bplist00", the objects, a table of their offsets and a 32-byte trailer. Every
// offset, count and reference is checked against the file before it is followed.

class PlistBinaryReader {
public:
    // The bytes are not copied; they must stay valid while the document is read.
    PlistBinaryReader(const uint8_t* bytes, size_t size) : mBytes(bytes), mSize(size) {}

    bool ReadDocument(Value* root) {
        constexpr size_t kHeader = 8;
        constexpr size_t kTrailer = 32;
        if (mSize < kHeader + kTrailer || std::memcmp(mBytes, "bplist00", kHeader) != 0) return false;
        const uint8_t* trailer = mBytes + mSize - kTrailer;
        // The trailer's first six bytes are not looked at. Then come two one-byte sizes and three
        // eight-byte numbers: the object count, the root's index and the table's offset.
        mOffsetSize = trailer[6];
        mRefSize = trailer[7];
        mObjectCount = BigEndian(trailer + 8, 8);
        const uint64_t top = BigEndian(trailer + 16, 8);
        mTableOffset = BigEndian(trailer + 24, 8);
        const uint64_t tableEnd = mSize - kTrailer;
        // Eight bytes is the most that BigEndian can hold, and a size of 0 would become a divisor
        // of 0 further down.
        if (mOffsetSize < 1 || mOffsetSize > 8 || mRefSize < 1 || mRefSize > 8) return false;
        if (mObjectCount == 0 || top >= mObjectCount || mTableOffset < kHeader || mTableOffset > tableEnd) return false;
        // Dividing avoids the overflow that count times size could produce. With 40 bytes of table
        // and 2-byte offsets, at most 20 objects pass. From here on any index below the count has
        // its table entry inside the file.
        if (mObjectCount > (tableEnd - mTableOffset) / mOffsetSize) return false;
        // Objects may be shared; a tree never needs more visits than the file has bytes, and a
        // file that would (one array referenced by itself, or layers of shared arrays) stops here.
        mVisitsLeft = mSize * 4 + 64;
        bool kept = true;
        // A root of a kind that is left out, such as a date, fails the document, because there
        // would be nothing to return.
        return ReadObject(top, 0, root, &kept) && kept;
    }

private:
    // Reads the most significant byte first: 01 2C gives 300. Neither the range nor the limit of 8
    // bytes is checked here, so callers must have done it.
    static uint64_t BigEndian(const uint8_t* p, size_t count) {
        uint64_t value = 0;
        for (size_t i = 0; i < count; ++i) value = (value << 8) | p[i];
        return value;
    }

    // The object's offset, which must lie among the objects (before the table).
    bool OffsetOf(uint64_t ref, uint64_t* offset) const {
        if (ref >= mObjectCount) return false;
        *offset = BigEndian(mBytes + mTableOffset + ref * mOffsetSize, mOffsetSize);
        // The lower bound is the length of the header. The upper one guarantees that at least the
        // marker byte can be read.
        return *offset >= 8 && *offset < mTableOffset;
    }

    // Whether count items of unit bytes fit between at and the table.
    bool Fits(uint64_t at, uint64_t count, uint64_t unit) const {
        // The order matters: at is compared first so that the subtraction cannot wrap below zero.
        // The unit must not be 0.
        return at <= mTableOffset && count <= (mTableOffset - at) / unit;
    }

    // The count in the marker's low half, or in the integer that follows it (low half 15).
    bool CountOf(uint64_t offset, uint64_t* count, uint64_t* contents) const {
        // The bytes 5F 10 14 at offset describe a string of 20: the low half is 15, 10 marks a
        // one-byte integer, 14 is its value, and the contents start at offset + 3.
        const uint8_t low = mBytes[offset] & 0x0F;
        if (low != 0x0F) {
            *count = low;
            *contents = offset + 1;
            return true;
        }
        const uint64_t at = offset + 1;
        if (at >= mTableOffset || (mBytes[at] & 0xF0) != 0x10) return false;
        const uint8_t power = mBytes[at] & 0x0F;
        // Powers 0 to 3 stand for widths of 1, 2, 4 and 8 bytes; a wider count would not fit in 64
        // bits.
        if (power > 3) return false;
        const uint64_t width = uint64_t{1} << power;
        if (!Fits(at + 1, width, 1)) return false;
        *count = BigEndian(mBytes + at + 1, width);
        *contents = at + 1 + width;
        return true;
    }

    // The count is in characters of one byte for type 5 and in two-byte units otherwise, never in
    // bytes of the resulting UTF-8.
    bool ReadString(uint8_t type, uint64_t count, uint64_t at, kelvstl::string* text) const {
        kelvstl::vector<char32_t> codePoints;
        if (type == 0x5) {
            if (!Fits(at, count, 1)) return false;
            const uint8_t* p = mBytes + at;
            // Eight-bit text read as Latin-1: a byte above 0x7F is still a character.
            if (std::all_of(p, p + count, [](uint8_t c) { return c < 0x80; })) {
                text->assign(reinterpret_cast<const char*>(p), static_cast<size_t>(count));
                return true;
            }
            // Each byte becomes the code point of the same number, so E9 turns into U+00E9 and
            // comes out as C3 A9.
            codePoints.assign(p, p + count);
            *text = Utf8OfCodePoints(codePoints);
            return true;
        }
        // Checking before the reserve keeps a false count from asking for far more memory than the
        // file could fill.
        if (!Fits(at, count, 2)) return false;
        codePoints.reserve(static_cast<size_t>(count));
        for (uint64_t i = 0; i < count; ++i) {
            char32_t unit = static_cast<char32_t>(BigEndian(mBytes + at + i * 2, 2));
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count) {
                const auto low = static_cast<char32_t>(BigEndian(mBytes + at + (i + 1) * 2, 2));
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // D83D followed by DE00 gives 10000 + F400 + 200 = 1F600, all hexadecimal. The
                    // extra step of i keeps the low half from being read again as a unit of its
                    // own.
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
            // What is still in the surrogate range here had no partner; joined pairs are 0x10000
            // or above.
            if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
            codePoints.push_back(unit);
        }
        *text = Utf8OfCodePoints(codePoints);
        return true;
    }

    // The caller must have checked with Fits that the whole list of references lies before the
    // table; only the value read is checked here.
    bool ReadRef(uint64_t at, uint64_t index, uint64_t* ref) const {
        *ref = BigEndian(mBytes + at + index * mRefSize, mRefSize);
        return *ref < mObjectCount;
    }

    bool ReadObject(uint64_t ref, int depth, Value* out, bool* kept) {
        // Two limits work together: depth stops an array that contains itself, and the visit
        // budget stops shared arrays whose expansion would multiply from layer to layer.
        if (depth > kPlistMaxDepth || mVisitsLeft == 0) return false;
        // An object reached through several references costs a visit each time, since nothing
        // already read is remembered.
        --mVisitsLeft;
        *kept = true;
        uint64_t offset = 0;
        if (!OffsetOf(ref, &offset)) return false;
        const uint8_t marker = mBytes[offset];
        const uint8_t type = marker >> 4;
        const uint8_t low = marker & 0x0F;
        switch (type) {
        case 0x0:
            // The marker bytes 08 and 09 are false and true, stored as the integers 0 and 1 just
            // as in the XML reader.
            if (low == 0x8 || low == 0x9) {
                *out = Value(low == 0x9 ? 1 : 0);
            } else {
                *kept = false;  // null and fill bytes hold nothing the engine keeps
            }
            return true;
        case 0x1: {
            if (low > 4) return false;
            // The low half is the power of two of the width, so marker 13 has 8 bytes. Narrow
            // integers are not sign-extended: a single byte FF reads as 255, while eight bytes of
            // FF read as -1.
            const uint64_t width = uint64_t{1} << low;
            if (!Fits(offset + 1, width, 1)) return false;
            // A 16-byte integer's value is its low 8 bytes.
            const uint64_t bits = BigEndian(mBytes + offset + 1 + (width > 8 ? width - 8 : 0), std::min<uint64_t>(width, 8));
            *out = PlistInteger(static_cast<int64_t>(bits));
            return true;
        }
        case 0x2: {
            if (low != 2 && low != 3) return false;
            const uint64_t width = uint64_t{1} << low;
            if (!Fits(offset + 1, width, 1)) return false;
            const uint64_t bits = BigEndian(mBytes + offset + 1, width);
            if (width == 4) {
                float value = 0.0f;
                // The four bytes sit in the low half of bits. Narrowing by value before the copy
                // makes the result independent of the machine's byte order.
                const auto narrow = static_cast<uint32_t>(bits);
                std::memcpy(&value, &narrow, sizeof(value));
                *out = Value(value);
            } else {
                double value = 0.0;
                std::memcpy(&value, &bits, sizeof(value));
                *out = Value(value);
            }
            return true;
        }
        case 0x3:
            if (low != 3 || !Fits(offset + 1, 8, 1)) return false;
            *kept = false;  // dates are left out
            return true;
        // These kinds carry a count, which is decoded after the switch.
        case 0x4:
        case 0x5:
        case 0x6:
        case 0xA:
        case 0xC:
        case 0xD: break;
        case 0x8:
            // This kind has low + 1 bytes of content, so its low half is a size rather than a
            // power.
            if (!Fits(offset + 1, low + 1u, 1)) return false;
            *kept = false;
            return true;
        default: return false;
        }

        uint64_t count = 0;
        uint64_t at = 0;
        if (!CountOf(offset, &count, &at)) return false;
        switch (type) {
        case 0x4:
            // Contents that are left out must still fit in the file, so a damaged length fails
            // instead of passing unnoticed.
            if (!Fits(at, count, 1)) return false;
            *kept = false;  // data is left out
            return true;
        case 0x5:
        case 0x6: {
            kelvstl::string text;
            if (!ReadString(type, count, at, &text)) return false;
            *out = Value(text);
            return true;
        }
        case 0xC:
            if (!Fits(at, count, mRefSize)) return false;
            *kept = false;  // sets have no counterpart among the engine's values
            return true;
        case 0xA: {
            // This one check covers every ReadRef in the loop below.
            if (!Fits(at, count, mRefSize)) return false;
            ValueVector vector;
            for (uint64_t i = 0; i < count; ++i) {
                uint64_t element = 0;
                Value value;
                bool elementKept = true;
                // A bad element fails the whole array; one that is merely left out is skipped, so
                // later elements move up.
                if (!ReadRef(at, i, &element) || !ReadObject(element, depth + 1, &value, &elementKept)) return false;
                if (elementKept) vector.push_back(std::move(value));
            }
            *out = Value(vector);
            return true;
        }
        default: {
            // A dictionary: count key references, then count value references.
            if (count > std::numeric_limits<uint64_t>::max() / 2 || !Fits(at, count * 2, mRefSize)) return false;
            ValueMap map;
            // Key i belongs to the value reference at count + i: with three entries, references 0
            // to 2 are keys and 3 to 5 their values.
            for (uint64_t i = 0; i < count; ++i) {
                uint64_t keyRef = 0;
                uint64_t valueRef = 0;
                if (!ReadRef(at, i, &keyRef) || !ReadRef(at, count + i, &valueRef)) return false;
                uint64_t keyOffset = 0;
                if (!OffsetOf(keyRef, &keyOffset)) return false;
                const uint8_t keyType = mBytes[keyOffset] >> 4;
                // The key's type is looked at before it is read, so that asString below is only
                // asked for real text.
                if (keyType != 0x5 && keyType != 0x6) return false;
                Value key;
                Value value;
                bool keyKept = true;
                bool valueKept = true;
                if (!ReadObject(keyRef, depth + 1, &key, &keyKept) ||
                    !ReadObject(valueRef, depth + 1, &value, &valueKept)) {
                    return false;
                }
                // A repeated key takes the last kept value, as in the XML reader.
                if (valueKept) map[key.asString()] = std::move(value);
            }
            *out = Value(std::move(map));
            return true;
        }
        }
    }

    const uint8_t* mBytes;
    size_t mSize;
    uint8_t mOffsetSize = 0;
    uint8_t mRefSize = 0;
    uint64_t mObjectCount = 0;
    uint64_t mTableOffset = 0;
    // Set by ReadDocument and counted down by ReadObject over the whole document, not per branch.
    uint64_t mVisitsLeft = 0;
};

// ---------------------------------------------------------------------------------------------
// Writing

void AppendPlistEscaped(kelvstl::string* out, const kelvstl::string& text) {
    // Replacing character by character means the & of an entity just written is not escaped again.
    // Quotes may stay as they are, because the text goes between tags and not into attributes.
    for (const char c : text) {
        switch (c) {
        case '&': *out += "&amp;"; break;
        case '<': *out += "&lt;"; break;
        case '>': *out += "&gt;"; break;
        default: *out += c; break;
        }
    }
}

template <typename Number>
void AppendPlistNumber(kelvstl::string* out, const char* tag, Number value) {
    char text[64];
    // Without a precision, to_chars gives the shortest digits that read back to the same number,
    // whatever the locale: a float 0.1 is written as 0.1. It adds no terminator, so result.ptr
    // marks the end.
    const auto result = std::to_chars(text, text + sizeof(text), value);
    *out += '<';
    *out += tag;
    *out += '>';
    out->append(text, result.ptr);
    *out += "</";
    *out += tag;
    *out += ">\n";
}

void AppendPlistIndent(kelvstl::string* out, int depth) { out->append(static_cast<size_t>(depth), '\t'); }

// Both container writers ask this before they write an entry; otherwise a key could be written
// with no value after it.
bool IsPlistWritable(const Value& value) {
    switch (value.getType()) {
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
    case Value::Type::BOOLEAN:
    case Value::Type::INTEGER:
    case Value::Type::STRING:
    case Value::Type::MAP:
    case Value::Type::VECTOR: return true;
    default: return false;
    }
}

// Declared ahead because dictionaries and values write each other.
void AppendPlistValue(kelvstl::string* out, const Value& value, int depth);

void AppendPlistDict(kelvstl::string* out, const ValueMap& map, int depth) {
    // Pointers into the map spare copying the keys; they hold as long as the map is not changed,
    // and it is const here.
    kelvstl::vector<const kelvstl::string*> keys;
    for (const auto& entry : map) {
        if (IsPlistWritable(entry.second)) keys.push_back(&entry.first);
    }
    // Sorting by key gives equal maps the same text, whatever order the map iterates in.
    std::sort(keys.begin(), keys.end(), [](const kelvstl::string* a, const kelvstl::string* b) { return *a < *b; });
    AppendPlistIndent(out, depth);
    *out += "<dict>\n";
    for (const kelvstl::string* key : keys) {
        AppendPlistIndent(out, depth + 1);
        *out += "<key>";
        AppendPlistEscaped(out, *key);
        *out += "</key>\n";
        AppendPlistValue(out, map.at(*key), depth + 1);
    }
    AppendPlistIndent(out, depth);
    *out += "</dict>\n";
}

void AppendPlistValue(kelvstl::string* out, const Value& value, int depth) {
    switch (value.getType()) {
    // Containers put the indent before their own opening and closing tags, so they return before
    // the shared indent below.
    case Value::Type::MAP: AppendPlistDict(out, value.asValueMap(), depth); return;
    case Value::Type::VECTOR:
        AppendPlistIndent(out, depth);
        *out += "<array>\n";
        for (const Value& element : value.asValueVector()) {
            if (IsPlistWritable(element)) AppendPlistValue(out, element, depth + 1);
        }
        AppendPlistIndent(out, depth);
        *out += "</array>\n";
        return;
    default: break;
    }
    AppendPlistIndent(out, depth);
    switch (value.getType()) {
    case Value::Type::FLOAT: AppendPlistNumber(out, "real", value.asFloat()); return;
    case Value::Type::DOUBLE: AppendPlistNumber(out, "real", value.asDouble()); return;
    case Value::Type::INTEGER: AppendPlistNumber(out, "integer", value.asInt()); return;
    // Both readers turn these back into the integers 1 and 0, so a boolean does not keep its type
    // through a file.
    case Value::Type::BOOLEAN: *out += value.asBool() ? "<true/>\n" : "<false/>\n"; return;
    // Strings end up here; kinds that cannot be written were filtered out by the callers.
    default:
        *out += "<string>";
        AppendPlistEscaped(out, value.asString());
        *out += "</string>\n";
        return;
    }
}

} // namespace

// The root is emptied first and again after a failure, so the caller sees either a complete result
// or an empty Value, not old content or half a tree.
bool ReadPropertyList(const void* bytes, size_t size, Value* root) {
    root->clear();
    if (bytes == nullptr || size == 0) return false;
    const auto* data = static_cast<const uint8_t*>(bytes);
    bool ok = false;
    // The size is tested first because fewer than eight bytes cannot be compared with the whole
    // signature. Everything else is tried as XML.
    if (size >= 8 && std::memcmp(data, "bplist00", 8) == 0) {
        ok = PlistBinaryReader(data, size).ReadDocument(root);
    } else {
        Zazi::XML::XmlReader reader;
        // The document is read only if the reader took the input.
        ok = reader.PushInput(data, size) && PlistXmlReader(reader).ReadDocument(root);
    }
    // The XML reader may already have filled the root when the closing plist tag turns out to be
    // missing.
    if (!ok) root->clear();
    return ok;
}

kelvstl::string WritePropertyListXml(const ValueMap& map) {
    kelvstl::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    // The outermost dictionary starts at depth 0, level with the plist tag. An empty map still
    // writes its dict tags, so the result can be read back.
    AppendPlistDict(&out, map, 0);
    out += "</plist>\n";
    return out;
}

} // namespace palo2d
