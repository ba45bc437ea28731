#pragma once
// Free helpers of the screens.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace palo2d {
class Node;
class Vec2;
} // namespace palo2d

namespace Zazi::RivoriApp::PaloSceneHelpers {

// The node's position in world space, as its parent places it; (0, 0) for a null node.
palo2d::Vec2 GetNodeScreenPosition(const palo2d::Node* node);

// The 32-bit hash by which posted messages name a view: each byte, taken as signed and widened,
// is added to the running hash turned left by 13 bits.
inline uint32_t HashString(const kelvstl::string& name) {
    uint32_t hash = 0;
    for (char c : name) {
        const auto byte = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
        hash = byte + ((hash << 13) | (hash >> 19));
    }
    return hash;
}

} // namespace Zazi::RivoriApp::PaloSceneHelpers
