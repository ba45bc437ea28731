#pragma once
// The stock XML reader runs past the end of a document that ends inside a tag (found by
// fuzzing); such a document is refused before a reader is made over it. Comments, CDATA
// sections and processing instructions must be closed too, and a declaration or comment
// must not be too short for the reader's comment scan.
//
// Even in complete markup some of its scans run on past a tag's end (an attribute name
// without "=" runs until a blank or "=", wherever that is). A trailer appended behind the
// document gives every such scan a character to stop at inside the reader's copy.
#include <cstddef>
#include <vector>

namespace Zazi::Engine3D {

bool IsCompleteXmlMarkup(const char* text, size_t size);

// Appends the trailer in the document's own encoding (UTF-8, or UTF-16 or UTF-32 by its
// byte-order mark). Only blanks and punctuation: it adds no element.
void AppendXmlStopTrailer(std::vector<char>& bytes);

} // namespace Zazi::Engine3D
