#include "data/json/JsonDomDocument.h"

#include "data/json/IJsonDomReaderCallback.h"

namespace Zazi::Json {

JsonDomDocument::JsonDomDocument(Zazi::Allocator::ICoreAllocator* allocator)
    : JsonDomArray(kKindDocument, allocator), mZone(mElements.get_allocator()) {}

JsonDomDocument::~JsonDomDocument() { DestroyElements(); }

void JsonDomDocument::DestroyElements() {
    // A tree carved here and never added to holds nothing from elsewhere: it goes with the
    // zone's blocks, unvisited. Anything else is destroyed as any tree is.
    const bool mixed = mZone.IsMixed();
    for (JsonDomNode* element : mElements) {
        if (!element) continue;
        if (!mixed && element->mStorage == kStorageCarved) continue;
        DestroyNode(element);
    }
    mElements.clear();
    mZone.Release();
}

void JsonDomDocument::Clear() { DestroyElements(); }

int32_t JsonDomDocument::Iterate(IJsonDomReaderCallback* callback) {
    if (callback->BeginDocument(this) == 1) IterateElements(callback);
    return callback->EndDocument(this);
}

} // namespace Zazi::Json
