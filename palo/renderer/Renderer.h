#pragma once
// Turns one frame's visit of the scene graph into GL ES 2 draw calls. Nodes add render
// commands while they are visited; after each camera's visit and once more at the end of the
// frame the renderer sorts every queue, walks the main queue group by group, merges runs of
// triangles commands of one material into one draw through a shared vertex and index buffer,
// runs every other command in its turn, and counts draw calls and drawn indices. Every depth,
// blend or cull change it makes in GL is mirrored into the default render-state block. Main
// thread only; commands must stay alive and unchanged until render has finished.
#include "palo/runtime/VertexQuad.h"
#include "runtime/kelvstl/containers.h"

#include <cstddef>
#include <cstdint>

namespace palo2d {

class GroupCommandManager;
class Mat4;
class RenderCommand;
class Size;
class MeshCommand;
class TrianglesCommand;

// The commands of one queue in five groups, by global order and 3D flag.
class RenderQueue {
public:
    enum QUEUE_GROUP {
        NEGATIVE_Z = 0,  // global order < 0
        OPAQUE_3D = 1,  // global order 0, 3D, not transparent
        TRANSPARENT_3D = 2,  // global order 0, 3D, transparent
        ZERO_Z = 3,  // global order 0, 2D
        POSITIVE_Z = 4,  // global order > 0
        QUEUE_COUNT = 5,
    };

    void add(RenderCommand* command);
    const kelvstl::vector<RenderCommand*>& getSubQueue(QUEUE_GROUP group) const { return mCommands[group]; }
    size_t size() const;
    // Transparent 3D far to near; negative and positive orders ascending; the other two keep the
    // order of their adding.
    void sort();
    void clear();
    // The GL cull, depth-test and depth-write state before the queue is drawn, and back after.
    void saveRenderState();
    void restoreRenderState();

private:
    kelvstl::vector<RenderCommand*> mCommands[QUEUE_COUNT];
    bool mSavedCullFace = false;
    bool mSavedDepthTest = false;
    unsigned char mSavedDepthWrite = 1;
};

class Renderer {
public:
    // The shared buffers of one batched draw.
    static constexpr int32_t VBO_SIZE = 65536;
    static constexpr int32_t INDEX_VBO_SIZE = VBO_SIZE * 6 / 4;
    static constexpr int32_t BATCH_TRIAGCOMMAND_RESERVED_SIZE = 64;
    static constexpr int32_t kInitialBatchCapacity = 500;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The GL buffers; render draws only once they exist.
    void initGLView();

    // Into the queue named by the top of the group stack.
    void addCommand(RenderCommand* command);
    void pushGroup(int32_t renderQueueID);
    void popGroup();
    // A new empty queue; its index. For the group-command manager.
    int32_t createRenderQueue();

    // Sorts and draws every queue, then empties them (also when nothing could be drawn).
    void render();
    // At the start of a frame: depth writes off. The frame buffers clear the screen.
    void clear();
    // Depth test for the 2D groups.
    void setDepthTest(bool enable);
    bool getDepthTest() const { return mDepthTestFor2D; }

    // Whether a node of this size under this transform can show on the screen; true while no
    // camera, or a camera other than the running scene's default one, visits.
    bool checkVisibility(const Mat4& transform, const Size& size);

    GroupCommandManager* getGroupCommandManager() const { return mGroupCommandManager; }
    size_t getDrawnBatches() const { return mDrawnBatches; }
    size_t getDrawnVertices() const { return mDrawnVertices; }
    void addDrawnBatches(size_t number) { mDrawnBatches += number; }
    void addDrawnVertices(size_t number) { mDrawnVertices += number; }
    void clearDrawStats() {
        mDrawnBatches = 0;
        mDrawnVertices = 0;
    }

private:
    // One draw of the batched buffers: the command whose material draws it and its index range.
    // Wider than the indices themselves: one draw may hold more than 65,535 indices.
    struct TriangleBatch {
        TrianglesCommand* command;
        uint32_t indexCount;
        uint32_t indexOffset;
    };

    void visitRenderQueue(RenderQueue& queue);
    void processRenderCommand(RenderCommand* command);
    void flush();
    void flush3D();
    void drawBatchedTriangles();
    void fillVerticesAndIndices(const TrianglesCommand* command, int32_t firstIndex, int32_t indexCount);
    void drawOversizedTriangles(TrianglesCommand* command);
    void uploadAndBindBuffers();
    void setGroupState(RenderQueue::QUEUE_GROUP group);
    void cleanQueues();

    kelvstl::vector<int32_t> mCommandGroupStack;
    kelvstl::vector<RenderQueue> mRenderGroups;
    kelvstl::vector<TrianglesCommand*> mQueuedTriangleCommands;
    // The mesh command whose batch is open: later ones of its material id only draw.
    MeshCommand* mLastBatchedMeshCommand = nullptr;
    V3F_C4B_T2F* mVerts = nullptr;
    unsigned short* mIndices = nullptr;
    uint32_t mBuffers[2] = {0, 0};
    TriangleBatch* mBatches = nullptr;
    int32_t mBatchCapacity = kInitialBatchCapacity;
    int32_t mFilledVertex = 0;
    int32_t mFilledIndex = 0;
    bool mGLViewAssigned = false;
    size_t mDrawnBatches = 0;
    size_t mDrawnVertices = 0;
    bool mDepthTestFor2D = false;
    GroupCommandManager* mGroupCommandManager = nullptr;
    // Depth of group commands being drawn, so that a group naming its own queue (or one of the
    // queues that draws it) cannot recurse without end.
    int32_t mVisitDepth = 0;
};

} // namespace palo2d
