/*
 * Records in init() what one atlas draw needs and replays it in execute(), so init() has to come
 * first.
 */
#include "palo/renderer/BatchCommand.h"

#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/TextureAtlas.h"

namespace palo2d {

BatchCommand::BatchCommand() { mType = Type::BATCH_COMMAND; }

void BatchCommand::init(float globalOrder, GLProgram* shader, const BlendFunc& blendType, TextureAtlas* textureAtlas,
                        const Mat4& modelView, uint32_t flags) {
    RenderCommand::init(globalOrder, modelView, flags);
    Texture2D* texture = textureAtlas ? textureAtlas->getTexture() : nullptr;
    // Runs before the name is read, so the name reflects any change it makes.
    if (texture) texture->prepareToDraw();
    mTextureID = texture ? texture->getName() : 0u;
    mBlendType = blendType;
    mShader = shader;
    mTextureAtlas = textureAtlas;
    mModelView = modelView;
}

void BatchCommand::execute() {
    // Without a program or an atlas nothing is drawn and no GL state is touched.
    if (!mShader || !mTextureAtlas) return;
    mShader->use();
    mShader->setBuiltinUniforms(mModelView);
    GL::bindTexture2D(mTextureID);
    GL::blendFunc(mBlendType.src, mBlendType.dst);
    mTextureAtlas->drawQuads();
}

} // namespace palo2d
