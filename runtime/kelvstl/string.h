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

// Under the sanitizers (KELVSTL_STRING_BUILT_ONCE, see CMakeLists.txt) the standard string under
// ours, its iterators and the members and operators used most are built once, in the runtime
// (string.cpp), as the runtime's flags build them, rather than in every object that uses them.
// An unoptimised object (the tests' own, the libraries built unoptimised there) would otherwise
// hold its own unoptimised copy of each of them it uses, and the linker keeps the copy of the
// object it reads first, the test program's own: every string the optimised libraries built,
// compared, walked or freed in a test went through those copies. The optimised libraries still
// inline them. The product keeps them implicitly instantiated, where g++ decides per use. The
// members named here are the GNU C++ library's (its iterator type, its constructing helper).
#if !defined(KELVSTL_STRING_BUILT_ONCE) || !defined(__GLIBCXX__)
#define KELVSTL_STRING_INSTANTIATIONS(EXTERN, C)
#else
#define KELVSTL_STRING_INSTANTIATIONS(EXTERN, C)                                                              \
    EXTERN template class std::basic_string<C, std::char_traits<C>, kelvstl::allocator<C>>;                     \
    EXTERN template class __gnu_cxx::__normal_iterator<C*, std::basic_string<C, std::char_traits<C>, kelvstl::allocator<C>>>; \
    EXTERN template class __gnu_cxx::__normal_iterator<const C*, std::basic_string<C, std::char_traits<C>, kelvstl::allocator<C>>>; \
    EXTERN template std::basic_string<C, std::char_traits<C>, kelvstl::allocator<C>>::basic_string(             \
        const C*, const kelvstl::allocator<C>&);                                                                \
    EXTERN template void std::basic_string<C, std::char_traits<C>, kelvstl::allocator<C>>::_M_construct<const C*>( \
        const C*, const C*, std::forward_iterator_tag);                                                         \
    EXTERN template void std::basic_string<C, std::char_traits<C>, kelvstl::allocator<C>>::_M_construct<C*>(      \
        C*, C*, std::forward_iterator_tag);                                                                     \
    EXTERN template bool std::operator==(const std::basic_string<C, std::char_traits<C>, kelvstl::allocator<C>>&, \
                                         const std::basic_string<C, std::char_traits<C>, kelvstl::allocator<C>>&); \
    EXTERN template bool std::operator==(const std::basic_string<C, std::char_traits<C>, kelvstl::allocator<C>>&, \
                                         const C*);                                                             \
    EXTERN template bool __gnu_cxx::operator==(                                                                 \
        const __gnu_cxx::__normal_iterator<C*, std::basic_string<C, std::char_traits<C>, kelvstl::allocator<C>>>&, \
        const __gnu_cxx::__normal_iterator<C*, std::basic_string<C, std::char_traits<C>, kelvstl::allocator<C>>>&); \
    EXTERN template bool __gnu_cxx::operator==(                                                                 \
        const __gnu_cxx::__normal_iterator<const C*, std::basic_string<C, std::char_traits<C>, kelvstl::allocator<C>>>&, \
        const __gnu_cxx::__normal_iterator<const C*, std::basic_string<C, std::char_traits<C>, kelvstl::allocator<C>>>&);
#endif
KELVSTL_STRING_INSTANTIATIONS(extern, char)
KELVSTL_STRING_INSTANTIATIONS(extern, char16_t)

template <typename C>
struct std::hash<kelvstl::basic_string<C>> {
    size_t operator()(const kelvstl::basic_string<C>& s) const noexcept {
        return std::hash<std::basic_string_view<C>>{}(std::basic_string_view<C>(s.data(), s.size()));
    }
};
