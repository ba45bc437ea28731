#pragma once
// The address of a resource: instance, type and group, 32 bits each. 0xFFFFFFFF in a field
// means none.
#include "runtime/kelvstl/allocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zazi::ResourceMan {

constexpr uint32_t kKeyNone = 0xFFFFFFFFu;

struct ResourceKey {
    uint32_t mInstance = kKeyNone;
    uint32_t mType = kKeyNone;
    uint32_t mGroup = kKeyNone;

    constexpr ResourceKey() = default;
    constexpr ResourceKey(uint32_t instance, uint32_t type, uint32_t group)
        : mInstance(instance), mType(type), mGroup(group) {}

    constexpr bool operator==(const ResourceKey& other) const {
        return mInstance == other.mInstance && mType == other.mType && mGroup == other.mGroup;
    }
    constexpr bool operator!=(const ResourceKey& other) const { return !(*this == other); }
};

// Hash-based containers spread keys by instance XOR group: types are few, so they add little.
struct ResourceKeyHash {
    std::size_t operator()(const ResourceKey& key) const { return key.mInstance ^ key.mGroup; }
};

// Orders by instance, then group, then type.
struct ResourceKeyLess {
    bool operator()(const ResourceKey& a, const ResourceKey& b) const {
        if (a.mInstance != b.mInstance) return a.mInstance < b.mInstance;
        if (a.mGroup != b.mGroup) return a.mGroup < b.mGroup;
        return a.mType < b.mType;
    }
};

using ResourceKeyList = std::vector<ResourceKey, kelvstl::allocator<ResourceKey>>;

} // namespace Zazi::ResourceMan
