#pragma once
// A command that draws one primitive (a vertex data with optional indices) with a texture on
// unit 0, a blend pair and a program state. Nothing is batched: the renderer flushes what it
// holds and executes it in its turn.
#include "palo/renderer/RenderCommand.h"
#include "palo/runtime/BlendFunc.h"
#include "palo/runtime/Mat4.h"

#include <cstdint>

namespace palo2d {

class GLProgramState;
class Primitive;

class PrimitiveCommand : public RenderCommand {
public:
    PrimitiveCommand();
    ~PrimitiveCommand() override = default;

    // The base initialisation (global order, 3D flag and depth) and what execute draws with.
    // Nothing is retained: the owner keeps the program state and the primitive alive until the
    // frame is drawn, as it keeps the command.
    void init(float globalOrder, uint32_t textureID, GLProgramState* glProgramState, const BlendFunc& blendType,
              Primitive* primitive, const Mat4& modelView, uint32_t flags);

    // Binds the texture to unit 0, sets the blend pair, applies the program state with the
    // model-view matrix and draws the primitive; the director's renderer counts one draw call
    // and the primitive's count as drawn vertices. Nothing without a primitive or a program
    // state.
    void execute() const;

    uint32_t getTextureID() const { return mTextureID; }
    GLProgramState* getGLProgramState() const { return mGLProgramState; }
    const BlendFunc& getBlendType() const { return mBlendType; }
    Primitive* getPrimitive() const { return mPrimitive; }
    const Mat4& getModelView() const { return mModelView; }

private:
    uint32_t mTextureID = 0;
    GLProgramState* mGLProgramState = nullptr;
    BlendFunc mBlendType = BlendFunc::DISABLE;
    Primitive* mPrimitive = nullptr;
    Mat4 mModelView;
};

} // namespace palo2d
