#pragma once
// Custom node attributes: data ("PaloViews.CustomNodes") that changes what a scene file built
// without touching the file: a node's position, size, colour, texture, text and font, entries
// for its descendants, and new children. The entries come from data the server can replace, so
// file and frame names are used only when they stay inside the asset folders, and every number
// text is read with bounded conversions: a text that does not read keeps the default.
//
// Value texts read as the patterns below say: a number but the last is followed directly by a
// comma, blanks after it are optional, and reading stops at the first part that does not fit.
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <string_view>

namespace palo2d {
class Node;
}
namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp::PaloSceneHelpers {

// Attribute kinds, in the numbering the dispatch uses.
enum class NodeAttributeKind : int32_t {
    Position = 0,
    Scale = 1,
    Rotation = 2,
    Anchor = 3,
    ContentSize = 4,
    Visibility = 5,
    RealColour = 6,
    Opacity = 7,
    Texture = 8,
    FontResource = 9,
    FontSize = 10,
    Text = 11,
    FontColour = 12,
    FontAlign = 13,
    TextArea = 14,
};

// One attribute's value: the text for the text-valued keys, the number for Rotation and
// FontSize, the flag for Visibility.
struct NodeAttributeValue {
    kelvstl::string text;
    int32_t number = 0;
    bool flag = false;
};

// Reads a value text part by part. Each reader answers false, leaving its output alone, when
// the next part does not fit; the parts after a failed one are not read.
class AttributeTextReader {
public:
    explicit AttributeTextReader(std::string_view text) : mText(text) {}
    // A run of characters up to the next blank (any length; never copied into a fixed buffer).
    bool Word(std::string_view& out);
    // A finite decimal number; infinities and not-a-numbers do not read.
    bool Float(float& out);
    // A decimal integer that fits 32 bits.
    bool Int(int32_t& out);
    // Hexadecimal digits that fit 32 bits.
    bool Hex(uint32_t& out);
    // The exact character, blanks not skipped.
    bool Literal(char c);
    // "<number>, <number>, ...": as many as read, up to count.
    int Floats(float* out, int count);
    int Ints(int32_t* out, int count);

private:
    void SkipBlanks();
    bool Fail() {
        mFailed = true;
        return false;
    }
    std::string_view mText;
    size_t mAt = 0;
    bool mFailed = false;
};

// Applies one entry to the node: attributes, then the descendants' entries, then the new
// children. Answers the node that results: the given one, or the one built from the entry's
// "FileNodeResource". A null entry changes nothing.
palo2d::Node* ApplyCustomNode(palo2d::Node* node, Json::JsonDomNode* entry);
palo2d::Node* ApplyNodeAttributes(palo2d::Node* node, Json::JsonDomNode* entry);
void ApplyChildEntries(palo2d::Node* node, Json::JsonDomNode* entry);
void CreateDynamicChildren(palo2d::Node* node, Json::JsonDomNode* entry);
// Kinds outside 0 to 14 do nothing.
void ApplyAttribute(palo2d::Node* node, int32_t kind, const NodeAttributeValue& value);

} // namespace Zazi::RivoriApp::PaloSceneHelpers
