#pragma once
// A text as a JSON string literal for the tests' answer tables: quotes and backslashes escaped,
// control characters and the zero byte written as \u escapes, so that a table can hold a name
// a hostile server would send.
#include <cstdio>
#include <string>

namespace TestSupport {

inline std::string JsonQuoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c < 0x20 || c == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out + "\"";
}

} // namespace TestSupport
