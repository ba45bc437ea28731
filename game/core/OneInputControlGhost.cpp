/*
 * Copies field by field instead of assigning, because assignment would also overwrite the
 * receiver's mUsesHold.
 */
#include "game/core/OneInputControlGhost.h"

namespace Zazi::RivoriCore {

void OneInputControlGhost::CopyPlacement(const OneInputControlGhost& other) {
    mColumn = other.mColumn;
    mRow = other.mRow;
    mOrientation = other.mOrientation;
    mChoiceIndex = other.mChoiceIndex;
    mIndex = other.mIndex;
}

} // namespace Zazi::RivoriCore
