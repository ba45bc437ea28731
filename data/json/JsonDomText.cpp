/*
 * Manages the storage behind a text whose single word is either a tagged allocator or the address
 * of a record. Assigning and appending write in place when the record is writable and large
 * enough, and otherwise move to a fresh record from the text's own allocator. The old record is
 * released only once the new one holds the bytes, so a failed allocation leaves the text as it
 * was.
 */
#include "data/json/JsonDomText.h"

#include "data/json/JsonDomZone.h"

#include <cstring>
#include <new>

namespace Zazi::Json {

namespace {
const char kTextTag[] = "ZaziJSON/JsonDomText";
}

JsonDomText::Record* JsonDomText::NewRecord(Zazi::Allocator::ICoreAllocator* allocator, size_t capacity) {
    // The bound keeps the capacity clear of both flag bits in mCapacity and the sum below within
    // 32 bits. With 8-byte pointers, a capacity of 5 asks for 8 + 8 + 5 + 1 = 22 bytes. The bytes
    // are not yet terminated; callers write the zero.
    if (capacity >= kLongest) throw std::bad_alloc();
    void* block = allocator->Alloc(static_cast<uint32_t>(sizeof(void*) + sizeof(Record) + capacity + 1), kTextTag, 0);
    if (!block) throw std::bad_alloc();
    *static_cast<Zazi::Allocator::ICoreAllocator**>(block) = allocator;
    auto* record = reinterpret_cast<Record*>(static_cast<char*>(block) + sizeof(void*));
    record->mSize = 0;
    record->mCapacity = static_cast<uint32_t>(capacity);
    return record;
}

Zazi::Allocator::ICoreAllocator* JsonDomText::CarvedAllocator(const Record* record) {
    JsonDomZone* zone = JsonDomZone::Containing(record);
    return zone ? static_cast<Zazi::Allocator::ICoreAllocator*>(zone) : Zazi::Allocator::GetDefaultAllocator();
}

JsonDomText::JsonDomText(const char* text, size_t length, Zazi::Allocator::ICoreAllocator* allocator)
    : JsonDomText(allocator) {
    assign(text, length);
}

JsonDomText::JsonDomText(const JsonDomText& other) : JsonDomText(JsonDomZone::Outside(other.get_allocator())) {
    assign(other.data(), other.size());
}

JsonDomText& JsonDomText::operator=(JsonDomText&& other) {
    if (this == &other) return *this;
    if (IsTag(other.mWord) || other.get_allocator() != get_allocator()) {
        return assign(other.data(), other.size());
    }
    if (!IsTag(mWord)) ReleaseRecord(AsRecord(mWord));
    mWord = other.mWord;
    // The source gets the shared allocator back as its tag; keeping the record's address would
    // have both texts release it.
    other.mWord = Tag(AllocatorOf(AsRecord(mWord)));
    return *this;
}

void JsonDomText::clear() {
    if (IsTag(mWord)) return;
    Record* record = AsRecord(mWord);
    // A shared record is read-only, so not even its size may be set to 0. The text falls back to
    // its bare allocator, read before the release can free the record.
    if (record->mCapacity & kShared) {
        mWord = Tag(AllocatorOf(record));
        ReleaseRecord(record);
        return;
    }
    record->mSize = 0;
    record->Bytes()[0] = '\0';
}

char* JsonDomText::Reserve(size_t length, size_t keep) {
    Record* record = IsTag(mWord) ? nullptr : AsRecord(mWord);
    if (record && record->Writable(length)) return record->Bytes();
    size_t capacity = length;
    // Appending grows by doubling, so a text built a byte at a time is copied a bounded number
    // of times.
    if (record && keep != 0 && !(record->mCapacity & kShared) && capacity < 2u * record->Capacity()) {
        // A full record of 8 bytes that needs 9 gets 16; one that needs 20 gets exactly 20.
        capacity = 2u * record->Capacity();
    }
    Record* fresh = NewRecord(get_allocator(), capacity);
    if (keep != 0) std::memcpy(fresh->Bytes(), record->Bytes(), keep);
    fresh->mSize = static_cast<uint32_t>(keep);
    if (record) ReleaseRecord(record);
    mWord = reinterpret_cast<uintptr_t>(fresh);
    return fresh->Bytes();
}

JsonDomText& JsonDomText::assign(const char* text, size_t length) {
    if (length == 0) {
        clear();
        return *this;
    }
    Record* record = IsTag(mWord) ? nullptr : AsRecord(mWord);
    if (record && record->Writable(length)) {
        // The source may overlap this same record, which memcpy does not allow.
        std::memmove(record->Bytes(), text, length);
    } else {
        // A fresh record first: the bytes may lie in the old one.
        Record* fresh = NewRecord(get_allocator(), length);
        std::memcpy(fresh->Bytes(), text, length);
        if (record) ReleaseRecord(record);
        mWord = reinterpret_cast<uintptr_t>(fresh);
        record = fresh;
    }
    record->mSize = static_cast<uint32_t>(length);
    record->Bytes()[length] = '\0';
    return *this;
}

JsonDomText& JsonDomText::assign(const char* text) { return assign(text ? text : "", text ? std::strlen(text) : 0); }

JsonDomText& JsonDomText::append(const char* text, size_t length) {
    if (length == 0) return *this;
    const size_t old = size();
    if (length > SIZE_MAX / 2 - old) throw std::bad_alloc();
    // The bytes may lie inside this text, whose record may move.
    const char* const own = data();
    if (text >= own && text < own + old) {
        // Reserve may release the record that text points into, but it keeps the old bytes, so the
        // offset still finds them in the new one.
        const size_t offset = static_cast<size_t>(text - own);
        char* bytes = Reserve(old + length, old);
        std::memmove(bytes + old, bytes + offset, length);
    } else {
        char* bytes = Reserve(old + length, old);
        std::memcpy(bytes + old, text, length);
    }
    Record* record = AsRecord(mWord);
    record->mSize = static_cast<uint32_t>(old + length);
    record->Bytes()[old + length] = '\0';
    return *this;
}

} // namespace Zazi::Json
