// A translation table as the asset generator reads it: a table it accepts is packed as the
// generator packs it, one text a line, and read back by the game's string reader, which must find
// every text under its own index (the two agree on what a line is), its "\n" pairs made line
// feeds. A table the generator refuses never reaches the game.
#include "StringAssets.h"

#include "data/io/MemoryStream.h"
#include "data/resources/Record.h"
#include "data/resources/Resource.h"
#include "data/strings/StringFactory.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/StringTableRecord.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace Zazi::ResourceMan;
using namespace Zazi::StringPackager;

std::string AsShown(std::string text) {
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) text.replace(at, 2, "\n");
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    FuzzSupport::UseScratchHome();
    const char* folder = std::getenv("TMPDIR");
    const std::string path = std::string(folder && *folder ? folder : "/tmp") + "/vududa-string-source-" + std::to_string(::getpid()) + ".txt";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    AssetGen::StringTable table;
    std::string messages;
    const bool accepted = AssetGen::ReadStringTable(path, &table, &messages);
    std::remove(path.c_str());
    if (!accepted) return 0;
    std::string packed;
    for (const auto& [id, text] : table) packed += text + "\n";
    StringFactory factory;
    factory.AddRef();
    factory.Init();
    FuzzSupport::StringTableRecord record(reinterpret_cast<const uint8_t*>(packed.data()), packed.size());
    record.AddRef();
    Resource* resource = nullptr;
    if (!factory.CreateResource(&record, &resource, 0, StringFactory::kHandledType) || !resource) {
        std::fprintf(stderr, "the game cannot read a table the generator accepted\n");
        std::abort();
    }
    const auto& read = static_cast<StringTableResource*>(resource)->mStrings;
    bool agree = read.size() == table.size();
    for (size_t i = 0; agree && i < table.size(); ++i) agree = std::string(read[i].c_str(), read[i].size()) == AsShown(table[i].second);
    if (!agree) {
        std::fprintf(stderr, "the game reads %zu texts where the generator wrote %zu, or one under another's index\n", read.size(), table.size());
        std::abort();
    }
    resource->Release();
    factory.Shutdown();
    return 0;
}
