/*
 * Matches wildcard patterns and takes apart, joins and canonicalizes path strings, for char and
 * char16_t text alike. The logic sits in templates, and the public overloads only forward to them.
 * '/' is the separator; backslashes count only in a leading run or as a pattern escape.
 * JoinChecked builds on the same canonical form: it vets the name, canonicalizes the folder and
 * the joined path, and accepts the result only if it still begins with the folder.
 */
#include "data/io/Path.h"

#include "runtime/Trace.h"
#include "runtime/kelvstl/string.h"

#include <cstddef>

namespace Zazi::IO {
namespace {

template <typename C>
const C* EndOf(const C* text, const C* end) {
    // A given end is used as it is, so a caller can pass a slice without a terminator; a null end
    // means zero-terminated text.
    if (end) return end;
    while (*text != 0) ++text;
    return text;
}

template <typename C>
uint32_t Fold(C c, bool fold) {
    uint32_t unit;
    // Going through unsigned char keeps bytes above 127 positive: 0xC4 becomes 196, so set ranges
    // compare in byte order where char is signed.
    if constexpr (sizeof(C) == 1) unit = static_cast<unsigned char>(c);
    else unit = static_cast<uint32_t>(c);
    // Only the ASCII letters fold; other characters match exactly even with folding on.
    if (fold && unit >= 'A' && unit <= 'Z') unit += 'a' - 'A';
    return unit;
}

// Matches one pattern element other than '*' against the text character and moves the
// pattern past it. 1 match, 0 no match, -1 a set that never closes (nothing can match then).
template <typename C>
int32_t MatchElement(const C*& pattern, uint32_t character, bool fold) {
    // The caller's pattern pointer moves only once an element has been read completely, so it
    // stays put when -1 is returned.
    const C* p = pattern;
    if (*p == '?') {
        pattern = p + 1;
        return 1;
    }
    if (*p == '[') {
        ++p;
        bool negated = false;
        if (*p == '!' || *p == '^') {
            negated = true;
            ++p;
        }
        bool found = false;
        // ']' closes the set even in first place, so "[]" matches nothing and "[!]" matches any
        // character; a literal ']' needs a backslash.
        for (;;) {
            if (*p == 0) return -1;
            if (*p == ']') {
                ++p;
                break;
            }
            if (*p == '\\') {
                ++p;
                if (*p == 0) return -1;
            }
            const uint32_t low = Fold(*p, fold);
            ++p;
            uint32_t high = low;
            // A '-' just before the closing ']' is an ordinary member: "[a-]" holds 'a' and '-'.
            if (*p == '-' && p[1] != ']' && p[1] != 0) {
                ++p;
                if (*p == '\\') {
                    ++p;
                    if (*p == 0) return -1;
                }
                high = Fold(*p, fold);
                ++p;
            }
            // The loop goes on after a hit, because the pattern must still be moved past the
            // closing ']'. A reversed range such as "[z-a]" contains nothing.
            if (character >= low && character <= high) found = true;
        }
        pattern = p;
        return found != negated ? 1 : 0;
    }
    // A backslash takes the next character literally; as the last character of the pattern it
    // stands for itself.
    if (*p == '\\' && p[1] != 0) ++p;
    pattern = p + 1;
    return Fold(*p, fold) == character ? 1 : 0;
}

// Walks pattern and text once, going back only to the latest '*': a later star can absorb
// whatever an earlier one would, so one resume point gives the same answer as trying every
// split, without the exponential cost on patterns from data.
template <typename C>
int32_t Match(const C* pattern, const C* text, int32_t flags) {
    if (!pattern || !text) return 0;
    const bool fold = (flags & MatchCaseFold) != 0;
    const C* p = pattern;
    const C* t = text;
    const C* starPattern = nullptr;
    const C* starText = nullptr;
    for (;;) {
        if (*p == '*') {
            while (*p == '*') ++p;
            if (*p == 0) return 1;
            if (*t == 0) return 0;
            // The star first absorbs nothing; each later mismatch makes it take one more
            // character.
            starPattern = p;
            starText = t;
            continue;
        }
        bool matched = false;
        if (*p == 0) {
            if (*t == 0) return 1;
        } else {
            // Every element but '*' needs a character, and a resumed star only has less text.
            if (*t == 0) return 0;
            // p may have moved even on a mismatch, which is harmless because the retry below
            // resets it from starPattern.
            const int32_t result = MatchElement(p, Fold(*t, fold), fold);
            if (result < 0) return 0;
            if (result > 0) {
                ++t;
                matched = true;
            }
        }
        // Pattern "*ab" on "aab": 'a' matches, 'b' fails on the second 'a', so the star absorbs
        // one character and "ab" then matches. Text left over after the pattern's end takes this
        // route too.
        if (!matched) {
            if (!starPattern) return 0;
            ++starText;
            if (*starText == 0) return 0;
            p = starPattern;
            t = starText;
        }
    }
}

template <typename C>
const C* FindFileNameImpl(const C* path, const C* end) {
    // The result points into path. A path ending in '/' gives its end, meaning an empty name,
    // rather than null.
    if (!path) return nullptr;
    end = EndOf(path, end);
    for (const C* p = end; p != path; --p) {
        if (p[-1] == '/') return p;
    }
    // A lone "\\server" names a machine, not a file.
    if (end - path >= 2 && path[0] == '\\' && path[1] == '\\') return end;
    return path;
}

template <typename C>
const C* FindExtensionImpl(const C* path, const C* end) {
    if (!path) return nullptr;
    end = EndOf(path, end);
    const C* start = path;
    // The server part is skipped, so a dot in a machine name is not taken for an extension.
    if (end - path >= 2 && path[0] == '\\' && path[1] == '\\') {
        start = path + 2;
        while (start != end && *start != '/') ++start;
        if (start == end) return end;
    }
    // Only the last component is searched: "a.b/c" gives the end, "c.tar.gz" gives ".gz" with its
    // dot, and ".cfg" counts as an extension in full.
    for (const C* p = end; p != start; --p) {
        if (p[-1] == '/') return end;
        if (p[-1] == '.') return p - 1;
    }
    return end;
}

template <typename C>
void JoinImpl(kelvstl::basic_string<C>& path, const C* component, const C* componentEnd) {
    if (!component) return;
    componentEnd = EndOf(component, componentEnd);
    // An empty component changes nothing; not even a separator is added.
    if (componentEnd == component) return;
    // A component starting with '/' is absolute and replaces the path: "a" joined with "/b" gives
    // "/b".
    if (*component == '/') {
        path.assign(component, static_cast<size_t>(componentEnd - component));
        return;
    }
    // An empty path gets no separator, which would turn a relative result into an absolute one.
    if (!path.empty() && path.back() != '/') path.push_back(C('/'));
    path.append(component, static_cast<size_t>(componentEnd - component));
}

template <typename C>
bool IsDot(const C* p, size_t length) {
    return length == 1 && p[0] == '.';
}

template <typename C>
bool IsDotDot(const C* p, size_t length) {
    return length == 2 && p[0] == '.' && p[1] == '.';
}

// Rewrites the path component by component: "a/./b//../c" writes "a/", drops "./", writes "b/",
// takes it back at "../" and ends as "a/c".
template <typename C>
void CanonicalizeImpl(kelvstl::basic_string<C>& path) {
    const size_t length = path.size();
    C* p = path.data();
    // Only the leading run is converted; a backslash further in stays an ordinary character. The
    // run then shrinks to a single '/'.
    for (size_t i = 0; i < length && p[i] == '\\'; ++i) p[i] = C('/');

    // The written part never overtakes the read position, so the rewrite works in place.
    size_t read = 0;
    size_t written = 0;
    while (read < length) {
        size_t slash = read;
        while (slash < length && p[slash] != '/') ++slash;
        // So "a/.." stays as it is, while "a/../" becomes empty.
        if (slash == length) {
            // The last component without a '/' is kept as it stands, even "." and "..".
            for (size_t i = read; i < length; ++i) p[written++] = p[i];
            break;
        }
        const size_t componentLength = slash - read;
        size_t next = slash + 1;
        while (next < length && p[next] == '/') ++next;

        if (IsDot(p + read, componentLength)) {
            read = next;
            continue;
        }
        if (IsDotDot(p + read, componentLength) && written > 0) {
            size_t start = written - 1;  // the '/' that ends the last written component
            while (start > 0 && p[start - 1] != '/') --start;
            const size_t lastLength = written - 1 - start;
            if (lastLength == 0) {
                // Only the root is written: ".." of the root is the root.
                read = next;
                continue;
            }
            // A ".." already kept cannot be cancelled by another: "../../a" stays unchanged, since
            // nothing is known above its start.
            if (!IsDotDot(p + start, lastLength)) {
                written = start;
                read = next;
                continue;
            }
        }
        // The '/' is copied along, so the written part always ends in one here; the backward
        // search for the last component relies on that.
        for (size_t i = read; i <= slash; ++i) p[written++] = p[i];
        read = next;
    }
    path.resize(written);
}

template <typename C>
size_t Length(const C* text) {
    size_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

// A name from data: relative, no backslash, every component a real name.
template <typename C>
bool IsAcceptableName(const C* name, bool allowSubfolders) {
    if (!name || *name == 0 || *name == '/') return false;
    const C* start = name;
    for (const C* p = name;; ++p) {
        if (*p == '\\') return false;
        if (*p == '/' || *p == 0) {
            const size_t componentLength = static_cast<size_t>(p - start);
            // Empty components are refused as well, so "a//b" and "a/" fail even when subfolders
            // are allowed.
            if (componentLength == 0 || IsDot(start, componentLength) || IsDotDot(start, componentLength)) return false;
            if (*p == 0) return true;
            if (!allowSubfolders) return false;
            start = p + 1;
        }
    }
}

template <typename C>
bool JoinCheckedImpl(kelvstl::basic_string<C>& result, const C* base, const C* name, bool allowSubfolders) {
    if (!IsAcceptableName(name, allowSubfolders)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziIO", 0, "Path: refused a name from data as a path component");
        return false;
    }
    // The work is done in separate strings, so result keeps its old text whenever the name is
    // refused.
    kelvstl::basic_string<C> folder(result.get_allocator());
    // A null base acts as an empty folder: the prefix is then empty and the result stays relative.
    if (base) folder.assign(base, Length(base));
    CanonicalizeImpl(folder);
    // The canonical base with its trailing separator is the prefix every result must keep.
    if (!folder.empty() && folder.back() != '/') folder.push_back(C('/'));
    kelvstl::basic_string<C> joined(folder);
    joined.append(name, Length(name));
    CanonicalizeImpl(joined);
    // The result must be longer than the folder and begin with it: "data" and "x.txt" give
    // "data/x.txt", checked against "data/". Keeping the separator in the prefix stops
    // "data2/x.txt" from passing.
    if (joined.size() <= folder.size() || joined.compare(0, folder.size(), folder) != 0) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziIO", 0, "Path: a name from data resolved outside its folder");
        return false;
    }
    result.swap(joined);
    return true;
}

} // namespace

int32_t MatchPattern(const char* pattern, const char* text, int32_t flags) { return Match(pattern, text, flags); }

int32_t MatchPattern(const char16_t* pattern, const char16_t* text, int32_t flags) {
    return Match(pattern, text, flags);
}

namespace Path {

const char* FindFileName(const char* path, const char* end) { return FindFileNameImpl(path, end); }
const char16_t* FindFileName(const char16_t* path, const char16_t* end) { return FindFileNameImpl(path, end); }

const char* FindExtension(const char* path, const char* end) { return FindExtensionImpl(path, end); }
const char16_t* FindExtension(const char16_t* path, const char16_t* end) { return FindExtensionImpl(path, end); }

// An empty path becomes "/", the root, whereas Join leaves an empty path relative.
void EnsureTrailingSeparator(kelvstl::basic_string<char>& path) {
    if (path.empty() || path.back() != '/') path.push_back('/');
}

void Join(kelvstl::basic_string<char>& path, const char* component, const char* componentEnd) {
    JoinImpl(path, component, componentEnd);
}

void Join(kelvstl::basic_string<char16_t>& path, const char16_t* component, const char16_t* componentEnd) {
    JoinImpl(path, component, componentEnd);
}

// Only the forward-slash mode exists on this system; every mode value gets it.
void Canonicalize(kelvstl::basic_string<char>& path, SeparatorMode) { CanonicalizeImpl(path); }
void Canonicalize(kelvstl::basic_string<char16_t>& path, SeparatorMode) { CanonicalizeImpl(path); }

// Nothing confines the result to folder: "../x" on "a/b" gives "a/x", and a relative part starting
// with '/' replaces the folder. JoinChecked is the variant for names from data.
void MakeCanonical(kelvstl::basic_string<char>& folder, const char* relative) {
    JoinImpl(folder, relative, static_cast<const char*>(nullptr));
    CanonicalizeImpl(folder);
}

void MakeCanonical(kelvstl::basic_string<char16_t>& folder, const char16_t* relative) {
    JoinImpl(folder, relative, static_cast<const char16_t*>(nullptr));
    CanonicalizeImpl(folder);
}

// result is replaced only when this returns true.
bool JoinChecked(kelvstl::basic_string<char>& result, const char* base, const char* name, bool allowSubfolders) {
    return JoinCheckedImpl(result, base, name, allowSubfolders);
}

bool JoinChecked(kelvstl::basic_string<char16_t>& result, const char16_t* base, const char16_t* name,
                 bool allowSubfolders) {
    return JoinCheckedImpl(result, base, name, allowSubfolders);
}

} // namespace Path
} // namespace Zazi::IO
