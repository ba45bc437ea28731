#pragma once
// The record a scene loader hands to a component's serialize: the component's JSON object, or its
// node array in a binary JSON document with that document. The binary form is read by position,
// so the array's length goes with it: a record shorter than a position reads as lacking it.
namespace Zazi::Json {
class JsonDomNode;
}

namespace palostudio {

class BinaryJsonLoader;
struct BinaryJsonNode;

struct SerializeSource {
    const Zazi::Json::JsonDomNode* json = nullptr;
    const BinaryJsonNode* binaryNodes = nullptr;
    const BinaryJsonLoader* loader = nullptr;
    int binaryNodeCount = 0;
};

} // namespace palostudio
