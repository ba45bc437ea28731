#pragma once
// The text of a document node: a string node's value, a member's name. One word wide: it points
// at a record holding the length and the bytes (always followed by a zero byte), with the
// allocator in the word in front of it, or, with no record yet, holds the allocator that the
// first one will come from. A record carved from a document's zone has no allocator word: it
// asks the zone it lies in.
//
// The allocator is fixed at construction: assigning or moving a text copies the bytes into its
// own allocator's memory unless both share one. Bytes are read through the const views; every
// change goes through the operations below. Allocation failures throw std::bad_alloc.
#include "runtime/ICoreAllocator.h"
#include "runtime/kelvstl/string.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Zazi::Json {

class JsonDomZone;

class JsonDomText {
public:
    // A null allocator means the default one.
    explicit JsonDomText(Zazi::Allocator::ICoreAllocator* allocator = nullptr) noexcept
        : mWord(Tag(allocator ? allocator : Zazi::Allocator::GetDefaultAllocator())) {}
    JsonDomText(const char* text, size_t length, Zazi::Allocator::ICoreAllocator* allocator);
    // Copies the bytes with the source's allocator, or its backing allocator when the source
    // lies in a document's zone: a copy outlives the document it was taken from.
    JsonDomText(const JsonDomText& other);
    // Takes the source's bytes and allocator; the source is left empty on its allocator.
    JsonDomText(JsonDomText&& other) noexcept : mWord(other.mWord) {
        if (!IsTag(mWord)) other.mWord = Tag(AllocatorOf(AsRecord(mWord)));
    }
    JsonDomText& operator=(const JsonDomText& other) {
        if (this != &other) assign(other.data(), other.size());
        return *this;
    }
    // Takes the record when both share an allocator, else copies the bytes.
    JsonDomText& operator=(JsonDomText&& other);
    JsonDomText& operator=(const char* text) { return assign(text); }
    JsonDomText& operator=(std::string_view text) { return assign(text.data(), text.size()); }
    ~JsonDomText() {
        if (!IsTag(mWord)) ReleaseRecord(AsRecord(mWord));
    }

    const char* data() const { return IsTag(mWord) ? "" : AsRecord(mWord)->Bytes(); }
    const char* c_str() const { return data(); }
    size_t size() const { return IsTag(mWord) ? 0 : AsRecord(mWord)->mSize; }
    size_t length() const { return size(); }
    bool empty() const { return size() == 0; }
    const char* begin() const { return data(); }
    const char* end() const { return data() + size(); }
    char operator[](size_t index) const { return data()[index]; }
    operator std::string_view() const { return std::string_view(data(), size()); }
    // A copy in the container library's string, on the default allocator.
    operator kelvstl::string() const { return kelvstl::string(data(), size()); }

    Zazi::Allocator::ICoreAllocator* get_allocator() const {
        return IsTag(mWord) ? AsAllocator(mWord) : AllocatorOf(AsRecord(mWord));
    }

    void clear();
    // The bytes may lie inside this text.
    JsonDomText& assign(const char* text, size_t length);
    JsonDomText& assign(const char* text);
    JsonDomText& append(const char* text, size_t length);
    void push_back(char c) { append(&c, 1); }
    // Exchanges bytes and allocators.
    void swap(JsonDomText& other) noexcept {
        const uintptr_t word = mWord;
        mWord = other.mWord;
        other.mWord = word;
    }

private:
    friend class JsonDomCarver;

    struct Record {
        uint32_t mSize;
        // Bytes that fit before the zero byte, with the flags: kShared marks a read-only record,
        // kCarved one carved from a zone.
        uint32_t mCapacity;
        uint32_t Capacity() const { return mCapacity & ~(kShared | kCarved); }
        bool Writable(size_t length) const { return !(mCapacity & kShared) && length <= Capacity(); }
        char* Bytes() { return reinterpret_cast<char*>(this + 1); }
        const char* Bytes() const { return reinterpret_cast<const char*>(this + 1); }
    };
    static constexpr uint32_t kShared = 0x80000000u;
    static constexpr uint32_t kCarved = 0x40000000u;
    // Bytes no record holds.
    static constexpr size_t kLongest = kCarved - 64;

    // An empty text with no allocator yet, for the reader to put a carved record into.
    JsonDomText(std::nullptr_t, unsigned) noexcept : mWord(1) {}

    static bool IsTag(uintptr_t word) { return (word & 1u) != 0; }
    static uintptr_t Tag(Zazi::Allocator::ICoreAllocator* allocator) {
        return reinterpret_cast<uintptr_t>(allocator) | 1u;
    }
    static Zazi::Allocator::ICoreAllocator* AsAllocator(uintptr_t word) {
        return reinterpret_cast<Zazi::Allocator::ICoreAllocator*>(word & ~uintptr_t{1});
    }
    static Record* AsRecord(uintptr_t word) { return reinterpret_cast<Record*>(word); }
    static Record* NewRecord(Zazi::Allocator::ICoreAllocator* allocator, size_t capacity);
    static Zazi::Allocator::ICoreAllocator* AllocatorOf(const Record* record) {
        if (record->mCapacity & kCarved) return CarvedAllocator(record);
        return reinterpret_cast<Zazi::Allocator::ICoreAllocator* const*>(record)[-1];
    }
    static Zazi::Allocator::ICoreAllocator* CarvedAllocator(const Record* record);
    // A carved record stays with its zone until the release.
    static void ReleaseRecord(Record* record) {
        if (!(record->mCapacity & kCarved)) AllocatorOf(record)->Free(reinterpret_cast<char*>(record) - sizeof(void*), 0);
    }
    // Room for length bytes in a record of this text's own, the first keep bytes kept.
    char* Reserve(size_t length, size_t keep);

    uintptr_t mWord;
};

inline bool operator==(const JsonDomText& a, std::string_view b) { return std::string_view(a) == b; }
inline bool operator==(const JsonDomText& a, const char* b) { return std::string_view(a) == std::string_view(b); }
inline bool operator==(const JsonDomText& a, const JsonDomText& b) { return std::string_view(a) == std::string_view(b); }
inline bool operator!=(const JsonDomText& a, std::string_view b) { return !(a == b); }
inline bool operator!=(const JsonDomText& a, const char* b) { return !(a == b); }

} // namespace Zazi::Json
