#include "data/json/ReadJsonDom.h"

#include "data/json/JsonDomDocument.h"
#include "data/json/JsonReader.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace Zazi::Json {

namespace {

const char kScratchTag[] = "ZaziJSON/ReadJsonDom";

// Builds the tree. The members and elements of the containers still open wait in two shared
// stacks and move into their container's list in one piece when it closes, so each list is
// allocated once at its final size instead of being regrown and copied member by member; the
// tree that comes out is the same. After an error every open container gets what it had so far,
// so a failed read leaves the partial tree callers expect (a member whose value never came
// stays without a node).
class DomBuilder {
public:
    DomBuilder(JsonReader* reader, JsonDomDocument* document)
        : mReader(reader),
          mDocument(document),
          mAllocator(document->GetAllocator()),
          mFrames(kelvstl::allocator<Frame>(mAllocator, kScratchTag)),
          mElements(kelvstl::allocator<JsonDomNode*>(mAllocator, kScratchTag)),
          mMembers(kelvstl::allocator<JsonDomObjectValue>(mAllocator, kScratchTag)) {}

    ~DomBuilder() {
        CloseAll();
        JsonDomNode::DestroyNode(mLoose);
    }

    uint32_t Run() {
        try {
            mFrames.push_back(Frame{mDocument, 0});
            while (Step()) {
            }
        } catch (const std::bad_alloc&) {
            // A list or a text could not grow.
            mReader->SetError(JsonReader::kErrorAllocation);
        }
        CloseAll();
        return mReader->GetError();
    }

private:
    struct Frame {
        JsonDomNode* mContainer;
        size_t mStart; // where its pending members or elements begin
    };

    bool Fail(uint32_t error) {
        mReader->SetError(error);
        return false;
    }

    // One event; false once the read is over.
    bool Step() {
        const EventType event = mReader->Read();
        switch (event) {
        case kEventError:
        case kEventEndDocument:
            return false;
        case kEventNone:
        case kEventBeginDocument:
            return true;
        case kEventInteger:
        case kEventDouble:
        case kEventBool:
        case kEventString:
        case kEventNull:
        case kEventBeginObject:
        case kEventBeginArray:
            return AddValue(event);
        case kEventEndObject:
        case kEventEndArray:
            // The document's own frame only closes at the end.
            if (mFrames.size() > 1) {
                Close(mFrames.back());
                mFrames.pop_back();
            }
            return true;
        case kEventObjectValue: {
            if (mFrames.back().mContainer->mKind != JsonDomNode::kKindObject) return Fail(JsonReader::kErrorInternal);
            size_t length = 0;
            const char* name = mReader->GetString(&length);
            // With its length, so a name keeps a zero byte an escape put into it.
            mMembers.emplace_back(name, length, mAllocator, 0u);
            return true;
        }
        default:
            return Fail(JsonReader::kErrorInternal);
        }
    }

    bool AddValue(EventType event) {
        // Every node comes from the document's allocator.
        mLoose = mDocument->CreateNode(event);
        if (!mLoose) return Fail(JsonReader::kErrorAllocation);
        switch (event) {
        case kEventInteger: static_cast<JsonDomInteger*>(mLoose)->mValue = mReader->GetInteger(); break;
        case kEventDouble: static_cast<JsonDomDouble*>(mLoose)->mValue = mReader->GetDouble(); break;
        case kEventBool: static_cast<JsonDomBool*>(mLoose)->mValue = mReader->GetBool(); break;
        // A string value ends at its first zero byte, whatever an escape put behind it.
        case kEventString: mLoose->AsJsonDomString()->mValue.assign(mReader->GetString()); break;
        default: break;
        }

        const Frame& frame = mFrames.back();
        JsonDomNode* node = mLoose;
        node->mParent = frame.mContainer;
        if (frame.mContainer->mKind == JsonDomNode::kKindObject) {
            // The value of the member named last; the reader's grammar guarantees there is one.
            if (mMembers.size() <= frame.mStart || mMembers.back().mNode) return Fail(JsonReader::kErrorInternal);
            mMembers.back().mNode = node;
        } else {
            mElements.push_back(node);
        }
        mLoose = nullptr;
        if (event == kEventBeginObject || event == kEventBeginArray) {
            const size_t start = event == kEventBeginObject ? mMembers.size() : mElements.size();
            mFrames.push_back(Frame{node, start});
        }
        return true;
    }

    // Moves a container's pending members or elements into its list. Should even that list not
    // be had, the pending nodes are destroyed: the read has failed by then anyway.
    void Close(const Frame& frame) noexcept {
        if (frame.mContainer->mKind == JsonDomNode::kKindObject) {
            JsonDomObject::MemberList& list = frame.mContainer->AsJsonDomObject()->mMembers;
            if (Reserve(list, mMembers.size() - frame.mStart)) {
                for (size_t i = frame.mStart; i < mMembers.size(); ++i) list.push_back(std::move(mMembers[i]));
            } else {
                mReader->SetError(JsonReader::kErrorAllocation);
            }
            mMembers.erase(mMembers.begin() + static_cast<ptrdiff_t>(frame.mStart), mMembers.end());
        } else {
            JsonDomArray::ElementList& list = frame.mContainer->AsJsonDomArray()->mElements;
            if (Reserve(list, mElements.size() - frame.mStart)) {
                list.insert(list.end(), mElements.begin() + static_cast<ptrdiff_t>(frame.mStart), mElements.end());
            } else {
                mReader->SetError(JsonReader::kErrorAllocation);
                for (size_t i = frame.mStart; i < mElements.size(); ++i) JsonDomNode::DestroyNode(mElements[i]);
            }
            mElements.resize(frame.mStart);
        }
    }

    template <typename List>
    static bool Reserve(List& list, size_t more) noexcept {
        if (more == 0) return true;
        try {
            list.reserve(list.size() + more);
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
        return true;
    }

    // Innermost first: each container lands in its parent's pending list before that one closes.
    void CloseAll() noexcept {
        while (!mFrames.empty()) {
            Close(mFrames.back());
            mFrames.pop_back();
        }
    }

    JsonReader* mReader;
    JsonDomDocument* mDocument;
    Zazi::Allocator::ICoreAllocator* mAllocator;
    std::vector<Frame, kelvstl::allocator<Frame>> mFrames;
    std::vector<JsonDomNode*, kelvstl::allocator<JsonDomNode*>> mElements;
    std::vector<JsonDomObjectValue, kelvstl::allocator<JsonDomObjectValue>> mMembers;
    // A node made but not yet in the tree.
    JsonDomNode* mLoose = nullptr;
};

// The direct route for a text given with SetText: one pass over its bytes builds the tree the
// events would, without the reader's per-token copies (a string without escapes goes straight
// from the text into its node). It takes the shapes a well-formed document has. Anything else
// (a syntax error, a comment, nesting or a token near the reader's limits, a byte the UTF-8 check
// refuses, memory running out) ends it with the document untouched and the reader not moved, and
// the event route then reads the text from its start, so that errors and partial trees come out
// exactly as they do there.
// Bytes written at the end, in one block that doubles when full (the allocator throws when out).
class ByteStore {
public:
    explicit ByteStore(const kelvstl::allocator<char>& allocator) : mAllocator(allocator) {}
    ~ByteStore() {
        if (mData) mAllocator.deallocate(mData, mCapacity);
    }
    ByteStore(const ByteStore&) = delete;
    ByteStore& operator=(const ByteStore&) = delete;

    const char* Data() const { return mData; }
    size_t Size() const { return mSize; }
    void Clear() { mSize = 0; }
    // Space for count more bytes at the end, taken by Commit.
    char* Room(size_t count) {
        if (mCapacity - mSize < count) Grow(count);
        return mData + mSize;
    }
    void Commit(size_t count) { mSize += count; }
    void Append(const uint8_t* bytes, size_t count) {
        if (count == 0) return;
        std::memcpy(Room(count), bytes, count);
        mSize += count;
    }

private:
    void Grow(size_t count) {
        size_t capacity = mCapacity < 64 ? 64 : mCapacity * 2;
        while (capacity - mSize < count) capacity *= 2;
        char* data = mAllocator.allocate(capacity);
        if (mSize) std::memcpy(data, mData, mSize);
        if (mData) mAllocator.deallocate(mData, mCapacity);
        mData = data;
        mCapacity = capacity;
    }

    kelvstl::allocator<char> mAllocator;
    char* mData = nullptr;
    size_t mSize = 0;
    size_t mCapacity = 0;
};

class TextDomBuilder {
public:
    TextDomBuilder(JsonReader* reader, JsonDomDocument* document, const char* text, size_t length)
        : mReader(reader),
          mDocument(document),
          mAllocator(document->GetAllocator()),
          mBegin(reinterpret_cast<const uint8_t*>(text)),
          mEnd(reinterpret_cast<const uint8_t*>(text) + length),
          mCheckUtf8(!reader->GetOption(kOptionSkipUtf8Check)),
          mControlIsSpace(reader->GetOption(kOptionControlCharsAsSpace)),
          mAutoBase(reader->GetOption(kOptionIntegerBaseAuto)),
          mFrames(kelvstl::allocator<Frame>(mAllocator, kScratchTag)),
          mElements(kelvstl::allocator<JsonDomNode*>(mAllocator, kScratchTag)),
          mMembers(kelvstl::allocator<PendingMember>(mAllocator, kScratchTag)),
          mNames(kelvstl::allocator<char>(mAllocator, kScratchTag)),
          mValue(kelvstl::allocator<char>(mAllocator, kScratchTag)) {}

    ~TextDomBuilder() { Discard(); }

    // True when the whole text went into the document.
    bool Run() {
        bool read = false;
        try {
            read = Parse();
        } catch (const std::bad_alloc&) {
            read = false;
        } catch (const std::length_error&) {
            read = false;
        }
        if (!read) return false;
        if (mRoot) {
            JsonDomArray::ElementList& list = mDocument->mElements;
            try {
                list.reserve(list.size() + 1);
            } catch (const std::bad_alloc&) {
                return false;
            } catch (const std::length_error&) {
                return false;
            }
            list.push_back(mRoot);
            mRoot = nullptr;
        }
        mReader->MarkTextRead(mReadAny);
        return true;
    }

private:
    // Containers open at once on this route; deeper texts go the event route, which holds the
    // reader's own limit.
    static constexpr size_t kMaxDepth = JsonReader::kMaxDepth - 8;
    // Longest token taken here; longer ones meet the reader's limit on the event route.
    static constexpr size_t kMaxToken = JsonReader::kMaxTokenLength / 2;

    struct Frame {
        JsonDomNode* mContainer;
        size_t mStart; // where its pending members or elements begin
        bool mObject;
    };
    // A member name in the text itself, or (mText null) decoded into mNames at mOffset.
    struct PendingMember {
        const char* mText;
        size_t mOffset;
        size_t mLength;
        JsonDomNode* mNode;
    };
    // A string's bytes: in the text when it has no escape, else in the buffer given.
    struct Span {
        const char* mText;
        size_t mLength;
    };

    bool IsSpace(uint8_t c) const {
        return c == ' ' || c == '\n' || c == '\r' || c == '\t' || (mControlIsSpace && c < 0x20);
    }
    void SkipSpace(const uint8_t*& p) const {
        while (p != mEnd && *p <= ' ' && IsSpace(*p)) ++p;
    }

    bool Parse() {
        const uint8_t* p = mBegin;
        SkipSpace(p);
        if (p == mEnd) return true; // nothing but white space: no value, no error
        if (*p != '{' && *p != '[') return false;
        mReadAny = true;
        goto open;

    open: {
        // p at an opening brace or bracket.
        if (mFrames.size() >= kMaxDepth) return false;
        const bool object = *p == '{';
        JsonDomNode* node = NewNode(object ? JsonDomNode::kKindObject : JsonDomNode::kKindArray);
        if (!node) return false;
        mFrames.push_back(Frame{node, object ? mMembers.size() : mElements.size(), object});
        ++p;
        SkipSpace(p);
        if (p == mEnd) return false;
        if (object) {
            if (*p == '}') goto close;
            goto name;
        }
        if (*p == ']') goto close;
        goto value;
    }

    name: {
        // p at what must be a member name's opening quote.
        if (*p != '"') return false;
        ++p;
        Span span;
        if (!ReadString(p, span, true)) return false;
        if (span.mText) {
            mMembers.push_back(PendingMember{span.mText, 0, span.mLength, nullptr});
        } else {
            mMembers.push_back(PendingMember{nullptr, mNames.Size() - span.mLength, span.mLength, nullptr});
        }
        SkipSpace(p);
        if (p == mEnd || *p != ':') return false;
        ++p;
        SkipSpace(p);
        if (p == mEnd) return false;
        goto value;
    }

    value: {
        // p at the first byte of a value.
        const uint8_t c = *p;
        if (c == '"') {
            ++p;
            Span span;
            if (!ReadString(p, span, false)) return false;
            JsonDomNode* node = NewNode(JsonDomNode::kKindString);
            if (!node) return false;
            // A string value ends at its first zero byte, whatever an escape put behind it.
            size_t length = span.mLength;
            if (!span.mText) {
                span.mText = mValue.Data();
                length = strnlen(span.mText, length);
            }
            node->AsJsonDomString()->mValue.assign(span.mText, length);
        } else if (c == '{' || c == '[') {
            goto open;
        } else if (c == 't' || c == 'f' || c == 'n') {
            const char* literal = c == 't' ? "true" : c == 'f' ? "false" : "null";
            const size_t length = c == 'f' ? 5 : 4;
            if (static_cast<size_t>(mEnd - p) < length || std::memcmp(p, literal, length) != 0) return false;
            p += length;
            JsonDomNode* node = NewNode(c == 'n' ? JsonDomNode::kKindNull : JsonDomNode::kKindBool);
            if (!node) return false;
            if (c != 'n') static_cast<JsonDomBool*>(node)->mValue = c == 't';
        } else {
            if (!ReadNumber(p)) return false;
        }
        goto after;
    }

    after: {
        // After a value: a separator or the end of the container.
        SkipSpace(p);
        if (p == mEnd) return false;
        const Frame& frame = mFrames.back();
        if (*p == ',') {
            ++p;
            SkipSpace(p);
            if (p == mEnd) return false;
            if (frame.mObject) goto name;
            goto value;
        }
        if (*p == (frame.mObject ? '}' : ']')) goto close;
        return false;
    }

    close: {
        // p at the closing brace or bracket of the innermost container.
        ++p;
        Close(mFrames.back());
        mFrames.pop_back();
        if (!mFrames.empty()) goto after;
        // The top-level container is the document's one value: only white space may follow.
        SkipSpace(p);
        return p == mEnd;
    }
    }

    // A node of the kind, in the tree at once so that nothing made is ever lost; null when it
    // cannot be had.
    JsonDomNode* NewNode(int32_t kind) {
        JsonDomNode* node = mDocument->CreateNode(kind);
        if (!node) return nullptr;
        try {
            Attach(node);
        } catch (...) {
            JsonDomNode::DestroyNode(node);
            throw;
        }
        return node;
    }

    // The node goes to the innermost container: its latest member's value or its next element.
    void Attach(JsonDomNode* node) {
        if (mFrames.empty()) {
            node->mParent = mDocument;
            mRoot = node;
            return;
        }
        const Frame& frame = mFrames.back();
        node->mParent = frame.mContainer;
        if (frame.mObject) {
            mMembers.back().mNode = node;
        } else {
            mElements.push_back(node);
        }
    }

    // p just after the opening quote; leaves it after the closing one. A string without escapes
    // is a span of the text; one with escapes is decoded into mNames (names) or mValue (values),
    // span text null.
    bool ReadString(const uint8_t*& p, Span& span, bool name) {
        const uint8_t* const start = p;
        const uint8_t* q = ScanPlain(p);
        if (q == mEnd) return false;
        if (*q == '"') {
            if (static_cast<size_t>(q - start) > kMaxToken) return false;
            span = Span{reinterpret_cast<const char*>(start), static_cast<size_t>(q - start)};
            p = q + 1;
            return true;
        }
        if (*q != '\\') return false;
        ByteStore& out = name ? mNames : mValue;
        if (!name) out.Clear();
        const size_t first = out.Size();
        out.Append(start, static_cast<size_t>(q - start));
        for (;;) {
            // q at a backslash; an escape writes at most three bytes.
            if (mEnd - q < 2) return false;
            char* const at = out.Room(3);
            const uint8_t escaped = q[1];
            if (escaped == 'u') {
                if (mEnd - q < 6) return false;
                uint32_t codePoint = 0;
                for (int i = 2; i < 6; ++i) {
                    const uint8_t h = q[i];
                    int digit;
                    if (h >= '0' && h <= '9') {
                        digit = h - '0';
                    } else if (h >= 'a' && h <= 'f') {
                        digit = h - 'a' + 10;
                    } else if (h >= 'A' && h <= 'F') {
                        digit = h - 'A' + 10;
                    } else {
                        return false;
                    }
                    codePoint = (codePoint << 4) | static_cast<uint32_t>(digit);
                }
                // One byte below 0x80, two below 0x800, three otherwise, as the reader writes it.
                if (codePoint < 0x80) {
                    at[0] = static_cast<char>(codePoint);
                    out.Commit(1);
                } else if (codePoint < 0x800) {
                    at[0] = static_cast<char>(0xC0 | (codePoint >> 6));
                    at[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
                    out.Commit(2);
                } else {
                    at[0] = static_cast<char>(0xE0 | (codePoint >> 12));
                    at[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
                    at[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
                    out.Commit(3);
                }
                q += 6;
            } else {
                switch (escaped) {
                case '"': at[0] = '"'; break;
                case '/': at[0] = '/'; break;
                case '\\': at[0] = '\\'; break;
                case 'b': at[0] = '\b'; break;
                case 'f': at[0] = '\f'; break;
                case 'n': at[0] = '\n'; break;
                case 'r': at[0] = '\r'; break;
                case 't': at[0] = '\t'; break;
                default: return false;
                }
                out.Commit(1);
                q += 2;
            }
            const uint8_t* const run = q;
            q = ScanPlain(q);
            if (q == mEnd) return false;
            out.Append(run, static_cast<size_t>(q - run));
            if (out.Size() - first > kMaxToken) return false;
            if (*q == '"') {
                span = Span{nullptr, out.Size() - first};
                p = q + 1;
                return true;
            }
            if (*q != '\\') return false;
        }
    }

    // From p, the first byte that ends a run of plain string bytes: a quote, a backslash, a byte
    // below 0x20 (an error in a string), a byte the UTF-8 check refuses, or the end of the text.
    // With the check on, whole valid sequences are plain.
    const uint8_t* ScanPlain(const uint8_t* p) const {
        constexpr uint64_t kOnes = 0x0101010101010101ULL;
        constexpr uint64_t kHigh = 0x8080808080808080ULL;
        for (;;) {
            while (mEnd - p >= 8) {
                uint64_t word;
                std::memcpy(&word, p, 8);
                const uint64_t quote = word ^ (kOnes * '"');
                const uint64_t backslash = word ^ (kOnes * '\\');
                uint64_t special = ((word - kOnes * 0x20) & ~word) | ((quote - kOnes) & ~quote) |
                                   ((backslash - kOnes) & ~backslash);
                if (mCheckUtf8) special |= word;
                special &= kHigh;
                if (special != 0) {
                    p += __builtin_ctzll(special) / 8;
                    break;
                }
                p += 8;
            }
            while (p != mEnd && *p >= 0x20 && *p != '"' && *p != '\\' && (*p < 0x80 || !mCheckUtf8)) ++p;
            if (p == mEnd || *p < 0x80 || !mCheckUtf8) return p;
            // The reader's UTF-8 rule: two- and three-byte sequences with their continuation bytes.
            const uint8_t lead = *p;
            const size_t need = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 0;
            if (need == 0 || static_cast<size_t>(mEnd - p) < need) return p;
            for (size_t i = 1; i < need; ++i) {
                if ((p[i] & 0xC0) != 0x80) return p;
            }
            p += need;
        }
    }

    // p at a number's first byte; leaves it after the number, which must end where a value ends.
    // The digits are summed on the way: an integer of up to 18 digits is that sum, as in the
    // reader's conversion, and a decimal number whose significant digits and power of ten a
    // double holds exactly is one correctly rounded multiplication or division, the double the
    // reader's correctly rounded conversion gives. Every other number takes the reader's way.
    bool ReadNumber(const uint8_t*& p) {
        static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const uint8_t* const start = p;
        const uint8_t* q = p;
        const uint8_t* const end = mEnd;
        const bool negative = *q == '-';
        if (negative) ++q;
        if (q == end) return false;
        uint64_t mantissa = 0;
        int32_t significant = 0;
        int32_t scale = 0;
        bool exact = true;
        const uint8_t* const integerStart = q;
        const bool leadingZero = *q == '0';
        if (leadingZero) {
            ++q;
        } else if (static_cast<uint8_t>(*q - '0') < 10) {
            for (; q != end && static_cast<uint8_t>(*q - '0') < 10; ++q) {
                if (++significant <= 19) mantissa = mantissa * 10 + (*q - '0');
            }
        } else {
            return false;
        }
        const size_t integerDigits = static_cast<size_t>(q - integerStart);
        bool fraction = false;
        if (q != end && *q == '.') {
            fraction = true;
            for (++q; q != end && static_cast<uint8_t>(*q - '0') < 10; ++q) {
                if (significant == 0 && *q == '0') {
                    --scale;
                } else if (++significant <= 19) {
                    mantissa = mantissa * 10 + (*q - '0');
                    --scale;
                }
            }
        }
        bool exponent = false;
        if (q != end && (*q == 'e' || *q == 'E')) {
            // A lone leading zero takes no exponent.
            if (leadingZero && !fraction) return false;
            exponent = true;
            ++q;
            bool negativeExponent = false;
            if (q != end && (*q == '+' || *q == '-')) negativeExponent = *q++ == '-';
            if (q == end || static_cast<uint8_t>(*q - '0') >= 10) return false;
            int32_t value = 0;
            int32_t digits = 0;
            for (; q != end && static_cast<uint8_t>(*q - '0') < 10; ++q) {
                if (++digits <= 4) value = value * 10 + (*q - '0');
            }
            if (digits > 4) exact = false;
            scale += negativeExponent ? -value : value;
        }
        if (q == end) return false;
        const uint8_t after = *q;
        if (after != ',' && after != '}' && after != ']' && !IsSpace(after)) return false;
        const size_t length = static_cast<size_t>(q - start);
        if (length > kMaxToken) return false;
        const char* text = reinterpret_cast<const char*>(start);
        JsonDomNode* node;
        if (fraction || exponent) {
            node = NewNode(JsonDomNode::kKindDouble);
            if (!node) return false;
            double value;
            if (significant > 19) exact = false;
            if (exact && mantissa <= (uint64_t{1} << 53) && (mantissa == 0 || (scale >= -22 && scale <= 22))) {
                value = static_cast<double>(mantissa);
                if (mantissa != 0) value = scale >= 0 ? value * kPowers[scale] : value / kPowers[-scale];
                if (negative) value = -value;
            } else {
                value = JsonReader::ConvertDoubleText(text, length);
            }
            static_cast<JsonDomDouble*>(node)->mValue = value;
        } else {
            node = NewNode(JsonDomNode::kKindInteger);
            if (!node) return false;
            int64_t value;
            if (integerDigits <= 18) {
                value = negative ? -static_cast<int64_t>(mantissa) : static_cast<int64_t>(mantissa);
            } else {
                value = JsonReader::ConvertIntegerText(text, length, mAutoBase);
            }
            static_cast<JsonDomInteger*>(node)->mValue = value;
        }
        p = q;
        return true;
    }

    // Moves a container's pending members or elements into its list, allocated once at its size.
    void Close(const Frame& frame) {
        if (frame.mObject) {
            JsonDomObject::MemberList& list = frame.mContainer->AsJsonDomObject()->mMembers;
            const size_t count = mMembers.size() - frame.mStart;
            if (count != 0) list.reserve(list.size() + count);
            for (size_t i = frame.mStart; i < mMembers.size(); ++i) {
                PendingMember& member = mMembers[i];
                const char* name = member.mText ? member.mText : mNames.Data() + member.mOffset;
                list.emplace_back(name, member.mLength, mAllocator, 0u);
                list.back().mNode = member.mNode;
                member.mNode = nullptr;
            }
            mMembers.resize(frame.mStart);
        } else {
            JsonDomArray::ElementList& list = frame.mContainer->AsJsonDomArray()->mElements;
            const size_t count = mElements.size() - frame.mStart;
            if (count != 0) {
                list.reserve(list.size() + count);
                list.insert(list.end(), mElements.begin() + static_cast<ptrdiff_t>(frame.mStart), mElements.end());
            }
            mElements.resize(frame.mStart);
        }
    }

    // Takes down whatever the route built and did not hand over. Every node hangs below the root
    // or waits in a pending list; a container's own list only holds what was moved there.
    void Discard() noexcept {
        for (PendingMember& member : mMembers) JsonDomNode::DestroyNode(member.mNode);
        mMembers.clear();
        // Elements still pending belong to open arrays, which are not in their lists yet.
        for (JsonDomNode* node : mElements) JsonDomNode::DestroyNode(node);
        mElements.clear();
        // An open container is either the root or pending in its parent, destroyed above.
        JsonDomNode::DestroyNode(mRoot);
        mRoot = nullptr;
    }

    JsonReader* mReader;
    JsonDomDocument* mDocument;
    Zazi::Allocator::ICoreAllocator* mAllocator;
    const uint8_t* mBegin;
    const uint8_t* mEnd;
    bool mCheckUtf8;
    bool mControlIsSpace;
    bool mAutoBase;
    bool mReadAny = false;
    std::vector<Frame, kelvstl::allocator<Frame>> mFrames;
    std::vector<JsonDomNode*, kelvstl::allocator<JsonDomNode*>> mElements;
    std::vector<PendingMember, kelvstl::allocator<PendingMember>> mMembers;
    // Decoded member names, kept until their object closes, and the latest decoded value.
    ByteStore mNames;
    ByteStore mValue;
    // The top-level container until the document takes it.
    JsonDomNode* mRoot = nullptr;
};

} // namespace

uint32_t ReadJsonDom(JsonReader* reader, JsonDomDocument* document) {
    if (!reader) return JsonReader::kErrorRead;
    if (!reader->GetStream()) {
        reader->SetError(JsonReader::kErrorRead);
        return reader->GetError();
    }
    if (!document) {
        reader->SetError(JsonReader::kErrorInternal);
        return reader->GetError();
    }
    // A document always carries an allocator (a null one becomes the default at construction),
    // so there is none to hand over from the reader.
    size_t length = 0;
    if (const char* text = reader->GetUnreadText(&length)) {
        TextDomBuilder direct(reader, document, text, length);
        if (direct.Run()) return reader->GetError();
    }
    DomBuilder builder(reader, document);
    return builder.Run();
}

} // namespace Zazi::Json
