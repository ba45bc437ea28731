#pragma once
// The root of a JSON tree: an array whose elements are the top-level values. A document read
// from text holds one object or array; loaders clear a document whose reading failed.
#include "data/json/JsonDomNode.h"

namespace Zazi::Json {

class JsonDomDocument : public JsonDomArray {
public:
    // A null allocator means the default one.
    explicit JsonDomDocument(Zazi::Allocator::ICoreAllocator* allocator = nullptr);

    // BeginDocument, the elements until one answers 0, then EndDocument, whose answer is returned.
    int32_t Iterate(IJsonDomReaderCallback* callback) override;
};

} // namespace Zazi::Json
