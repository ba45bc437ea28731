// The SAX parser as the tile-map reader drives it: every event's texts are read whole.
#include "palo/runtime/SAXParser.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

class TouchingDelegator : public palo2d::SAXDelegator {
public:
    void startElement(void*, const char* name, const char** atts) override {
        mSum += std::strlen(name);
        // The attributes come as one array of C strings that ends with a null pointer, so the walk
        // needs no count. Each string is read up to its terminator.
        for (const char** at = atts; *at; ++at) mSum += std::strlen(*at);
    }
    void endElement(void*, const char* name) override { mSum += std::strlen(name); }
    void textHandler(void*, const char* s, size_t len) override {
        // Text comes with a length, so exactly len bytes are read and no terminator is looked for.
        for (size_t i = 0; i < len; ++i) mSum += static_cast<unsigned char>(s[i]);
    }
    size_t mSum = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    palo2d::SAXParser parser;
    TouchingDelegator delegator;
    // The parser reports through the delegator, so it must be set before parse; both live on the
    // stack for the length of this call.
    parser.setDelegator(&delegator);
    parser.parse(reinterpret_cast<const char*>(data), size);
    return 0;
}
