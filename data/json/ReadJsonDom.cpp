#include "data/json/ReadJsonDom.h"

#include "data/json/JsonDomDocument.h"
#include "data/json/JsonReader.h"

#include <cstring>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <stdexcept>
#include <vector>

namespace Zazi::Json {

// Makes the nodes, texts and lists of a tree read from text in the document's zone. Equal short
// member names share one record, and so do equal short string values, so the names and the
// recurring words of a list of like records cost their bytes once (a shared record is never
// written in place). Nothing made here needs destroying: it all goes with the zone.
class JsonDomCarver {
public:
    // Names up to this long share one record a text.
    static constexpr size_t kLongestSharedName = 32;

    // A member waiting for its object to close: its name as a text's word, and its node.
    struct Member {
        uintptr_t mName;
        JsonDomNode* mNode;
    };

    explicit JsonDomCarver(JsonDomDocument* document) : mZone(&document->GetZone()) {}

    JsonDomZone* GetZone() const { return mZone; }

    // The bytes of a record carved here, in whole words of the zone.
    static const char* Bytes(uintptr_t word) { return JsonDomText::AsRecord(word)->Bytes(); }

    // Null when the zone is out.
    JsonDomNode* NewNode(int32_t kind) {
        switch (kind) {
        case JsonDomNode::kKindInteger: return Make<JsonDomInteger>();
        case JsonDomNode::kKindDouble: return Make<JsonDomDouble>();
        case JsonDomNode::kKindBool: return Make<JsonDomBool>();
        case JsonDomNode::kKindString: return Make<JsonDomString>();
        case JsonDomNode::kKindNull: return Make<JsonDomNull>();
        case JsonDomNode::kKindObject: return Make<JsonDomObject>();
        case JsonDomNode::kKindArray: return Make<JsonDomArray>();
        default: return nullptr;
        }
    }

    // A string node's value; false when the zone is out.
    bool SetText(JsonDomNode* node, const char* text, size_t length) {
        if (length == 0) return true;
        const uintptr_t word =
            length <= kLongestSharedValue ? Shared(mSharedValues, text, length) : CarveText(text, length, false);
        if (!word) return false;
        node->AsJsonDomString()->mValue.mWord = word;
        return true;
    }

    // A member name as a text's word; 0 when the zone is out.
    uintptr_t Name(const char* text, size_t length) {
        if (length == 0) return JsonDomText::Tag(mZone);
        if (length > kLongestSharedName) return CarveText(text, length, false);
        return Shared(mSharedNames, text, length);
    }

    // One record for equal texts of 1 to kLongestSharedName bytes, looked up in the table.
    uintptr_t Shared(uintptr_t* table, const char* text, size_t length) {
        uint64_t a;
        uint64_t b;
        if (length >= 8) {
            std::memcpy(&a, text, 8);
            std::memcpy(&b, text + length - 8, 8);
        } else if (length >= 4) {
            uint32_t x;
            uint32_t y;
            std::memcpy(&x, text, 4);
            std::memcpy(&y, text + length - 4, 4);
            a = x;
            b = y;
        } else {
            a = static_cast<uint8_t>(text[0]) | static_cast<uint64_t>(static_cast<uint8_t>(text[length / 2])) << 8 |
                static_cast<uint64_t>(static_cast<uint8_t>(text[length - 1])) << 16;
            b = 0;
        }
        const uint64_t hash = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ length;
        uintptr_t& slot = table[(hash ^ (hash >> 29) ^ (hash >> 47)) & (kSharedSlots - 1)];
        if (slot) {
            // The words the hash was made of cover every byte of a text up to 16 bytes long.
            const JsonDomText::Record* record = JsonDomText::AsRecord(slot);
            if (record->mSize == length) {
                const char* held = record->Bytes();
                bool same;
                if (length >= 8) {
                    uint64_t x;
                    uint64_t y;
                    std::memcpy(&x, held, 8);
                    std::memcpy(&y, held + length - 8, 8);
                    same = x == a && y == b && (length <= 16 || std::memcmp(held + 8, text + 8, length - 16) == 0);
                } else if (length >= 4) {
                    uint32_t x;
                    uint32_t y;
                    std::memcpy(&x, held, 4);
                    std::memcpy(&y, held + length - 4, 4);
                    same = x == a && y == b;
                } else {
                    same = held[0] == text[0] && held[length / 2] == text[length / 2] && held[length - 1] == text[length - 1];
                }
                if (same) return slot;
            }
        }
        const uintptr_t word = CarveText(text, length, true);
        if (word) slot = word;
        return word;
    }

    // The list of a closing container, allocated once at its size; false when the zone is out.
    bool CloseArray(JsonDomNode* container, JsonDomNode* const* nodes, size_t count) {
        if (count == 0) return true;
        auto* list = static_cast<JsonDomNode**>(mZone->Carve(count * sizeof(JsonDomNode*)));
        if (!list) return false;
        std::memcpy(static_cast<void*>(list), nodes, count * sizeof(JsonDomNode*));
        container->AsJsonDomArray()->mElements.Adopt(list, count);
        return true;
    }
    bool CloseObject(JsonDomNode* container, const Member* members, size_t count) {
        if (count == 0) return true;
        auto* list = static_cast<JsonDomObjectValue*>(mZone->Carve(count * sizeof(JsonDomObjectValue)));
        if (!list) return false;
        for (size_t i = 0; i < count; ++i) {
            // The word goes in after the entry is made: moving a carved text in would look up
            // its zone.
            JsonDomObjectValue* entry =
                ::new (static_cast<void*>(list + i)) JsonDomObjectValue(JsonDomText(nullptr, 0u), members[i].mNode);
            entry->mName.mWord = members[i].mName;
        }
        container->AsJsonDomObject()->mMembers.Adopt(list, count);
        return true;
    }

    template <typename T>
    T* Make() {
        void* block = mZone->Carve(sizeof(T));
        if (!block) return nullptr;
        T* node = ::new (block) T(mZone);
        node->mStorage = JsonDomNode::kStorageCarved;
        return node;
    }

private:
    static constexpr size_t kLongestSharedValue = 16;
    static constexpr size_t kSharedSlots = 256;

    uintptr_t CarveText(const char* text, size_t length, bool shared) {
        if (length >= JsonDomText::kLongest) return 0;
        auto* record = static_cast<JsonDomText::Record*>(mZone->Carve(sizeof(JsonDomText::Record) + length + 1));
        if (!record) return 0;
        record->mSize = static_cast<uint32_t>(length);
        record->mCapacity = JsonDomText::kCarved | (shared ? JsonDomText::kShared : static_cast<uint32_t>(length));
        std::memcpy(record->Bytes(), text, length);
        record->Bytes()[length] = '\0';
        return reinterpret_cast<uintptr_t>(record);
    }

    JsonDomZone* mZone;
    // Recent short names and values by a hash of their bytes; a newer text takes the slot of an
    // older one.
    uintptr_t mSharedNames[kSharedSlots] = {};
    uintptr_t mSharedValues[kSharedSlots] = {};
};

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
          mCarver(document),
          mFrames(kelvstl::allocator<Frame>(document->GetAllocator(), kScratchTag)),
          mElements(kelvstl::allocator<JsonDomNode*>(document->GetAllocator(), kScratchTag)),
          mMembers(kelvstl::allocator<JsonDomCarver::Member>(document->GetAllocator(), kScratchTag)) {}

    ~DomBuilder() { CloseAll(); }

    uint32_t Run() {
        try {
            mFrames.push_back(Frame{mDocument, 0});
            while (Step()) {
            }
        } catch (const std::bad_alloc&) {
            // A scratch list could not grow.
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
            const uintptr_t word = mCarver.Name(name, length);
            if (!word) return Fail(JsonReader::kErrorAllocation);
            mMembers.push_back(JsonDomCarver::Member{word, nullptr});
            return true;
        }
        default:
            return Fail(JsonReader::kErrorInternal);
        }
    }

    bool AddValue(EventType event) {
        JsonDomNode* node = mCarver.NewNode(event);
        if (!node) return Fail(JsonReader::kErrorAllocation);
        switch (event) {
        case kEventInteger: static_cast<JsonDomInteger*>(node)->mValue = mReader->GetInteger(); break;
        case kEventDouble: static_cast<JsonDomDouble*>(node)->mValue = mReader->GetDouble(); break;
        case kEventBool: static_cast<JsonDomBool*>(node)->mValue = mReader->GetBool(); break;
        case kEventString: {
            // A string value ends at its first zero byte, whatever an escape put behind it.
            const char* text = mReader->GetString();
            if (!mCarver.SetText(node, text, std::strlen(text))) return Fail(JsonReader::kErrorAllocation);
            break;
        }
        default: break;
        }

        const Frame& frame = mFrames.back();
        if (frame.mContainer->mKind == JsonDomNode::kKindObject) {
            // The value of the member named last; the reader's grammar guarantees there is one.
            if (mMembers.size() <= frame.mStart || mMembers.back().mNode) return Fail(JsonReader::kErrorInternal);
            mMembers.back().mNode = node;
        } else {
            mElements.push_back(node);
        }
        if (event == kEventBeginObject || event == kEventBeginArray) {
            const size_t start = event == kEventBeginObject ? mMembers.size() : mElements.size();
            mFrames.push_back(Frame{node, start});
        }
        return true;
    }

    // Moves a container's pending members or elements into its list. Should even that list not
    // be had, they are dropped: the read has failed by then anyway, and carved nodes need no
    // taking down.
    void Close(const Frame& frame) noexcept {
        JsonDomNode* container = frame.mContainer;
        if (container->mKind == JsonDomNode::kKindObject) {
            if (!mCarver.CloseObject(container, mMembers.data() + frame.mStart, mMembers.size() - frame.mStart)) {
                mReader->SetError(JsonReader::kErrorAllocation);
            }
            mMembers.resize(frame.mStart);
        } else {
            const size_t count = mElements.size() - frame.mStart;
            if (container == mDocument) {
                // The document's own list is an ordinary one on its allocator.
                try {
                    if (count) {
                        mDocument->mElements.insert(mDocument->mElements.end(), mElements.begin() + frame.mStart,
                                                    mElements.end());
                    }
                } catch (const std::bad_alloc&) {
                    mReader->SetError(JsonReader::kErrorAllocation);
                }
            } else if (!mCarver.CloseArray(container, mElements.data() + frame.mStart, count)) {
                mReader->SetError(JsonReader::kErrorAllocation);
            }
            mElements.resize(frame.mStart);
        }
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
    JsonDomCarver mCarver;
    std::vector<Frame, kelvstl::allocator<Frame>> mFrames;
    std::vector<JsonDomNode*, kelvstl::allocator<JsonDomNode*>> mElements;
    std::vector<JsonDomCarver::Member, kelvstl::allocator<JsonDomCarver::Member>> mMembers;
};

// The direct route for a text given with SetText: one pass over its bytes builds the tree the
// events would, without the reader's per-token copies (a string without escapes goes straight
// from the text into its node). It takes the shapes a well-formed document has. Anything else
// (a syntax error, a comment, nesting or a token near the reader's limits, a byte the UTF-8 check
// refuses, memory running out) ends it with the document untouched and the reader not moved, and
// the event route then reads the text from its start, so that errors and partial trees come out
// exactly as they do there.
// The growth of the direct route's scratch blocks: the block doubles (from 64 items) until count
// more fit, its items moved over as bytes (plain records).
template <typename T>
inline void GrowBlock(kelvstl::allocator<T>& allocator, T*& data, size_t size, size_t& capacity, size_t count) {
    size_t grown = capacity < 64 ? 64 : capacity * 2;
    while (grown - size < count) grown *= 2;
    T* block = allocator.allocate(grown);
    if (size) std::memcpy(static_cast<void*>(block), data, size * sizeof(T));
    if (data) allocator.deallocate(data, capacity);
    data = block;
    capacity = grown;
}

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
    // The same for a run of a text with at least readable bytes from bytes on: short runs, as
    // between escapes, go in sixteen-byte pieces that may copy past the run into the room.
    void AppendRun(const uint8_t* bytes, size_t count, size_t readable) {
        if (count > 64 || readable < count + 16) {
            Append(bytes, count);
            return;
        }
        char* const at = Room(count + 16);
        for (size_t i = 0; i < count; i += 16) std::memcpy(at + i, bytes + i, 16);
        mSize += count;
    }
    void Append(const uint8_t* bytes, size_t count) {
        if (count == 0) return;
        std::memcpy(Room(count), bytes, count);
        mSize += count;
    }

private:
    void Grow(size_t count) { GrowBlock(mAllocator, mData, mSize, mCapacity, count); }

    kelvstl::allocator<char> mAllocator;
    char* mData = nullptr;
    size_t mSize = 0;
    size_t mCapacity = 0;
};

// A stack of plain records for the direct route's open containers and their pending members and
// elements: its push is inlined at every token whatever the unit holds (a vector's push was a
// call in the players' build), and only its growth, doubling the block, is not.
template <typename T>
class ScratchStack {
public:
    explicit ScratchStack(const kelvstl::allocator<T>& allocator) : mAllocator(allocator) {}
    ~ScratchStack() {
        if (mData) mAllocator.deallocate(mData, mCapacity);
    }
    ScratchStack(const ScratchStack&) = delete;
    ScratchStack& operator=(const ScratchStack&) = delete;

    T* data() { return mData; }
    size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    T& back() { return mData[mSize - 1]; }
    void pop_back() { --mSize; }
    // Only down to a size it had.
    void resize(size_t size) { mSize = size; }
    [[gnu::always_inline]] void push_back(const T& item) {
        if (mSize == mCapacity) [[unlikely]] Grow();
        mData[mSize++] = item;
    }

private:
    [[gnu::noinline]] void Grow() { GrowBlock(mAllocator, mData, mSize, mCapacity, 1); }

    kelvstl::allocator<T> mAllocator;
    T* mData = nullptr;
    size_t mSize = 0;
    size_t mCapacity = 0;
};

class TextDomBuilder {
public:
    TextDomBuilder(JsonReader* reader, JsonDomDocument* document, const char* text, size_t length)
        : mReader(reader),
          mDocument(document),
          mAllocator(document->GetAllocator()),
          mCarver(document),
          mStart(document->GetZone().GetMark()),
          mBegin(reinterpret_cast<const uint8_t*>(text)),
          mEnd(reinterpret_cast<const uint8_t*>(text) + length),
          mCheckUtf8(!reader->GetOption(kOptionSkipUtf8Check)),
          mControlIsSpace(reader->GetOption(kOptionControlCharsAsSpace)),
          mAutoBase(reader->GetOption(kOptionIntegerBaseAuto)),
          mFrames(kelvstl::allocator<Frame>(mAllocator, kScratchTag)),
          mElements(kelvstl::allocator<JsonDomNode*>(mAllocator, kScratchTag)),
          mMembers(kelvstl::allocator<JsonDomCarver::Member>(mAllocator, kScratchTag)),
          mValue(kelvstl::allocator<char>(mAllocator, kScratchTag)) {}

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
        if (!read) {
            // Nothing carved on this route stays: the event route starts over.
            mCarver.GetZone()->Rewind(mStart);
            return false;
        }
        if (mRoot) {
            JsonDomArray::ElementList& list = mDocument->mElements;
            try {
                list.reserve(list.size() + 1);
            } catch (const std::bad_alloc&) {
                mCarver.GetZone()->Rewind(mStart);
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
        // What the next member's name is guessed from: the latest name of this object, or before
        // its first one a word that stands for where the container sits.
        uintptr_t mLastName;
    };
    // The name that followed a name (or stood first at a place) the last time: records of one
    // shape list their members in the same order, so a name is nearly always the one guessed,
    // and a guess that holds is taken with one comparison of the text, without scanning the
    // string or looking its bytes up. Only shared names of plain bytes are guessed, so that text
    // bytes equal to the record's, then a quote, are that name and its end.
    struct NameGuess {
        uintptr_t mKey = 0;  // the place guessed for
        uintptr_t mWord = 0; // 0: nothing to guess
        size_t mLength = 0;
        // A name of up to 7 bytes and its closing quote as one word of text, and the mask of the
        // word's bytes they fill (0 for longer names): most names are taken with one comparison.
        uint64_t mQuoted = 0;
        uint64_t mQuotedMask = 0;
    };
    static constexpr unsigned kGuessBits = 9;
    static constexpr size_t kGuessSlots = size_t{1} << kGuessBits;
    // Text a guess reads at most (the name's words and the quote behind them), so that it never
    // passes the text's end.
    static constexpr size_t kGuessReach = JsonDomCarver::kLongestSharedName + 8;
    // A string's bytes: in the text when it has no escape, else in mValue.
    struct Span {
        const char* mText;
        size_t mLength;
    };

    // The helpers called at every token are inlined whatever else the compiler sees in the same
    // unit: how the build batches sources into units changed its choice, and a call each cost a
    // seventh of a read.
    [[gnu::always_inline]] bool IsSpace(uint8_t c) const {
        return c == ' ' || c == '\n' || c == '\r' || c == '\t' || (mControlIsSpace && c < 0x20);
    }
    [[gnu::always_inline]] void SkipSpace(const uint8_t*& p) const {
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
        JsonDomNode* node = object ? static_cast<JsonDomNode*>(NewNode<JsonDomObject>()) : NewNode<JsonDomArray>();
        if (!node) return false;
        uintptr_t place = 0;
        if (!mFrames.empty()) {
            const Frame& parent = mFrames.back();
            place = parent.mObject ? mMembers.back().mName + 1 : parent.mLastName + 2;
        }
        mFrames.push_back(Frame{node, object ? mMembers.size() : mElements.size(), object, place});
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
        p = ReadMemberName(p);
        if (!p) return false;
        goto value;
    }

    value: {
        // p at the first byte of a value.
        const uint8_t c = *p;
        // Numbers first: records hold more of them than of anything else.
        if (static_cast<uint8_t>(c - '0') < 10 || c == '-') {
            if (!ReadNumber(p)) return false;
        } else if (c == '"') {
            p = ReadStringValue(p + 1);
            if (!p) return false;
        } else if (c == '{' || c == '[') {
            goto open;
        } else if (c == 't' || c == 'f' || c == 'n') {
            p = ReadLiteral(p);
            if (!p) return false;
        } else {
            return false;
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
        if (!Close(mFrames.back())) return false;
        mFrames.pop_back();
        if (!mFrames.empty()) goto after;
        // The top-level container is the document's one value: only white space may follow.
        SkipSpace(p);
        return p == mEnd;
    }
    }

    // p just after a member name's opening quote; returns where its value begins (past the colon
    // and the white space around it), null when the text is not taken here. The name is the one
    // guessed for its place when the text holds it, else it is read and becomes the guess.
    [[gnu::always_inline]] const uint8_t* ReadMemberName(const uint8_t* p) {
        if (*p != '"') return nullptr;
        ++p;
        Frame& frame = mFrames.back();
        // The place's own slot, or its neighbour when another place holds that one: the words
        // are addresses in the zone, so which places meet in one slot changes from read to read,
        // and two that took turns in a slot missed every guess of theirs.
        const uintptr_t key = frame.mLastName;
        const size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kGuessBits));
        NameGuess* held = &mGuesses[slot];
        if (held->mKey != key && held->mKey != 0) held = &mGuesses[slot ^ 1];
        NameGuess& guess = *held;
        uintptr_t word;
        if (guess.mKey == key && guess.mWord && Guessed(p, guess)) {
            word = guess.mWord;
            p += guess.mLength + 1;
        } else {
            Span span;
            p = ReadString(p, span);
            if (!p) return nullptr;
            // With its length, so a name keeps a zero byte an escape put into it.
            const char* text = span.mText ? span.mText : mValue.Data();
            word = mCarver.Name(text, span.mLength);
            if (!word) return nullptr;
            guess.mKey = key;
            Learn(guess, word, text, span.mLength);
        }
        frame.mLastName = word;
        mMembers.push_back(JsonDomCarver::Member{word, nullptr});
        SkipSpace(p);
        if (p == mEnd || *p != ':') return nullptr;
        ++p;
        SkipSpace(p);
        if (p == mEnd) return nullptr;
        return p;
    }

    // p just after a string value's opening quote; attaches its node and returns where the
    // closing quote ends, null when the string is not taken here.
    [[gnu::always_inline]] const uint8_t* ReadStringValue(const uint8_t* p) {
        Span span;
        p = ReadString(p, span);
        if (!p) return nullptr;
        JsonDomNode* node = NewNode<JsonDomString>();
        if (!node) return nullptr;
        // A string value ends at its first zero byte, whatever an escape put behind it.
        size_t length = span.mLength;
        if (!span.mText) {
            span.mText = mValue.Data();
            // Only a \u0000 escape writes a zero byte: a raw one ends no string.
            if (mValueHasZero) length = strnlen(span.mText, length);
        }
        if (!mCarver.SetText(node, span.mText, length)) return nullptr;
        return p;
    }

    // p at the 't', 'f' or 'n' of a literal; attaches its node and returns where it ends, null
    // when the text is not that literal. Four bytes are compared as one word ("fals" and then
    // its 'e'), not a call per literal.
    [[gnu::always_inline]] const uint8_t* ReadLiteral(const uint8_t* p) {
        const uint8_t c = *p;
        if (mEnd - p < 5) return nullptr;
        uint32_t word;
        std::memcpy(&word, p, 4);
        uint32_t literal;
        std::memcpy(&literal, c == 't' ? "true" : c == 'f' ? "fals" : "null", 4);
        if (word != literal) return nullptr;
        if (c == 'f') {
            if (p[4] != 'e') return nullptr;
            ++p;
        }
        p += 4;
        if (c == 'n') {
            if (!NewNode<JsonDomNull>()) return nullptr;
        } else {
            JsonDomBool* node = NewNode<JsonDomBool>();
            if (!node) return nullptr;
            node->mValue = c == 't';
        }
        return p;
    }

    // Whether the text at p is the guessed name and its closing quote.
    // A carved record's bytes are read a word at a time: its block is carved in whole words.
    [[gnu::always_inline]] bool Guessed(const uint8_t* p, const NameGuess& guess) const {
        if (static_cast<size_t>(mEnd - p) < kGuessReach) return false;
        if (guess.mQuotedMask) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            return ((word ^ guess.mQuoted) & guess.mQuotedMask) == 0;
        }
        const size_t length = guess.mLength;
        if (p[length] != '"') return false;
        const char* held = JsonDomCarver::Bytes(guess.mWord);
        const size_t words = (length + 7) / 8;
        uint64_t differ = 0;
        for (size_t i = 0; i + 1 < words; ++i) {
            uint64_t text;
            uint64_t bytes;
            std::memcpy(&text, p + 8 * i, 8);
            std::memcpy(&bytes, held + 8 * i, 8);
            differ |= text ^ bytes;
        }
        uint64_t text;
        uint64_t bytes;
        std::memcpy(&text, p + 8 * (words - 1), 8);
        std::memcpy(&bytes, held + 8 * (words - 1), 8);
        const size_t tail = length - 8 * (words - 1);
        const uint64_t mask = tail == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * tail)) - 1;
        differ |= (text ^ bytes) & mask;
        return differ == 0;
    }
    // The guess for this place from now on: the name just read, when it is shared and plain.
    void Learn(NameGuess& guess, uintptr_t word, const char* text, size_t length) {
        guess.mWord = 0;
        if (length == 0 || length > JsonDomCarver::kLongestSharedName) return;
        for (size_t i = 0; i < length; ++i) {
            const uint8_t c = static_cast<uint8_t>(text[i]);
            if (c < 0x20 || c == '"' || c == '\\' || (c >= 0x80 && mCheckUtf8)) return;
        }
        guess.mLength = length;
        guess.mWord = word;
        guess.mQuoted = 0;
        guess.mQuotedMask = 0;
        if (length < 8) {
            char quoted[8] = {};
            std::memcpy(quoted, text, length);
            quoted[length] = '"';
            std::memcpy(&guess.mQuoted, quoted, 8);
            guess.mQuotedMask = length == 7 ? ~uint64_t{0} : (uint64_t{1} << (8 * (length + 1))) - 1;
        }
    }

    // A node of the class, carved and attached to the innermost container; null when it cannot
    // be had.
    template <typename T>
    [[gnu::always_inline]] T* NewNode() {
        T* node = mCarver.Make<T>();
        if (node) Attach(node);
        return node;
    }

    // The node goes to the innermost container: its latest member's value or its next element.
    [[gnu::always_inline]] void Attach(JsonDomNode* node) {
        if (mFrames.empty()) {
            mRoot = node;
            return;
        }
        const Frame& frame = mFrames.back();
        if (frame.mObject) {
            mMembers.back().mNode = node;
        } else {
            mElements.push_back(node);
        }
    }

    // p just after the opening quote; returns where the closing one ends, null when the string
    // is not taken here. A string without escapes is a span of the text; one with escapes is
    // decoded into mValue, span text null. The place goes in and out by value, so that the
    // parse keeps its own in a register: handed out by reference, it was written back and read
    // again around every call and every byte stored.
    const uint8_t* ReadString(const uint8_t* p, Span& span) {
        const uint8_t* const start = p;
        const uint8_t* q = ScanPlain(p);
        if (q == mEnd) return nullptr;
        if (*q == '"') {
            if (static_cast<size_t>(q - start) > kMaxToken) return nullptr;
            span = Span{reinterpret_cast<const char*>(start), static_cast<size_t>(q - start)};
            return q + 1;
        }
        if (*q != '\\') return nullptr;
        return ReadEscapedString(start, q, span);
    }

    // The string that starts at start and has its first escape at q, decoded into mValue (span
    // text null); returns where the closing quote ends, null when the string is not taken here.
    const uint8_t* ReadEscapedString(const uint8_t* start, const uint8_t* q, Span& span) {
        ByteStore& out = mValue;
        out.Clear();
        mValueHasZero = false;
        out.AppendRun(start, static_cast<size_t>(q - start), static_cast<size_t>(mEnd - start));
        for (;;) {
            q = PutEscape(q, out);
            if (!q) return nullptr;
            const uint8_t* const run = q;
            q = ScanPlain(q);
            if (q == mEnd) return nullptr;
            out.AppendRun(run, static_cast<size_t>(q - run), static_cast<size_t>(mEnd - run));
            if (out.Size() > kMaxToken) return nullptr;
            if (*q == '"') {
                span = Span{nullptr, out.Size()};
                return q + 1;
            }
            if (*q != '\\') return nullptr;
        }
    }

    // q at a backslash: writes what its escape stands for to out (at most three bytes) and
    // returns where the escape ends, null when it is not one.
    const uint8_t* PutEscape(const uint8_t* q, ByteStore& out) {
        if (mEnd - q < 2) return nullptr;
        char* const at = out.Room(3);
        const uint8_t escaped = q[1];
        if (escaped != 'u') {
            switch (escaped) {
            case '"': at[0] = '"'; break;
            case '/': at[0] = '/'; break;
            case '\\': at[0] = '\\'; break;
            case 'b': at[0] = '\b'; break;
            case 'f': at[0] = '\f'; break;
            case 'n': at[0] = '\n'; break;
            case 'r': at[0] = '\r'; break;
            case 't': at[0] = '\t'; break;
            default: return nullptr;
            }
            out.Commit(1);
            return q + 2;
        }
        if (mEnd - q < 6) return nullptr;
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
                return nullptr;
            }
            codePoint = (codePoint << 4) | static_cast<uint32_t>(digit);
        }
        // One byte below 0x80, two below 0x800, three otherwise, as the reader writes it.
        if (codePoint < 0x80) {
            at[0] = static_cast<char>(codePoint);
            mValueHasZero |= codePoint == 0;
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
        return q + 6;
    }

    // From p, the first byte that ends a run of plain string bytes: a quote, a backslash, a byte
    // below 0x20 (an error in a string), a byte the UTF-8 check refuses, or the end of the text.
    // With the check on, whole valid sequences are plain.
    const uint8_t* ScanPlain(const uint8_t* p) const {
#if defined(__SSE2__)
        if (!mCheckUtf8) {
            // Sixteen bytes a step: a quote, a backslash or a byte below 0x20 ends the run.
            const __m128i quote = _mm_set1_epi8('"');
            const __m128i backslash = _mm_set1_epi8('\\');
            const __m128i control = _mm_set1_epi8(0x1F);
            while (mEnd - p >= 16) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const __m128i special =
                    _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                                 _mm_cmpeq_epi8(_mm_min_epu8(bytes, control), bytes));
                const int found = _mm_movemask_epi8(special);
                if (found != 0) return p + __builtin_ctz(static_cast<unsigned>(found));
                p += 16;
            }
        }
#endif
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

    // Digits are read eight bytes at a time (the helpers inlined, as the per-token ones above): a byte is a digit when its high half is 3 and
    // adding 6 leaves it so. A carry out of a byte above 0xF9 only reaches the bytes after it,
    // which come after the first byte that is not a digit, so the first such byte is exact.
    static constexpr uint64_t kDigitZeros = 0x3030303030303030ULL;
    [[gnu::always_inline]] static uint64_t NotDigits(uint64_t word) {
        constexpr uint64_t kHighHalves = 0xF0F0F0F0F0F0F0F0ULL;
        return ((word & kHighHalves) ^ kDigitZeros) | (((word + 0x0606060606060606ULL) & kHighHalves) ^ kDigitZeros);
    }
    // The number of digits from p on.
    [[gnu::always_inline]] size_t DigitRun(const uint8_t* p) const {
        const uint8_t* q = p;
        while (mEnd - q >= 8) {
            uint64_t word;
            std::memcpy(&word, q, 8);
            const uint64_t other = NotDigits(word);
            if (other != 0) return static_cast<size_t>(q - p) + static_cast<size_t>(__builtin_ctzll(other) / 8);
            q += 8;
        }
        while (q != mEnd && static_cast<uint8_t>(*q - '0') < 10) ++q;
        return static_cast<size_t>(q - p);
    }
    // The value of eight digit bytes, the first the most significant.
    [[gnu::always_inline]] static uint64_t EightDigits(uint64_t word) {
        word -= kDigitZeros;
        word = word * 10 + (word >> 8);
        return (((word & 0x000000FF000000FFULL) * 0x000F424000000064ULL) +
                (((word >> 16) & 0x000000FF000000FFULL) * 0x0000271000000001ULL)) >>
               32;
    }
    // The value of count (at most 19) digits from p on.
    [[gnu::always_inline]] uint64_t DigitsValue(const uint8_t* p, size_t count) const {
        uint64_t value = 0;
        while (count >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            value = value * 100000000u + EightDigits(word);
            p += 8;
            count -= 8;
        }
        if (count == 0) return value;
        if (mEnd - p >= 8) {
            // The digits moved to the word's top, behind zeros that read as leading zero digits.
            uint64_t word;
            std::memcpy(&word, p, 8);
            word = ((word - kDigitZeros) << (8 * (8 - count))) + kDigitZeros;
            return value * kTens[count] + EightDigits(word);
        }
        for (; count; --count, ++p) value = value * 10 + (*p - '0');
        return value;
    }
    // The number of digits from p on, and in value the value of the first of them, at most limit
    // (at most 19). A run shorter than eight digits, most numbers' run, is read from one word.
    [[gnu::always_inline]] size_t Digits(const uint8_t* p, size_t limit, uint64_t& value) const {
        if (mEnd - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            const uint64_t other = NotDigits(word);
            if (other != 0) {
                const size_t count = static_cast<size_t>(__builtin_ctzll(other) / 8);
                if (count <= limit) {
                    value = count == 0 ? 0 : EightDigits(((word - kDigitZeros) << (8 * (8 - count))) + kDigitZeros);
                    return count;
                }
            }
        }
        const size_t count = DigitRun(p);
        value = DigitsValue(p, count < limit ? count : limit);
        return count;
    }
    static constexpr uint64_t kTens[] = {1,       10,       100,       1000,       10000,      100000,     1000000,
                                         10000000, 100000000, 1000000000, 10000000000, 100000000000, 1000000000000,
                                         10000000000000, 100000000000000, 1000000000000000, 10000000000000000,
                                         100000000000000000, 1000000000000000000, 10000000000000000000ULL};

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
            // The first 19 digits are the mantissa; the others only count.
            const size_t digits = Digits(q, 19, mantissa);
            significant = static_cast<int32_t>(digits);
            q += digits;
        } else {
            return false;
        }
        const size_t integerDigits = static_cast<size_t>(q - integerStart);
        bool fraction = false;
        if (q != end && *q == '.') {
            fraction = true;
            ++q;
            if (significant == 0) {
                // Zeros before the first significant digit only move the point.
                for (; q != end && *q == '0'; ++q) --scale;
            }
            const size_t room = significant < 19 ? static_cast<size_t>(19 - significant) : 0;
            uint64_t value;
            const size_t digits = Digits(q, room, value);
            const size_t taken = digits < room ? digits : room;
            mantissa = mantissa * kTens[taken] + value;
            scale -= static_cast<int32_t>(taken);
            significant += static_cast<int32_t>(digits);
            q += digits;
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
            node = NewNode<JsonDomDouble>();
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
            node = NewNode<JsonDomInteger>();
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

    // Moves a container's pending members or elements into its list, carved once at its size.
    // False when the zone is out.
    bool Close(const Frame& frame) {
        bool carved;
        if (frame.mObject) {
            carved = mCarver.CloseObject(frame.mContainer, mMembers.data() + frame.mStart, mMembers.size() - frame.mStart);
            mMembers.resize(frame.mStart);
        } else {
            carved = mCarver.CloseArray(frame.mContainer, mElements.data() + frame.mStart, mElements.size() - frame.mStart);
            mElements.resize(frame.mStart);
        }
        return carved;
    }

    JsonReader* mReader;
    JsonDomDocument* mDocument;
    Zazi::Allocator::ICoreAllocator* mAllocator;
    JsonDomCarver mCarver;
    // Where the zone stood before this route began.
    JsonDomZone::Mark mStart;
    const uint8_t* mBegin;
    const uint8_t* mEnd;
    bool mCheckUtf8;
    bool mControlIsSpace;
    bool mAutoBase;
    bool mReadAny = false;
    ScratchStack<Frame> mFrames;
    ScratchStack<JsonDomNode*> mElements;
    ScratchStack<JsonDomCarver::Member> mMembers;
    // The latest string decoded from escapes, and whether an escape put a zero byte into it.
    ByteStore mValue;
    bool mValueHasZero = false;
    // The top-level container until the document takes it.
    JsonDomNode* mRoot = nullptr;
    NameGuess mGuesses[kGuessSlots];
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
