#pragma once
// Builds a document tree from a JSON reader's events.
#include <cstdint>

namespace Zazi::Json {

class JsonReader;
class JsonDomDocument;

// Reads every event of the reader, which the caller has reset and given its stream and options,
// and appends the values to the document; nodes come from the document's allocator. Returns the
// reader's error code, 0 on success. A failed read leaves the tree built so far in the document;
// callers clear it.
uint32_t ReadJsonDom(JsonReader* reader, JsonDomDocument* document);

} // namespace Zazi::Json
