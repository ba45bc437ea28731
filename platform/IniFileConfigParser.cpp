/*
 * Builds one set of settings from the sections of an INI stream that apply to a platform and a
 * device. Section names are gathered first in a normalised form, then each applying section is
 * read into one of three bags, and the bags are copied to the output from general to specific. The
 * members are scratch space for one ParseFile call and are emptied at its end.
 */
#include "platform/IniFileConfigParser.h"

#include "data/ini/IniFile.h"
#include "runtime/ConvertToUtf8.h"

#include <string_view>

namespace Zazi::Brasq {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's text, which must outlive it.
std::string_view Strip(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Changes ASCII letters only; the bytes of other UTF-8 characters stay as they are.
void LowerInPlace(kelvstl::string& text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
}

kelvstl::string Lowered(const char* text) {
    kelvstl::string result(text ? text : "");
    LowerInPlace(result);
    return result;
}

// True when one comma-separated qualifier of the prepared name equals the wanted name. An
// empty piece is a real qualifier that matches only an empty name.
bool QualifierMatches(std::string_view qualifiers, const kelvstl::string& wanted) {
    // With qualifiers " a, b" and wanted "b", the first pass compares "a" and the second "b",
    // which matches. "a," ends in an empty piece.
    while (true) {
        const size_t comma = qualifiers.find(',');
        const std::string_view piece = Strip(qualifiers.substr(0, comma));
        if (piece == std::string_view(wanted)) return true;
        if (comma == std::string_view::npos) return false;
        qualifiers.remove_prefix(comma + 1);
    }
}

} // namespace

IniFileConfigParser::IniFileConfigParser(Allocator::ICoreAllocator* allocator)
    : mAllocator(allocator), mDefaults(allocator), mPlatform(allocator), mDevice(allocator) {}

IniFileConfigParser::~IniFileConfigParser() = default;

void IniFileConfigParser::ParseFile(IO::IStream* stream, Properties* output, const char* platformName,
                                    const char* deviceName) {
    if (!stream || !output) return;
    IO::IniFile reader(stream, mAllocator);
    reader.SetOption(IO::IniFile::OptionKeepOpen, 1);

    reader.EnumSections(
        [](const char16_t* name, const char16_t*, void* context) -> int32_t {
            auto* self = static_cast<IniFileConfigParser*>(context);
            kelvstl::string utf8;
            StdC::ConvertToUtf8(utf8, name);
            kelvstl::string prepared(Strip(utf8));
            LowerInPlace(prepared);
            // Names that differ only in ASCII case or outer blanks share one key, and the first
            // spelling is the one kept.
            if (self->mSectionNames.insert(prepared).second) self->mSpellings.emplace(prepared, name);
            return 1;
        },
        this);

    // Lowered like the section names, since the qualifier comparison is exact.
    const kelvstl::string platform = Lowered(platformName);
    const kelvstl::string device = Lowered(deviceName);
    // The set is walked in sorted order, not file order, so of two applying sections of one kind
    // the later in sorting wins a shared key.
    for (const kelvstl::string& name : mSectionNames) {
        const std::string_view view(name);
        const size_t colon = view.find(':');
        const std::string_view base = Strip(view.substr(0, colon));
        // For "platform: a, b" the base is "platform" and the qualifiers are " a, b".
        const std::string_view qualifiers = colon == std::string_view::npos ? std::string_view() : view.substr(colon + 1);
        const bool qualified = colon != std::string_view::npos;
        Properties* target = nullptr;
        if (base == "default")
            target = &mDefaults;
        else if (base == "platform" && qualified && QualifierMatches(qualifiers, platform))
            target = &mPlatform;
        else if (base == "device" && qualified && QualifierMatches(qualifiers, device))
            target = &mDevice;
        if (!target) continue;
        reader.EnumEntries(
            mSpellings[name].c_str(),
            [](const char16_t* key, const char16_t* value, void* context) -> int32_t {
                kelvstl::string key8;
                kelvstl::string value8;
                StdC::ConvertToUtf8(key8, key);
                StdC::ConvertToUtf8(value8, value);
                static_cast<Properties*>(context)->SetString(key8.c_str(), value8.c_str());
                return 1;
            },
            target);
    }

    // SetString overwrites, so this order is what gives the device bag the last word.
    for (const Properties* bag : {&mDefaults, &mPlatform, &mDevice}) {
        for (const auto& [key, value] : bag->GetEntries()) output->SetString(key.c_str(), value.c_str());
    }

    reader.Close();
    mSectionNames.clear();
    mSpellings.clear();
    mDefaults.Clear();
    mPlatform.Clear();
    mDevice.Clear();
}

} // namespace Zazi::Brasq
