#pragma once
// The stock XML reader runs past the end of a document that ends inside a tag (found by
// fuzzing); such a document is refused before a reader is made over it. Comments, CDATA
// sections and processing instructions must be closed too.
#include <cstddef>

namespace Zazi::Engine3D {

bool IsCompleteXmlMarkup(const char* text, size_t size);

} // namespace Zazi::Engine3D
