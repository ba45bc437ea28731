#pragma once
// What both text drivers keep between draws: the pending and saved render-state blocks, the
// vertex arrays, the transform, the texture and the constant colour, and the calls that set
// them.
#include "graphics/Driver.h"

namespace Zazi::GraphicsDriver {

struct VertexArray {
    uint8_t mEnabled = 0;
    int32_t mSize = 0; // components per vertex
    int32_t mType = 4; // vertex type index; 4 is float
    int32_t mStride = 0;
    const void* mPointer = nullptr;
};

class DriverState : public Driver {
public:
    // An index outside its range is ignored.
    void SetPendingState(int index, int32_t value);
    void SaveState(int index);
    void RestoreState();
    void SetTransform(const float* matrix);
    void EnableVertexArray(int array, bool enabled);
    void SetVertexArray(int array, int size, int typeIndex, int stride, const void* pointer);
    void SetTexture(uint32_t texture) { mTexture = texture; }
    void SetConstantColor(uint32_t color) { mConstantColor = color; }

protected:
    uint64_t mPendingMask = 0;
    int32_t mPendingValues[kRenderStateCount] = {};
    uint64_t mSavedMask = 0;
    int32_t mSavedValues[kRenderStateCount] = {};
    VertexArray mArrays[kVertexArrayCount];
    float mTransform[16] = {};
    uint32_t mTexture = 0;
    uint32_t mConstantColor = 0;
    int32_t mSavedProgram = 0;
};

} // namespace Zazi::GraphicsDriver
