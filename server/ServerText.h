#pragma once
// Text conversions the command layer needs between the wire's UTF-8 and the data store's UTF-16.
#include "runtime/kelvstl/string.h"

#include <cstddef>

namespace Zazi::RivoriApp::NARC {

// False (out empty) for text that is not valid UTF-8.
bool WidenUtf8(kelvstl::string16& out, const char* text, size_t length);
kelvstl::string16 WidenUtf8(const kelvstl::string& text);
bool IsValidUtf8(const char* text, size_t length);

} // namespace Zazi::RivoriApp::NARC
