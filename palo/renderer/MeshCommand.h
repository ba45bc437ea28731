#pragma once
// The command a 3D mesh queues each frame: one indexed mesh part drawn with every pass of its
// material's current technique. Consecutive commands of one material id share a batch: the
// renderer then calls only batchDraw for the later ones. The command is embedded in its mesh and
// reused; nothing here allocates per draw.
#include "palo/renderer/RenderCommand.h"
#include "palo/runtime/BlendFunc.h"
#include "palo/runtime/Mat4.h"
#include "palo/runtime/Vec4.h"

#include <cstdint>

namespace palo2d {

class GLProgramState;
class Material;

class MeshCommand : public RenderCommand {
public:
    MeshCommand();
    ~MeshCommand() override = default;

    // The base initialisation (global order, depth with the 3D flag) and what the draws use; the
    // material is not retained (the mesh keeps it). The command becomes 3D; its owner sets the
    // transparent, skip-batching and 3D flags afterwards.
    void init(float globalOrder, Material* material, uint32_t vertexBuffer, uint32_t indexBuffer, uint32_t primitive,
              uint32_t indexFormat, int32_t indexCount, const Mat4& modelView, uint32_t flags);

    // The batching key: a 32-bit hash of the texture, the program state's full address, the
    // buffers and the blend pair.
    void genMaterialID(uint32_t texID, const GLProgramState* glProgramState, uint32_t vertexBuffer,
                       uint32_t indexBuffer, const BlendFunc& blend);
    uint32_t getMaterialID() const { return mMaterialID; }

    // Each pass binds its own attributes and unbinds its state, so a batch needs no set-up.
    void preBatchDraw() {}
    // Every pass of the current technique: bound with the model-view, drawn, unbound.
    void batchDraw();
    void postBatchDraw() {}
    // As batchDraw with the command's buffers bound first and unbound (to 0) after.
    void execute();

    Material* getMaterial() const { return mMaterial; }
    uint32_t getVertexBuffer() const { return mVertexBuffer; }
    uint32_t getIndexBuffer() const { return mIndexBuffer; }
    int32_t getIndexCount() const { return mIndexCount; }
    const Mat4& getModelView() const { return mModelView; }
    const Vec4& getDisplayColor() const { return mDisplayColor; }

private:
    void drawPass();

    Vec4 mDisplayColor{1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t mMaterialID = 0;
    uint32_t mVertexBuffer = 0;
    uint32_t mIndexBuffer = 0;
    uint32_t mPrimitive = 0;
    uint32_t mIndexFormat = 0;
    int32_t mIndexCount = 0;
    Mat4 mModelView;
    Material* mMaterial = nullptr;
};

} // namespace palo2d
