#include "data/json/JsonDomNode.h"

#include "data/json/IJsonDomReaderCallback.h"
#include "data/json/JsonDomDocument.h"
#include "runtime/ICoreAllocator.h"

#include <cstring>
#include <new>
#include <utility>

namespace Zazi::Json {

// The container allocator throws std::bad_alloc when its heap is out. Copies catch it where it
// can arise and give the null result (or the kind-0 mark) that callers of Clone check.

namespace {

const char kIntegerTag[] = "ZaziJSON/JsonDomInteger";
const char kDoubleTag[] = "ZaziJSON/JsonDomDouble";
const char kBoolTag[] = "ZaziJSON/JsonDomBool";
const char kStringTag[] = "ZaziJSON/JsonDomString";
const char kNullTag[] = "ZaziJSON/JsonDomNull";
const char kDocumentTag[] = "ZaziJSON/JsonDomDocument";
const char kObjectTag[] = "ZaziJSON/JsonDomObject";
const char kArrayTag[] = "ZaziJSON/JsonDomArray";

template <typename T>
JsonDomNode* MakeNode(Zazi::Allocator::ICoreAllocator* allocator, const char* allocationTag) {
    static_assert(sizeof(T) % 8 == 0);
    void* block = allocator->Alloc(static_cast<uint32_t>(sizeof(T)), allocationTag, 0);
    if (!block) return nullptr;
    return ::new (block) T(allocator);
}

// A number, flag or null holds nothing that tells its allocator, so the allocator goes in the
// word in front of it.
template <typename T>
T* MakeHeadedNode(Zazi::Allocator::ICoreAllocator* allocator, const char* allocationTag) {
    static_assert(sizeof(T) % 8 == 0);
    void* block = allocator->Alloc(static_cast<uint32_t>(sizeof(T) + sizeof(void*)), allocationTag, 0);
    if (!block) return nullptr;
    *static_cast<Zazi::Allocator::ICoreAllocator**>(block) = allocator;
    return ::new (static_cast<char*>(block) + sizeof(void*)) T(allocator);
}

inline unsigned char LowerAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool NamesMatch(const JsonDomText& memberName, const char* name, size_t nameLength, int32_t caseSensitive) {
    if (memberName.size() != nameLength) return false;
    const char* own = memberName.data();
    if (caseSensitive == 1) return std::memcmp(own, name, nameLength) == 0;
    for (size_t i = 0; i < nameLength; ++i) {
        if (LowerAscii(static_cast<unsigned char>(own[i])) != LowerAscii(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

// Reads a path component as a number the way the C library's decimal conversion does: leading
// white space, an optional sign, then digits up to the first byte that is none. A component
// without digits reads as 0. Values beyond the range of a list come out as -1.
int64_t ReadIndex(const char* text, const char* end) {
    const char* p = text;
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    int64_t value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > 0xFFFFFFFFll) return -1;
    }
    return negative && value != 0 ? -1 : value;
}

} // namespace

// ---- JsonDomNode ----

Zazi::Allocator::ICoreAllocator* JsonDomNode::OwnAllocator() const {
    switch (mClass) {
    case kKindString: return static_cast<const JsonDomString*>(this)->mValue.get_allocator();
    case kKindObject: return static_cast<const JsonDomObject*>(this)->mMembers.get_allocator();
    case kKindArray:
    case kKindDocument: return static_cast<const JsonDomArray*>(this)->mElements.get_allocator();
    default: break;
    }
    if (mStorage == kStorageHeaded) return reinterpret_cast<Zazi::Allocator::ICoreAllocator* const*>(this)[-1];
    if (mStorage == kStorageCarved) {
        if (JsonDomZone* zone = JsonDomZone::Containing(this)) return zone;
    }
    return Zazi::Allocator::GetDefaultAllocator();
}

JsonDomNode* JsonDomNode::CreateNode(int32_t kind) {
    // A node made for a tree carved from a zone is free-standing. It is most likely meant for
    // that tree, which from then on has to be taken down node by node.
    Zazi::Allocator::ICoreAllocator* allocator = OwnAllocator();
    if (JsonDomZone* zone = JsonDomZone::Of(allocator)) {
        zone->MarkMixed();
        allocator = zone->GetBacking();
    }
    JsonDomNode* headed = nullptr;
    switch (kind) {
    case kKindInteger: headed = MakeHeadedNode<JsonDomInteger>(allocator, kIntegerTag); break;
    case kKindDouble: headed = MakeHeadedNode<JsonDomDouble>(allocator, kDoubleTag); break;
    case kKindBool: headed = MakeHeadedNode<JsonDomBool>(allocator, kBoolTag); break;
    case kKindNull: headed = MakeHeadedNode<JsonDomNull>(allocator, kNullTag); break;
    default: break;
    }
    if (headed) {
        headed->mStorage = kStorageHeaded;
        return headed;
    }
    switch (kind) {
    case kKindString: return MakeNode<JsonDomString>(allocator, kStringTag);
    case kKindDocument: return MakeNode<JsonDomDocument>(allocator, kDocumentTag);
    case kKindObject: return MakeNode<JsonDomObject>(allocator, kObjectTag);
    case kKindArray: return MakeNode<JsonDomArray>(allocator, kArrayTag);
    default: return nullptr;
    }
}

JsonDomNode* JsonDomNode::CloneHead() {
    JsonDomNode* copy = CreateNode(mKind);
    if (!copy) return nullptr;
    copy->mKind = mKind;
    return copy;
}

JsonDomNode* JsonDomNode::Clone() {
    switch (mClass) {
    case kKindInteger: return static_cast<JsonDomInteger*>(this)->JsonDomInteger::Clone();
    case kKindDouble: return static_cast<JsonDomDouble*>(this)->JsonDomDouble::Clone();
    case kKindBool: return static_cast<JsonDomBool*>(this)->JsonDomBool::Clone();
    case kKindString: return static_cast<JsonDomString*>(this)->JsonDomString::Clone();
    case kKindObject: return static_cast<JsonDomObject*>(this)->JsonDomObject::Clone();
    case kKindArray:
    case kKindDocument: return static_cast<JsonDomArray*>(this)->JsonDomArray::Clone();
    default: return CloneHead();
    }
}

void JsonDomNode::Clear() {
    switch (mClass) {
    case kKindString: static_cast<JsonDomString*>(this)->JsonDomString::Clear(); break;
    case kKindObject: static_cast<JsonDomObject*>(this)->JsonDomObject::Clear(); break;
    case kKindArray: static_cast<JsonDomArray*>(this)->JsonDomArray::Clear(); break;
    case kKindDocument: static_cast<JsonDomDocument*>(this)->JsonDomDocument::Clear(); break;
    default: break;
    }
}

int32_t JsonDomNode::Iterate(IJsonDomReaderCallback* callback) {
    switch (mClass) {
    case kKindInteger: return static_cast<JsonDomInteger*>(this)->JsonDomInteger::Iterate(callback);
    case kKindDouble: return static_cast<JsonDomDouble*>(this)->JsonDomDouble::Iterate(callback);
    case kKindBool: return static_cast<JsonDomBool*>(this)->JsonDomBool::Iterate(callback);
    case kKindString: return static_cast<JsonDomString*>(this)->JsonDomString::Iterate(callback);
    case kKindNull: return static_cast<JsonDomNull*>(this)->JsonDomNull::Iterate(callback);
    case kKindObject: return static_cast<JsonDomObject*>(this)->JsonDomObject::Iterate(callback);
    case kKindArray: return static_cast<JsonDomArray*>(this)->JsonDomArray::Iterate(callback);
    case kKindDocument: return static_cast<JsonDomDocument*>(this)->JsonDomDocument::Iterate(callback);
    default: return 1;
    }
}

void JsonDomNode::DestroyNode(JsonDomNode* node) {
    if (!node) return;
    // The allocator may live in what the node holds, so it has to be fetched before the node
    // goes. A node carved from a zone stays in the zone, which keeps its bytes until the release.
    const uint8_t storage = node->mStorage;
    Zazi::Allocator::ICoreAllocator* allocator = storage == kStorageCarved ? nullptr : node->OwnAllocator();
    switch (node->mClass) {
    case kKindString: static_cast<JsonDomString*>(node)->~JsonDomString(); break;
    case kKindObject: static_cast<JsonDomObject*>(node)->~JsonDomObject(); break;
    case kKindArray: static_cast<JsonDomArray*>(node)->~JsonDomArray(); break;
    case kKindDocument: static_cast<JsonDomDocument*>(node)->~JsonDomDocument(); break;
    default: node->~JsonDomNode(); break; // the rest hold nothing to give back
    }
    if (storage == kStorageHeaded) {
        allocator->Free(reinterpret_cast<char*>(node) - sizeof(void*), 0);
    } else if (storage != kStorageCarved) {
        allocator->Free(node, 0);
    }
}

// ---- Scalars ----

JsonDomNode* JsonDomInteger::Clone() {
    JsonDomNode* copy = CloneHead();
    if (copy) static_cast<JsonDomInteger*>(copy)->mValue = mValue;
    return copy;
}

int32_t JsonDomInteger::Iterate(IJsonDomReaderCallback* callback) {
    return callback->IntegerValue(this, mValue, "", 0);
}

JsonDomNode* JsonDomDouble::Clone() {
    JsonDomNode* copy = CloneHead();
    if (copy) static_cast<JsonDomDouble*>(copy)->mValue = mValue;
    return copy;
}

int32_t JsonDomDouble::Iterate(IJsonDomReaderCallback* callback) {
    return callback->DoubleValue(this, mValue, "", 0);
}

JsonDomNode* JsonDomBool::Clone() {
    JsonDomNode* copy = CloneHead();
    if (copy) static_cast<JsonDomBool*>(copy)->mValue = mValue;
    return copy;
}

int32_t JsonDomBool::Iterate(IJsonDomReaderCallback* callback) {
    return callback->BoolValue(this, mValue, "", 0);
}

JsonDomNode* JsonDomString::Clone() {
    JsonDomNode* copy = CloneHead();
    if (!copy) return nullptr;
    auto* text = static_cast<JsonDomString*>(copy);
    try {
        text->mValue = mValue;
    } catch (const std::bad_alloc&) {
        text->mValue.clear();
    }
    // A text that could not be copied whole is no copy.
    if (text->mValue.size() != mValue.size()) {
        DestroyNode(copy);
        return nullptr;
    }
    return copy;
}

void JsonDomString::Clear() { mValue.clear(); }

int32_t JsonDomString::Iterate(IJsonDomReaderCallback* callback) {
    return callback->StringValue(this, mValue.data(), mValue.size(), "", 0);
}

int32_t JsonDomNull::Iterate(IJsonDomReaderCallback* callback) { return callback->NullValue(this); }

// ---- Member entries ----

JsonDomObjectValue::JsonDomObjectValue(Zazi::Allocator::ICoreAllocator* allocator, uint32_t) : mName(allocator) {}

JsonDomObjectValue::JsonDomObjectValue(const char* name, size_t nameLength,
                                       Zazi::Allocator::ICoreAllocator* allocator, uint32_t)
    : mName(name, nameLength, allocator) {}

JsonDomObjectValue::JsonDomObjectValue(const JsonDomObjectValue& other)
    : mName(JsonDomZone::Outside(other.mName.get_allocator())) {
    // Out of memory the entry ends up without a node, the mark of a failed copy.
    try {
        mName = other.mName;
    } catch (const std::bad_alloc&) {
        return;
    }
    mNode = other.mNode ? other.mNode->Clone() : nullptr;
}

JsonDomObjectValue::JsonDomObjectValue(JsonDomObjectValue&& other) noexcept
    : mName(std::move(other.mName)), mNode(other.mNode) {
    other.mNode = nullptr;
}

JsonDomObjectValue& JsonDomObjectValue::operator=(const JsonDomObjectValue& other) {
    if (this == &other) return *this;
    // Cloned before the own node goes, in case the source lies somewhere below it.
    JsonDomNode* copy = other.mNode ? other.mNode->Clone() : nullptr;
    JsonDomNode::DestroyNode(mNode);
    mNode = copy;
    try {
        mName = other.mName;
    } catch (const std::bad_alloc&) {
        // Out of memory the entry ends up without a node, the mark of a failed copy.
        mName.clear();
        JsonDomNode::DestroyNode(mNode);
        mNode = nullptr;
    }
    return *this;
}

JsonDomObjectValue& JsonDomObjectValue::operator=(JsonDomObjectValue&& other) noexcept {
    if (this == &other) return *this;
    // The names trade places: a move must not fail, and each text carries its own allocator.
    mName.swap(other.mName);
    other.mName.clear();
    JsonDomNode* node = other.mNode;
    other.mNode = nullptr;
    JsonDomNode::DestroyNode(mNode);
    mNode = node;
    return *this;
}

// The name goes with the entry, so only the node needs destroying; emptying the name first would
// only write to memory that is about to be let go.
JsonDomObjectValue::~JsonDomObjectValue() { JsonDomNode::DestroyNode(mNode); }

void JsonDomObjectValue::Reset() {
    mName.clear();
    JsonDomNode::DestroyNode(mNode);
    mNode = nullptr;
}

// ---- JsonDomObject ----

JsonDomObject::JsonDomObject(Zazi::Allocator::ICoreAllocator* allocator)
    : JsonDomNode(kKindObject), mMembers(allocator ? allocator : Zazi::Allocator::GetDefaultAllocator()) {}

JsonDomObject::~JsonDomObject() {
    // A large tree is taken down from memory long out of the caches. The member nodes are asked
    // for a few ahead of their turn, so that their loads overlap instead of following each other;
    // the entries themselves lie in one block, which the processor streams in.
    constexpr size_t kAhead = 4;
    const size_t count = mMembers.size();
    JsonDomObjectValue* const members = mMembers.data();
    for (size_t i = 0; i < count && i < kAhead; ++i) __builtin_prefetch(members[i].mNode);
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) __builtin_prefetch(members[i + kAhead].mNode);
        DestroyNode(members[i].mNode);
        members[i].mNode = nullptr;
    }
}

JsonDomNode* JsonDomObject::Clone() {
    JsonDomNode* copy = CloneHead();
    if (!copy) return nullptr;
    if (!static_cast<JsonDomObject*>(copy)->CopyMembers(*this)) {
        DestroyNode(copy);
        return nullptr;
    }
    return copy;
}

bool JsonDomObject::CopyMembers(const JsonDomObject& other) {
    // By index: copying an object into itself grows the very list being read. The names are
    // made with this object's allocator (outside any zone, as the node itself is).
    const size_t count = other.mMembers.size();
    Zazi::Allocator::ICoreAllocator* allocator = GetAllocator();
    for (size_t i = 0; i < count; ++i) {
        try {
            mMembers.emplace_back(allocator, 0u);
        } catch (const std::bad_alloc&) {
            return false;
        }
        JsonDomObjectValue& entry = mMembers.back();
        entry = other.mMembers[i];
        if (!entry.mNode) {
            mMembers.pop_back();
            return false;
        }
    }
    return true;
}

void JsonDomObject::Clear() { mMembers.clear(); }

int32_t JsonDomObject::Iterate(IJsonDomReaderCallback* callback) {
    if (callback->BeginObject(this) == 1) {
        // The size is read anew each time: a callback may add members.
        for (size_t i = 0; i < mMembers.size(); ++i) {
            // A member without a value only exists after a failed read; it has nothing to visit.
            if (!mMembers[i].mNode) continue;
            if (callback->BeginObjectValue(this, mMembers[i].mName.data(), mMembers[i].mName.size(), &mMembers[i]) != 1)
                break;
            if (mMembers[i].mNode->Iterate(callback) != 1) break;
            callback->EndObjectValue(this, &mMembers[i]);
        }
    }
    return callback->EndObject(this);
}

JsonDomObject::MemberList::iterator JsonDomObject::FindMember(const char* name, int32_t caseSensitive) {
    return FindMember(name, name ? std::strlen(name) : 0, caseSensitive);
}

JsonDomObject::MemberList::iterator JsonDomObject::FindMember(const char* name, size_t nameLength,
                                                              int32_t caseSensitive) {
    if (!name && nameLength != 0) return mMembers.end();
    for (auto it = mMembers.begin(); it != mMembers.end(); ++it) {
        if (NamesMatch(it->mName, name, nameLength, caseSensitive)) return it;
    }
    return mMembers.end();
}

JsonDomObject::MemberList::const_iterator JsonDomObject::FindMember(const char* name, int32_t caseSensitive) const {
    return const_cast<JsonDomObject*>(this)->FindMember(name, caseSensitive);
}

JsonDomObject::MemberList::const_iterator JsonDomObject::FindMember(const char* name, size_t nameLength,
                                                                    int32_t caseSensitive) const {
    return const_cast<JsonDomObject*>(this)->FindMember(name, nameLength, caseSensitive);
}

// ---- JsonDomArray ----

JsonDomArray::JsonDomArray(Zazi::Allocator::ICoreAllocator* allocator) : JsonDomArray(kKindArray, allocator) {}

JsonDomArray::JsonDomArray(int32_t kind, Zazi::Allocator::ICoreAllocator* allocator)
    : JsonDomNode(kind), mElements(allocator ? allocator : Zazi::Allocator::GetDefaultAllocator()) {}

JsonDomArray::~JsonDomArray() {
    // As for an object's members: the elements are asked for a few ahead of their turn.
    constexpr size_t kAhead = 4;
    const size_t count = mElements.size();
    JsonDomNode* const* const elements = mElements.data();
    for (size_t i = 0; i < count && i < kAhead; ++i) __builtin_prefetch(elements[i]);
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) __builtin_prefetch(elements[i + kAhead]);
        DestroyNode(elements[i]);
    }
}

JsonDomArray& JsonDomArray::operator=(const JsonDomArray& other) {
    if (this == &other) return *this;
    // As the class this array was built as: a document also gives its zone back.
    JsonDomNode::Clear();
    mKind = other.mKind;
    if (!CopyElements(other)) mKind = kKindNone;
    return *this;
}

JsonDomNode* JsonDomArray::Clone() {
    JsonDomNode* copy = CloneHead();
    if (!copy) return nullptr;
    if (!static_cast<JsonDomArray*>(copy)->CopyElements(*this)) {
        DestroyNode(copy);
        return nullptr;
    }
    return copy;
}

bool JsonDomArray::CopyElements(const JsonDomArray& other) {
    const size_t count = other.mElements.size();
    for (size_t i = 0; i < count; ++i) {
        JsonDomNode* source = other.mElements[i];
        JsonDomNode* copy = source ? source->Clone() : nullptr;
        if (!copy) return false;
        try {
            mElements.push_back(copy);
        } catch (const std::bad_alloc&) {
            DestroyNode(copy);
            return false;
        }
    }
    return true;
}

void JsonDomArray::Clear() {
    for (JsonDomNode* element : mElements) DestroyNode(element);
    mElements.clear();
}

void JsonDomArray::IterateElements(IJsonDomReaderCallback* callback) {
    for (size_t i = 0; i < mElements.size(); ++i) {
        if (mElements[i] && mElements[i]->Iterate(callback) == 0) break;
    }
}

int32_t JsonDomArray::Iterate(IJsonDomReaderCallback* callback) {
    if (callback->BeginArray(this) == 1) IterateElements(callback);
    return callback->EndArray(this);
}

// ---- Paths ----

JsonDomNode* GetNodeByPath(JsonDomNode* node, const char* path) {
    if (!node || !path) return nullptr;
    if (node->mKind == JsonDomNode::kKindDocument) {
        JsonDomArray* document = node->AsJsonDomArray();
        node = document->mElements.empty() ? nullptr : document->mElements.front();
        if (!node) return nullptr;
    }
    if (path[0] != '/') return nullptr;
    if (path[1] == '\0') return node;

    const char* component = path + 1;
    for (;;) {
        const char* end = component;
        while (*end != '\0' && *end != '/') ++end;
        const size_t length = static_cast<size_t>(end - component);

        JsonDomNode* next = nullptr;
        if (node->mKind == JsonDomNode::kKindArray) {
            JsonDomArray* array = node->AsJsonDomArray();
            const int64_t index = ReadIndex(component, end);
            if (index < 0 || static_cast<uint64_t>(index) >= array->mElements.size()) return nullptr;
            next = array->mElements[static_cast<size_t>(index)];
        } else if (node->mKind == JsonDomNode::kKindObject) {
            JsonDomObject* object = node->AsJsonDomObject();
            if (length >= 2 && component[0] == '#' && component[1] >= '0' && component[1] <= '9') {
                const int64_t position = ReadIndex(component + 1, end);
                if (position < 0 || static_cast<uint64_t>(position) >= object->mMembers.size()) return nullptr;
                next = object->mMembers[static_cast<size_t>(position)].mNode;
            } else {
                auto it = object->FindMember(component, length, 1);
                if (it == object->mMembers.end()) return nullptr;
                next = it->mNode;
            }
        } else {
            return nullptr;
        }
        // A member read without its value leads nowhere.
        if (!next) return nullptr;

        if (*end != '/') return next;
        if (next->mKind != JsonDomNode::kKindObject && next->mKind != JsonDomNode::kKindArray) return nullptr;
        node = next;
        component = end + 1;
        if (*component == '\0') return node;
    }
}

} // namespace Zazi::Json
