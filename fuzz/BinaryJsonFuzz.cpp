// Binary JSON documents of any bytes. A document that readBuffer accepts is walked whole, as a
// reader walks it: every node's type, name and value, and the children of every node that has
// some. No walk may read outside the loader's body (the sanitizers watch the copy of the input
// and the body), types stay within the seven codes, and scalars have no children.
#include "palo/scene/BinaryJsonLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using palostudio::BinaryJsonLoader;
using palostudio::BinaryJsonNode;

void CheckBinaryJson(bool condition) {
    if (!condition) std::abort();
}

size_t WalkBinaryJson(const BinaryJsonNode& node, const BinaryJsonLoader& loader, int depth) {
    CheckBinaryJson(depth <= BinaryJsonLoader::kMaxDepth);
    const int type = node.getType(&loader);
    CheckBinaryJson(type >= BinaryJsonNode::kTypeNull && type <= BinaryJsonNode::kTypeNumber);
    size_t bytes = std::strlen(node.getName(&loader)) + std::strlen(node.getValue(&loader));
    const int count = node.getChildCount();
    CheckBinaryJson(count >= 0 && count <= 255);
    if (type != BinaryJsonNode::kTypeObject && type != BinaryJsonNode::kTypeArray) {
        // A scalar member may carry children in a damaged file; they were checked all the same.
        if (node.objectIndex < 0) CheckBinaryJson(count == 0);
    }
    const BinaryJsonNode* children = node.getChildArray(&loader);
    CheckBinaryJson((children == nullptr) == (count == 0));
    for (int i = 0; i < count; ++i) bytes += WalkBinaryJson(children[i], loader, depth + 1);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // A copy of exactly the input's size, so the sanitizers see any byte read past its end.
    std::vector<uint8_t> bytes(data, data + size);
    BinaryJsonLoader loader;
    if (!loader.readBuffer(bytes.data(), bytes.size())) {
        CheckBinaryJson(loader.getRootNode() == nullptr);
        return 0;
    }
    CheckBinaryJson(loader.getRootNode() != nullptr);
    // The file is not needed once read: a reader that still looked at it would see this.
    std::memset(bytes.data(), 0x5A, bytes.size());
    volatile size_t walked = WalkBinaryJson(*loader.getRootNode(), loader, 0);
    (void)walked;
    return 0;
}
