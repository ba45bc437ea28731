#pragma once
// Text conversions the command layer needs between the wire's UTF-8 and the data store's UTF-16.
#include "runtime/kelvstl/string.h"

#include <cstddef>

namespace Zazi::RivoriApp::NARC {

// False (out empty) for text that is not valid UTF-8.
bool WidenUtf8(kelvstl::string16& out, const char* text, size_t length);
kelvstl::string16 WidenUtf8(const kelvstl::string& text);
bool IsValidUtf8(const char* text, size_t length);
// UTF-16 as the wire's UTF-8: a surrogate pair is its one four-byte character (the runtime's
// converter encodes each half on its own, which no UTF-8 reader takes), a half without its
// partner U+FFFD.
kelvstl::string NarrowUtf16(const kelvstl::string16& text);

} // namespace Zazi::RivoriApp::NARC
