#pragma once
// A command that stands for a whole render queue: commands added while its queue id is pushed
// on the renderer land in that queue, and the group draws them at its own place in the queue
// below, sorted among themselves only.
#include "palo/renderer/RenderCommand.h"
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {

class Renderer;

// Hands out render-queue ids; the renderer owns the one instance.
class GroupCommandManager : public Ref {
public:
    explicit GroupCommandManager(Renderer* renderer) : mRenderer(renderer) {}

    // The last released id first; a new queue of the renderer when none is free.
    int32_t getGroupID();
    void releaseGroupID(int32_t groupID);
    // The renderer is going: ids handed out later are 0.
    void detachRenderer() { mRenderer = nullptr; }

private:
    Renderer* mRenderer;
    kelvstl::vector<int32_t> mFreeIDs;
};

class GroupCommand : public RenderCommand {
public:
    // Takes an id from the director's renderer, which must exist.
    GroupCommand();
    ~GroupCommand() override;
    GroupCommand(const GroupCommand&) = delete;
    GroupCommand& operator=(const GroupCommand&) = delete;

    // Stores the global order (the 3D flag and depth stay) and hands the id back and takes one
    // again, which is the same id.
    void init(float globalOrder);
    int32_t getRenderQueueID() const { return mRenderQueueID; }

private:
    GroupCommandManager* mManager = nullptr;
    int32_t mRenderQueueID = 0;
};

} // namespace palo2d
