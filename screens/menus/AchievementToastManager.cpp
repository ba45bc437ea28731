/*
 * Collects achievement completions and battle tier changes and opens their toasts one after
 * another. Completions come in as a game message and tier changes through a function that Init
 * installs in PaloSceneHelpers; both end in Enqueue. The manager is registered for updates when a
 * toast is queued, and Update takes the front toast and unregisters once the queue is empty.
 * Shutdown detaches both sources.
 */
#include "screens/menus/AchievementToastManager.h"

#include "profile/player/GoalRecords.h"
#include "profile/player/StatsManager.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloPopupAchievementToast.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"

#include <cstdio>

namespace Zazi::RivoriApp::ViewControllers::Achievements {

AchievementToastManager::~AchievementToastManager() { Shutdown(); }

void AchievementToastManager::Init() {
    // mSubscribed keeps a second Init from adding the handler twice. Without a server it stays
    // false, so a later Init can still subscribe.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer(); server && !mSubscribed) {
        server->AddHandler(this, kMsgAchievementCompleted, false, 0);
        mSubscribed = true;
    }
    mQueue.clear();
    PaloSceneHelpers::SetToastQueue([](int32_t kind) { AchievementToastManager::GetInstance()->EnqueueTierToast(kind); });
}

void AchievementToastManager::Shutdown() {
    // The function goes first, so no tier toast can come in through it during the rest of the
    // teardown.
    PaloSceneHelpers::SetToastQueue(nullptr);
    if (mSubscribed) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
            server->RemoveHandler(this, kMsgAchievementCompleted, Messaging::Server::kAnyPriority);
        // Cleared even when the server is already gone, so the destructor can run Shutdown again
        // after an explicit call.
        mSubscribed = false;
    }
    if (IsRegistered()) Unregister();
}

bool AchievementToastManager::HandleMessage(unsigned int id, void* data) {
    if (id != kMsgAchievementCompleted) return false;
    const auto* status = static_cast<const GoalStatus*>(data);
    // A completion without its goal has nothing a toast could show.
    if (!status || !status->mGoal) return false;
    Enqueue(QueuedToast{AchievementToastInfo::kKindAchievement, status->mGoal->mId});
    return false;
}

void AchievementToastManager::EnqueueTierToast(int32_t kind) { Enqueue(QueuedToast{kind, 0}); }

void AchievementToastManager::Enqueue(const QueuedToast& toast) {
    // Only achievements are checked for duplicates. Tier toasts all carry goal id 0, so two of
    // kind 1 in a row give two entries and two toasts.
    if (toast.mTierKind == AchievementToastInfo::kKindAchievement) {
        for (const QueuedToast& queued : mQueue) {
            if (queued.mTierKind == AchievementToastInfo::kKindAchievement && queued.mGoalId == toast.mGoalId) return;
        }
    }
    if (!IsRegistered()) Register();
    mQueue.push_back(toast);
}

void AchievementToastManager::Update(int64_t, int32_t) {
    if (mQueue.empty()) return;
    if (!PaloSceneManager::HasInstance()) return;
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    if (scenes->HasOpenPopups()) return;
    // A copy, because the erase on the next line would leave a reference dangling.
    const QueuedToast front = mQueue.front();
    mQueue.erase(mQueue.begin());
    if (mQueue.empty()) Unregister();
    auto* record = new AchievementToastInfo();
    record->mKind = front.mTierKind;
    if (front.mTierKind == AchievementToastInfo::kKindAchievement) {
        GoalStatus* status = StatsManager::HasInstance() ? StatsManager::GetInstance()->FindGoalStatus(front.mGoalId) : nullptr;
        if (!status || !status->mGoal || status->mGoal->mId != front.mGoalId) {
            // The goal went with a reload of the goals: its toast is dropped.
            std::fprintf(stderr, "achievement toast: goal %d is gone\n", static_cast<int>(front.mGoalId));
            delete record;
            return;
        }
        record->mGoal = status;
    }
    // The popup owns the record from here; one the manager cannot show is freed by it.
    const size_t before = scenes->GetPopups().size();
    scenes->ShowViewByName(PaloPopupAchievementToast::kViewName, record);
    // An unchanged popup count is the sign that nothing was opened.
    if (scenes->GetPopups().size() == before) delete record;
}

} // namespace Zazi::RivoriApp::ViewControllers::Achievements
