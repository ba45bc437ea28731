#pragma once
// Path text handling for the stream library: file names, extensions, joining and canonical
// forms of '/'-separated paths, in 8-bit (UTF-8) and UTF-16 forms, and the glob matching that
// directory listings filter names with.
//
// The position finders take a path and its end; a null end means the path runs up to its
// terminator.
#include <cstdint>

namespace kelvstl {
template <typename C>
class basic_string;
}

namespace Zazi::IO {

// Letters A-Z compare as a-z; every other character, and UTF-16 units from 256 up, as they are.
constexpr int32_t MatchCaseFold = 0x20;

// Glob match of the whole text: '*' any run (also '/' and leading dots), '?' one character,
// '[...]' a set with ranges and '!' or '^' negation, '\' takes the next character literally.
// Returns 1 for a match, 0 otherwise; a pattern that ends inside a set matches nothing.
int32_t MatchPattern(const char* pattern, const char* text, int32_t flags);
int32_t MatchPattern(const char16_t* pattern, const char16_t* text, int32_t flags);

namespace Path {

enum SeparatorMode : int32_t {
    SeparatorForward = 0,
};

// Where the last component starts; the end for a path ending in '/' and for a lone
// "\\server" name.
const char* FindFileName(const char* path, const char* end = nullptr);
const char16_t* FindFileName(const char16_t* path, const char16_t* end = nullptr);

// The last '.' of the last component (the extension with its dot); the end when there is none
// or the path ends in '/'. A name such as ".profile" is all extension.
const char* FindExtension(const char* path, const char* end = nullptr);
const char16_t* FindExtension(const char16_t* path, const char16_t* end = nullptr);

// Appends '/' unless the path already ends in one; an empty path becomes "/".
void EnsureTrailingSeparator(kelvstl::basic_string<char>& path);

// Appends the component with one '/' between; a component starting with '/' replaces the
// path, an empty one changes nothing. A null componentEnd means up to the terminator.
void Join(kelvstl::basic_string<char>& path, const char* component, const char* componentEnd = nullptr);
void Join(kelvstl::basic_string<char16_t>& path, const char16_t* component,
          const char16_t* componentEnd = nullptr);

// Rewrites the path in place: leading backslashes become '/', "./" components go, "../"
// removes the component before it, runs of '/' become one. A "../" right after the root is
// dropped (nothing lies above the root). A final "." or ".." without '/' stays.
void Canonicalize(kelvstl::basic_string<char>& path, SeparatorMode mode = SeparatorForward);
void Canonicalize(kelvstl::basic_string<char16_t>& path, SeparatorMode mode = SeparatorForward);

// Join of the relative path onto the folder, then Canonicalize. For program-made paths only:
// a relative path may climb out of the folder. Names that come from data go through
// JoinChecked.
void MakeCanonical(kelvstl::basic_string<char>& folder, const char* relative);
void MakeCanonical(kelvstl::basic_string<char16_t>& folder, const char16_t* relative);

// Resolves a name taken from data, a download or a server inside the base folder. Refused
// (false, result untouched): a null or empty name, an absolute one, one holding '\', a "." or
// ".." component, and any '/' at all unless allowSubfolders is set (then "a/b.json" passes,
// but empty components do not). On success the result is the canonical base + '/' + name,
// checked to lie inside the canonical base.
bool JoinChecked(kelvstl::basic_string<char>& result, const char* base, const char* name,
                 bool allowSubfolders = false);
bool JoinChecked(kelvstl::basic_string<char16_t>& result, const char16_t* base, const char16_t* name,
                 bool allowSubfolders = false);

} // namespace Path
} // namespace Zazi::IO
