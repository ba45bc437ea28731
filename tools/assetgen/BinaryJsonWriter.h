#pragma once
// Writes a JSON tree (the data library's nodes) as a binary JSON document, the pre-parsed form
// that the UI engine's binary JSON loader reads: an 88-byte header, then the body (object
// descriptions, attribute descriptions, nodes, texts), kept as it is or zlib-compressed.
//
// Every scalar is written as text: integers in decimal, other numbers in their shortest form
// that reads back to the same double, booleans as "1" and "0", null as the empty text. The
// children of a node are written next to one another, level by level; objects with the same
// name and the same member names and types share one description, equal texts one text.
#include <string>

namespace Zazi::Json {
class JsonDomNode;
}

namespace AssetGen {

// The document's bytes, or an empty string when the tree cannot be written in this form: a
// node with more than 255 children, more than 32767 distinct object descriptions, a text holding
// a zero byte, or a root that is not an object or an array (a document gives its first value).
std::string BinaryJsonBytes(const Zazi::Json::JsonDomNode& root, bool compressed);

} // namespace AssetGen
