#pragma once
// 16-bit text to a UTF-8 container string.
#include "runtime/kelvstl/containers.h"

namespace Zazi::StdC {

// Sets out to the UTF-8 form of the zero-terminated text; out is left empty when the text
// cannot be converted (or is null).
void ConvertToUtf8(kelvstl::string& out, const char16_t* text);

} // namespace Zazi::StdC
