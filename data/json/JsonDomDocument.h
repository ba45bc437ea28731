#pragma once
// The root of a JSON tree: an array whose elements are the top-level values. A document read
// from text holds one object or array; loaders clear a document whose reading failed.
//
// What the reader builds is carved from the document's zone, so a tree read from text goes in
// one release when the document is cleared or destroyed; only a tree that was added to after
// reading is taken down node by node first.
#include "data/json/JsonDomNode.h"
#include "data/json/JsonDomZone.h"

namespace Zazi::Json {

class JsonDomDocument : public JsonDomArray {
public:
    // A null allocator means the default one.
    explicit JsonDomDocument(Zazi::Allocator::ICoreAllocator* allocator = nullptr);
    ~JsonDomDocument();

    // BeginDocument, the elements until one answers 0, then EndDocument, whose answer is returned.
    int32_t Iterate(IJsonDomReaderCallback* callback);
    // Destroys the elements and gives the zone's blocks back.
    void Clear();

    // Where the reader carves the nodes it builds.
    JsonDomZone& GetZone() { return mZone; }

private:
    void DestroyElements();

    JsonDomZone mZone;
};

} // namespace Zazi::Json
