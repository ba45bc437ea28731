#include "runtime/ConvertToUtf8.h"

#include "runtime/TextConvert.h"

namespace Zazi::StdC {

void ConvertToUtf8(kelvstl::string& out, const char16_t* text) {
    out.clear();
    if (text == nullptr) return;
    const int32_t count = Utf16ToUtf8(nullptr, 0, text);
    if (count <= 0) return;
    out.resize(static_cast<size_t>(count));
    // The string keeps room for its terminator past size(), which the converter writes.
    const int32_t written = Utf16ToUtf8(out.data(), count + 1, text);
    if (written != count) out.clear();
}

} // namespace Zazi::StdC
