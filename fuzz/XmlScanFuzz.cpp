// The network library's XML scanner as the CA fetch and the UPnP client use it on answers from
// the network: the first line of the input is a path, the rest the document.
#include "net/XmlScan.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using Zazi::Net::XmlScan;

namespace {

// Every value reader on one element.
void XmlScanFuzzRead(const char* element) {
    char text[64];
    const int32_t length = XmlScan::GetText(element, text, sizeof(text), "default");
    if (length >= static_cast<int32_t>(sizeof(text)) || (length >= 0 && std::strlen(text) != static_cast<size_t>(length))) {
        std::abort();
    }
    char attribute[16];
    XmlScan::GetAttribute(element, "id", attribute, sizeof(attribute), nullptr);
    XmlScan::GetAttribute(element, "encoding", attribute, sizeof(attribute), "utf-8");
    XmlScan::GetInteger(element, -1);
    XmlScan::GetAddress(element, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    const std::string path = lineEnd == std::string::npos ? std::string() : input.substr(0, lineEnd);
    const std::string document = lineEnd == std::string::npos ? input : input.substr(lineEnd + 1);
    const char* start = document.c_str();
    const char* end = start + document.size();

    int32_t steps = 0;
    for (const char* element = XmlScan::Find(start, path.c_str()); element != nullptr && steps < 10000;
         element = XmlScan::Next(element), ++steps) {
        if (element < start || element >= end) std::abort();
        XmlScanFuzzRead(element);
        XmlScanFuzzRead(XmlScan::Find(element, ".%*"));
    }
    steps = 0;
    for (const char* element = std::strchr(start, '<'); element != nullptr && steps < 10000;
         element = XmlScan::Skip(element), ++steps) {
        if (element < start || element >= end) std::abort();
        XmlScanFuzzRead(element);
        if (*element != '<') element = std::strchr(element, '<');
        if (element == nullptr) break;
    }
    return 0;
}
