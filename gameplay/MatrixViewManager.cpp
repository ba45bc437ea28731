/*
 * Keeps a board position as a whole row plus a fraction from 0 up to 1, and moves it toward a
 * target row. One message sets the position outright, the other sets the target and registers the
 * manager for game-time ticks. Update then moves it tick by tick, and on arrival unregisters and
 * tells the engine.
 */
#include "gameplay/MatrixViewManager.h"

#include "game/core/EngineMessages.h"
#include "game/core/QuadrelManager.h"
#include "game/fervo/FervoEngine.h"
#include "runtime/MessageServer.h"

#include <cmath>

namespace Zazi::RivoriApp {

namespace {

constexpr float kSpring = 20.0f;
constexpr float kDamping = 0.4f;
constexpr float kMaxSpeed = 20.0f;
constexpr float kMinSpeed = 2.0f;

} // namespace

// Deactivate also unregisters; the second check covers a manager that gets ticks without being
// subscribed.
MatrixViewManager::~MatrixViewManager() {
    if (mSubscribed) Deactivate();
    if (IsRegistered()) Unregister();
}

void MatrixViewManager::Activate() {
    mRow = GetInitialRow();
    mFraction = 0.0f;
    mVelocity = 0.0f;
    mTarget = static_cast<float>(mRow);
    Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
    // The position is reset on each call, but the handlers are added once only.
    if (!server || mSubscribed) return;
    server->AddHandler(this, RivoriCore::kMsgMatrixViewShowRows, false, 0);
    server->AddHandler(this, RivoriCore::kMsgMatrixViewRow19, false, 0);
    mSubscribed = true;
}

void MatrixViewManager::Deactivate() {
    if (IsRegistered()) Unregister();
    if (!mSubscribed) return;
    mSubscribed = false;
    Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
    if (!server) return;
    server->RemoveHandler(this, RivoriCore::kMsgMatrixViewShowRows);
    server->RemoveHandler(this, RivoriCore::kMsgMatrixViewRow19);
}

bool MatrixViewManager::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    // The engine sends both rows as the number in the payload word, not a pointer to it.
    case RivoriCore::kMsgMatrixViewRow19:
        mTarget = static_cast<float>(RivoriCore::GetPayloadWordInt(data));
        if (!IsRegistered()) Register();
        return true;
    case RivoriCore::kMsgMatrixViewShowRows:
        mVelocity = 0.0f;
        mRow = RivoriCore::GetPayloadWordInt(data);
        mFraction = 0.0f;
        return true;
    default:
        return false;
    }
}

void MatrixViewManager::Update(int64_t, int32_t tickMs) {
    const float d = mTarget - (static_cast<float>(mRow) + mFraction);
    if (d == 0.0f) return;
    const float dt = static_cast<float>(tickMs);
    // From rest, a distance of 4 and a 16 ms tick give 16 * 80 / 1000 = 1.28, which is raised to 2
    // below; the step is then 0.032 rows.
    float v = mVelocity + dt * ((d - kDamping * mVelocity) * kSpring) / 1000.0f;
    // The 1 stands in for a zero speed, so that the scaling below never divides by zero.
    const float speed = v != 0.0f ? std::fabs(v) : 1.0f;
    if (speed > kMaxSpeed) {
        v = v * kMaxSpeed / speed;
    } else if (speed < kMinSpeed) {
        v = v * kMinSpeed / speed;
    }
    mVelocity = v;
    const float step = v * dt / 1000.0f;
    // The product is negative when this step would pass the target, in either direction.
    if (d * (d - step) < 0.0f) {
        mVelocity = 0.0f;
        mRow = static_cast<int32_t>(mTarget);
        mFraction = mTarget - static_cast<float>(mRow);
        // Unregistering before the send keeps the registration if a handler answers at once with a
        // new target.
        Unregister();
        RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionLowerMatrix, nullptr);
        return;
    }
    const int32_t whole = static_cast<int32_t>(step);
    mRow += whole;
    mFraction += step - static_cast<float>(whole);
    // Carries the fraction back into its range: 5.1 minus 0.3 becomes row 5 with -0.2, then row 4
    // with 0.8.
    while (mFraction >= 1.0f) {
        mFraction -= 1.0f;
        mRow += 1;
    }
    while (mFraction < 0.0f) {
        mFraction += 1.0f;
        mRow -= 1;
    }
}

bool MatrixViewManager::IsBelowMatrixTop() const {
    const RivoriCore::QuadrelManager* pieces = mEngine ? mEngine->GetQuadrelManager() : nullptr;
    return pieces && mRow < pieces->GetSpawnRow();
}

} // namespace Zazi::RivoriApp
