/*
 * Commands land in the queue on top of a group stack. render sorts every queue but starts drawing
 * at queue 0; another queue is reached when a group command names it. During the walk, work can be
 * pending as queued triangles or as an open mesh batch, and processRenderCommand finishes the one
 * before starting the other, which keeps draws in command order. mFilledVertex and mFilledIndex
 * serve twice, as sums of what is queued and as write positions while the arrays are filled, so
 * they return to zero between the two uses.
 */
#include "palo/renderer/Renderer.h"

#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/BatchCommand.h"
#include "palo/renderer/CameraBridge.h"
#include "palo/renderer/CustomCommand.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/GroupCommand.h"
#include "palo/renderer/MeshCommand.h"
#include "palo/renderer/PrimitiveCommand.h"
#include "palo/renderer/RenderState.h"
#include "palo/renderer/TrianglesCommand.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Geometry.h"
#include "palo/runtime/Mat4.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace palo2d {

namespace {

// Group commands nest through their queues; deeper than this only a queue that draws itself
// would go.
constexpr int32_t kMaxGroupDepth = 64;

RenderState::StateBlock* DefaultState() { return RenderState::StateBlock::getDefaultState(); }

} // namespace

// ---- Render queue -------------------------------------------------------------------------

void RenderQueue::add(RenderCommand* command) {
    // The sign of the global order decides first, so the 3D and transparency flags count only at
    // order 0. A NaN order fails both comparisons and stays out of the groups sorted by global
    // order.
    const float z = command->getGlobalOrder();
    if (z < 0.0f) {
        mCommands[NEGATIVE_Z].push_back(command);
    } else if (z > 0.0f) {
        mCommands[POSITIVE_Z].push_back(command);
    } else if (!command->is3D()) {
        mCommands[ZERO_Z].push_back(command);
    } else if (command->isTransparent()) {
        mCommands[TRANSPARENT_3D].push_back(command);
    } else {
        mCommands[OPAQUE_3D].push_back(command);
    }
}

size_t RenderQueue::size() const {
    size_t total = 0;
    for (const auto& commands : mCommands) total += commands.size();
    return total;
}

void RenderQueue::sort() {
    // Blending needs what lies behind to be drawn first, so depths 2, 9, 5 become 9, 5, 2.
    std::sort(mCommands[TRANSPARENT_3D].begin(), mCommands[TRANSPARENT_3D].end(),
              [](const RenderCommand* a, const RenderCommand* b) { return a->getDepth() > b->getDepth(); });
    const auto byGlobalOrder = [](const RenderCommand* a, const RenderCommand* b) {
        return a->getGlobalOrder() < b->getGlobalOrder();
    };
    std::sort(mCommands[NEGATIVE_Z].begin(), mCommands[NEGATIVE_Z].end(), byGlobalOrder);
    std::sort(mCommands[POSITIVE_Z].begin(), mCommands[POSITIVE_Z].end(), byGlobalOrder);
}

void RenderQueue::clear() {
    for (auto& commands : mCommands) commands.clear();
}

// Reads the state from GL itself, not from the state block. The values are kept in the queue, so a
// nested queue does not overwrite those of the queue around it.
void RenderQueue::saveRenderState() {
    mSavedDepthTest = Zazi::palo2dx::glIsEnabled(GL_DEPTH_TEST) != GL_FALSE;
    mSavedCullFace = Zazi::palo2dx::glIsEnabled(GL_CULL_FACE) != GL_FALSE;
    GLboolean depthWrite = GL_TRUE;
    Zazi::palo2dx::glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    mSavedDepthWrite = depthWrite;
}

void RenderQueue::restoreRenderState() {
    RenderState::StateBlock* state = DefaultState();
    if (mSavedCullFace) {
        Zazi::palo2dx::glEnable(GL_CULL_FACE);
    } else {
        Zazi::palo2dx::glDisable(GL_CULL_FACE);
    }
    if (state) state->setCullFace(mSavedCullFace);
    if (mSavedDepthTest) {
        Zazi::palo2dx::glEnable(GL_DEPTH_TEST);
    } else {
        Zazi::palo2dx::glDisable(GL_DEPTH_TEST);
    }
    if (state) state->setDepthTest(mSavedDepthTest);
    Zazi::palo2dx::glDepthMask(mSavedDepthWrite);
    if (state) state->setDepthWrite(mSavedDepthWrite != GL_FALSE);
}

// ---- Renderer -----------------------------------------------------------------------------

Renderer::Renderer() {
    mGroupCommandManager = new (std::nothrow) GroupCommandManager(this);
    // Queue 0 is created together with a stack entry naming it, so addCommand has a target before
    // the first pushGroup.
    mCommandGroupStack.push_back(0);
    mRenderGroups.emplace_back();
    mQueuedTriangleCommands.reserve(BATCH_TRIAGCOMMAND_RESERVED_SIZE);
    mVerts = static_cast<V3F_C4B_T2F*>(std::calloc(VBO_SIZE, sizeof(V3F_C4B_T2F)));
    mIndices = static_cast<unsigned short*>(std::calloc(INDEX_VBO_SIZE, sizeof(unsigned short)));
    mBatches = static_cast<TriangleBatch*>(std::malloc(sizeof(TriangleBatch) * kInitialBatchCapacity));
    // The capacity must match the block really held, as drawBatchedTriangles decides by it whether
    // to grow.
    mBatchCapacity = mBatches ? kInitialBatchCapacity : 0;
}

Renderer::~Renderer() {
    cleanQueues();
    if (mGroupCommandManager) {
        // The manager is reference counted and was built with a pointer to this renderer, so it is
        // detached before the reference is dropped, in case another holder keeps it alive.
        mGroupCommandManager->detachRenderer();
        mGroupCommandManager->release();
    }
    if (mBuffers[0] || mBuffers[1]) Zazi::palo2dx::glDeleteBuffers(2, mBuffers);
    std::free(mBatches);
    std::free(mIndices);
    std::free(mVerts);
}

void Renderer::initGLView() {
    if (!mBuffers[0] && !mBuffers[1]) Zazi::palo2dx::glGenBuffers(2, mBuffers);
    // Without its arrays the renderer cannot batch: it then draws nothing rather than writing
    // through a null buffer.
    mGLViewAssigned = mVerts && mIndices && mBatches;
}

void Renderer::addCommand(RenderCommand* command) {
    if (!command) return;
    // pushGroup takes any number, so the id is checked here; a bad one drops the command with a
    // log line.
    const int32_t queue = mCommandGroupStack.empty() ? 0 : mCommandGroupStack.back();
    if (queue < 0 || static_cast<size_t>(queue) >= mRenderGroups.size()) {
        log("Renderer: no render queue %d; the command is not drawn", static_cast<int>(queue));
        return;
    }
    mRenderGroups[static_cast<size_t>(queue)].add(command);
}

void Renderer::pushGroup(int32_t renderQueueID) { mCommandGroupStack.push_back(renderQueueID); }

void Renderer::popGroup() {
    // The main queue stays at the bottom: an unpaired pop must not leave the stack empty.
    if (mCommandGroupStack.size() > 1) mCommandGroupStack.pop_back();
}

int32_t Renderer::createRenderQueue() {
    // Growing the vector can move the queues, so no reference to one may be held across this call,
    // and visitRenderQueue holds one while it draws. Indices stay valid because queues are emptied
    // but not removed.
    mRenderGroups.emplace_back();
    return static_cast<int32_t>(mRenderGroups.size() - 1);
}

void Renderer::clear() {
    Zazi::palo2dx::glDepthMask(GL_FALSE);
    if (RenderState::StateBlock* state = DefaultState()) state->setDepthWrite(false);
}

void Renderer::setDepthTest(bool enable) {
    RenderState::StateBlock* state = DefaultState();
    if (enable) {
        Zazi::palo2dx::glClearDepthf(1.0f);
        Zazi::palo2dx::glEnable(GL_DEPTH_TEST);
        // Less-or-equal lets a later draw at the same depth cover an earlier one, as flat 2D nodes
        // need; GL's default of less would reject it.
        Zazi::palo2dx::glDepthFunc(GL_LEQUAL);
        if (state) {
            state->setDepthTest(true);
            state->setDepthFunction(GL_LEQUAL);
        }
    } else {
        Zazi::palo2dx::glDisable(GL_DEPTH_TEST);
        if (state) state->setDepthTest(false);
    }
    mDepthTestFor2D = enable;
}

void Renderer::render() {
    if (mGLViewAssigned) {
        for (RenderQueue& queue : mRenderGroups) queue.sort();
        visitRenderQueue(mRenderGroups[0]);
    }
    // Runs even when drawing was skipped, so command pointers do not carry over to a time when
    // their commands may be gone.
    cleanQueues();
}

void Renderer::cleanQueues() {
    for (RenderQueue& queue : mRenderGroups) queue.clear();
    mQueuedTriangleCommands.clear();
    mFilledVertex = 0;
    mFilledIndex = 0;
}

// Both branches set depth test, depth writes, blending and culling in full, so none of these
// carries over from the group drawn before.
void Renderer::setGroupState(RenderQueue::QUEUE_GROUP group) {
    RenderState::StateBlock* state = DefaultState();
    if (group == RenderQueue::OPAQUE_3D || group == RenderQueue::TRANSPARENT_3D) {
        // Opaque commands write depth and do not blend. Transparent ones are tested against that
        // depth without writing it, so one transparent surface does not block another drawn after
        // it.
        const bool opaque = group == RenderQueue::OPAQUE_3D;
        Zazi::palo2dx::glEnable(GL_DEPTH_TEST);
        Zazi::palo2dx::glDepthMask(opaque ? GL_TRUE : GL_FALSE);
        if (opaque) {
            Zazi::palo2dx::glDisable(GL_BLEND);
        } else {
            Zazi::palo2dx::glEnable(GL_BLEND);
        }
        Zazi::palo2dx::glEnable(GL_CULL_FACE);
        if (state) {
            state->setDepthTest(true);
            state->setDepthWrite(opaque);
            state->setBlend(!opaque);
            state->setCullFace(true);
        }
        return;
    }
    if (mDepthTestFor2D) {
        Zazi::palo2dx::glEnable(GL_DEPTH_TEST);
    } else {
        Zazi::palo2dx::glDisable(GL_DEPTH_TEST);
    }
    Zazi::palo2dx::glDepthMask(mDepthTestFor2D ? GL_TRUE : GL_FALSE);
    Zazi::palo2dx::glEnable(GL_BLEND);
    if (state) {
        state->setDepthTest(mDepthTestFor2D);
        state->setDepthWrite(mDepthTestFor2D);
        state->setBlend(true);
    }
    // A node mirrored by a negative scale has its winding reversed and could vanish with culling
    // on.
    Zazi::palo2dx::glDisable(GL_CULL_FACE);
    if (state) state->setCullFace(false);
}

// Re-entered through group commands: the restore at the end gives the outer queue back its
// culling, depth test and depth writes before its remaining commands are drawn.
void Renderer::visitRenderQueue(RenderQueue& queue) {
    queue.saveRenderState();
    for (int group = 0; group < RenderQueue::QUEUE_COUNT; ++group) {
        const auto id = static_cast<RenderQueue::QUEUE_GROUP>(group);
        // By index: the list is not changed while it is drawn, but a copy would allocate.
        const kelvstl::vector<RenderCommand*>& commands = queue.getSubQueue(id);
        if (commands.empty()) continue;
        setGroupState(id);
        for (size_t i = 0; i < commands.size(); ++i) processRenderCommand(commands[i]);
        // Must come before the next setGroupState, or triangles still queued would be drawn with
        // the next group's depth and blend settings.
        flush();
    }
    queue.restoreRenderState();
}

void Renderer::processRenderCommand(RenderCommand* command) {
    switch (command->getType()) {
    case RenderCommand::Type::TRIANGLES_COMMAND: {
        flush3D();
        auto* triangles = static_cast<TrianglesCommand*>(command);
        const int32_t vertexCount = triangles->getVertexCount();
        const int32_t indexCount = triangles->getIndexCount();
        // Nothing to draw, or arrays the node never gave.
        if (vertexCount <= 0 || indexCount <= 0 || !triangles->getVertices() || !triangles->getIndices()) return;
        if (vertexCount > VBO_SIZE || indexCount > INDEX_VBO_SIZE) {
            // This command is too big for the shared arrays even when they are empty. Whatever is
            // queued came earlier, so it is drawn first.
            drawBatchedTriangles();
            drawOversizedTriangles(triangles);
            return;
        }
        // With 65,000 vertices queued, a command of 1,000 would make 66,000, over the limit of
        // 65,536; the queued ones are drawn, which zeroes both sums, and this command starts a new
        // set.
        if (mFilledVertex + vertexCount > VBO_SIZE || mFilledIndex + indexCount > INDEX_VBO_SIZE) {
            drawBatchedTriangles();
        }
        // Nothing is copied yet. The command's arrays are read when the batch is drawn, and until
        // then the sums only reserve room.
        mQueuedTriangleCommands.push_back(triangles);
        mFilledIndex += indexCount;
        mFilledVertex += vertexCount;
        break;
    }
    case RenderCommand::Type::GROUP_COMMAND: {
        flush();
        const int32_t id = static_cast<GroupCommand*>(command)->getRenderQueueID();
        // Queue 0 is the main queue: a group naming it (made without a renderer) would draw the
        // frame inside itself.
        if (id <= 0 || static_cast<size_t>(id) >= mRenderGroups.size() || mVisitDepth >= kMaxGroupDepth) {
            log("Renderer: group command with render queue %d not drawn", static_cast<int>(id));
            break;
        }
        // Counts nesting, not groups per frame: 64 groups inside one another are drawn and the
        // 65th is refused.
        ++mVisitDepth;
        visitRenderQueue(mRenderGroups[static_cast<size_t>(id)]);
        --mVisitDepth;
        break;
    }
    case RenderCommand::Type::CUSTOM_COMMAND:
        flush();
        static_cast<CustomCommand*>(command)->execute();
        break;
    case RenderCommand::Type::BATCH_COMMAND:
        flush();
        static_cast<BatchCommand*>(command)->execute();
        break;
    case RenderCommand::Type::PRIMITIVE_COMMAND:
        flush();
        static_cast<PrimitiveCommand*>(command)->execute();
        break;
    case RenderCommand::Type::MESH_COMMAND: {
        // An open mesh batch is left alone here, as this mesh may continue it.
        drawBatchedTriangles();
        auto* mesh = static_cast<MeshCommand*>(command);
        // A batch goes on while the material id stays the same.
        if (!mesh->isSkipBatching() && mLastBatchedMeshCommand &&
            mLastBatchedMeshCommand->getMaterialID() == mesh->getMaterialID()) {
            mesh->batchDraw();
            break;
        }
        flush3D();
        if (mesh->isSkipBatching()) {
            mesh->execute();
        } else {
            // Meshes with ids 7, 7, 9 give pre, draw, draw, post for the first two, then pre and
            // draw for the third, whose batch stays open until flush3D.
            mesh->preBatchDraw();
            mesh->batchDraw();
            mLastBatchedMeshCommand = mesh;
        }
        break;
    }
    default:
        // Unknown kinds are skipped.
        break;
    }
}

void Renderer::flush() {
    drawBatchedTriangles();
    flush3D();
}

void Renderer::flush3D() {
    if (!mLastBatchedMeshCommand) return;
    // Goes to the command that opened the batch, the same one that got preBatchDraw, even if other
    // meshes joined later.
    mLastBatchedMeshCommand->postBatchDraw();
    mLastBatchedMeshCommand = nullptr;
}

// Appends at the write position and moves it on. The caller must ensure room for indexCount
// indices; vertices are cut to the room left, which serves commands larger than the shared array.
void Renderer::fillVerticesAndIndices(const TrianglesCommand* command, int32_t firstIndex, int32_t indexCount) {
    const int32_t vertexCount = std::min(command->getVertexCount(), VBO_SIZE - mFilledVertex);
    const V3F_C4B_T2F* source = command->getVertices();
    V3F_C4B_T2F* target = mVerts + mFilledVertex;
    const Mat4& modelView = command->getModelView();
    for (int32_t i = 0; i < vertexCount; ++i) {
        // Copies colour and texture coordinates too; the position is then replaced by its
        // transformed value. Transforming here puts commands with different matrices into one
        // space, so a single draw can cover them.
        target[i] = source[i];
        const Vec3& p = source[i].vertices;
        modelView.transformVector(p.x, p.y, p.z, 1.0f, &target[i].vertices);
    }
    const unsigned short* indices = command->getIndices() + firstIndex;
    // A command's indices count from its own first vertex, so they are shifted by the vertices
    // already filled: behind a command of 4 vertices, index 2 becomes 6.
    const auto offset = static_cast<unsigned short>(mFilledVertex);
    unsigned short* indexTarget = mIndices + mFilledIndex;
    for (int32_t i = 0; i < indexCount; ++i) indexTarget[i] = static_cast<unsigned short>(indices[i] + offset);
    mFilledVertex += vertexCount;
    mFilledIndex += indexCount;
}

void Renderer::uploadAndBindBuffers() {
    // Both buffers stay bound on return because the caller's draw calls read from them; the caller
    // unbinds them.
    Zazi::palo2dx::glBindBuffer(GL_ARRAY_BUFFER, mBuffers[0]);
    Zazi::palo2dx::glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F) * mFilledVertex), mVerts,
                                GL_DYNAMIC_DRAW);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    const auto stride = static_cast<GLsizei>(sizeof(V3F_C4B_T2F));
    // While a buffer is bound to GL_ARRAY_BUFFER, the last argument is a byte offset into it and
    // not an address, so the bind has to come first.
    Zazi::palo2dx::glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                                         reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
    Zazi::palo2dx::glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                         reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
    Zazi::palo2dx::glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                         reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
    Zazi::palo2dx::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mBuffers[1]);
    Zazi::palo2dx::glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(unsigned short) * mFilledIndex),
                                mIndices, GL_STATIC_DRAW);
}

void Renderer::drawBatchedTriangles() {
    if (mQueuedTriangleCommands.empty()) return;
    // Each command opens at most one batch; the records grow by 1.4 before the walk, so a
    // failed growth drops this draw instead of writing past the records.
    while (static_cast<size_t>(mBatchCapacity) <= mQueuedTriangleCommands.size()) {
        // From 500 records the next size is about 700. The plus one guarantees progress where the
        // product truncates to the old value, as with 2.
        const auto capacity = std::max(static_cast<int32_t>(static_cast<float>(mBatchCapacity) * 1.4f), mBatchCapacity + 1);
        auto* grown = static_cast<TriangleBatch*>(std::realloc(mBatches, sizeof(TriangleBatch) * capacity));
        if (!grown) {
            log("Renderer: no memory for %d batch records; %d commands not drawn", static_cast<int>(capacity),
                static_cast<int>(mQueuedTriangleCommands.size()));
            mQueuedTriangleCommands.clear();
            mFilledVertex = 0;
            mFilledIndex = 0;
            return;
        }
        mBatches = grown;
        mBatchCapacity = capacity;
    }
    // Up to here the sums described what was queued; from now on they are the write position that
    // fillVerticesAndIndices advances.
    mFilledVertex = 0;
    mFilledIndex = 0;
    int32_t batch = 0;
    // A first batchable command adds to this record, so its count and offset must start at zero.
    // Later records are set in full when they are opened.
    mBatches[0] = TriangleBatch{nullptr, 0, 0};
    // -1: no material the next command could join.
    int64_t previousMaterial = -1;
    bool first = true;
    for (TrianglesCommand* command : mQueuedTriangleCommands) {
        const auto indexCount = static_cast<uint32_t>(command->getIndexCount());
        fillVerticesAndIndices(command, 0, command->getIndexCount());
        int64_t material = command->getMaterialID();
        const bool batchable = !command->isSkipBatching();
        // Commands of 6 indices each with material ids 3, 3, 5 give two records: 12 indices at
        // offset 0, then 6 at offset 12.
        if (batchable && (first || previousMaterial == material)) {
            mBatches[batch].indexCount += indexCount;
            mBatches[batch].command = command;
        } else {
            if (!first) {
                ++batch;
                mBatches[batch].indexOffset = mBatches[batch - 1].indexOffset + mBatches[batch - 1].indexCount;
            }
            mBatches[batch].command = command;
            mBatches[batch].indexCount = indexCount;
            // Leaves no material to join, so the next command opens its own record even if its id
            // is the same.
            if (!batchable) material = -1;
        }
        previousMaterial = material;
        first = false;
    }
    uploadAndBindBuffers();
    for (int32_t i = 0; i <= batch; ++i) {
        const TriangleBatch& draw = mBatches[i];
        draw.command->useMaterial();
        // The offset is in bytes, two for each 16-bit index: a record starting at index 12 begins
        // at byte 24.
        Zazi::palo2dx::glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(draw.indexCount), GL_UNSIGNED_SHORT,
                                      reinterpret_cast<const void*>(static_cast<uintptr_t>(draw.indexOffset) * 2));
        ++mDrawnBatches;
        // Adds indices, so a quad drawn as two triangles counts 6 and not 4.
        mDrawnVertices += draw.indexCount;
    }
    Zazi::palo2dx::glBindBuffer(GL_ARRAY_BUFFER, 0);
    Zazi::palo2dx::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    mQueuedTriangleCommands.clear();
    mFilledVertex = 0;
    mFilledIndex = 0;
}

void Renderer::drawOversizedTriangles(TrianglesCommand* command) {
    // More than the shared buffers hold: 16-bit indices reach only the first VBO_SIZE vertices,
    // so those are uploaded once and the indices drawn in runs of whole triangles.
    constexpr int32_t kRun = INDEX_VBO_SIZE - INDEX_VBO_SIZE % 3;
    // For example, 100,002 indices are drawn as a run of 98,304 and one of 1,698.
    const int32_t total = command->getIndexCount();
    for (int32_t first = 0; first < total; first += kRun) {
        const int32_t count = std::min(kRun, total - first);
        mFilledVertex = 0;
        mFilledIndex = 0;
        // The vertices go in at position 0 for each run, so the index offset stays zero and only
        // the range of indices moves on.
        fillVerticesAndIndices(command, first, count);
        uploadAndBindBuffers();
        command->useMaterial();
        Zazi::palo2dx::glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, nullptr);
        ++mDrawnBatches;
        mDrawnVertices += static_cast<size_t>(count);
    }
    Zazi::palo2dx::glBindBuffer(GL_ARRAY_BUFFER, 0);
    Zazi::palo2dx::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    mFilledVertex = 0;
    mFilledIndex = 0;
}

bool Renderer::checkVisibility(const Mat4& transform, const Size& size) {
    CameraBridge* cameras = CameraBridge::get();
    Camera* camera = cameras ? cameras->getVisitingCamera() : nullptr;
    DisplayLinkDirector* director = DisplayLinkDirector::peekInstance();
    if (!camera || !director || !cameras->isRunningSceneDefaultCamera(camera)) return true;
    const Vec2 origin = director->getVisibleOffset();
    const Size visible = director->getVisibleSize();
    const float hx = size.width / 2.0f;
    const float hy = size.height / 2.0f;
    Vec3 centre;
    transform.transformVector(hx, hy, 0.0f, 1.0f, &centre);
    const Vec2 v = cameras->projectGL(camera, centre);
    const float* m = transform.m;
    // Half the width of the upright box around the transformed node, and below it half the height.
    // Opposite corners differ only in sign, so one sum and one difference cover all four. A 100 by
    // 50 node gives 50 and 25 unrotated, and 25 and 50 after a quarter turn.
    const float w = std::max(std::fabs(hx * m[0] + hy * m[4]), std::fabs(hx * m[0] - hy * m[4]));
    const float h = std::max(std::fabs(hx * m[1] + hy * m[5]), std::fabs(hx * m[1] - hy * m[5]));
    // Widening the visible area by the half extents turns the box overlap into a point test: with
    // origin 0, visible width 480 and w 50, a centre x from -50 to 530 passes, ends included.
    const float left = origin.x - w;
    const float bottom = origin.y - h;
    return v.x >= left && v.x <= left + visible.width + 2.0f * w && v.y >= bottom &&
           v.y <= bottom + visible.height + 2.0f * h;
}

} // namespace palo2d
