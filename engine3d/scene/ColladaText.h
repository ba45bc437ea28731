#pragma once
// Small text helpers of the Collada loader: names, trimming and number lists. Every reader
// here moves forward on any input, so loops driven by document text always end.
#include <fast_atof.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Zazi::Engine3D::ColladaText {

inline bool Is(const char* name, const char* expected) { return name && std::strcmp(name, expected) == 0; }

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline const char* SkipBlanks(const char* at, const char* end) {
    while (at < end && IsBlank(*at)) ++at;
    return at;
}

// The text without blanks at either end.
inline std::string Trimmed(const char* text) {
    if (!text) return std::string();
    const char* begin = text;
    const char* end = text + std::strlen(text);
    while (begin < end && IsBlank(*begin)) ++begin;
    while (end > begin && IsBlank(end[-1])) --end;
    return std::string(begin, end);
}

// One leading '#' dropped.
inline std::string WithoutHash(const char* text) {
    if (!text) return std::string();
    return std::string(text[0] == '#' ? text + 1 : text);
}

// The next float of [at, end) after blanks; 0 and no progress past end. A character that
// starts no number gives 0 and is stepped over, so callers reading "every number" move on.
inline float NextFloat(const char*& at, const char* end, bool& any) {
    at = SkipBlanks(at, end);
    any = at < end;
    if (!any) return 0.0f;
    float value = 0.0f;
    const char* next = irr::core::fast_atof_move(at, value);
    at = next > at ? next : at + 1;
    if (at > end) at = end;
    return value;
}

// A float truncated to an integer, saturating instead of overflowing.
inline int32_t ToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return 2147483647;
    if (value <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int32_t>(value);
}

// Fills out[0..count) from the text; missing numbers give 0.
inline void ReadFloats(const char* text, float* out, size_t count) {
    const char* at = text ? text : "";
    const char* end = at + std::strlen(at);
    bool any = false;
    for (size_t i = 0; i < count; ++i) out[i] = NextFloat(at, end, any);
}

// The next number of [at, end) truncated to an integer, as NextFloat then ToInt would give it;
// plain digits (index lists are nothing else) are read without going through a float.
inline int32_t NextInt(const char*& at, const char* end, bool& any) {
    at = SkipBlanks(at, end);
    any = at < end;
    if (!any) return 0;
    const char* start = at;
    const char* p = at;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int64_t value = 0;
    const char* digits = p;
    while (p < end && *p >= '0' && *p <= '9' && p - digits < 9) value = value * 10 + (*p++ - '0');
    const bool plain = p > digits && (p >= end || IsBlank(*p));
    if (!plain) return ToInt(NextFloat(at = start, end, any));
    at = p;
    return static_cast<int32_t>(negative ? -value : value);
}

// Every number of the text, truncated to integers, appended to out.
template <typename Int> void AppendInts(const char* text, std::vector<Int>& out) {
    const char* at = text ? text : "";
    const char* end = at + std::strlen(at);
    bool any = false;
    for (;;) {
        const int32_t value = NextInt(at, end, any);
        if (!any) break;
        out.push_back(static_cast<Int>(value));
    }
}

} // namespace Zazi::Engine3D::ColladaText

namespace Zazi::Engine3D::ColladaText {

// Counts the recursive readers active at once; a document nested deeper than any real one
// is skipped instead of running the stack out.
class NestingGuard {
public:
    static constexpr int kMaxNesting = 100;
    explicit NestingGuard(int& depth) : mDepth(depth) { ++mDepth; }
    ~NestingGuard() { --mDepth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    bool TooDeep() const { return mDepth > kMaxNesting; }

private:
    int& mDepth;
};

} // namespace Zazi::Engine3D::ColladaText
