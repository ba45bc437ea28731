/*
 * Keeps two running totals fed by engine messages, one for locks and one for pieces taken from the
 * queue, and notifies observers after either message. The constructor registers for both messages
 * and the destructor takes the registrations back, so no handler outlives the object while the
 * server exists.
 */
#include "game/core/QuadrelCountManager.h"

#include "data/savegame/SGEntry.h"
#include "game/core/EngineMessages.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriCore {

QuadrelCountManager::QuadrelCountManager() {
    if (Messaging::Server* server = EngineMessaging::GetServer()) {
        server->AddHandler(this, kMsgQuadrelLocking, false, 0);
        server->AddHandler(this, kMsgQueueTaken, false, 0);
    }
}

QuadrelCountManager::~QuadrelCountManager() {
    if (Messaging::Server* server = EngineMessaging::GetServer()) {
        server->RemoveHandler(this, kMsgQuadrelLocking);
        server->RemoveHandler(this, kMsgQueueTaken);
    }
}

bool QuadrelCountManager::HandleMessage(unsigned int id, void*) {
    if (id == kMsgQuadrelLocking) {
        ++mLockedDownCount;
    } else if (id == kMsgQueueTaken) {
        // A piece is taken before it locks, so dequeues run at most one ahead.
        if (mDequeuedCount <= mLockedDownCount) ++mDequeuedCount;
    } else {
        return false;
    }
    // Runs even when the dequeue was not counted: with 5 locked and 6 dequeued, another queue
    // message leaves 6 but still notifies.
    Notify(0);
    return false;
}

// Observers hear nothing from here or from Unserialize; both change the counts without a Notify.
void QuadrelCountManager::Reset() {
    mLockedDownCount = 0;
    mDequeuedCount = 0;
}

void QuadrelCountManager::Unserialize(SGSystem::SGFieldGroup* group) {
    if (!group || !group->IsValid()) return;
    if (SGSystem::SGField* field = group->FindField(u"QuadrelLockedDownCount")) mLockedDownCount = field->GetInt();
    if (SGSystem::SGField* field = group->FindField(u"QuadrelDequeuedCount")) mDequeuedCount = field->GetInt();
}

void QuadrelCountManager::Serialize(SGSystem::SGFieldGroup* group) {
    if (!group) return;
    if (SGSystem::SGField* field = group->FindField(u"QuadrelLockedDownCount")) field->SetInt(mLockedDownCount);
    if (SGSystem::SGField* field = group->FindField(u"QuadrelDequeuedCount")) field->SetInt(mDequeuedCount);
    group->SetValid(true);
}

} // namespace Zazi::RivoriCore
