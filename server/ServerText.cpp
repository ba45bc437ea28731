/*
 * Converts between UTF-8 and UTF-16 and checks UTF-8. Widening is all or nothing, while narrowing
 * replaces lone surrogates and stops at the first zero unit.
 */
#include "server/ServerText.h"

#include "runtime/TextConvert.h"

#include <cstdint>

namespace Zazi::RivoriApp::NARC {

bool WidenUtf8(kelvstl::string16& out, const char* text, size_t length) {
    out.clear();
    if (!text || length == 0) return true;
    // UTF-16 never needs more units than UTF-8 has bytes.
    out.resize(length);
    const uint8_t* source = reinterpret_cast<const uint8_t*>(text);
    char16_t* target = out.data();
    const Zazi::StdC::Utf16Conversion result =
        Zazi::StdC::ConvertUtf8ToUtf16(&source, source + length, &target, out.data() + length, false);
    if (result != Zazi::StdC::Utf16Conversion::Ok) {
        out.clear();
        return false;
    }
    // The converter has moved target past the last unit written, so this trims the spare: the
    // three bytes of U+20AC become one unit, and the length drops from 3 to 1.
    out.resize(static_cast<size_t>(target - out.data()));
    return true;
}

kelvstl::string16 WidenUtf8(const kelvstl::string& text) {
    kelvstl::string16 out;
    // The result is dropped, so a caller can't tell invalid text from empty text here.
    WidenUtf8(out, text.data(), text.size());
    return out;
}

bool IsValidUtf8(const char* text, size_t length) {
    size_t at = 0;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    while (at < length) {
        const int32_t sequence = Zazi::StdC::Utf8SequenceLength(bytes[at]);
        // Checked first, so that the legality test stays inside the text: a three-byte lead with
        // only two bytes left fails here.
        if (static_cast<size_t>(sequence) > length - at) return false;
        if (!Zazi::StdC::IsLegalUtf8Sequence(bytes + at, sequence)) return false;
        at += static_cast<size_t>(sequence);
    }
    return true;
}

kelvstl::string NarrowUtf16(const kelvstl::string16& text) {
    kelvstl::string out;
    out.reserve(text.size());
    const auto put = [&out](char32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    for (size_t i = 0; i < text.size() && text[i] != 0; ++i) {
        const char32_t unit = text[i];
        const bool high = unit >= 0xD800 && unit < 0xDC00;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra step of i then skips the low half.
            put(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            // A high half at the end or before anything but a low half lands here, as does a low
            // half alone; the unit after it still gets its own turn.
            put(unit >= 0xD800 && unit <= 0xDFFF ? char32_t{0xFFFD} : unit);
        }
    }
    return out;
}

} // namespace Zazi::RivoriApp::NARC
