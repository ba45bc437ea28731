/*
 * Turns a parsed JSON tree into a compact binary file: a header, then object descriptions, their
 * attributes, fixed-size nodes and a pool of texts, the part after the header optionally
 * compressed with zlib. BinaryJsonBytes runs an encoder in two steps: Encode walks the tree
 * breadth first through a queue and fills the tables, then Bytes lays them out. Tables refer to
 * each other by offsets and indexes, so entries are only appended and never moved. Any value the
 * format cannot hold makes the whole result an empty string.
 */
#include "BinaryJsonWriter.h"

#include "data/json/JsonDomNode.h"

#include <zlib.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

namespace AssetGen {

namespace {

using Zazi::Json::JsonDomNode;

// Bytes fills only the last 24 of these bytes, six 32-bit words from offset 64; the first 64 stay
// zero.
constexpr size_t kBinaryJsonHeaderSize = 88;
// A node stores its child count in one byte, which sets this limit.
constexpr size_t kBinaryJsonMaxChildren = 255;
// Nodes refer to a description by a signed 16-bit index in which -1 means none, so indexes have to
// stay within the positive range.
constexpr size_t kBinaryJsonMaxDescriptions = 32767;

// mName is an offset into the text pool and mFirstAttribute a byte offset into the attribute
// table, not an entry number.
struct BinaryJsonDescription {
    uint32_t mName;
    uint32_t mAttributeCount;
    uint32_t mFirstAttribute;
};

// One node, 16 bytes in the file. The meaning of the fields depends on the kind: mChildArray is
// the byte offset of the first child for objects and arrays, but a text offset for a scalar in an
// array.
struct BinaryJsonOutNode {
    int16_t mObjectIndex = -1;
    int16_t mAttributeIndex = -1;
    uint8_t mCount = 0;
    uint32_t mValue = 0;
    uint32_t mChildArray = 0;
};

// A node waiting to be written: its value, the key it sits under, and where it sits.
struct BinaryJsonPending {
    // Both pointers are borrowed, from the tree or from a literal, so the tree must stay alive and
    // unchanged until Encode returns.
    const JsonDomNode* mValue;
    const char* mKey;
    size_t mSlot;
    // For a scalar member, its parent's description and its position there; -1 elsewhere.
    int mParentDescription;
    int mMemberIndex;
};

// The attribute table stores these codes added to 'N': null is 'N', false 'O', true 'P', object
// 'Q', array 'R', string 'S' and number 'T'. True and false count as different types, so they also
// tell object shapes apart. A kind not listed gives -1, which Place refuses.
int BinaryJsonTypeCode(const JsonDomNode& value) {
    switch (value.mKind) {
    case JsonDomNode::kKindNull: return 0;
    case JsonDomNode::kKindBool: return static_cast<const Zazi::Json::JsonDomBool&>(value).mValue ? 2 : 1;
    case JsonDomNode::kKindObject: return 3;
    case JsonDomNode::kKindArray:
    case JsonDomNode::kKindDocument: return 4;
    case JsonDomNode::kKindString: return 5;
    case JsonDomNode::kKindInteger:
    case JsonDomNode::kKindDouble: return 6;
    default: return -1;
    }
}

// Good for one tree: the tables start empty and are not reset, and Bytes is meaningful only after
// Encode returned true.
class BinaryJsonEncoder {
public:
    bool Encode(const JsonDomNode& root);
    std::string Bytes(bool compressed) const;

private:
    bool Place(const BinaryJsonPending& pending, std::deque<BinaryJsonPending>& queue);
    bool ScalarText(const JsonDomNode& value, uint32_t& offset);
    // Members of an object, or elements of an array, as the next consecutive slots.
    uint32_t ReserveChildren(size_t count);
    bool Text(const std::string& text, uint32_t& offset);
    bool Description(const Zazi::Json::JsonDomObject& object, const char* name, int& index);

    std::string mTexts;
    std::map<std::string, uint32_t> mTextOffsets;
    std::vector<BinaryJsonDescription> mDescriptions;
    std::map<std::string, int> mDescriptionIndexes;
    std::vector<uint8_t> mAttributes;
    std::vector<BinaryJsonOutNode> mNodes;
};

// Returns the offset of a text in the pool and adds it on first use, so equal texts share one
// copy. Adding "", "a" and "bc" in turn gives offsets 0, 1 and 3, each text ending in a zero. A
// text with a zero inside is refused because that terminator would cut it short.
bool BinaryJsonEncoder::Text(const std::string& text, uint32_t& offset) {
    if (text.find('\0') != std::string::npos) return false;
    const auto found = mTextOffsets.find(text);
    if (found != mTextOffsets.end()) {
        offset = found->second;
        return true;
    }
    offset = static_cast<uint32_t>(mTexts.size());
    mTexts.append(text).push_back('\0');
    mTextOffsets.emplace(text, offset);
    return true;
}

bool BinaryJsonEncoder::ScalarText(const JsonDomNode& value, uint32_t& offset) {
    switch (value.mKind) {
    case JsonDomNode::kKindNull: return Text("", offset);
    case JsonDomNode::kKindBool: return Text(static_cast<const Zazi::Json::JsonDomBool&>(value).mValue ? "1" : "0", offset);
    case JsonDomNode::kKindString: {
        const auto& text = static_cast<const Zazi::Json::JsonDomString&>(value).mValue;
        return Text(std::string(text.data(), text.size()), offset);
    }
    case JsonDomNode::kKindInteger:
        return Text(std::to_string(static_cast<const Zazi::Json::JsonDomInteger&>(value).mValue), offset);
    case JsonDomNode::kKindDouble: {
        char digits[64];
        // to_chars writes the shortest digits that read back as the same double and ignores the
        // locale, so 0.1 becomes "0.1". A whole value such as 2.0 becomes "2", the same text as
        // the integer 2.
        const auto end = std::to_chars(digits, digits + sizeof(digits),
                                       static_cast<const Zazi::Json::JsonDomDouble&>(value).mValue);
        return Text(std::string(digits, end.ptr), offset);
    }
    default: return false;
    }
}

// Finds or creates the description of an object's shape: its name and the ordered names and types
// of its members. For {"a":1,"b":"x"} under "p" the lookup key is p, Ta, Sb, each ended by a zero.
// Values other than booleans play no part, and a different member order makes a different shape.
bool BinaryJsonEncoder::Description(const Zazi::Json::JsonDomObject& object, const char* name, int& index) {
    // The key names the description's whole content, so equal shapes share one.
    std::string key(name);
    key.push_back('\0');
    for (const auto& member : object.mMembers) {
        if (!member.mNode) return false;
        key.push_back(static_cast<char>('N' + BinaryJsonTypeCode(*member.mNode)));
        key.append(member.mName.data(), member.mName.size()).push_back('\0');
    }
    const auto found = mDescriptionIndexes.find(key);
    if (found != mDescriptionIndexes.end()) {
        index = found->second;
        return true;
    }
    // Tested only for a new shape; objects that reuse a known one still pass when the table is
    // full.
    if (mDescriptions.size() >= kBinaryJsonMaxDescriptions) return false;
    BinaryJsonDescription description{};
    if (!Text(name, description.mName)) return false;
    description.mAttributeCount = static_cast<uint32_t>(object.mMembers.size());
    description.mFirstAttribute = static_cast<uint32_t>(mAttributes.size());
    for (const auto& member : object.mMembers) {
        uint32_t memberName = 0;
        if (!Text(std::string(member.mName.data(), member.mName.size()), memberName)) return false;
        // Eight bytes per attribute: the type letter, three zero bytes, then the name's text
        // offset.
        uint8_t entry[8] = {static_cast<uint8_t>('N' + BinaryJsonTypeCode(*member.mNode))};
        std::memcpy(entry + 4, &memberName, 4);
        mAttributes.insert(mAttributes.end(), entry, entry + 8);
    }
    index = static_cast<int>(mDescriptions.size());
    mDescriptions.push_back(description);
    mDescriptionIndexes.emplace(key, index);
    return true;
}

// Returns a byte offset, not an index: with one node present the children start at 16, and callers
// divide by 16 to get slot 1. A count of zero adds nothing and returns the table's current end.
uint32_t BinaryJsonEncoder::ReserveChildren(size_t count) {
    const auto first = static_cast<uint32_t>(mNodes.size() * 16);
    mNodes.resize(mNodes.size() + count);
    return first;
}

// Writes one node and queues its children. The node is built in a local variable and stored at the
// end, because ReserveChildren resizes mNodes and would invalidate a reference into it.
bool BinaryJsonEncoder::Place(const BinaryJsonPending& pending, std::deque<BinaryJsonPending>& queue) {
    const JsonDomNode& value = *pending.mValue;
    const int type = BinaryJsonTypeCode(value);
    BinaryJsonOutNode node;
    if (type == 3) {
        const auto& object = static_cast<const Zazi::Json::JsonDomObject&>(value);
        if (object.mMembers.size() > kBinaryJsonMaxChildren) return false;
        int description = 0;
        if (!Description(object, pending.mParentDescription >= 0 ? pending.mKey : "", description)) return false;
        node.mObjectIndex = static_cast<int16_t>(description);
        node.mCount = static_cast<uint8_t>(object.mMembers.size());
        // An object member carries its key as its value text; any other object is named by its
        // description.
        if (!Text(pending.mParentDescription >= 0 ? pending.mKey : "", node.mValue)) return false;
        node.mChildArray = ReserveChildren(object.mMembers.size());
        for (size_t i = 0; i < object.mMembers.size(); ++i) {
            const auto& member = object.mMembers[i];
            // Description has already refused null members, so the queued pointer is valid.
            queue.push_back({member.mNode, member.mName.c_str(), node.mChildArray / 16 + i, description, static_cast<int>(i)});
        }
    } else if (type == 4) {
        const auto& elements = static_cast<const Zazi::Json::JsonDomArray&>(value).mElements;
        if (elements.size() > kBinaryJsonMaxChildren) return false;
        node.mCount = static_cast<uint8_t>(elements.size());
        if (!Text(pending.mKey, node.mValue)) return false;
        node.mChildArray = ReserveChildren(elements.size());
        for (size_t i = 0; i < elements.size(); ++i) {
            if (!elements[i]) return false;
            // The two -1 values mark an array element: a scalar then carries its own type, and an
            // object is described under an empty name.
            queue.push_back({elements[i], "", node.mChildArray / 16 + i, -1, -1});
        }
    } else if (type >= 0) {
        if (!ScalarText(value, node.mValue)) return false;
        if (pending.mParentDescription >= 0) {
            // A scalar member's type is not in the node; it is found in the attribute that these
            // two indexes select.
            node.mObjectIndex = static_cast<int16_t>(pending.mParentDescription);
            node.mAttributeIndex = static_cast<int16_t>(pending.mMemberIndex);
        } else {
            // An array element keeps its type in the count byte and its name in the child field.
            node.mAttributeIndex = 0;
            node.mCount = static_cast<uint8_t>(type);
            if (!Text(pending.mKey, node.mChildArray)) return false;
        }
    } else {
        return false;
    }
    mNodes[pending.mSlot] = node;
    return true;
}

// A document is replaced by its first value, which must be an object or an array.
// {"a":1,"b":[true]} gives four nodes: the root in slot 0, its members in 1 and 2, and the array's
// element in 3. The root's child offset is 16 and the array's is 48.
bool BinaryJsonEncoder::Encode(const JsonDomNode& root) {
    const JsonDomNode* top = &root;
    if (root.mKind == JsonDomNode::kKindDocument) {
        const auto& values = static_cast<const Zazi::Json::JsonDomArray&>(root).mElements;
        if (values.empty() || !values[0]) return false;
        top = values[0];
    }
    if (top->mKind != JsonDomNode::kKindObject && top->mKind != JsonDomNode::kKindArray) return false;
    uint32_t empty = 0;
    // Puts the empty text at offset 0, so a zero text offset always reads as an empty name or
    // value.
    Text("", empty);
    // Level by level, so that every node's children are reserved together.
    std::deque<BinaryJsonPending> queue;
    ReserveChildren(1);
    queue.push_back({top, "", 0, -1, -1});
    while (!queue.empty()) {
        const BinaryJsonPending pending = queue.front();
        queue.pop_front();
        if (!Place(pending, queue)) return false;
    }
    return true;
}

std::string BinaryJsonEncoder::Bytes(bool compressed) const {
    std::string body;
    for (const BinaryJsonDescription& description : mDescriptions) {
        // The file's order is count, name, first attribute, unlike the struct's, so the struct
        // cannot be copied as it is.
        const uint32_t words[3] = {description.mAttributeCount, description.mName, description.mFirstAttribute};
        body.append(reinterpret_cast<const char*>(words), sizeof(words));
    }
    // The area offsets count from the start of the uncompressed body, without the header. For the
    // four-node example in Encode, one description takes 12 bytes and two attributes 16, so nodes
    // start at 28 and texts at 92.
    const auto attributeArea = static_cast<uint32_t>(body.size());
    body.append(reinterpret_cast<const char*>(mAttributes.data()), mAttributes.size());
    const auto nodeArea = static_cast<uint32_t>(body.size());
    for (const BinaryJsonOutNode& node : mNodes) {
        uint8_t bytes[16] = {};
        std::memcpy(bytes, &node.mObjectIndex, 2);
        std::memcpy(bytes + 2, &node.mAttributeIndex, 2);
        bytes[4] = node.mCount;
        std::memcpy(bytes + 8, &node.mValue, 4);
        std::memcpy(bytes + 12, &node.mChildArray, 4);
        body.append(reinterpret_cast<const char*>(bytes), sizeof(bytes));
    }
    const auto stringArea = static_cast<uint32_t>(body.size());
    body += mTexts;

    std::string stream;
    if (compressed) {
        // compressBound gives the worst-case size; compress2 then replaces capacity with the size
        // used, and the second resize cuts the buffer to it.
        uLongf capacity = compressBound(static_cast<uLong>(body.size()));
        stream.resize(capacity);
        if (compress2(reinterpret_cast<Bytef*>(stream.data()), &capacity, reinterpret_cast<const Bytef*>(body.data()),
                      static_cast<uLong>(body.size()), Z_BEST_COMPRESSION) != Z_OK) {
            return {};
        }
        stream.resize(capacity);
    }
    std::string file(kBinaryJsonHeaderSize, '\0');
    // The second word, the compressed size, is 0 when the body is stored as it is.
    const uint32_t fields[6] = {static_cast<uint32_t>(body.size()), static_cast<uint32_t>(stream.size()), 0,
                                attributeArea, nodeArea, stringArea};
    std::memcpy(file.data() + 64, fields, sizeof(fields));
    file += compressed ? stream : body;
    return file;
}

} // namespace

std::string BinaryJsonBytes(const JsonDomNode& root, bool compressed) {
    BinaryJsonEncoder encoder;
    // An empty string can only mean failure, since a successful result holds at least the header.
    if (!encoder.Encode(root)) return {};
    return encoder.Bytes(compressed);
}

} // namespace AssetGen
