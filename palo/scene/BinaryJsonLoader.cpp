#include "palo/scene/BinaryJsonLoader.h"

#include <zlib.h>

#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace palostudio {

namespace {

// Header fields, from the start of the file.
constexpr size_t kBinaryJsonBodyLengthField = 64;
constexpr size_t kBinaryJsonCompressedLengthField = 68;
constexpr size_t kBinaryJsonAttributeAreaField = 76;
constexpr size_t kBinaryJsonNodeAreaField = 80;
constexpr size_t kBinaryJsonStringAreaField = 84;

constexpr uint32_t kBinaryJsonDescriptionSize = 12;
constexpr uint32_t kBinaryJsonAttributeSize = 8;
// deflate never shrinks data by more than about 1032 to 1: a header that claims more is damaged,
// and is refused before anything that large is allocated.
constexpr uint64_t kBinaryJsonMaxInflateRatio = 1032;

uint32_t ReadBinaryJsonWord(const uint8_t* bytes) {
    uint32_t value;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

bool IsBinaryJsonScalarType(int code) {
    return code == BinaryJsonNode::kTypeNull || code == BinaryJsonNode::kTypeFalse ||
           code == BinaryJsonNode::kTypeTrue || code == BinaryJsonNode::kTypeString ||
           code == BinaryJsonNode::kTypeNumber;
}

const char kEmptyBinaryJsonText[] = "";

} // namespace

BinaryJsonLoader::BinaryJsonLoader() = default;

BinaryJsonLoader::~BinaryJsonLoader() = default;

bool BinaryJsonLoader::readBuffer(const void* fileBytes, size_t length) {
    if (mBody) return true;
    const auto* file = static_cast<const uint8_t*>(fileBytes);
    if (!file || length < kHeaderSize) return false;
    mBodyLength = ReadBinaryJsonWord(file + kBinaryJsonBodyLengthField);
    mAttributeAreaOffset = ReadBinaryJsonWord(file + kBinaryJsonAttributeAreaField);
    mNodeAreaOffset = ReadBinaryJsonWord(file + kBinaryJsonNodeAreaField);
    mStringAreaOffset = ReadBinaryJsonWord(file + kBinaryJsonStringAreaField);
    // The areas follow one another in the body, the texts last, and the node array starts on a
    // word so that nodes can be read in place.
    const bool areasFit = mAttributeAreaOffset <= mNodeAreaOffset && mNodeAreaOffset <= mStringAreaOffset &&
                          mStringAreaOffset < mBodyLength && mBodyLength <= kMaxBodyLength &&
                          mNodeAreaOffset % alignof(BinaryJsonNode) == 0 &&
                          mStringAreaOffset - mNodeAreaOffset >= sizeof(BinaryJsonNode);
    if (!areasFit || !takeBody(file, length)) {
        mBody.reset();
        return false;
    }
    // The last text ends inside the body, so every text offset below its length is terminated.
    mRootNode = nodes();
    if (mBody[mBodyLength - 1] != 0 || !checkTree()) {
        mBody.reset();
        mRootNode = nullptr;
        return false;
    }
    return true;
}

bool BinaryJsonLoader::takeBody(const uint8_t* file, size_t length) {
    const uint32_t compressedLength = ReadBinaryJsonWord(file + kBinaryJsonCompressedLengthField);
    const size_t available = length - kHeaderSize;
    if (compressedLength == 0 ? available < mBodyLength : available < compressedLength) return false;
    if (compressedLength != 0 && mBodyLength > compressedLength * kBinaryJsonMaxInflateRatio) return false;
    mBody.reset(new (std::nothrow) uint8_t[mBodyLength]);
    if (!mBody) return false;
    if (compressedLength == 0) {
        std::memcpy(mBody.get(), file + kHeaderSize, mBodyLength);
        return true;
    }
    uLongf inflated = mBodyLength;
    const int result = uncompress(mBody.get(), &inflated, file + kHeaderSize, compressedLength);
    // A stream that ends short would leave part of the body unwritten.
    return result == Z_OK && inflated == mBodyLength;
}

const BinaryJsonNode* BinaryJsonLoader::nodes() const {
    return reinterpret_cast<const BinaryJsonNode*>(mBody.get() + mNodeAreaOffset);
}

const char* BinaryJsonLoader::text(uint32_t offset) const {
    return reinterpret_cast<const char*>(mBody.get() + mStringAreaOffset + offset);
}

uint32_t BinaryJsonLoader::descriptionName(int16_t objectIndex) const {
    return ReadBinaryJsonWord(mBody.get() + static_cast<uint32_t>(objectIndex) * kBinaryJsonDescriptionSize + 4);
}

uint32_t BinaryJsonLoader::attributeEntry(int16_t objectIndex, int16_t attributeIndex) const {
    const uint32_t list = ReadBinaryJsonWord(mBody.get() + static_cast<uint32_t>(objectIndex) * kBinaryJsonDescriptionSize + 8);
    return mAttributeAreaOffset + list + static_cast<uint32_t>(attributeIndex) * kBinaryJsonAttributeSize;
}

// Everything a node operation on this node follows, apart from its children.
bool BinaryJsonLoader::checkNode(const BinaryJsonNode& node) const {
    if (!isText(node.valueOffset)) return false;
    if (node.objectIndex < 0) {
        // An array has its children; a scalar element keeps its type in the count byte and its
        // name's offset in the child field.
        if (node.attributeIndex < 0) return true;
        return IsBinaryJsonScalarType(node.childCount) && isText(node.childArrayOffset);
    }
    const uint64_t descriptionEnd = (static_cast<uint64_t>(node.objectIndex) + 1) * kBinaryJsonDescriptionSize;
    if (descriptionEnd > mAttributeAreaOffset || !isText(descriptionName(node.objectIndex))) return false;
    if (node.attributeIndex < 0) return true;
    // Computed wide: a damaged list offset must not wrap round into the area.
    const uint64_t list =
        ReadBinaryJsonWord(mBody.get() + static_cast<uint32_t>(node.objectIndex) * kBinaryJsonDescriptionSize + 8);
    const uint64_t entry = mAttributeAreaOffset + list + static_cast<uint64_t>(node.attributeIndex) * kBinaryJsonAttributeSize;
    if (entry + kBinaryJsonAttributeSize > mNodeAreaOffset) return false;
    // A member described as an object or an array would be walked as one, without children.
    const int type = static_cast<int8_t>(mBody[entry]) - 'N';
    return IsBinaryJsonScalarType(type) && isText(ReadBinaryJsonWord(mBody.get() + entry + 4));
}

// Walks the tree from the root once. Every node is reached at most once (a child range that
// reaches a node again, an ancestor included, is damage), which also bounds the walk by the
// size of the node array.
bool BinaryJsonLoader::checkTree() const {
    const size_t count = nodeCount();
    std::vector<bool> reached(count, false);
    std::vector<std::pair<size_t, int>> pending;
    reached[0] = true;
    pending.emplace_back(0, 0);
    const BinaryJsonNode* all = nodes();
    while (!pending.empty()) {
        const auto [index, depth] = pending.back();
        pending.pop_back();
        const BinaryJsonNode& node = all[index];
        if (!checkNode(node)) return false;
        const bool scalarElement = node.objectIndex < 0 && node.attributeIndex >= 0;
        if (scalarElement || node.childCount == 0) continue;
        if (depth >= kMaxDepth || node.childArrayOffset % sizeof(BinaryJsonNode) != 0) return false;
        const size_t first = node.childArrayOffset / sizeof(BinaryJsonNode);
        if (first > count || count - first < node.childCount) return false;
        for (size_t child = first; child < first + node.childCount; ++child) {
            if (reached[child]) return false;
            reached[child] = true;
            pending.emplace_back(child, depth + 1);
        }
    }
    return true;
}

int BinaryJsonNode::getType(const BinaryJsonLoader* loader) const {
    int type;
    if (objectIndex >= 0) {
        if (attributeIndex < 0) return kTypeObject;
        type = static_cast<int8_t>(loader->mBody[loader->attributeEntry(objectIndex, attributeIndex)]) - 'N';
    } else {
        if (attributeIndex < 0) return kTypeArray;
        type = childCount;
    }
    if (type != kTypeFalse && type != kTypeTrue) return type;
    // Booleans are stored as their text; the text decides, and reads "false" as false too.
    const char* value = loader->text(valueOffset);
    const bool isFalse = value[0] == '0' || value[0] == '\0' || std::strcmp(value, "false") == 0;
    return isFalse ? kTypeFalse : kTypeTrue;
}

const char* BinaryJsonNode::getName(const BinaryJsonLoader* loader) const {
    if (objectIndex >= 0) {
        if (attributeIndex >= 0) {
            return loader->text(ReadBinaryJsonWord(loader->mBody.get() + loader->attributeEntry(objectIndex, attributeIndex) + 4));
        }
        // An object member carries its key in its value text; an object without one (an array
        // element, the root) takes its description's name.
        const char* key = loader->text(valueOffset);
        return key[0] != '\0' ? key : loader->text(loader->descriptionName(objectIndex));
    }
    if (attributeIndex >= 0) return loader->text(childArrayOffset);
    return loader->text(valueOffset);
}

const char* BinaryJsonNode::getValue(const BinaryJsonLoader* loader) const {
    const char* value = loader->text(valueOffset);
    // Answered from outside the body rather than written into it, so reading never changes the
    // document.
    if (std::strcmp(value, "null") == 0 && getType(loader) == kTypeString) return kEmptyBinaryJsonText;
    return value;
}

int BinaryJsonNode::getChildCount() const {
    if (objectIndex < 0 && attributeIndex >= 0) return 0;
    return childCount;
}

const BinaryJsonNode* BinaryJsonNode::getChildArray(const BinaryJsonLoader* loader) const {
    // Only child ranges that hold a node were checked; the offset of an empty one may point anywhere.
    if (getChildCount() == 0) return nullptr;
    return loader->nodes() + childArrayOffset / sizeof(BinaryJsonNode);
}

} // namespace palostudio
