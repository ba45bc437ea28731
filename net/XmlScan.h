#pragma once
// Reads values out of small XML documents held in memory, without building a tree and without
// allocating: every operation takes a position in a terminated text (normally the '<' of an
// element) and returns another position, or copies a value into the caller's buffer. Built for
// the certificate lists of the CA fetch and the answers of a UPnP router: any input, however
// malformed, ends in a null position or a default, never in a read past the terminator.
#include <cstdint>

namespace Zazi::Net {

class XmlScan {
public:
    // The next non-blank character after the element's end (its closing tag or "/>"), or null
    // at the end of the text. Processing instructions, declarations and comments are skipped
    // as one unit. Nesting is counted, not recursed into, so no document deepens the stack.
    static const char* Skip(const char* element);
    // The element at the end of a path of names separated by '.', searched from position at
    // the current level; a path that starts with '.' looks among the children of the element
    // at position. In a name, "%*" matches any run of characters up to the character after it
    // ("%*:Body" finds s:Body and SOAP-ENV:Body). A closing tag ends the search: null.
    static const char* Find(const char* position, const char* path);
    // The next element of the same name after this one at its level, or null.
    static const char* Next(const char* element);
    // The element's content: leading blanks skipped, a CDATA section copied as it stands,
    // otherwise characters up to the next '<' with entities decoded, trailing blanks removed,
    // cut at the buffer's size. The length copied; for a missing or self-closing element the
    // default (its copied length), or -1 without one; -1 too without a buffer.
    static int32_t GetText(const char* element, char* buffer, int32_t size, const char* defaultText);
    // The value of the named attribute of the element's start tag (entities decoded), as
    // GetText answers.
    static int32_t GetAttribute(const char* element, const char* name, char* buffer, int32_t size,
                                const char* defaultText);
    // Decodes the entity after '&' into out ('~' when unknown) and returns the position after
    // it (a ';' after a known entity included).
    static const char* DecodeEntity(const char* position, char* out);
    // The content read as a signed decimal number, or the default.
    static int32_t GetInteger(const char* element, int32_t defaultValue);
    // The content read as a dotted IPv4 address (first part in the top byte) when it is exactly
    // one (four parts of 0 to 255, nothing else), or the default.
    static uint32_t GetAddress(const char* element, uint32_t defaultValue);
};

} // namespace Zazi::Net
