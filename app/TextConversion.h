#pragma once
// Formatting and conversion into 16-bit text, and the text values of the application's
// information dictionary.
#include "runtime/kelvstl/string.h"

#include <cstdarg>
#include <cstddef>

namespace Zazi::RivoriApp {

// The longest text FormatWide produces when the formatter cannot tell the length up front.
constexpr size_t kFormatWideLimit = 999999;

// Empties out, then prints into it (16-bit printf rules). Never fails; see kFormatWideLimit.
kelvstl::string16& FormatWide(kelvstl::string16& out, const char16_t* format, ...);
kelvstl::string16& FormatWideV(kelvstl::string16& out, const char16_t* format, va_list args);

// UTF-8 bytes [begin, end) as UTF-16; empty for malformed input.
kelvstl::string16 Utf8ToWide(const char* begin, const char* end);

// Keys of the application's information dictionary.
constexpr const char* kBundleIdentifierKey = "BundleIdentifier";
constexpr const char* kBundleNameKey = "BundleName";
constexpr const char* kBundleVersionKey = "BundleVersion";

// The value under the key in the application's information dictionary; null for a key it
// does not hold.
const char* GetInfoPlistString(const char* key);

} // namespace Zazi::RivoriApp
