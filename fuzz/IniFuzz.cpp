// An ini file read from a stream: every section, every entry of each, a text and a binary
// value of each entry, as settings and debug files are read.
#include "data/ini/IniFile.h"
#include "data/io/MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace Zazi::IO;

namespace {

struct Walk {
    IniFile* mIni = nullptr;
    std::u16string mSection;
    std::vector<std::u16string> mSections;
    std::vector<std::u16string> mKeys;
};

int32_t NoteSection(const char16_t* name, const char16_t*, void* context) {
    auto* walk = static_cast<Walk*>(context);
    if (walk->mSections.size() < 32) walk->mSections.emplace_back(name ? name : u"");
    return 1;
}

int32_t NoteEntry(const char16_t* name, const char16_t*, void* context) {
    auto* walk = static_cast<Walk*>(context);
    if (walk->mKeys.size() < 64) walk->mKeys.emplace_back(name ? name : u"");
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    MemoryStream memory(data, static_cast<uint32_t>(size));
    IniFile ini(&memory);
    Walk walk;
    walk.mIni = &ini;
    ini.EnumSections(&NoteSection, &walk);
    for (const std::u16string& section : walk.mSections) {
        walk.mKeys.clear();
        ini.EnumEntries(section.c_str(), &NoteEntry, &walk);
        for (const std::u16string& key : walk.mKeys) {
            kelvstl::string16 value;
            ini.ReadEntry(section.c_str(), key.c_str(), value);
            uint8_t bytes[16];
            ini.ReadBinary(section.c_str(), key.c_str(), bytes, sizeof(bytes));
        }
    }
    return 0;
}
