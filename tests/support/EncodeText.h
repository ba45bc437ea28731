#pragma once
// Builds the bytes of a text file in each of the encodings the text readers accept, so tests
// can feed the same content in every form.
#include <string>

namespace TestSupport {

enum class Enc { Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

// Characters stay below U+10000.
inline std::string Encode(std::u16string text, Enc enc, bool bom) {
    if (bom) text.insert(text.begin(), u'\uFEFF');
    std::string out;
    for (const char16_t u : text) {
        switch (enc) {
        case Enc::Utf8:
            if (u < 0x80) {
                out += static_cast<char>(u);
            } else if (u < 0x800) {
                out += static_cast<char>(0xC0 | (u >> 6));
                out += static_cast<char>(0x80 | (u & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (u >> 12));
                out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (u & 0x3F));
            }
            break;
        case Enc::Utf16LE: out += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)}; break;
        case Enc::Utf16BE: out += {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)}; break;
        case Enc::Utf32LE: out += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8), '\0', '\0'}; break;
        case Enc::Utf32BE: out += {'\0', '\0', static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)}; break;
        }
    }
    return out;
}

} // namespace TestSupport
