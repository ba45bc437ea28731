/*
 * Prints and converts into 16-bit strings by finding the needed length and sizing the string to
 * fit, and looks up application values in a fixed table. FormatWide only collects its arguments
 * for FormatWideV, which holds the retry loop.
 */
#include "app/TextConversion.h"

#include "runtime/Printf.h"
#include "runtime/TextConvert.h"

#include <cstring>

namespace Zazi::RivoriApp {

namespace {

struct InfoEntry {
    const char* mKey;
    const char* mValue;
};

constexpr InfoEntry kInfoDictionary[] = {
    {kBundleIdentifierKey, "org.vududa.game"},
    {kBundleNameKey, "vududa"},
    {"BundleDisplayName", "Vududa"},
    // The platform SDK's backend configuration.
    {"VantaConfiguration", "live"},
    {kBundleVersionKey, VUDUDA_VERSION},
};

constexpr size_t kFirstGuess = 7;

} // namespace

kelvstl::string16& FormatWideV(kelvstl::string16& out, const char16_t* format, va_list args) {
    out.clear();
    if (!format) return out;
    size_t capacity = out.capacity();
    for (;;) {
        out.resize(capacity);
        // A print uses up its argument list, so each round works on a fresh copy.
        va_list copy;
        va_copy(copy, args);
        const int32_t needed = StdC::Vsnprintf16(out.data(), capacity + 1, format, copy);
        va_end(copy);
        if (needed >= 0 && static_cast<size_t>(needed) <= capacity) {
            out.resize(static_cast<size_t>(needed));
            return out;
        }
        if (needed >= 0) {
            // The length is known: one more round with exactly enough room.
            capacity = static_cast<size_t>(needed);
            continue;
        }
        // The formatter cannot tell: grow by doubling up to the limit, then give up empty.
        if (capacity >= kFormatWideLimit) {
            out.clear();
            return out;
        }
        capacity = capacity < kFirstGuess ? kFirstGuess : capacity * 2;
        if (capacity > kFormatWideLimit) capacity = kFormatWideLimit;
    }
}

kelvstl::string16& FormatWide(kelvstl::string16& out, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    FormatWideV(out, format, args);
    va_end(args);
    return out;
}

kelvstl::string16 Utf8ToWide(const char* begin, const char* end) {
    kelvstl::string16 out;
    if (!begin || !end || end <= begin) return out;
    const int32_t length = static_cast<int32_t>(end - begin);
    // The first call only measures; a count of 0 or less, as for malformed bytes, leaves the text
    // empty. The second call's extra unit is room for the terminator.
    const int32_t count = StdC::Utf8ToUtf16(nullptr, 0, begin, length);
    if (count <= 0) return out;
    out.resize(static_cast<size_t>(count));
    StdC::Utf8ToUtf16(out.data(), count + 1, begin, length);
    return out;
}

// The returned text is a constant of the table, so the caller must not free it.
const char* GetInfoPlistString(const char* key) {
    if (!key) return nullptr;
    for (const InfoEntry& entry : kInfoDictionary) {
        if (std::strcmp(entry.mKey, key) == 0) return entry.mValue;
    }
    return nullptr;
}

} // namespace Zazi::RivoriApp
