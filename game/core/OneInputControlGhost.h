#pragma once
// One offered one-touch placement as the ghost views receive it (kMsgOneTouchChoiceOffered,
// kMsgOneTouchChoiceAnnounced, kMsgOneTouchChoiceEvent).
// Sent synchronously, so a stack value is enough: handlers copy what they keep.
#include "game/core/CoreObject.h"

#include <cstdint>

namespace Zazi::RivoriCore {

class OneInputControlGhost : public CoreObject {
public:
    OneInputControlGhost() = default;
    OneInputControlGhost(int8_t choiceIndex, int32_t index, int32_t column, int32_t row, int32_t orientation,
                         bool usesHold)
        : mChoiceIndex(choiceIndex), mIndex(index), mColumn(column), mRow(row), mUsesHold(usesHold),
          mOrientation(orientation) {}
    virtual ~OneInputControlGhost() = default;

    OneInputControlGhost(const OneInputControlGhost&) = default;
    OneInputControlGhost& operator=(const OneInputControlGhost&) = default;

    // Takes the placement and the slot it sits in; the hold flag stays with the receiver,
    // which is how a view moves an existing ghost without changing what it stands for.
    void CopyPlacement(const OneInputControlGhost& other);

    int8_t mChoiceIndex = -1;
    int32_t mIndex = -1;
    int32_t mColumn = 0;
    int32_t mRow = 0;
    bool mUsesHold = false;
    int32_t mOrientation = 0;
};

} // namespace Zazi::RivoriCore
