/*
 * Records in init what one primitive needs for drawing, then turns that record into GL calls when
 * the renderer reaches the command. init must run before execute, which reads the stored members
 * without changing them, so the matrix and blend pair used are those of the last init.
 */
#include "palo/renderer/PrimitiveCommand.h"

#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/Primitive.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/DisplayLinkDirector.h"

namespace palo2d {

PrimitiveCommand::PrimitiveCommand() { mType = Type::PRIMITIVE_COMMAND; }

void PrimitiveCommand::init(float globalOrder, uint32_t textureID, GLProgramState* glProgramState,
                            const BlendFunc& blendType, Primitive* primitive, const Mat4& modelView, uint32_t flags) {
    RenderCommand::init(globalOrder, modelView, flags);
    mTextureID = textureID;
    mGLProgramState = glProgramState;
    mBlendType = blendType;
    mPrimitive = primitive;
    mModelView = modelView;
}

void PrimitiveCommand::execute() const {
    // A command its owner never filled in has nothing to draw with.
    if (!mPrimitive || !mGLProgramState) return;
    GL::bindTexture2D(mTextureID);
    GL::blendFunc(mBlendType.src, mBlendType.dst);
    mGLProgramState->apply(mModelView);
    mPrimitive->draw();
    DisplayLinkDirector* director = DisplayLinkDirector::peekInstance();
    if (Renderer* renderer = director ? director->getRenderer() : nullptr) {
        renderer->addDrawnBatches(1);
        // A negative count is counted as 0, since a value such as -1 cast to size_t would become a
        // huge number.
        renderer->addDrawnVertices(static_cast<size_t>(mPrimitive->getCount() > 0 ? mPrimitive->getCount() : 0));
    }
}

} // namespace palo2d
