#pragma once
// Binary JSON documents: a JSON document stored pre-parsed, as a fixed header and a body (kept
// as it is or zlib-compressed) with tables of object and attribute descriptions, an array of
// 16-byte nodes forming the tree, and an area of zero-terminated texts holding every key and
// every scalar value as text. Readers walk the nodes in place and convert the texts themselves.
//
// Such files come from outside (downloads may replace them), so readBuffer checks everything
// the node operations will follow (every area, description, child range and text offset the
// tree reaches) before it keeps the body; a damaged file is refused there, and the node
// operations on an accepted body never read outside it.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace palostudio {

class BinaryJsonLoader;

// One node, used in place inside the loader's body; child i of a node is the i-th consecutive
// node from getChildArray. Texts point into the body and live as long as the loader.
struct BinaryJsonNode {
    // Type codes: the letter stored in an attribute description is 'N' plus the code.
    static constexpr int kTypeNull = 0;
    static constexpr int kTypeFalse = 1;
    static constexpr int kTypeTrue = 2;
    static constexpr int kTypeObject = 3;
    static constexpr int kTypeArray = 4;
    static constexpr int kTypeString = 5;
    static constexpr int kTypeNumber = 6;

    // A boolean's type follows its value text, not the stored letter: "0", "false" and the
    // empty text are false, anything else true.
    int getType(const BinaryJsonLoader* loader) const;
    const char* getName(const BinaryJsonLoader* loader) const;
    // A string whose text is "null" reads as the empty text; other types keep their text.
    const char* getValue(const BinaryJsonLoader* loader) const;
    // 0 to 255; a scalar array element has none.
    int getChildCount() const;
    // Null when the node has no children.
    const BinaryJsonNode* getChildArray(const BinaryJsonLoader* loader) const;

    // Negative for arrays and array elements.
    int16_t objectIndex;
    // Negative for objects and arrays.
    int16_t attributeIndex;
    // For a scalar array element, its type code instead.
    uint8_t childCount;
    uint8_t padding[3];
    uint32_t valueOffset;
    // Bytes from the start of the node array; for a scalar array element, its name's text offset.
    uint32_t childArrayOffset;
};
static_assert(sizeof(BinaryJsonNode) == 16, "nodes are read in place from the file's layout");
static_assert(std::endian::native == std::endian::little, "nodes are read in place from little-endian files");

class BinaryJsonLoader {
public:
    // The fixed header before the body.
    static constexpr size_t kHeaderSize = 88;
    // The largest body accepted, in memory: far above any document the engine reads, and a
    // bound on what a damaged header can make it allocate.
    static constexpr uint32_t kMaxBodyLength = 64u << 20;
    // Deeper trees are refused, so that readers walking them by recursion stay within the stack.
    static constexpr int kMaxDepth = 256;

    BinaryJsonLoader();
    ~BinaryJsonLoader();
    BinaryJsonLoader(const BinaryJsonLoader&) = delete;
    BinaryJsonLoader& operator=(const BinaryJsonLoader&) = delete;

    // Takes a whole file and makes its body ready: false (keeping no body) when the file is
    // short, its body does not inflate to exactly the length the header gives, or anything the
    // tree reaches lies outside the body. A loader reads one file: once it holds a body, later
    // calls answer true and change nothing. The file's bytes are not needed afterwards.
    bool readBuffer(const void* fileBytes, size_t length);
    // Null until a file has been read.
    const BinaryJsonNode* getRootNode() const { return mRootNode; }

private:
    friend struct BinaryJsonNode;

    // Takes the file's body into mBody: stored bytes copied, or the zlib stream inflated.
    bool takeBody(const uint8_t* file, size_t length);
    bool checkTree() const;
    bool checkNode(const BinaryJsonNode& node) const;
    bool isText(uint32_t offset) const { return offset < mBodyLength - mStringAreaOffset; }
    const char* text(uint32_t offset) const;
    // The offsets of an object description: its name's text and its first attribute's entry.
    uint32_t descriptionName(int16_t objectIndex) const;
    uint32_t attributeEntry(int16_t objectIndex, int16_t attributeIndex) const;
    const BinaryJsonNode* nodes() const;
    size_t nodeCount() const { return (mStringAreaOffset - mNodeAreaOffset) / sizeof(BinaryJsonNode); }

    std::unique_ptr<uint8_t[]> mBody;
    uint32_t mBodyLength = 0;
    uint32_t mAttributeAreaOffset = 0;
    uint32_t mNodeAreaOffset = 0;
    uint32_t mStringAreaOffset = 0;
    const BinaryJsonNode* mRootNode = nullptr;
};

} // namespace palostudio
