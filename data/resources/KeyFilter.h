#pragma once
// Decides which keys an operation of the resource library applies to.
#include "data/resources/ResourceKey.h"

namespace Zazi::ResourceMan {

class KeyFilter {
public:
    virtual ~KeyFilter() = default;
    virtual bool Accept(const ResourceKey& key) = 0;
};

} // namespace Zazi::ResourceMan
