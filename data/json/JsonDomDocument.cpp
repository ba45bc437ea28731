#include "data/json/JsonDomDocument.h"

#include "data/json/IJsonDomReaderCallback.h"

namespace Zazi::Json {

JsonDomDocument::JsonDomDocument(Zazi::Allocator::ICoreAllocator* allocator)
    : JsonDomArray(kKindDocument, allocator, "ZaziJSON/JsonDomDocument") {}

int32_t JsonDomDocument::Iterate(IJsonDomReaderCallback* callback) {
    if (callback->BeginDocument(this) == 1) IterateElements(callback);
    return callback->EndDocument(this);
}

} // namespace Zazi::Json
