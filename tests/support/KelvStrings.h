#pragma once
// The container library's strings as standard strings, for comparisons and failure messages.
#include "runtime/kelvstl/string.h"

#include <string>

namespace TestSupport {

inline std::string Std(const kelvstl::string& text) { return std::string(text.data(), text.size()); }

// ASCII as it stands; anything else as '?', so that a message shows where a text went wrong.
inline std::string Std(const kelvstl::string16& text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

} // namespace TestSupport
