/*
 * Looks up members and array elements in a JSON tree and converts them to plain values, falling
 * back to the caller's default or a shared null node. The getters first find a node by key or
 * index, then test its kind before casting it to the matching node type, so a mismatch never
 * reaches the cast. Results that are references or text point into the caller's tree, or are the
 * shared node or the caller's own default.
 */
#include "palo/scene/JsonValueHelper.h"

#include "data/json/JsonDomNode.h"
#include "runtime/ICoreAllocator.h"


namespace palostudio {

namespace {

using Zazi::Json::JsonDomNode;

// Handed out for every absent member and element; callers only read it. Made once, never freed,
// so a reference taken from it stays good until the program ends.
const JsonDomNode& SharedEmptyJsonValue() {
    static const JsonDomNode* const empty = new Zazi::Json::JsonDomNull(Zazi::Allocator::GetDefaultAllocator());
    return *empty;
}

// The member's node, or null when the root has no member of that name (or the member carries no
// node, which only a tree built by hand can hold).
const JsonDomNode* FindJsonMember(const JsonDomNode& root, const char* key) {
    if (root.mKind != JsonDomNode::kKindObject || !key) return nullptr;
    const auto& object = static_cast<const Zazi::Json::JsonDomObject&>(root);
    const auto found = object.FindMember(key, 1);
    if (found == object.mMembers.end()) return nullptr;
    return found->mNode;
}

// The member when it is there and not null: what every typed getter goes on to read.
const JsonDomNode* JsonMemberWithValue(const JsonDomNode& root, const char* key) {
    const JsonDomNode* member = FindJsonMember(root, key);
    if (!member || member->mKind == JsonDomNode::kKindNull) return nullptr;
    return member;
}

// The check has already proved that the value is an array, which makes the cast valid, and that
// the element is not a null pointer.
const JsonDomNode* JsonElementOrNull(const JsonDomNode& array, int32_t index) {
    if (!JsonValueHelper::checkArrayIndex(&array, index)) return nullptr;
    return static_cast<const Zazi::Json::JsonDomArray&>(array).mElements[static_cast<size_t>(index)];
}

// Leaves out untouched when the value is no number.
bool JsonNumberAsFloat(const JsonDomNode& value, float& out) {
    if (value.mKind == JsonDomNode::kKindDouble) {
        out = static_cast<float>(static_cast<const Zazi::Json::JsonDomDouble&>(value).mValue);
        return true;
    }
    if (value.mKind == JsonDomNode::kKindInteger) {
        // Through double, as every integer width is read: 2^32 stays 2^32.
        out = static_cast<float>(static_cast<double>(static_cast<const Zazi::Json::JsonDomInteger&>(value).mValue));
        return true;
    }
    return false;
}

// The pointer belongs to the node, so it is good only while that node lives unchanged.
const char* JsonTextOrNull(const JsonDomNode& value) {
    if (value.mKind != JsonDomNode::kKindString) return nullptr;
    return static_cast<const Zazi::Json::JsonDomString&>(value).mValue.c_str();
}

} // namespace

JsonValueHelper* JsonValueHelper::getInstance() {
    static JsonValueHelper* const instance = new JsonValueHelper();
    return instance;
}

bool JsonValueHelper::checkArrayIndex(const Zazi::Json::JsonDomNode* value, int32_t index) {
    // Negative indexes must go before the conversion to size_t below, where -1 would turn into a
    // huge number.
    if (!value || value->mKind == Zazi::Json::JsonDomNode::kKindNull || index < 0) return false;
    if (value->mKind != Zazi::Json::JsonDomNode::kKindArray) return false;
    const auto& elements = static_cast<const Zazi::Json::JsonDomArray*>(value)->mElements;
    // An empty slot in the array counts as no element, so callers may use the result without a
    // null test.
    return static_cast<size_t>(index) < elements.size() && elements[static_cast<size_t>(index)];
}

// A member that is present but null comes back as its own node. Both cases read as null, so
// lookups can be chained without checks in between.
const JsonDomNode& JsonValueHelper::getSubDictionary(const JsonDomNode& root, const char* key) const {
    const JsonDomNode* member = FindJsonMember(root, key);
    return member ? *member : SharedEmptyJsonValue();
}

const JsonDomNode& JsonValueHelper::getArrayItem(const JsonDomNode& root, const char* key, int32_t index) const {
    // An absent member arrives as the shared null node, which fails the array check and so comes
    // out as that same node again.
    return getArrayElement(getSubDictionary(root, key), index);
}

const JsonDomNode& JsonValueHelper::getObjectFromArray(const JsonDomNode& root, const char* key,
                                                       int32_t index) const {
    return getArrayItem(root, key, index);
}

const JsonDomNode& JsonValueHelper::getArrayElement(const JsonDomNode& array, int32_t index) const {
    const JsonDomNode* element = JsonElementOrNull(array, index);
    return element ? *element : SharedEmptyJsonValue();
}

int32_t JsonValueHelper::getIntValue(const JsonDomNode& root, const char* key, int32_t def) const {
    const JsonDomNode* member = JsonMemberWithValue(root, key);
    // Only the integer kind passes: a member parsed as a double gives def and is not truncated.
    if (!member || member->mKind != JsonDomNode::kKindInteger) return def;
    // The low 32 bits: 4294967295 reads as -1.
    const auto bits = static_cast<uint64_t>(static_cast<const Zazi::Json::JsonDomInteger*>(member)->mValue);
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

float JsonValueHelper::getFloatValue(const JsonDomNode& root, const char* key, float def) const {
    const JsonDomNode* member = JsonMemberWithValue(root, key);
    float value = def;
    if (member && JsonNumberAsFloat(*member, value)) return value;
    return def;
}

// The default covers only an absent or null member. With def true, a member holding the number 1
// still gives false.
bool JsonValueHelper::getBoolValue(const JsonDomNode& root, const char* key, bool def) const {
    const JsonDomNode* member = JsonMemberWithValue(root, key);
    if (!member) return def;
    return member->mKind == JsonDomNode::kKindBool && static_cast<const Zazi::Json::JsonDomBool*>(member)->mValue;
}

const char* JsonValueHelper::getStringValue(const JsonDomNode& root, const char* key, const char* def) const {
    const JsonDomNode* member = JsonMemberWithValue(root, key);
    const char* text = member ? JsonTextOrNull(*member) : nullptr;
    // An empty string in the document is returned as it is, since its pointer is not null; def
    // does not replace it.
    return text ? text : def;
}

// An empty array gives 0, not def, so a negative default can tell a missing array from an empty
// one.
int32_t JsonValueHelper::getArrayCount(const JsonDomNode& root, const char* key, int32_t def) const {
    const JsonDomNode* member = JsonMemberWithValue(root, key);
    if (!member || member->mKind != JsonDomNode::kKindArray) return def;
    return static_cast<int32_t>(static_cast<const Zazi::Json::JsonDomArray*>(member)->mElements.size());
}

float JsonValueHelper::getFloatFromArray(const JsonDomNode& root, const char* key, int32_t index, float def) const {
    // A missing member, a member that is no array and an index out of range all end as a null
    // element here, and a null or non-number element fails the conversion, so each of them gives
    // def.
    const JsonDomNode* element = JsonElementOrNull(getSubDictionary(root, key), index);
    float value = def;
    if (element && JsonNumberAsFloat(*element, value)) return value;
    return def;
}

const char* JsonValueHelper::getStringFromArray(const JsonDomNode& root, const char* key, int32_t index,
                                                const char* def) const {
    const JsonDomNode* element = JsonElementOrNull(getSubDictionary(root, key), index);
    // Numbers are not turned into text: an element of any kind but string gives def.
    const char* text = element ? JsonTextOrNull(*element) : nullptr;
    return text ? text : def;
}

bool JsonValueHelper::hasMember(const JsonDomNode& root, const char* key) const {
    return FindJsonMember(root, key) != nullptr;
}

// Applied to a result of getSubDictionary or getArrayElement, this is false both for something
// absent and for an explicit null.
bool JsonValueHelper::hasValue(const JsonDomNode& value) const { return value.mKind != JsonDomNode::kKindNull; }

} // namespace palostudio
