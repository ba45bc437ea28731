// The JSON reader building a document tree, as every data file and settings container is read.
#include "data/json/JsonDomDocument.h"
#include "data/json/JsonReader.h"
#include "data/json/ReadJsonDom.h"

#include <cstddef>
#include <cstdint>

using namespace Zazi::Json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    JsonDomDocument document;
    JsonReader reader;
    reader.Reset();
    if (!reader.SetText(reinterpret_cast<const char*>(data), size, false)) return 0;
    ReadJsonDom(&reader, &document);
    document.Clear();
    return 0;
}
