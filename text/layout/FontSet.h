#pragma once
// An ordered set of fonts that holds one reference to each. Eight fonts fit inline, so the
// few fonts of an ordinary line never allocate.
#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::Text {

class Font;

class FontSet {
public:
    static constexpr int32_t kInlineCount = 8;

    explicit FontSet(Allocator::ICoreAllocator* allocator = nullptr) : mAllocator(allocator) {}
    ~FontSet();
    // Copies share the fonts, each copy holding its own references.
    FontSet(const FontSet& other);
    FontSet& operator=(const FontSet& other);

    void SetAllocator(Allocator::ICoreAllocator* allocator);
    // True when the font was not in the set (a reference is then taken).
    bool Insert(Font* font);
    void Merge(const FontSet& other);
    bool Contains(const Font* font) const;
    // Releases every reference.
    void Clear();

    int32_t Size() const { return mSize; }
    bool Empty() const { return mSize == 0; }
    Font* operator[](int32_t i) const { return mData[i]; }
    Font* const* begin() const { return mData; }
    Font* const* end() const { return mData + mSize; }

private:
    void FreeStorage();

    Allocator::ICoreAllocator* mAllocator;
    Font* mInline[kInlineCount] = {};
    Font** mData = mInline;
    int32_t mSize = 0;
    int32_t mCapacity = kInlineCount;
};

}  // namespace Zazi::Text
