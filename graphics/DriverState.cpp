/*
 * Records what the next draws need, without drawing. Pending values and array settings wait in the
 * object until a driver's draw reads them, while SaveState and RestoreState read and apply render
 * state at once.
 */
#include "graphics/DriverState.h"

#include "graphics/RenderStateTables.h"

#include <cstring>

namespace Zazi::GraphicsDriver {

void DriverState::SetPendingState(int index, int32_t value) {
    if (index < 0 || index >= kRenderStateCount) return;
    mPendingValues[index] = value;
    // Setting an index twice before a draw leaves one bit and the later value.
    mPendingMask |= RenderTables::Bit(index);
}

void DriverState::SaveState(int index) {
    if (index < 0 || index >= kRenderStateCount) return;
    uint64_t mask = RenderTables::Bit(index);
    ReadRenderState(mask, mSavedValues);
    mSavedMask |= RenderTables::Bit(index);
}

void DriverState::RestoreState() { ApplyRenderState(mSavedMask, mSavedValues); }

void DriverState::SetTransform(const float* matrix) {
    // A null matrix keeps the former transform.
    if (matrix) std::memcpy(mTransform, matrix, sizeof(mTransform));
}

void DriverState::EnableVertexArray(int array, bool enabled) {
    if (array < 0 || array >= kVertexArrayCount) return;
    mArrays[array].mEnabled = enabled ? 1 : 0;
}

void DriverState::SetVertexArray(int array, int size, int typeIndex, int stride, const void* pointer) {
    if (array < 0 || array >= kVertexArrayCount) return;
    VertexArray& target = mArrays[array];
    target.mSize = size;
    target.mType = typeIndex;
    target.mStride = stride;
    // The address is stored, not the data, so the memory must last until the draw.
    target.mPointer = pointer;
}

} // namespace Zazi::GraphicsDriver
