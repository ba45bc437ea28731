#pragma once
// The record a node fills in its draw and hands to the renderer, which sorts it by its global
// order and draws or executes it once the visit is over. Nodes own their commands, usually as
// members re-initialised every frame; the renderer keeps only pointers until the frame ends.
#include <cstdint>

namespace palo2d {

class Mat4;

class RenderCommand {
public:
    // No command carries QUAD_COMMAND: quad commands are triangles commands.
    enum class Type : int32_t {
        UNKNOWN_COMMAND = 0,
        QUAD_COMMAND = 1,
        CUSTOM_COMMAND = 2,
        BATCH_COMMAND = 3,
        GROUP_COMMAND = 4,
        MESH_COMMAND = 5,
        PRIMITIVE_COMMAND = 6,
        TRIANGLES_COMMAND = 7,
    };

    // The render flag of a node drawn as 3D: its commands go to the 3D queue groups.
    static constexpr uint32_t FLAGS_RENDER_AS_3D = 8;

    virtual ~RenderCommand() = default;

    // Stores the global order. With FLAGS_RENDER_AS_3D the command becomes 3D and, while a camera
    // visits, takes the transform's depth in that camera's view (it keeps its previous depth when
    // none visits); otherwise it is 2D with depth 0. The transparent and skip-batching flags are
    // left as they are.
    void init(float globalOrder, const Mat4& transform, uint32_t flags);

    Type getType() const { return mType; }
    float getGlobalOrder() const { return mGlobalOrder; }
    bool isTransparent() const { return mIsTransparent; }
    void setTransparent(bool transparent) { mIsTransparent = transparent; }
    bool isSkipBatching() const { return mSkipBatching; }
    void setSkipBatching(bool skip) { mSkipBatching = skip; }
    bool is3D() const { return mIs3D; }
    void set3D(bool is3D) { mIs3D = is3D; }
    float getDepth() const { return mDepth; }

protected:
    RenderCommand() = default;
    RenderCommand(const RenderCommand&) = default;
    RenderCommand& operator=(const RenderCommand&) = default;

    Type mType = Type::UNKNOWN_COMMAND;
    float mGlobalOrder = 0.0f;
    // A 3D command is drawn with the transparent ones unless its node says otherwise.
    bool mIsTransparent = true;
    bool mSkipBatching = false;
    bool mIs3D = false;
    // Depth in the view of the visiting camera: the sort key of the transparent 3D group.
    float mDepth = 0.0f;
};

} // namespace palo2d
