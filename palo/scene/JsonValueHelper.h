#pragma once
// Checks of JSON values for the readers of the engine's JSON data (the skeletal animation's
// armature data among them). The values are the data library's JSON nodes.
#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace palostudio {

class JsonValueHelper {
public:
    // True exactly when the value is there and not null, is an array, and the index is one of
    // its elements.
    static bool checkArrayIndex(const Zazi::Json::JsonDomNode* value, int32_t index);
};

} // namespace palostudio
