#include "text/layout/FontSet.h"

#include <algorithm>
#include <cstring>

#include "runtime/ICoreAllocator.h"
#include "text/fonts/Font.h"
#include "text/service/TextLibrary.h"

namespace Zazi::Text {

FontSet::~FontSet() {
    Clear();
    FreeStorage();
}

FontSet::FontSet(const FontSet& other) : mAllocator(other.mAllocator) { Merge(other); }

FontSet& FontSet::operator=(const FontSet& other) {
    if (this != &other) {
        Clear();
        Merge(other);
    }
    return *this;
}

void FontSet::SetAllocator(Allocator::ICoreAllocator* allocator) {
    if (mData != mInline && allocator != mAllocator) {
        // Spilled storage goes back to the allocator it came from.
        Allocator::ICoreAllocator* a = mAllocator ? mAllocator : GetLibraryAllocator();
        Font** moved = static_cast<Font**>(
            (allocator ? allocator : GetLibraryAllocator())
                ->Alloc(uint32_t(sizeof(Font*)) * uint32_t(mCapacity), "ZaziText/FontSet", 0));
        if (!moved)
            return;
        std::memcpy(moved, mData, sizeof(Font*) * size_t(mSize));
        a->Free(mData);
        mData = moved;
    }
    mAllocator = allocator;
}

bool FontSet::Insert(Font* font) {
    if (!font)
        return false;
    Font** at = std::lower_bound(mData, mData + mSize, font);
    if (at != mData + mSize && *at == font)
        return false;
    const int32_t index = int32_t(at - mData);
    if (mSize == mCapacity) {
        Allocator::ICoreAllocator* a = mAllocator ? mAllocator : GetLibraryAllocator();
        const int32_t capacity = mCapacity * 2;
        Font** grown =
            static_cast<Font**>(a->Alloc(uint32_t(sizeof(Font*)) * uint32_t(capacity), "ZaziText/FontSet", 0));
        if (!grown)
            return false;
        std::memcpy(grown, mData, sizeof(Font*) * size_t(mSize));
        FreeStorage();
        mData = grown;
        mCapacity = capacity;
    }
    std::memmove(mData + index + 1, mData + index, sizeof(Font*) * size_t(mSize - index));
    mData[index] = font;
    ++mSize;
    font->AddRef();
    return true;
}

void FontSet::Merge(const FontSet& other) {
    for (Font* f : other)
        Insert(f);
}

bool FontSet::Contains(const Font* font) const {
    return std::binary_search(mData, mData + mSize, const_cast<Font*>(font));
}

void FontSet::Clear() {
    // Emptied before the releases: a font's last release may run arbitrary code.
    const int32_t size = mSize;
    mSize = 0;
    for (int32_t i = 0; i < size; ++i)
        mData[i]->Release();
}

void FontSet::FreeStorage() {
    if (mData != mInline) {
        Allocator::ICoreAllocator* a = mAllocator ? mAllocator : GetLibraryAllocator();
        a->Free(mData);
        mData = mInline;
        mCapacity = kInlineCount;
    }
}

}  // namespace Zazi::Text
