#include "palo/renderer/GroupCommand.h"

#include "palo/renderer/Renderer.h"
#include "palo/runtime/DisplayLinkDirector.h"

namespace palo2d {

int32_t GroupCommandManager::getGroupID() {
    if (!mFreeIDs.empty()) {
        const int32_t id = mFreeIDs.back();
        mFreeIDs.pop_back();
        return id;
    }
    return mRenderer ? mRenderer->createRenderQueue() : 0;
}

void GroupCommandManager::releaseGroupID(int32_t groupID) { mFreeIDs.push_back(groupID); }

GroupCommand::GroupCommand() {
    mType = Type::GROUP_COMMAND;
    DisplayLinkDirector* director = DisplayLinkDirector::peekInstance();
    Renderer* renderer = director ? director->getRenderer() : nullptr;
    // Without a renderer the command keeps queue 0, which the renderer never draws as a group.
    mManager = renderer ? renderer->getGroupCommandManager() : nullptr;
    if (!mManager) return;
    // A node may outlive the director that made its command; the manager stays until both go.
    mManager->retain();
    mRenderQueueID = mManager->getGroupID();
}

GroupCommand::~GroupCommand() {
    if (!mManager) return;
    mManager->releaseGroupID(mRenderQueueID);
    mManager->release();
}

void GroupCommand::init(float globalOrder) {
    mGlobalOrder = globalOrder;
    if (!mManager) return;
    mManager->releaseGroupID(mRenderQueueID);
    mRenderQueueID = mManager->getGroupID();
}

} // namespace palo2d
