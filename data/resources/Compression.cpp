#include "data/resources/Compression.h"

namespace Zazi::ResourceMan {

// Out of line so that the interface's vtable lives in one object file.
Compression::~Compression() = default;

} // namespace Zazi::ResourceMan
