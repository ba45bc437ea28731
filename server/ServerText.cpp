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
    out.resize(static_cast<size_t>(target - out.data()));
    return true;
}

kelvstl::string16 WidenUtf8(const kelvstl::string& text) {
    kelvstl::string16 out;
    WidenUtf8(out, text.data(), text.size());
    return out;
}

bool IsValidUtf8(const char* text, size_t length) {
    size_t at = 0;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    while (at < length) {
        const int32_t sequence = Zazi::StdC::Utf8SequenceLength(bytes[at]);
        if (static_cast<size_t>(sequence) > length - at) return false;
        if (!Zazi::StdC::IsLegalUtf8Sequence(bytes + at, sequence)) return false;
        at += static_cast<size_t>(sequence);
    }
    return true;
}

} // namespace Zazi::RivoriApp::NARC
