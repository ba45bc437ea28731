/*
 * Reads values straight out of zero-terminated XML text, without building a tree or allocating. An
 * element is represented by a pointer to its '<', which Find and Next return and the Get methods
 * take. Skip is the base of both searches: it steps over a whole element with its children, so
 * they compare names on one level only. Null means not found and is accepted as an element by the
 * Get methods, which then give the default, so calls can be chained without checks.
 */
#include "net/XmlScan.h"

#include "net/NetAddr.h"

#include <cstring>

namespace Zazi::Net {
namespace {

// Everything from 1 to 32 is blank. The cast keeps bytes from 0x80 up non-blank where char is
// signed, and excluding 0 stops the skipping loops at the terminator.
inline bool XmlIsBlank(char c) { return c != 0 && static_cast<uint8_t>(c) < '!'; }

inline const char* XmlSkipBlanks(const char* p) {
    while (XmlIsBlank(*p)) ++p;
    return p;
}

// The next non-blank character, or null at the end of the text.
inline const char* XmlNextOrNull(const char* p) {
    p = XmlSkipBlanks(p);
    return *p != 0 ? p : nullptr;
}

inline bool XmlStartsWith(const char* p, const char* prefix) {
    return std::strncmp(p, prefix, std::strlen(prefix)) == 0;
}

// After a "<?...?>", a CDATA section or a "<!...>" construct (its '<' and '>' counted until
// they balance); null when it does not end.
const char* XmlSkipUnit(const char* p) {
    if (p[1] == '?') {
        const char* end = std::strstr(p + 2, "?>");
        return end != nullptr ? end + 2 : nullptr;
    }
    // Tested before the counting below, because CDATA text may hold unpaired '<' and '>'.
    if (XmlStartsWith(p, "<![CDATA[")) {
        const char* end = std::strstr(p + 9, "]]>");
        return end != nullptr ? end + 3 : nullptr;
    }
    // In "<!DOCTYPE a [<!ELEMENT b ANY>]>" the depth goes 1, 2, 1, 0, so the inner '>' does not
    // end the construct.
    int64_t depth = 0;
    for (; *p != 0; ++p) {
        if (*p == '<') {
            ++depth;
        } else if (*p == '>' && --depth == 0) {
            return p + 1;
        }
    }
    return nullptr;
}

inline bool XmlIsNameEnd(char c) { return XmlIsBlank(c) || c == '>' || c == '/'; }

// The element name at name (after its '<') against one path name [pattern, patternEnd).
bool XmlNameMatches(const char* name, const char* pattern, const char* patternEnd) {
    const char* n = name;
    const char* q = pattern;
    while (q < patternEnd) {
        // "%*" stands for any run of name characters, even an empty one. The run stops at the
        // first character equal to the next one in the pattern and is not retried further on:
        // "a%*d" matches "abcd".
        if (q[0] == '%' && q + 1 < patternEnd && q[1] == '*') {
            q += 2;
            if (q == patternEnd) {
                while (*n != 0 && !XmlIsNameEnd(*n)) ++n;
                break;
            }
            while (*n != 0 && !XmlIsNameEnd(*n) && *n != *q) ++n;
            if (*n != *q) return false;
            continue;
        }
        if (*n != *q) return false;
        ++n;
        ++q;
    }
    // The name must end where the pattern does, so "ab" does not match "<abc>".
    return *n != 0 && XmlIsNameEnd(*n);
}

// Two element names (after their '<') compared up to their ends.
bool XmlSameName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const bool endA = *a == 0 || XmlIsNameEnd(*a);
        const bool endB = *b == 0 || XmlIsNameEnd(*b);
        // Both names must end at the same step, and a name cut off by the end of the text equals
        // nothing.
        if (endA || endB) return endA && endB && *a != 0 && *b != 0;
        if (*a != *b) return false;
    }
}

// The end of the start tag: the position after its '>', with whether it closed itself.
const char* XmlStartTagEnd(const char* element, bool* selfClosing) {
    const char* close = std::strchr(element, '>');
    if (close == nullptr) return nullptr;
    *selfClosing = close > element && close[-1] == '/';
    return close + 1;
}

// The content of an element that is not self-closing, or null.
const char* XmlContent(const char* element) {
    // A self-closing element has no content, so "<a/>" leads the callers to their default, while
    // "<a></a>" has empty content.
    if (element == nullptr || *element != '<') return nullptr;
    bool selfClosing = false;
    const char* content = XmlStartTagEnd(element, &selfClosing);
    return content != nullptr && !selfClosing ? content : nullptr;
}

// Needs a size of at least 1, which the callers check. A missing default leaves an empty string
// and returns -1, which tells it apart from an empty default, whose length is 0.
int32_t XmlCopyDefault(char* buffer, int32_t size, const char* defaultText) {
    if (defaultText == nullptr) {
        buffer[0] = 0;
        return -1;
    }
    int32_t length = 0;
    while (length < size - 1 && defaultText[length] != 0) {
        buffer[length] = defaultText[length];
        ++length;
    }
    buffer[length] = 0;
    return length;
}

// Copies from p until stop (or, with stop 0, until '<'), decoding entities.
int32_t XmlCopyDecoded(const char* p, char stop, char* buffer, int32_t size) {
    // Stops at size - 1 bytes to leave room for the terminator, which the caller writes. An entity
    // takes one byte of output: "a&lt;b" gives 3.
    int32_t length = 0;
    while (*p != 0 && length < size - 1) {
        if (stop != 0 ? *p == stop : *p == '<') break;
        if (*p == '&') {
            // DecodeEntity never returns a position before the one it is given, so the loop always
            // moves past the '&'.
            p = XmlScan::DecodeEntity(p + 1, &buffer[length++]);
        } else {
            buffer[length++] = *p++;
        }
    }
    return length;
}

} // namespace

const char* XmlScan::Skip(const char* element) {
    if (element == nullptr || *element != '<') return nullptr;
    if (element[1] == '?' || element[1] == '!') {
        const char* after = XmlSkipUnit(element);
        return after != nullptr ? XmlNextOrNull(after) : nullptr;
    }
    // Depth rises at a start tag and falls at "</...>" or "/>". For "<a><b/></a><c>" it goes 1, 2,
    // 1, 0, and the result points to "<c>". Text that ends before the depth is back at 0 gives
    // null.
    int64_t depth = 0;
    const char* p = element;
    while (*p != 0) {
        if (*p == '<') {
            if (p[1] == '/') {
                p = std::strchr(p, '>');
                if (p == nullptr) return nullptr;
                ++p;
                if (--depth <= 0) return XmlNextOrNull(p);
            } else if (p[1] == '!' || p[1] == '?') {
                p = XmlSkipUnit(p);
                if (p == nullptr) return nullptr;
            } else {
                ++depth;
                ++p;
            }
        } else if (*p == '/' && p[1] == '>') {
            p += 2;
            if (--depth <= 0) return XmlNextOrNull(p);
        } else {
            ++p;
        }
    }
    return nullptr;
}

const char* XmlScan::Find(const char* position, const char* path) {
    if (position == nullptr || path == nullptr) return nullptr;
    const char* p = position;
    // A leading dot searches inside the element at position instead of from position on; a
    // self-closing element has nothing to search.
    if (*path == '.') {
        ++path;
        if (*p == '<' && p[1] != '/' && p[1] != '?' && p[1] != '!') {
            bool selfClosing = false;
            p = XmlStartTagEnd(p, &selfClosing);
            if (p == nullptr || selfClosing) return nullptr;
        }
    }
    // Each round matches one path name among siblings, then enters that element. With "a.b",
    // "<a><c><b/></c><b/></a>" gives the second b, since c is skipped whole. The first match is
    // final: if the first a has no b, a later a is not tried.
    for (;;) {
        const char* nameEnd = std::strchr(path, '.');
        if (nameEnd == nullptr) nameEnd = path + std::strlen(path);
        for (;;) {
            p = std::strchr(p, '<');
            // A closing tag here belongs to the parent, so the siblings are used up.
            if (p == nullptr || p[1] == '/') return nullptr;
            if (p[1] == '?' || p[1] == '!') {
                p = XmlSkipUnit(p);
                if (p == nullptr) return nullptr;
                continue;
            }
            if (XmlNameMatches(p + 1, path, nameEnd)) break;
            p = Skip(p);
            if (p == nullptr) return nullptr;
        }
        if (*nameEnd == 0) return p;
        bool selfClosing = false;
        p = XmlStartTagEnd(p, &selfClosing);
        if (p == nullptr || selfClosing) return nullptr;
        path = nameEnd + 1;
    }
}

const char* XmlScan::Next(const char* element) {
    if (element == nullptr || *element != '<') return nullptr;
    // Skipping the whole element first keeps children of the same name from being taken for
    // siblings.
    const char* p = Skip(element);
    while (p != nullptr) {
        p = std::strchr(p, '<');
        if (p == nullptr || p[1] == '/') return nullptr;
        if (p[1] == '?' || p[1] == '!') {
            // A null from an unfinished construct ends the loop.
            p = XmlSkipUnit(p);
            continue;
        }
        if (XmlSameName(p + 1, element + 1)) return p;
        p = Skip(p);
    }
    return nullptr;
}

int32_t XmlScan::GetText(const char* element, char* buffer, int32_t size, const char* defaultText) {
    if (buffer == nullptr || size <= 0) return -1;
    const char* p = XmlContent(element);
    // Only missing content brings the default; an empty element gives an empty string and 0.
    if (p == nullptr) return XmlCopyDefault(buffer, size, defaultText);
    p = XmlSkipBlanks(p);
    int32_t length = 0;
    // CDATA is copied as it stands, so "&lt;" stays four characters; other text is decoded and
    // ends at the first '<', even that of a child.
    if (XmlStartsWith(p, "<![CDATA[")) {
        p += 9;
        while (*p != 0 && !XmlStartsWith(p, "]]>") && length < size - 1) buffer[length++] = *p++;
    } else {
        length = XmlCopyDecoded(p, 0, buffer, size);
    }
    while (length > 0 && static_cast<uint8_t>(buffer[length - 1]) < '!') --length;
    // The length was cut back over trailing blanks above, so the terminator goes in only now.
    buffer[length] = 0;
    return length;
}

int32_t XmlScan::GetAttribute(const char* element, const char* name, char* buffer, int32_t size,
                              const char* defaultText) {
    if (buffer == nullptr || size <= 0) return -1;
    if (element == nullptr || *element != '<' || name == nullptr) return XmlCopyDefault(buffer, size, defaultText);
    const size_t nameLength = std::strlen(name);
    const char* p = element + 1;
    while (*p != 0 && !XmlIsNameEnd(*p)) ++p;
    for (;;) {
        p = XmlSkipBlanks(p);
        if (*p == 0 || *p == '>' || (p[0] == '/' && p[1] == '>')) break;
        const char* attribute = p;
        while (*p != 0 && !XmlIsBlank(*p) && *p != '=' && *p != '>' && !(p[0] == '/' && p[1] == '>')) ++p;
        const size_t attributeLength = static_cast<size_t>(p - attribute);
        p = XmlSkipBlanks(p);
        if (*p != '=') {
            if (attributeLength == 0) ++p;  // a stray character: step over it
            // A name without '=' has no value and is passed over, even when it is the wanted one.
            continue;
        }
        p = XmlSkipBlanks(p + 1);
        // Comparing the lengths first keeps "id" from matching "id2".
        const bool wanted = attributeLength == nameLength && std::memcmp(attribute, name, nameLength) == 0;
        char quote = 0;
        if (*p == '"' || *p == '\'') quote = *p++;
        if (wanted) {
            const int32_t length = XmlCopyDecoded(p, quote != 0 ? quote : '>', buffer, size);
            buffer[length] = 0;
            return length;
        }
        if (quote == 0) break;  // an unquoted value runs to the end of the tag
        // Jumping to the closing quote keeps text inside a value from being read as an attribute:
        // in <a x="id=1" id="2"> the id is 2.
        p = std::strchr(p, quote);
        if (p == nullptr) break;
        ++p;
    }
    return XmlCopyDefault(buffer, size, defaultText);
}

// Position is just after the '&'. When nothing is recognized, out holds '~' and position comes
// back unchanged, so the rest is read as plain text: "&foo;" becomes "~foo;".
const char* XmlScan::DecodeEntity(const char* position, char* out) {
    *out = '~';
    if (position == nullptr) return position;
    const char* p = position;
    uint32_t value = 0;
    int32_t digits = 0;
    if (p[0] == '#' && p[1] == 'x') {
        for (p += 2;; ++p, ++digits) {
            uint32_t digit;
            if (*p >= '0' && *p <= '9') digit = static_cast<uint32_t>(*p - '0');
            else if (*p >= 'a' && *p <= 'f') digit = static_cast<uint32_t>(*p - 'a' + 10);
            else if (*p >= 'A' && *p <= 'F') digit = static_cast<uint32_t>(*p - 'A' + 10);
            else break;
            // Once above 0xffffff the value stops growing. A long number therefore cannot wrap
            // round to a small one that would pass as a character.
            value = value > 0xffffffu ? value : value * 16 + digit;
        }
    } else if (p[0] == '#') {
        for (++p; *p >= '0' && *p <= '9'; ++p, ++digits) {
            value = value > 0xffffffu ? value : value * 10 + static_cast<uint32_t>(*p - '0');
        }
    } else {
        static constexpr struct {
            const char* mName;
            char mCharacter;
        } kXmlNamedEntities[] = {{"amp", '&'}, {"apos", '\''}, {"gt", '>'}, {"lt", '<'}, {"quot", '"'}};
        for (const auto& entity : kXmlNamedEntities) {
            const size_t length = std::strlen(entity.mName);
            // Only the start is compared and the ';' is optional, so "&ampx" gives '&' followed by
            // x.
            if (std::strncmp(p, entity.mName, length) == 0) {
                *out = entity.mCharacter;
                p += length;
                return *p == ';' ? p + 1 : p;
            }
        }
        return position;
    }
    // "&#;" has no digits and is treated as unrecognized, while "&#65;" and "&#x41;" both give
    // 'A'.
    if (digits == 0) return position;
    // A character the 8-bit text cannot hold, or a terminator, reads as an unknown one.
    *out = value >= 1 && value <= 0xff ? static_cast<char>(value) : '~';
    return *p == ';' ? p + 1 : p;
}

int32_t XmlScan::GetInteger(const char* element, int32_t defaultValue) {
    const char* p = XmlContent(element);
    if (p == nullptr) return defaultValue;
    // Reading stops at the first character that is not a digit: "12ab" gives 12, and content
    // without digits gives 0, not the default.
    p = XmlSkipBlanks(p);
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Held at 2147483648, one above INT32_MAX, so that negating it still reaches INT32_MIN.
        // The next step of times 10 plus a digit fits easily in 64 bits.
        if (value > INT32_MAX) value = static_cast<int64_t>(INT32_MAX) + 1;  // saturates below
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    return static_cast<int32_t>(value);
}

uint32_t XmlScan::GetAddress(const char* element, uint32_t defaultValue) {
    const char* p = XmlContent(element);
    if (p == nullptr) return defaultValue;
    // Exactly four parts of one to three digits fill the content: "999.1.2.3.4.5" or
    // "1.2.3.4x" is no address, not the address of its first parts.
    int32_t dots = 0;
    int32_t digits = 0;
    const char* at = p;
    for (; *at != '\0' && *at != '<'; ++at) {
        if (*at == '.') {
            if (digits == 0) return defaultValue;
            ++dots;
            digits = 0;
        } else if (*at >= '0' && *at <= '9' && digits < 3) {
            ++digits;
        } else {
            return defaultValue;
        }
    }
    // The last part has no dot after it, so its digits are checked here: "1.2.3." fails.
    if (dots != 3 || digits == 0) return defaultValue;
    uint8_t bytes[4];
    if (NetAddr::ParseDotted(p, bytes) != 0) return defaultValue;
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
}

} // namespace Zazi::Net
