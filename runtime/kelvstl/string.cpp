/*
 * Formats text straight into a string: VPrintCore passes the print engine a writer callback and a
 * context holding the string, and the writer appends each piece it is given. The overloads of
 * VPrintCore choose the 8-bit or UTF-16 engine by character type, and both variadic methods go
 * through append_vsprintf.
 */
#include "runtime/kelvstl/string.h"

#include "runtime/Printf.h"

#include <cstdarg>

namespace kelvstl {
namespace {

template <typename C>
struct AppendContext {
    basic_string<C>* mString;
};

int32_t AppendWriter8(const char* text, size_t length, void* context, int32_t state) {
    if (state == 1 && length > 0) static_cast<AppendContext<char>*>(context)->mString->append(text, length);
    return 0;
}

int32_t AppendWriter16(const char16_t* text, size_t length, void* context, int32_t state) {
    if (state == 1 && length > 0) static_cast<AppendContext<char16_t>*>(context)->mString->append(text, length);
    return 0;
}

int VPrintCore(basic_string<char>& out, const char* format, va_list args) {
    AppendContext<char> context{&out};
    return Zazi::StdC::VprintfCore(&AppendWriter8, &context, format, args);
}

int VPrintCore(basic_string<char16_t>& out, const char16_t* format, va_list args) {
    AppendContext<char16_t> context{&out};
    return Zazi::StdC::VprintfCore16(&AppendWriter16, &context, format, args);
}

} // namespace

template <typename C>
int basic_string<C>::append_vsprintf(const C* format, va_list args) {
    if (!format) return 0;
    const auto before = this->size();
    const int result = VPrintCore(*this, format, args);
    // Drops whatever was appended before the failure, so the earlier text survives unchanged.
    if (result < 0) this->resize(before);
    return result;
}

template <typename C>
int basic_string<C>::append_sprintf(const C* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = append_vsprintf(format, args);
    va_end(args);
    return result;
}

template <typename C>
int basic_string<C>::sprintf(const C* format, ...) {
    // The arguments must not point into this string, since its text is gone before they are read.
    this->clear();
    va_list args;
    va_start(args, format);
    const int result = append_vsprintf(format, args);
    va_end(args);
    return result;
}

// These match the extern template declarations in the header; the printing methods are defined
// only here, so another character type would need its own line.
template class basic_string<char>;
template class basic_string<char16_t>;

} // namespace kelvstl

KELVSTL_STRING_INSTANTIATIONS(, char)
KELVSTL_STRING_INSTANTIATIONS(, char16_t)
