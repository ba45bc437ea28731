#pragma once
// A request header goes out as one line, "Name: value" and CR LF. A CR, an LF or a zero byte
// inside a name or a value would end that line early and let whoever chose the text write lines
// of its own (another header, or a body): such a text is never sent as a header, whoever gave
// it, and a request that would need one is refused whole rather than sent without it.
#include <string_view>

namespace Zazi::HeaderText {

inline bool IsSafeValue(std::string_view value) { return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos; }

// A player id or a session token goes into a header line of every request to the game server:
// it holds nothing that breaks the line, and no more characters than such a line carries within
// the request's header room (a longer one would be cut, and every later line with it).
inline constexpr size_t kMaxIdentityLength = 1024;
inline bool IsSafeIdentity(std::string_view value) { return value.size() <= kMaxIdentityLength && IsSafeValue(value); }

// A name is not empty and holds no colon either, which would end it.
inline bool IsSafeName(std::string_view name) { return !name.empty() && IsSafeValue(name) && name.find(':') == std::string_view::npos; }

// A line "Name: value" (as the libcurl layer takes them): a safe name before the first colon
// and nothing after it that would break the line.
inline bool IsSafeLine(std::string_view line) {
    const size_t colon = line.find(':');
    return colon != std::string_view::npos && IsSafeName(line.substr(0, colon)) && IsSafeValue(line.substr(colon + 1));
}

} // namespace Zazi::HeaderText
