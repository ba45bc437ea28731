#pragma once
// Names an effect wherever it travels: its kind and type id, the power-up tag of the minos
// that triggered it, whether a line clear removed them, and their cells. Copied by value into
// the animator and into the queued/activated/discarded messages.
#include "game/core/CoreObject.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class MatrixAnimatorDetails : public RivoriCore::CoreObject {
public:
    enum Kind : int32_t {
        kKindNone = -1,
        kKindPowerUp = 0,
        kKindFinisher = 2,
    };

    static constexpr int32_t kMaxCells = 4;

    struct Cell {
        int32_t mColumn;
        int32_t mRow;
    };

    MatrixAnimatorDetails() = default;
    MatrixAnimatorDetails(int32_t kind, int32_t typeId) : mKind(kind), mTypeId(typeId) {}
    MatrixAnimatorDetails(const MatrixAnimatorDetails&) = default;
    MatrixAnimatorDetails& operator=(const MatrixAnimatorDetails&) = default;
    virtual ~MatrixAnimatorDetails() {}

    // Appends a triggering cell. A fifth cell would run past the record (one power-up piece has
    // four minos), so it is refused: false and nothing stored.
    bool AddCell(int32_t column, int32_t row);
    // Out-of-range indices read as (-1, -1).
    Cell GetCell(int32_t index) const;

    int32_t mKind = kKindNone;
    int32_t mTypeId = 0;
    int32_t mCellCount = 0;
    int32_t mTag = 0;
    bool mFromLineClear = false;
    uint8_t mPad[3] = {0, 0, 0};
    Cell mCells[kMaxCells] = {};
};

} // namespace Zazi::VududaDezor
