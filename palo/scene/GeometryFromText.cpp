/*
 * Reads points, sizes and rectangles from braced text by cutting it into fields first and
 * converting them to numbers last. splitBracedPair does the checking for a single pair, and the
 * rectangle reader cuts its text into two such pairs and passes both through it.
 */
#include "palo/scene/GeometryFromText.h"

#include "palo/runtime/Utils.h"

namespace palo2d {

namespace {

float BracedNumber(const kelvstl::string& field) { return static_cast<float>(utils::atof(field.c_str())); }

} // namespace

// Text outside the braces is ignored, so "a{1,2}b" yields "1" and "2".
bool splitBracedPair(const kelvstl::string& text, kelvstl::vector<kelvstl::string>& out) {
    out.clear();
    if (text.empty()) return false;
    const size_t open = text.find('{');
    const size_t close = text.find('}');
    if (open == kelvstl::string::npos || close == kelvstl::string::npos || close < open) return false;
    const kelvstl::string inner = text.substr(open + 1, close - open - 1);
    if (inner.empty() || inner.find('{') != kelvstl::string::npos || inner.find('}') != kelvstl::string::npos) {
        return false;
    }
    size_t start = 0;
    // Collects every field, empty ones too, so that the count check below can refuse "{1,2,}",
    // which has three.
    for (;;) {
        const size_t comma = inner.find(',', start);
        if (comma == kelvstl::string::npos) {
            out.push_back(inner.substr(start));
            break;
        }
        out.push_back(inner.substr(start, comma - start));
        start = comma + 1;
    }
    if (out.size() != 2 || out[0].empty() || out[1].empty()) {
        out.clear();
        return false;
    }
    return true;
}

Vec2 PointFromString(const kelvstl::string& text) {
    kelvstl::vector<kelvstl::string> fields;
    if (!splitBracedPair(text, fields)) return Vec2::ZERO;
    return Vec2(BracedNumber(fields[0]), BracedNumber(fields[1]));
}

Size SizeFromString(const kelvstl::string& text) {
    kelvstl::vector<kelvstl::string> fields;
    if (!splitBracedPair(text, fields)) return Size::ZERO;
    return Size(BracedNumber(fields[0]), BracedNumber(fields[1]));
}

Rect RectFromString(const kelvstl::string& text) {
    if (text.empty()) return Rect();
    const size_t open = text.find('{');
    if (open == kelvstl::string::npos) return Rect();
    size_t close = kelvstl::string::npos;
    // Finds the third closing brace, the one that ends the whole rectangle: in "{{1,2},{3,4}}"
    // they stand at 5, 11 and 12, which leaves "{1,2},{3,4}" as the content.
    for (int found = 0, from = 0; found < 3; ++found) {
        close = text.find('}', static_cast<size_t>(from));
        if (close == kelvstl::string::npos) return Rect();
        from = static_cast<int>(close) + 1;
    }
    if (close < open) return Rect();
    const kelvstl::string content = text.substr(open + 1, close - open - 1);
    const size_t pointEnd = content.find('}');
    if (pointEnd == kelvstl::string::npos) return Rect();
    // Searching from the first pair's closing brace skips the comma inside that pair, so the cut
    // falls between position and size.
    const size_t comma = content.find(',', pointEnd);
    if (comma == kelvstl::string::npos) return Rect();
    kelvstl::vector<kelvstl::string> position;
    kelvstl::vector<kelvstl::string> size;
    if (!splitBracedPair(content.substr(0, comma), position) || !splitBracedPair(content.substr(comma + 1), size)) {
        return Rect();
    }
    return Rect(BracedNumber(position[0]), BracedNumber(position[1]), BracedNumber(size[0]), BracedNumber(size[1]));
}

} // namespace palo2d
