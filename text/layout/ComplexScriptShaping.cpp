#include "text/layout/Typesetter.h"

namespace Zazi::Text {

// Arabic, Hebrew and Thai segments have no shaper of their own yet: answering false sends
// them through the generic path, one glyph per character, unshaped but readable.
bool Typesetter::ShapeComplexScript(int, int32_t, int32_t) { return false; }

}  // namespace Zazi::Text
