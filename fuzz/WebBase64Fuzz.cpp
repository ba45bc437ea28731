// The Base64 text a web page of the game hands back. Any text decodes without reading past it,
// and what it decodes to (never a zero byte) survives encoding and decoding again unchanged.
#include "app/UtilityFunctions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const kelvstl::string text(reinterpret_cast<const char*>(data), size);
    kelvstl::string bytes;
    Zazi::RivoriApp::Base64Decode(bytes, text);
    kelvstl::string again;
    Zazi::RivoriApp::Base64Encode(again, bytes);
    kelvstl::string back;
    Zazi::RivoriApp::Base64Decode(back, again);
    if (back != bytes) std::abort();
    return 0;
}
