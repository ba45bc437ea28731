#pragma once
// The member and element lists of document nodes: a growable array over an allocator, with the
// part of the standard vector's interface that callers use. Entries are relocated with their
// bytes when the list grows or closes a gap, which holds for what the lists carry (node pointers
// and member entries: a text word and a node pointer).
//
// A list whose allocator is a document's zone marks the zone mixed when anything is added to it,
// since what is added may come from elsewhere and must then be taken down on its own.
// Allocation failures throw std::bad_alloc, as the standard vector's would.
#include "data/json/JsonDomZone.h"
#include "runtime/ICoreAllocator.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>
#include <utility>

namespace Zazi::Json {

template <typename T>
class JsonDomList {
public:
    using value_type = T;
    using size_type = size_t;
    using difference_type = ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = T*;
    using const_iterator = const T*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    // A null allocator means the default one.
    explicit JsonDomList(Zazi::Allocator::ICoreAllocator* allocator = nullptr) noexcept
        : mAllocator(allocator ? allocator : Zazi::Allocator::GetDefaultAllocator()) {}
    JsonDomList(const JsonDomList&) = delete;
    JsonDomList& operator=(const JsonDomList&) = delete;
    JsonDomList(JsonDomList&& other) noexcept
        : mData(other.mData), mSize(other.mSize), mCapacity(other.mCapacity), mAllocator(other.mAllocator) {
        other.mData = nullptr;
        other.mSize = other.mCapacity = 0;
    }
    ~JsonDomList() {
        clear();
        if (mData) mAllocator->Free(mData, 0);
    }

    Zazi::Allocator::ICoreAllocator* get_allocator() const { return mAllocator; }

    iterator begin() { return mData; }
    iterator end() { return mData + mSize; }
    const_iterator begin() const { return mData; }
    const_iterator end() const { return mData + mSize; }
    const_iterator cbegin() const { return mData; }
    const_iterator cend() const { return mData + mSize; }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    size_t size() const { return mSize; }
    size_t capacity() const { return mCapacity; }
    bool empty() const { return mSize == 0; }
    T* data() { return mData; }
    const T* data() const { return mData; }
    T& operator[](size_t index) { return mData[index]; }
    const T& operator[](size_t index) const { return mData[index]; }
    T& at(size_t index) {
        if (index >= mSize) throw std::out_of_range("JsonDomList::at");
        return mData[index];
    }
    const T& at(size_t index) const { return const_cast<JsonDomList*>(this)->at(index); }
    T& front() { return mData[0]; }
    const T& front() const { return mData[0]; }
    T& back() { return mData[mSize - 1]; }
    const T& back() const { return mData[mSize - 1]; }

    void reserve(size_t count) {
        if (count > mCapacity) Relocate(count);
    }
    void shrink_to_fit() {
        if (mSize == 0 && mData) {
            mAllocator->Free(mData, 0);
            mData = nullptr;
            mCapacity = 0;
        } else if (mSize < mCapacity) {
            Relocate(mSize);
        }
    }

    template <typename... Args>
    T& emplace_back(Args&&... args) {
        NoteAddition();
        if (mSize == mCapacity) {
            // Built aside first: the arguments may refer to an entry that growing moves.
            T made(std::forward<Args>(args)...);
            Relocate(Grown());
            T* slot = ::new (static_cast<void*>(mData + mSize)) T(std::move(made));
            ++mSize;
            return *slot;
        }
        T* slot = ::new (static_cast<void*>(mData + mSize)) T(std::forward<Args>(args)...);
        ++mSize;
        return *slot;
    }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    void pop_back() {
        --mSize;
        mData[mSize].~T();
    }

    iterator insert(const_iterator position, const T& value) {
        const size_t index = static_cast<size_t>(position - mData);
        emplace_back(value);
        Rotate(index, mSize - 1);
        return mData + index;
    }
    template <typename Iterator>
    iterator insert(const_iterator position, Iterator first, Iterator last) {
        const size_t index = static_cast<size_t>(position - mData);
        const size_t count = static_cast<size_t>(std::distance(first, last));
        if (count == 0) return mData + index;
        NoteAddition();
        // Copies first, so that nothing is half inserted when a copy or the room cannot be had.
        JsonDomList made(mAllocator);
        made.reserve(count);
        for (; first != last; ++first) made.emplace_back(*first);
        if (mSize + count > mCapacity) Relocate(mSize + count > Grown() ? mSize + count : Grown());
        std::memmove(static_cast<void*>(mData + index + count), static_cast<const void*>(mData + index),
                     (mSize - index) * sizeof(T));
        std::memcpy(static_cast<void*>(mData + index), static_cast<const void*>(made.mData), count * sizeof(T));
        mSize += static_cast<uint32_t>(count);
        made.mSize = 0;
        return mData + index;
    }

    iterator erase(const_iterator position) { return erase(position, position + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        const size_t from = static_cast<size_t>(first - mData);
        const size_t to = static_cast<size_t>(last - mData);
        if (from == to) return mData + from;
        for (size_t i = from; i < to; ++i) mData[i].~T();
        std::memmove(static_cast<void*>(mData + from), static_cast<const void*>(mData + to), (mSize - to) * sizeof(T));
        mSize -= static_cast<uint32_t>(to - from);
        return mData + from;
    }

    void clear() {
        for (size_t i = mSize; i > 0; --i) mData[i - 1].~T();
        mSize = 0;
    }
    void resize(size_t count) {
        if (count < mSize) {
            erase(mData + count, mData + mSize);
            return;
        }
        if (count == mSize) return;
        NoteAddition();
        reserve(count);
        while (mSize < count) {
            ::new (static_cast<void*>(mData + mSize)) T();
            ++mSize;
        }
    }
    void swap(JsonDomList& other) noexcept {
        std::swap(mData, other.mData);
        std::swap(mSize, other.mSize);
        std::swap(mCapacity, other.mCapacity);
        std::swap(mAllocator, other.mAllocator);
    }

    // Takes count entries that already lie, constructed, in storage from this list's own
    // allocator, in place of an empty list without storage. For the document reader.
    void Adopt(T* data, size_t count) {
        mData = data;
        mSize = mCapacity = static_cast<uint32_t>(count);
    }

private:
    size_t Grown() const { return mCapacity == 0 ? 1 : 2u * mCapacity; }
    void NoteAddition() {
        if (JsonDomZone* zone = JsonDomZone::Of(mAllocator)) zone->MarkMixed();
    }
    void Relocate(size_t capacity) {
        if (capacity > UINT32_MAX / sizeof(T)) throw std::bad_alloc();
        T* data = nullptr;
        if (capacity != 0) {
            data = static_cast<T*>(mAllocator->Alloc(static_cast<uint32_t>(capacity * sizeof(T)), kListTag, 0));
            if (!data) throw std::bad_alloc();
            if (mSize) std::memcpy(static_cast<void*>(data), static_cast<const void*>(mData), mSize * sizeof(T));
        }
        if (mData) mAllocator->Free(mData, 0);
        mData = data;
        mCapacity = static_cast<uint32_t>(capacity);
    }
    // Moves the entry at from to index, shifting those between up by one.
    void Rotate(size_t index, size_t from) {
        if (index == from) return;
        alignas(T) unsigned char held[sizeof(T)];
        std::memcpy(held, static_cast<const void*>(mData + from), sizeof(T));
        std::memmove(static_cast<void*>(mData + index + 1), static_cast<const void*>(mData + index),
                     (from - index) * sizeof(T));
        std::memcpy(static_cast<void*>(mData + index), held, sizeof(T));
    }

    static constexpr const char* kListTag = "ZaziJSON/JsonDomList";

    T* mData = nullptr;
    uint32_t mSize = 0;
    uint32_t mCapacity = 0;
    Zazi::Allocator::ICoreAllocator* mAllocator;
};

} // namespace Zazi::Json
