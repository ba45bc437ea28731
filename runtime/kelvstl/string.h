#pragma once
// The container library's string: the standard string over kelvstl::allocator, plus formatted
// printing through the runtime's own print engines. In an 8-bit format "%S" takes UTF-16 text
// and writes UTF-8; in a UTF-16 format "%s" takes UTF-16 text and "%S" takes UTF-8 text.
#include "runtime/kelvstl/allocator.h"

#include <cstdarg>
#include <string>
#include <string_view>
#include <utility>

namespace kelvstl {

template <typename C>
class basic_string : public std::basic_string<C, std::char_traits<C>, allocator<C>> {
public:
    using base_type = std::basic_string<C, std::char_traits<C>, allocator<C>>;
    using base_type::base_type;
    using base_type::operator=;

    basic_string() = default;
    basic_string(const base_type& other) : base_type(other) {}
    basic_string(base_type&& other) noexcept : base_type(std::move(other)) {}

    // Empties the string, then prints into it; returns the length printed, or -1 when the
    // engine failed (the string is then left empty).
    int sprintf(const C* format, ...);
    // Appends instead of replacing.
    int append_sprintf(const C* format, ...);
    int append_vsprintf(const C* format, va_list args);
};

using string = basic_string<char>;
using string16 = basic_string<char16_t>;

extern template class basic_string<char>;
extern template class basic_string<char16_t>;

} // namespace kelvstl

template <typename C>
struct std::hash<kelvstl::basic_string<C>> {
    size_t operator()(const kelvstl::basic_string<C>& s) const noexcept {
        return std::hash<std::basic_string_view<C>>{}(std::basic_string_view<C>(s.data(), s.size()));
    }
};
