#pragma once
// The batchable command: triangles of the node's own vertex and index arrays, drawn with one
// texture, program state and blend pair. Consecutive commands with the same material id share a
// draw call; the renderer moves their vertices to world space on the CPU so that the nodes'
// transforms do not split the batch.
#include "palo/renderer/RenderCommand.h"
#include "palo/runtime/BlendFunc.h"
#include "palo/runtime/Mat4.h"

#include <cstdint>

namespace palo2d {

class GLProgram;
class GLProgramState;
class Texture2D;
struct V3F_C4B_T2F;

class TrianglesCommand : public RenderCommand {
public:
    // The arrays belong to the node and must stay unchanged until the frame is drawn.
    struct Triangles {
        V3F_C4B_T2F* verts = nullptr;
        unsigned short* indices = nullptr;
        int32_t vertCount = 0;
        int32_t indexCount = 0;
    };

    TrianglesCommand();
    ~TrianglesCommand() override = default;

    // An index count that is not a multiple of 3 is cut to the one below it (and logged). The
    // material id is recomputed only when the texture, blend pair, program state or the state's
    // program changed. A program state with user uniforms cannot share a draw: it skips batching
    // for good.
    void init(float globalOrder, uint32_t textureID, GLProgramState* glProgramState, const BlendFunc& blendType,
              const Triangles& triangles, const Mat4& modelView, uint32_t flags);
    // The texture's name, and its alpha texture's on unit 1 when it has one.
    void init(float globalOrder, Texture2D* texture, GLProgramState* glProgramState, const BlendFunc& blendType,
              const Triangles& triangles, const Mat4& modelView, uint32_t flags);

    // Binds the texture (and the alpha texture), sets the blend pair and applies the program
    // state with this command's model-view matrix.
    void useMaterial() const;

    uint32_t getMaterialID() const { return mMaterialID; }
    uint32_t getTextureID() const { return mTextureID; }
    uint32_t getAlphaTextureID() const { return mAlphaTextureID; }
    const Triangles& getTriangles() const { return mTriangles; }
    const V3F_C4B_T2F* getVertices() const { return mTriangles.verts; }
    int32_t getVertexCount() const { return mTriangles.vertCount; }
    const unsigned short* getIndices() const { return mTriangles.indices; }
    int32_t getIndexCount() const { return mTriangles.indexCount; }
    GLProgramState* getGLProgramState() const { return mGLProgramState; }
    const BlendFunc& getBlendType() const { return mBlendType; }
    const Mat4& getModelView() const { return mModelView; }

protected:
    void generateMaterialID();

    uint32_t mMaterialID = 0;
    uint32_t mTextureID = 0;
    GLProgramState* mGLProgramState = nullptr;
    // The state's program when the material last changed.
    GLProgram* mGLProgram = nullptr;
    BlendFunc mBlendType = BlendFunc::DISABLE;
    Triangles mTriangles;
    Mat4 mModelView;
    uint32_t mAlphaTextureID = 0;
};

} // namespace palo2d
