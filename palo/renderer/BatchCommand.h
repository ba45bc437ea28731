#pragma once
// Draws the quads of a texture atlas through the renderer, with one program, texture and blend
// pair and the owner's model-view matrix.
#include "palo/renderer/RenderCommand.h"
#include "palo/runtime/BlendFunc.h"
#include "palo/runtime/Mat4.h"

#include <cstdint>

namespace palo2d {

class GLProgram;
class TextureAtlas;

class BatchCommand : public RenderCommand {
public:
    BatchCommand();
    ~BatchCommand() override = default;

    // Neither the program nor the atlas is retained: the owner keeps both until the frame is
    // drawn.
    void init(float globalOrder, GLProgram* shader, const BlendFunc& blendType, TextureAtlas* textureAtlas,
              const Mat4& modelView, uint32_t flags);
    // Program, its built-in uniforms, texture and blend pair, then all the atlas's quads.
    void execute();

    uint32_t getTextureID() const { return mTextureID; }
    TextureAtlas* getTextureAtlas() const { return mTextureAtlas; }

private:
    uint32_t mTextureID = 0;
    GLProgram* mShader = nullptr;
    BlendFunc mBlendType = BlendFunc::DISABLE;
    TextureAtlas* mTextureAtlas = nullptr;
    Mat4 mModelView;
};

} // namespace palo2d
