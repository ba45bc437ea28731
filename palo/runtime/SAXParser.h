#pragma once
// An event-style XML parser for the tile-map description reader: start and end of each
// element (with its attributes) and each text, in document order. Comments, declarations and
// unknown nodes produce nothing. Malformed input is not reported: the delegator hears the part
// of the document the XML library kept.
#include "runtime/kelvstl/containers.h"

#include <cstddef>

namespace palo2d {

class SAXDelegator {
public:
    virtual ~SAXDelegator() = default;
    // ctx is the parser. Attributes are name, value, name, value, ... then a null pointer.
    // Every text is UTF-8, zero-terminated and valid only during the call.
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    // Texts made only of white space arrive too: the library keeps them.
    virtual void textHandler(void* ctx, const char* s, size_t len) = 0;
};

class SAXParser {
public:
    SAXParser() = default;

    // The library finds the encoding itself: always true.
    bool init(const char* encoding);
    // Parses exactly the given bytes (no terminator needed).
    bool parse(const char* xmlData, size_t dataLength);
    // Reads the file through the file utilities; false when it cannot be read.
    bool parse(const kelvstl::string& filename);
    void setDelegator(SAXDelegator* delegator) { mDelegator = delegator; }

    static void startElement(void* ctx, const char* name, const char** atts);
    static void endElement(void* ctx, const char* name);
    static void textHandler(void* ctx, const char* s, size_t len);

private:
    SAXDelegator* mDelegator = nullptr;
};

} // namespace palo2d
