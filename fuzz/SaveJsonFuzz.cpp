// The JSON model of a save body (UTF-16 text) and the field tree built from it.
#include "data/savegame/SGEntry.h"
#include "data/savegame/SGJsonElement.h"
#include "data/savegame/SGJsonFileStream.h"
#include "data/savegame/SGJsonReader.h"
#include "data/savegame/SGJsonWriter.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace Zazi::SGSystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::u16string text = FuzzSupport::Utf16FromBytes(data, size);
    SGJsonReader reader;
    std::unique_ptr<SGJsonElement> json(reader.Parse(text.data(), static_cast<uint32_t>(text.size())));
    if (!json || reader.HasError() || json->GetType() != SGJsonType::Object) return 0;
    // Strings as the files carry them (Base64) on even sizes, plain on odd ones.
    SGJsonFileStream stream(u"unused", size % 4 < 2);
    std::unique_ptr<SGEntry> root(stream.FromJson(static_cast<const SGJsonObject*>(json.get()), nullptr));
    if (!root) return 0;
    // What was read must write back out.
    std::unique_ptr<SGJsonObject> again(stream.ToJson(root.get()));
    if (again) {
        kelvstl::string16 out;
        SGJsonWriter writer;
        writer.Write(again.get(), out);
    }
    return 0;
}
