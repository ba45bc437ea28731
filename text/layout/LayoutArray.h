#pragma once
// The growable arrays of the typesetter and the glyph mesh: plain values over an allocator,
// emptied without giving their memory back, so that a layout rebuilt every frame settles
// and then allocates nothing.
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "runtime/ICoreAllocator.h"

namespace Zazi::Text {

Allocator::ICoreAllocator* GetLibraryAllocator();

template <typename T>
class LayoutArray {
    static_assert(std::is_trivially_copyable_v<T>, "layout arrays hold plain values");

public:
    explicit LayoutArray(const char* name = "ZaziText/Array") : mName(name) {}
    ~LayoutArray() { Free(); }
    LayoutArray(const LayoutArray&) = delete;
    LayoutArray& operator=(const LayoutArray&) = delete;

    // Moving to another allocator returns the memory to the old one first.
    void SetAllocator(Allocator::ICoreAllocator* allocator) {
        if (allocator == mAllocator)
            return;
        Free();
        mAllocator = allocator;
    }
    Allocator::ICoreAllocator* GetAllocator() const { return mAllocator; }

    // False when the memory could not be had; the array is then unchanged.
    bool Reserve(int32_t capacity) {
        if (capacity <= mCapacity)
            return true;
        Allocator::ICoreAllocator* a = Owner();
        T* grown = static_cast<T*>(a->Alloc(uint32_t(sizeof(T)) * uint32_t(capacity), mName, 0,
                                            uint32_t(alignof(T) < 8 ? 8 : alignof(T)), 0));
        if (!grown)
            return false;
        if (mSize)
            std::memcpy(static_cast<void*>(grown), mData, sizeof(T) * size_t(mSize));
        if (mData)
            a->Free(mData);
        mData = grown;
        mCapacity = capacity;
        return true;
    }
    bool Resize(int32_t size) {
        if (size > mCapacity && !Reserve(Grown(size)))
            return false;
        mSize = size < 0 ? 0 : size;
        return true;
    }
    bool PushBack(const T& value) {
        if (mSize == mCapacity && !Reserve(Grown(mSize + 1)))
            return false;
        mData[mSize++] = value;
        return true;
    }
    // Opens count copies of value at index (0 <= index <= size).
    bool Insert(int32_t index, int32_t count, const T& value) {
        if (count <= 0)
            return true;
        if (mSize + count > mCapacity && !Reserve(Grown(mSize + count)))
            return false;
        std::memmove(static_cast<void*>(mData + index + count), mData + index,
                     sizeof(T) * size_t(mSize - index));
        for (int32_t i = 0; i < count; ++i)
            mData[index + i] = value;
        mSize += count;
        return true;
    }
    // Closes count elements at index (0 <= index, index + count <= size).
    void Erase(int32_t index, int32_t count) {
        if (count <= 0 || index < 0 || index + count > mSize)
            return;
        std::memmove(static_cast<void*>(mData + index), mData + index + count,
                     sizeof(T) * size_t(mSize - index - count));
        mSize -= count;
    }
    bool Append(const T* values, int32_t count) {
        if (count <= 0)
            return true;
        if (mSize + count > mCapacity && !Reserve(Grown(mSize + count)))
            return false;
        std::memcpy(static_cast<void*>(mData + mSize), values, sizeof(T) * size_t(count));
        mSize += count;
        return true;
    }
    void Truncate(int32_t size) {
        if (size >= 0 && size < mSize)
            mSize = size;
    }
    void Clear() { mSize = 0; }
    // Trades contents (and the allocator that owns them) with the other array.
    void Swap(LayoutArray& other) {
        std::swap(mAllocator, other.mAllocator);
        std::swap(mData, other.mData);
        std::swap(mSize, other.mSize);
        std::swap(mCapacity, other.mCapacity);
    }
    void Free() {
        if (mData)
            Owner()->Free(mData);
        mData = nullptr;
        mSize = mCapacity = 0;
    }

    int32_t Size() const { return mSize; }
    int32_t Capacity() const { return mCapacity; }
    bool Empty() const { return mSize == 0; }
    T* Data() { return mData; }
    const T* Data() const { return mData; }
    T& operator[](int32_t i) { return mData[i]; }
    const T& operator[](int32_t i) const { return mData[i]; }
    T& Back() { return mData[mSize - 1]; }
    T* begin() { return mData; }
    T* end() { return mData + mSize; }
    const T* begin() const { return mData; }
    const T* end() const { return mData + mSize; }

private:
    Allocator::ICoreAllocator* Owner() {
        if (!mAllocator)
            mAllocator = GetLibraryAllocator();
        return mAllocator;
    }
    int32_t Grown(int32_t needed) const {
        int32_t capacity = mCapacity < 16 ? 16 : mCapacity * 2;
        return capacity < needed ? needed : capacity;
    }

    const char* mName;
    Allocator::ICoreAllocator* mAllocator = nullptr;
    T* mData = nullptr;
    int32_t mSize = 0;
    int32_t mCapacity = 0;
};

}  // namespace Zazi::Text
